// Texts and name arrays handed out by the host, and their release.
#include <ProUtil.h>

#include <cstdlib>
#include <cstring>

#include "sim/host.h"
#include "sim/toolkit_alloc.h"

namespace sim {

// Copies the text into a zeroed buffer one wider than its length, so the copy ends in a null wide
// character. It is registered as "ProWstring", so ProWstringFree accepts it.
wchar_t* host_wstring(const std::wstring& text) {
    auto* p = static_cast<wchar_t*>(std::calloc(text.size() + 1, sizeof(wchar_t)));
    std::memcpy(p, text.data(), text.size() * sizeof(wchar_t));
    acquire("ProWstring", p);
    return p;
}

char** host_stringarray(const std::vector<std::string>& names) {
    // The extra zeroed slot ends the array with a null pointer, which ProStringarrayFree walks to;
    // for two names the array has three slots and the last is null.
    auto** arr = static_cast<char**>(std::calloc(names.size() + 1, sizeof(char*)));
    for (size_t i = 0; i < names.size(); ++i) arr[i] = strdup(names[i].c_str());
    acquire("ProStringarray", arr);
    return arr;
}

wchar_t** host_wstringarray(const std::vector<std::wstring>& texts) {
    // Same layout as host_stringarray, but each entry is a null-terminated wide copy made the way
    // host_wstring makes one.
    auto** arr = static_cast<wchar_t**>(std::calloc(texts.size() + 1, sizeof(wchar_t*)));
    for (size_t i = 0; i < texts.size(); ++i) {
        arr[i] = static_cast<wchar_t*>(std::calloc(texts[i].size() + 1, sizeof(wchar_t)));
        std::memcpy(arr[i], texts[i].data(), texts[i].size() * sizeof(wchar_t));
    }
    acquire("ProWstringarray", arr);
    return arr;
}

}  // namespace sim

extern "C" {

ProError ProWstringFree(wchar_t* w_str) {
    SIM_INJECT("ProWstringFree");
    // release fails for a pointer not registered under this kind or already released, so a double
    // free or a handle of another kind returns bad inputs and frees nothing.
    if (!w_str || !sim::release("ProWstring", w_str)) return PRO_TK_BAD_INPUTS;
    std::free(w_str);
    return PRO_TK_NO_ERROR;
}

ProError ProStringFree(char* str) {
    SIM_INJECT("ProStringFree");
    if (!str || !sim::release("ProString", str)) return PRO_TK_BAD_INPUTS;
    std::free(str);
    return PRO_TK_NO_ERROR;
}

ProError ProStringarrayFree(char** arr, int n) {
    SIM_INJECT("ProStringarrayFree");
    if (!arr || n < 0 || !sim::release("ProStringarray", arr)) return PRO_TK_BAD_INPUTS;
    // n is only checked for being negative; the loop stops at the terminating null slot that
    // host_stringarray put there.
    for (int i = 0; arr[i]; ++i) std::free(arr[i]);
    std::free(arr);
    return PRO_TK_NO_ERROR;
}

ProError ProWstringarrayFree(wchar_t** arr, int n) {
    SIM_INJECT("ProWstringarrayFree");
    if (!arr || n < 0 || !sim::release("ProWstringarray", arr)) return PRO_TK_BAD_INPUTS;
    for (int i = 0; arr[i]; ++i) std::free(arr[i]);
    std::free(arr);
    return PRO_TK_NO_ERROR;
}

ProError ProWstringLengthGet(const wchar_t* w_str, int* p_length) {
    if (!w_str || !p_length) return PRO_TK_BAD_INPUTS;
    *p_length = static_cast<int>(wcslen(w_str));
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
