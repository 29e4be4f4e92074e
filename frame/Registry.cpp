// The registry value that counts the first-use notices.
#include "Brasswork.h"

int RegStringValueCompare(const char* key_path, const char* value_name, const wchar_t* expected) {
    CString key(key_path), name(value_name);
    HKEY handle = NULL;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return 1;
    WCHAR text[100] = {0};
    DWORD size = 200;  // bytes: 100 wide characters with the terminator
    LSTATUS status = RegQueryValueExW(handle, name, NULL, NULL, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS) return 1;
    // A stored string need not end in a terminator, so the last slot is forced to one before the
    // text is compared.
    text[99] = 0;
    return CString(text).CompareNoCase(expected) == 0 ? 0 : 1;
}

int RegStringValueSet(const char* key_path, const char* value_name, const wchar_t* value) {
    CString key(key_path), name(value_name);
    HKEY handle = NULL;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL, &handle,
                        NULL) != ERROR_SUCCESS)
        return 1;
    // The length is in bytes and counts the terminator: L"ab" gives (2 + 1) * 2 = 6.
    DWORD size = static_cast<DWORD>((wcslen(value) + 1) * 2);
    LSTATUS status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS ? 0 : 1;
}
