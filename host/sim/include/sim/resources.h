// Readers of the host's text formats: dialog resources (resource/NAME.res)
// and message files (four lines an entry), plus the message formatter.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace sim {

// Malformed resource or message file; what() is "line N: reason".
struct ResourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- dialog resources -------------------------------------------------

struct ResComponent {
    std::string kind;  // "PushButton", "Table", "Layout", ...
    std::string name;
};

struct ResDialog {
    std::string name;  // from (Dialog NAME ...)
    // Every component, including those inside layouts, in file order.
    // A layout is recorded once, as kind "Layout".
    std::vector<ResComponent> components;
    // "comp.Attr" -> values (UTF-8). The dialog's own attributes are ".Attr";
    // a layout's own (".Attr" inside its Resources) become "Layout.Attr".
    // A nested list value (layout grids) is kept as its text "(Grid ...)".
    std::map<std::string, std::vector<std::string>> attrs;

    const ResComponent* find(const std::string& name) const;
    // Empty when absent.
    std::vector<std::string> attr(const std::string& component, const std::string& attribute) const;
};

// Throws ResourceError for malformed text (unbalanced parentheses, no Dialog,
// unterminated string, invalid UTF-8, nesting deeper than 200, ...).
ResDialog parse_dialog_resource(const std::string& text);

// ---- message files -----------------------------------------------------

struct MessageFile {
    std::map<std::string, std::wstring> texts;  // key -> text shown
};

// Entry: key line, English text, translation or "#", "#". The translation is
// shown unless it is "#". Blank lines between entries are skipped; of
// duplicate keys the first wins. Throws ResourceError.
MessageFile parse_message_file(const std::string& utf8_text);

// ---- message arguments -----------------------------------------------

struct MessageArg {
    std::variant<std::wstring, std::string, int, double> value;

    MessageArg(std::wstring w) : value(std::move(w)) {}
    MessageArg(const wchar_t* w) : value(std::wstring(w ? w : L"")) {}
    MessageArg(std::string s) : value(std::move(s)) {}  // UTF-8
    MessageArg(const char* s) : value(std::string(s ? s : "")) {}
    MessageArg(int i) : value(i) {}
    MessageArg(double d) : value(d) {}
};

// Substitutes %Nw (wide), %Ns (narrow), %Nd (integer), %Nf (real, shortest
// "%g" form) with argument N; "%%" gives "%". A placeholder without an
// argument gives nothing; any other '%' stays as written.
std::wstring format_message(const std::wstring& text, const std::vector<MessageArg>& args);

}  // namespace sim
