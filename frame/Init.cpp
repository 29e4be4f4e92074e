// Plug-in start-up: the host's version, the first-use notice, the menu with
// its commands, the last-directory timer and the selection popup extension.
#include <cwchar>
#include <unordered_map>

#include "Brasswork.h"

// Filled once in user_initialize from the version string the host passes there.
CString HostVersion;
const UINT_PTR LastDirTimerId = 1;

namespace {

const char* const kRegKey = "Software\\PTC\\Creo_Parametric";
const char* const kRegValue = "BwReg";

// One menu command. When designated is set, the command is also offered for toolbar customisation
// under its own name and help text.
struct CommandRow {
    const char* name;
    uiCmdCmdActFn action;
    uiCmdAccessFn access;
    const char* help;
    const char* icon;
    bool designated;
};

// Registration order is the order of the buttons in the menu.
const CommandRow kCommands[] = {
    {"BwOpenDir", BwOpenDirAction, AlwaysAccess, "BwOpenDir_Help", "BwOpenDir.png", true},
    {"BwBackup", BwBackupAction, ModelModeAccess, "BwBackup_Help", "BwBackup.png", true},
    {"NewPart", NewPartAction, ModelModeAccess, "NewPart_Help", "NewPart.png", true},
    {"NewAsm", NewAsmAction, ModelModeAccess, "NewAsm_Help", "NewAsm.png", true},
    {"NewSmt", NewSmtAction, ModelModeAccess, "NewSmt_Help", "NewSmt.png", true},
    {"BatchColor", BatchColorAction, ColorModeAccess, "Color_Help", "RandomColor.png", true},
    {"BwClearAllColor", BwClearAllColorAction, ColorModeAccess, "BwClearAllColor_Help", "BwClearAllColor.png", true},
    {"BwBoxSelSur", BwBoxSelSurAction, ColorModeAccess, "BwBoxSelSur_Help", "BwBoxSelSur.png", true},
    {"BwTransparent", BwTransparentAction, ColorModeAccess, "BwTransparent_Help", "BwTransparent.png", true},
    {"SurfTransparent", SurfTransparentAction, ColorModeAccess, "SurfTransparent_Help", "SurfTransparent.png", true},
    {"BoxSel", BoxSelAction, ModelModeAccess, "BoxSel_Help", "BoxSel.png", true},
    {"SetMat", SetMatAction, PartAsmModeAccess, "SetMat_Help", "SetMat.png", true},
    {"SetBendTable", SetBendTableAction, PartAsmModeAccess, "SetBendTable_Help", "SetBendTable.png", true},
    {"SameScale", SameScaleAction, DrawingModeAccess, "SameScale_Help", "SameScale.png", true},
    {"BwIsolate", BwIsolateAction, ModelModeAccess, "BwIsolate_Help", "BwIsolate.png", true},
    {"BwHideReverse", BwHideReverseAction, ModelModeAccess, "BwHideReverse_Help", "BwHideReverse.png", true},
    {"BwShowAllComp", BwShowAllCompAction, ModelModeAccess, "BwShowAllComp_Help", "BwShowAllComp.png", true},
    {"BwNormalView", BwNormalViewAction, AlwaysAccess, "BwNormalView_Help", "BwNormalView.png", true},
    {"BwParams", BwParamsAction, ModelModeAccess, "BwParams_Help", "BwParams.png", true},
    {"BwRelations", BwRelationsAction, ModelModeAccess, "BwRelations_Help", "BwRelations.png", true},
    {"SetUnit", SetUnitAction, PartAsmModeAccess, "SetUnit_Help", "SetUnit.png", true},
    {"CloneComp", CloneCompAction, ModelModeAccess, "CloneComp_Help", "CloneComp.png", true},
    {"CloneAndReplace", CloneAndReplaceAction, ModelModeAccess, "CloneAndReplace_Help", "CloneAndReplace.png", true},
    {"BwMerge", BwMergeAction, ModelModeAccess, "BwMerge_Help", "BwMerge.png", true},
    {"BwMergeTo", BwMergeToAction, ModelModeAccess, "BwMergeTo_Help", "BwMergeTo.png", true},
    {"TweViews", TweViewsAction, ColorModeAccess, "TweViews_Help", "TweViews.png", true},
    {"NewDraw", NewDrawAction, ColorModeAccess, "NewDraw_Help", "NewDraw.png", true},
    {"BwExStp", BwExStpAction, ModelModeAccess, "BwExStp_Help", "BwExStp.png", true},
    {"BwExIgs", BwExIgsAction, ModelModeAccess, "BwExIgs_Help", "BwExIgs.png", true},
    {"BwExSat", BwExSatAction, ModelModeAccess, "BwExSat_Help", "BwExSat.png", true},
    {"BwBom", BwBomAction, ModelModeAccess, "BwBom_Help", "BwBom.png", true},
    {"BwRename", BwRenameAction, ModelModeAccess, "BwRename_Help", "BwRename.png", true},
    {"BwRemoveCons", BwRemoveConsAction, ModelModeAccess, "BwRemoveCons_Help", "BwRemoveCons.png", true},
    {"BwExport", BwExportAction, AlwaysAccess, "BwExport_Help", "BwExport.png", true},
    {"BwMdlCount", BwMdlCountAction, ModelModeAccess, "BwMdlCount_Help", "BwMdlCount.png", true},
    {"BwNewDrw", BwNewDrwAction, ModelModeAccess, "BwNewDrw_Help", "BwNewDrw.png", true},
    {"BwDimModify", BwDimModifyAction, DrawingModeAccess, "BwDimModify_Help", "BwDimModify.png", true},
    {"BwFrmReplace", BwFrmReplaceAction, AlwaysAccess, "BwFrmReplace_Help", "BwFrmReplace.png", true},
    {"BwDrwScaleCheck", BwDrwScaleCheckAction, AlwaysAccess, "BwDrwScaleCheck_Help", "BwDrwScaleCheck.png", true},
    {"BwSimRep", BwSimRepAction, ModelModeAccess, "BwSimRep_Help", "BwSimRep.png", true},
    {"BwBox", BwBoxAction, ModelModeAccess, "BwBox_Help", "BwBox.png", true},
    {"BwExportDwg", BwExportDwgAction, DrawingModeAccess, "BwExportDwg_Help", "BwExportDwg.png", true},
    {"BwExportPdf", BwExportPdfAction, DrawingModeAccess, "BwExportPdf_Help", "BwExportPdf.png", true},
    {"BwMdlNameCopy", BwMdlNameCopyAction, ModelModeAccess, "BwMdlNameCopy_Help", "BwMdlNameCopy.png", true},
    {"BwMdlRename", BwMdlRenameAction, ModelModeAccess, "BwMdlRename_Help", "BwMdlRename.png", true},
    {"BwConfig", BwConfigAction, AlwaysAccess, "BwConfig_Help", "BwConfig.png", true},
    {"ForTest", ForTestAction, AlwaysAccess, "ForTest_Help", "ForTest.png", true},
    {"BwQQGroup", BwQQGroupAction, AlwaysAccess, "BwQQGroup_Help", "BwQQGroup.png", false},
    {"BwVersion", BwVersionAction, AlwaysAccess, "BwVersion_Help", "BwVersion.png", false},
    {"AboutBw", AboutBwAction, AlwaysAccess, "AboutBw_Help", "AboutBrasswork.png", false},
};

// The plug-in's actions by the command the host knows them by.
std::unordered_map<uiCmdCmdId, uiCmdCmdActFn> CommandActions;
// The number of dispatches of this module that have not returned yet. Nested commands raise it
// past one.
int CommandDepth = 0;

// The commands under way in every Brasswork file the host has loaded. With
// both deliverables registered, the menu commands run through the actions of
// the one registered first, so the other learns of them only through the
// process: a count in an environment variable named after the process (a
// program started meanwhile inherits it under its parent's id, which it
// never asks for).
CString SharedCommandsName() {
    CString name;
    name.Format(L"BRASSWORK_COMMANDS_%lu", static_cast<unsigned long>(GetCurrentProcessId()));
    return name;
}

// Zero stands for an absent variable, an unreadable one, or a text of 16 or more characters.
// Parsed values outside 1 to 999999 also read as zero.
int SharedCommandsGet() {
    wchar_t text[16] = {0};
    DWORD length = GetEnvironmentVariableW(SharedCommandsName(), text, 16);
    if (length == 0 || length >= 16) return 0;
    long count = wcstol(text, NULL, 10);
    return count > 0 && count < 1000000 ? static_cast<int>(count) : 0;
}

// A count of zero or less removes the variable, so an idle process keeps no stale entry.
void SharedCommandsSet(int count) {
    if (count <= 0) {
        SetEnvironmentVariableW(SharedCommandsName(), NULL);
        return;
    }
    CString text;
    text.Format(L"%d", count);
    SetEnvironmentVariableW(SharedCommandsName(), text);
}

// Both counters rise when a dispatch starts and fall when it ends. The destructor runs on every
// return path, including early returns and exceptions, so they cannot stay raised.
struct CommandUnderWay {
    CommandUnderWay() {
        ++CommandDepth;
        SharedCommandsSet(SharedCommandsGet() + 1);
    }
    ~CommandUnderWay() {
        SharedCommandsSet(SharedCommandsGet() - 1);
        --CommandDepth;
    }
    CommandUnderWay(const CommandUnderWay&) = delete;
    CommandUnderWay& operator=(const CommandUnderWay&) = delete;
};

// Every command of the plug-in is run from here.
int CommandDispatch(uiCmdCmdId command, uiCmdValue* value, void* data) {
    auto found = CommandActions.find(command);
    if (found == CommandActions.end()) return 0;
    CommandUnderWay running;
    return found->second(command, value, data);
}

// Shows the notice dialog; answers the status of the first failing dialog call.
int ShowFirstUseNotice() {
    char dialog[] = "BwInit.res";
    int status = ProUIDialogCreate(dialog, dialog);
    if (status != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return status;
    }
    ProUIPushbuttonActivateActionSet(dialog, "OK", OkButtonAction, NULL);
    return DialogRunAndDestroy(dialog);
}

// For each row in table order, the action is added through CommandActionAdd, its button goes into
// "Menu", the icon is attached and, if requested, the command is designated.
void RegisterCommands() {
    for (const CommandRow& row : kCommands) {
        uiCmdCmdId id = 0;
        CommandActionAdd(row.name, row.action, uiProe2ndImmediate, row.access, &id);
        ProMenubarmenuPushbuttonAdd("Menu", row.name, row.name, row.help, NULL, PRO_B_TRUE, id, BW_MENU_FILE);
        ProCmdIconSet(id, row.icon);
        if (row.designated) ProCmdDesignate(id, row.name, row.help, row.name, BW_MENU_FILE);
    }
}

}  // namespace

ProError PopupmenuFirstCreateAction(const char* name, ProPopupMenuId id);

ProError CommandActionAdd(const char* name, uiCmdCmdActFn action, uiCmdPriority priority, uiCmdAccessFn access,
                          uiCmdCmdId* id) {
    // The host always calls CommandDispatch, and the map ties the host's id to the real action. A
    // failed add leaves the map untouched.
    ProError status = ProCmdActionAdd(name, CommandDispatch, priority, access, PRO_B_FALSE, PRO_B_FALSE, id);
    // A name the host knows keeps its first action.
    if (status == PRO_TK_NO_ERROR) CommandActions[*id] = action;
    return status;
}

// This is true while this module runs a command, or while any Brasswork module in the process
// does. This module's own commands are counted in both places.
bool CommandRunning() { return CommandDepth > 0 || SharedCommandsGet() > 0; }

void OkButtonAction(char* dialog, char* /*component*/, ProAppData /*appdata*/) { ProUIDialogExit(dialog, 1); }

extern "C" int user_initialize(int /*argc*/, char* /*argv*/[], char* version, char* /*build*/,
                               wchar_t /*err_buff*/[80]) {
    HostVersion = CString(version);

    // Three separate reads before deciding, as the counter may be anything.
    bool is501 = RegStringValueCompare(kRegKey, kRegValue, L"501") == 0;
    bool is502 = RegStringValueCompare(kRegKey, kRegValue, L"502") == 0;
    bool is503 = RegStringValueCompare(kRegKey, kRegValue, L"503") == 0;
    if (!is503 || is501 || is502) {
        int status = ShowFirstUseNotice();
        // If the notice dialog fails, initialisation stops with its status, and no menu or command
        // is registered.
        if (status != PRO_TK_NO_ERROR) return status;
        const wchar_t* next = is501 ? L"502" : (is502 ? L"503" : L"501");
        RegStringValueSet(kRegKey, kRegValue, next);
    }

    // The menu is created before the commands because every command's button is added into "Menu".
    ProMenubarMenuAdd("Menu", "Menu", "Help", PRO_B_TRUE, BW_MENU_FILE);
    RegisterCommands();

    // LastDirTimerProc is called every 2000 ms from plug-in start onward.
    SetTimer(NULL, LastDirTimerId, 2000, LastDirTimerProc);

    CString rmb = SettingValue(TextConfigFilePath(L"BwConfig.ini"), L"RmbDisable", L"value");
    // The popup extension is hooked only when RmbDisable is stored as "0". A missing or other
    // value leaves it off.
    if (rmb.CompareNoCase(L"0") == 0)
        ProNotificationSet(PRO_POPUPMENU_CREATE_POST, (ProFunction)PopupmenuFirstCreateAction);
    return PRO_TK_NO_ERROR;
}
