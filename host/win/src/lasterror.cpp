// Last error, one per thread as on Windows, and the failure-injection check
// every stand-in function starts with.
#include "winsim.h"

#include <sim/host.h>

namespace winsim {
namespace {
thread_local DWORD t_last_error = ERROR_SUCCESS;
struct Reset {
    Reset() {
        sim::register_reset([] { t_last_error = ERROR_SUCCESS; });
    }
} reset_last_error;
}

DWORD last_error() { return t_last_error; }
void set_last_error(DWORD code) { t_last_error = code; }

bool injected_failure(const char* function, DWORD* status) {
    int s = 0;
    if (!sim::injected(function, &s) || s == 0) return false;
    *status = static_cast<DWORD>(s);
    return true;
}

}  // namespace winsim

extern "C" {

DWORD GetLastError(void) {
    DWORD s;
    if (winsim::injected_failure(SIM_INJECTABLE("GetLastError"), &s)) return s;
    return winsim::last_error();
}

void SetLastError(DWORD code) {
    DWORD s;
    if (winsim::injected_failure(SIM_INJECTABLE("SetLastError"), &s)) return;
    winsim::set_last_error(code);
}

}  // extern "C"
