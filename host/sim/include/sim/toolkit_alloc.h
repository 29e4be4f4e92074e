// Texts and arrays the host hands to the plug-in; each is counted until the
// plug-in releases it with the matching toolkit call.
#pragma once
#include <string>
#include <vector>

namespace sim {
wchar_t* host_wstring(const std::wstring& text);                     // ProWstringFree
char** host_stringarray(const std::vector<std::string>& names);      // ProStringarrayFree
wchar_t** host_wstringarray(const std::vector<std::wstring>& texts); // ProWstringarrayFree
}
