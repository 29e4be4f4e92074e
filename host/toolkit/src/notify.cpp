// Notifications: one handler per notification type; a later call replaces it.
#include <ProMenuBar.h>

#include <map>

#include "sim/host.h"
#include "sim/notify.h"
#include "sim/player.h"

namespace sim {

namespace {
// The owner is kept so that forget_notifications can drop every handler a plugin set.
struct Handler {
    ProFunction fn;
    Plugin* owner;
};
std::map<int, Handler>& handlers() {
    static std::map<int, Handler> h;
    // The reset hook, registered on first use, clears every handler.
    static bool once = (register_reset([] { handlers().clear(); }), true);
    (void)once;
    return h;
}
}  // namespace

ProFunction notification_handler(int type, Plugin** owner) {
    auto it = handlers().find(type);
    if (it == handlers().end()) return nullptr;
    // The owner is written only when a handler exists. On a miss the function returns nullptr and
    // leaves *owner alone.
    if (owner) *owner = it->second.owner;
    return it->second.fn;
}

static ShowRegistrar show_notifications("notifications", [](const std::vector<std::string>&) {
    std::string line = "notifications:";
    // std::map lists the types in ascending order.
    for (auto& [type, h] : handlers()) line += " " + std::to_string(type);
    say(line);
});

void forget_notifications(Plugin* p) {
    for (auto it = handlers().begin(); it != handlers().end();)
        it = it->second.owner == p ? handlers().erase(it) : std::next(it);
}

}  // namespace sim

extern "C" {

ProError ProNotificationSet(ProNotifyType type, ProFunction function) {
    SIM_INJECT("ProNotificationSet");
    if (!function) return PRO_TK_BAD_INPUTS;
    // Setting a type again replaces both the function and the recorded owner.
    sim::handlers()[type] = {function, sim::calling_plugin()};
    return PRO_TK_NO_ERROR;
}

ProError ProNotificationUnset(ProNotifyType type) {
    SIM_INJECT("ProNotificationUnset");
    // erase gives the count removed, so unsetting a type with no handler reports not found.
    return sim::handlers().erase(type) ? PRO_TK_NO_ERROR : PRO_TK_E_NOT_FOUND;
}

}  // extern "C"
