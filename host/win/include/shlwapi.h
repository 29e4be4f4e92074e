/*
 * Declares the test of whether a path names an existing file or folder.
 */
#ifndef BW_SHLWAPI_H
#define BW_SHLWAPI_H
#include "windows.h"
WINAPI_BEGIN
WINBASEAPI BOOL PathFileExistsW(LPCWSTR path);
WINAPI_END
#endif
