// The simulated host: shared services of the stand-in platform.
// Everything here runs on the one user-interface thread of the host.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// ---- text -------------------------------------------------------------
std::string utf8(const wchar_t* w, size_t n);  // n characters, NULs included
std::string utf8(const std::wstring& w);
std::string utf8(const wchar_t* w);
std::wstring wide(const std::string& u8);
// Quoted for the transcript: "..." with \t \n \\ \" and \xNN for other controls.
std::string q(const std::string& u8);
std::string q(const std::wstring& w);
// An unquoted word of a line (a name, a path): control characters as in a
// quoted text, all else as it is, so the word never breaks its line.
std::string esc(const std::string& u8);
std::string esc(const std::wstring& w);
// Text files users save: an editor may start one with a UTF-8 byte-order
// mark, which is no part of the text. Its size: 3, or 0 when there is none.
size_t utf8_bom_size(const std::string& text);
bool iequals(const std::string& a, const std::string& b);    // ASCII letters without case
bool iequals(const std::wstring& a, const std::wstring& b);
std::string lower(std::string s);

// ---- transcript -------------------------------------------------------
// One event a line, written in the order things happen.
void say(const std::string& line);
const std::vector<std::string>& transcript();

// ---- accounting -------------------------------------------------------
// What the host hands out and the plug-in must give back, by kind
// ("ProArray", "ProSelection", "dialog", "ProWstring", "ProStringarray", ...).
void acquire(const std::string& kind, const void* handle);
// Answers false when the handle is not a live one of that kind.
bool release(const std::string& kind, const void* handle);
bool is_live(const std::string& kind, const void* handle);
std::map<std::string, int> live_counts();

// ---- failure injection -----------------------------------------------
// A test or trail makes a named toolkit or Windows function answer a status.
// Status 0 means "not injected": it ends an earlier injection.
void inject(const std::string& function, int status);
void clear_injection(const std::string& function);
bool injected(const char* function, int* status);

// The functions that can be made to fail. Each check names its function
// through SIM_INJECTABLE("Name"), which adds the name when the host library
// is loaded: the set is known before anything runs, and it is the set the
// checks look at, so a trail or command line that names another is refused.
bool injectable(const std::string& function);
std::vector<std::string> injectable_functions();  // sorted
const char* add_injectable(const char* function);  // answers function
template <size_t N>
struct InjectableName {
    char text[N];
    consteval InjectableName(const char (&name)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = name[i];
    }
};
template <InjectableName Name>
inline const char* const injectable_name = add_injectable(Name.text);
#define SIM_INJECTABLE(name) (::sim::injectable_name<name>)
// A toolkit function (SIM_INJECT) can also be made to answer 0 without doing
// its work ("fail F done"): a host that says it did what it did not.
void inject_done(const std::string& function);
bool answers_done(const std::string& function);  // a toolkit function: it can
const char* add_toolkit_injectable(const char* function);
template <InjectableName Name>
inline const char* const toolkit_injectable_name = add_toolkit_injectable(Name.text);

// ---- user input ------------------------------------------------------
// The user's answers come from one queue (the trail). A waiting host call
// asks for the next answer among the verbs it understands.
struct Answer {
    std::string verb;
    std::vector<std::string> args;  // UTF-8, unquoted
};
// Returns nothing when the trail has ended: the user cancels or closes.
// A line that does not fit stops the trail: the wait (and every later one)
// is answered as at the trail's end, and the fault is raised as TrailError
// once the command has returned to the host, so that it never unwinds
// through plug-in code.
std::optional<Answer> wait_user(const std::vector<std::string>& verbs, const std::string& waiting_for);

struct TrailError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void trail_error(const std::string& reason);
// Stops the trail for a fault met while the plug-in waits (see wait_user);
// trail_stop names the trail's current line as trail_error does. Neither throws.
void stop_trail(const TrailError& e);
void trail_stop(const std::string& reason);
// Handles the answer to a wait: a trail fault in it (trail_error) stops the
// trail and the wait is answered by at_end, as at the trail's end.
template <typename Handle, typename AtEnd>
auto handle_answer(Handle&& handle, AtEnd&& at_end) -> decltype(at_end()) {
    try {
        return handle();
    } catch (const TrailError& e) {
        stop_trail(e);
        return at_end();
    }
}

// ---- host time and timers --------------------------------------------
using TimerCallback = std::function<void(uintptr_t id, uint32_t now)>;
uintptr_t timer_start(uintptr_t requested_id, uint32_t period_ms, TimerCallback cb, const void* owner = nullptr);
void timer_stop_owned(const void* owner);  // when the owner is unloaded
bool timer_stop(uintptr_t id);
void advance_time(uint32_t ms);  // fires due timers
uint32_t now_ms();

// ---- session settings shared with the Windows stand-in ----------------
struct Settings {
    std::string profile_dir;     // Linux path of the simulated user profile
    unsigned thread_acp = 936;
    unsigned system_acp = 936;
};
Settings& settings();

// Loaded plug-in modules, for the module-name calls.
struct Module {
    std::string path;            // Linux path of the plug-in file
    void* handle = nullptr;      // dlopen handle
};
std::vector<Module>& modules();

// ---- trail verbs -------------------------------------------------------
// Each area of the host adds its own verbs. An idle verb runs when the host
// waits for the user's next action; a show topic writes host state.
using VerbFn = std::function<void(const std::vector<std::string>& args)>;
void register_verb(const std::string& verb, VerbFn fn);
void register_show(const std::string& topic, VerbFn fn);
// Registers at load time of the library: static sim::VerbRegistrar r("open", fn);
struct VerbRegistrar {
    VerbRegistrar(const std::string& verb, VerbFn fn) { register_verb(verb, std::move(fn)); }
};
struct ShowRegistrar {
    ShowRegistrar(const std::string& topic, VerbFn fn) { register_show(topic, std::move(fn)); }
};
// Resets every area between runs in one process (tests). Areas register a reset.
void register_reset(std::function<void()> fn);
void reset_all();

// ---- trail macros ------------------------------------------------------
// Macros the plug-in queued (ProMacroLoad) are played after the command
// returns. An area that understands a macro text registers a player; it
// answers true when it played the text.
using MacroPlayer = std::function<bool(const std::wstring& macro)>;
void register_macro_player(MacroPlayer player);
void play_queued_macros();
struct MacroPlayerRegistrar {
    explicit MacroPlayerRegistrar(MacroPlayer player) { register_macro_player(std::move(player)); }
};

// ---- modes -----------------------------------------------------------
// The current host mode, from the current window's model (the window layer
// answers it): 0 no model, 1 assembly, 2 part, 3 drawing format,
// 5 sheet-metal part, 6 drawing, 8 manufacturing model.
int current_mode();

}  // namespace sim

// Toolkit adapters start with this: an injected status answers at once.
#define SIM_INJECT(name)                                                             \
    do {                                                                             \
        int sim_injected_status_;                                                    \
        if (sim::injected(::sim::toolkit_injectable_name<name>, &sim_injected_status_)) \
            return (ProError)sim_injected_status_;                                   \
    } while (0)
