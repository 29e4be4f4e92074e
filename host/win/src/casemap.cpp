// LCMapStringW for letter case: what the plug-in uses to compare names as
// Windows does. Only the case flags are kept; the locale's own rules (the
// Turkish dotted I and the like) are not, as the invariant locale has none.
#include "winsim.h"

namespace {
constexpr DWORD kCaseFlags = LCMAP_LOWERCASE | LCMAP_UPPERCASE;
}  // namespace

extern "C" {

int LCMapStringW(LCID locale, DWORD flags, LPCWSTR source, int source_size, LPWSTR dest, int dest_size) {
    (void)locale;
    DWORD s;
    if (winsim::injected_failure(SIM_INJECTABLE("LCMapStringW"), &s)) {
        winsim::set_last_error(s);
        return 0;
    }
    if ((flags & ~kCaseFlags) != 0 || flags == 0 || flags == kCaseFlags) {
        winsim::set_last_error(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (!source || source_size == 0 || source_size < -1 || dest_size < 0 || (dest_size > 0 && !dest)) {
        winsim::set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = source_size == -1 ? wcslen(source) + 1 : static_cast<size_t>(source_size);
    if (dest_size == 0) return static_cast<int>(n);
    if (n > static_cast<size_t>(dest_size)) {
        winsim::set_last_error(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (size_t i = 0; i < n; ++i)
        dest[i] = (flags & LCMAP_UPPERCASE) ? winsim::upper(source[i]) : winsim::lower(source[i]);
    return static_cast<int>(n);
}

}  // extern "C"
