// The relations dialog: typed relation lines appended to, or put in place
// of, the relations of many models of the current assembly at once.
#include <ProMdl.h>
#include <ProRelation.h>

#include <vector>

#include "Brasswork.h"
#include "BwParams.h"
#include "BwTables.h"
#include "BwVisit.h"

namespace {

const char* const kDialog = "Relations";

enum class RelsWork { Append, AppendNew, Replace };

// The text area's lines in order; empty lines dropped, the others exactly
// as typed.
void RelationLinesRead(std::vector<CString>& lines) {
    lines.clear();
    HostText value;
    ProUITextareaValueGet(kDialog, "RelTxtarea", &value.text);
    CString text(value.text ? value.text : L"");
    int start = 0;
    for (;;) {
        int feed = text.Find(L'\n', start);
        int end = feed < 0 ? text.GetLength() : feed;
        if (end > start) lines.push_back(text.Mid(start, end - start));
        if (feed < 0) break;
        start = feed + 1;
    }
}

// Relation lists read from the host, released on every path.
struct RelationArray {
    wchar_t** lines = NULL;
    ~RelationArray() {
        if (lines) ProWstringproarrayFree(lines);
    }
    int Count() const {
        int count = 0;
        if (lines == NULL || ProArraySizeGet(lines, &count) != PRO_TK_NO_ERROR) return 0;
        return count;
    }
};

// False when the model's relations could not be read or written.
bool RelationsWrite(ProMdl model, RelsWork work, const std::vector<CString>& typed) {
    ProModelitem item;
    if (ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) return false;
    ProRelset relset;
    if (ProModelitemToRelset(&item, &relset) != PRO_TK_NO_ERROR &&
        ProRelsetCreate(&item, &relset) != PRO_TK_NO_ERROR)
        return false;
    RelationArray held;
    std::vector<const wchar_t*> lines;
    if (work != RelsWork::Replace) {
        // Relations that cannot be read are not taken for none: an append
        // would write the typed lines in their place.
        if (ProRelsetRelationsGet(&relset, &held.lines) != PRO_TK_NO_ERROR) return false;
        int count = held.Count();
        for (int i = 0; i < count; ++i) lines.push_back(held.lines[i]);
    }
    const size_t before = lines.size();
    for (const CString& line : typed) {
        bool known = false;
        if (work == RelsWork::AppendNew)
            for (size_t i = 0; i < before && !known; ++i) known = line == lines[i];
        if (!known) lines.push_back(line);
    }
    // A model that refuses the lines keeps its relations and is named.
    return ProRelsetRelationsSet(&relset, const_cast<wchar_t**>(lines.data()), static_cast<int>(lines.size())) ==
           PRO_TK_NO_ERROR;
}

void RelationsApply(RelsWork work, const wchar_t* done) {
    ModelSet set;
    ProError status = ModelSetCollect(kDialog, "TypeRadio", set);
    std::vector<CString> typed;
    RelationLinesRead(typed);
    if (status == PRO_TK_E_NOT_FOUND) {
        AfxMessageBox(NoSuitableModelText);
        return;
    }
    if (status != PRO_TK_NO_ERROR) return;
    KeywordList keywords;
    KeywordListParse(kDialog, "InputKeyWords", false, keywords);
    CStringArray missed;
    for (ProMdl model : set.models)
        if (!KeywordExcludes(model, keywords) && !RelationsWrite(model, work, typed))
            MissedAdd(missed, ModelLabel(model));
    typed.clear();
    CurrentTreeRefresh();
    if (missed.GetSize() > 0) {
        MissedListBox(L"以下模型未能写入关系", missed);
        return;
    }
    ProductMessageBox(CString(done) + BwCommunityLine + L"\t");
}

void AddRelsAction(char* dialog, char* component, ProAppData appdata) {
    (void)dialog, (void)component, (void)appdata;
    RelationsApply(RelsWork::Append, L"\t批量关系创建操作已完成|");
}

void AddRelsAndNoRepeatAction(char* dialog, char* component, ProAppData appdata) {
    (void)dialog, (void)component, (void)appdata;
    RelationsApply(RelsWork::AppendNew, L"\t批量关系追加操作已完成|");
}

void CoverRelsAction(char* dialog, char* component, ProAppData appdata) {
    (void)dialog, (void)component, (void)appdata;
    RelationsApply(RelsWork::Replace, L"\t批量关系覆盖操作已完成|");
}

}  // namespace

BW_ACTION(BwRelationsAction) {
    (void)command, (void)value, (void)data;
    char dialog[] = "Relations";
    int status = ProUIDialogCreate(dialog, dialog);
    if (status != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return status;
    }
    ProUIPushbuttonActivateActionSet(dialog, "AddRels", AddRelsAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "AddRelsAndNoRepeat", AddRelsAndNoRepeatAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "CoverRels", CoverRelsAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "Close", CloseButtonAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);
    return DialogRunAndDestroy(dialog);
}
