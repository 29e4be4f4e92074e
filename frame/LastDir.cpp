// The working directory saved at shut-down and restored shortly after start-up.
#include <clocale>

#include "Brasswork.h"

void CALLBACK LastDirTimerProc(HWND /*window*/, UINT /*message*/, UINT_PTR timer_id, DWORD /*time*/) {
    // The system chose the identifier; stop that one so this runs once.
    KillTimer(NULL, timer_id);

    CString set_last_dir = SettingValue(ConfigFilePath(L"BwConfig.ini"), L"SetLastDir", L"value");
    if (set_last_dir.CompareNoCase(L"1") != 0) return;

    CFile file;
    if (!file.Open(ConfigFilePath(L"Brasswork.ini"), CFile::modeReadWrite | CFile::shareExclusive)) return;
    unsigned length = static_cast<unsigned>(file.GetLength());
    char* bytes = new char[length + 1];
    length = file.Read(bytes, length);
    bytes[length] = 0;
    file.Close();

    int count = MultiByteToWideChar(CP_ACP, 0, bytes, -1, NULL, 0);
    wchar_t* directory = new wchar_t[count > 0 ? count : 1];
    directory[0] = 0;
    if (count > 0) MultiByteToWideChar(CP_ACP, 0, bytes, -1, directory, count);
    ProDirectoryChange(directory);
    delete[] directory;
    delete[] bytes;
}

extern "C" void user_terminate(void) {
    ProPath directory = {0};
    ProDirectoryCurrentGet(directory);
    CString path = ConfigFilePath(L"Brasswork.ini");

    _wsetlocale(LC_ALL, L"chs");
    CStdioFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) return;
    file.WriteString(directory);
    file.Close();
}
