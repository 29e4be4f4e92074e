// Model name copy and quick rename: the name of one part or assembly goes to
// the clipboard, or the model is renamed together with its same-name drawing.
#include <ProAsmcomp.h>
#include <ProMdl.h>
#include <ProSelection.h>

#include <cwchar>

#include "Brasswork.h"
#include "BwLevel.h"

namespace {

const wchar_t* const kOneOnly = L"\t当前模式只能选择1个元件\t";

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

BW_ACTION(BwMdlRenameAction) {
    (void)command, (void)value, (void)data;
    ProMdl model = NULL;
    if (!ChosenModelGet("Please select a part or an assembly for rename", &model)) return 0;
    ProName old_name = {0};
    if (ProMdlNameGet(model, old_name) != PRO_TK_NO_ERROR) return 0;

    ProMdl drawing = NULL;
    ProError drawing_status = PRO_TK_E_NOT_FOUND;
    // Room for the 32 characters read and their terminator.
    wchar_t new_name[PRO_LINE_SIZE];
    for (;;) {
        ProMessageDisplay(BW_MSG_FILE, "USER Enter a new name:|||%0w", old_name);
        if (!PromptNameRead(new_name)) return 0;
        drawing = NULL;
        drawing_status = ModelRetrieve(old_name, PRO_DRAWING, &drawing);
        if (ModelRename(model, new_name) == PRO_TK_NO_ERROR) break;
        ProductMessageBox(L"\t名称已存在或输入非法，请重新输入\t");
    }
    ProMdlSave(model);
    if (drawing_status == PRO_TK_NO_ERROR) {
        ModelRename(drawing, new_name);
        ProMdlSave(drawing);
    }
    ProMdl current = NULL;
    if (ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR) ProMdlSave(current);
    return 0;
}
