// The display commands on generated assemblies of N components, every part
// distinct (BwHideReverse, BwClearAllColor with the clear macro it queues),
// and the scale check on one drawing of N views, 100 views a sheet
// (BwDrwScaleCheck), through the host as the user runs them. Prints each
// command's own time (median of five presses, models already in session)
// and its growth per doubling: linear work doubles, square work quadruples.
//
//   bw_display_bench [display|scale] [sizes...]
//       default: both; display 8000 16000 32000 64000, scale 1000 2000 4000 8000
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "asmgen.h"
#include "bench_util.h"
#include "sim/player.h"
#include "sim/session.h"

namespace fs = std::filesystem;

namespace {

using benchutil::Median;
using benchutil::Span;
using benchutil::StampBuf;

constexpr int kRepeats = 5;
constexpr int kDepth = 4;
constexpr int kViewsPerSheet = 100;


size_t Count(const StampBuf& b, const std::string& part) {
    size_t n = 0;
    for (auto& l : b.lines)
        for (size_t at = l.first.find(part); at != std::string::npos; at = l.first.find(part, at + part.size())) ++n;
    return n;
}

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

// A scratch folder with a copy of the 5.0C9 plug-in; plays the trail there.
struct Scratch {
    std::string root = benchutil::TempDir("display");
    std::string work = root + "/work";
    Scratch() {
        fs::create_directories(work);
        fs::create_directories(root + "/profile");
        fs::copy(std::string(BW_BUILD_DIR) + "/plugins/Brasswork5.0C9", root + "/plugin", fs::copy_options::recursive);
    }
    ~Scratch() { fs::remove_all(root); }
    void Play(const std::string& trail, StampBuf& buf) const {
        sim::HostOptions o;
        o.registrations = {root + "/plugin/protk.dat"};
        o.workdir = work;
        o.profile = root + "/profile";
        benchutil::PlayStamped(o, trail, buf);
    }
};

std::string Presses(const std::string& command) {
    std::string t;
    for (int i = 0; i < kRepeats; ++i) t += "press " + command + "\n";
    return t;
}

struct Display {
    double hide_reverse = 0, clear_all = 0;
};

Display MeasureDisplay(int components) {
    Scratch s;
    asmgen::Generate(s.work, components, components, kDepth);
    StampBuf buf;
    s.Play("click OK\nopen gen.asm\n" + Presses("BwHideReverse") + Presses("BwClearAllColor") + "show windows\n", buf);
    Require(Count(buf, "model tree refreshed GEN.ASM") == kRepeats, "BwHideReverse did not run");
    Require(Count(buf, "macro played: appearances of GEN.ASM cleared") == kRepeats, "BwClearAllColor did not run");
    Display d;
    std::vector<double> hide, clear;
    for (int i = 0; i < kRepeats; ++i) {
        hide.push_back(Span(buf, "> press BwHideReverse", i));
        clear.push_back(Span(buf, "> press BwClearAllColor", i));
    }
    return {Median(hide), Median(clear)};
}

// One drawing of `views` general views of P, kViewsPerSheet a sheet; on
// every second sheet the last view's scale differs from the drawing scale.
double MeasureScaleCheck(int views) {
    Scratch s;
    int sheets = std::max(1, views / kViewsPerSheet);
    std::ofstream(s.work + "/p.prt.1") << "{}";
    std::ostringstream d;
    d << "{\"sheets\":" << sheets << ",\"models\":[\"P.PRT\"],\"views\":[";
    for (int i = 0; i < views; ++i) {
        int sheet = 1 + i * sheets / views;
        bool last_on_sheet = 1 + (i + 1) * sheets / views != sheet || i + 1 == views;
        bool offends = last_on_sheet && sheet % 2 == 0;
        d << (i ? "," : "") << "{\"id\":" << i + 1 << ",\"type\":\"general\",\"sheet\":" << sheet
          << ",\"model\":\"P.PRT\",\"scale\":" << (offends ? "0.5,\"user_scale\":true" : "1.0") << "}";
    }
    d << "]}";
    std::ofstream(s.work + "/big.drw.1") << d.str();
    StampBuf buf;
    s.Play("click OK\nopen big.drw\n" + Presses("BwDrwScaleCheck") + "show windows\n", buf);
    Require(Count(buf, "图纸'BIG'") == static_cast<size_t>(kRepeats * (sheets / 2)), "BwDrwScaleCheck reported otherwise");
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) times.push_back(Span(buf, "> press BwDrwScaleCheck", i));
    return Median(times);
}

void Row(const char* what, int n, double seconds, double* previous) {
    std::printf("%-16s %8d %12.1f %10s\n", what, n, seconds * 1e3, benchutil::Growth(seconds, *previous).c_str());
    std::fflush(stdout);
    *previous = seconds;
}

}  // namespace

int main(int argc, char** argv) {
    std::string only = argc > 1 ? argv[1] : "";
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (!only.empty() && only != "display" && only != "scale") {
        std::fprintf(stderr, "usage: bw_display_bench [display|scale] [sizes...]\n");
        return 2;
    }
    std::printf("%-16s %8s %12s %10s\n", "command", "size", "ms", "growth");
    if (only.empty() || only == "display") {
        std::vector<int> n = sizes.empty() ? std::vector<int>{8000, 16000, 32000, 64000} : sizes;
        std::vector<Display> results;
        for (int c : n) results.push_back(MeasureDisplay(c));
        double previous = 0;
        for (size_t i = 0; i < n.size(); ++i) Row("BwHideReverse", n[i], results[i].hide_reverse, &previous);
        previous = 0;
        for (size_t i = 0; i < n.size(); ++i) Row("BwClearAllColor", n[i], results[i].clear_all, &previous);
    }
    if (only.empty() || only == "scale") {
        std::vector<int> n = sizes.empty() ? std::vector<int>{1000, 2000, 4000, 8000} : sizes;
        double previous = 0;
        for (int v : n) Row("BwDrwScaleCheck", v, MeasureScaleCheck(v), &previous);
    }
    return 0;
}
