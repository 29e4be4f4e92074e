// bwhost: the stand-in host program. It loads the registered plug-ins, plays
// a trail and prints the transcript on standard output.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "sim/dialog_picture.h"
#include "sim/player.h"
#include "sim/resources.h"

namespace {
std::string self_dir() {
    char buf[4096] = {0};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    return std::filesystem::path(std::string(buf, n)).parent_path().string();
}
// Every report is one line: a control character in it (from a word given on
// the command line or in the trail) is written with the transcript's escapes.
void report(const std::string& text) {
    std::cerr << sim::esc(text) << '\n';
}
int usage_error(const std::string& text) {
    report("bwhost: " + text);
    return 2;
}

// The resource is read as ProUIDialogCreate reads it, so a picture exists
// only of a dialog the host would open.
int draw_picture(const std::string& res, const std::string& png) {
    if (!sim::dialog_pictures_available()) {
        report("bwhost: dialog pictures are not available: this host was built without cairo and pango");
        return 3;
    }
    std::ifstream in(res, std::ios::binary);
    if (!in) {
        report(res + ": cannot read the resource");
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    sim::ResDialog dialog;
    try {
        dialog = sim::read_dialog_resource(text.str());
    } catch (const sim::ResourceError& e) {
        report(res + ": " + e.what());
        return 2;
    }
    std::string error = sim::draw_dialog_picture(dialog, png);
    if (!error.empty()) {
        return usage_error(error);
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"bwhost - plays a recorded user session (trail) in the stand-in CAD host"};
    sim::HostOptions options;
    std::string trail_path;
    std::vector<std::string> failures;
    // Repeatable options take one value each time, so the trail after them
    // stays the trail.
    app.add_option("--plugin", options.registrations,
                   "registration file (protk.dat); repeatable; default: the 5.0C9 plug-in of this build")
        ->allow_extra_args(false);
    app.add_option("--workdir", options.workdir, "working directory (default: the current directory)");
    app.add_option("--profile", options.profile,
                   "user profile folder: registry and desktop (default: $HOME/.bwhost)");
    app.add_option("--config", options.config, "host configuration file (config.pro)");
    app.add_option("--version", options.version, "display version text handed to the plug-in");
    app.add_option("--toolkit-level", options.toolkit_level,
                   "toolkit level the host offers: 509 (default) or 503, a host of the older release")
        ->check(CLI::IsMember({503, 509}));
    app.add_option("--codepage", options.codepage, "ANSI code page of the simulated system (default 936)");
    app.add_option("--thread-codepage", options.thread_codepage, "ANSI code page of the host's thread, when it differs");
    app.add_option("--fail", failures, "FUNCTION=STATUS: make a toolkit or Windows function answer STATUS; repeatable")
        ->allow_extra_args(false);
    std::vector<std::string> picture;
    app.add_option("--picture", picture, "RES OUT.png: draw the dialog of a resource file as an image, then stop")
        ->expected(2);
    app.add_option("trail", trail_path, "trail file, or - for standard input");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help goes out as it is; an error's lines are escaped.
        std::ostringstream out, err;
        int status = app.exit(e, out, err);
        std::cout << out.str();
        std::istringstream lines(err.str());
        for (std::string line; std::getline(lines, line);) report(line);
        return status;
    }
    if (!picture.empty()) return draw_picture(picture[0], picture[1]);
    if (trail_path.empty()) return usage_error("a trail file is required (or --picture RES OUT.png)");

    for (auto& f : failures) {
        auto eq = f.find('=');
        int status = 0;
        if (eq == std::string::npos || eq == 0 || !sim::parse_injected_status(f.substr(eq + 1), &status))
            return usage_error("--fail takes FUNCTION=STATUS, not '" + f + "'");
        options.failures.emplace_back(f.substr(0, eq), status);
    }
    if (options.registrations.empty())
        options.registrations.push_back(self_dir() + "/../plugins/Brasswork5.0C9/protk.dat");
    if (options.profile.empty()) {
        const char* home = std::getenv("HOME");
        options.profile = std::string(home ? home : ".") + "/.bwhost";
    }
    // Paths are taken from where the host was started: the session moves the
    // current directory with its working directory.
    options.profile = std::filesystem::absolute(options.profile).string();
    if (!options.workdir.empty()) options.workdir = std::filesystem::absolute(options.workdir).string();
    for (auto& r : options.registrations) r = std::filesystem::absolute(r).string();
    if (!options.config.empty()) options.config = std::filesystem::absolute(options.config).string();
    // Refused before anything is made or run.
    if (std::string fault = sim::options_fault(options); !fault.empty()) return usage_error(fault);
    std::error_code ec;
    if (trail_path != "-" && std::filesystem::is_directory(trail_path, ec))
        return usage_error(trail_path + ": a folder, not a trail file");
    std::filesystem::create_directories(options.profile, ec);

    std::string text;
    if (trail_path == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        text = s.str();
    } else {
        std::ifstream in(trail_path, std::ios::binary);
        if (!in) {
            report(trail_path + ": cannot read the trail");
            return 2;
        }
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    std::vector<sim::TrailLine> lines;
    try {
        lines = sim::parse_trail(text, trail_path == "-" ? "<stdin>" : trail_path);
    } catch (const sim::TrailError& e) {
        report(e.what());
        return 2;
    }
    sim::set_transcript_echo(&std::cout);
    return sim::run_session(options, lines, std::cerr);
}
