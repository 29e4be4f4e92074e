// Registration files and plug-in loading: each plug-in file is loaded at run
// time, started through its client library and stopped and unloaded at exit.
#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "sim/client_abi.h"
#include "sim/levels.h"
#include "sim/player.h"
#include "sim/session.h"
#include "winsim.h"

namespace sim {

// One entry per registered application. The paths arrive already resolved from the registration
// file, and handle is set once dlopen succeeds. started is set only after user_initialize_plus
// returns 0, and unload_plugins relies on it to decide whether user_terminate_plus is called.
struct Plugin {
    std::string name;
    std::string exec;      // Linux path of the plug-in file
    std::string text_dir;  // Linux path of the registered text directory
    void* handle = nullptr;
    bool started = false;
};

namespace {
// Holds the loaded plug-ins in load order. unique_ptr keeps each Plugin at a fixed address, so the
// pointers held by g_calling and PluginCall stay valid while the vector grows.
std::vector<std::unique_ptr<Plugin>>& plugins() {
    static std::vector<std::unique_ptr<Plugin>> v;
    return v;
}
// The plug-in whose code is running now. PluginCall sets and restores it, and it is null between
// calls.
Plugin* g_calling = nullptr;

// Turns a registration value into a Linux path. A drive-letter form (second character ':') goes
// through winsim::to_linux, and a path that starts with '/' is kept as it is. Anything else is
// joined to the registration's folder, so base "/r/reg" with "../lib/x.so" gives "/r/lib/x.so"
// after lexically_normal.
std::string resolve(const std::string& base_dir, const std::string& value) {
    if (value.size() >= 2 && value[1] == ':') return winsim::to_linux(wide(value));
    if (!value.empty() && value[0] == '/') return value;
    // A relative Windows path (..\plugin\X.dll) is read as Windows reads
    // it, from the registration's folder, so the file loads whatever the form.
    if (value.find('\\') != std::string::npos) {
        // An empty result means the Windows form did not map back, so the plain join below is used
        // instead.
        std::string linux_path = winsim::to_linux(winsim::to_windows(base_dir, true) + wide(value));
        if (!linux_path.empty()) return linux_path;
    }
    return (std::filesystem::path(base_dir) / value).lexically_normal().string();
}

// Reads blocks of "KEY value" lines, each closed by "end", into one Plugin per block. Keys ignore
// case, the value is the rest of the line with spaces and tabs trimmed, and blank lines are
// skipped. Every fault goes through trail_error, so it throws a TrailError naming the path and
// line.
std::vector<Plugin> parse_registration(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) trail_error("registration file " + path + " cannot be read");
    std::string base = std::filesystem::absolute(path).parent_path().string();
    std::vector<Plugin> out;
    Plugin cur;
    // Any keyword opens a block, including the ignored ones, so even a block of those still needs
    // its "end".
    bool open = false;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // Only the first line can carry a byte-order mark.
        if (n == 1) line.erase(0, utf8_bom_size(line));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        std::string value;
        std::getline(words, value);
        auto f = value.find_first_not_of(" \t");
        value = f == std::string::npos ? "" : value.substr(f);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        std::string k = lower(key);
        auto where = path + ":" + std::to_string(n) + ": ";
        if (k == "end") {
            if (!open) trail_error(where + "'end' without an application");
            // A block is kept only if it has an exec_file; name and text_dir may stay empty.
            if (cur.exec.empty()) trail_error(where + "application without exec_file");
            out.push_back(cur);
            cur = Plugin{};
            open = false;
            continue;
        }
        open = true;
        if (k == "name") cur.name = value;
        else if (k == "exec_file") cur.exec = resolve(base, value);
        else if (k == "text_dir") cur.text_dir = resolve(base, value);
        else if (k == "startup") {
            if (lower(value) != "dll") trail_error(where + "only 'startup dll' is offered");
        } else if (k == "allow_stop" || k == "delay_start" || k == "revision" || k == "description") {
        } else {
            trail_error(where + "unknown keyword '" + key + "'");
        }
    }
    if (open) trail_error(path + ": last application has no 'end'");
    return out;
}
}  // namespace

// With no call in progress this falls back to the first loaded plug-in, and to null when none is
// loaded.
Plugin* calling_plugin() {
    if (g_calling) return g_calling;
    return plugins().empty() ? nullptr : plugins().front().get();
}

namespace {
std::string g_test_text_dir;
}
void set_test_text_dir(const std::string& linux_path) { g_test_text_dir = linux_path; }
// A null plug-in gets the directory set by set_test_text_dir.
std::string plugin_text_dir(const Plugin* p) { return p ? p->text_dir : g_test_text_dir; }

// A null plug-in leaves the current caller in place. The destructor restores whatever was saved,
// so nested calls unwind in order.
PluginCall::PluginCall(Plugin* p) : saved(g_calling) { if (p) g_calling = p; }
PluginCall::~PluginCall() { g_calling = saved; }

// Snapshots live_counts here. The destructor says one "leak" line per kind whose count grew; for
// example, 3 before and 5 after gives "leak KIND 2 after WHAT".
LeakCheck::LeakCheck(std::string w) : what(std::move(w)), before(live_counts()) {}
LeakCheck::~LeakCheck() {
    auto after = live_counts();
    for (auto& [kind, n] : after) {
        int was = before.count(kind) ? before[kind] : 0;
        if (n > was) say("leak " + kind + " " + std::to_string(n - was) + " after " + what);
    }
}

void forget_plugin_registrations(Plugin* p);  // commands, notifications, timers owned by p

// Loads each application of the file in order. A failure of one is reported with say and skipped,
// so the result is always true; parse faults throw before anything is loaded.
bool load_registration(const std::string& path) {
    for (auto& reg : parse_registration(path)) {
        // An older host can't bind a function of a newer level: it refuses
        // the file before running any of its code.
        auto missing = functions_missing_at(reg.exec, host_toolkit_level());
        if (!missing.empty()) {
            std::string names;
            for (auto& m : missing) names += (names.empty() ? "" : ", ") + m;
            say("application " + esc(reg.name) + " failed to load: toolkit level " +
                std::to_string(host_toolkit_level()) + " lacks " + names);
            continue;
        }
        // Clears any earlier message, so the dlerror call below reports this dlopen only.
        dlerror();
        // RTLD_NOW binds every symbol at load, so an unresolved one fails here rather than
        // mid-call. RTLD_LOCAL keeps one plug-in's symbols from resolving another's.
        void* handle = dlopen(reg.exec.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* e = dlerror();
            say("application " + esc(reg.name) + " failed to load: " + esc(e ? e : "unknown error"));
            continue;
        }
        // Only a loaded file joins the list: the stop at the end (after a
        // fault too) unloads every plug-in on it.
        auto p = std::make_unique<Plugin>(reg);
        Plugin* plugin = p.get();
        plugin->handle = handle;
        plugins().push_back(std::move(p));
        // modules() gets the same file and handle. Each failure below pops both lists together, so
        // they stay in step.
        modules().push_back({plugin->exec, plugin->handle});
        auto init = reinterpret_cast<sim_initialize_fn>(dlsym(plugin->handle, "user_initialize_plus"));
        if (!init) {
            say("application " + esc(plugin->name) + " has no user_initialize_plus");
            dlclose(plugin->handle);
            modules().pop_back();
            plugins().pop_back();
            continue;
        }
        std::wstring text_dir = plugin->text_dir.empty() ? L"" : winsim::to_windows(plugin->text_dir);
        std::string version = host_version();
        char arg0[] = "bwhost";
        char* argv[] = {arg0, nullptr};
        sim_startup s{host_toolkit_level(), version.c_str(), text_dir.c_str(), 1, argv};
        int status;
        {
            PluginCall call(plugin);
            LeakCheck leaks("start-up of " + plugin->name);
            status = init(&s);
        }
        if (status != 0) {
            say("application " + esc(plugin->name) + " start-up failed: status " + std::to_string(status));
            // What the failed start-up registered is forgotten before the file is closed, so
            // nothing left behind points into unmapped code.
            forget_plugin_registrations(plugin);
            dlclose(plugin->handle);
            modules().pop_back();
            plugins().pop_back();
            continue;
        }
        plugin->started = true;
        say("application " + esc(plugin->name) + " started");
    }
    return true;
}

// Works newest first, the reverse of load order. It also runs after a fault, once per plug-in
// still on the list.
void unload_plugins() {
    auto& list = plugins();
    while (!list.empty()) {
        Plugin* p = list.back().get();
        if (p->started) {
            auto term = reinterpret_cast<sim_terminate_fn>(dlsym(p->handle, "user_terminate_plus"));
            if (term) {
                PluginCall call(p);
                term();
            }
            p->started = false;
        }
        // Registrations are dropped before dlclose, for the same reason as after a failed
        // start-up.
        forget_plugin_registrations(p);
        std::string exec = p->exec;
        dlclose(p->handle);
        // A plug-in that stays mapped would keep its globals into the next load.
        if (void* again = dlopen(exec.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            say("application " + esc(p->name) + " could not be unloaded");
            dlclose(again);
        }
        // The stale handle value is used only to find the matching modules entry.
        for (auto it = modules().begin(); it != modules().end(); ++it)
            if (it->handle == p->handle) { modules().erase(it); break; }
        say("application " + esc(p->name) + " stopped");
        list.pop_back();
    }
    g_calling = nullptr;
}

}  // namespace sim
