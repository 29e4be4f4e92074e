// Brasswork: shared declarations of the plug-in frame used by every tool.
#pragma once

#include <ProArray.h>
#include <ProCore.h>
#include <ProMenuBar.h>
#include <ProMessage.h>
#include <ProToolkit.h>
#include <ProUI.h>
#include <ProUtil.h>

#include <afx.h>
#include <string>
#include <windows.h>

// The deliverable's own name: the plug-in file looks itself up by it.
#if PRO_TK_LEVEL >= 509
#define BW_BUILD_NAME L"5.0C9"
#else
#define BW_BUILD_NAME L"5.0C3"
#endif
#define BW_MODULE_NAME L"Brasswork" BW_BUILD_NAME L".dll"

#define BW_MENU_FILE L"bwMenu.txt"
#define BW_MSG_FILE L"bwmsg_display.txt"

// ---- start-up and shut-down ------------------------------------------
extern CString HostVersion;
extern const UINT_PTR LastDirTimerId;
extern "C" int user_initialize(int argc, char* argv[], char* version, char* build, wchar_t err_buff[80]);
extern "C" void user_terminate(void);
int RegStringValueCompare(const char* key_path, const char* value_name, const wchar_t* expected);
int RegStringValueSet(const char* key_path, const char* value_name, const wchar_t* value);
void OkButtonAction(char* dialog, char* component, ProAppData appdata);
void CALLBACK LastDirTimerProc(HWND window, UINT message, UINT_PTR timer_id, DWORD time);
// The working directory, ending with its separator. When the host cannot
// hand it over (a directory longer than its paths), the plain box says the
// command is cancelled and FALSE comes back: a command that needs it ends
// before it asks or changes anything, and builds no path on an empty one.
BOOL WorkingDirGet(ProPath directory);
// Registers a command whose action runs through the frame, so the frame
// knows while a command of the plug-in is under way (ProCmdActionAdd's
// answers).
ProError CommandActionAdd(const char* name, uiCmdCmdActFn action, uiCmdPriority priority, uiCmdAccessFn access,
                          uiCmdCmdId* id);
// True from a command action's start to its return, its dialogs, prompts,
// choosers and picks included: a command of this plug-in file, or of another
// Brasswork file loaded in the same host.
bool CommandRunning();

// ---- availability -----------------------------------------------------
uiCmdAccessState ModelModeAccess(uiCmdAccessMode access_mode);
uiCmdAccessState ColorModeAccess(uiCmdAccessMode access_mode);
uiCmdAccessState PartAsmModeAccess(uiCmdAccessMode access_mode);
uiCmdAccessState DrawingModeAccess(uiCmdAccessMode access_mode);
uiCmdAccessState AlwaysAccess(uiCmdAccessMode access_mode);

// ---- settings ---------------------------------------------------------
// Settings file beside the plug-in file: <plug-in folder>\BWconfig\<name>.
CString ConfigFilePath(const wchar_t* file_name);
// The registered text directory; empty when the toolkit can't tell it.
CString TextDirPath();
// Settings file under the registered text directory: <text dir>\BWconfig\<name>.
// This and the paths beside the plug-in file are empty when the plug-in can't
// learn its folder: no other folder's files are taken for its own.
CString TextConfigFilePath(const wchar_t* file_name);
// Something (a file or a folder) is there under the path.
bool PathTaken(const CString& path);
// A folder beside the plug-in file ("tp", "bwudf").
CString PluginFolderPath(const wchar_t* folder_name);
// One setting as stored (empty when the file, section or key is missing).
CString SettingRead(const CString& file, const wchar_t* section, const wchar_t* key);
// A setting read with the key "value" or "content": every space removed.
CString SettingValue(const CString& file, const wchar_t* section, const wchar_t* key);
// The items of a comma list in order: "，" taken as ",", empty items dropped.
void CommaListSplit(const CString& list, CStringArray& items);
// A comma list: spaces removed, then split as CommaListSplit does.
void SettingList(const CString& file, const wchar_t* section, const wchar_t* key, CStringArray& items);
// Every settings write: the value is written as one line, cut at its first
// line break (CR or LF).
BOOL SettingWrite(const CString& file, const wchar_t* section, const wchar_t* key, const wchar_t* value);
// The plain box of a save action whose writes did not all reach the file
// (a read-only file, a folder the user may not write): one box a save.
void SettingsSaveFailedTell(const CString& file);

// ---- dialogs ------------------------------------------------------------
// Runs a created dialog modally and destroys it. A failing activation or
// destruction shows its plain box ("UIDialog Activate error!", "UIDialog
// Destroy error!") and answers that status; the dialog is destroyed on every
// path it can be, and a failed destruction after a failed activation shows
// its box too (the activation's status is answered).
int DialogRunAndDestroy(char* dialog);

// ---- message-area prompts --------------------------------------------
// Reads the answer to the prompt just shown: at most 32 characters into
// `text` (PRO_LINE_SIZE characters of room). TRUE only for a typed answer or
// the offered default; a quit, an empty line without default or a host that
// fails the read answers FALSE, and the prompting command then ends.
BOOL PromptNameRead(wchar_t* text);

// ---- message boxes ----------------------------------------------------
extern const wchar_t* const BwCaption;        // product caption
extern const wchar_t* const BwCommunityLine;  // follows "|" in success texts
extern CString MessageText;                   // shared composition buffer of the tools
// Top-most box with the product caption and no owner.
void ProductMessageBox(const wchar_t* text);
void ProductMessageBox(const wchar_t* text, const wchar_t* caption);
// Items of a message one a line; past twenty, the count of all.
CString MessageListLines(const CStringArray& items);
// The file lists of one ProFilesList call on the working directory (latest
// versions, full paths); freed on every path.
struct FileList {
    ProPath* files = NULL;
    ProPath* folders = NULL;
    int count = 0;
    FileList() = default;
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;
    ~FileList();
    // False when the lists cannot be had, also when the host cannot list
    // the working directory (the count stays 0); a folder without a match
    // answers true with the count at 0.
    bool List(const wchar_t* pattern);
};
// A model or file name as Windows and the host compare names, letter case
// aside: the key of the sets and maps that keep a run's names apart.
std::wstring NameKey(const CString& name);
// "p2.drw.12" -> "p2.drw"; a name without a version stays.
CString VersionCut(const CString& file);
// A file (no folder) in the folder that Windows takes for NAME.ext or
// NAME.ext.N, whatever the version and letter case.
bool ModelFileIn(const CString& folder, const CString& name, const wchar_t* extension);
// Adds the name to what a batch tool could not do, unless it is there.
void MissedAdd(CStringArray& missed, const CString& name);
// What a batch tool could not do, in the product box: "\tHEADER：\n", the
// names one a line (MessageListLines), "\t".
void MissedListBox(const wchar_t* header, const CStringArray& missed);

// ---- dialog helpers ----------------------------------------------------
// The first selected button of a radio group; empty when none.
CStringA RadioSelected(char* dialog, const char* group);
// Creates the dialog ("UIDialog Create error!" when it can't be), gives its
// apply button the action, lets its close button and its window close end
// it, and runs it with DialogRunAndDestroy.
void ApplyDialogRun(char* dialog, const char* apply_button, ProUIAction apply, const char* close_button);

// ---- command actions ---------------------------------------------------
#define BW_ACTION(name) int name(uiCmdCmdId command, uiCmdValue* value, void* data)
BW_ACTION(BwOpenDirAction);
BW_ACTION(BwBackupAction);
BW_ACTION(NewPartAction);
BW_ACTION(NewAsmAction);
BW_ACTION(NewSmtAction);
BW_ACTION(BatchColorAction);
BW_ACTION(BwClearAllColorAction);
BW_ACTION(BwBoxSelSurAction);
BW_ACTION(BwTransparentAction);
BW_ACTION(SurfTransparentAction);
BW_ACTION(BoxSelAction);
BW_ACTION(SetMatAction);
BW_ACTION(SetBendTableAction);
BW_ACTION(SameScaleAction);
BW_ACTION(BwIsolateAction);
BW_ACTION(BwHideReverseAction);
BW_ACTION(BwShowAllCompAction);
BW_ACTION(BwNormalViewAction);
BW_ACTION(BwParamsAction);
BW_ACTION(BwRelationsAction);
BW_ACTION(SetUnitAction);
BW_ACTION(CloneCompAction);
BW_ACTION(CloneAndReplaceAction);
BW_ACTION(BwMergeAction);
BW_ACTION(BwMergeToAction);
BW_ACTION(TweViewsAction);
BW_ACTION(NewDrawAction);
BW_ACTION(BwExStpAction);
BW_ACTION(BwExIgsAction);
BW_ACTION(BwExSatAction);
BW_ACTION(BwBomAction);
BW_ACTION(BwRenameAction);
BW_ACTION(BwRemoveConsAction);
BW_ACTION(BwExportAction);
BW_ACTION(BwMdlCountAction);
BW_ACTION(BwNewDrwAction);
BW_ACTION(BwDimModifyAction);
BW_ACTION(BwFrmReplaceAction);
BW_ACTION(BwDrwScaleCheckAction);
BW_ACTION(BwSimRepAction);
BW_ACTION(BwBoxAction);
BW_ACTION(BwExportDwgAction);
BW_ACTION(BwExportPdfAction);
BW_ACTION(BwMdlNameCopyAction);
BW_ACTION(BwMdlRenameAction);
BW_ACTION(BwConfigAction);
BW_ACTION(ForTestAction);
BW_ACTION(BwQQGroupAction);
BW_ACTION(BwVersionAction);
BW_ACTION(AboutBwAction);
BW_ACTION(BwOpenDrwAction);
