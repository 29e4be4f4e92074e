// Dialogs created from resources: components, their values and callbacks.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/resources.h"

extern "C" {
typedef void (*sim_ui_action)(char* dialog, char* component, void* appdata);
typedef void (*sim_ui_close_action)(char* dialog, void* appdata);
}

namespace sim {

struct Plugin;
struct TableData;  // tables: columns, rows and cells (ui_table.cpp)

struct Component {
    std::string kind;  // as in the resource: PushButton, RadioGroup, InputPanel, ...
    std::string name;
    std::vector<std::string> names;     // radio buttons, option-menu items
    std::vector<std::string> selected;  // radio group / option menu selection
    std::wstring value;                 // input panel text
    bool sensitive = true;
    sim_ui_action activate = nullptr;   // push button press, radio select, ...
    void* activate_data = nullptr;
    std::shared_ptr<TableData> table;   // Table components only
    bool checked = false;               // check button state
    sim_ui_action arm = nullptr;        // table arm, input panel focus-in
    void* arm_data = nullptr;
    std::vector<std::string> images;    // drawing area: images set
};

struct Dialog {
    std::string name;
    std::string resource;
    ResDialog res;
    std::vector<std::unique_ptr<Component>> components;
    sim_ui_close_action close_action = nullptr;
    void* close_data = nullptr;
    bool active = false;
    bool exited = false;
    int exit_status = 0;
    Plugin* owner = nullptr;

    // Components by name: a table may hold thousands of cell copies.
    Component* find(const std::string& component);
    Component* add(std::unique_ptr<Component> component);
    void remove(const std::vector<std::string>& names);

private:
    std::unordered_map<std::string, Component*> index_;
};

Dialog* find_dialog(const std::string& name);
// The component of that kind, or nullptr.
Component* find_component(const char* dialog, const char* name, const char* kind);

// User events in a running dialog ("click", "radio", "rows", ...): each
// component area registers the verbs it understands.
using DialogEventFn = std::function<void(Dialog&, const std::vector<std::string>& args)>;
void register_dialog_event(const std::string& verb, DialogEventFn fn);
struct DialogEventRegistrar {
    DialogEventRegistrar(const std::string& verb, DialogEventFn fn) { register_dialog_event(verb, std::move(fn)); }
};
// Calls a component callback with the names as the host passes them.
void call_action(Dialog& d, Component& c, sim_ui_action action, void* data);
// Hook run when a component is created from the resource (tables add columns).
using ComponentInitFn = std::function<void(Component&, const ResDialog&)>;
void register_component_init(const std::string& kind, ComponentInitFn fn);
// The innermost dialog that runs modally now, if any.
Dialog* active_dialog();
// The dialog is on screen: drawing areas get their post-manage notification.
void dialog_shown(Dialog& d);

}  // namespace sim
