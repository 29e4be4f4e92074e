// Dialogs created from resources: components, their values and callbacks.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/resources.h"

extern "C" {
typedef void (*sim_ui_action)(char* dialog, char* component, void* appdata);
typedef void (*sim_ui_close_action)(char* dialog, void* appdata);
}

namespace sim {

struct Plugin;

struct Component {
    std::string kind;  // as in the resource: PushButton, RadioGroup, InputPanel, ...
    std::string name;
    std::vector<std::string> names;     // radio buttons, option-menu items
    std::vector<std::string> selected;  // radio group / option menu selection
    std::wstring value;                 // input panel text
    bool sensitive = true;
    sim_ui_action activate = nullptr;   // push button press, radio select, ...
    void* activate_data = nullptr;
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

    Component* find(const std::string& component);
};

Dialog* find_dialog(const std::string& name);
// The innermost dialog that runs modally now, if any.
Dialog* active_dialog();

}  // namespace sim
