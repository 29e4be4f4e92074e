// Paths whose work is files in folders, at four doubling sizes: the assembly
// backup of distinct parts (BwBackup), the batch rename of the rename table
// with every row renamed (StartRename), and retrieving one model file of
// many features. Each size prints the median of a few runs, in seconds and
// in processor seconds, and their growth over the size before; linear work
// doubles its time (growth near 2).
//
//   bw_files_bench [-r RUNS] [backup|rename|model [sizes...]]
//   defaults: backup 1000 2000 4000 8000, rename 250 500 1000 2000 (rows),
//             model 40000 80000 160000 320000 (features); 3 runs
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "asmgen.h"
#include "bench_util.h"
#include "bwtest.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"

namespace fs = std::filesystem;
using benchutil::Clock;
using benchutil::Median;
using benchutil::StampBuf;

namespace {

double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Each transcript line's time and the process's processor time then: on a
// busy machine the processor time shows the growth of the work itself.
struct CpuStampBuf : StampBuf {
    std::vector<double> cpu;
    int overflow(int c) override {
        if (c == '\n') cpu.push_back(CpuNow());
        return StampBuf::overflow(c);
    }
};

struct Times {
    double seconds = 0, cpu = 0;
};

// From the first line starting with `from` to the first line after it
// starting with `to`.
Times Between(const CpuStampBuf& b, const std::string& from, const std::string& to) {
    for (size_t i = 0; i < b.lines.size(); ++i) {
        if (b.lines[i].first.rfind(from, 0) != 0) continue;
        for (size_t k = i + 1; k < b.lines.size(); ++k)
            if (b.lines[k].first.rfind(to, 0) == 0)
                return {std::chrono::duration<double>(b.lines[k].second - b.lines[i].second).count(),
                        b.cpu[k] - b.cpu[i]};
        break;
    }
    throw std::runtime_error("no \"" + to + "\" after \"" + from + "\" in the transcript");
}

size_t Count(const StampBuf& b, const std::string& prefix) {
    size_t n = 0;
    for (auto& l : b.lines)
        if (l.first.rfind(prefix, 0) == 0) ++n;
    return n;
}

// One top assembly of `parts` distinct parts in the host's working folder.
void DistinctParts(const bwtest::Host& h, int parts) { asmgen::Generate(h.workdir, parts, parts + 1, 1); }

// From pressing the command to its closing box; every part is written.
Times Backup(int parts) {
    bwtest::Host h;
    DistinctParts(h, parts);
    fs::create_directories(h.root + "/bak");
    CpuStampBuf buf;
    benchutil::PlayStamped(h.options, "click OK\nopen gen.asm\npress BwBackup\nchoose ../bak\n", buf);
    if (Count(buf, "file written ") != static_cast<size_t>(parts) + 1) throw std::runtime_error("backup incomplete");
    return Between(buf, "> press BwBackup", "box product");
}

// Every row (the assembly and its parts) takes a new name.
Times Rename(int rows) {
    bwtest::Host h;
    DistinctParts(h, rows - 1);
    std::string trail = "click OK\nopen gen.asm\npress BwRename\n";
    for (int k = 1; k <= rows; ++k)
        trail += "cell mdl_list " + std::to_string(k) + " new_name R" + std::to_string(k) + "\n";
    trail += "click StartRename\nclose\n";
    CpuStampBuf buf;
    benchutil::PlayStamped(h.options, trail, buf);
    if (Count(buf, "model ") < static_cast<size_t>(rows) || Count(buf, "box product \"\\t批量重命名操作已完成") != 1)
        throw std::runtime_error("rename incomplete");
    return Between(buf, "> click StartRename", "box product");
}

// A part of `features` features, retrieved by the host alone.
Times ModelFile(int features) {
    std::string dir = benchutil::TempDir("model");
    std::string text = "{\n  \"features\": [\n";
    for (int i = 1; i <= features; ++i)
        text += "    {\"id\":" + std::to_string(i) + ",\"type\":\"" + (i % 2 ? "protrusion" : "cut") +
                "\",\"name\":\"F" + std::to_string(i) + "\"" + (i > 1 ? ",\"parents\":[" + std::to_string(i - 1) + "]" : "") +
                "}" + (i < features ? ",\n" : "\n");
    text += "  ]\n}\n";
    asmgen::WriteFile(dir + "/big.prt.1", text);
    sim::reset_all();
    sim::change_workdir(dir);
    auto start = Clock::now();
    double cpu = CpuNow();
    ProMdl h = nullptr;
    int status = sim::retrieve(L"big", sim::kPart, &h);
    Times t{std::chrono::duration<double>(Clock::now() - start).count(), CpuNow() - cpu};
    bool whole = status == 0 && sim::model_of(h)->features.size() == static_cast<size_t>(features);
    sim::reset_all();
    fs::remove_all(dir);
    if (!whole) throw std::runtime_error("model file not read");
    return t;
}

struct Path {
    const char* name;
    const char* unit;
    std::vector<int> sizes;
    std::function<Times(int)> run;
};


void Measure(const Path& p, const std::vector<int>& sizes, int runs) {
    std::printf("%s\n%10s %10s %8s %10s %8s\n", p.name, p.unit, "seconds", "growth", "cpu s", "growth");
    Times before;
    for (int n : sizes) {
        std::vector<double> wall, cpu;
        for (int r = 0; r < runs; ++r) {
            Times t = p.run(n);
            wall.push_back(t.seconds);
            cpu.push_back(t.cpu);
        }
        Times now{Median(wall), Median(cpu)};
        std::printf("%10d %10.3f %8s %10.3f %8s\n", n, now.seconds, benchutil::Growth(now.seconds, before.seconds).c_str(),
                    now.cpu, benchutil::Growth(now.cpu, before.cpu).c_str());
        std::fflush(stdout);
        before = now;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Path> paths = {
        {"backup", "parts", {1000, 2000, 4000, 8000}, Backup},
        {"rename", "rows", {250, 500, 1000, 2000}, Rename},
        {"model", "features", {40000, 80000, 160000, 320000}, ModelFile},
    };
    int runs = 3;
    int at = 1;
    if (at + 1 < argc && std::strcmp(argv[at], "-r") == 0) {
        runs = std::max(1, std::atoi(argv[at + 1]));
        at += 2;
    }
    std::string only = at < argc ? argv[at++] : "";
    std::vector<int> sizes;
    for (; at < argc; ++at) sizes.push_back(std::atoi(argv[at]));
    try {
        bool known = only.empty();
        for (const Path& p : paths) {
            if (!only.empty() && only != p.name) continue;
            known = true;
            Measure(p, sizes.empty() ? p.sizes : sizes, runs);
        }
        if (!known) {
            std::fprintf(stderr, "usage: bw_files_bench [-r RUNS] [backup|rename|model [sizes...]]\n");
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bw_files_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
