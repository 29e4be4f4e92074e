// The working directory saved at shut-down and restored shortly after start-up.
#include <clocale>
#include <vector>

#include "Brasswork.h"

namespace {

// The file is written in the Simplified Chinese page whatever the system's.
const UINT kLastDirCodePage = 936;

// The user asked for the working directory to come back at the next start.
bool LastDirKept() {
    CString set_last_dir = SettingValue(ConfigFilePath(L"BwConfig.ini"), L"SetLastDir", L"value");
    return set_last_dir.CompareNoCase(L"1") == 0;
}

}  // namespace

BOOL WorkingDirGet(ProPath directory) {
    if (ProDirectoryCurrentGet(directory) == PRO_TK_NO_ERROR && directory[0]) return TRUE;
    directory[0] = L'\0';
    AfxMessageBox(L"无法获取当前工作目录，操作已取消");
    return FALSE;
}

namespace {

// What the first tick found: the directory to bring back, if any. A tick
// that waits for a command keeps it; a setting changed afterwards counts at
// the next start-up.
bool FirstTickDone = false;
bool RestoreDue = false;
std::vector<wchar_t> KeptDir;

// The directory kept in Brasswork.ini; false when there is none to be had.
bool KeptDirRead(std::vector<wchar_t>& directory) {
    // Only read, and shared: a read-only file, or one another program holds,
    // is still restored.
    CFile file;
    if (!file.Open(ConfigFilePath(L"Brasswork.ini"), CFile::modeRead | CFile::shareDenyNone)) return false;
    std::vector<char> bytes;
    try {
        bytes.resize(static_cast<size_t>(file.GetLength()) + 1, 0);
        unsigned length = file.Read(bytes.data(), static_cast<unsigned>(bytes.size() - 1));
        bytes[length] = 0;
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    file.Close();

    int count = MultiByteToWideChar(kLastDirCodePage, 0, bytes.data(), -1, NULL, 0);
    if (count <= 0) return false;
    directory.assign(count, 0);
    MultiByteToWideChar(kLastDirCodePage, 0, bytes.data(), -1, directory.data(), count);
    return true;
}

}  // namespace

void CALLBACK LastDirTimerProc(HWND /*window*/, UINT /*message*/, UINT_PTR timer_id, DWORD /*time*/) {
    if (!FirstTickDone) {
        FirstTickDone = true;
        RestoreDue = LastDirKept() && KeptDirRead(KeptDir);
    }
    // The tick comes while a command's dialog, prompt or chooser is open too,
    // the command possibly one of another Brasswork file in this host: the
    // command works on the directory it started in, so the restore waits for
    // the first tick after it has returned.
    if (RestoreDue && CommandRunning()) return;
    // The system chose the identifier; stop that one so this runs once.
    KillTimer(NULL, timer_id);
    if (!RestoreDue) return;
    RestoreDue = false;
    ProDirectoryChange(KeptDir.data());
}

extern "C" void user_terminate(void) {
    // A restore still waiting for a command: the session never came to the
    // kept directory, which stays kept for the next start.
    if (RestoreDue) return;
    ProPath directory = {0};
    // A directory the host cannot hand over is not written: the one kept
    // from before stays rather than an empty one.
    if (ProDirectoryCurrentGet(directory) != PRO_TK_NO_ERROR || !directory[0]) return;
    CString path = ConfigFilePath(L"Brasswork.ini");

    // Only the character conversion changes, and only for this write.
    const wchar_t* current = _wsetlocale(LC_CTYPE, NULL);
    CString previous = current ? current : L"C";
    _wsetlocale(LC_CTYPE, L"chs");
    CStdioFile file;
    bool written = false;
    if (file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        file.WriteString(directory);
        file.Close();
        written = true;
    }
    _wsetlocale(LC_CTYPE, previous);
    // Only a user who keeps the directory loses something by a failed write.
    if (!written && LastDirKept()) SettingsSaveFailedTell(path);
}
