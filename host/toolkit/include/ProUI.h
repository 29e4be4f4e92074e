/* Host toolkit: user-interface dialogs and their components. */
#ifndef PRO_UI_H
#define PRO_UI_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
typedef void (*ProUIAction)(char* dialog, char* component, ProAppData appdata);
typedef void (*ProUICloseAction)(char* dialog, ProAppData appdata);

/* Whole dialog */
PRO_TK_API ProError ProUIDialogCreate(const char* dialog, const char* resource);
PRO_TK_API ProError ProUIDialogActivate(const char* dialog, int* exit_status);
PRO_TK_API ProError ProUIDialogExit(const char* dialog, int status);
PRO_TK_API ProError ProUIDialogDestroy(const char* dialog);
PRO_TK_API ProError ProUIDialogCloseActionSet(const char* dialog, ProUICloseAction action, ProAppData appdata);
PRO_TK_API ProError ProUIDialogAboveactivewindowSet(const char* dialog, ProBoolean above);

/* Push buttons */
PRO_TK_API ProError ProUIPushbuttonActivateActionSet(const char* dialog, const char* component, ProUIAction action, ProAppData appdata);

/* Radio groups */
PRO_TK_API ProError ProUIRadiogroupSelectednamesGet(const char* dialog, const char* component, int* count, char*** names);
PRO_TK_API ProError ProUIRadiogroupSelectednamesSet(const char* dialog, const char* component, int count, char** names);
PRO_TK_API ProError ProUIRadiogroupSelectActionSet(const char* dialog, const char* component, ProUIAction action, ProAppData appdata);

/* Input panels */
PRO_TK_API ProError ProUIInputpanelValueGet(const char* dialog, const char* component, wchar_t** value);
PRO_TK_API ProError ProUIInputpanelValueSet(const char* dialog, const char* component, const wchar_t* value);
PRO_END_C_DECLS
#endif
