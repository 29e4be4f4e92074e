// Message files and the message area.
#include <ProMessage.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "sim/host.h"
#include "sim/message_area.h"
#include "sim/player.h"
#include "sim/resources.h"
#include "winsim.h"

namespace sim {

namespace {
// The cache maps each resolved Linux path to its parsed file. A file that could not be opened or
// parsed is cached as an empty optional, so it is not read again, and it stays absent until the
// reset hook runs.
struct MessageState {
    std::unordered_map<std::string, std::optional<MessageFile>> files;  // by Linux path
    // This is the default text of the last prompt that ProMessageDisplay showed. A plain message
    // clears it, ProMessageStringRead uses it up, and the double and integer reads discard it.
    std::optional<std::wstring> pending_default;
};
MessageState& mstate() {
    static MessageState s;
    // The reset hook is registered once, on the first call. It replaces the whole state, so every
    // cached file and the pending default are dropped, and any pointers handed out by message_file
    // or message_text no longer point into live state.
    static bool once = (register_reset([] { mstate() = MessageState{}; }), true);
    (void)once;
    return s;
}
}  // namespace

const MessageFile* message_file(const std::wstring& file_name) {
    // Files are looked up in the text directory of the plugin that is calling. With no such
    // directory, nothing is found.
    std::string dir = plugin_text_dir(calling_plugin());
    if (dir.empty()) return nullptr;
    // The name is joined in Windows form and then converted back, so file_name may use Windows
    // separators.
    std::string path = winsim::to_linux(winsim::to_windows(dir) + L"\\" + file_name);
    auto& cache = mstate().files;
    auto it = cache.find(path);
    // A hit also covers a cached failure, which gives nullptr without touching the disk.
    if (it != cache.end()) return it->second ? &*it->second : nullptr;
    std::ifstream in(path, std::ios::binary);
    std::optional<MessageFile> parsed;
    if (in) {
        std::ostringstream s;
        s << in.rdbuf();
        // A malformed file is reported and leaves parsed empty. A file that cannot be opened is
        // cached as absent without any report.
        try {
            parsed = parse_message_file(s.str());
        } catch (const ResourceError& e) {
            say("message file " + esc(file_name) + " is malformed: " + esc(e.what()));
        }
    }
    // operator[] inserts the result. Elements of an unordered_map keep their address across
    // rehashing, so the returned pointer stays valid while the cache lives.
    auto& slot = cache[path] = std::move(parsed);
    return slot ? &*slot : nullptr;
}

// Gives nullptr when the file is absent or unparsable, or when it has no such key. Otherwise it
// points into the cached file.
const std::wstring* message_text(const std::wstring& file_name, const std::string& key) {
    const MessageFile* f = message_file(file_name);
    if (!f) return nullptr;
    auto it = f->texts.find(key);
    return it == f->texts.end() ? nullptr : &it->second;
}

// The argument types follow the placeholders of the text: %Nw wide, %Ns narrow,
// %Nd integer, %Nf real; each argument is passed by address.
static std::wstring format_with_args(const std::wstring& text, va_list ap) {
    // This is indexed by the placeholder digit. Digits that no placeholder uses stay 0 and fall to
    // the default case below.
    char types[10] = {};
    int max_index = -1;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'%') continue;
        wchar_t d = text[i + 1];
        // "%%" skips both characters, so in "%%1w" the 1w is literal text and not a placeholder.
        if (d == L'%') { ++i; continue; }
        if (d < L'0' || d > L'9' || i + 2 >= text.size()) continue;
        wchar_t t = text[i + 2];
        if (t == L'w' || t == L's' || t == L'd' || t == L'f') {
            int n = d - L'0';
            // If one digit appears with two type letters, the later letter decides how the
            // argument is read.
            types[n] = static_cast<char>(t);
            if (n > max_index) max_index = n;
        }
    }
    std::vector<MessageArg> args;
    // One address is taken for every index up to the highest one, gaps included. For "%0w %2d",
    // three addresses are read, and the second becomes empty text.
    for (int n = 0; n <= max_index; ++n) {
        void* p = va_arg(ap, void*);
        switch (types[n]) {
        case 'w': args.emplace_back(static_cast<const wchar_t*>(p)); break;
        // narrow arguments are in the thread's ANSI code page
        case 's': args.emplace_back(p ? winsim::from_codepage(static_cast<const char*>(p), settings().thread_acp)
                                      : std::wstring()); break;
        // A null address gives 0, and the same holds for reals below.
        case 'd': args.emplace_back(p ? *static_cast<const int*>(p) : 0); break;
        case 'f': args.emplace_back(p ? *static_cast<const double*>(p) : 0.0); break;
        default: args.emplace_back(std::wstring()); break;
        }
    }
    return format_message(text, args);
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// A whole answer in decimal: optional leading blanks and sign, digits with an
// optional point (and, for reals, an exponent), nothing after. The C
// library's readers also take "nan", "inf" and hexadecimal, which no number
// field of the host does.
bool decimal_text(const std::string& text, bool real) {
    // Leading blanks are skipped, but trailing ones make the text fail at the end check. Empty or
    // all-blank text is refused.
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    while (i < text.size() && digit(text[i])) ++i, ++digits;
    // The point is accepted only for reals, so "1.5" fails as an integer because the '.' is left
    // over. For reals, ".5" and "5." both pass.
    if (real && i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && digit(text[i])) ++i, ++digits;
    }
    // The count covers digits on both sides of the point, so "-" or "." alone fails.
    if (digits == 0) return false;
    if (real && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < text.size() && digit(text[i])) ++i, ++exponent;
        // An exponent mark needs digits after it: "1e5" passes and "1e" fails.
        if (exponent == 0) return false;
    }
    return i == text.size();
}

}  // namespace

// A typed real; false for text that is no decimal number or one beyond a
// double's range.
bool typed_real(const std::string& text, double* value) {
    if (!decimal_text(text, true)) return false;
    double v = std::strtod(text.c_str(), nullptr);
    // Overflow such as "1e400" gives infinity and is refused. Underflow is not checked, so
    // "1e-400" is accepted as a tiny value or 0.
    if (!std::isfinite(v)) return false;
    *value = v;
    return true;
}

// A typed whole number; false for text that is no decimal integer or one
// beyond an int's range.
bool typed_integer(const std::string& text, int* value) {
    if (!decimal_text(text, false)) return false;
    // strtoll does not clear errno itself, so a stale ERANGE would refuse good input.
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    // "3000000000" fits a long long but exceeds INT_MAX, so it is refused.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    *value = static_cast<int>(v);
    return true;
}

}  // namespace sim

extern "C" {

ProError ProMessageDisplay(const wchar_t* file_name, const char* key, ...) {
    SIM_INJECT("ProMessageDisplay");
    if (!file_name || !key) return PRO_TK_BAD_INPUTS;
    const std::wstring* text = sim::message_text(file_name, key);
    if (!text) return PRO_TK_MSG_NOT_FOUND;
    va_list ap;
    va_start(ap, key);
    std::wstring shown = sim::format_with_args(*text, ap);
    va_end(ap);
    // The first "|||" in the formatted text splits the prompt from its default, so "Name|||BOLT"
    // prompts "Name" with default "BOLT". Because the split happens after substitution, an
    // argument containing "|||" also splits.
    auto bar = shown.find(L"|||");
    if (bar != std::wstring::npos) {
        std::wstring def = shown.substr(bar + 3);
        shown.erase(bar);
        sim::say("prompt " + sim::q(shown) + " default " + sim::q(def));
        sim::mstate().pending_default = def;
    } else {
        sim::say("message " + sim::q(shown));
        // Clearing here keeps a later string read from taking a stale default.
        sim::mstate().pending_default.reset();
    }
    return PRO_TK_NO_ERROR;
}

ProError ProMessageToBuffer(wchar_t* buffer, const wchar_t* file_name, const char* key, ...) {
    SIM_INJECT("ProMessageToBuffer");
    if (!buffer || !file_name || !key) return PRO_TK_BAD_INPUTS;
    const std::wstring* text = sim::message_text(file_name, key);
    if (!text) return PRO_TK_MSG_NOT_FOUND;
    va_list ap;
    va_start(ap, key);
    std::wstring shown = sim::format_with_args(*text, ap);
    va_end(ap);
    // The caller's buffer is a text line.
    if (shown.size() > PRO_LINE_SIZE - 1) shown.resize(PRO_LINE_SIZE - 1);
    std::wmemcpy(buffer, shown.c_str(), shown.size() + 1);
    return PRO_TK_NO_ERROR;
}

ProError ProMessageStringRead(int max_len, wchar_t* string) {
    SIM_INJECT("ProMessageStringRead");
    if (!string || max_len <= 0) return PRO_TK_BAD_INPUTS;
    auto answer = sim::wait_user({"type", "quit"}, "text in the message area");
    // The default is taken and cleared before the answer is examined, so it is used at most once,
    // even when the user quits.
    auto def = sim::mstate().pending_default;
    sim::mstate().pending_default.reset();
    auto quit = [] {
        sim::say("prompt quit: the trail has ended");
        return PRO_TK_MSG_USER_QUIT;
    };
    // No answer means the trail has ended, which is reported and treated as a quit. An explicit
    // quit returns without that report.
    if (!answer) return quit();
    if (answer->verb == "quit") return PRO_TK_MSG_USER_QUIT;
    if (answer->args.size() != 1) {
        sim::trail_stop("type takes one text (quote it when it has blanks)");
        return quit();
    }
    std::wstring text = sim::wide(answer->args[0]);
    if (text.empty()) {
        // Enter on an empty line takes the offered default; without one nothing was read.
        if (!def) {
            string[0] = 0;
            return PRO_TK_GENERAL_ERROR;
        }
        text = *def;
    }
    // The text is cut to max_len characters and its terminator is then copied too, so up to
    // max_len+1 wide characters are written.
    if (static_cast<int>(text.size()) > max_len) text.resize(max_len);
    std::wmemcpy(string, text.c_str(), text.size() + 1);
    return PRO_TK_NO_ERROR;
}

ProError ProMessageDoubleRead(double range[2], double* p_double) {
    SIM_INJECT("ProMessageDoubleRead");
    if (!p_double) return PRO_TK_BAD_INPUTS;
    // A number prompt never uses a prompt default, so any pending one is discarded.
    sim::mstate().pending_default.reset();
    auto answer = sim::wait_user({"type", "quit"}, "a number in the message area");
    auto quit = [] {
        sim::say("prompt quit: the trail has ended");
        return PRO_TK_MSG_USER_QUIT;
    };
    if (!answer) return quit();
    if (answer->verb == "quit") return PRO_TK_MSG_USER_QUIT;
    if (answer->args.size() != 1) {
        sim::trail_stop("type takes one number");
        return quit();
    }
    double v = 0;
    // Text that is not a decimal or not finite gives a general error, and *p_double is left
    // unchanged.
    if (!sim::typed_real(answer->args[0], &v)) return PRO_TK_GENERAL_ERROR;
    // Both bounds are inclusive, and a null range means no bound. With {0, 10}, 10.0 is accepted
    // and 10.5 is refused.
    if (range && (v < range[0] || v > range[1])) return PRO_TK_GENERAL_ERROR;
    *p_double = v;
    return PRO_TK_NO_ERROR;
}

ProError ProMessageIntegerRead(int range[2], int* p_int) {
    SIM_INJECT("ProMessageIntegerRead");
    if (!p_int) return PRO_TK_BAD_INPUTS;
    sim::mstate().pending_default.reset();
    auto answer = sim::wait_user({"type", "quit"}, "a whole number in the message area");
    // Unlike the double read, an ended trail or a wrong argument count gives a quit with no
    // "prompt quit" report.
    if (!answer) return PRO_TK_MSG_USER_QUIT;
    if (answer->verb == "quit") return PRO_TK_MSG_USER_QUIT;
    if (answer->args.size() != 1) {
        sim::trail_stop("type takes one number");
        return PRO_TK_MSG_USER_QUIT;
    }
    int v = 0;
    if (!sim::typed_integer(answer->args[0], &v)) return PRO_TK_GENERAL_ERROR;
    if (range && (v < range[0] || v > range[1])) return PRO_TK_GENERAL_ERROR;
    *p_int = v;
    return PRO_TK_NO_ERROR;
}

// Nothing is changed here, and a pending default stays.
ProError ProMessageClear(void) { return PRO_TK_NO_ERROR; }

}  // extern "C"
