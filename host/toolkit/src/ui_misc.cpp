// Smaller dialog components: check buttons, text areas, drawing areas, lists,
// the input panels' focus-in action; the user's events on them and
// "show dialog". Also the name conversions the component files share.
#include <ProUI.h>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "sim/dialogs.h"
#include "sim/host.h"
#include "sim/player.h"
#include "sim/toolkit_alloc.h"
#include "ui_internal.h"
#include "winsim.h"

namespace sim::ui {

namespace {
// Pure ASCII names need no conversion in either direction.
bool ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
}  // namespace

std::string name_in(const char* narrow) {
    std::string s = narrow ? narrow : "";
    if (ascii(s)) return s;
    try {
        // A null name becomes empty; other non-ASCII names go from the thread's ANSI code page to
        // wide and then to UTF-8.
        return utf8(winsim::from_codepage(s, winsim::thread_acp()));
    } catch (const std::exception&) {
        return s;  // a code page we cannot convert: keep the bytes
    }
}

std::string name_out(const std::string& u8) {
    if (ascii(u8)) return u8;
    try {
        // Goes from UTF-8 to wide and then to the thread's code page; if that fails, the UTF-8
        // bytes go out unchanged.
        return winsim::to_codepage(wide(u8), winsim::thread_acp());
    } catch (const std::exception&) {
        return u8;
    }
}

char** names_out(const std::vector<std::string>& u8) {
    if (u8.empty()) return nullptr;
    std::vector<std::string> out;
    out.reserve(u8.size());
    for (auto& n : u8) out.push_back(name_out(n));
    // Each name is converted to the code page before the array is built, so the plug-in gets back
    // names in the form it passed them in.
    return host_stringarray(out);
}

bool names_in(int count, char** names, std::vector<std::string>& out) {
    out.clear();
    // A count of 0 succeeds even with a null array and yields no names. On failure, out may still
    // hold the names read before the missing entry.
    if (count < 0 || (count > 0 && !names)) return false;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!names[i]) return false;
        out.push_back(name_in(names[i]));
    }
    return true;
}

void remove_components(Dialog& d, const std::vector<std::string>& names) { d.remove(names); }

}  // namespace sim::ui

namespace sim {

namespace {

bool has_item(const Component& c, const std::string& item) {
    return std::find(c.names.begin(), c.names.end(), item) != c.names.end();
}

// The initializer registers the hook during static initialization; the bool exists only to have
// something to initialize.
const bool check_init = (register_component_init("CheckButton",
                                                 [](Component& c, const ResDialog& res) {
                                                     auto set = res.attr(c.name, "Set");
                                                     if (set.empty()) return;
                                                     std::string v = lower(set[0]);
                                                     // "true", "1" and "yes" in any letter case check the
                                                     // button, and any other value leaves it unchecked; a
                                                     // missing Set attribute keeps the default.
                                                     c.checked = v == "true" || v == "1" || v == "yes";
                                                 }),
                         true);

DialogEventRegistrar check_event("check", [](Dialog& d, const std::vector<std::string>& a) {
    // The event must read "check NAME on" or "check NAME off"; any other form is an error in the
    // trail.
    if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) trail_error("check takes a check button and on or off");
    Component* c = d.find(a[0]);
    if (!c || c->kind != "CheckButton") trail_error("dialog " + d.name + " has no check button '" + a[0] + "'");
    if (!c->sensitive) {
        say("check button " + esc(a[0]) + " is not available");
        return;
    }
    // A disabled check button keeps its state, and its action is not called.
    c->checked = a[1] == "on";
    call_action(d, *c, c->activate, c->activate_data);
});

DialogEventRegistrar list_event("list", [](Dialog& d, const std::vector<std::string>& a) {
    if (a.empty()) trail_error("list takes a list and the item names to select (none to clear)");
    Component* c = d.find(a[0]);
    if (!c || c->kind != "List") trail_error("dialog " + d.name + " has no list '" + a[0] + "'");
    // Every item is checked before sensitivity, so a wrong item name is an error in the trail even
    // on a disabled list.
    for (size_t i = 1; i < a.size(); ++i)
        if (!has_item(*c, a[i])) trail_error("list " + a[0] + " has no item '" + a[i] + "'");
    if (!c->sensitive) {
        say("list " + esc(a[0]) + " is not available");
        return;
    }
    // A bare "list NAME" clears the selection and still calls the list's action.
    c->selected.assign(a.begin() + 1, a.end());
    call_action(d, *c, c->activate, c->activate_data);
});

// Gives " none" for an empty list; otherwise each value goes through q with a leading blank.
std::string quoted_all(const std::vector<std::string>& v) {
    if (v.empty()) return " none";
    std::string s;
    for (auto& x : v) s += " " + q(x);
    return s;
}

// Prints only the innermost running dialog.
ShowRegistrar show_dialog("dialog", [](const std::vector<std::string>& a) {
    if (!a.empty()) trail_error("show dialog takes nothing");
    Dialog* d = active_dialog();
    if (!d) {
        say("dialog: none is running");
        return;
    }
    say("dialog " + esc(d->name));
    for (auto& cp : d->components) {
        Component& c = *cp;
        // Layouts, labels and separators carry no state, so they are left out.
        if (c.kind == "Layout" || c.kind == "Label" || c.kind == "Separator") continue;
        // Each line holds the kind, the escaped name and then the kind's state, such as " on" for
        // a checked check button, with " disabled" added for insensitive components.
        std::string line = c.kind + " " + esc(c.name);
        if (c.kind == "RadioGroup" || c.kind == "List") line += " selected" + quoted_all(c.selected);
        else if (c.kind == "OptionMenu") line += " selected " + q(ui::option_menu_item(c));
        else if (c.kind == "InputPanel" || c.kind == "TextArea") line += " " + q(c.value);
        else if (c.kind == "CheckButton") line += c.checked ? " on" : " off";
        else if (c.kind == "Table") line += " " + ui::table_state(c);
        else if (c.kind == "DrawingArea") line += " images" + quoted_all(c.images);
        if (!c.sensitive) line += " disabled";
        say(line);
    }
});

Component* kind_of(const char* dialog, const char* name, const char* kind) { return find_component(dialog, name, kind); }

// Dialog images live beside the resources or in the text directory itself.
bool image_file(const std::string& text_dir, const std::string& name) {
    // An empty text directory means there is no plug-in folder, so no image is found.
    if (text_dir.empty()) return false;
    // The resource subfolder is tried first, and a regular file in either place is enough.
    for (const wchar_t* sub : {L"\\resource\\", L"\\"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(winsim::to_linux(winsim::to_windows(text_dir) + sub + wide(name)), ec))
            return true;
    }
    return false;
}

}  // namespace

// Called by ProUIDialogActivate when the dialog opens; each drawing area that has a notification
// action gets it once.
void dialog_shown(Dialog& d) {
    // Names first: a notification may add components (cell copies).
    std::vector<std::string> areas;
    for (auto& c : d.components)
        if (c->kind == "DrawingArea" && c->activate) areas.push_back(c->name);
    for (auto& n : areas)
        if (Component* c = d.find(n); c && c->activate) call_action(d, *c, c->activate, c->activate_data);
}

}  // namespace sim

using sim::image_file;
using sim::kind_of;

extern "C" {

// ---- input panels ----------------------------------------------------------------

ProError ProUIInputpanelFocusinActionSet(const char* dialog, const char* name, ProUIAction action, ProAppData appdata) {
    SIM_INJECT("ProUIInputpanelFocusinActionSet");
    sim::Component* c = kind_of(dialog, name, "InputPanel");
    if (!c) return PRO_TK_GENERAL_ERROR;
    // The focus-in action is kept in the arm slot, separate from the activate slot.
    c->arm = action;
    c->arm_data = appdata;
    return PRO_TK_NO_ERROR;
}

// ---- check buttons ---------------------------------------------------------------

ProError ProUICheckbuttonGetState(const char* dialog, const char* name, ProBoolean* state) {
    SIM_INJECT("ProUICheckbuttonGetState");
    sim::Component* c = kind_of(dialog, name, "CheckButton");
    // A missing check button gives a general error before the state pointer is checked for null.
    if (!c) return PRO_TK_GENERAL_ERROR;
    if (!state) return PRO_TK_BAD_INPUTS;
    *state = c->checked ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
}

ProError ProUICheckbuttonSet(const char* dialog, const char* name) {
    SIM_INJECT("ProUICheckbuttonSet");
    sim::Component* c = kind_of(dialog, name, "CheckButton");
    if (!c) return PRO_TK_GENERAL_ERROR;
    // Setting or unsetting the state calls no action.
    c->checked = true;
    return PRO_TK_NO_ERROR;
}

ProError ProUICheckbuttonUnset(const char* dialog, const char* name) {
    SIM_INJECT("ProUICheckbuttonUnset");
    sim::Component* c = kind_of(dialog, name, "CheckButton");
    if (!c) return PRO_TK_GENERAL_ERROR;
    c->checked = false;
    return PRO_TK_NO_ERROR;
}

ProError ProUICheckbuttonActivateActionSet(const char* dialog, const char* name, ProUIAction action,
                                           ProAppData appdata) {
    SIM_INJECT("ProUICheckbuttonActivateActionSet");
    sim::Component* c = kind_of(dialog, name, "CheckButton");
    if (!c) return PRO_TK_GENERAL_ERROR;
    c->activate = action;
    c->activate_data = appdata;
    return PRO_TK_NO_ERROR;
}

// ---- text areas -----------------------------------------------------------------

ProError ProUITextareaValueGet(const char* dialog, const char* name, wchar_t** value) {
    SIM_INJECT("ProUITextareaValueGet");
    sim::Component* c = kind_of(dialog, name, "TextArea");
    if (!c) return PRO_TK_GENERAL_ERROR;
    if (!value) return PRO_TK_BAD_INPUTS;
    *value = sim::host_wstring(c->value);
    return PRO_TK_NO_ERROR;
}

ProError ProUITextareaValueSet(const char* dialog, const char* name, const wchar_t* value) {
    SIM_INJECT("ProUITextareaValueSet");
    sim::Component* c = kind_of(dialog, name, "TextArea");
    if (!c) return PRO_TK_GENERAL_ERROR;
    c->value = value ? value : L"";
    return PRO_TK_NO_ERROR;
}

// ---- drawing areas --------------------------------------------------------------

ProError ProUIDrawingareaPostmanagenotifyActionSet(const char* dialog, const char* name, ProUIAction action,
                                                   ProAppData appdata) {
    SIM_INJECT("ProUIDrawingareaPostmanagenotifyActionSet");
    sim::Component* c = kind_of(dialog, name, "DrawingArea");
    if (!c) return PRO_TK_GENERAL_ERROR;
    // The post-manage notification uses the activate slot, which dialog_shown calls when the
    // dialog opens.
    c->activate = action;
    c->activate_data = appdata;
    return PRO_TK_NO_ERROR;
}

// Images are named by file name alone; the names replace those set before.
ProError ProUIDrawingareaImagesSet(const char* dialog, const char* name, int count, char** images) {
    SIM_INJECT("ProUIDrawingareaImagesSet");
    sim::Component* c = kind_of(dialog, name, "DrawingArea");
    if (!c) return PRO_TK_GENERAL_ERROR;
    std::vector<std::string> names;
    if (!sim::ui::names_in(count, images, names)) return PRO_TK_BAD_INPUTS;
    for (auto& n : names)
        if (n.empty() || n.find_first_of("/\\:") != std::string::npos) return PRO_TK_BAD_INPUTS;
    c->images = std::move(names);
    return PRO_TK_NO_ERROR;
}

// Draws images set before; each is read where the host finds dialog images.
ProError ProUIDrawingareaImagesDraw(const char* dialog, const char* name, int count, char** images,
                                   ProUIPoint* positions) {
    SIM_INJECT("ProUIDrawingareaImagesDraw");
    sim::Component* c = kind_of(dialog, name, "DrawingArea");
    if (!c) return PRO_TK_GENERAL_ERROR;
    std::vector<std::string> names;
    if (!sim::ui::names_in(count, images, names) || (count > 0 && !positions)) return PRO_TK_BAD_INPUTS;
    // This cannot be null here, because kind_of already found the component in this dialog.
    sim::Dialog* d = sim::find_dialog(dialog);
    // Images are looked for under the text directory of the plug-in that created the dialog, not
    // that of the caller.
    std::string dir = sim::plugin_text_dir(d->owner);
    ProError status = PRO_TK_NO_ERROR;
    for (auto& n : names) {
        // A name not set through ProUIDrawingareaImagesSet is skipped without a transcript line,
        // while a missing file is noted. In both cases the remaining images are still drawn and
        // the call returns not found.
        if (std::find(c->images.begin(), c->images.end(), n) == c->images.end()) {
            status = PRO_TK_E_NOT_FOUND;
            continue;
        }
        if (!image_file(dir, n)) {
            sim::say("image " + n + " missing for " + d->name + "." + c->name);
            status = PRO_TK_E_NOT_FOUND;
            continue;
        }
        sim::say("image " + n + " drawn in " + d->name + "." + c->name);
    }
    return status;
}

// ---- lists ----------------------------------------------------------------------

ProError ProUIListNamesGet(const char* dialog, const char* name, int* count, char*** names) {
    SIM_INJECT("ProUIListNamesGet");
    sim::Component* c = kind_of(dialog, name, "List");
    if (!c) return PRO_TK_GENERAL_ERROR;
    if (!count || !names) return PRO_TK_BAD_INPUTS;
    *count = static_cast<int>(c->names.size());
    *names = sim::ui::names_out(c->names);
    return PRO_TK_NO_ERROR;
}

// New items; selected names the new items lack are dropped.
ProError ProUIListNamesSet(const char* dialog, const char* name, int count, char** names) {
    SIM_INJECT("ProUIListNamesSet");
    sim::Component* c = kind_of(dialog, name, "List");
    if (!c) return PRO_TK_GENERAL_ERROR;
    std::vector<std::string> items;
    if (!sim::ui::names_in(count, names, items)) return PRO_TK_BAD_INPUTS;
    c->names = std::move(items);
    // With items "a" and "b" and "b" and "a" selected, new items "b" and "d" keep only "b"
    // selected.
    std::erase_if(c->selected, [&](const std::string& s) { return !sim::has_item(*c, s); });
    return PRO_TK_NO_ERROR;
}

ProError ProUIListSelectednamesGet(const char* dialog, const char* name, int* count, char*** names) {
    SIM_INJECT("ProUIListSelectednamesGet");
    sim::Component* c = kind_of(dialog, name, "List");
    if (!c) return PRO_TK_GENERAL_ERROR;
    if (!count || !names) return PRO_TK_BAD_INPUTS;
    *count = static_cast<int>(c->selected.size());
    *names = sim::ui::names_out(c->selected);
    return PRO_TK_NO_ERROR;
}

// All names must be items; otherwise nothing changes (-4).
ProError ProUIListSelectednamesSet(const char* dialog, const char* name, int count, char** names) {
    SIM_INJECT("ProUIListSelectednamesSet");
    sim::Component* c = kind_of(dialog, name, "List");
    if (!c) return PRO_TK_GENERAL_ERROR;
    std::vector<std::string> items;
    if (!sim::ui::names_in(count, names, items)) return PRO_TK_BAD_INPUTS;
    // Every name is checked before anything is assigned; a count of 0 clears the selection.
    for (auto& n : items)
        if (!sim::has_item(*c, n)) return PRO_TK_E_NOT_FOUND;
    c->selected = std::move(items);
    return PRO_TK_NO_ERROR;
}

ProError ProUIListSelectActionSet(const char* dialog, const char* name, ProUIAction action, ProAppData appdata) {
    SIM_INJECT("ProUIListSelectActionSet");
    sim::Component* c = kind_of(dialog, name, "List");
    if (!c) return PRO_TK_GENERAL_ERROR;
    // The user's list event calls this action after it changes the selection.
    c->activate = action;
    c->activate_data = appdata;
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
