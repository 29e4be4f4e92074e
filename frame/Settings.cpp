// Where the settings live and how they are read and written.
#include <cwchar>
#include <vector>

#include "Brasswork.h"

namespace {

// Windows' longest path; a module path can't be longer.
const DWORD kLongestPath = 32768;

// The module's whole path, however deep it lies: the buffer grows until the
// path fits. Empty when the module can't tell it.
CString ModuleFilePath(HMODULE module) {
    std::vector<WCHAR> path(MAX_PATH, 0);
    for (;;) {
        DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return CString();
        if (length < path.size()) return CString(path.data(), static_cast<int>(length));
        if (path.size() >= kLongestPath) return CString();
        path.assign(path.size() * 2, 0);
    }
}

// Full path of the plug-in file. Looked up under the deliverable's own name;
// when that fails (another file name, another letter case) the module that
// holds this code answers, so a path never points at the host program.
CString PluginFilePath() {
    HMODULE module = GetModuleHandleW(BW_MODULE_NAME);
    CString found = module ? ModuleFilePath(module) : CString();
    CString name(BW_MODULE_NAME);
    bool named = found.GetLength() > name.GetLength() && found.Right(name.GetLength()) == name &&
                 found[found.GetLength() - name.GetLength() - 1] == L'\\';
    if (!named) {
        HMODULE self = NULL;
        found.Empty();
        if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               reinterpret_cast<LPCWSTR>(&PluginFilePath), &self))
            found = ModuleFilePath(self);
    }
    return found;
}

// The plug-in file's path with its file name replaced. Empty when the
// plug-in can't learn its folder: no other folder's files are taken for its own.
CString BesidePluginFile(const wchar_t* replacement) {
    CString path = PluginFilePath();
    int slash = path.ReverseFind(L'\\');
    if (slash < 0) return CString();
    return path.Left(slash + 1) + replacement;
}

}  // namespace

bool PathTaken(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

CString ConfigFilePath(const wchar_t* file_name) { return BesidePluginFile(CString(L"BWconfig\\") + file_name); }

CString PluginFolderPath(const wchar_t* folder_name) { return BesidePluginFile(folder_name); }

CString TextDirPath() {
    ProPath text_dir = {0};
    // A directory the toolkit can't hand over (longer than its paths) is
    // none: "\\BWconfig\\..." alone would be the drive's root.
    if (ProToolkitApplTextPathGet(text_dir) != PRO_TK_NO_ERROR) return CString();
    return CString(text_dir);
}

CString TextConfigFilePath(const wchar_t* file_name) {
    CString text_dir = TextDirPath();
    return text_dir.IsEmpty() ? CString() : text_dir + L"\\BWconfig\\" + file_name;
}

CString SettingRead(const CString& file, const wchar_t* section, const wchar_t* key) {
    // No folder, no file: a bare name would be looked up in the Windows folder.
    if (file.IsEmpty()) return CString();
    // A value that fills the buffer may have been cut: it is read again
    // with a larger one, so a path of any length comes back whole.
    std::vector<WCHAR> value(MAX_PATH + 1, 0);
    for (;;) {
        DWORD length = GetPrivateProfileStringW(section, key, L"", value.data(), static_cast<DWORD>(value.size()), file);
        if (length + 1 < value.size() || value.size() >= kLongestPath) return CString(value.data());
        value.assign(value.size() * 2, 0);
    }
}

CString SettingValue(const CString& file, const wchar_t* section, const wchar_t* key) {
    CString value = SettingRead(file, section, key);
    value.Remove(L' ');
    return value;
}

void CommaListSplit(const CString& list, CStringArray& items) {
    CString text = list;
    text.Replace(L"，", L",");
    items.RemoveAll();
    int start = 0;
    while (start <= text.GetLength()) {
        int comma = text.Find(L',', start);
        if (comma < 0) comma = text.GetLength();
        CString item = text.Mid(start, comma - start);
        if (!item.IsEmpty()) items.Add(item);
        start = comma + 1;
    }
}

void SettingList(const CString& file, const wchar_t* section, const wchar_t* key, CStringArray& items) {
    CString list = SettingRead(file, section, key);
    list.Remove(L' ');
    CommaListSplit(list, items);
}

// A settings file that is not there yet is begun as UTF-16LE with its
// byte-order mark, as the shipped ones are: the profile functions then keep
// every character on every code page, where an ANSI file would lose those
// its code page lacks. A file that is there keeps its encoding.
static bool SettingsFileBegin(const CString& file) {
    HANDLE handle = CreateFileW(file, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const unsigned char mark[2] = {0xFF, 0xFE};
    DWORD written = 0;
    BOOL ok = WriteFile(handle, mark, sizeof mark, &written, NULL) && written == sizeof mark;
    CloseHandle(handle);
    if (!ok) DeleteFileW(file);
    return ok;
}

BOOL SettingWrite(const CString& file, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    // A value is one line of the file: what follows a line break would be
    // read back as sections and keys of its own.
    if (file.IsEmpty()) return FALSE;
    bool begun = !PathTaken(file) && SettingsFileBegin(file);
    BOOL written;
    if (!value) {
        written = WritePrivateProfileStringW(section, key, NULL, file);
    } else {
        CString line(value, static_cast<int>(wcscspn(value, L"\r\n")));
        written = WritePrivateProfileStringW(section, key, line, file);
    }
    // A save that failed leaves no file behind that was not there.
    if (!written && begun) DeleteFileW(file);
    return written;
}

void SettingsSaveFailedTell(const CString& file) {
    if (file.IsEmpty()) {
        AfxMessageBox(L"无法确定插件的设置文件夹，设置未保存");
        return;
    }
    AfxMessageBox(file + L"设置保存失败，请确认该文件不是只读且所在文件夹允许写入");
}
