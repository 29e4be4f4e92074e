/*
 * Declares the lookup of a special folder's path, such as the desktop directory.
 */
#ifndef BW_SHLOBJ_H
#define BW_SHLOBJ_H
#include "windows.h"
#define CSIDL_DESKTOPDIRECTORY 0x0010
WINAPI_BEGIN
WINBASEAPI BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);
WINAPI_END
#endif
