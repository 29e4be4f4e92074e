// The trail player with the 5.0C9 plug-in loaded: any trail text is played
// (or refused with file:line) against a working directory holding a part, an
// assembly and a drawing; the run ends with status 0 or 2, never a crash, an
// internal error (3) or anything the plug-in left unreleased because the host
// unwound through it.
//
// Input: the trail text. Trails that name paths are skipped: a chooser answer
// could send the plug-in's exports anywhere on the machine.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz_util.h"
#include "sim/host.h"
#include "sim/player.h"

namespace {

const std::string& plugin_copy() {
    static const std::string dir = [] {
        std::string d = fuzz::folder() + "/plugin";
        std::filesystem::copy(std::string(BW_BUILD_DIR) + "/plugins/Brasswork5.0C9", d,
                              std::filesystem::copy_options::recursive);
        return d;
    }();
    return dir;
}

void fresh_workdir(const std::string& work) {
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    std::filesystem::create_directories(work);
    auto put = [&](const char* name, const char* text) {
        fuzz::write_file(std::string("work/") + name, reinterpret_cast<const uint8_t*>(text), strlen(text));
    };
    put("a.asm.1", R"({"features":[{"id":10,"type":"component","model":"p.prt"},{"id":11,"type":"csys","name":"CS0"}]})");
    put("p.prt.1", R"({"parameters":[{"name":"DWGNO","type":"string","value":"P-01"}],"surfaces":[{"id":1,"min":[0,0,0],"max":[1,1,1]}]})");
    put("p.drw.1", R"({"sheets":[{"size":"A3"}],"models":["P.PRT"]})");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<sim::TrailLine> lines;
    try {
        lines = sim::parse_trail(text, "fuzz.trail");
    } catch (const sim::TrailError&) {
        return 0;
    }
    for (const auto& l : lines) {
        if (l.verb == "wait" && !l.args.empty() && std::atoll(l.args[0].c_str()) > 100000)
            return 0;  // host time runs the timers: keep it short
        for (const auto& a : l.args)
            if (a.find_first_of("/\\:") != std::string::npos) return 0;
    }
    std::string plugin = plugin_copy();
    std::string work = fuzz::folder() + "/work", profile = fuzz::folder() + "/profile";
    fresh_workdir(work);
    std::filesystem::create_directories(profile);
    sim::HostOptions options;
    options.registrations = {plugin + "/protk.dat"};
    options.workdir = work;
    options.profile = profile;
    std::ostringstream err;
    int status = sim::run_session(options, lines, err);
    fuzz::back_to_start();
    if (status == 3) {
        fprintf(stderr, "%s", err.str().c_str());
        fuzz::fail("internal error of the host");
    }
    if (status == 2) {
        for (const auto& l : sim::transcript())
            if (l.rfind("leak ", 0) == 0) {
                fprintf(stderr, "%s\n%s", l.c_str(), err.str().c_str());
                fuzz::fail("a stopped trail left the plug-in's handles unreleased");
            }
    }
    return 0;
}
