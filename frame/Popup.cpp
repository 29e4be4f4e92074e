// The plug-in's buttons in the host's popup menu of selected objects.
#include <ProSelection.h>

#include "Brasswork.h"

namespace {

// Each row describes one button: the command name, its action, the wide label given to the popup,
// the narrow name given to the action-menu button, and the callback that decides when the popup
// shows it.
struct PopupRow {
    const char* command;
    uiCmdCmdActFn action;
    const wchar_t* label;
    const char* action_menu_name;  // narrow, code page 936
    uiCmdCmdValFn visibility;
};

// These are declared ahead so that kPopupRows can name them. Their definitions follow below.
uiCmdAccessState SolidSelVisibility(uiCmdCmdId, ProAppData, ProSelection*);
uiCmdAccessState SingleSelVisibility(uiCmdCmdId, ProAppData, ProSelection*);

// Both creation functions walk this table. A row added here is registered as a command, added to
// the action menu and added to the popup.
const PopupRow kPopupRows[] = {
    {"BwIsolate", BwIsolateAction, L"独立显示(bw)", "\xB6\xC0\xC1\xA2\xCF\xD4\xCA\xBE", SolidSelVisibility},
    {"BwHideReverse", BwHideReverseAction, L"反转显示(bw)", "\xB7\xB4\xCF\xF2\xD2\xFE\xB2\xD8", SolidSelVisibility},
    {"BwShowAllComp", BwShowAllCompAction, L"全部显示(bw)", "\xC8\xAB\xB2\xBF\xCF\xD4\xCA\xBE", SolidSelVisibility},
    {"BwMdlNameCopy", BwMdlNameCopyAction, L"复制模型名称(bw)",
     "\xB8\xB4\xD6\xC6\xC4\xA3\xD0\xCD\xC3\xFB\xB3\xC6(bw)", SingleSelVisibility},
    {"BwMdlRename", BwMdlRenameAction, L"快速重命名(bw)", "\xBF\xEC\xCB\xD9\xD6\xD8\xC3\xFC\xC3\xFB(bw)",
     SingleSelVisibility},
};

// Answers 3 when the selection fits, 0 when it does not, 1 when the
// selection buffer cannot be read. Only the first selection is looked at.
uiCmdAccessState SelectionVisibility(bool single, const int* types, int type_count) {
    ProSelection* selections = NULL;
    if (ProSelbufferSelectionsGet(&selections) != PRO_TK_NO_ERROR) return ACCESS_UNAVAILABLE;
    int count = 0;
    // The size status is not checked. count stays 0 on failure, which leaves the state at
    // ACCESS_REMOVE.
    ProArraySizeGet(selections, &count);
    uiCmdAccessState state = ACCESS_REMOVE;
    // SolidSelVisibility asks for at least one selection and SingleSelVisibility for exactly one.
    // In both cases only selections[0] has its type compared.
    if (single ? count == 1 : count > 0) {
        ProModelitem item;
        if (ProSelectionModelitemGet(selections[0], &item) == PRO_TK_NO_ERROR) {
            for (int i = 0; i < type_count; ++i)
                if (item.type == types[i]) state = ACCESS_AVAILABLE;
        }
    }
    // The selection array is freed on every path after a successful read.
    ProSelectionarrayFree(selections);
    return state;
}

uiCmdAccessState SolidSelVisibility(uiCmdCmdId, ProAppData, ProSelection*) {
    static const int types[] = {PRO_ASSEMBLY, PRO_PART};
    return SelectionVisibility(false, types, 2);
}

uiCmdAccessState SingleSelVisibility(uiCmdCmdId, ProAppData, ProSelection*) {
    // These values are compared with the selected item's type. The count 9 is passed beside the
    // array, so the two must change together.
    static const int types[] = {1, 2, 5, 6, 25, 66, 71, 72, 176};
    return SelectionVisibility(true, types, 9);
}

ProError PopupmenuCreateAction(const char* name, ProPopupMenuId) {
    ProPopupMenuId menu = NULL;
    ProPopupmenuIdGet(name, &menu);
    // Only the popup named Sel Obj Menu receives buttons. Every other popup returns here.
    if (CStringA(name).Compare("Sel Obj Menu") != 0) return PRO_TK_NO_ERROR;

    for (const PopupRow& row : kPopupRows) {
        uiCmdCmdId id = 0;
        // The id is found by command name, so PopupmenuFirstCreateAction must already have
        // registered it. Help text comes from the menu file under the command name with _Help
        // appended.
        ProCmdCmdIdFind(row.command, &id);
        ProLine help = {0};
        CString key = CString(row.command) + L"_Help";
        ProMessageToBuffer(help, BW_MENU_FILE, CStringA(key));
        ProPopupmenuButtonAdd(menu, -1, row.command, row.label, help, id, row.visibility, NULL);
    }

    uiCmdCmdId open_drawing = 0;
    // BwOpenDrw is not in kPopupRows. It is registered here at second immediate priority and added
    // to both the popup and the action menu, taking its label and help from the menu file.
    CommandActionAdd("BwOpenDrw", BwOpenDrwAction, uiProe2ndImmediate, PartAsmModeAccess, &open_drawing);
    ProLine label = {0}, help = {0};
    ProMessageToBuffer(label, BW_MENU_FILE, "BwOpenDrw");
    ProMessageToBuffer(help, BW_MENU_FILE, "BwOpenDrw_Help");
    ProPopupmenuButtonAdd(menu, -1, "BwOpenDrw", label, help, open_drawing, SingleSelVisibility, NULL);
    ProMenubarmenuPushbuttonAdd("ActionMenu", "BwOpenDrw", "BwOpenDrw", "BwOpenDrw_Help", NULL, PRO_B_TRUE,
                                open_drawing, BW_MENU_FILE);
    return PRO_TK_NO_ERROR;
}

}  // namespace

// This registers each row's command and action-menu button, then subscribes PopupmenuCreateAction
// to later popup creation, which looks those commands up by name.
ProError PopupmenuFirstCreateAction(const char* /*name*/, ProPopupMenuId /*id*/) {
    for (const PopupRow& row : kPopupRows) {
        uiCmdCmdId id = 0;
        CommandActionAdd(row.command, row.action, uiCmdPrioDefault, PartAsmModeAccess, &id);
        CString help = CString(row.command) + L"_Help";
        ProMenubarmenuPushbuttonAdd("ActionMenu", row.action_menu_name, row.command, CStringA(help), NULL,
                                    PRO_B_TRUE, id, BW_MENU_FILE);
    }
    ProNotificationSet(PRO_POPUPMENU_CREATE_POST, (ProFunction)PopupmenuCreateAction);
    return PRO_TK_NO_ERROR;
}
