// Trail macros queued by the plug-in; played after the command returns by the
// host area that understands them, recorded when none does.
#include <ProCore.h>

#include <vector>

#include "sim/host.h"

namespace {
struct MacroState {
    std::vector<std::wstring> queue;
};
MacroState& mstate() {
    static MacroState s;
    static bool once = (sim::register_reset([] { mstate() = MacroState{}; }), true);
    (void)once;
    return s;
}
std::vector<sim::MacroPlayer>& players() {
    static std::vector<sim::MacroPlayer> p;
    return p;
}
}  // namespace

namespace sim {

void register_macro_player(MacroPlayer player) { players().push_back(std::move(player)); }

void play_queued_macros() {
    auto queue = std::move(mstate().queue);
    mstate().queue.clear();
    for (auto& text : queue) {
        bool played = false;
        for (auto& p : players())
            if ((played = p(text))) break;
        if (!played) say("macro not understood " + q(text));
    }
}

}  // namespace sim

extern "C" ProError ProMacroLoad(const wchar_t* macro) {
    SIM_INJECT("ProMacroLoad");
    if (!macro) return PRO_TK_BAD_INPUTS;
    sim::say("macro queued " + sim::q(std::wstring(macro)));
    mstate().queue.push_back(macro);
    return PRO_TK_NO_ERROR;
}
