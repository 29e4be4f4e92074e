// The C runtime's _access(): the plug-in tests Windows paths converted to the
// thread's ANSI code page; mode 0 asks for existence only.
#include <io.h>

#include <cerrno>
#include <string>

#include "winsim.h"

extern "C" int _access(const char* path, int mode) {
    if (!path || (mode & ~6)) {
        errno = EINVAL;
        return -1;
    }
    std::wstring wide = winsim::from_codepage(path, winsim::thread_acp());
    if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}
