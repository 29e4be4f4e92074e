// Module handles and file names of loaded plug-in files.
#include <dlfcn.h>
#include <unistd.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "sim/host.h"
#include "winsim.h"

namespace {
// Handles are 1-based positions in the host's module list; the host program
// itself is the handle of a NULL name.
HMODULE host_program() { return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000)); }

std::string module_path(HMODULE m) {
    if (m == nullptr || m == host_program()) {
        char buf[PATH_MAX] = {0};
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        return n > 0 ? std::string(buf, n) : std::string();
    }
    auto i = reinterpret_cast<uintptr_t>(m);
    auto& mods = sim::modules();
    if (i < 1 || i > mods.size()) return {};
    return mods[i - 1].path;
}

HMODULE handle_of_path(const std::string& path) {
    std::error_code ec;
    auto want = std::filesystem::weakly_canonical(path, ec);
    auto& mods = sim::modules();
    for (size_t i = 0; i < mods.size(); ++i)
        if (std::filesystem::weakly_canonical(mods[i].path, ec) == want)
            return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(i + 1));
    return nullptr;
}
}  // namespace

extern "C" {

HMODULE GetModuleHandleW(LPCWSTR name) {
    DWORD status;
    if (winsim::injected_failure(SIM_INJECTABLE("GetModuleHandleW"), &status)) return nullptr;
    if (!name) return host_program();
    std::wstring want = name;
    auto& mods = sim::modules();
    for (size_t i = 0; i < mods.size(); ++i) {
        std::wstring file = sim::wide(std::filesystem::path(mods[i].path).filename().string());
        if (winsim::iequal(file, want)) return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(i + 1));
    }
    winsim::set_last_error(126);  // ERROR_MOD_NOT_FOUND
    return nullptr;
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module) {
    DWORD status;
    if (!module) return FALSE;
    *module = nullptr;
    if (winsim::injected_failure(SIM_INJECTABLE("GetModuleHandleExW"), &status)) return FALSE;
    if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
        Dl_info info;
        if (!dladdr(reinterpret_cast<const void*>(name), &info) || !info.dli_fname) {
            winsim::set_last_error(126);
            return FALSE;
        }
        *module = handle_of_path(info.dli_fname);
        if (!*module) {
            // The address lies in the host program or a library of its own.
            *module = host_program();
        }
        return TRUE;
    }
    *module = GetModuleHandleW(name);
    return *module != nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size) {
    DWORD status;
    if (winsim::injected_failure(SIM_INJECTABLE("GetModuleFileNameW"), &status)) return 0;
    if (!file_name) return 0;
    if (size == 0) {
        winsim::set_last_error(122);  // ERROR_INSUFFICIENT_BUFFER: not even the terminator fits
        return 0;
    }
    std::string path = module_path(module);
    if (path.empty()) {
        winsim::set_last_error(126);
        return 0;
    }
    std::wstring w = winsim::to_windows(path);
    if (w.size() >= size) {
        // Cut to the buffer, terminated, as Windows does: the answer is the
        // buffer's size, which a caller takes for "grow and ask again".
        std::wmemcpy(file_name, w.c_str(), size - 1);
        file_name[size - 1] = 0;
        winsim::set_last_error(122);  // ERROR_INSUFFICIENT_BUFFER
        return size;
    }
    std::wmemcpy(file_name, w.c_str(), w.size() + 1);
    return static_cast<DWORD>(w.size());
}

}  // extern "C"
