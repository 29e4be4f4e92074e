// The dimension editor: a palette of buttons that write prefixes and
// suffixes into the text of drawing dimensions or give them fixed
// tolerances. Each button works on the preselected dimensions or, with
// nothing preselected, on one pick after another until the user stops.
#include <ProDimension.h>
#include <ProDrawing.h>
#include <ProMdl.h>
#include <ProSelection.h>

#include <cwchar>
#include <string>

#include "Brasswork.h"
#include "BwVisit.h"

namespace {

char kDialog[] = "BwDimModify";

struct TextButton {
    const char* name;
    const wchar_t* line;
};
const TextButton kPrefixButtons[] = {
    {"preBt1", L"R@D"},          {"preBt2", L"\x01n\x02@D"}, {"preBt3", L"M@D"},
    {"preBt4", L"S\x01n\x02@D"}, {"preBt5", L"SR@D"},        {"preBt6", L"t@D"},
    {"preBt7", L"(@D)"},         {"preBt8", L"\x01o\x02@D"}, {"preBt9", L"\x01w\x02@D"},
    {"preBt10", L"\x01v\x02@D"},
};

struct ToleranceButton {
    const char* name;
    int type;
    double upper;
    double lower;
};
// Set in this order; the rows differ in their values on purpose.
const ToleranceButton kToleranceButtons[] = {
    {"upTolBt1", 2, 0.01, 0},   {"upTolBt2", 2, 0.02, 0},   {"upTolBt3", 2, 0.03, 0},  {"upTolBt4", 2, 0.05, 0},
    {"upTolBt5", 2, 0.1, 0},    {"upTolBt6", 2, 0.2, 0},    {"upTolBt7", 2, 0.5, 0},   {"upTolBt8", 2, 1, 0},
    {"upTolBt9", 2, 2, 0},      {"upTolBt10", 2, 3, 0},     {"upTolBt11", 2, 5, 0},    {"upTolBt12", 2, 6, 0},
    {"upTolBt13", 2, 10, 0},    {"MirTolBt1", 4, 0.01, 0.01}, {"MirTolBt2", 4, 0.02, 0.02},
    {"MirTolBt3", 4, 0.03, 0.03}, {"MirTolBt4", 4, 0.05, 0.05}, {"MirTolBt5", 4, 0.1, 0.1},
    {"MirTolBt6", 4, 0.2, 0.2}, {"MirTolBt7", 4, 0.3, 0.3}, {"MirTolBt8", 4, 0.5, 0.5}, {"MirTolBt9", 4, 1, 1},
    {"MirTolBt10", 4, 2, 2},    {"downTolBt1", 2, 0, 0.01}, {"downTolBt2", 2, 0, 0.02}, {"downTolBt3", 2, 0, 0.03},
    {"downTolBt4", 2, 0, 0.05}, {"downTolBt5", 2, 0, 0.1},  {"downTolBt6", 2, 0, 0.2}, {"downTolBt7", 2, 0, 0.5},
    {"downTolBt8", 2, 0, 1},    {"downTolBt9", 2, 0, 2},    {"downTolBt10", 2, 0, 3},  {"downTolBt11", 2, 0, 6},
    {"downTolBt12", 2, 0, 10},  {"downTolBt13", 2, 0, 20},
};

const wchar_t* const kTimes = L"\u00D7";
const wchar_t* const kDepthSymbol = L"\x01x\x02";
const wchar_t* const kNoQuantity = L"\t请先输入数量\t";
const wchar_t* const kNoDepth = L"\t请先输入钻孔深度\t";
const wchar_t* const kTooLong = L"\t尺寸文本过长，未作修改\t";

// The drawing and sheet a button press works on.
struct Sheet {
    ProMdl drawing = NULL;
    int sheet = 0;
};

Sheet CurrentSheetGet() {
    Sheet s;
    ProMdlCurrentGet(&s.drawing);
    ProDrawingCurrentSheetGet(s.drawing, &s.sheet);
    return s;
}

// A text line holds 80 wide characters. A longer one cut there would lose its
// "@D" or half a symbol, so such a change is not made at all.
bool LineFits(const std::wstring& text) { return text.size() <= PRO_LINE_SIZE - 1; }

// A one-line text array of a line that fits.
ProLine* LineArrayMake(const std::wstring& text) {
    ProArray array = NULL;
    if (ProArrayAlloc(0, sizeof(ProLine), 1, &array) != PRO_TK_NO_ERROR) return NULL;
    ProLine line = {0};
    std::wcsncpy(line, text.c_str(), PRO_LINE_SIZE - 1);
    ProArrayObjectAdd(&array, PRO_VALUE_UNUSED, 1, line);
    return static_cast<ProLine*>(array);
}

void LineArrayFree(ProLine* lines) {
    ProArray array = lines;
    ProArrayFree(&array);
}

// The dimension's first text line; false when it has no text.
bool FirstLineGet(ProDimension* dimension, std::wstring* first) {
    ProLine* lines = NULL;
    if (ProDimensionTextGet(dimension, &lines) != PRO_TK_NO_ERROR || lines == NULL) return false;
    int count = 0;
    ProArraySizeGet(lines, &count);
    bool found = count > 0;
    if (found) *first = std::wstring(lines[0], wcsnlen(lines[0], PRO_LINE_SIZE - 1));
    LineArrayFree(lines);
    return found;
}

// Calls `change` (dimension, picked) for each target dimension; answers true
// when they came from a selection buffer that held something (the callers
// that clear it).
template <class Change>
bool TargetsVisit(Change change) {
    ProSelection* selections = NULL;
    if (ProSelbufferSelectionsGet(&selections) == PRO_TK_NO_ERROR) {
        int count = 0;
        ProArraySizeGet(selections, &count);
        for (int i = 0; i < count; ++i) {
            ProModelitem item = {};
            if (ProSelectionModelitemGet(selections[i], &item) != PRO_TK_NO_ERROR) continue;
            if (item.type == PRO_DIMENSION) change(&item, false);
        }
        ProSelectionarrayFree(selections);
        return count > 0;
    }
    char filter[] = "dimension";
    for (;;) {
        ProSelection* picks = NULL;
        int count = 0;
        ProError status = ProSelect(filter, 1, NULL, NULL, NULL, NULL, &picks, &count);
        ProModelitem item = {};
        bool picked = status == PRO_TK_NO_ERROR && count > 0 && picks != NULL &&
                      ProSelectionModelitemGet(picks[0], &item) == PRO_TK_NO_ERROR;
        if (picks != NULL) ProSelectionarrayFree(picks);
        if (!picked) break;
        if (item.type == PRO_DIMENSION) change(&item, true);
    }
    return false;
}

// The typed text of an input panel of the dialog ("" when there is none).
std::wstring InputRead(const char* panel) {
    wchar_t* value = NULL;
    std::wstring text;
    if (ProUIInputpanelValueGet(kDialog, panel, &value) == PRO_TK_NO_ERROR && value != NULL) text = value;
    if (value != NULL) ProWstringFree(value);
    return text;
}

void TextSetAndRegenerate(const Sheet& sheet, ProDimension* dimension, const std::wstring& text) {
    ProLine* lines = LineArrayMake(text);
    if (lines == NULL) return;
    ProDimensionTextSet(dimension, lines);
    LineArrayFree(lines);
    ProDwgSheetRegenerate(sheet.drawing, sheet.sheet);
}

// preBt11, sufBt1, sufBt2: the new line is made from each target's own
// first line. A target whose line would not fit keeps its text; a pick is
// told so before the next one, preselected targets once after them all.
template <class Compose>
void ComposedTextApply(const Sheet& sheet, Compose compose) {
    bool refused = false;
    bool from_buffer = TargetsVisit([&](ProDimension* dimension, bool picked) {
        std::wstring first;
        bool has_text = FirstLineGet(dimension, &first);
        std::wstring line = compose(has_text, first);
        if (LineFits(line))
            TextSetAndRegenerate(sheet, dimension, line);
        else if (picked)
            ProductMessageBox(kTooLong);
        else
            refused = true;
    });
    if (from_buffer) ProSelbufferClear();
    if (refused) ProductMessageBox(kTooLong);
}

void DimPrefixButtonAction(char* dialog, char* component, ProAppData data) {
    (void)dialog, (void)data;
    const TextButton* button = NULL;
    for (const TextButton& b : kPrefixButtons)
        if (component != NULL && std::string(component) == b.name) button = &b;
    if (button == NULL) return;
    Sheet sheet = CurrentSheetGet();
    ProLine* lines = LineArrayMake(button->line);
    if (lines == NULL) return;
    TargetsVisit([&](ProDimension* dimension, bool) {
        ProDimensionTextSet(dimension, lines);
        ProDwgSheetRegenerate(sheet.drawing, sheet.sheet);
    });
    LineArrayFree(lines);
}

void DimQuantityPrefixAction(char* dialog, char* component, ProAppData data) {
    (void)dialog, (void)component, (void)data;
    Sheet sheet = CurrentSheetGet();
    std::wstring quantity = InputRead("numInput");
    if (quantity.empty()) {
        ProductMessageBox(kNoQuantity);
        return;
    }
    ComposedTextApply(sheet, [&](bool has_text, const std::wstring& first) {
        return quantity + kTimes + (has_text ? first : std::wstring(L"@D"));
    });
}

void DimEqsSuffixAction(char* dialog, char* component, ProAppData data) {
    (void)dialog, (void)component, (void)data;
    Sheet sheet = CurrentSheetGet();
    ComposedTextApply(sheet, [](bool has_text, const std::wstring& first) {
        return (has_text ? first : std::wstring(L"@D")) + L"EQS";
    });
}

void DimDepthSuffixAction(char* dialog, char* component, ProAppData data) {
    (void)dialog, (void)component, (void)data;
    Sheet sheet = CurrentSheetGet();
    std::wstring depth = InputRead("depthInput");
    if (depth.empty()) {
        ProductMessageBox(kNoDepth);
        return;
    }
    std::wstring depth_part = std::wstring(kDepthSymbol) + depth;
    ComposedTextApply(sheet, [&](bool has_text, const std::wstring& first) {
        return (has_text ? first : std::wstring(L"@D")) + depth_part;
    });
}

void DimToleranceButtonAction(char* dialog, char* component, ProAppData data) {
    (void)dialog, (void)data;
    const ToleranceButton* button = NULL;
    for (const ToleranceButton& b : kToleranceButtons)
        if (component != NULL && std::string(component) == b.name) button = &b;
    if (button == NULL) return;
    Sheet sheet = CurrentSheetGet();
    TargetsVisit([&](ProDimension* dimension, bool) {
        ProDimensionToltypeSet(dimension, static_cast<ProDimToleranceType>(button->type));
        ProDimensionTollabelSet(dimension, NULL, NULL, NULL);
        ProDimensionToleranceSet(dimension, button->upper, button->lower);
        ProDwgSheetRegenerate(sheet.drawing, sheet.sheet);
    });
}

}  // namespace

BW_ACTION(BwDimModifyAction) {
    (void)command, (void)value, (void)data;
    if (ProUIDialogCreate(kDialog, kDialog) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return 0;
    }
    for (const TextButton& b : kPrefixButtons)
        ProUIPushbuttonActivateActionSet(kDialog, b.name, DimPrefixButtonAction, NULL);
    ProUIPushbuttonActivateActionSet(kDialog, "preBt11", DimQuantityPrefixAction, NULL);
    ProUIPushbuttonActivateActionSet(kDialog, "sufBt1", DimEqsSuffixAction, NULL);
    ProUIPushbuttonActivateActionSet(kDialog, "sufBt2", DimDepthSuffixAction, NULL);
    for (const ToleranceButton& b : kToleranceButtons)
        ProUIPushbuttonActivateActionSet(kDialog, b.name, DimToleranceButtonAction, NULL);
    ProUIDialogCloseActionSet(kDialog, DialogCloseAction, NULL);
    DialogRunAndDestroy(kDialog);
    return 0;
}
