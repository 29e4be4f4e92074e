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

// A name in a layout: a grid child or a component a layout declares.
struct ResPlace {
    std::string name;
    int line = 0;
};

// (Grid (Rows W...) (Cols W...) CHILD...): children fill the cells row by
// row; a weight is the share of spare room a row or column takes (0: none).
struct ResGrid {
    int line = 0;
    std::vector<double> rows, cols;
    std::vector<ResPlace> children;
    std::string fault;  // the grid is not of that form: why, at fault_line
    int fault_line = 0;
};

// The dialog (name "") or one of its sub-layouts, with the components it
// declares and its grid, as read; check_dialog_layout says whether they fit.
struct ResLayout {
    std::string name;
    int line = 0;          // where it is declared (the dialog: its first line)
    bool defined = false;  // has a (Layout NAME ...) body; the dialog always
    std::vector<ResPlace> members;
    bool has_grid = false;
    ResGrid grid;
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
    // The dialog first, then its sub-layouts in declaration order.
    std::vector<ResLayout> layouts;

    const ResComponent* find(const std::string& name) const;
    // Empty when absent.
    std::vector<std::string> attr(const std::string& component, const std::string& attribute) const;
};

// Throws ResourceError for malformed text (unbalanced parentheses, no Dialog,
// unterminated string, invalid UTF-8, nesting deeper than 200, ...).
// Layouts may be defined inside the dialog or after it, at the top level.
ResDialog parse_dialog_resource(const std::string& text);

// Throws ResourceError ("line N: reason") for a sub-layout declared but never
// defined and, once the dialog or any layout has a grid, for a layout without
// one, a grid not of the Grid form, a child that is not a component of that
// layout or is placed twice, more children than rows x columns, and a
// component left out. A dialog without any grid passes: the host stacks its
// components.
void check_dialog_layout(const ResDialog& dialog);

// parse_dialog_resource followed by check_dialog_layout: what the host does
// when it reads a resource.
ResDialog read_dialog_resource(const std::string& text);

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
