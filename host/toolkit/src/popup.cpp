// Popup menus: built when the user asks for one. The host tells the
// application of every popup it builds (notification 72) and asks each
// button's visibility function against the current selection.
#include <ProMenuBar.h>

#include <memory>

#include "sim/commands.h"
#include "sim/host.h"
#include "sim/notify.h"
#include "sim/player.h"

namespace sim {

namespace {
// One button the application adds while its popup is being built. It starts with state 0 and takes
// its visibility answer once building ends. popup-press runs the button only when that answer is
// ACCESS_AVAILABLE.
struct PopupButton {
    std::string name;
    std::wstring label, help;
    int command = 0;
    uiCmdCmdValFn visibility = nullptr;
    void* appdata = nullptr;
    int state = 0;
};
// The building flag is true only while the creation notification runs. ProPopupmenuIdGet and
// ProPopupmenuButtonAdd refuse a popup that is not building, so buttons can be added only from
// inside that notification.
struct Popup {
    std::string name;
    std::vector<PopupButton> buttons;
    bool building = false;
};
struct PopupState {
    std::unique_ptr<Popup> last;  // the popup on screen, or being built
};
// The state is created on first use. The same first call registers a reset that replaces it with
// an empty state, which destroys any open or half-built popup.
PopupState& pstate() {
    static PopupState s;
    static bool once = (register_reset([] { pstate() = PopupState{}; }), true);
    (void)once;
    return s;
}

// Any value other than available or unavailable prints as hidden, including the 0 that a button
// holds before it is asked.
const char* state_text(int s) {
    switch (s) {
    case ACCESS_AVAILABLE: return "available";
    case ACCESS_UNAVAILABLE: return "unavailable";
    default: return "hidden";
    }
}

// Replaces any earlier popup, then hands the new one to the registered post-create handler, if
// there is one. It then reports the button names in list order and asks each button its state. A
// button without a visibility function counts as available.
void build(const std::string& name) {
    auto& st = pstate();
    st.last = std::make_unique<Popup>();
    st.last->name = name;
    st.last->building = true;
    Plugin* owner = nullptr;
    if (ProFunction fn = notification_handler(PRO_POPUPMENU_CREATE_POST, &owner)) {
        PluginCall call(owner);
        LeakCheck leaks("popup " + name);
        // The Popup pointer serves as the menu id. It is the same value ProPopupmenuIdGet hands
        // out, so ProPopupmenuButtonAdd can match it against the current popup.
        reinterpret_cast<ProPopupmenuCreatePostAction>(fn)(name.c_str(), st.last.get());
    }
    // Cleared before any visibility function runs, so a button added from inside one is refused
    // with PRO_TK_BAD_INPUTS.
    st.last->building = false;
    std::string line = "popup " + q(name) + ":";
    for (auto& b : st.last->buttons) line += " " + b.name;
    say(line);
    for (auto& b : st.last->buttons) {
        Command* cmd = find_command(b.command);
        {
            PluginCall call(cmd ? cmd->owner : nullptr);
            LeakCheck leaks("visibility of " + b.name);
            // The function receives the button's command and appdata and a null third argument;
            // its integer answer becomes the button's state.
            b.state = b.visibility ? b.visibility(b.command, b.appdata, nullptr) : ACCESS_AVAILABLE;
        }
        say("popup-button " + b.name + " label " + q(b.label) + " help " + q(b.help) + " " + state_text(b.state));
    }
}

// With no argument it builds the popup named "Sel Obj Menu"; two or more arguments are a trail
// error.
VerbRegistrar popup_verb("popup", [](const std::vector<std::string>& a) {
    if (a.size() > 1) trail_error("popup takes at most one popup menu name (quote names with blanks)");
    build(a.empty() ? "Sel Obj Menu" : a[0]);
});

// Matches the button name exactly and uses the first match. A press needs an open popup and a
// button whose stored state is available.
VerbRegistrar popup_press_verb("popup-press", [](const std::vector<std::string>& a) {
    if (a.size() != 1) trail_error("popup-press takes one button name");
    auto& st = pstate();
    if (!st.last) trail_error("no popup menu is open");
    for (auto& b : st.last->buttons) {
        if (b.name != a[0]) continue;
        if (b.state != ACCESS_AVAILABLE) trail_error("popup button " + a[0] + " is not available");
        Command* cmd = find_command(b.command);
        // The popup is cleared before the command check, so pressing a button that has no command
        // still closes the popup.
        st.last.reset();  // the popup closes when a button is pressed
        if (!cmd || !cmd->action) trail_error("popup button " + a[0] + " has no command");
        run_command(*cmd, "popup button");
        return;
    }
    trail_error("the popup menu has no button '" + a[0] + "'");
});
}  // namespace

}  // namespace sim

extern "C" {

// Succeeds only while a popup is being built and its name matches exactly; at any other time it
// answers PRO_TK_E_NOT_FOUND.
ProError ProPopupmenuIdGet(const char* name, ProPopupMenuId* id) {
    SIM_INJECT("ProPopupmenuIdGet");
    if (!name || !id) return PRO_TK_BAD_INPUTS;
    auto& st = sim::pstate();
    if (!st.last || !st.last->building || st.last->name != name) return PRO_TK_E_NOT_FOUND;
    *id = st.last.get();
    return PRO_TK_NO_ERROR;
}

ProError ProPopupmenuButtonAdd(ProPopupMenuId menu, int position, const char* button_name, const wchar_t* label,
                               const wchar_t* help, uiCmdCmdId command, uiCmdCmdValFn visibility, ProAppData appdata) {
    SIM_INJECT("ProPopupmenuButtonAdd");
    auto& st = sim::pstate();
    // The menu must be the popup currently being built, and the button needs a name, a label and a
    // known command; a null help text becomes empty.
    if (!menu || menu != st.last.get() || !st.last->building || !button_name || !label) return PRO_TK_BAD_INPUTS;
    if (!sim::find_command(command)) return PRO_TK_BAD_INPUTS;
    for (auto& b : st.last->buttons)
        if (b.name == button_name) return PRO_TK_E_FOUND;
    sim::PopupButton b{button_name, label, help ? help : L"", command, visibility, appdata, 0};
    auto& list = st.last->buttons;
    // An out-of-range position appends, and any other position inserts before the button already
    // there. With two buttons, -1 or 5 makes the new one third, and 0 makes it first.
    if (position < 0 || position >= static_cast<int>(list.size())) list.push_back(std::move(b));
    else list.insert(list.begin() + position, std::move(b));
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
