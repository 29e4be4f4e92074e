// Brasswork: the model-set and keyword rules that the parameter dialog, the
// outline and sheet-size tools and the relations dialog share.
#pragma once

#include <ProMdl.h>
#include <ProParameter.h>
#include <ProUI.h>

#include <afx.h>

#include <vector>

#include "BwVisit.h"

// The models one button press works on.
struct ModelSet {
    ProMdl model = NULL;                 // current model; a manufacturing model's assembly
    ProMdlType type = PRO_TYPE_INVALID;  // type of the current model (37 stays 37)
    AsmcompArray components = NULL;      // the collected components, released when the set ends
    DistinctModelList models;            // sorted by handle, each once
    ModelSet() = default;
    ModelSet(const ModelSet&) = delete;
    ModelSet& operator=(const ModelSet&) = delete;
    ~ModelSet() { AsmcompArrayFree(&components); }
};

// The radio group's first selected item picks the set: "AsmAndPart" (the
// model and every component), "Part", "Asm" (the model itself only when it
// is an assembly, type 1) or "Smt", always over every level.
// PRO_TK_NO_ERROR with the set filled; PRO_TK_E_NOT_FOUND when no component
// was collected (the caller shows "当前模型中没有合适的子零件/组件"); the
// status of ProArrayAlloc when the component array can't be had; any other
// status when there is no current model.
ProError ModelSetCollect(const char* dialog, const char* radio, ModelSet& set);
// "当前模型中没有合适的子零件/组件": the set found no component.
extern const wchar_t* const NoSuitableModelText;

// The text of an input panel; empty when it has none.
CString InputText(const char* dialog, const char* panel);
// A decimal integer as the C library reads it from the text as typed:
// blanks and a sign first, stops at the first other character, 0 without
// digits; out-of-range values stop at the limits.
int IntegerRead(const wchar_t* text);
// TRUE for a parameter name the host takes. Otherwise shows, in the plain
// box, "参数名称不能为空,请重新输入!" (empty or blanks only),
// "参数名称长度不能超过31个字符,请重新输入!" (longer than the host's
// records hold) or "参数名称不合法,请重新输入!" (a blank or a control
// character anywhere) and answers FALSE.
BOOL ParamNameCheck(const CString& name);
// Refreshes the model tree of the current model, if there is one.
void CurrentTreeRefresh();

// Keywords of an input panel: "，" taken as ",", spaces removed only when
// asked, split at "," with empty pieces dropped, in order.
typedef std::vector<CString> KeywordList;
void KeywordListParse(const char* dialog, const char* panel, bool remove_spaces, KeywordList& keywords);
// TRUE when the model's name begins with one of the keywords (letter case aside).
BOOL KeywordExcludes(ProMdl model, const KeywordList& keywords);

// Writes the dialog's five stored settings into BwParams.ini.
void BwParamsSave();
