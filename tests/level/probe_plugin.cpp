// A plug-in file built at the older level that calls a newer-only function
// past the headers, through its own declaration: what an older host must
// refuse to load.
#include <ProArray.h>
#include <ProToolkit.h>
#include <ProUtil.h>

extern "C" ProError ProConfigoptArrayGet(const wchar_t* option, ProPath** values);

extern "C" int user_initialize(int, char*[], char*, char*, wchar_t[80]) {
    ProName option = {0};
    ProStringToWstring(option, "pro_format_dir");  // also links the client library's start-up
    ProPath* values = NULL;
    if (ProConfigoptArrayGet(option, &values) == PRO_TK_NO_ERROR && values)
        ProArrayFree(reinterpret_cast<ProArray*>(&values));
    return 0;
}

extern "C" void user_terminate(void) {}
