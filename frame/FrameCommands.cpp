// The plug-in's own commands: working directory, community, version, about.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "Brasswork.h"
#include "BwVisit.h"

namespace {
// The dialog is exited with status 1 before the terms text appears, so the message box stands
// alone.
void AboutOkAction(char* dialog, char* /*component*/, ProAppData /*appdata*/) {
    ProUIDialogExit(dialog, 1);
    CString caption = CString(BwCaption) + BwCommunityLine;
    ProductMessageBox(L"使用本插件表示同意以下条款：\n"
                      L"请在使用前熟悉插件的各项功能，备份数据并充分测试；因使用本插件造成的数据丢失或其他损失，"
                      L"开发者不承担任何责任。",
                      caption);
}
}  // namespace

BW_ACTION(BwOpenDirAction) {
    (void)command, (void)value, (void)data;
    ProPath directory = {0};
    // Without the directory Explorer would open a folder of its own choice.
    if (!WorkingDirGet(directory)) return 0;
    // Explorer gets the working directory as its argument and opens that folder.
    ShellExecuteW(NULL, NULL, L"explorer", directory, NULL, SW_SHOW);
    return 0;
}

BW_ACTION(BwQQGroupAction) {
    (void)command, (void)value, (void)data;
    char dialog[] = "BwQQGroup";
    if (ProUIDialogCreate(dialog, dialog) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return 0;
    }
    ProUIPushbuttonActivateActionSet(dialog, "OK", OkButtonAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);
    DialogRunAndDestroy(dialog);
    return 0;
}

BW_ACTION(BwVersionAction) {
    (void)command, (void)value, (void)data;
    CString text;
    // The version line combines the build name with the community line used in the About caption.
    text.Format(L"当前版本：%s\n开发：Brasswork 开发组\n%s，获取更新与交流使用经验。", BW_BUILD_NAME,
                BwCommunityLine);
    ProductMessageBox(text);
    return 0;
}

BW_ACTION(AboutBwAction) {
    (void)command, (void)value, (void)data;
    char dialog[] = "AboutBw";
    // Unlike the other actions here, this returns the dialog's creation status when it fails, and
    // the run's result otherwise.
    int status = ProUIDialogCreate(dialog, dialog);
    if (status != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return status;
    }
    ProUIPushbuttonActivateActionSet(dialog, "OK", AboutOkAction, NULL);
    return DialogRunAndDestroy(dialog);
}
