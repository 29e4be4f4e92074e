// Model name copy and quick rename: the name of one part or assembly goes to
// the clipboard, or the model is renamed together with its same-name drawing.
#include <ProAsmcomp.h>
#include <ProMdl.h>
#include <ProSelection.h>

#include <cwchar>

#include "Brasswork.h"
#include "BwDrawings.h"
#include "BwLevel.h"
#include "BwVisit.h"

namespace {

const wchar_t* const kOneOnly = L"\t当前模式只能选择1个元件\t";
const wchar_t* const kRetry = L"\t名称已存在或输入非法，请重新输入\t";

// The model of the component that holds the first selection: the buffer's
// when it can be read, else one pick after the prompt. False ends the
// command (the box for a wrong count is shown here).
bool ChosenModelGet(const char* prompt_key, ProMdl* model) {
    ProAsmcomppath path;
    ProError status = PRO_TK_GENERAL_ERROR;
    ProSelection* selections = NULL;
    if (ProSelbufferSelectionsGet(&selections) == PRO_TK_NO_ERROR) {
        int count = 0;
        ProArraySizeGet(selections, &count);
        if (count != 1) {
            ProSelectionarrayFree(selections);
            ProductMessageBox(kOneOnly);
            return false;
        }
        status = ProSelectionAsmcomppathGet(selections[0], &path);
        ProSelectionarrayFree(selections);
    } else {
        ProMessageDisplay(BW_MSG_FILE, prompt_key);
        char filter[] = "prt_or_asm";
        ProSelection* picks = NULL;
        int count = 0;
        status = ProSelect(filter, 1, NULL, NULL, NULL, NULL, &picks, &count);
        if (status == PRO_TK_NO_ERROR && (count < 1 || !picks)) status = PRO_TK_E_NOT_FOUND;
        if (status == PRO_TK_NO_ERROR) status = ProSelectionAsmcomppathGet(picks[0], &path);
        // The host hands the picks over in an array of its own.
        if (picks) ProSelectionarrayFree(picks);
    }
    if (status != PRO_TK_NO_ERROR) return false;
    return ProAsmcomppathMdlGet(&path, model) == PRO_TK_NO_ERROR;
}

}  // namespace

// Puts one wide text on the clipboard as Unicode text; 1 when the clipboard
// took it.
int ClipboardTextSet(const wchar_t* text) {
    if (!OpenClipboard(NULL)) return 0;
    EmptyClipboard();
    size_t length = wcslen(text);
    // The platform's wide characters are UTF-16 units of two bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_DDESHARE, (length + 1) * 2);
    if (!memory) {
        CloseClipboard();
        return 0;
    }
    wchar_t* target = static_cast<wchar_t*>(GlobalLock(memory));
    if (!target) {
        GlobalFree(memory);
        CloseClipboard();
        return 0;
    }
    wmemcpy(target, text, length + 1);
    GlobalUnlock(memory);
    // A refused block stays ours: free it rather than leak it, and say so.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        CloseClipboard();
        return 0;
    }
    CloseClipboard();
    return 1;
}

BW_ACTION(BwMdlNameCopyAction) {
    (void)command, (void)value, (void)data;
    ProMdl current = NULL;
    if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) return 0;
    ProMdlType type = PRO_TYPE_INVALID;
    ProMdlTypeGet(current, &type);
    ProMdl model = current;
    if (type != PRO_PART && !ChosenModelGet("Please select a part or an assembly for coping name", &model)) return 0;
    ProName name = {0};
    if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR) return 0;
    if (ClipboardTextSet(name) == 1) ProMessageDisplay(BW_MSG_FILE, "The model name has been copied");
    return 0;
}

namespace {

// Would the host refuse the drawing the new name? A drawing of that name in
// session holds it, and so does any file of it, of any version, in the
// folder the drawing's files are in or in the working directory.
bool DrawingNameHeld(ProMdl drawing, const wchar_t* name) {
    ProMdl held = NULL;
    if (ModelInSession(name, PRO_DRAWING, &held) == PRO_TK_NO_ERROR) return true;
    ProPath folder = {0};
    int version = 0;
    if (ModelSavedFileGet(drawing, folder, &version) == PRO_TK_NO_ERROR && folder[0] &&
        ModelFileIn(folder, name, L"drw"))
        return true;
    ProPath work = {0};
    return ProDirectoryCurrentGet(work) == PRO_TK_NO_ERROR && work[0] && ModelFileIn(work, name, L"drw");
}

// The model's own same-name drawing, which follows its rename; NULL when
// there is none or it shows another model.
ProMdl FollowingDrawing(const wchar_t* name, ProMdl model) {
    ProMdl drawing = NULL;
    if (ModelRetrieve(name, PRO_DRAWING, &drawing) != PRO_TK_NO_ERROR || !drawing) return NULL;
    return DrawingShowsModel(drawing, model, NULL) ? drawing : NULL;
}

}  // namespace

BW_ACTION(BwMdlRenameAction) {
    (void)command, (void)value, (void)data;
    ProMdl model = NULL;
    if (!ChosenModelGet("Please select a part or an assembly for rename", &model)) return 0;
    ProName old_name = {0};
    if (ProMdlNameGet(model, old_name) != PRO_TK_NO_ERROR) return 0;

    ProMdl drawing = NULL;
    // Room for the 32 characters read and their terminator.
    wchar_t new_name[PRO_LINE_SIZE];
    for (;;) {
        ProMessageDisplay(BW_MSG_FILE, "USER Enter a new name:|||%0w", old_name);
        if (!PromptNameRead(new_name)) return 0;
        drawing = FollowingDrawing(old_name, model);
        // A name the drawing could not follow is refused before the model
        // takes it.
        if ((!drawing || !DrawingNameHeld(drawing, new_name)) && ModelRename(model, new_name) == PRO_TK_NO_ERROR)
            break;
        ProductMessageBox(kRetry);
    }
    CStringArray missed;
    CString drawing_refused;
    if (ModelSaveOwn(model) != PRO_TK_NO_ERROR) MissedAdd(missed, ModelLabel(model));
    if (drawing) {
        if (ModelRename(drawing, new_name) != PRO_TK_NO_ERROR)
            drawing_refused = ModelLabel(drawing);
        else if (ModelSaveOwn(drawing) != PRO_TK_NO_ERROR)
            MissedAdd(missed, ModelLabel(drawing));
    }
    ProMdl current = NULL;
    if (ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR && ModelSaveOwn(current) != PRO_TK_NO_ERROR)
        MissedAdd(missed, ModelLabel(current));
    if (missed.GetSize() == 0 && drawing_refused.IsEmpty()) return 0;
    // The name as the host now gives it, not as it was typed.
    ProName renamed = {0};
    if (ProMdlNameGet(model, renamed) != PRO_TK_NO_ERROR) ProWstringCopy(new_name, renamed, PRO_NAME_SIZE - 1);
    MessageText.Format(L"“%s”已重命名为“%s”", old_name, renamed);
    if (!drawing_refused.IsEmpty()) MessageText += L"，但其工程图“" + drawing_refused + L"”无法重命名";
    if (missed.GetSize() > 0)
        MessageText += (drawing_refused.IsEmpty() ? L"，但以下模型无法保存：\n" : L"；以下模型无法保存：\n") +
                       MessageListLines(missed);
    AfxMessageBox(MessageText);
    return 0;
}
