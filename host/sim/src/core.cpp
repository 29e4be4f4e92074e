// Transcript, accounting, failure injection, timers, verbs and resets.
#include "sim/host.h"

#include <algorithm>
#include <iostream>
#include <unordered_map>
#include <unordered_set>

namespace sim {

namespace {
struct Core {
    std::vector<std::string> transcript;
    std::unordered_map<std::string, std::unordered_set<const void*>> live;
    std::unordered_map<std::string, int> injections;
    struct Timer {
        uintptr_t id;
        uint32_t period;
        uint32_t due;
        TimerCallback cb;
        const void* owner;
    };
    std::vector<Timer> timers;
    uintptr_t next_timer_id = 0x7F01;  // never 1: callers must stop the id they were handed
    uint32_t now = 0;
    Settings settings;
    std::vector<Module> modules;
};
Core& core() {
    static Core c;
    return c;
}
std::map<std::string, VerbFn>& verbs() {
    static std::map<std::string, VerbFn> v;
    return v;
}
std::map<std::string, VerbFn>& shows() {
    static std::map<std::string, VerbFn> v;
    return v;
}
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> v;
    return v;
}
std::ostream* echo_stream = nullptr;
}  // namespace

void set_transcript_echo(std::ostream* out) { echo_stream = out; }

void say(const std::string& line) {
    core().transcript.push_back(line);
    if (echo_stream) (*echo_stream) << line << '\n' << std::flush;
}

const std::vector<std::string>& transcript() { return core().transcript; }

void acquire(const std::string& kind, const void* handle) { core().live[kind].insert(handle); }

bool release(const std::string& kind, const void* handle) {
    auto it = core().live.find(kind);
    if (it == core().live.end()) return false;
    return it->second.erase(handle) > 0;
}

bool is_live(const std::string& kind, const void* handle) {
    auto it = core().live.find(kind);
    return it != core().live.end() && it->second.count(handle) > 0;
}

std::map<std::string, int> live_counts() {
    std::map<std::string, int> out;
    for (auto& [kind, set] : core().live)
        if (!set.empty()) out[kind] = static_cast<int>(set.size());
    return out;
}

void inject(const std::string& function, int status) { core().injections[function] = status; }
void clear_injection(const std::string& function) { core().injections.erase(function); }

bool injected(const char* function, int* status) {
    auto& inj = core().injections;
    if (inj.empty()) return false;
    auto it = inj.find(function);
    if (it == inj.end()) return false;
    if (status) *status = it->second;
    return true;
}

uintptr_t timer_start(uintptr_t /*requested_id*/, uint32_t period_ms, TimerCallback cb, const void* owner) {
    auto& c = core();
    uintptr_t id = c.next_timer_id++;
    c.timers.push_back({id, period_ms, c.now + period_ms, std::move(cb), owner});
    return id;
}

void timer_stop_owned(const void* owner) {
    auto& t = core().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](auto& x) { return x.owner == owner; }), t.end());
}

bool timer_stop(uintptr_t id) {
    auto& t = core().timers;
    auto it = std::find_if(t.begin(), t.end(), [&](auto& x) { return x.id == id; });
    if (it == t.end()) return false;
    t.erase(it);
    return true;
}

void advance_time(uint32_t ms) {
    auto& c = core();
    uint32_t end = c.now + ms;
    // Fire timers in the order they fall due; a callback may stop or start timers.
    for (;;) {
        auto it = std::min_element(c.timers.begin(), c.timers.end(),
                                   [](auto& a, auto& b) { return a.due < b.due; });
        if (it == c.timers.end() || it->due > end) break;
        c.now = it->due;
        it->due += std::max<uint32_t>(it->period, 1);
        uintptr_t id = it->id;
        TimerCallback cb = it->cb;  // copy: the callback may erase its timer
        cb(id, c.now);
    }
    c.now = end;
}

uint32_t now_ms() { return core().now; }

Settings& settings() { return core().settings; }
std::vector<Module>& modules() { return core().modules; }

void register_verb(const std::string& verb, VerbFn fn) { verbs()[verb] = std::move(fn); }
void register_show(const std::string& topic, VerbFn fn) { shows()[topic] = std::move(fn); }
const VerbFn* find_verb(const std::string& verb) {
    auto it = verbs().find(verb);
    return it == verbs().end() ? nullptr : &it->second;
}
const VerbFn* find_show(const std::string& topic) {
    auto it = shows().find(topic);
    return it == shows().end() ? nullptr : &it->second;
}
std::vector<std::string> show_topics() {
    std::vector<std::string> out;
    for (auto& [k, v] : shows()) out.push_back(k);
    return out;
}

void register_reset(std::function<void()> fn) { resets().push_back(std::move(fn)); }

void reset_all() {
    auto& c = core();
    c.transcript.clear();
    c.live.clear();
    c.injections.clear();
    c.timers.clear();
    c.next_timer_id = 0x7F01;
    c.now = 0;
    c.settings = Settings{};
    c.modules.clear();
    for (auto& fn : resets()) fn();
}

}  // namespace sim
