// The C runtime's file access test for Windows paths in the thread's ANSI code page.
#pragma once

extern "C" __attribute__((visibility("default"))) int _access(const char* path, int mode);
