// What the benchmarks that play trails through the host share: a scratch
// folder of their own and a transcript that notes when each line came.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <sstream>
#include <filesystem>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "sim/player.h"

namespace benchutil {

using Clock = std::chrono::steady_clock;

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline std::string TempDir(const std::string& what) {
    std::string tmpl = (std::filesystem::temp_directory_path() / ("bwbench-" + what + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    return tmpl;
}

// Notes the time of every transcript line as it is written.
struct StampBuf : std::streambuf {
    std::vector<std::pair<std::string, Clock::time_point>> lines;
    std::string current;
    int overflow(int c) override {
        if (c == '\n') {
            lines.emplace_back(current, Clock::now());
            current.clear();
        } else if (c != EOF) {
            current += static_cast<char>(c);
        }
        return c;
    }
};

// Plays the trail with the host's options, noting each transcript line's time
// in `buf`; throws when the session fails.
inline void PlayStamped(const sim::HostOptions& options, const std::string& trail, StampBuf& buf) {
    std::ostream out(&buf);
    sim::set_transcript_echo(&out);
    std::ostringstream err;
    int status = sim::run_session(options, sim::parse_trail(trail, "bench"), err);
    sim::set_transcript_echo(nullptr);
    if (status != 0) throw std::runtime_error("session failed: " + err.str());
}

}  // namespace benchutil
