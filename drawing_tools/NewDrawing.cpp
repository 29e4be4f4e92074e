// New drawings from templates: a model's drawing of the same name is opened
// when it exists, else made from the plug-in's template "bw.drw" with a
// chosen format (NewDraw) or from a configured size template (BwNewDrw).
// The popup command BwOpenDrw only opens.
#include <ProDrawing.h>
#include <ProDrawingExport.h>
#include <ProMdl.h>
#include <ProModelitem.h>
#include <ProSelection.h>
#include <ProWindows.h>

#include <cstring>

#include "Brasswork.h"
#include "BwDrawings.h"
#include "BwLevel.h"
#include "BwVisit.h"

namespace {

const wchar_t* const kOneOnly = L"\t当前模式只能选择1个元件\t";
const wchar_t* const kPartOrAsmOnly = L"\t当前模式仅可选择零件或者组件\t";
const wchar_t* const kNotConfigured = L"\t当前所选模板未配置，请在 Brasswork设置 功能中配置后再试。\t";
const wchar_t* const kNotRetrievable = L"当前模板无法检索，请检查模板设置是否正确。\n";
const wchar_t* const kNoDrawing = L"\t同名工程图打开失败，请确认该模型工程图在当前工作目录是否存在。\t";
// The three %s are, in order, the drawing's label, the label of the first model it shows and the
// label of the model asked for, as DrawingOfModel fills them.
const wchar_t* const kOtherModel = L"工程图“%s”显示的是模型“%s”，不是模型“%s”的工程图，未打开也未新建工程图。";


// The model a new drawing is for; a manufacturing model stands for its assembly.
ProMdl ToolModel(ProMdl model) {
    // A failed type query leaves PRO_TYPE_INVALID, so the model is returned unchanged.
    ProMdlType type = PRO_TYPE_INVALID;
    ProMdlTypeGet(model, &type);
    if (type == PRO_MFG) {
        ProAssembly assembly = NULL;
        // A manufacturing model with no assembly to give stands for itself.
        if (ProMfgAssemGet(model, &assembly) == PRO_TK_NO_ERROR && assembly) return assembly;
    }
    return model;
}

// Only these four creation statuses have a name; any other failure gives NULL, and NewDrawAction
// then shows no message.
const wchar_t* CreationStatusName(ProError status) {
    switch (status) {
    case PRO_TK_NO_PERMISSION: return L"PRO_TK_NO_PERMISSION";
    case PRO_TK_DWGCREATE_ERRORS: return L"PRO_TK_DWGCREATE_ERRORS";
    case PRO_TK_E_FOUND: return L"PRO_TK_E_FOUND";
    case PRO_TK_E_NOT_FOUND: return L"PRO_TK_E_NOT_FOUND";
    default: return NULL;
    }
}

// BwConfig.ini section of a size template: "A3" + "Prt" + "path".
CString SizeTemplateSection(const char* size, const char* kind) {
    // Matching is exact and case-sensitive: only these six sizes with kind "asm" or "prt" make a
    // section, for example "A4H" and "prt" give "A4HPrtpath". Anything else gives an empty
    // section, which BwCreateDrwAction reports as not configured.
    static const char* const kSizes[] = {"A0", "A1", "A2", "A3", "A4", "A4H"};
    bool known = false;
    for (const char* s : kSizes) known = known || strcmp(s, size) == 0;
    if (!known) return CString();
    if (strcmp(kind, "asm") == 0) return CString(size) + L"Asmpath";
    if (strcmp(kind, "prt") == 0) return CString(size) + L"Prtpath";
    return CString();
}

// Runs on the BwNewDrw dialog's create button. It reads the size and kind radio choices and looks
// up that template's path in BwConfig.ini. The template is retrieved, and then the drawing is made
// under the model's name.
void BwCreateDrwAction(char* dialog, char* component, ProAppData data) {
    (void)component, (void)data;
    ProPath start_dir = {0};
    // Nothing here leaves the working directory; an unknown one is not set.
    if (ProDirectoryCurrentGet(start_dir) != PRO_TK_NO_ERROR) start_dir[0] = L'\0';
    CStringA size = RadioSelected(dialog, "RadioSize");
    CStringA kind = RadioSelected(dialog, "RadioType");

    ProMdl current = NULL;
    // Without a current model the button does nothing.
    if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) return;
    ProMdl model = ToolModel(current);
    ProName drawing_name = {0};
    ProMdlNameGet(model, drawing_name);
    ProModel record = {};
    ModelRecordFill(model, &record);

    CString section = SizeTemplateSection(size, kind);
    CString path;
    if (!section.IsEmpty()) path = SettingRead(ConfigFilePath(L"BwConfig.ini"), section, L"path");
    if (path.IsEmpty()) {
        ProductMessageBox(kNotConfigured);
        return;
    }
    ProPath template_path = {0};
    // A path longer than the host's paths names no template it can open;
    // cut, it could name another file.
    BOOL fits = path.GetLength() <= PRO_PATH_SIZE - 1;
    if (fits) ProWstringCopy(path, template_path, PRO_PATH_SIZE - 1);
    ProMdl template_model = NULL;
    // The template is retrieved before creation, so a bad or too long path gets a message naming
    // the path instead of a creation failure.
    if (!fits || ModelRetrieve(template_path, PRO_DRAWING, &template_model) != PRO_TK_NO_ERROR) {
        MessageText = kNotRetrievable;
        MessageText += path;
        ProductMessageBox(MessageText);
        return;
    }
    ProDrawing drawing = NULL;
    ProDwgcreateErrs errors = NULL;
    ProError status = ProDrawingFromTmpltCreate(drawing_name, template_path, &record, PRO_DWGCREATE_DISPLAY_DRAWING,
                                                &drawing, &errors);
    if (start_dir[0]) ProDirectoryChange(start_dir);
    // A failed creation shows no message here.
    if (status == PRO_TK_NO_ERROR) DrawingWindowShow(drawing_name, drawing);
}

}  // namespace

// First value of "pro_format_dir", empty when it has none.
void FormatDirGet(ProPath folder) {
    if (ConfigOptionFirst(L"pro_format_dir", folder) != PRO_TK_NO_ERROR) folder[0] = L'\0';
}

// When the selection buffer cannot be read, the current model is used. Otherwise exactly one
// selected part or assembly is required, and every other case shows a message and returns FALSE. A
// manufacturing model is then replaced by its assembly.
BOOL ToolModelGet(ProMdl* model) {
    ProSelection* selections = NULL;
    if (ProSelbufferSelectionsGet(&selections) != PRO_TK_NO_ERROR) {
        if (ProMdlCurrentGet(model) != PRO_TK_NO_ERROR) return FALSE;
    } else {
        int count = 0;
        ProArraySizeGet(selections, &count);
        ProModelitem item = {};
        if (count != 1 || ProSelectionModelitemGet(selections[0], &item) != PRO_TK_NO_ERROR) {
            ProSelectionarrayFree(selections);
            ProductMessageBox(kOneOnly);
            return FALSE;
        }
        // The array is freed on both paths before any further return.
        ProSelectionarrayFree(selections);
        if (item.type != PRO_ASSEMBLY && item.type != PRO_PART) {
            ProductMessageBox(kPartOrAsmOnly);
            return FALSE;
        }
        if (ProModelitemMdlGet(&item, model) != PRO_TK_NO_ERROR) return FALSE;
    }
    *model = ToolModel(*model);
    return TRUE;
}

// Returns TRUE when any solid of the drawing is the model, or when it has none. shown receives the
// label of the first solid, or stays empty when there are no solids.
BOOL DrawingShowsModel(ProMdl drawing, ProMdl model, CString* shown) {
    // A drawing whose models cannot be had shows none that could be named.
    ProSolid* solids = NULL;
    if (ProDrawingSolidsCollect(drawing, &solids) != PRO_TK_NO_ERROR || !solids) return TRUE;
    int count = 0;
    ProArraySizeGet(solids, &count);
    // No solids counts as a match: with count 0, shows starts TRUE and the loop never runs.
    BOOL shows = count < 1;
    for (int i = 0; i < count && !shows; ++i) shows = solids[i] == model;
    if (shown) *shown = count > 0 ? ModelLabel(solids[0]) : CString();
    ProArrayFree(reinterpret_cast<ProArray*>(&solids));
    return shows;
}

// Callers return right after a FALSE, so a same-named drawing of another model is neither opened
// nor replaced by a new one.
BOOL DrawingOfModel(ProMdl drawing, ProMdl model) {
    CString shown;
    if (DrawingShowsModel(drawing, model, &shown)) return TRUE;
    MessageText.Format(kOtherModel, ModelLabel(drawing).GetString(), shown.GetString(), ModelLabel(model).GetString());
    AfxMessageBox(MessageText);
    return FALSE;
}

void DrawingWindowShow(const wchar_t* name, ProMdl drawing) {
    int window = -1;
    // A window that cannot be made ends this silently.
    if (WindowCreate(name, PRO_DRAWING, &window) != PRO_TK_NO_ERROR) return;
    // Made current first so that ProMdlDisplay draws into this window.
    ProWindowCurrentSet(window);
    // The window shows the drawing even where the host opens it empty.
    ProMdlDisplay(drawing);
    ProWindowActivate(window);
}

// An existing drawing of the model's name is opened instead of making a new one. Otherwise the
// user picks a .frm format, starting from pro_format_dir. The drawing is made from bw.drw, and
// that format is then added to it.
BW_ACTION(NewDrawAction) {
    (void)command, (void)value, (void)data;
    ProMdl model = NULL;
    if (!ToolModelGet(&model)) return 0;

    ProName drawing_name = {0};
    if (ProMdlNameGet(model, drawing_name) != PRO_TK_NO_ERROR) return 0;
    ProModel record = {};
    ModelRecordFill(model, &record);

    ProMdl drawing = NULL;
    if (ModelRetrieve(drawing_name, PRO_DRAWING, &drawing) == PRO_TK_NO_ERROR) {
        if (DrawingOfModel(drawing, model)) DrawingWindowShow(drawing_name, drawing);
        return 0;
    }

    ProPath format_dir;
    FormatDirGet(format_dir);
    ProPath start_dir = {0};
    // The drawing is made in the template folder and the user is taken back
    // afterwards: without the working directory nothing is asked.
    if (!WorkingDirGet(start_dir)) return 0;
    ProPath chosen = {0};
    // A cancelled chooser ends the command before any directory change.
    if (FileOpen(L"请选择工程图模板", L"*.frm", format_dir, chosen) != PRO_TK_NO_ERROR) return 0;
    ProName format_name = {0};
    FileNameGet(chosen, format_name);

    // bw.drw is named without a folder, so it is found only because the plug-in's tp folder is
    // current during creation.
    ProDirectoryChange(PluginFolderPath(L"tp"));
    ProDwgcreateErrs errors = NULL;
    ProError status = ProDrawingFromTmpltCreate(drawing_name, L"bw.drw", &record, PRO_DWGCREATE_DISPLAY_DRAWING,
                                                &drawing, &errors);
    // Restored right after creation, so neither success nor failure leaves the user in tp.
    ProDirectoryChange(start_dir);

    if (status == PRO_TK_NO_ERROR) {
        DrawingWindowShow(drawing_name, drawing);
        ProMdl format = NULL;
        // The format is looked up only after the drawing exists; if it cannot be retrieved, the
        // drawing stays without it and no message is shown.
        if (ModelRetrieve(format_name, PRO_DWGFORM, &format) == PRO_TK_NO_ERROR)
            ProDrawingFormatAdd(drawing, 1, model, format, 1);
        return 0;
    }
    if (const wchar_t* name = CreationStatusName(status)) AfxMessageBox(name);
    return 0;
}

// Opens the model's existing drawing when there is one. Otherwise it shows the BwNewDrw dialog,
// whose create button runs BwCreateDrwAction.
BW_ACTION(BwNewDrwAction) {
    (void)command, (void)value, (void)data;
    ProMdl current = NULL;
    if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) return 0;
    ProMdlType type = PRO_TYPE_INVALID;
    // The type is that of the current model before ToolModel, so a manufacturing model preselects
    // neither kind.
    ProMdlTypeGet(current, &type);
    ProMdl model = ToolModel(current);
    ProName drawing_name = {0};
    if (ProMdlNameGet(model, drawing_name) != PRO_TK_NO_ERROR) return 0;

    ProMdl drawing = NULL;
    if (ModelRetrieve(drawing_name, PRO_DRAWING, &drawing) == PRO_TK_NO_ERROR) {
        if (DrawingOfModel(drawing, model)) DrawingWindowShow(drawing_name, drawing);
        return 0;
    }

    char dialog[] = "BwNewDrw";
    if (ProUIDialogCreate(dialog, dialog) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return 0;
    }
    ProUIPushbuttonActivateActionSet(dialog, "BwCreateDrw", BwCreateDrwAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);
    char asm_name[] = "asm", prt_name[] = "prt", a3[] = "A3";
    char* kind[] = {type == PRO_ASSEMBLY ? asm_name : prt_name};
    // For a part or assembly the kind button matches its type; the size always starts at A3.
    if (type == PRO_ASSEMBLY || type == PRO_PART) ProUIRadiogroupSelectednamesSet(dialog, "RadioType", 1, kind);
    char* size[] = {a3};
    ProUIRadiogroupSelectednamesSet(dialog, "RadioSize", 1, size);
    DialogRunAndDestroy(dialog);
    return 0;
}

// Opens only and never creates. It needs exactly one selection, and a failed buffer read or any
// other count ends silently.
BW_ACTION(BwOpenDrwAction) {
    (void)command, (void)value, (void)data;
    ProSelection* selections = NULL;
    if (ProSelbufferSelectionsGet(&selections) != PRO_TK_NO_ERROR) return 0;
    int count = 0;
    ProArraySizeGet(selections, &count);
    ProModelitem item = {};
    if (count != 1 || ProSelectionModelitemGet(selections[0], &item) != PRO_TK_NO_ERROR) {
        ProSelectionarrayFree(selections);
        return 0;
    }
    ProMdl model = item.owner;
    // Any other item stands for the model that owns it, so the drawing of that model is sought.
    if (item.type == PRO_ASSEMBLY || item.type == PRO_PART) ProModelitemMdlGet(&item, &model);
    ProName name = {0};
    ProMdl drawing = NULL;
    if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR || ModelRetrieve(name, PRO_DRAWING, &drawing) != PRO_TK_NO_ERROR) {
        ProductMessageBox(kNoDrawing);
    } else if (DrawingOfModel(drawing, model)) {
        DrawingWindowShow(name, drawing);
    }
    ProSelectionarrayFree(selections);
    return 0;
}
