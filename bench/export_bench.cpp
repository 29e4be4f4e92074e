// The batch drawing export through the host, as the user runs it, at growing
// numbers of drawings; each size prints its time and the growth over the size
// before (linear work doubles its time, growth near 2):
//   export  N two-sheet drawings exported to DWG and PDF (names in the export
//           folders are found without listing the folder each time);
//   dialog  the export dialog filled from a working folder of N drawings,
//           from pressing the command to the dialog waiting for the user.
//
//   bw_export_bench [export|dialog [sizes...]]
//   defaults: export 500 1000 2000 4000, dialog 2000 4000 8000 16000
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_util.h"
#include "bwtest.h"
#include "winsim.h"

using Clock = std::chrono::steady_clock;

namespace {

using benchutil::Median;

void Drawings(const bwtest::Host& h, int drawings) {
    h.write("work/a.prt.1", "{}");
    for (int i = 0; i < drawings; ++i)
        h.write("work/d" + std::to_string(i) + ".drw.1",
                "{\"sheets\":[{\"size\":\"A3\"},{\"size\":\"A4\"}],\"models\":[\"A.PRT\"]}");
    std::string ini = "[tableCols]\r\ncontent=\r\n[drwNames]\r\ncontent=图纸名称,sheetsize\r\n[Separator]\r\ncontent=_\r\n";
    h.write("plugin/BWconfig/BwDrawingsIni.ini", winsim::to_codepage(sim::wide(ini), 936));
}

double Export(int drawings) {
    bwtest::Host h("5.0C9");
    Drawings(h, drawings);
    auto start = Clock::now();
    bwtest::Session r = h.play("click OK\npress BwExport\nclick selAll\ncheck DWGCheck on\ncheck PDFCheck on\n"
                               "click ApplyBt\nclose\n");
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (r.status != 0 || r.containing("(PDF of").size() != static_cast<size_t>(drawings)) {
        std::fprintf(stderr, "export of %d drawings failed (status %d): %s\n", drawings, r.status, r.error.c_str());
        std::exit(1);
    }
    return seconds;
}

// From the press to the next trail line, which the host plays once the
// filled dialog waits for the user.
double Dialog(int drawings) {
    bwtest::Host h("5.0C9");
    Drawings(h, drawings);
    benchutil::StampBuf buf;
    benchutil::PlayStamped(h.options, "click OK\npress BwExport\nclose\n", buf);
    return benchutil::Span(buf, "> press BwExport");
}

}  // namespace

int main(int argc, char** argv) {
    struct Path {
        const char* name;
        std::vector<int> sizes;
        std::function<double(int)> run;
        int runs;
    };
    const std::vector<Path> paths = {{"export", {500, 1000, 2000, 4000}, Export, 1},
                                     {"dialog", {2000, 4000, 8000, 16000}, Dialog, 3}};
    int at = 1;
    std::string only = at < argc ? argv[at++] : "";
    std::vector<int> sizes;
    for (; at < argc; ++at) sizes.push_back(std::atoi(argv[at]));
    bool known = only.empty();
    for (const Path& p : paths) {
        if (!only.empty() && only != p.name) continue;
        known = true;
        std::printf("%s\n%10s %10s %8s %14s\n", p.name, "drawings", "seconds", "growth", "ms/drawing");
        double before = 0;
        for (int n : sizes.empty() ? p.sizes : sizes) {
            std::vector<double> runs;
            for (int r = 0; r < p.runs; ++r) runs.push_back(p.run(n));
            double s = Median(runs);
            std::printf("%10d %10.3f %8s %14.3f\n", n, s, benchutil::Growth(s, before).c_str(), 1000 * s / n);
            std::fflush(stdout);
            before = s;
        }
    }
    if (!known) {
        std::fprintf(stderr, "usage: bw_export_bench [export|dialog [sizes...]]\n");
        return 2;
    }
    return 0;
}
