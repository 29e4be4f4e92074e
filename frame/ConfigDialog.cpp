// The settings dialog: the only writer of BwConfig.ini beside the plug-in file.
#include <ProCore.h>
#include <ProUtil.h>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwVisit.h"

namespace {

// Radio groups in the order the dialog loads them; the file stores the
// selected button's name under the key "value".
const wchar_t* const kLoadRadios[] = {L"SetLastDir", L"AsmAssembly", L"PrtAssembly", L"SmtAssembly",
                                      L"RmbDisable", L"TweViewsUseAutoMainView", L"CompCopyAutoNum",
                                      L"BwRandomColorOpt", L"BwExportDwgDIr", L"BwExportPdfDIr"};
// These are the same ten groups as for loading, in another order. Each group is its own section
// with its own key, so the write order does not change the file's content.
const wchar_t* const kSaveRadios[] = {L"SetLastDir", L"AsmAssembly", L"PrtAssembly", L"SmtAssembly",
                                      L"CompCopyAutoNum", L"BwExportDwgDIr", L"BwExportPdfDIr",
                                      L"BwRandomColorOpt", L"RmbDisable", L"TweViewsUseAutoMainView"};

// One template-picking row: its pick button, the INI section that holds the path, which is also
// the input panel's name, and the file dialog's title.
struct TemplateRow {
    const char* button;
    const wchar_t* section;  // also the input panel's name
    const wchar_t* title;
};
const TemplateRow kTemplates[] = {
    {"SelA0Asm", L"A0Asmpath", L"请选择A0组件模板"},    {"SelA0Prt", L"A0Prtpath", L"请选择A0零件模板"},
    {"SelA1Asm", L"A1Asmpath", L"请选择A1组件模板"},    {"SelA1Prt", L"A1Prtpath", L"请选择A1零件模板"},
    {"SelA2Asm", L"A2Asmpath", L"请选择A2组件模板"},    {"SelA2Prt", L"A2Prtpath", L"请选择A2零件模板"},
    {"SelA3Asm", L"A3Asmpath", L"请选择A3组件模板"},    {"SelA3Prt", L"A3Prtpath", L"请选择A3零件模板"},
    {"SelA4Asm", L"A4Asmpath", L"请选择A4组件模板"},    {"SelA4Prt", L"A4Prtpath", L"请选择A4零件模板"},
    {"SelA4HAsm", L"A4HAsmpath", L"请选择A4横向组件模板"}, {"SelA4HPrt", L"A4HPrtpath", L"请选择A4横向零件模板"},
};

// This is a linear, case-sensitive match on the pressed button's name. A button not in the table
// gives NULL and the pick does nothing.
const TemplateRow* TemplateOfButton(const char* button) {
    for (const TemplateRow& row : kTemplates)
        if (CStringA(row.button).Compare(button) == 0) return &row;
    return NULL;
}

// Writes every radio group and every template path, even after a failed write. Failure is reported
// once, at the end, for the whole file.
void BwConfigSaveAction(char* dialog, char* /*component*/, ProAppData /*appdata*/) {
    CString file = ConfigFilePath(L"BwConfig.ini");
    BOOL saved = TRUE;
    for (const wchar_t* group : kSaveRadios) {
        int count = 0;
        char** names = NULL;
        ProUIRadiogroupSelectednamesGet(dialog, CStringA(group), &count, &names);
        // A group without a selection is stored as empty text.
        CString value = count > 0 && names ? CString(names[0]) : CString();
        if (names) ProStringarrayFree(names, count);
        if (!SettingWrite(file, group, L"value", value)) saved = FALSE;
    }
    for (const TemplateRow& row : kTemplates) {
        wchar_t* text = NULL;
        ProUIInputpanelValueGet(dialog, CStringA(row.section), &text);
        // An empty or unreadable panel is stored as an empty path, not skipped.
        if (!SettingWrite(file, row.section, L"path", text ? text : L"")) saved = FALSE;
        if (text) ProWstringFree(text);
    }
    if (!saved) SettingsSaveFailedTell(file);
}

void TemplatePickAction(char* dialog, char* component, ProAppData /*appdata*/) {
    const TemplateRow* row = TemplateOfButton(component);
    if (!row) return;
    ProPath start = {0};
    bool has_start = false;
    // If the host has a pro_format_dir setting, the file dialog opens there; otherwise FileOpen
    // gets NULL and picks its own start.
    if (ConfigOptionFirst(L"pro_format_dir", start) == PRO_TK_NO_ERROR) has_start = true;
    ProPath chosen = {0};
    ProLine title = {0};
    // Title and filter are copied into line-sized buffers, one short of the size, so they stay
    // terminated.
    ProWstringCopy(row->title, title, PRO_LINE_SIZE - 1);
    ProLine filter = {0};
    ProWstringCopy(L"*.drw", filter, PRO_LINE_SIZE - 1);
    ProError status = FileOpen(title, filter, has_start ? start : NULL, chosen);
    // A cancelled or failed pick leaves the panel's text as it was.
    if (status != PRO_TK_NO_ERROR) return;
    ProUIInputpanelValueSet(dialog, CStringA(row->section), chosen);
}

}  // namespace

// Opens the settings dialog. The handlers are attached first, every radio group and path panel is
// filled from BwConfig.ini, and then the dialog runs until it is closed.
BW_ACTION(BwConfigAction) {
    (void)command, (void)value, (void)data;
    char dialog[] = "BwConfig";
    if (ProUIDialogCreate(dialog, dialog) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return 0;
    }
    ProUIPushbuttonActivateActionSet(dialog, "save", BwConfigSaveAction, NULL);
    for (const TemplateRow& row : kTemplates)
        ProUIPushbuttonActivateActionSet(dialog, row.button, TemplatePickAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);

    CString file = ConfigFilePath(L"BwConfig.ini");
    for (const wchar_t* group : kLoadRadios) {
        // Shown as stored: a value with blanks selects no button.
        CStringA name(SettingRead(file, group, L"value"));
        // The one-element name array points into the string declared above it, which lives until
        // the end of this loop pass, after the call has returned.
        char* names[] = {const_cast<char*>(name.GetString())};
        ProUIRadiogroupSelectednamesSet(dialog, CStringA(group), 1, names);
    }
    for (const TemplateRow& row : kTemplates)
        ProUIInputpanelValueSet(dialog, CStringA(row.section), SettingRead(file, row.section, L"path"));

    DialogRunAndDestroy(dialog);
    return 0;
}
