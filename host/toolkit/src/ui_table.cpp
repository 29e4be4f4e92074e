// Dialog tables: ordered columns and rows with labels; cells with a label, a
// background colour and optionally an embedded component; row selection,
// focus cell, the arm and activate callbacks, and the user's events on them.
#include <ProUI.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "sim/dialogs.h"
#include "sim/host.h"
#include "sim/toolkit_alloc.h"
#include "ui_internal.h"

namespace sim {

// A cell entry exists only after a set call or a component copy has written to it; show table
// prints a missing entry as an empty label.
struct Cell {
    std::wstring label;
    int color = PRO_UI_COLOR_DEFAULT;
    std::string component;  // embedded component's name, "" for none
};

// Rows live in TableData::rows, and their names stay unique through the index.
struct Row {
    std::string name;
    std::wstring label;
    bool has_label = false;             // else the label is the name
    bool selected = false;
    // Entries are removed when their column is deleted, so each key is a current column name.
    std::map<std::string, Cell> cells;  // by column name; absent = empty cell
};

struct Column {
    std::string name;
    std::wstring label;
};

// Shared by the component through a shared_ptr, made when the resource is loaded.
struct TableData {
    std::vector<Column> columns;
    // Rows in table order plus an index by name, so that inserting after a
    // named row and deleting one take the same time in a table of any length.
    std::list<Row> rows;
    // std::list iterators stay valid when other rows are inserted or erased, so no entry ever
    // needs rebuilding; each row has exactly one entry.
    std::unordered_map<std::string, std::list<Row>::iterator> index;
    // Row policy is never NONE: resource loading and ProUITableSelectionpolicySet both rule it
    // out.
    int row_policy = PROUISELPOLICY_SINGLE;
    // Column policy is never read from the resource; it affects only the shape of
    // ProUITableSelectednamesGet's answer.
    int column_policy = PROUISELPOLICY_NONE;
    // The focus is set only by the rows and cell events and cleared when its row or column is
    // deleted; an empty focus_row means no focus.
    std::string focus_row, focus_column;

    Row* row(const std::string& name) {
        auto it = index.find(name);
        return it == index.end() ? nullptr : &*it->second;
    }
    // A linear search, so it is also the duplicate check for column names.
    int column_index(const std::string& name) const {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // True when more than one row may be selected at once; SINGLE and BROWSE allow one.
    bool several() const {
        return row_policy == PROUISELPOLICY_MULTIPLE || row_policy == PROUISELPOLICY_EXTENDED;
    }
    void clear_focus() { focus_row.clear(), focus_column.clear(); }
};

namespace {

// A row without a set label shows its name, widened.
std::wstring row_label(const Row& r) { return r.has_label ? r.label : wide(r.name); }

// Policies as the resource may write them: a number or a word.
int policy_of(const std::string& text, int fallback) {
    static const std::map<std::string, int> words = {{"none", 0},     {"single", 1},   {"browse", 2},
                                                     {"multiple", 3}, {"extended", 4}};
    auto it = words.find(lower(text));
    if (it != words.end()) return it->second;
    // Words match in any case through lower; a single digit 0 to 4 is taken as the number.
    // Example: "Extended" gives 4, "3" gives 3, "7" or "12" gives the fallback.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '4') return text[0] - '0';
    return fallback;
}

// The comma expression runs the registration during static initialisation; the bool itself is
// never read.
const bool table_init = (register_component_init("Table", [](Component& c, const ResDialog& res) {
                             auto t = std::make_shared<TableData>();
                             auto names = res.attr(c.name, "ColumnNames");
                             auto labels = res.attr(c.name, "ColumnLabels");
                             for (size_t i = 0; i < names.size(); ++i) {
                                 // A skipped column is reported and the loop goes on, so later
                                 // names still load.
                                 if (names[i].empty() || t->column_index(names[i]) >= 0) {
                                     say("resource " + esc(res.name) + ": table " + esc(c.name) + " repeats column '" +
                                         esc(names[i]) + "' or has an empty one; skipped");
                                     continue;
                                 }
                                 // Labels pair with names by position; a name past the end of
                                 // ColumnLabels is its own label.
                                 t->columns.push_back({names[i], wide(i < labels.size() ? labels[i] : names[i])});
                             }
                             auto rows = res.attr(c.name, "RowNames");
                             auto row_labels = res.attr(c.name, "RowLabels");
                             for (size_t i = 0; i < rows.size(); ++i) {
                                 if (rows[i].empty() || t->index.count(rows[i])) {
                                     say("resource " + esc(res.name) + ": table " + esc(c.name) + " repeats row '" +
                                         esc(rows[i]) + "' or has an empty one; skipped");
                                     continue;
                                 }
                                 Row r;
                                 r.name = rows[i];
                                 // A label is recorded only when RowLabels reaches this position,
                                 // so the other rows fall back to their names.
                                 if (i < row_labels.size()) r.label = wide(row_labels[i]), r.has_label = true;
                                 t->index.emplace(r.name, t->rows.insert(t->rows.end(), std::move(r)));
                             }
                             auto policy = res.attr(c.name, "SelectionPolicy");
                             if (!policy.empty()) t->row_policy = policy_of(policy[0], t->row_policy);
                             // A resource asking for no row selection gets SINGLE, which keeps the
                             // row policy out of NONE.
                             if (t->row_policy == PROUISELPOLICY_NONE) t->row_policy = PROUISELPOLICY_SINGLE;
                             c.table = std::move(t);
                         }),
                         true);

// Filled by table_call; the dialog pointer is what lets deletions remove embedded components.
struct TableRef {
    Dialog* dialog = nullptr;
    Component* component = nullptr;
    TableData* t = nullptr;
};

// The table a call names, and the pointers it cannot do without: an unknown
// dialog or table answers -1 (before anything else), a missing pointer -2.
template <class... Required>
ProError table_call(const char* dialog, const char* table, TableRef* out, const Required*... required) {
    Dialog* d = dialog ? find_dialog(dialog) : nullptr;
    Component* c = d && table ? d->find(table) : nullptr;
    if (!c || c->kind != "Table" || !c->table) return PRO_TK_GENERAL_ERROR;
    *out = {d, c, c->table.get()};
    // The fold ORs a null test over every required pointer; with none passed it is false, so the
    // answer is success. Example: ProUITableFocusCellGet passes row and column, and either one
    // null gives -2. *out is filled even then, but callers return at once.
    return ((required == nullptr) || ...) ? PRO_TK_BAD_INPUTS : PRO_TK_NO_ERROR;
}

// Labels from the plug-in: `count` entries of `labels`.
bool labels_in(int count, wchar_t** labels) { return count >= 0 && (count == 0 || labels); }

// The cell at (row, column); created when `create`, else *out is nullptr for
// a cell never written. Unknown row or column: -4.
ProError find_cell(TableData& t, const char* row, const char* column, bool create, Cell** out) {
    *out = nullptr;
    // Names go through ui::name_in before lookup, so the stored names and the plug-in's names are
    // compared in the same form.
    if (!row || !column) return PRO_TK_BAD_INPUTS;
    Row* r = t.row(ui::name_in(row));
    std::string col = ui::name_in(column);
    if (!r || t.column_index(col) < 0) return PRO_TK_E_NOT_FOUND;
    auto it = r->cells.find(col);
    if (it == r->cells.end()) {
        // A read of a cell that was never written succeeds with *out nullptr, and readers answer
        // the defaults.
        if (!create) return PRO_TK_NO_ERROR;
        // A new cell starts with an empty label, the default colour and no component.
        it = r->cells.emplace(col, Cell{}).first;
    }
    *out = &it->second;
    return PRO_TK_NO_ERROR;
}

// Components embedded in the row's cells (they go with the row).
void collect_components(const Row& r, std::vector<std::string>& out) {
    // Only the names are gathered; the caller removes them from the dialog once the row is gone.
    for (auto& [col, cell] : r.cells)
        if (!cell.component.empty()) out.push_back(cell.component);
}

char* host_string(const std::string& s) {
    // The copy is recorded with acquire under "ProString", like other strings handed to the
    // plug-in.
    char* p = strdup(s.c_str());
    acquire("ProString", p);
    return p;
}

// Row and column names as the transcript writes them: bare when they are one word.
std::string word(const std::string& s) {
    // An empty name, or one holding a control character, a blank, '"', '#' or DEL, is written
    // through q so it reads back as one word.
    if (s.empty()) return q(s);
    for (unsigned char ch : s)
        if (ch <= ' ' || ch == '"' || ch == '#' || ch == 0x7F) return q(s);
    return s;
}

Component* table_in(Dialog& d, const std::string& name) {
    Component* c = d.find(name);
    // A missing table, or a component of another kind, is a trail error naming the table.
    if (!c || c->kind != "Table" || !c->table) trail_error("dialog " + d.name + " has no table '" + name + "'");
    return c;
}

}  // namespace

std::string ui::table_state(const Component& c) {
    if (!c.table) return "";
    const TableData& t = *c.table;
    // Example: two columns, three rows, r1 and "a b" selected, gives columns 2 rows 3 selected r1
    // followed by "a b" quoted by q; no selection ends in selected none.
    std::string s = "columns " + std::to_string(t.columns.size()) + " rows " + std::to_string(t.rows.size());
    std::string sel;
    for (auto& r : t.rows)
        if (r.selected) sel += " " + word(r.name);
    s += " selected" + (sel.empty() ? std::string(" none") : sel);
    return s;
}

// ---- user events -------------------------------------------------------------

// A click on rows: the table arms the (last) row clicked, then activates.
static DialogEventRegistrar rows_event("rows", [](Dialog& d, const std::vector<std::string>& a) {
    // All names are checked before anything changes, so an unknown row or a multi-row click on a
    // single-select table leaves the selection alone.
    if (a.size() < 2) trail_error("rows takes a table and at least one row name");
    Component* c = table_in(d, a[0]);
    TableData& t = *c->table;
    for (size_t i = 1; i < a.size(); ++i)
        if (!t.row(a[i])) trail_error("table " + a[0] + " has no row '" + a[i] + "'");
    if (a.size() > 2 && !t.several())
        trail_error("table " + a[0] + " selects one row at a time (selection policy " + std::to_string(t.row_policy) +
                    ")");
    if (!c->sensitive) {
        say("table " + esc(a[0]) + " is not available");
        return;
    }
    // A click replaces the whole selection, even under MULTIPLE or EXTENDED.
    for (auto& r : t.rows) r.selected = false;
    for (size_t i = 1; i < a.size(); ++i) t.row(a[i])->selected = true;
    t.focus_row = a.back();
    // The focus moves to the last row named and the first column, or to no column when the table
    // has none.
    t.focus_column = t.columns.empty() ? std::string() : t.columns.front().name;
    // Arm runs before activate, and both see the new selection and focus.
    call_action(d, *c, c->arm, c->arm_data);
    call_action(d, *c, c->activate, c->activate_data);
});

// Typing into the input panel a cell holds: the input gets the focus (its
// focus-in action runs), then the text.
static DialogEventRegistrar cell_event("cell", [](Dialog& d, const std::vector<std::string>& a) {
    // The text is the fourth word; quoting keeps a text with blanks in one word.
    if (a.size() != 4) trail_error("cell takes a table, a row, a column and a text (quote it when it has blanks)");
    TableData& t = *table_in(d, a[0])->table;
    Row* r = t.row(a[1]);
    if (!r) trail_error("table " + a[0] + " has no row '" + a[1] + "'");
    if (t.column_index(a[2]) < 0) trail_error("table " + a[0] + " has no column '" + a[2] + "'");
    auto it = r->cells.find(a[2]);
    // Only a cell holding a component that still exists in the dialog qualifies.
    Component* in = it == r->cells.end() || it->second.component.empty() ? nullptr : d.find(it->second.component);
    if (!in || in->kind != "InputPanel")
        trail_error("cell " + a[1] + " " + a[2] + " of table " + a[0] + " holds no input panel");
    if (!in->sensitive) {
        say("input panel " + esc(in->name) + " is not available");
        return;
    }
    // The focus is set before the arm action, so that action can read it through
    // ProUITableFocusCellGet.
    t.focus_row = a[1];
    t.focus_column = a[2];
    std::string name = in->name;
    // The name is copied first because the action may delete the component that in points to.
    call_action(d, *in, in->arm, in->arm_data);
    // The focus-in action may have replaced the row and its input.
    if (Component* again = d.find(name); again && again->kind == "InputPanel") again->value = wide(a[3]);
});

// ---- show table ----------------------------------------------------------------

// The table a show line names, or the running dialog's only one; nullptr
// when there is none, after a line that says so.
static Component* table_to_show(const std::vector<std::string>& a, const std::string& topic, Dialog** dialog) {
    // At most one argument; with none, the running dialog must hold exactly one table.
    if (a.size() > 1) trail_error("show " + topic + " takes at most one table name");
    Dialog* d = active_dialog();
    if (!d) {
        say(topic + ": no dialog is running");
        return nullptr;
    }
    *dialog = d;
    // A named table that does not exist is a trail error, not a said line.
    if (!a.empty()) return table_in(*d, a[0]);
    Component* c = nullptr;
    for (auto& x : d->components) {
        if (x->kind != "Table" || !x->table) continue;
        // The loop stops at the second table with a trail error instead of picking one.
        if (c) trail_error("dialog " + d->name + " has several tables: name one");
        c = x.get();
    }
    if (!c) say(topic + ": dialog " + esc(d->name) + " has none");
    return c;
}

// The names a trail gives to `rows` and `cell`, as words of a trail line.
static ShowRegistrar show_table_names("table-names", [](const std::vector<std::string>& a) {
    Dialog* d = nullptr;
    Component* c = table_to_show(a, "table-names", &d);
    if (!c) return;
    // Columns and rows are listed in table order and written with word, ready to be pasted into
    // rows and cell lines.
    std::string line = "table-names " + esc(c->name) + " columns";
    for (auto& col : c->table->columns) line += " " + word(col.name);
    line += " rows";
    for (auto& r : c->table->rows) line += " " + word(r.name);
    say(line);
});

static ShowRegistrar show_table("table", [](const std::vector<std::string>& a) {
    Dialog* d = nullptr;
    Component* c = table_to_show(a, "table", &d);
    if (!c) return;
    const TableData& t = *c->table;
    std::unordered_map<std::string, const Component*> by_name;
    // A map from names to components, so that each embedded component in a cell is looked up once.
    for (auto& x : d->components) by_name.emplace(x->name, x.get());

    std::string head = "table " + esc(c->name) + ":";
    for (auto& col : t.columns) head += " " + q(col.label);
    say(head);
    if (t.rows.empty()) say("rows: none");
    for (auto& r : t.rows) {
        std::string line = "row " + word(r.name) + ":";
        std::vector<int> colours;
        for (auto& col : t.columns) {
            auto it = r.cells.find(col.name);
            if (it == r.cells.end()) {
                // A cell never written prints as an empty quoted label.
                line += " \"\"";
                continue;
            }
            const Cell& cell = it->second;
            if (!cell.component.empty()) {
                auto e = by_name.find(cell.component);
                line += " [" + esc(cell.component);
                // Only input panels and text areas show their current value inside the brackets;
                // any other component shows just its name.
                if (e != by_name.end() && (e->second->kind == "InputPanel" || e->second->kind == "TextArea"))
                    line += " " + q(e->second->value);
                line += "]";
            } else {
                line += " " + q(cell.label);
            }
            // Colours are gathered per row, distinct and in column order, with the default left
            // out.
            if (cell.color != PRO_UI_COLOR_DEFAULT &&
                std::find(colours.begin(), colours.end(), cell.color) == colours.end())
                colours.push_back(cell.color);
        }
        if (!colours.empty()) {
            // Example: cells shaded 3, 5 and 3 end the line in shaded 3,5.
            line += " shaded ";
            for (size_t i = 0; i < colours.size(); ++i) line += (i ? "," : "") + std::to_string(colours[i]);
        }
        if (r.selected) line += " selected";
        say(line);
    }
});

}  // namespace sim

using sim::Cell;
using sim::Row;
using sim::TableData;
namespace ui = sim::ui;

extern "C" {

// ---- columns -----------------------------------------------------------------

ProError ProUITableColumnsInsert(const char* dialog, const char* table, const char* after, int count, char** names) {
    SIM_INJECT("ProUITableColumnsInsert");
    sim::TableRef r;
    // No output pointers are required here, so table_call answers only -1 or success.
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    std::vector<std::string> add;
    if (!ui::names_in(count, names, add)) return PRO_TK_BAD_INPUTS;
    TableData& t = *r.t;
    size_t pos = 0;
    // A null or empty anchor puts the new columns first.
    std::string anchor = ui::name_in(after);
    if (!anchor.empty()) {
        int i = t.column_index(anchor);
        if (i < 0) return PRO_TK_E_NOT_FOUND;
        // Example: columns a, b, c with anchor b give position 2, so the new columns land between
        // b and c.
        pos = static_cast<size_t>(i) + 1;
    }
    // Every name is checked before any is inserted, so an empty name (-2) or a repeated one (-8 as
    // E_FOUND) leaves the columns untouched.
    std::unordered_set<std::string> seen;
    for (auto& n : add) {
        if (n.empty()) return PRO_TK_BAD_INPUTS;
        if (t.column_index(n) >= 0 || !seen.insert(n).second) return PRO_TK_E_FOUND;
    }
    std::vector<sim::Column> cols;
    // New columns take their names as labels; existing rows get no cells for them.
    for (auto& n : add) cols.push_back({n, sim::wide(n)});
    t.columns.insert(t.columns.begin() + static_cast<std::ptrdiff_t>(pos), cols.begin(), cols.end());
    return PRO_TK_NO_ERROR;
}

ProError ProUITableColumnsDelete(const char* dialog, const char* table, int count, char** names) {
    SIM_INJECT("ProUITableColumnsDelete");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    std::vector<std::string> del;
    if (!ui::names_in(count, names, del)) return PRO_TK_BAD_INPUTS;
    TableData& t = *r.t;
    ProError status = PRO_TK_NO_ERROR;
    std::vector<std::string> gone;
    // Each name is handled on its own: an unknown one sets -4 but the rest are still deleted, and
    // a name given twice is unknown the second time.
    for (auto& n : del) {
        int i = t.column_index(n);
        if (i < 0) {
            status = PRO_TK_E_NOT_FOUND;
            continue;
        }
        t.columns.erase(t.columns.begin() + i);
        for (auto& row : t.rows) {
            auto it = row.cells.find(n);
            if (it == row.cells.end()) continue;
            // The component names are gathered while the cells are erased, and the components go
            // once, after the loop.
            if (!it->second.component.empty()) gone.push_back(it->second.component);
            row.cells.erase(it);
        }
        if (t.focus_column == n) t.clear_focus();
    }
    ui::remove_components(*r.dialog, gone);
    return status;
}

ProError ProUITableColumnnamesGet(const char* dialog, const char* table, int* count, char*** names) {
    SIM_INJECT("ProUITableColumnnamesGet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r, count, names)) return st;
    std::vector<std::string> out;
    for (auto& c : r.t->columns) out.push_back(c.name);
    *count = static_cast<int>(out.size());
    *names = ui::names_out(out);
    return PRO_TK_NO_ERROR;
}

// Labels go to the columns by position; labels beyond the last column are refused.
ProError ProUITableColumnlabelsSet(const char* dialog, const char* table, int count, wchar_t** labels) {
    SIM_INJECT("ProUITableColumnlabelsSet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    if (!sim::labels_in(count, labels)) return PRO_TK_BAD_INPUTS;
    auto& cols = r.t->columns;
    // Labels are applied up to the number of columns, so an overlong list still labels every
    // column before -2 is answered. Example: three columns and five labels set three labels and
    // answer -2; a null entry becomes an empty label.
    size_t n = std::min(static_cast<size_t>(count), cols.size());
    for (size_t i = 0; i < n; ++i) cols[i].label = labels[i] ? labels[i] : L"";
    return static_cast<size_t>(count) > cols.size() ? PRO_TK_BAD_INPUTS : PRO_TK_NO_ERROR;
}

ProError ProUITableColumnlabelsGet(const char* dialog, const char* table, int* count, wchar_t*** labels) {
    SIM_INJECT("ProUITableColumnlabelsGet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r, count, labels)) return st;
    std::vector<std::wstring> out;
    for (auto& c : r.t->columns) out.push_back(c.label);
    *count = static_cast<int>(out.size());
    *labels = out.empty() ? nullptr : sim::host_wstringarray(out);
    return PRO_TK_NO_ERROR;
}

// ---- rows ----------------------------------------------------------------------

ProError ProUITableRowsInsert(const char* dialog, const char* table, const char* after, int count, char** names) {
    SIM_INJECT("ProUITableRowsInsert");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    std::vector<std::string> add;
    if (!ui::names_in(count, names, add)) return PRO_TK_BAD_INPUTS;
    TableData& t = *r.t;
    // With no anchor the rows go at the top; with one, they go just below the anchor row.
    auto pos = t.rows.begin();
    std::string anchor = ui::name_in(after);
    if (!anchor.empty()) {
        auto it = t.index.find(anchor);
        if (it == t.index.end()) return PRO_TK_E_NOT_FOUND;
        pos = std::next(it->second);
    }
    // As with columns, all checks finish before any row is inserted.
    if (add.size() == 1) {  // the usual case: no set needed for the check
        if (add[0].empty()) return PRO_TK_BAD_INPUTS;
        if (t.index.count(add[0])) return PRO_TK_E_FOUND;
    } else {
        std::unordered_set<std::string> seen;
        for (auto& n : add) {
            if (n.empty()) return PRO_TK_BAD_INPUTS;
            if (t.index.count(n) || !seen.insert(n).second) return PRO_TK_E_FOUND;
        }
    }
    for (auto& n : add) {
        Row row;
        row.name = n;
        // Each row goes in before the same fixed position, so the new rows keep the order they
        // were given. The list iterator stored in the index stays valid.
        t.index.emplace(n, t.rows.insert(pos, std::move(row)));
    }
    return PRO_TK_NO_ERROR;
}

// Names that are not rows are skipped (answer -4); the others go.
ProError ProUITableRowsDelete(const char* dialog, const char* table, int count, char** names) {
    SIM_INJECT("ProUITableRowsDelete");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    std::vector<std::string> del;
    if (!ui::names_in(count, names, del)) return PRO_TK_BAD_INPUTS;
    TableData& t = *r.t;
    ProError status = PRO_TK_NO_ERROR;
    std::vector<std::string> gone;
    // Unknown names set -4 and are skipped, so a name given twice answers -4 while its row is
    // still deleted.
    for (auto& n : del) {
        auto it = t.index.find(n);
        if (it == t.index.end()) {
            status = PRO_TK_E_NOT_FOUND;
            continue;
        }
        sim::collect_components(*it->second, gone);
        if (t.focus_row == n) t.clear_focus();
        // The row is erased through the index's iterator before the index entry itself is erased.
        t.rows.erase(it->second);
        t.index.erase(it);
    }
    ui::remove_components(*r.dialog, gone);
    return status;
}

ProError ProUITableRownamesGet(const char* dialog, const char* table, int* count, char*** names) {
    SIM_INJECT("ProUITableRownamesGet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r, count, names)) return st;
    std::vector<std::string> out;
    out.reserve(r.t->rows.size());
    // Rows are answered in table order.
    for (auto& row : r.t->rows) out.push_back(row.name);
    *count = static_cast<int>(out.size());
    *names = ui::names_out(out);
    return PRO_TK_NO_ERROR;
}

ProError ProUITableRowlabelsSet(const char* dialog, const char* table, int count, wchar_t** labels) {
    SIM_INJECT("ProUITableRowlabelsSet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    if (!sim::labels_in(count, labels)) return PRO_TK_BAD_INPUTS;
    int i = 0;
    // Labels go to the rows in table order. Each labelled row keeps its label from then on, even
    // an empty one from a null entry, so it no longer shows its name.
    for (auto& row : r.t->rows) {
        if (i == count) break;
        row.label = labels[i] ? labels[i] : L"";
        row.has_label = true;
        ++i;
    }
    // Labels beyond the last row give -2, but the rows already labelled keep their new labels.
    return i < count ? PRO_TK_BAD_INPUTS : PRO_TK_NO_ERROR;
}

ProError ProUITableRowlabelsGet(const char* dialog, const char* table, int* count, wchar_t*** labels) {
    SIM_INJECT("ProUITableRowlabelsGet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r, count, labels)) return st;
    std::vector<std::wstring> out;
    out.reserve(r.t->rows.size());
    // Rows never labelled answer their names.
    for (auto& row : r.t->rows) out.push_back(sim::row_label(row));
    *count = static_cast<int>(out.size());
    *labels = out.empty() ? nullptr : sim::host_wstringarray(out);
    return PRO_TK_NO_ERROR;
}

// ---- cells ---------------------------------------------------------------------

ProError ProUITableCellLabelSet(const char* dialog, const char* table, const char* row, const char* column,
                                const wchar_t* label) {
    SIM_INJECT("ProUITableCellLabelSet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    Cell* cell;
    // Writing a label creates the cell when needed; an unknown row or column answers -4.
    if (ProError st = sim::find_cell(*r.t, row, column, true, &cell)) return st;
    cell->label = label ? label : L"";
    return PRO_TK_NO_ERROR;
}

// A cell that holds a component answers its own label, empty unless one was set.
ProError ProUITableCellLabelGet(const char* dialog, const char* table, const char* row, const char* column,
                                wchar_t** label) {
    SIM_INJECT("ProUITableCellLabelGet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r, label)) return st;
    Cell* cell;
    if (ProError st = sim::find_cell(*r.t, row, column, false, &cell)) return st;
    *label = sim::host_wstring(cell ? cell->label : std::wstring());
    return PRO_TK_NO_ERROR;
}

ProError ProUITableCellBackgroundColorSet(const char* dialog, const char* table, const char* row, const char* column,
                                          ProUIColor color) {
    SIM_INJECT("ProUITableCellBackgroundColorSet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    Cell* cell;
    // A colour set to the default still creates the cell, but show table leaves it out of the
    // shaded list.
    if (ProError st = sim::find_cell(*r.t, row, column, true, &cell)) return st;
    cell->color = color;
    return PRO_TK_NO_ERROR;
}

ProError ProUITableCellBackgroundColorGet(const char* dialog, const char* table, const char* row, const char* column,
                                          ProUIColor* color) {
    SIM_INJECT("ProUITableCellBackgroundColorGet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r, color)) return st;
    Cell* cell;
    if (ProError st = sim::find_cell(*r.t, row, column, false, &cell)) return st;
    *color = cell ? cell->color : PRO_UI_COLOR_DEFAULT;
    return PRO_TK_NO_ERROR;
}

// The copy takes over everything of the source (kind, value, sensitivity,
// callbacks) and is a component of `dialog` from now on, so the component
// calls and the trail reach it by its new name.
ProError ProUITableCellComponentCopy(const char* dialog, const char* table, const char* row, const char* column,
                                     const char* source_dialog, const char* source_component, const char* new_name) {
    SIM_INJECT("ProUITableCellComponentCopy");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    // The new name is checked before the cell lookup, so a null or empty name is -2 even for an
    // unknown cell.
    if (!new_name || !*new_name) return PRO_TK_BAD_INPUTS;
    Cell* cell;
    if (ProError st = sim::find_cell(*r.t, row, column, true, &cell)) return st;
    // The source may be of any kind; only tables and layouts are refused after it is found.
    sim::Component* src = sim::find_component(source_dialog, source_component, nullptr);
    if (!src) return PRO_TK_E_NOT_FOUND;
    if (src->kind == "Table" || src->kind == "Layout") return PRO_TK_BAD_INPUTS;
    // A cell holds one component at most, and the new name must be unused in the target dialog.
    if (!cell->component.empty() || r.dialog->find(new_name)) return PRO_TK_E_FOUND;
    auto copy = std::make_unique<sim::Component>(*src);
    copy->name = new_name;
    cell->component = new_name;
    // The cell records the name and the dialog owns the copy; deleting the row, the column or the
    // cell component removes it again.
    r.dialog->add(std::move(copy));
    return PRO_TK_NO_ERROR;
}

ProError ProUITableCellComponentDelete(const char* dialog, const char* table, const char* row, const char* column) {
    SIM_INJECT("ProUITableCellComponentDelete");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    Cell* cell;
    if (ProError st = sim::find_cell(*r.t, row, column, false, &cell)) return st;
    // A cell never written, or one with no component, answers -4.
    if (!cell || cell->component.empty()) return PRO_TK_E_NOT_FOUND;
    ui::remove_components(*r.dialog, {cell->component});
    // The label and colour stay; only the component goes.
    cell->component.clear();
    return PRO_TK_NO_ERROR;
}

// ---- selection and focus -----------------------------------------------------------

ProError ProUITableSelectionpolicySet(const char* dialog, const char* table, ProUISelectionpolicy policy) {
    SIM_INJECT("ProUITableSelectionpolicySet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    // NONE is refused for rows, which keeps the row policy out of NONE.
    if (policy < PROUISELPOLICY_SINGLE || policy > PROUISELPOLICY_EXTENDED) return PRO_TK_BAD_INPUTS;
    TableData& t = *r.t;
    t.row_policy = policy;
    if (!t.several()) {  // one row at most stays selected: the first
        bool kept = false;
        for (auto& row : t.rows) {
            // Example: rows a, b, c with b and c selected, switched to SINGLE, keep b alone.
            if (row.selected && kept) row.selected = false;
            kept = kept || row.selected;
        }
    }
    return PRO_TK_NO_ERROR;
}

ProError ProUITableColumnselectionpolicySet(const char* dialog, const char* table, ProUISelectionpolicy policy) {
    SIM_INJECT("ProUITableColumnselectionpolicySet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    // Unlike rows, the column policy accepts NONE.
    if (policy < PROUISELPOLICY_NONE || policy > PROUISELPOLICY_EXTENDED) return PRO_TK_BAD_INPUTS;
    r.t->column_policy = policy;
    return PRO_TK_NO_ERROR;
}

// The export reads pairs under a column policy and takes the first of each as
// the row; one pair per selected row keeps each row exported once.
ProError ProUITableSelectednamesGet(const char* dialog, const char* table, int* count, char*** names) {
    SIM_INJECT("ProUITableSelectednamesGet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r, count, names)) return st;
    const TableData& t = *r.t;
    std::string first_column = t.columns.empty() ? std::string() : t.columns.front().name;
    std::vector<std::string> out;
    for (auto& row : t.rows) {
        if (!row.selected) continue;
        out.push_back(row.name);
        // Example: rows r1 and r2 selected, first column c1, any column policy but NONE: the
        // answer is r1 c1 r2 c1. A table without columns pairs each row with an empty name.
        if (t.column_policy != PROUISELPOLICY_NONE) out.push_back(first_column);
    }
    *count = static_cast<int>(out.size());
    *names = ui::names_out(out);
    return PRO_TK_NO_ERROR;
}

ProError ProUITableRowCellsSelect(const char* dialog, const char* table, const char* row) {
    SIM_INJECT("ProUITableRowCellsSelect");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r, row)) return st;
    TableData& t = *r.t;
    Row* target = t.row(ui::name_in(row));
    if (!target) return PRO_TK_E_NOT_FOUND;
    // Under SINGLE or BROWSE the new row replaces the selection; under MULTIPLE or EXTENDED it is
    // added. No action runs and the focus stays.
    if (!t.several())
        for (auto& x : t.rows) x.selected = false;
    target->selected = true;
    return PRO_TK_NO_ERROR;
}

// A name that is no row (a column name of a selected pair) changes nothing.
ProError ProUITableRowCellsDeselect(const char* dialog, const char* table, const char* row) {
    SIM_INJECT("ProUITableRowCellsDeselect");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r, row)) return st;
    Row* target = r.t->row(ui::name_in(row));
    if (!target) return PRO_TK_E_NOT_FOUND;
    // Only this row changes; the rest of the selection stays.
    target->selected = false;
    return PRO_TK_NO_ERROR;
}

ProError ProUITableFocusCellGet(const char* dialog, const char* table, char** row, char** column) {
    SIM_INJECT("ProUITableFocusCellGet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r, row, column)) return st;
    *row = nullptr;
    *column = nullptr;
    if (r.t->focus_row.empty()) return PRO_TK_E_NOT_FOUND;
    *row = sim::host_string(ui::name_out(r.t->focus_row));
    *column = sim::host_string(ui::name_out(r.t->focus_column));
    return PRO_TK_NO_ERROR;
}

ProError ProUITableArmActionSet(const char* dialog, const char* table, ProUIAction action, ProAppData appdata) {
    SIM_INJECT("ProUITableArmActionSet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    // Stored only; the rows event runs it before the activate action.
    r.component->arm = action;
    r.component->arm_data = appdata;
    return PRO_TK_NO_ERROR;
}

ProError ProUITableActivateActionSet(const char* dialog, const char* table, ProUIAction action, ProAppData appdata) {
    SIM_INJECT("ProUITableActivateActionSet");
    sim::TableRef r;
    if (ProError st = sim::table_call(dialog, table, &r)) return st;
    // Stored only; the rows event runs it after the arm action.
    r.component->activate = action;
    r.component->activate_data = appdata;
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
