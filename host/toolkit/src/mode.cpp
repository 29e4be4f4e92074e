// The host's current mode: from the current window's model, unless a trail
// set it with `mode N` (a test aid for modes no model gives).
#include <ProMenuBar.h>

#include <cstdlib>
#include <optional>

#include "sim/host.h"
#include "sim/player.h"

namespace {
std::optional<int>& forced_mode() {
    static std::optional<int> m;
    static bool once = (sim::register_reset([] { forced_mode().reset(); }), true);
    (void)once;
    return m;
}

sim::VerbRegistrar mode_verb("mode", [](const std::vector<std::string>& a) {
    if (a.size() != 1) sim::trail_error("mode takes a mode number or 'auto'");
    if (a[0] == "auto") {
        forced_mode().reset();
        return;
    }
    char* end = nullptr;
    long v = std::strtol(a[0].c_str(), &end, 10);
    if (a[0].empty() || *end || v < 0 || v > 99) sim::trail_error("mode: '" + a[0] + "' is not a mode number");
    forced_mode() = static_cast<int>(v);
});

sim::ShowRegistrar show_mode("mode", [](const std::vector<std::string>&) {
    sim::say("mode " + std::to_string(forced_mode() ? *forced_mode() : sim::current_mode()));
});
}  // namespace

extern "C" ProError ProModeCurrentGet(ProMode* mode) {
    SIM_INJECT("ProModeCurrentGet");
    if (!mode) return PRO_TK_BAD_INPUTS;
    *mode = forced_mode() ? *forced_mode() : sim::current_mode();
    return PRO_TK_NO_ERROR;
}
