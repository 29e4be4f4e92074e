// The working directory. It is also the process's current directory, so
// relative file names land there.
#include <ProCore.h>

#include <cstring>

#include "sim/host.h"
#include "sim/session.h"
#include "winsim.h"

extern "C" {

ProError ProDirectoryCurrentGet(ProPath path) {
    SIM_INJECT("ProDirectoryCurrentGet");
    if (!path) return PRO_TK_BAD_INPUTS;
    std::wstring w = winsim::to_windows(sim::workdir());
    if (w.empty() || w.back() != L'\\') w += L'\\';
    if (w.size() > PRO_PATH_SIZE - 1) return PRO_TK_LINE_TOO_LONG;
    std::wmemcpy(path, w.c_str(), w.size() + 1);
    return PRO_TK_NO_ERROR;
}

ProError ProDirectoryChange(const wchar_t* path) {
    SIM_INJECT("ProDirectoryChange");
    if (!path || !*path) return PRO_TK_BAD_INPUTS;
    // A folder that does not exist (or a file) leaves the directory as it is.
    if (!sim::change_workdir(winsim::to_linux(path))) return PRO_TK_INVALID_DIR;
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
