// The parameter dialog: one parameter added to, updated in or deleted from
// many models of the current assembly at once; and the model-set and
// keyword rules, input texts and parameter names that the outline,
// sheet-size and relations tools share.
#include <ProMdl.h>
#include <ProParamDelete.h>
#include <ProParameter.h>
#include <ProTree.h>

#include <cstring>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwOutline.h"
#include "BwParams.h"
#include "BwTables.h"
#include "BwVisit.h"

namespace {

const char* const kDialog = "BwParams";

// Read through the spelling "\BWconfig\", written through "\bwconfig\":
// one file on a file system that ignores case.
CString ParamsIniReadPath() { return TextConfigFilePath(L"BwParams.ini"); }
CString ParamsIniWritePath() {
    CString text_dir = TextDirPath();
    return text_dir.IsEmpty() ? CString() : text_dir + L"\\bwconfig\\BwParams.ini";
}

// The first selected item's name, converted from the host's narrow text.
CString OptionText(const char* dialog, const char* menu) {
    NameArray names;
    if (ProUIOptionmenuValueGet(dialog, menu, &names.count, &names.names) != PRO_TK_NO_ERROR || names.count < 1 ||
        names.names == NULL || names.names[0] == NULL)
        return CString();
    return CString(names.names[0]);
}

// The first selected item's name as wide text, whole on every code page (the
// narrow name loses "整数" and "实数" alike on a Western system). A host
// without the wide call answers the narrow name as before.
CString OptionWideText(const char* dialog, const char* menu) {
    LabelArray names;
    if (ProUIOptionmenuSelectedWnamesGet(dialog, menu, &names.count, &names.labels) != PRO_TK_NO_ERROR)
        return OptionText(dialog, menu);
    if (names.count < 1 || names.labels == NULL || names.labels[0] == NULL) return CString();
    return CString(names.labels[0]);
}

// A wide text as the toolkit converts it to narrow characters.
std::vector<char> NarrowText(const CString& text) {
    std::vector<char> narrow(static_cast<size_t>(text.GetLength()) * 4 + 1, 0);
    ProWstringToString(narrow.data(), text);
    return narrow;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A real number as the dialog reads it: leading blanks, a sign, digits with
// a decimal point and an exponent; reading stops at the first other
// character and gives 0 without a number. strtod alone would also take
// "nan", "inf" and hexadecimal, which are no numbers here. FALSE for a
// number beyond the range of a double.
BOOL RealRead(const CString& text, double& value) {
    std::vector<char> narrow = NarrowText(text);
    const char* s = narrow.data();
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r') ++s;
    const char* end = s;
    if (*end == '+' || *end == '-') ++end;
    const char* digits = end;
    while (IsDigit(*end)) ++end;
    bool has_number = end > digits;
    if (*end == '.') {
        const char* fraction = end + 1;
        while (IsDigit(*fraction)) ++fraction;
        if (has_number || fraction > end + 1) {
            has_number = true;
            end = fraction;
        }
    }
    value = 0.0;
    if (!has_number) return TRUE;
    if (*end == 'e' || *end == 'E') {
        const char* exponent = end + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        if (IsDigit(*exponent)) {
            while (IsDigit(*exponent)) ++exponent;
            end = exponent;
        }
    }
    std::string number(s, end);
    value = std::strtod(number.c_str(), NULL);
    return std::isfinite(value) ? TRUE : FALSE;
}

// The parameter name, type and value of "ParaName", "PtypeOption" and
// "ParaValue". FALSE when the value or name can't be written (its message
// was shown).
BOOL ParamValueRead(CString& name, ProParamvalue& value) {
    name = InputText(kDialog, "ParaName");
    CString text = InputText(kDialog, "ParaValue");
    CString type = OptionWideText(kDialog, "PtypeOption");
    std::memset(&value, 0, sizeof value);
    if (type == L"整数") {
        value.type = PRO_PARAM_INTEGER;
        value.value.i_val = IntegerRead(text);
    } else if (type == L"实数") {
        value.type = PRO_PARAM_DOUBLE;
        if (!RealRead(text, value.value.d_val)) {
            AfxMessageBox(L"实数类型参数值超出范围,请重新输入!");
            return FALSE;
        }
    } else if (type == L"字符串") {
        // The host's value record holds 80 characters: a longer text would be cut.
        if (text.GetLength() > PRO_LINE_SIZE - 1) {
            AfxMessageBox(L"字符串类型参数值长度不能超过80个字符,请重新输入!");
            return FALSE;
        }
        value.type = PRO_PARAM_STRING;
        ProWstringCopy(text, value.value.s_val, PRO_LINE_SIZE - 1);
    } else if (type == L"是/否") {
        BOOL yes = text.CompareNoCase(L"YES") == 0;
        if (!yes && text != L"NO" && !text.IsEmpty()) {
            AfxMessageBox(L"布尔类型参数值只可为'YES'或'NO',请重新输入!");
            return FALSE;
        }
        // An empty value passes and is written as "no".
        value.type = PRO_PARAM_BOOLEAN;
        value.value.l_val = yes ? 1 : 0;
    } else {
        // The resource offers only the four types; any other writes nothing.
        return FALSE;
    }
    return TRUE;
}

enum class ParamWork { Add, Update, Delete };

// The steps the three buttons share; `value` is unused by Delete.
void ParamsApply(ParamWork work, const CString& name, ProParamvalue& value) {
    ModelSet set;
    ProError status = ModelSetCollect(kDialog, "TypeRadio", set);
    if (status == PRO_TK_E_NOT_FOUND) {
        AfxMessageBox(NoSuitableModelText);
        return;
    }
    if (status != PRO_TK_NO_ERROR) {
        if (work == ParamWork::Add && set.model != NULL) AfxMessageBox(L"ProArray Alloc error");
        return;
    }
    KeywordList keywords;
    KeywordListParse(kDialog, "InputKeyWords", false, keywords);
    ProName param_name = {0};
    ProWstringCopy(name, param_name, PRO_NAME_SIZE - 1);
    for (ProMdl model : set.models) {
        if (KeywordExcludes(model, keywords)) continue;
        ProModelitem item;
        if (ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) continue;
        ProParameter param;
        if (work == ParamWork::Add) {
            // An existing parameter (-5) keeps its value; other failures pass the model over.
            ParameterCreate(&item, param_name, &value, &param);
            continue;
        }
        if (ProParameterInit(&item, param_name, &param) != PRO_TK_NO_ERROR) continue;
        if (work == ParamWork::Update) {
            ParameterValueSet(&param, &value);
        } else {
            ProParameterDelete(&param);
        }
    }
    CurrentTreeRefresh();
}

void ParamAddAction(char* dialog, char* component, ProAppData appdata) {
    (void)dialog, (void)component, (void)appdata;
    BwParamsSave();
    CString name;
    ProParamvalue value;
    if (!ParamValueRead(name, value) || !ParamNameCheck(name)) return;
    ParamsApply(ParamWork::Add, name, value);
}

void ParamUpdateAction(char* dialog, char* component, ProAppData appdata) {
    (void)dialog, (void)component, (void)appdata;
    BwParamsSave();
    CString name;
    ProParamvalue value;
    if (!ParamValueRead(name, value) || !ParamNameCheck(name)) return;
    ParamsApply(ParamWork::Update, name, value);
}

void ParamDeleteAction(char* dialog, char* component, ProAppData appdata) {
    (void)dialog, (void)component, (void)appdata;
    BwParamsSave();
    CString name = InputText(kDialog, "ParaName");
    if (!ParamNameCheck(name)) return;
    ProParamvalue unused;
    std::memset(&unused, 0, sizeof unused);
    ParamsApply(ParamWork::Delete, name, unused);
}

// The five stored settings into the dialog, as the settings file holds them.
void BwParamsLoad(char* dialog) {
    CString file = ParamsIniReadPath();
    CString keywords = SettingRead(file, L"InputKeyWords", L"content");
    ProUIInputpanelValueSet(dialog, "InputKeyWords", keywords);
    ProUIInputpanelValueSet(dialog, "InputKeyWords2", keywords);
    CString order = SettingValue(file, L"BwOutlineOrder", L"content");
    if (order == L"1") ProUICheckbuttonSet(dialog, "BwOutlineOrder");
    else if (order == L"0") ProUICheckbuttonUnset(dialog, "BwOutlineOrder");
    CStringA decimals(SettingValue(file, L"BwOutlineNum", L"content"));
    char* item[] = {decimals.GetBuffer()};
    ProUIOptionmenuValueSet(dialog, "BwOutlineNum", 1, item);
    ProUIInputpanelValueSet(dialog, "outlinePname", SettingValue(file, L"outlinePname", L"content"));
    ProUIInputpanelValueSet(dialog, "shSizePname", SettingValue(file, L"shSizePname", L"content"));
}

}  // namespace

// ---- shared rules -------------------------------------------------------------

const wchar_t* const NoSuitableModelText = L"当前模型中没有合适的子零件/组件";

CString InputText(const char* dialog, const char* panel) {
    HostText value;
    ProUIInputpanelValueGet(dialog, panel, &value.text);
    return CString(value.text ? value.text : L"");
}

int IntegerRead(const wchar_t* text) {
    long value = std::wcstol(text, NULL, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

namespace {

// The blanks of Unicode (White_Space) and the control characters: the host
// takes no parameter name holding one, since the name could not be typed
// back in a relation.
bool NameBreaking(wchar_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0xA0)) return true;  // controls, NEL, no-break space
    switch (c) {
    case 0x20: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: return true;
    default: return c >= 0x2000 && c <= 0x200A;
    }
}

}  // namespace

// A name the host would refuse is refused here, before anything is
// written: blanks alone, more than the host's 31 characters (a cut name
// could name another parameter), or a blank or control character anywhere.
BOOL ParamNameCheck(const CString& name) {
    bool blank_only = true;
    bool breaking = false;
    for (int i = 0; i < name.GetLength(); ++i) {
        if (!NameBreaking(name[i])) blank_only = false;
        else breaking = true;
    }
    if (blank_only) {
        AfxMessageBox(L"参数名称不能为空,请重新输入!");
        return FALSE;
    }
    if (name.GetLength() > PRO_NAME_SIZE - 1) {
        AfxMessageBox(L"参数名称长度不能超过31个字符,请重新输入!");
        return FALSE;
    }
    if (breaking) {
        AfxMessageBox(L"参数名称不合法,请重新输入!");
        return FALSE;
    }
    return TRUE;
}

void CurrentTreeRefresh() {
    ProMdl current = NULL;
    if (ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR) ProTreetoolRefresh(current);
}

ProError ModelSetCollect(const char* dialog, const char* radio, ModelSet& set) {
    ProError status = CurrentModelGet(&set.model, &set.type);
    if (status != PRO_TK_NO_ERROR) {
        set.model = NULL;
        return status;
    }
    CString choice;
    {
        NameArray names;
        if (ProUIRadiogroupSelectednamesGet(dialog, radio, &names.count, &names.names) == PRO_TK_NO_ERROR &&
            names.count > 0 && names.names != NULL && names.names[0] != NULL)
            choice = CString(names.names[0]);
    }
    ProFeatureVisitAction collector = NULL;
    BOOL model_belongs = FALSE;
    if (choice == L"AsmAndPart") {
        collector = (ProFeatureVisitAction)ComponentCollectVisitAction;
        model_belongs = TRUE;
    } else if (choice == L"Part") {
        collector = (ProFeatureVisitAction)PartCollectVisitAction;
    } else if (choice == L"Asm") {
        collector = (ProFeatureVisitAction)SubasmCollectVisitAction;
        model_belongs = set.type == PRO_ASSEMBLY;
    } else if (choice == L"Smt") {
        collector = (ProFeatureVisitAction)SheetmetalCollectVisitAction;
    }
    status = AsmcompArrayAlloc(&set.components);
    if (status != PRO_TK_NO_ERROR) {
        set.components = NULL;
        return status;
    }
    if (collector != NULL)
        ProSolidFeatVisit(set.model, collector, (ProFeatureFilterAction)ComponentFeatureFilter, &set.components);
    if (AsmcompArrayCount(set.components) == 0) {
        AsmcompArrayFree(&set.components);
        return PRO_TK_E_NOT_FOUND;
    }
    DistinctModelListMake(model_belongs ? set.model : NULL, set.components, set.models);
    return PRO_TK_NO_ERROR;
}

void KeywordListParse(const char* dialog, const char* panel, bool remove_spaces, KeywordList& keywords) {
    keywords.clear();
    CString text = InputText(dialog, panel);
    if (remove_spaces) text.Remove(L' ');
    CStringArray items;
    CommaListSplit(text, items);
    for (int i = 0; i < items.GetSize(); ++i) keywords.push_back(items[i]);
}

BOOL KeywordExcludes(ProMdl model, const KeywordList& keywords) {
    if (keywords.empty()) return FALSE;
    ProName raw = {0};
    ProMdlNameGet(model, raw);
    // Letter case aside as Windows sets it aside, over all of Unicode.
    std::wstring name = NameKey(CString(raw));
    for (const CString& keyword : keywords) {
        std::wstring key = NameKey(keyword);
        if (name.size() >= key.size() && name.compare(0, key.size(), key) == 0) return TRUE;
    }
    return FALSE;
}

void BwParamsSave() {
    CString keywords = InputText(kDialog, "InputKeyWords");
    CString outline_name = InputText(kDialog, "outlinePname");
    CString sheet_name = InputText(kDialog, "shSizePname");
    ProBoolean order = PRO_B_FALSE;
    ProUICheckbuttonGetState(kDialog, "BwOutlineOrder", &order);
    CString decimals = OptionText(kDialog, "BwOutlineNum");
    CString file = ParamsIniWritePath();
    const struct {
        const wchar_t* section;
        CString value;
    } rows[] = {{L"InputKeyWords", keywords},
                {L"BwOutlineOrder", order == PRO_B_TRUE ? L"1" : L"0"},
                {L"BwOutlineNum", decimals},
                {L"outlinePname", outline_name},
                {L"shSizePname", sheet_name}};
    BOOL saved = TRUE;
    for (const auto& row : rows)
        if (!SettingWrite(file, row.section, L"content", row.value)) saved = FALSE;
    // The button's own work goes on after the box.
    if (!saved) SettingsSaveFailedTell(file);
}

BW_ACTION(BwParamsAction) {
    (void)command, (void)value, (void)data;
    char dialog[] = "BwParams";
    int status = ProUIDialogCreate(dialog, dialog);
    if (status != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return status;
    }
    ProUIPushbuttonActivateActionSet(dialog, "Add", ParamAddAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "Update", ParamUpdateAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "Delete", ParamDeleteAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "BwOutline", BwOutlineAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "BwSheetSize", BwSheetSizeAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "Close", CloseButtonAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);
    BwParamsLoad(dialog);
    return DialogRunAndDestroy(dialog);
}
