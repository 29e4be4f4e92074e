/* Host toolkit: windows. Window identifiers are 0 or more; -1 names the
   current window. Window 0 is the host's base window. */
#ifndef PRO_WINDOWS_H
#define PRO_WINDOWS_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
PRO_TK_API ProError ProWindowCurrentGet(int* p_window_id);
PRO_TK_API ProError ProWindowCurrentSet(int window_id);
PRO_TK_API ProError ProWindowActivate(int window_id);
PRO_TK_API ProError ProWindowRepaint(int window_id);
PRO_TK_API ProError ProWindowRefresh(int window_id);
/* PRO_TK_BAD_CONTEXT for the base window, which only the current-window
   close empties. */
PRO_TK_API ProError ProWindowDelete(int window_id);
PRO_TK_API ProError ProWindowCurrentClose(void);
PRO_TK_API ProError ProWindowMdlGet(int window_id, ProMdl* p_model);
PRO_TK_API ProError ProMdlWindowGet(ProMdl model, int* p_window_id);
/* Older form; a newer host still offers it. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProObjectwindowCreate(const ProName name, ProType type, int* p_window_id);
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProObjectwindowMdlnameCreate(const ProMdlName name, ProType type, int* p_window_id);
#endif
PRO_END_C_DECLS
#endif
