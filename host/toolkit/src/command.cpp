// Commands, menu-bar menus and their buttons, icons and designations; the
// `press` and `show menu` verbs.
#include <ProMenuBar.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "sim/commands.h"
#include "sim/host.h"
#include "sim/message_area.h"
#include "sim/player.h"
#include "winsim.h"

namespace sim {

namespace {
// All command and menu state. A command's id is its position plus 1 in commands; by_name points at
// the same objects, which unique_ptr keeps in place as the vector grows.
struct CommandState {
    std::vector<std::unique_ptr<Command>> commands;
    std::unordered_map<std::string, Command*> by_name;
    std::vector<Menu> menus;  // menu bar order for top-level menus
};

// The host's own menus: the menu bar, and "ActionMenu" that holds the
// buttons applications offer for selected objects.
void host_menus(CommandState& s) {
    // The ten top-level menus, in menu bar order.
    for (const char* m : {"File", "Edit", "View", "Insert", "Analysis", "Info", "Applications", "Tools",
                          "Window", "Help"})
        s.menus.push_back(Menu{m, m, L"", true, {}, nullptr});
    // Not top-level, so it never appears on the menu bar line.
    s.menus.push_back(Menu{"ActionMenu", "ActionMenu", L"", false, {}, nullptr});
}

// The first call fills in the host menus and registers a reset. The reset replaces the whole state
// and adds the host menus back, so applications' commands and menus are gone afterwards.
CommandState& cstate() {
    static CommandState s;
    static bool once = (register_reset([] {
                            cstate() = CommandState{};
                            host_menus(cstate());
                        }),
                        host_menus(s), true);
    (void)once;
    return s;
}

// Linear search by name. ProMenubarMenuAdd inserts into this vector, which can move its elements,
// so a returned pointer must not be kept across that call.
Menu* find_menu(const std::string& name) {
    for (auto& m : cstate().menus)
        if (m.name == name) return &m;
    return nullptr;
}

// Button names are narrow texts in the system's code page.
std::string shown_name(const std::string& name) { return utf8(winsim::from_codepage(name, winsim::thread_acp())); }

// Without a message file the key is shown quoted as it is; a key the file lacks is marked missing.
std::string text_of(const std::wstring& file, const std::string& key) {
    if (file.empty()) return q(key);
    const std::wstring* t = message_text(file, key);
    return t ? q(*t) : "(missing " + q(key) + ")";
}
}  // namespace

Command* find_command(const std::string& name) {
    auto it = cstate().by_name.find(name);
    return it == cstate().by_name.end() ? nullptr : it->second;
}

// An id maps to commands[id - 1], so id 3 is the third command. An id of 0 or less, or one past
// the end, gives null.
Command* find_command(int id) {
    auto& c = cstate().commands;
    return id >= 1 && id <= static_cast<int>(c.size()) ? c[id - 1].get() : nullptr;
}

void run_command(Command& cmd, const std::string& how) {
    // Held for the whole call, the access check and the action included.
    PluginCall call(cmd.owner);
    // A command whose access was cleared, for example by forget_plugin_registrations, or whose
    // access does not answer ACCESS_AVAILABLE, is reported and not run.
    if (!cmd.access || cmd.access(0) != ACCESS_AVAILABLE) {
        say(how + " " + cmd.name + " is not available");
        return;
    }
    if (!cmd.action) return;
    {
        // The leak check covers the action alone and closes before queued macros play.
        LeakCheck leaks(cmd.name);
        cmd.action(cmd.id, nullptr, nullptr);
    }
    // Macros the action queued play only after it has returned.
    play_queued_macros();
}

void forget_plugin_registrations(Plugin* p);
void forget_notifications(Plugin* p);

// Commands keep their id and name, so ProCmdActionAdd with the same name later returns
// PRO_TK_E_FOUND and the old id instead of registering again.
void forget_plugin_registrations(Plugin* p) {
    // Buttons stay where the host put them but lose their command.
    for (auto& c : cstate().commands)
        if (c->owner == p) {
            c->action = nullptr;
            c->access = nullptr;
        }
    forget_notifications(p);
    timer_stop_owned(p);
}

// Runs only commands that have an action and a button on some menu, as the user could press them.
static VerbRegistrar press_verb("press", [](const std::vector<std::string>& a) {
    if (a.size() != 1) trail_error("press takes one command name");
    // A menu button: the host finds it by the name of its command.
    Command* cmd = find_command(a[0]);
    if (!cmd || !cmd->action) trail_error("no menu button runs command '" + a[0] + "'");
    bool on_menu = false;
    for (auto& m : cstate().menus)
        for (auto& b : m.buttons)
            if (b.command == cmd->id) on_menu = true;
    if (!on_menu) trail_error("command '" + a[0] + "' has no menu button");
    run_command(*cmd, "command");
});

// What the host would let the user press now: each button's availability,
// asked without running anything.
static ShowRegistrar show_commands("commands", [](const std::vector<std::string>& a) {
    if (a.size() > 1) trail_error("show commands takes at most one menu name");
    // With no argument this shows the menu named "Menu"; host_menus creates none of that name, so
    // it exists only if an application added it.
    Menu* m = find_menu(a.empty() ? "Menu" : a[0]);
    if (!m) trail_error("no menu '" + (a.empty() ? std::string("Menu") : a[0]) + "'");
    std::string line = "commands " + m->name + ":";
    for (auto& b : m->buttons) {
        Command* c = find_command(b.command);
        bool available = false;
        // Access is asked with 0 and nothing runs. Each button prints + or -, for example
        // "commands Tools: Export+ Clean-".
        if (c && c->access) {
            PluginCall call(c->owner);
            available = c->access(0) == ACCESS_AVAILABLE;
        }
        line += " " + shown_name(b.name) + (available ? "+" : "-");
    }
    say(line);
});

static ShowRegistrar show_menu("menu", [](const std::vector<std::string>& a) {
    if (a.size() > 1) trail_error("show menu takes at most one menu name");
    std::string name = a.empty() ? "Menu" : a[0];
    Menu* m = find_menu(name);
    if (!m) {
        say("menu " + esc(name) + ": none");
        return;
    }
    // For a top-level menu the whole bar is printed first, in order.
    if (m->top_level) {
        std::string bar = "menubar:";
        for (auto& x : cstate().menus)
            if (x.top_level) bar += " " + x.name;
        say(bar);
    }
    std::string line = "menu " + m->name + " " + text_of(m->msg_file, m->label_key) + ":";
    for (auto& b : m->buttons) line += " " + shown_name(b.name);
    say(line);
    for (auto& b : m->buttons) {
        Command* c = find_command(b.command);
        std::string s = "button " + shown_name(b.name) + " label " + text_of(b.msg_file, b.label_key) + " help-key " +
                        b.help_key;
        if (c) {
            s += " command " + c->name;
            if (!c->icon.empty()) s += " icon " + c->icon;
            if (c->designated) s += " designated";
        }
        say(s);
    }
});

}  // namespace sim

extern "C" {

// The two unnamed ProBoolean arguments are not read.
ProError ProCmdActionAdd(const char* name, uiCmdCmdActFn action, uiCmdPriority priority, uiCmdAccessFn access,
                         ProBoolean, ProBoolean, uiCmdCmdId* id) {
    SIM_INJECT("ProCmdActionAdd");
    if (!name || !*name || !action || !access || !id) return PRO_TK_BAD_INPUTS;
    auto& s = sim::cstate();
    // A name the host knows keeps its first registration; the caller gets its id.
    if (sim::Command* known = sim::find_command(name)) {
        *id = known->id;
        return PRO_TK_E_FOUND;
    }
    auto c = std::make_unique<sim::Command>();
    c->name = name;
    // Ids follow registration order from 1 and are not reused, because commands are removed only
    // by the reset.
    c->id = static_cast<int>(s.commands.size()) + 1;
    c->action = action;
    c->access = access;
    c->priority = priority;
    // The owner is recorded for PluginCall and for forget_plugin_registrations.
    c->owner = sim::calling_plugin();
    *id = c->id;
    s.by_name[c->name] = c.get();
    s.commands.push_back(std::move(c));
    return PRO_TK_NO_ERROR;
}

ProError ProCmdCmdIdFind(const char* name, uiCmdCmdId* id) {
    SIM_INJECT("ProCmdCmdIdFind");
    if (!name || !id) return PRO_TK_BAD_INPUTS;
    sim::Command* c = sim::find_command(name);
    if (!c) return PRO_TK_E_NOT_FOUND;
    *id = c->id;
    return PRO_TK_NO_ERROR;
}

ProError ProCmdIconSet(uiCmdCmdId id, const char* icon) {
    SIM_INJECT("ProCmdIconSet");
    sim::Command* c = sim::find_command(id);
    if (!c || !icon) return PRO_TK_BAD_INPUTS;
    std::string dir = sim::plugin_text_dir(sim::calling_plugin());
    std::error_code ec;
    // The icon file must exist under the calling plugin's text folder, in its resource subfolder.
    if (dir.empty() || !std::filesystem::exists(dir + "/resource/" + icon, ec)) return PRO_TK_E_NOT_FOUND;
    c->icon = icon;
    return PRO_TK_NO_ERROR;
}

ProError ProCmdDesignate(uiCmdCmdId id, const char* label, const char* help, const char* description,
                         const wchar_t* msg_file) {
    SIM_INJECT("ProCmdDesignate");
    sim::Command* c = sim::find_command(id);
    if (!c || !label || !help || !description || !msg_file) return PRO_TK_BAD_INPUTS;
    c->designated = true;
    c->label_key = label;
    c->help_key = help;
    c->description_key = description;
    c->msg_file = msg_file;
    return PRO_TK_NO_ERROR;
}

ProError ProMenubarMenuAdd(const char* menu, const char* label, const char* neighbor, ProBoolean after,
                           const wchar_t* filename) {
    SIM_INJECT("ProMenubarMenuAdd");
    if (!menu || !label || !filename) return PRO_TK_BAD_INPUTS;
    auto& menus = sim::cstate().menus;
    // A duplicate name is refused before the message file is checked.
    if (sim::find_menu(menu)) return PRO_TK_E_FOUND;
    if (!sim::message_file(filename)) return PRO_TK_MSG_NOT_FOUND;
    sim::Menu m{menu, label, filename, true, {}, sim::calling_plugin()};
    auto pos = menus.end();
    // Goes before the named top-level neighbour, or after it when after is set. With no neighbour,
    // or one not found, the menu is appended at the end of the bar.
    if (neighbor) {
        for (auto it = menus.begin(); it != menus.end(); ++it)
            if (it->top_level && it->name == neighbor) pos = after ? it + 1 : it;
    }
    menus.insert(pos, std::move(m));
    return PRO_TK_NO_ERROR;
}

ProError ProMenubarmenuPushbuttonAdd(const char* parent, const char* button, const char* label, const char* help,
                                     const char* neighbor, ProBoolean after, uiCmdCmdId id, const wchar_t* filename) {
    SIM_INJECT("ProMenubarmenuPushbuttonAdd");
    if (!parent || !button || !label || !help || !filename) return PRO_TK_BAD_INPUTS;
    sim::Menu* m = sim::find_menu(parent);
    if (!m) return PRO_TK_E_NOT_FOUND;
    // The id must belong to a registered command; names of buttons within one menu must be unique.
    if (!sim::find_command(id)) return PRO_TK_BAD_INPUTS;
    for (auto& b : m->buttons)
        if (b.name == button) return PRO_TK_E_FOUND;
    sim::MenuButton b{button, label, help, id, filename};
    auto pos = m->buttons.end();
    // Same placement rule as for menus: before or after the named button, otherwise at the end.
    if (neighbor) {
        for (auto it = m->buttons.begin(); it != m->buttons.end(); ++it)
            if (it->name == neighbor) pos = after ? it + 1 : it;
    }
    m->buttons.insert(pos, std::move(b));
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
