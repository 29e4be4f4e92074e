// Retrieving generated assemblies and collecting their components with the
// plug-in's collector: both should grow linearly with the component count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "BwVisit.h"
#include "asmgen.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"

namespace {

// Passed unchanged to asmgen::Generate for every size, so changing either constant changes every
// generated folder.
constexpr int kModels = 2000;
constexpr int kDepth = 6;

// One generated working directory per size, kept for the whole run.
const std::string& Folder(int components) {
    // This cache is keyed by component count, so each size is generated once per process and
    // reused by setup and timed loops alike. The folders are never removed.
    static std::map<int, std::string> folders;
    auto it = folders.find(components);
    if (it != folders.end()) return it->second;
    // mkdtemp rewrites the trailing XXXXXX in place, so tmpl itself becomes the path that is
    // cached below.
    std::string tmpl = (std::filesystem::temp_directory_path() / "bwbench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    asmgen::Generate(tmpl, components, kModels, kDepth);
    return folders[components] = tmpl;
}

// Each collection benchmark starts from one retrieval into a freshly reset session. A failed
// retrieval throws rather than timing a null model.
ProMdl RetrieveTop(int components) {
    sim::reset_all();
    sim::change_workdir(Folder(components));
    ProMdl top = nullptr;
    if (sim::retrieve(L"gen.asm", sim::kAssembly, &top) != 0) throw std::runtime_error("retrieve failed");
    return top;
}

void BM_Retrieve(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    // Calling Folder here keeps the one-time generation out of the timed loop.
    Folder(n);
    for (auto _ : state) {
        // The reset and directory change are left untimed, so each iteration measures only a
        // retrieval into an empty session.
        state.PauseTiming();
        sim::reset_all();
        sim::change_workdir(Folder(n));
        state.ResumeTiming();
        ProMdl top = nullptr;
        sim::retrieve(L"gen.asm", sim::kAssembly, &top);
        benchmark::DoNotOptimize(top);
    }
    // Items are components. For example, 3 iterations at 10000 report 30000 items, and a flat
    // per-item rate means linear growth.
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["models"] = static_cast<double>(sim::session_models().size());
}

void BM_ComponentCollect(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    ProMdl top = RetrieveTop(n);
    int collected = 0;
    // The array is allocated and freed inside the loop, so its cost counts as part of collection.
    for (auto _ : state) {
        AsmcompArray components = NULL;
        AsmcompArrayAlloc(&components);
        ProSolidFeatVisit(top, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
        collected = AsmcompArrayCount(components);
        AsmcompArrayFree(&components);
    }
    // Only the last iteration's count is checked.
    if (collected != n) state.SkipWithError("collected count differs");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DistinctModels(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    ProMdl top = RetrieveTop(n);
    AsmcompArray components = NULL;
    AsmcompArrayAlloc(&components);
    ProSolidFeatVisit(top, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
    for (auto _ : state) {
        // The list is seeded with the top model at count 1 and rebuilt each iteration, so counts
        // never accumulate.
        ModelCountList occurrences{{top, 1}}, distinct;
        ModelOccurrencesAppend(components, occurrences);
        ModelCountsByName(occurrences, distinct);
        benchmark::DoNotOptimize(distinct.data());
    }
    AsmcompArrayFree(&components);
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_Retrieve)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComponentCollect)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctModels)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sim::reset_all();
    return 0;
}
