// Option menus: items from the resource's Names, one selected item, sensitivity
// and a select action.
#include <ProUI.h>

#include <algorithm>

#include "sim/dialogs.h"
#include "sim/host.h"
#include "sim/toolkit_alloc.h"
#include "ui_internal.h"

namespace {

// Looks the component up by dialog and name, accepting only the kind "OptionMenu"; a missing
// dialog, a missing name or another kind gives nullptr, which every exported call below answers
// with -1 before checking its other arguments.
sim::Component* menu(const char* dialog, const char* name) { return sim::find_component(dialog, name, "OptionMenu"); }

bool has_item(const sim::Component& c, const std::string& item) {
    return std::find(c.names.begin(), c.names.end(), item) != c.names.end();
}

// An option menu always shows an item: the first one when the resource
// selects none (or one it does not have).
void settle(sim::Component& c) {
    // Example: items {a, b} with selection {c} becomes {a}; a selection of {b} stays as it is.
    if (!c.names.empty() && (c.selected.empty() || !has_item(c, c.selected.front()))) c.selected = {c.names.front()};
    // With no items there is nothing to show, so the readers report zero selected names.
    if (c.names.empty()) c.selected.clear();
}

// Every check runs before the selection changes, so a rejected line leaves the menu as it was.
sim::DialogEventRegistrar option_menu_event("option-menu", [](sim::Dialog& d, const std::vector<std::string>& a) {
    if (a.size() != 2) sim::trail_error("option-menu takes an option menu and an item name");
    sim::Component* c = d.find(a[0]);
    if (!c || c->kind != "OptionMenu") sim::trail_error("dialog " + d.name + " has no option menu '" + a[0] + "'");
    if (!has_item(*c, a[1])) sim::trail_error("option menu " + a[0] + " has no item '" + a[1] + "'");
    // Sensitivity is checked only after the names are validated, and only here; the exported set
    // calls change the selection whatever the sensitivity.
    if (!c->sensitive) {
        sim::say("option menu " + sim::esc(a[0]) + " is not available");
        return;
    }
    // The selection is replaced before the action runs, so the action's own
    // ProUIOptionmenuValueGet sees the chosen item.
    c->selected = {a[1]};
    sim::call_action(d, *c, c->activate, c->activate_data);
});

}  // namespace

namespace sim::ui {
// For "show dialog": the item the menu shows.
std::string option_menu_item(Component& c) {
    // Settling writes the default item into the component, which is why the component is taken as
    // non-const.
    settle(c);
    return c.selected.empty() ? std::string() : c.selected.front();
}
}  // namespace sim::ui

extern "C" {

ProError ProUIOptionmenuValueGet(const char* dialog, const char* name, int* count, char*** names) {
    SIM_INJECT("ProUIOptionmenuValueGet");
    sim::Component* c = menu(dialog, name);
    if (!c) return PRO_TK_GENERAL_ERROR;
    if (!count || !names) return PRO_TK_BAD_INPUTS;
    // Settling before the read means a menu with items always answers exactly one name.
    settle(*c);
    *count = static_cast<int>(c->selected.size());
    *names = sim::ui::names_out(c->selected);
    return PRO_TK_NO_ERROR;
}

// The same selection as wide text: whole on every code page.
ProError ProUIOptionmenuSelectedWnamesGet(const char* dialog, const char* name, int* count, wchar_t*** names) {
    SIM_INJECT("ProUIOptionmenuSelectedWnamesGet");
    sim::Component* c = menu(dialog, name);
    if (!c) return PRO_TK_GENERAL_ERROR;
    if (!count || !names) return PRO_TK_BAD_INPUTS;
    settle(*c);
    std::vector<std::wstring> out;
    for (auto& item : c->selected) out.push_back(sim::wide(item));
    *count = static_cast<int>(out.size());
    *names = out.empty() ? nullptr : sim::host_wstringarray(out);
    return PRO_TK_NO_ERROR;
}

// The first name is selected; a name the menu lacks changes nothing (-4).
ProError ProUIOptionmenuValueSet(const char* dialog, const char* name, int count, char** names) {
    SIM_INJECT("ProUIOptionmenuValueSet");
    sim::Component* c = menu(dialog, name);
    if (!c) return PRO_TK_GENERAL_ERROR;
    std::vector<std::string> items;
    // Only the first name counts and the rest are ignored; a list that names_in rejects, or one
    // with no names, is -2.
    if (!sim::ui::names_in(count, names, items) || items.empty()) return PRO_TK_BAD_INPUTS;
    if (!has_item(*c, items.front())) return PRO_TK_E_NOT_FOUND;
    // Unlike the option-menu event, this runs no select action and ignores sensitivity.
    c->selected = {items.front()};
    return PRO_TK_NO_ERROR;
}

ProError ProUIOptionmenuNamesGet(const char* dialog, const char* name, int* count, char*** names) {
    SIM_INJECT("ProUIOptionmenuNamesGet");
    sim::Component* c = menu(dialog, name);
    if (!c) return PRO_TK_GENERAL_ERROR;
    if (!count || !names) return PRO_TK_BAD_INPUTS;
    *count = static_cast<int>(c->names.size());
    *names = sim::ui::names_out(c->names);
    return PRO_TK_NO_ERROR;
}

// New items; the selection stays when the new items still hold it.
ProError ProUIOptionmenuNamesSet(const char* dialog, const char* name, int count, char** names) {
    SIM_INJECT("ProUIOptionmenuNamesSet");
    sim::Component* c = menu(dialog, name);
    if (!c) return PRO_TK_GENERAL_ERROR;
    std::vector<std::string> items;
    if (!sim::ui::names_in(count, names, items)) return PRO_TK_BAD_INPUTS;
    c->names = std::move(items);
    // Example: items {a, b, c} with b selected, replaced by {c, b}, keep b; replaced by {x}, the
    // menu shows x; replaced by nothing, the selection empties.
    settle(*c);
    return PRO_TK_NO_ERROR;
}

ProError ProUIOptionmenuEnable(const char* dialog, const char* name) {
    SIM_INJECT("ProUIOptionmenuEnable");
    sim::Component* c = menu(dialog, name);
    if (!c) return PRO_TK_GENERAL_ERROR;
    // In this file only the option-menu event reads this flag.
    c->sensitive = true;
    return PRO_TK_NO_ERROR;
}

ProError ProUIOptionmenuDisable(const char* dialog, const char* name) {
    SIM_INJECT("ProUIOptionmenuDisable");
    sim::Component* c = menu(dialog, name);
    if (!c) return PRO_TK_GENERAL_ERROR;
    c->sensitive = false;
    return PRO_TK_NO_ERROR;
}

ProError ProUIOptionmenuSelectActionSet(const char* dialog, const char* name, ProUIAction action, ProAppData appdata) {
    SIM_INJECT("ProUIOptionmenuSelectActionSet");
    sim::Component* c = menu(dialog, name);
    if (!c) return PRO_TK_GENERAL_ERROR;
    // Stored only; the option-menu event calls it with this data after a user selection.
    c->activate = action;
    c->activate_data = appdata;
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
