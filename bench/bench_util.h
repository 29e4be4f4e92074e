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

// Seconds from the nth line starting with `from` to the first later line
// starting with `until` (by default the next trail line: the command and
// what it queued); throws when there is none.
inline double Span(const StampBuf& b, const std::string& from, int nth = 0, const std::string& until = "> ") {
    int seen = 0;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        if (b.lines[i].first.rfind(from, 0) != 0 || seen++ != nth) continue;
        for (size_t k = i + 1; k < b.lines.size(); ++k)
            if (b.lines[k].first.rfind(until, 0) == 0)
                return std::chrono::duration<double>(b.lines[k].second - b.lines[i].second).count();
        break;
    }
    throw std::runtime_error("no timing for \"" + from + "\"");
}

// A time over the one of half the size, as printed ("" for the first size).
inline std::string Growth(double now, double before) {
    return before > 0 ? std::to_string(now / before).substr(0, 4) : std::string();
}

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
