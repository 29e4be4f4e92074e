// The batch drawing export of N two-sheet drawings to DWG and PDF, through the
// host as the user runs it: the time should grow with N, not with N squared
// (names in the export folders are found without listing the folder each time).
//
//   bw_export_bench [drawings...]        default: 500 1000 2000 4000
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bwtest.h"
#include "winsim.h"

using Clock = std::chrono::steady_clock;

namespace {

double Run(int drawings) {
    bwtest::Host h("5.0C9");
    h.write("work/a.prt.1", "{}");
    for (int i = 0; i < drawings; ++i)
        h.write("work/d" + std::to_string(i) + ".drw.1",
                "{\"sheets\":[{\"size\":\"A3\"},{\"size\":\"A4\"}],\"models\":[\"A.PRT\"]}");
    std::string ini = "[tableCols]\r\ncontent=\r\n[drwNames]\r\ncontent=图纸名称,sheetsize\r\n[Separator]\r\ncontent=_\r\n";
    h.write("plugin/BWconfig/BwDrawingsIni.ini", winsim::to_codepage(sim::wide(ini), 936));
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {500, 1000, 2000, 4000};
    std::printf("%10s %10s %14s\n", "drawings", "seconds", "ms/drawing");
    for (int n : sizes) {
        double s = Run(n);
        std::printf("%10d %10.2f %14.3f\n", n, s, 1000 * s / n);
        std::fflush(stdout);
    }
}
