// Dialog helpers several tools share: the selected radio button and the run
// of a dialog with one apply button and one close button.
#include "Brasswork.h"
#include "BwVisit.h"

CStringA RadioSelected(char* dialog, const char* group) {
    int count = 0;
    char** names = NULL;
    CStringA selected;
    if (ProUIRadiogroupSelectednamesGet(dialog, const_cast<char*>(group), &count, &names) == PRO_TK_NO_ERROR && names) {
        if (count > 0 && names[0]) selected = names[0];
        ProStringarrayFree(names, count);
    }
    return selected;
}

void ApplyDialogRun(char* dialog, const char* apply_button, ProUIAction apply, const char* close_button) {
    if (ProUIDialogCreate(dialog, dialog) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return;
    }
    ProUIPushbuttonActivateActionSet(dialog, const_cast<char*>(apply_button), apply, NULL);
    ProUIPushbuttonActivateActionSet(dialog, const_cast<char*>(close_button), CloseButtonAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);
    DialogRunAndDestroy(dialog);
}
