// Thread timers without a window, fired by the host's loop as host time passes.
#include <windows.h>

#include "sim/host.h"
#include "sim/player.h"
#include "winsim.h"

extern "C" {

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    DWORD status;
    if (winsim::injected_failure(SIM_INJECTABLE("SetTimer"), &status)) return 0;
    // Only window-less timers with a procedure exist in this host.
    if (window || !proc) {
        winsim::set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    sim::Plugin* owner = sim::calling_plugin();
    return sim::timer_start(
        id, elapse,
        [proc, owner](uintptr_t timer_id, uint32_t now) {
            sim::PluginCall call(owner);
            proc(nullptr, WM_TIMER, timer_id, now);
        },
        owner);
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    DWORD status;
    if (winsim::injected_failure(SIM_INJECTABLE("KillTimer"), &status)) return FALSE;
    if (window || !sim::timer_stop(id)) {
        winsim::set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

}  // extern "C"
