// Dialogs: creation from resources, the modal loop fed by the user's events,
// exit and destruction.
#include <ProUI.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "sim/dialogs.h"
#include "sim/host.h"
#include "sim/player.h"
#include "winsim.h"

namespace sim {

namespace {
// Owns all dialogs, keyed by name, and keeps the stack of dialogs currently inside
// ProUIDialogActivate; nested activations push onto it and pop from it.
struct DialogState {
    std::map<std::string, std::unique_ptr<Dialog>> dialogs;
    std::vector<Dialog*> running;  // modal activations, innermost last
};
DialogState& dstate() {
    static DialogState s;
    // The reset hook is registered once, on the first call, and empties both the dialogs and the
    // running stack.
    static bool once = (register_reset([] {
                            dstate().dialogs.clear();
                            dstate().running.clear();
                        }),
                        true);
    (void)once;
    return s;
}

// These are function-local statics so that registrars defined at namespace scope in other files
// can add to them whatever their order of initialization.
std::map<std::string, DialogEventFn>& events() {
    static std::map<std::string, DialogEventFn> e;
    return e;
}
std::map<std::string, ComponentInitFn>& inits() {
    static std::map<std::string, ComponentInitFn> i;
    return i;
}

// The kind's registered hook runs first, then names, selection and value come from the resource
// attributes. Only the first value of Value and of Sensitive is read, and Sensitive turns a
// component off only when it reads "false" in any letter case.
void init_component(Component& c, const ResDialog& res) {
    auto hook = inits().find(c.kind);
    if (hook != inits().end()) hook->second(c, res);
    if (c.kind == "RadioGroup" || c.kind == "OptionMenu" || c.kind == "List") {
        c.names = res.attr(c.name, "Names");
        c.selected = res.attr(c.name, "SelectedNames");
    } else if (c.kind == "InputPanel" || c.kind == "TextArea") {
        auto v = res.attr(c.name, "Value");
        if (!v.empty()) c.value = wide(v[0]);
    }
    auto s = res.attr(c.name, "Sensitive");
    if (!s.empty() && lower(s[0]) == "false") c.sensitive = false;
}
}  // namespace

Component* Dialog::find(const std::string& component) {
    auto it = index_.find(component);
    return it == index_.end() ? nullptr : it->second;
}

Component* Dialog::add(std::unique_ptr<Component> component) {
    Component* c = component.get();
    index_.emplace(c->name, c);  // a repeated name keeps the first, as the resource does
    components.push_back(std::move(component));
    return c;
}

// Components whose name is in the list are erased from the owned list in one pass and then dropped
// from the index; an empty list does nothing.
void Dialog::remove(const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::unordered_map<std::string, bool> gone;
    for (auto& n : names) gone.emplace(n, true);
    components.erase(std::remove_if(components.begin(), components.end(),
                                    [&](const std::unique_ptr<Component>& c) { return gone.count(c->name) > 0; }),
                     components.end());
    for (auto& n : names) index_.erase(n);
}

void register_dialog_event(const std::string& verb, DialogEventFn fn) { events()[verb] = std::move(fn); }
void register_component_init(const std::string& kind, ComponentInitFn fn) { inits()[kind] = std::move(fn); }

void call_action(Dialog& d, Component& c, sim_ui_action action, void* data) {
    if (!action) return;
    // The action gets writable copies of the names, and these stay valid even if the action
    // removes the component or changes the dialog.
    std::string dn = d.name, cn = c.name;
    action(dn.data(), cn.data(), data);
}

Component* find_component(const char* dialog, const char* name, const char* kind) {
    if (!dialog || !name) return nullptr;
    Dialog* d = find_dialog(dialog);
    Component* c = d ? d->find(name) : nullptr;
    // A null kind accepts a component of any kind.
    return c && (!kind || c->kind == kind) ? c : nullptr;
}

Dialog* find_dialog(const std::string& name) {
    auto it = dstate().dialogs.find(name);
    return it == dstate().dialogs.end() ? nullptr : it->second.get();
}

// Returns the innermost running dialog, or null when none is running.
Dialog* active_dialog() { return dstate().running.empty() ? nullptr : dstate().running.back(); }

static DialogEventRegistrar click_event("click", [](Dialog& d, const std::vector<std::string>& a) {
    if (a.size() != 1) trail_error("click takes one push button name");
    Component* c = d.find(a[0]);
    if (!c || c->kind != "PushButton") trail_error("dialog " + d.name + " has no push button '" + a[0] + "'");
    // On a disabled push button the action is not called; the transcript only notes it.
    if (!c->sensitive) {
        say("push button " + esc(a[0]) + " is not available");
        return;
    }
    call_action(d, *c, c->activate, c->activate_data);
});

static DialogEventRegistrar radio_event("radio", [](Dialog& d, const std::vector<std::string>& a) {
    if (a.size() != 2) trail_error("radio takes a radio group and a button name");
    Component* c = d.find(a[0]);
    if (!c || c->kind != "RadioGroup") trail_error("dialog " + d.name + " has no radio group '" + a[0] + "'");
    if (std::find(c->names.begin(), c->names.end(), a[1]) == c->names.end())
        trail_error("radio group " + a[0] + " has no button '" + a[1] + "'");
    // Picking the button replaces the whole selection, and only then is the group's action called.
    c->selected = {a[1]};
    call_action(d, *c, c->activate, c->activate_data);
});

static DialogEventRegistrar set_event("set", [](Dialog& d, const std::vector<std::string>& a) {
    if (a.size() != 2) trail_error("set takes an input panel and a text (quote it when it has blanks)");
    Component* c = d.find(a[0]);
    if (!c || (c->kind != "InputPanel" && c->kind != "TextArea"))
        trail_error("dialog " + d.name + " has no input panel '" + a[0] + "'");
    // Only the value changes; no action is called.
    c->value = wide(a[1]);
});

static void close_window(Dialog& d) {
    // Without a close action, closing the window is only noted and the dialog keeps running.
    if (!d.close_action) {
        say("dialog " + d.name + " has no close action: nothing happens");
        return;
    }
    std::string dn = d.name;
    d.close_action(dn.data(), d.close_data);
}

}  // namespace sim

extern "C" {

ProError ProUIDialogCreate(const char* dialog, const char* resource) {
    SIM_INJECT("ProUIDialogCreate");
    if (!dialog || !resource) return PRO_TK_BAD_INPUTS;
    auto& st = sim::dstate();
    if (st.dialogs.count(dialog)) return PRO_TK_E_FOUND;
    std::string file = resource;
    // ".res" is added unless the name already ends in it in any letter case: "main" becomes
    // "main.res", while "Main.RES" stays as it is.
    if (file.size() < 4 || sim::lower(file.substr(file.size() - 4)) != ".res") file += ".res";
    std::string dir = sim::plugin_text_dir(sim::calling_plugin());
    // The resource is looked for in the resource subfolder of the calling plug-in's text
    // directory. The path is built as a Windows path and then mapped back.
    std::string path = winsim::to_linux(winsim::to_windows(dir) + L"\\resource\\" + sim::wide(file));
    std::ifstream in(path, std::ios::binary);
    if (dir.empty() || !in) {
        sim::say("dialog " + sim::esc(dialog) + ": no resource " + sim::esc(file));
        return PRO_TK_E_NOT_FOUND;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto d = std::make_unique<sim::Dialog>();
    try {
        // A malformed resource leaves no dialog registered, so the same name can be created again.
        d->res = sim::read_dialog_resource(text.str());
    } catch (const sim::ResourceError& e) {
        sim::say("dialog " + sim::esc(dialog) + ": resource " + sim::esc(file) +
                 " is malformed: " + sim::esc(e.what()));
        return PRO_TK_GENERAL_ERROR;
    }
    d->name = dialog;
    d->resource = file;
    d->owner = sim::calling_plugin();
    // Components are created and initialized in resource order; a repeated name stays in the list.
    for (auto& rc : d->res.components) {
        auto c = std::make_unique<sim::Component>();
        c->kind = rc.kind;
        c->name = rc.name;
        sim::init_component(*c, d->res);
        d->add(std::move(c));
    }
    sim::acquire("dialog", d.get());
    st.dialogs[dialog] = std::move(d);
    return PRO_TK_NO_ERROR;
}

ProError ProUIDialogActivate(const char* dialog, int* exit_status) {
    SIM_INJECT("ProUIDialogActivate");
    sim::Dialog* d = dialog ? sim::find_dialog(dialog) : nullptr;
    if (!d || d->active) return PRO_TK_BAD_INPUTS;
    auto& st = sim::dstate();
    d->active = true;
    d->exited = false;
    st.running.push_back(d);
    sim::say("dialog " + d->name + " opened");
    // Drawing areas get their notification before the first event is read.
    sim::dialog_shown(*d);
    // The user may send "close" or any registered dialog event.
    std::vector<std::string> verbs = {"close"};
    for (auto& [verb, fn] : sim::events()) verbs.push_back(verb);
    bool closed_by_host = false;
    while (!d->exited) {
        auto ev = sim::wait_user(verbs, "an event in dialog " + d->name);
        if (!ev) {
            // The trail has ended: the user closes the window, and a dialog
            // that does not close on that is abandoned.
            if (!closed_by_host) {
                // closed_by_host makes the end of the trail close the window only once. If the
                // close action exits the dialog the loop ends; otherwise the next wait, still
                // empty, abandons the dialog with a general error.
                closed_by_host = true;
                sim::say("dialog " + d->name + " closed: the trail has ended");
                if (d->close_action) {
                    sim::close_window(*d);
                    continue;
                }
            }
            sim::say("dialog " + d->name + " abandoned");
            d->exited = true;
            d->exit_status = PRO_TK_GENERAL_ERROR;
            break;
        }
        // A fault in the event stops the trail; the next wait closes the dialog as at the trail's end.
        sim::handle_answer([&] {
            if (ev->verb == "close") {
                if (!ev->args.empty()) sim::trail_error("close takes no arguments");
                sim::close_window(*d);
            } else {
                // A handler that calls ProUIDialogExit sets exited, and the loop stops once the
                // handler returns.
                sim::events().at(ev->verb)(*d, ev->args);
            }
        }, [] {});
    }
    // Only this dialog's own entry is removed, so an activation still running below it keeps its
    // place.
    st.running.erase(std::find(st.running.begin(), st.running.end(), d));
    d->active = false;
    if (exit_status) *exit_status = d->exit_status;
    // An abandoned dialog still returns no error; its exit status carries the general error
    // instead.
    return PRO_TK_NO_ERROR;
}

ProError ProUIDialogExit(const char* dialog, int status) {
    SIM_INJECT("ProUIDialogExit");
    sim::Dialog* d = dialog ? sim::find_dialog(dialog) : nullptr;
    // Only a dialog inside ProUIDialogActivate can exit. The flag is read by that loop after the
    // current event finishes.
    if (!d || !d->active) return PRO_TK_BAD_CONTEXT;
    d->exited = true;
    d->exit_status = status;
    sim::say("dialog " + d->name + " exit " + std::to_string(status));
    return PRO_TK_NO_ERROR;
}

ProError ProUIDialogDestroy(const char* dialog) {
    SIM_INJECT("ProUIDialogDestroy");
    auto& st = sim::dstate();
    auto it = dialog ? st.dialogs.find(dialog) : st.dialogs.end();
    // A running dialog cannot be destroyed, which keeps the pointer held by ProUIDialogActivate
    // valid.
    if (it == st.dialogs.end() || it->second->active) return PRO_TK_BAD_INPUTS;
    sim::release("dialog", it->second.get());
    st.dialogs.erase(it);
    return PRO_TK_NO_ERROR;
}

ProError ProUIDialogCloseActionSet(const char* dialog, ProUICloseAction action, ProAppData appdata) {
    SIM_INJECT("ProUIDialogCloseActionSet");
    sim::Dialog* d = dialog ? sim::find_dialog(dialog) : nullptr;
    if (!d) return PRO_TK_BAD_INPUTS;
    d->close_action = action;
    d->close_data = appdata;
    return PRO_TK_NO_ERROR;
}

ProError ProUIDialogAboveactivewindowSet(const char* dialog, ProBoolean) {
    SIM_INJECT("ProUIDialogAboveactivewindowSet");
    // Only checks that the dialog exists; the flag itself has no effect.
    return dialog && sim::find_dialog(dialog) ? PRO_TK_NO_ERROR : PRO_TK_BAD_INPUTS;
}

}  // extern "C"
