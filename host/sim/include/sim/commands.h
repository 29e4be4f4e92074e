// Registered commands and menus of the simulated host.
#pragma once

#include <ProMenuBar.h>

#include <string>
#include <vector>

namespace sim {

struct Plugin;

struct Command {
    std::string name;
    int id = 0;
    uiCmdCmdActFn action = nullptr;
    uiCmdAccessFn access = nullptr;
    int priority = 0;
    std::string icon;
    bool designated = false;
    std::string label_key, help_key, description_key;
    std::wstring msg_file;
    Plugin* owner = nullptr;
};

struct MenuButton {
    std::string name;
    std::string label_key;
    std::string help_key;
    int command = 0;
    std::wstring msg_file;
};

struct Menu {
    std::string name;
    std::string label_key;
    std::wstring msg_file;
    bool top_level = false;
    std::vector<MenuButton> buttons;
    Plugin* owner = nullptr;
};

Command* find_command(const std::string& name);
Command* find_command(int id);
// Runs a command as a press of its button: asks the availability first.
void run_command(Command& cmd, const std::string& how);

}  // namespace sim
