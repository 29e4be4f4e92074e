// Dialog resources, message files and message formatting.
//
// The shipped files are written by hand, so the readers are strict: every
// fault is reported with its line instead of being guessed around, and the
// stand-in never runs a dialog built from a half-read file.

#include "sim/resources.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <set>

#include "sim/host.h"

namespace sim {

namespace {

// Deepest nesting accepted. read_sexprs refuses a 201st open '(', and DialogBuilder::layout
// refuses a layout at depth 200.
constexpr int kMaxDepth = 200;

// Every reader fault leaves through here as a ResourceError of the form "line N: reason", so
// callers never receive a half-built result.
[[noreturn]] void fail(int line, const std::string& reason) {
    throw ResourceError("line " + std::to_string(line) + ": " + reason);
}

// Decodes one UTF-8 sequence at s[i]; answers the code point and advances i,
// or answers -1 (i untouched) when the bytes are not valid UTF-8.
long decode_one(const std::string& s, size_t& i) {
    // Reads byte k as unsigned, so lead bytes of 0x80 and above compare correctly against the
    // masks below.
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int n;
    long cp;
    long min;
    // The lead byte gives the count of continuation bytes and the smallest value that count may
    // encode. For example, C3 A9 has n=1 and cp=0x03, then (0x03<<6)|0x29 gives 0xE9.
    if ((c & 0xE0) == 0xC0) {
        n = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 3, cp = c & 0x07, min = 0x10000;
    } else {
        // This covers stray continuation bytes (10xxxxxx) and lead bytes of five or more bytes.
        return -1;
    }
    for (int k = 1; k <= n; ++k) {
        // A sequence cut off by the end of the string also answers -1.
        if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Rejects overlong forms (C0 80 would give 0, below 0x80), values above U+10FFFF and the
    // surrogate range. Each result fits one wchar_t, and no surrogate pairs are built.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += n + 1;
    return cp;
}

// Strict: invalid UTF-8 is reported at `line`.
std::wstring decode_strict(const std::string& s, int line) {
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        long cp = decode_one(s, i);
        // One bad byte rejects the whole text.
        if (cp < 0) fail(line, "invalid UTF-8");
        out.push_back(static_cast<wchar_t>(cp));
    }
    return out;
}

// Lenient, for narrow message arguments: a bad byte becomes U+FFFD.
std::wstring decode_lenient(const std::string& s) {
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        long cp = decode_one(s, i);
        if (cp < 0) {
            out.push_back(L'\uFFFD');
            // Advances a single byte, so "a\xFF\xFEb" gives a, U+FFFD, U+FFFD, b.
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
    }
    return out;
}

// ---- S-expressions -------------------------------------------------------

struct Node {
    // A list uses only items and line; an atom uses text, quoted and line.
    bool list = false;
    bool quoted = false;  // atom written as "..."
    // The line where the node starts, quoted by every later fault about it.
    int line = 0;
    std::string text;     // atom text (unescaped, UTF-8)
    std::vector<std::unique_ptr<Node>> items;
};

bool is_space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_control(unsigned char c) {
    // Matches C0 controls other than the whitespace of is_space, plus DEL.
    return (c < 0x20 && !is_space(c)) || c == 0x7F;
}

// Reads the whole text into a list of top-level nodes. Iterative, so deep
// nesting is only limited by kMaxDepth, never by the stack.
std::vector<std::unique_ptr<Node>> read_sexprs(const std::string& text) {
    // top owns the top-level nodes, and open holds raw pointers to lists still waiting for their
    // ')'. The pointers stay valid because moving a unique_ptr leaves its Node where it is. For
    // example, (a (b "c d")) gives one top list holding atom a and the list [b, "c d"].
    std::vector<std::unique_ptr<Node>> top;
    std::vector<Node*> open;  // innermost last
    int line = 1;

    // Attaches the node to the innermost open list, or to the top level, and answers its address.
    auto add = [&](std::unique_ptr<Node> n) -> Node* {
        Node* raw = n.get();
        if (open.empty())
            top.push_back(std::move(n));
        else
            open.back()->items.push_back(std::move(n));
        return raw;
    };

    // Lines are counted only here, on '\n' outside strings; strings cannot span lines.
    size_t i = utf8_bom_size(text);
    const size_t n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            ++i;
        } else if (is_space(c)) {
            ++i;
        } else if (c == '!') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '(') {
            if (static_cast<int>(open.size()) >= kMaxDepth)
                fail(line, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
            auto node = std::make_unique<Node>();
            node->list = true;
            node->line = line;
            // The new list is pushed on open, so the items that follow land inside it.
            open.push_back(add(std::move(node)));
            ++i;
        } else if (c == ')') {
            if (open.empty()) fail(line, "unbalanced ')'");
            open.pop_back();
            ++i;
        } else if (c == '"') {
            auto node = std::make_unique<Node>();
            node->quoted = true;
            node->line = line;
            ++i;
            bool closed = false;
            while (i < n) {
                unsigned char d = static_cast<unsigned char>(text[i]);
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // A line end leaves the loop with closed still false, so the string is reported at
                // the line of its opening quote.
                if (d == '\n' || d == '\r') break;  // strings stay on one line
                if (d == '\\') {
                    // A backslash as the last byte of the text also leaves the string unclosed.
                    if (i + 1 >= n) break;
                    char e = text[i + 1];
                    switch (e) {
                        case '"': node->text += '"'; break;
                        case '\\': node->text += '\\'; break;
                        case 'n': node->text += '\n'; break;
                        case 't': node->text += '\t'; break;
                        case '\n':
                        case '\r': fail(line, "unterminated string");
                        default: fail(line, std::string("unknown escape '\\") + e + "' in string");
                    }
                    // Both the backslash and its escape letter are consumed.
                    i += 2;
                    continue;
                }
                if (d != '\t' && is_control(d)) fail(line, "control character in string");
                size_t start = i;
                // Multi-byte characters are checked and then copied as raw bytes, so text stays
                // UTF-8.
                if (decode_one(text, i) < 0) fail(line, "invalid UTF-8");
                node->text.append(text, start, i - start);
            }
            if (!closed) fail(node->line, "unterminated string");
            add(std::move(node));
        } else {
            auto node = std::make_unique<Node>();
            node->line = line;
            while (i < n) {
                unsigned char d = static_cast<unsigned char>(text[i]);
                // An atom ends at whitespace, a parenthesis, a quote or '!', so "a!b" reads as
                // atom a followed by a comment.
                if (is_space(d) || d == '(' || d == ')' || d == '"' || d == '!') break;
                if (is_control(d)) fail(line, "control character");
                size_t start = i;
                if (decode_one(text, i) < 0) fail(line, "invalid UTF-8");
                node->text.append(text, start, i - start);
            }
            add(std::move(node));
        }
    }
    // Reports the innermost list still open, at the line of its '('.
    if (!open.empty()) fail(open.back()->line, "unbalanced '(': not closed by the end of the file");
    return top;
}

// Text form of a nested value, for attributes kept only for a real host.
void write_sexpr(const Node& node, std::string& out) {
    // Writes bare atoms as they are, re-escapes quote, backslash, newline and tab in quoted atoms,
    // and separates list items with spaces. For example, (Grid (Rows 1 2) "a b") is written back
    // as the same text.
    if (!node.list) {
        if (!node.quoted) {
            out += node.text;
            return;
        }
        out += '"';
        for (char c : node.text) {
            if (c == '"' || c == '\\') out += '\\', out += c;
            else if (c == '\n') out += "\\n";
            else if (c == '\t') out += "\\t";
            else out += c;
        }
        out += '"';
        return;
    }
    out += '(';
    for (size_t k = 0; k < node.items.size(); ++k) {
        if (k) out += ' ';
        write_sexpr(*node.items[k], out);
    }
    out += ')';
}

// ---- dialog structure ----------------------------------------------------

class DialogBuilder {
public:
    // Filled while the sections are read; finish_layouts completes its layouts last.
    ResDialog dialog;

    // The body of a dialog or layout: (Components ...) (Resources ...) (Layout ...).
    // `owner` is "" for the dialog, else the layout's name.
    void body(const Node& parent, size_t first, const std::string& owner, int depth) {
        // Each item from `first` on must be a list headed by a bare, unquoted atom.
        for (size_t k = first; k < parent.items.size(); ++k) {
            const Node& section = *parent.items[k];
            if (!section.list || section.items.empty() || section.items[0]->list || section.items[0]->quoted)
                fail(section.line, "expected (Components ...), (Resources ...) or (Layout ...)");
            const std::string& head = section.items[0]->text;
            if (head == "Components") {
                components(section, owner, depth);
            } else if (head == "Resources") {
                resources(section, owner);
            } else if (head == "Layout") {
                layout(section, owner, depth);
            } else {
                fail(section.line, "unknown section '" + head + "'");
            }
        }
    }

    // A layout defined after the dialog, at the top level of the file.
    void top_level_layout(const Node& entry) {
        // Three items are needed, because (Layout NAME) alone would only list it. The owner and
        // depth are the dialog's own, "" and 0.
        if (entry.items.size() < 3) fail(entry.line, "layout without a body after the dialog");
        layout(entry, "", 0);
    }

    // Ties the recorded members and grids to the layouts, dialog first.
    void finish_layouts(int dialog_line) {
        // The dialog's own layout is entry 0, with an empty name, and is always defined. Named
        // layouts follow in the order they were first declared.
        ResLayout top;
        top.line = dialog_line;
        top.defined = true;
        dialog.layouts.push_back(std::move(top));
        for (const auto& name : layout_order_) {
            ResLayout l;
            l.name = name;
            l.line = layout_lines_[name];
            l.defined = defined_layouts_.count(name) > 0;
            dialog.layouts.push_back(std::move(l));
        }
        for (auto& l : dialog.layouts) {
            // members_ and grids_ are keyed by layout name, with "" for the dialog. A layout that
            // has no grid keeps has_grid false.
            l.members = members_[l.name];
            auto g = grids_.find(l.name);
            if (g != grids_.end()) {
                l.has_grid = true;
                l.grid = g->second;
            }
        }
    }

    void check_attribute_owners() const {
        // Runs after every section and top-level layout, so a component declared later still
        // counts. A dialog-level ".Attr" has an empty component part and is skipped.
        for (const auto& [key, line] : attr_lines_) {
            std::string comp = key.substr(0, key.find('.'));
            if (!comp.empty() && !declared_.count(comp))
                fail(line, "attribute '" + key + "' names no component of the dialog");
        }
    }

private:
    // One namespace for the whole dialog: a name declared in any layout clashes with the same name
    // in any other.
    std::map<std::string, std::string> declared_;  // name -> kind
    // emplace keeps the line of the first setting of a key.
    std::map<std::string, int> attr_lines_;        // key -> line, for the check above
    std::set<std::string> defined_layouts_;
    // Order of first declaration, which sets the order of dialog.layouts.
    std::vector<std::string> layout_order_;
    std::map<std::string, int> layout_lines_;
    std::map<std::string, std::vector<ResPlace>> members_;  // layout ("" dialog) -> its components
    std::map<std::string, ResGrid> grids_;                  // layout ("" dialog) -> its grid

    // Quoted atoms are accepted too; only lists and empty texts are refused.
    static const std::string& name_of(const Node& node, const char* what) {
        if (node.list || node.text.empty()) fail(node.line, std::string("expected ") + what);
        return node.text;
    }

    // The first declaration fixes a component's owner. Listing a layout again under another owner
    // does not move it.
    void declare(const std::string& kind, const std::string& name, int line, const std::string& owner) {
        auto it = declared_.find(name);
        if (it == declared_.end()) {
            declared_[name] = kind;
            dialog.components.push_back({kind, name});
            members_[owner].push_back({name, line});
            if (kind == "Layout") {
                layout_order_.push_back(name);
                layout_lines_[name] = line;
            }
            return;
        }
        // A layout is both listed among components and defined; that is one layout.
        if (kind == "Layout" && it->second == "Layout") return;
        fail(line, "component '" + name + "' declared twice");
    }

    void components(const Node& section, const std::string& owner, int depth) {
        // Item 0 is the "Components" head.
        for (size_t k = 1; k < section.items.size(); ++k) {
            const Node& entry = *section.items[k];
            if (!entry.list || entry.items.size() < 2)
                fail(entry.line, "expected (KIND NAME) in Components");
            const std::string& kind = name_of(*entry.items[0], "a component kind");
            if (kind == "Layout") {
                // (Layout NAME ...) here declares the layout and may define it in place, owned by
                // the current layout.
                layout(entry, owner, depth);  // a layout may be defined in place
                continue;
            }
            // Every kind other than Layout takes exactly (KIND NAME).
            if (entry.items.size() != 2) fail(entry.line, "unexpected text after component '" + entry.items[1]->text + "'");
            // A sub-layout is declared here and defined by its own (Layout NAME ...).
            declare(kind == "SubLayout" ? "Layout" : kind, name_of(*entry.items[1], "a component name"), entry.line,
                    owner);
        }
    }

    void layout(const Node& entry, const std::string& owner, int depth) {
        // Each layout defined inside another adds one to depth.
        if (depth >= kMaxDepth) fail(entry.line, "layouts nested too deeply");
        if (entry.items.size() < 2) fail(entry.line, "layout without a name");
        const std::string& name = name_of(*entry.items[1], "a layout name");
        declare("Layout", name, entry.line, owner);
        // A two-item entry only lists the layout, so it may be defined once elsewhere.
        if (entry.items.size() == 2) return;  // only listed
        // insert answers false for a name already defined, which refuses a second definition.
        if (!defined_layouts_.insert(name).second) fail(entry.line, "layout '" + name + "' defined twice");
        body(entry, 2, name, depth + 1);
    }

    // The value of a (NAME.Layout VALUE) entry; faults are kept for the check.
    static ResGrid grid(const Node& entry) {
        // Never throws. Only the first fault is kept, and check_dialog_layout raises it only when
        // some layout of the dialog has a grid.
        ResGrid g;
        g.line = entry.line;
        auto fault = [&](int line, const std::string& why) {
            if (g.fault.empty()) g.fault = why, g.fault_line = line;
        };
        // The entry must carry exactly one value.
        const Node* v = entry.items.size() == 2 ? entry.items[1].get() : nullptr;
        if (!v || !v->list || v->items.empty() || v->items[0]->list || v->items[0]->text != "Grid") {
            fault(entry.line, "expected (Grid (Rows ...) (Cols ...) CHILD ...) as the layout");
            return g;
        }
        g.line = v->line;
        auto weights = [&](size_t at, const char* head, std::vector<double>& out) {
            const Node* w = at < v->items.size() ? v->items[at].get() : nullptr;
            if (!w || !w->list || w->items.empty() || w->items[0]->list || w->items[0]->text != head) {
                fault(w ? w->line : v->line, std::string("grid without (") + head + " ...) in its place");
                return;
            }
            for (size_t k = 1; k < w->items.size(); ++k) {
                const Node& n = *w->items[k];
                char* end = nullptr;
                // strtod must consume the whole text: "0.5" passes and "1x" fails. !(d >= 0)
                // rejects negative numbers and NaN, and values above 1e6 are refused.
                double d = n.list ? -1 : std::strtod(n.text.c_str(), &end);
                if (n.list || n.text.empty() || *end || !(d >= 0) || d > 1e6) {
                    fault(n.line, std::string(head) + " weights are numbers from 0");
                    return;
                }
                out.push_back(d);
            }
            // (Rows) with no weight leaves the list empty, which would give a grid of no cells.
            if (out.empty()) fault(w->line, std::string("(") + head + ") without a weight");
        };
        weights(1, "Rows", g.rows);
        weights(2, "Cols", g.cols);
        // Items from index 3 on are children. (Grid (Rows 1) (Cols 1 1) ok cancel) places ok and
        // cancel in a 1×2 grid.
        for (size_t k = 3; k < v->items.size(); ++k) {
            const Node& c = *v->items[k];
            if (c.list || c.text.empty())
                fault(c.line, "a grid child is the name of a component or a sub-layout");
            else
                g.children.push_back({c.text, c.line});
        }
        return g;
    }

    void resources(const Node& section, const std::string& owner) {
        for (size_t k = 1; k < section.items.size(); ++k) {
            const Node& entry = *section.items[k];
            if (!entry.list || entry.items.empty() || entry.items[0]->list || entry.items[0]->quoted)
                fail(entry.line, "expected (NAME.Attribute VALUE ...) in Resources");
            std::string key = entry.items[0]->text;
            size_t dot = key.find('.');
            // Exactly one dot, not at the end: "ok.Label" passes, but "ok.", "a.b.c" and "Label"
            // are refused.
            if (dot == std::string::npos || dot + 1 == key.size() || key.find('.', dot + 1) != std::string::npos)
                fail(entry.line, "'" + key + "' is not of the form component.Attribute");
            // Inside layout "L", ".Layout" becomes "L.Layout". At dialog level it stays ".Layout",
            // whose component part "" is the dialog's key in grids_.
            if (dot == 0 && !owner.empty()) key = owner + key;
            std::vector<std::string> values;
            for (size_t v = 1; v < entry.items.size(); ++v) {
                const Node& value = *entry.items[v];
                // A list value is kept as its text form, written by write_sexpr.
                if (value.list) {
                    std::string text;
                    write_sexpr(value, text);
                    values.push_back(std::move(text));
                } else {
                    values.push_back(value.text);
                }
            }
            // "L.Layout" records the grid of layout "L", and ".Layout" the dialog's; a later
            // setting replaces an earlier one.
            if (key.size() >= 7 && key.compare(key.size() - 7, 7, ".Layout") == 0)
                grids_[key.substr(0, key.size() - 7)] = grid(entry);
            // A later setting of the same attribute wins, as in the host.
            dialog.attrs[key] = std::move(values);
            attr_lines_.emplace(key, entry.line);
        }
    }
};

}  // namespace

// ---- ResDialog --------------------------------------------------------------

const ResComponent* ResDialog::find(const std::string& component) const {
    // Linear search that answers the first match. The pointer points into components and is valid
    // while that vector is unchanged.
    for (const auto& c : components)
        if (c.name == component) return &c;
    return nullptr;
}

std::vector<std::string> ResDialog::attr(const std::string& component, const std::string& attribute) const {
    // Answers a copy of the values, or an empty vector when the attribute is not set.
    auto it = attrs.find(component + "." + attribute);
    return it == attrs.end() ? std::vector<std::string>{} : it->second;
}

ResDialog parse_dialog_resource(const std::string& text) {
    auto top = read_sexprs(text);
    if (top.empty()) fail(1, "no (Dialog NAME ...) in the resource");
    const Node& root = *top[0];
    if (!root.list || root.items.empty() || root.items[0]->list || root.items[0]->quoted ||
        root.items[0]->text != "Dialog")
        fail(root.line, "the resource must start with (Dialog NAME ...)");
    // Only (Layout ...) entries may follow the dialog; they are checked before anything is built.
    for (size_t k = 1; k < top.size(); ++k) {
        const Node& n = *top[k];
        if (!n.list || n.items.empty() || n.items[0]->list || n.items[0]->quoted || n.items[0]->text != "Layout")
            fail(n.line, "text after the dialog");
    }
    if (root.items.size() < 2 || root.items[1]->list || root.items[1]->text.empty())
        fail(root.line, "dialog without a name");

    DialogBuilder b;
    b.dialog.name = root.items[1]->text;
    b.body(root, 2, "", 0);
    // Top-level layouts are read after the dialog's body, so their components are declared before
    // the owner check below runs.
    for (size_t k = 1; k < top.size(); ++k) b.top_level_layout(*top[k]);
    b.check_attribute_owners();
    // Runs last, once every member and grid has been recorded.
    b.finish_layouts(root.line);
    return std::move(b.dialog);
}

// Checks structure in two stages: first every declared layout must be defined, then, only if any
// layout has a grid, every layout must place exactly its own members.
void check_dialog_layout(const ResDialog& d) {
    bool any_grid = false;
    for (const auto& l : d.layouts) {
        if (!l.defined) fail(l.line, "sub-layout '" + l.name + "' is declared but not defined by (Layout " + l.name + " ...)");
        any_grid = any_grid || l.has_grid;
    }
    // A dialog with no grid at all skips the placement checks.
    if (!any_grid) return;
    for (const auto& l : d.layouts) {
        const std::string who = l.name.empty() ? "the dialog" : "layout '" + l.name + "'";
        if (!l.has_grid) fail(l.line, who + " has no (.Layout (Grid ...)): its components have no place");
        const ResGrid& g = l.grid;
        // The first fault recorded by DialogBuilder::grid is raised here, at its own line.
        if (!g.fault.empty()) fail(g.fault_line, g.fault);
        std::set<std::string> own, placed;
        for (const auto& m : l.members) own.insert(m.name);
        for (const auto& c : g.children) {
            // A child must be a member of this layout itself. A component of a sub-layout is
            // placed by that sub-layout's grid, and the sub-layout is placed here by its name.
            if (!own.count(c.name)) fail(c.line, "grid child '" + c.name + "' is no component of " + who);
            if (!placed.insert(c.name).second) fail(c.line, "'" + c.name + "' is placed twice in the grid of " + who);
        }
        // Two row weights and three column weights give 6 cells, so a seventh child fails. Fewer
        // children than cells is allowed.
        const size_t cells = g.rows.size() * g.cols.size();
        if (g.children.size() > cells)
            fail(g.line, "the grid of " + who + " has " + std::to_string(g.rows.size()) + " rows and " +
                             std::to_string(g.cols.size()) + " columns: room for " + std::to_string(cells) + ", not " +
                             std::to_string(g.children.size()));
        // Members are checked in declaration order, so the first one left out is reported.
        for (const auto& m : l.members)
            if (!placed.count(m.name))
                fail(g.line, "the grid of " + who + " leaves out '" + m.name + "' (line " + std::to_string(m.line) + ")");
    }
}

// Parses the resource and then checks its layouts; either step can throw a ResourceError.
ResDialog read_dialog_resource(const std::string& text) {
    ResDialog d = parse_dialog_resource(text);
    check_dialog_layout(d);
    return d;
}

// ---- message files -----------------------------------------------------------

MessageFile parse_message_file(const std::string& utf8_text) {
    // Split into lines; CRLF files are as good as LF files.
    std::vector<std::string> lines;
    // The loop stops at the end of the text, so a final newline adds no empty line: "a\n" gives
    // one line.
    size_t pos = utf8_bom_size(utf8_text);
    while (pos < utf8_text.size()) {
        size_t end = utf8_text.find('\n', pos);
        if (end == std::string::npos) end = utf8_text.size();
        std::string l = utf8_text.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(std::move(l));
        pos = end + 1;
    }

    auto blank = [](const std::string& l) {
        return l.find_first_not_of(" \t") == std::string::npos;
    };
    // True only for '#' as the first character with nothing after it but spaces or tabs: "#  "
    // matches, but " #" and "##" do not.
    auto is_hash = [](const std::string& l) {
        size_t end = l.find_last_not_of(" \t");
        return end != std::string::npos && end == 0 && l[0] == '#';
    };

    MessageFile file;
    size_t k = 0;
    // Each entry is four lines: key, English text, shown text (or '#' to reuse the English), then
    // '#'. Blank lines are skipped only between entries.
    while (k < lines.size()) {
        if (blank(lines[k])) {
            ++k;
            continue;
        }
        // Line numbers are 1-based indexes into lines, and the byte-order mark does not shift
        // them.
        const int key_line = static_cast<int>(k) + 1;
        const std::string& key = lines[k];
        if (is_hash(key)) fail(key_line, "'#' where a key is expected (entries are four lines)");
        // The key is checked for valid UTF-8 but stored as its UTF-8 bytes.
        decode_strict(key, key_line);
        if (k + 3 >= lines.size())
            fail(key_line, "incomplete entry for key '" + key + "': four lines expected");
        if (!is_hash(lines[k + 3]))
            fail(key_line + 3, "entry of key '" + key + "' must end with a '#' line");
        std::wstring english = decode_strict(lines[k + 1], key_line + 1);
        // For example, "k", "Hello", "#", "#" stores "Hello" under k.
        std::wstring shown = is_hash(lines[k + 2]) ? english : decode_strict(lines[k + 2], key_line + 2);
        // emplace ignores a later duplicate key.
        file.texts.emplace(key, std::move(shown));  // the first of duplicates stays
        k += 4;
    }
    return file;
}

// ---- formatting --------------------------------------------------------------

namespace {

// Uses %g, six significant digits: 1234567.0 gives "1.23457e+06" and 0.5 gives "0.5".
std::wstring real_text(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", d);
    return decode_lenient(buf);
}

std::wstring int_text(double d) {
    if (std::isnan(d)) return L"0";
    // Doubles at or beyond the long long range go through %g of their truncated value, so the cast
    // below only receives values it can hold.
    if (d >= static_cast<double>(std::numeric_limits<long long>::max()) ||
        d <= static_cast<double>(std::numeric_limits<long long>::min()))
        return real_text(std::trunc(d));
    // The cast truncates toward zero: -2.7 gives "-2".
    return std::to_wstring(static_cast<long long>(d));
}

// Strings are shown as they are whatever the placeholder says; numbers follow
// the placeholder's type (%d truncates a real, %f shows an integer as a real).
std::wstring arg_text(const MessageArg& arg, wchar_t type) {
    if (auto w = std::get_if<std::wstring>(&arg.value)) return *w;
    if (auto s = std::get_if<std::string>(&arg.value)) return decode_lenient(*s);
    // An int under %f goes through %g, so 3 shows as "3".
    if (auto i = std::get_if<int>(&arg.value)) return type == L'f' ? real_text(*i) : std::to_wstring(*i);
    double d = std::get<double>(arg.value);
    // A real under anything but %d is shown through %g.
    return type == L'd' ? int_text(d) : real_text(d);
}

}  // namespace

// Replaces each %N followed by w, s, d or f with argument N, counting from 0. For example, "%0s
// has %1d" with {"x", 2.9} gives "x has 2".
std::wstring format_message(const std::wstring& text, const std::vector<MessageArg>& args) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        wchar_t c = text[i];
        if (c != L'%') {
            out += c;
            ++i;
            continue;
        }
        // "%%" yields a single '%'.
        if (i + 1 < text.size() && text[i + 1] == L'%') {
            out += L'%';
            i += 2;
            continue;
        }
        size_t j = i + 1;
        size_t index = 0;
        bool overflow = false;
        // The decimal digits after '%' form the argument index.
        while (j < text.size() && text[j] >= L'0' && text[j] <= L'9') {
            index = index * 10 + static_cast<size_t>(text[j] - L'0');
            // Once the index passes 1000000 the placeholder still ends at its type letter but
            // produces no text.
            if (index > 1000000) overflow = true;
            ++j;
        }
        // With no digits, or a missing or wrong type letter, only the '%' is copied and scanning
        // resumes after it, so "%s" stays as it is.
        if (j == i + 1 || j >= text.size() ||
            (text[j] != L'w' && text[j] != L's' && text[j] != L'd' && text[j] != L'f')) {
            out += c;  // not a placeholder
            ++i;
            continue;
        }
        // An index beyond the arguments removes the placeholder and inserts nothing.
        if (!overflow && index < args.size()) out += arg_text(args[index], text[j]);
        i = j + 1;
    }
    return out;
}

}  // namespace sim
