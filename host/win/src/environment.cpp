// The process's environment variables and its id. The host is one process:
// every loaded plug-in file sees the same variables, which start empty at
// each session (nothing of the test process's own environment).
#include <unistd.h>
#include <windows.h>

#include <map>
#include <string>

#include "sim/host.h"
#include "winsim.h"

namespace {

constexpr DWORD kErrorEnvvarNotFound = 203;
// Windows' limit of one variable's value, in characters.
constexpr size_t kValueMax = 32767;

struct NameLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return winsim::upper(a) < winsim::upper(b);
    }
};

// Names compare without regard to case, as Windows compares them.
std::map<std::wstring, std::wstring, NameLess> g_variables;

struct Reset {
    Reset() {
        sim::register_reset([] { g_variables.clear(); });
    }
} reset_environment;

bool valid_name(LPCWSTR name) {
    if (!name || !*name) return false;
    // "=" may only begin a name (Windows' per-drive directories).
    for (LPCWSTR p = name + 1; *p; ++p)
        if (*p == L'=') return false;
    return true;
}

}  // namespace

extern "C" {

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
    DWORD status;
    if (winsim::injected_failure(SIM_INJECTABLE("GetEnvironmentVariableW"), &status)) {
        winsim::set_last_error(status);
        return 0;
    }
    return winsim::guarded<DWORD>(0, [&]() -> DWORD {
        auto found = valid_name(name) ? g_variables.find(name) : g_variables.end();
        if (found == g_variables.end()) {
            winsim::set_last_error(kErrorEnvvarNotFound);
            return 0;
        }
        const std::wstring& value = found->second;
        // Too small a buffer: the size needed, terminator included.
        if (!buffer || size <= value.size()) return static_cast<DWORD>(value.size() + 1);
        value.copy(buffer, value.size());
        buffer[value.size()] = L'\0';
        return static_cast<DWORD>(value.size());
    });
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
    DWORD status;
    if (winsim::injected_failure(SIM_INJECTABLE("SetEnvironmentVariableW"), &status)) {
        winsim::set_last_error(status);
        return FALSE;
    }
    if (!valid_name(name)) {
        winsim::set_last_error(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return winsim::guarded<BOOL>(FALSE, [&]() -> BOOL {
        // No value removes the variable, also one that is not there.
        if (!value) {
            g_variables.erase(name);
            return TRUE;
        }
        std::wstring text(value);
        if (text.size() > kValueMax) {
            winsim::set_last_error(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        g_variables[name] = text;
        return TRUE;
    });
}

DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

}  // extern "C"
