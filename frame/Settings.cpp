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
    WCHAR value[255] = {0};
    // No folder, no file: a bare name would be looked up in the Windows folder.
    if (file.IsEmpty()) return CString();
    GetPrivateProfileStringW(section, key, L"", value, 255, file);
    return CString(value);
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

BOOL SettingWrite(const CString& file, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    // A value is one line of the file: what follows a line break would be
    // read back as sections and keys of its own.
    if (file.IsEmpty()) return FALSE;
    if (!value) return WritePrivateProfileStringW(section, key, NULL, file);
    CString line(value, static_cast<int>(wcscspn(value, L"\r\n")));
    return WritePrivateProfileStringW(section, key, line, file);
}

void SettingsSaveFailedTell(const CString& file) {
    if (file.IsEmpty()) {
        AfxMessageBox(L"无法确定插件的设置文件夹，设置未保存");
        return;
    }
    AfxMessageBox(file + L"设置保存失败，请确认该文件不是只读且所在文件夹允许写入");
}
