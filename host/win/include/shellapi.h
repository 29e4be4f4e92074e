/*
 * Declares the shell call that opens or runs a file with a verb, parameters and a show mode.
 */
#ifndef BW_SHELLAPI_H
#define BW_SHELLAPI_H
#include "windows.h"
WINAPI_BEGIN
WINBASEAPI HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                                   int show);
WINAPI_END
#endif
