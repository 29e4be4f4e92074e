// Host start and stop, working directory, configuration options and the
// general trail verbs (option, fail, show workdir/files/registry).
#include "sim/session.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/client_abi.h"
#include "sim/levels.h"
#include "sim/player.h"
#include "winsim.h"
#include <windows.h>

namespace sim {

namespace {
struct SessionState {
    std::string workdir;
    std::map<std::string, std::vector<std::wstring>> options;
    std::string version;
    int toolkit_level = SIM_HOST_TOOLKIT_LEVEL;
};
SessionState& state() {
    static SessionState s;
    return s;
}
}  // namespace

const std::string& workdir() { return state().workdir; }

// A file in the working directory is shown by its bare name; any other folder is joined to the
// file name, turned into Windows form and escaped. For example, with workdir "/w", dir "/w" and
// file "a.txt" the result is just "a.txt".
std::string shown_path(const std::string& dir, const std::string& file) {
    if (dir == workdir()) return esc(file);
    return esc(winsim::to_windows(dir + "/" + file));
}

// Resolves a relative path against the process's current directory and refuses anything that is
// not an existing directory. It then normalizes the path and chdirs to it, so later relative file
// opens agree with the recorded workdir. The state is set only after chdir succeeds, so a failure
// leaves both the process directory and workdir() as they were.
bool change_workdir(const std::string& path) {
    std::error_code ec;
    auto abs = std::filesystem::absolute(path, ec);
    if (ec || !std::filesystem::is_directory(abs, ec)) return false;
    std::string p = abs.lexically_normal().string();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (::chdir(p.c_str()) != 0) return false;
    state().workdir = p;
    return true;
}

std::map<std::string, std::vector<std::wstring>>& config_options() { return state().options; }

// Reads lines of the form "name value": names are lowercased, and a repeated name appends, so
// every value is kept in file order. Only a failed open returns false; an empty file succeeds with
// nothing added. For example, the line `Pro_Dir  "C:\x" ! note` adds L"C:\x" under "pro_dir".
bool read_config_file(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        // Only the first line can carry a byte order mark, so only that line is checked for one.
        if (first) line.erase(0, utf8_bom_size(line));
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto bang = line.find('!');
        // Everything from the first '!' on is dropped, including a '!' that stands inside quotes.
        if (bang != std::string::npos) line.erase(bang);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        std::string value;
        std::getline(words, value);
        auto first = value.find_first_not_of(" \t");
        value = first == std::string::npos ? "" : value.substr(first);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        // Only one pair of quotes that encloses the whole trimmed value is removed; a lone quote
        // stays.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        state().options[lower(name)].push_back(wide(value));
    }
    return true;
}

const std::string& host_version() { return state().version; }
int host_toolkit_level() { return state().toolkit_level; }

// Accepts whole decimal text in either the signed or the unsigned 32-bit range. The empty check is
// needed because strtoll on "" leaves *end at the terminator and would pass as 0. A leading space
// is refused because strtoll would otherwise skip it.
bool parse_injected_status(const std::string& text, int* status) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno || *end || text[0] == ' ' || v < INT32_MIN || v > UINT32_MAX) return false;
    *status = static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(v)));
    return true;
}

// Returns the first fault found, checked in this order: toolkit level, code pages, failures,
// config file, then plugins. An empty string means the options are acceptable.
std::string options_fault(const HostOptions& o) {
    if (!is_known_toolkit_level(o.toolkit_level))
        return "toolkit level " + std::to_string(o.toolkit_level) + " is neither 503 nor 509";
    for (auto [option, page] : {std::pair{"--codepage", o.codepage}, {"--thread-codepage", o.thread_codepage}}) {
        // A thread code page of 0 means it inherits the system page, so it is skipped; "--codepage
        // 0" is still checked.
        if (page == 0 && option != std::string("--codepage")) continue;  // the thread's page is the system's
        if (winsim::codepage_known(page)) continue;
        std::string known;
        for (unsigned cp : winsim::known_codepages()) known += (known.empty() ? "" : ", ") + std::to_string(cp);
        return std::string(option) + " " + std::to_string(page) + ": not a code page the host knows (" + known + ")";
    }
    for (auto& [function, status] : o.failures)
        if (!injectable(function))
            return "--fail " + function + "=" + std::to_string(status) + ": the host has no function " + function +
                   " to make fail";
    // A folder reads as an empty file: it would run without a word.
    auto file_fault = [](const std::string& option, const std::string& path) -> std::string {
        std::error_code ec;
        // The folder test comes first because a folder also passes exists().
        if (std::filesystem::is_directory(path, ec)) return option + " " + path + ": a folder, not a file";
        if (!std::filesystem::exists(path, ec)) return option + " " + path + ": no such file";
        return "";
    };
    if (!o.config.empty())
        if (auto fault = file_fault("--config", o.config); !fault.empty()) return fault;
    for (auto& r : o.registrations)
        if (auto fault = file_fault("--plugin", r); !fault.empty()) return fault;
    return "";
}

// Wipes all earlier state with reset_all and a fresh SessionState before anything else, so nothing
// from an earlier run survives. After validation the steps run in order: code pages and profile,
// then the working directory, then the config file, and finally the failure injections.
void start_host(const HostOptions& o) {
    reset_all();
    auto& st = state();
    st = SessionState{};
    st.version = o.version;
    if (auto fault = options_fault(o); !fault.empty()) trail_error(fault);
    st.toolkit_level = o.toolkit_level;
    // A thread page of 0 falls back to the system page; for example, thread 0 with codepage 1252
    // gives 1252 for both.
    settings().thread_acp = o.thread_codepage ? o.thread_codepage : o.codepage;
    settings().system_acp = o.codepage;
    settings().profile_dir = o.profile;
    if (!o.profile.empty()) {
        std::error_code ec;
        // Errors from creating the profile's Desktop folder are swallowed into ec and not
        // reported.
        std::filesystem::create_directories(o.profile + "/Desktop", ec);
    }
    std::string wd = o.workdir.empty() ? std::filesystem::current_path().string() : o.workdir;
    if (!change_workdir(wd)) trail_error("working directory " + wd + " does not exist");
    if (!o.config.empty()) {
        std::string err;
        if (!read_config_file(o.config, &err)) trail_error(err);
    }
    for (auto& [fn, status] : o.failures) inject(fn, status);
}

// Reports each kind still counted as live as a leak line. It resets nothing.
void stop_host() {
    auto live = live_counts();
    for (auto& [kind, n] : live) say("leak " + kind + " " + std::to_string(n) + " at exit");
}

// ---- verbs -----------------------------------------------------------

static sim::VerbRegistrar option_verb("option", [](const std::vector<std::string>& a) {
    if (a.size() != 2) trail_error("option takes a name and a value");
    // Unlike the config file, which appends, this replaces every value under the lowercased name
    // with exactly one.
    config_options()[lower(a[0])] = {wide(a[1])};
});

// Test aid: make a named toolkit or Windows function answer a status ("off"
// or 0 clears it; "done": a toolkit function answers 0 without doing its
// work). A name no check knows is refused: a typo injects nothing.
static sim::VerbRegistrar fail_verb("fail", [](const std::vector<std::string>& a) {
    if (a.size() != 2) trail_error("fail takes a function name and a status, 'off' or 'done'");
    if (!injectable(a[0])) trail_error("fail: the host has no function " + a[0] + " to make fail");
    // "off" and "done" are tested before numeric parsing, so neither word is read as a status.
    if (a[1] == "off") {
        clear_injection(a[0]);
        return;
    }
    if (a[1] == "done") {
        // Only names that answers_done accepts can be given "done"; any other known name is
        // refused here.
        if (!answers_done(a[0])) trail_error("fail: " + a[0] + " is no toolkit function: it cannot answer done");
        inject_done(a[0]);
        return;
    }
    int status = 0;
    if (!parse_injected_status(a[1], &status)) trail_error("fail: '" + a[1] + "' is not a status");
    inject(a[0], status);
});

static sim::ShowRegistrar show_workdir("workdir", [](const std::vector<std::string>&) {
    say("workdir " + q(winsim::to_windows(workdir(), true)));
});

// A drive form such as "C:..." is converted to a Linux path, and a path starting with '/' is kept
// as it is. Anything else is joined to the workdir: "out/a.txt" under "/w" becomes "/w/out/a.txt".
static std::string resolve_trail_path(const std::string& p) {
    if (p.size() >= 2 && p[1] == ':') return winsim::to_linux(wide(p));
    if (!p.empty() && p[0] == '/') return p;
    return workdir() + "/" + p;
}

// Lists the folder's entries, sorted bytewise, with a "/" after each folder. The label repeats the
// argument as given, or "." when there is none.
static sim::ShowRegistrar show_files("files", [](const std::vector<std::string>& a) {
    if (a.size() > 1) trail_error("show files takes at most one folder");
    std::string dir = a.empty() ? workdir() : resolve_trail_path(a[0]);
    std::vector<std::string> names;
    std::error_code ec;
    // With an error_code, a failing open yields an end iterator, so the loop adds nothing and ec
    // is then checked.
    for (auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string() + (e.is_directory() ? "/" : ""));
    if (ec) {
        say("files " + q(a.empty() ? std::string(".") : a[0]) + ": no such folder");
        return;
    }
    std::sort(names.begin(), names.end());
    std::string line = "files " + q(a.empty() ? std::string(".") : a[0]) + ":";
    for (auto& n : names) line += " " + esc(n);
    say(line);
});

static sim::ShowRegistrar show_file("file", [](const std::vector<std::string>& a) {
    if (a.size() != 1) trail_error("show file takes one file");
    std::string path = resolve_trail_path(a[0]);
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    // On Linux an ifstream can open a directory, so the extra folder test is needed to report it
    // as missing.
    if (!in || std::filesystem::is_directory(path, ec)) {  // a folder is no file
        say("file " + q(a[0]) + " missing");
        return;
    }
    std::ostringstream s;
    s << in.rdbuf();
    say("file " + q(a[0]) + " bytes " + q(s.str()));
});

// The first query asks only for the size. The buffer adds two zeroed wchar_t units beyond the
// data, so the text is terminated even when the stored value lacks a terminator. Only the text up
// to the first null is shown, whatever the value's type.
static sim::ShowRegistrar show_registry("registry", [](const std::vector<std::string>& a) {
    if (a.size() != 2) trail_error("show registry takes a key under HKEY_CURRENT_USER and a value name");
    std::wstring key = wide(a[0]), name = wide(a[1]);
    HKEY h = nullptr;
    std::string line = "registry HKCU\\" + esc(a[0]) + " " + esc(a[1]);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) {
        say(line + " missing");
        return;
    }
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(h, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        RegCloseKey(h);
        say(line + " missing");
        return;
    }
    std::vector<wchar_t> buf(size / 2 + 2, 0);
    RegQueryValueExW(h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size);
    RegCloseKey(h);
    say(line + " = " + q(std::wstring(buf.data())));
});

}  // namespace sim
