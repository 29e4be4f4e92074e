/* Host toolkit: texts, string arrays and the application's text directory.
   The conversions and the text directory run inside the client library. */
#ifndef PRO_UTIL_H
#define PRO_UTIL_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
PRO_TK_API wchar_t* ProStringToWstring(wchar_t* w_str, const char* str);
PRO_TK_API char* ProWstringToString(char* str, const wchar_t* w_str);
PRO_TK_API ProError ProWstringCopy(const wchar_t* source, wchar_t* target, int num_chars);
PRO_TK_API ProError ProWstringLengthGet(const wchar_t* w_str, int* p_length);
PRO_TK_API ProError ProTKSprintf(char* buffer, const char* format, ...);
PRO_TK_API ProError ProTKSwprintf(wchar_t* buffer, const wchar_t* format, ...);
PRO_TK_API ProError ProToolkitApplTextPathGet(ProPath text_path);

PRO_TK_API ProError ProWstringFree(wchar_t* w_str);
PRO_TK_API ProError ProStringFree(char* str);
PRO_TK_API ProError ProStringarrayFree(char** str_array, int n);
PRO_TK_API ProError ProWstringarrayFree(wchar_t** w_str_array, int n);
PRO_END_C_DECLS
#endif
