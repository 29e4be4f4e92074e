// The C runtime's remove() for Windows paths. The plug-in deletes files with
// remove() on a path in the ANSI code page ("Z:\work\name.prt.1"); this
// definition takes such paths to the Linux file system and leaves every other
// path to the C library's own remove(), so the host's own code is unaffected.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "winsim.h"

namespace {

bool windows_form(const char* path) {
    unsigned char c = static_cast<unsigned char>(path[0]);
    bool drive = ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':' &&
                 (path[2] == '\\' || path[2] == '/');
    return drive || (path[0] == '\\' && path[1] == '\\');
}

using RemoveFn = int (*)(const char*);

}  // namespace

extern "C" int remove(const char* path) noexcept {
    if (path && windows_form(path)) {
        std::wstring wide = winsim::from_system_acp(path);
        if (DeleteFileW(wide.c_str())) return 0;
        errno = GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
        return -1;
    }
    static RemoveFn next = reinterpret_cast<RemoveFn>(dlsym(RTLD_NEXT, "remove"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(path);
}
