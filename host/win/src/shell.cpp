// Shell requests, program starts and the desktop folder. Requests are written
// into the transcript; no program is ever started.
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include <cstring>
#include <filesystem>

#include "sim/host.h"
#include "winsim.h"

extern "C" {

// Writes one transcript line: the verb or "(default)", the quoted file, then optional parameters
// and folder, then the show value. An injected failure answers 2 and writes nothing.
HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show) {
    DWORD status;
    if (winsim::injected_failure(SIM_INJECTABLE("ShellExecuteW"), &status))
        return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(2));  // file not found
    std::string line = "shell " + std::string(verb ? sim::esc(verb) : "(default)") + " " +
                       sim::q(file ? std::wstring(file) : L"");
    if (parameters) line += " parameters " + sim::q(std::wstring(parameters));
    if (directory) line += " folder " + sim::q(std::wstring(directory));
    line += " show " + std::to_string(show);
    sim::say(line);
    // Callers treat any result above 32 as success, so 42 reads as success.
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(42));  // above 32: success
}

UINT WinExec(LPCSTR command_line, UINT show) {
    DWORD status;
    if (winsim::injected_failure(SIM_INJECTABLE("WinExec"), &status)) return 2;
    // The narrow command is converted with the thread ACP before it is quoted into the transcript.
    std::wstring cmd = command_line ? winsim::from_codepage(command_line, winsim::thread_acp()) : L"";
    sim::say("exec " + sim::q(cmd) + " show " + std::to_string(show));
    return 33;
}

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int csidl, BOOL create) {
    DWORD status;
    if (!path || winsim::injected_failure(SIM_INJECTABLE("SHGetSpecialFolderPathW"), &status)) return FALSE;
    // Only CSIDL_DESKTOPDIRECTORY is known: <profile_dir>/Desktop, created only when create is
    // true.
    if (csidl != CSIDL_DESKTOPDIRECTORY || sim::settings().profile_dir.empty()) return FALSE;
    std::string desktop = sim::settings().profile_dir + "/Desktop";
    std::error_code ec;
    if (!std::filesystem::is_directory(desktop, ec)) {
        if (!create || !std::filesystem::create_directories(desktop, ec)) return FALSE;
    }
    std::wstring w = winsim::to_windows(std::filesystem::absolute(desktop).lexically_normal().string());
    // A path of MAX_PATH characters or more fails instead of being written. The caller's buffer
    // must hold MAX_PATH wchar_t.
    if (w.size() >= MAX_PATH) return FALSE;
    std::wmemcpy(path, w.c_str(), w.size() + 1);
    return TRUE;
}

}  // extern "C"
