// Trails: parsing, playing, loading plug-ins. Used by the host program and
// by the tests, which run the host in their own process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "sim/host.h"

namespace sim {

struct TrailLine {
    std::string file;
    int line = 0;
    std::string raw;                 // the line as written, without comment
    std::string verb;
    std::vector<std::string> args;   // unquoted UTF-8
};

// Throws TrailError "file:line: reason" for a malformed line.
std::vector<TrailLine> parse_trail(const std::string& text, const std::string& file);

struct HostOptions {
    std::vector<std::string> registrations;  // protk.dat files
    std::string workdir;                     // Linux path; default: current directory
    std::string profile;                     // Linux path of the user profile
    std::string config;                      // host configuration file (config.pro)
    std::string version = "Creo 4.0";        // display version handed to the plug-in
    unsigned codepage = 936;                 // ANSI code page (thread and system)
    unsigned thread_codepage = 0;            // another page for the thread (0: the same)
    std::vector<std::pair<std::string, int>> failures;  // function -> status
    int toolkit_level = 509;                 // 503: a host of the older release
};

// The first fault of options no host starts with, named as the command line
// gives them ("--codepage 99999: ..."); empty when there is none.
std::string options_fault(const HostOptions& options);
// A status to inject: a whole number of 32 bits, written as a signed or an
// unsigned value (an HRESULT or a Windows error code may be written either way).
bool parse_injected_status(const std::string& text, int* status);

// Plays a whole session: start the host, load the plug-ins, play the lines,
// unload. Answers the exit status; on a trail error writes "file:line: reason"
// to `err` and answers 2.
int run_session(const HostOptions& options, const std::vector<TrailLine>& lines, std::ostream& err);

// Transcript lines are also written here as they happen (nullptr: nowhere).
void set_transcript_echo(std::ostream* out);

// Plug-ins (one per registration block).
bool load_registration(const std::string& protk_path);
void unload_plugins();

// Lookups of the verb tables.
const VerbFn* find_verb(const std::string& verb);
const VerbFn* find_show(const std::string& topic);
std::vector<std::string> show_topics();

// The plug-in whose code the host is calling now (for its text directory).
struct Plugin;
Plugin* calling_plugin();
std::string plugin_text_dir(const Plugin* p);  // Linux path
// Tests: the text directory used while no plug-in is loaded ("" for none).
void set_test_text_dir(const std::string& linux_path);
// Runs host-to-plug-in calls with the right plug-in as the caller.
struct PluginCall {
    explicit PluginCall(Plugin* p);
    ~PluginCall();
    Plugin* saved;
};

// Accounting around one user action: writes "leak KIND N after WHAT".
struct LeakCheck {
    explicit LeakCheck(std::string what);
    ~LeakCheck();
    std::string what;
    std::map<std::string, int> before;
};

}  // namespace sim
