#pragma once
#include <ProToolkit.h>

namespace sim {
struct Plugin;
// The handler set for a notification type, or nullptr.
ProFunction notification_handler(int type, Plugin** owner);
}
