/* Host toolkit: message files and the message area. */
#ifndef PRO_MESSAGE_H
#define PRO_MESSAGE_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
/* Arguments are passed by address: wchar_t* for %w, char* for %s,
   int* for %d, double* for %f. */
PRO_TK_API ProError ProMessageDisplay(const wchar_t* file_name, const char* message_key, ...);
PRO_TK_API ProError ProMessageToBuffer(wchar_t* buffer, const wchar_t* file_name, const char* message_key, ...);
PRO_TK_API ProError ProMessageStringRead(int max_len, wchar_t* string);
PRO_TK_API ProError ProMessageDoubleRead(double range[2], double* p_double);
PRO_TK_API ProError ProMessageIntegerRead(int range[2], int* p_int);
PRO_TK_API ProError ProMessageClear(void);
PRO_END_C_DECLS
#endif
