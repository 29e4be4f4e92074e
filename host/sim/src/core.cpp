// Transcript, accounting, failure injection, timers, verbs and resets.
#include "sim/host.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <iostream>
#include <unordered_map>

namespace sim {

namespace {

// The live handles of one kind. Hosts hand out and take back many handles a
// second (a string, a variant and an automation object for each cell of an
// export), so this is an open-addressing set of pointers: linear probing,
// deletion by shifting the following entries back, no allocation per handle.
class HandleSet {
public:
    size_t size() const { return size_ + (has_null_ ? 1 : 0); }
    bool empty() const { return size() == 0; }

    bool insert(const void* p) {
        if (!p) return !std::exchange(has_null_, true);
        if ((size_ + 1) * 4 > slots_.size() * 3) grow();
        for (size_t i = home(p);; i = (i + 1) & mask()) {
            if (!slots_[i]) {
                slots_[i] = p;
                ++size_;
                return true;
            }
            if (slots_[i] == p) return false;
        }
    }

    bool erase(const void* p) {
        if (!p) return std::exchange(has_null_, false);
        size_t hole = find(p);
        if (hole == kNone) return false;
        // Entries after the hole whose probe passed through it move back into it.
        for (size_t j = (hole + 1) & mask(); slots_[j]; j = (j + 1) & mask()) {
            if (((j - home(slots_[j])) & mask()) >= ((j - hole) & mask())) {
                slots_[hole] = slots_[j];
                hole = j;
            }
        }
        slots_[hole] = nullptr;
        --size_;
        return true;
    }

    bool contains(const void* p) const { return p ? find(p) != kNone : has_null_; }

private:
    static constexpr size_t kNone = ~size_t{0};
    size_t mask() const { return slots_.size() - 1; }
    size_t home(const void* p) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    size_t find(const void* p) const {
        if (slots_.empty()) return kNone;
        for (size_t i = home(p); slots_[i]; i = (i + 1) & mask())
            if (slots_[i] == p) return i;
        return kNone;
    }
    void grow() {
        std::vector<const void*> old = std::move(slots_);
        size_t n = old.empty() ? 16 : old.size() * 2;
        slots_.assign(n, nullptr);
        shift_ = 64 - std::countr_zero(n);
        size_ = 0;
        for (const void* p : old)
            if (p) insert(p);
    }

    std::vector<const void*> slots_;  // nullptr: free
    size_t size_ = 0;                 // non-null entries
    unsigned shift_ = 64;
    bool has_null_ = false;
};

// The ledger: each kind's live handles, kinds in the order first met.
class Ledger {
public:
    HandleSet& of(const std::string& kind) {
        if (HandleSet* s = existing(kind)) return *s;
        kinds_.push_back(std::make_unique<Kind>(Kind{kind, {}}));
        remember(kinds_.back().get());
        return kinds_.back()->set;
    }
    HandleSet* existing(const std::string& kind) {
        if (HandleSet* s = recent(kind)) return s;
        Kind* k = lookup(kind);
        if (!k) return nullptr;
        remember(k);
        return &k->set;
    }
    template <class F>
    void each(F f) const {
        for (const auto& k : kinds_) f(k->name, k->set);
    }
    void clear() {
        kinds_.clear();
        recent_[0] = recent_[1] = nullptr;
    }

private:
    struct Kind {
        std::string name;
        HandleSet set;
    };
    // Calls alternate between few kinds (strings and objects): the last two
    // are checked before the list.
    HandleSet* recent(const std::string& kind) const {
        for (Kind* k : recent_)
            if (k && k->name == kind) return &k->set;
        return nullptr;
    }
    Kind* lookup(const std::string& kind) const {
        for (const auto& k : kinds_)
            if (k->name == kind) return k.get();
        return nullptr;
    }
    void remember(Kind* k) {
        if (recent_[0] != k) {
            recent_[1] = recent_[0];
            recent_[0] = k;
        }
    }

    std::vector<std::unique_ptr<Kind>> kinds_;
    Kind* recent_[2] = {nullptr, nullptr};
};

struct Core {
    std::vector<std::string> transcript;
    Ledger live;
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

void say(const std::string& text) {
    // Texts reach lines quoted or through esc(); a control character that
    // slipped past them still must not break the line. Tabs stay: they do
    // not, and an echoed trail line may be laid out with them.
    auto breaks = [](char c) { return c != '\t' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F); };
    std::string line;
    if (std::none_of(text.begin(), text.end(), breaks)) {
        line = text;
    } else {
        for (char c : text) line += breaks(c) ? esc(std::string(1, c)) : std::string(1, c);
    }
    if (echo_stream) (*echo_stream) << line << '\n' << std::flush;
    core().transcript.push_back(std::move(line));
}

const std::vector<std::string>& transcript() { return core().transcript; }

void acquire(const std::string& kind, const void* handle) { core().live.of(kind).insert(handle); }

bool release(const std::string& kind, const void* handle) {
    HandleSet* set = core().live.existing(kind);
    return set && set->erase(handle);
}

bool is_live(const std::string& kind, const void* handle) {
    HandleSet* set = core().live.existing(kind);
    return set && set->contains(handle);
}

std::map<std::string, int> live_counts() {
    std::map<std::string, int> out;
    core().live.each([&](const std::string& kind, const HandleSet& set) {
        if (!set.empty()) out[kind] = static_cast<int>(set.size());
    });
    return out;
}

void inject(const std::string& function, int status) {
    if (status == 0) core().injections.erase(function);
    else core().injections[function] = status;
}
void clear_injection(const std::string& function) { core().injections.erase(function); }

bool injected(const char* function, int* status) {
    auto& inj = core().injections;
    if (inj.empty()) return false;
    auto it = inj.find(function);
    if (it == inj.end()) return false;
    if (status) *status = it->second;
    return true;
}

namespace {
// Filled while the host library loads (SIM_INJECTABLE), before any run.
std::set<std::string>& injectables() {
    static std::set<std::string> names;
    return names;
}

std::set<std::string>& toolkit_injectables() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

const char* add_injectable(const char* function) {
    injectables().insert(function);
    return function;
}

const char* add_toolkit_injectable(const char* function) {
    toolkit_injectables().insert(function);
    return add_injectable(function);
}

bool answers_done(const std::string& function) { return toolkit_injectables().count(function) != 0; }

void inject_done(const std::string& function) { core().injections[function] = 0; }

bool injectable(const std::string& function) { return injectables().count(function) != 0; }

std::vector<std::string> injectable_functions() { return {injectables().begin(), injectables().end()}; }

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
