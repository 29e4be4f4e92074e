// The C runtime's rename() for Windows paths. The plug-in moves export files
// with rename() on paths in the ANSI code page ("temp.pdf" relative to the
// working directory, "Z:\...\A.pdf"); such calls go to MoveFileW, which, as
// the Windows runtime, never replaces an existing file. Linux paths (the
// host's own code) go to the C library's rename().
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

using RenameFn = int (*)(const char*, const char*);

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    if (from && to && (windows_form(from) || windows_form(to))) {
        std::wstring a = winsim::from_system_acp(from), b = winsim::from_system_acp(to);
        if (MoveFileW(a.c_str(), b.c_str())) return 0;
        DWORD e = GetLastError();
        errno = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? ENOENT
                : e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS ? EEXIST
                                                                      : EACCES;
        return -1;
    }
    static RenameFn next = reinterpret_cast<RenameFn>(dlsym(RTLD_NEXT, "rename"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(from, to);
}
