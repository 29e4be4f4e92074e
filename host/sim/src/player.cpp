// Trail parsing and playing. The player is the host's idle loop; host calls
// that wait for the user pull their answers from the same queue.
#include "sim/player.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <optional>
#include <set>

namespace sim {

namespace {

// Answers taken when the plug-in waits for the user.
const std::set<std::string>& answer_verbs() {
    static const std::set<std::string> v = {"type", "quit", "choose", "cancel", "pick", "click", "set",
                                            "check", "radio", "option-menu", "rows", "cell", "list",
                                            "close", "answer"};
    return v;
}

struct Cursor {
    const std::vector<TrailLine>* lines = nullptr;
    size_t next = 0;
    const TrailLine* current = nullptr;
    bool exited = false;
    std::optional<std::string> stopped;  // a fault met while the plug-in waited, raised once it returns
};
Cursor& cursor() {
    static Cursor c;
    return c;
}

// A report is one line, kept whole: its control characters (a NUL too, which
// would end the exception's text) take the transcript's escapes.
[[noreturn]] void fail_at(const std::string& file, int line, const std::string& reason) {
    throw TrailError(esc(file + ":" + std::to_string(line) + ": " + reason));
}

}  // namespace

[[noreturn]] void trail_error(const std::string& reason) {
    auto* cur = cursor().current;
    if (cur) fail_at(cur->file, cur->line, reason);
    throw TrailError(esc("trail: " + reason));
}

std::vector<TrailLine> parse_trail(const std::string& text, const std::string& file) {
    std::vector<TrailLine> out;
    int lineno = 0;
    size_t pos = utf8_bom_size(text);
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineno;
        if (!line.empty() && line.back() == '\r') line.pop_back();

        TrailLine tl;
        tl.file = file;
        tl.line = lineno;
        std::vector<std::string> words;
        size_t i = 0;
        size_t content_end = line.size();
        while (i < line.size()) {
            char c = line[i];
            if (c == ' ' || c == '\t') { ++i; continue; }
            if (c == '#') { content_end = i; break; }  // a comment starts a word
            std::string word;
            if (c == '"') {
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char d = line[i++];
                    if (d == '"') { closed = true; break; }
                    if (d == '\\') {
                        if (i >= line.size()) break;
                        char e = line[i++];
                        switch (e) {
                        case 't': word += '\t'; break;
                        case 'n': word += '\n'; break;
                        case 'r': word += '\r'; break;
                        case '\\': word += '\\'; break;
                        case '"': word += '"'; break;
                        default: fail_at(file, lineno, std::string("unknown escape \\") + e);
                        }
                    } else {
                        word += d;
                    }
                }
                if (!closed) fail_at(file, lineno, "unterminated quoted text");
                if (i < line.size() && line[i] != ' ' && line[i] != '\t')
                    fail_at(file, lineno, "text after a closing quote");
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                    if (line[i] == '"') fail_at(file, lineno, "quote inside a word");
                    word += line[i++];
                }
            }
            words.push_back(word);
        }
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        tl.raw = line.substr(0, content_end);
        while (!tl.raw.empty() && (tl.raw.back() == ' ' || tl.raw.back() == '\t')) tl.raw.pop_back();
        tl.verb = words[0];
        tl.args.assign(words.begin() + 1, words.end());
        bool known = answer_verbs().count(tl.verb) || tl.verb == "wait" || tl.verb == "show" ||
                     tl.verb == "exit" || find_verb(tl.verb);
        if (!known) fail_at(file, lineno, "unknown verb '" + tl.verb + "'");
        out.push_back(std::move(tl));
        if (end == text.size()) break;
    }
    return out;
}

static uint32_t parse_ms(const TrailLine& l) {
    if (l.args.size() != 1) fail_at(l.file, l.line, "wait takes one number of milliseconds");
    const std::string& a = l.args[0];
    if (a.empty() || a.size() > 9 || !std::all_of(a.begin(), a.end(), [](char c) { return c >= '0' && c <= '9'; }))
        fail_at(l.file, l.line, "wait takes a whole number of milliseconds (at most 9 digits)");
    return static_cast<uint32_t>(std::strtoul(a.c_str(), nullptr, 10));
}

static void run_show(const TrailLine& l) {
    if (l.args.empty()) fail_at(l.file, l.line, "show what?");
    const VerbFn* fn = find_show(l.args[0]);
    if (!fn) {
        std::string topics;
        for (auto& t : show_topics()) topics += (topics.empty() ? "" : ", ") + t;
        fail_at(l.file, l.line, "cannot show '" + l.args[0] + "' (topics: " + topics + ")");
    }
    (*fn)(std::vector<std::string>(l.args.begin() + 1, l.args.end()));
}

// Lines the host handles itself wherever it is waiting: time passing and showing state.
static std::optional<Answer> next_answer(const std::vector<std::string>& verbs, const std::string& waiting_for);

static bool run_anywhere(const TrailLine& l) {
    if (l.verb == "wait") {
        say("> " + l.raw);
        advance_time(parse_ms(l));
        return true;
    }
    if (l.verb == "show") {
        say("> " + l.raw);
        run_show(l);
        return true;
    }
    return false;
}

void stop_trail(const TrailError& e) {
    auto& c = cursor();
    if (!c.stopped) c.stopped = e.what();
    if (c.lines) c.next = c.lines->size();
}

void trail_stop(const std::string& reason) {
    try {
        trail_error(reason);
    } catch (const TrailError& e) {
        stop_trail(e);
    }
}

// Raises the fault that stopped the trail while the plug-in waited, now that
// no plug-in code is on the stack.
static void raise_stop() {
    auto& c = cursor();
    if (c.stopped) {
        std::string what = *c.stopped;
        c.stopped.reset();
        throw TrailError(what);
    }
}

std::optional<Answer> wait_user(const std::vector<std::string>& verbs, const std::string& waiting_for) {
    try {
        return next_answer(verbs, waiting_for);
    } catch (const TrailError& e) {
        // Never unwind through the plug-in: the wait is answered as at the
        // trail's end and the fault is raised when the command has returned.
        stop_trail(e);
        return std::nullopt;
    }
}

static std::optional<Answer> next_answer(const std::vector<std::string>& verbs, const std::string& waiting_for) {
    auto& c = cursor();
    if (!c.lines) return std::nullopt;
    while (c.next < c.lines->size()) {
        const TrailLine& l = (*c.lines)[c.next];
        const TrailLine* saved = c.current;
        c.current = &l;
        ++c.next;
        if (run_anywhere(l)) { c.current = saved; continue; }
        if (std::find(verbs.begin(), verbs.end(), l.verb) == verbs.end()) {
            std::string expected;
            for (auto& v : verbs) expected += (expected.empty() ? "" : ", ") + v;
            fail_at(l.file, l.line, "'" + l.verb + "' does not fit: the host waits for " + waiting_for +
                                        " (" + expected + ")");
        }
        say("> " + l.raw);
        Answer a{l.verb, l.args};
        // Keep the answering line as the place to report errors while it is handled.
        return a;
    }
    return std::nullopt;
}

// The idle loop: actions taken when nothing waits for the user.
static void play_lines(const std::vector<TrailLine>& lines) {
    auto& c = cursor();
    // Lines may already have been answered while the plug-ins started.
    while (c.next < lines.size()) {
        raise_stop();
        const TrailLine& l = lines[c.next++];
        c.current = &l;
        if (run_anywhere(l)) continue;
        if (l.verb == "exit") {
            if (!l.args.empty()) fail_at(l.file, l.line, "exit takes no arguments");
            say("> " + l.raw);
            if (c.next < lines.size()) {
                const TrailLine& extra = lines[c.next];
                fail_at(extra.file, extra.line, "line after exit");
            }
            break;
        }
        if (answer_verbs().count(l.verb))
            fail_at(l.file, l.line, "'" + l.verb + "' does not fit: nothing waits for the user");
        const VerbFn* fn = find_verb(l.verb);
        if (!fn) fail_at(l.file, l.line, "unknown verb '" + l.verb + "'");
        say("> " + l.raw);
        (*fn)(l.args);
    }
    raise_stop();
    c.current = nullptr;
}

void start_host(const HostOptions& options);  // session.cpp
void stop_host();

int run_session(const HostOptions& options, const std::vector<TrailLine>& lines, std::ostream& err) {
    auto& c = cursor();
    c = Cursor{};
    c.lines = &lines;
    int status = 0;
    try {
        start_host(options);
        for (auto& reg : options.registrations) load_registration(reg);
        raise_stop();
        play_lines(lines);
        unload_plugins();
        stop_host();
    } catch (const std::exception& e) {
        // A trail that does not fit, or a fault the host did not expect:
        // reported, the plug-ins still stopped, never a crash.
        bool trail = dynamic_cast<const TrailError*>(&e) != nullptr;
        err << (trail ? "" : "bwhost: internal error: ") << esc(e.what()) << '\n';
        status = trail ? 2 : 3;
        c = Cursor{};
        try {
            unload_plugins();
        } catch (const std::exception&) {
        }
        stop_host();
    }
    c = Cursor{};
    return status;
}

}  // namespace sim
