// Dimensions of drawings: text lines, tolerances and sheet regeneration.
#include <ProArray.h>
#include <ProDimension.h>

#include <cwchar>
#include <string>
#include <vector>

#include "sim/dimension.h"
#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

using sim::Json;

namespace {

Json* dimension(ProDimension* d) {
    if (!d || d->type != PRO_DIMENSION) return nullptr;
    return sim::dimension_of(d->owner, d->id);
}

void touched(ProDimension* d) {
    if (sim::Model* m = sim::model_of(d->owner)) m->modified = true;
}

}  // namespace

extern "C" {

ProError ProDimensionTextGet(ProDimension* dimension_item, ProLine** p_lines) {
    SIM_INJECT("ProDimensionTextGet");
    if (!p_lines) return PRO_TK_BAD_INPUTS;
    *p_lines = nullptr;
    Json* d = dimension(dimension_item);
    if (!d) return PRO_TK_BAD_INPUTS;
    std::vector<std::wstring> lines;
    auto text = d->find("text");
    if (text != d->end() && text->is_array())
        for (auto& l : *text)
            if (l.is_string()) lines.push_back(sim::wide(l.get<std::string>()));
    if (lines.empty()) return PRO_TK_E_NOT_FOUND;
    std::vector<wchar_t> buf(lines.size() * PRO_LINE_SIZE, L'\0');
    for (size_t i = 0; i < lines.size(); ++i)
        std::wcsncpy(&buf[i * PRO_LINE_SIZE], lines[i].c_str(), PRO_LINE_SIZE - 1);
    void* a = sim::model_array(sizeof(ProLine), static_cast<int>(lines.size()), buf.data());
    if (!a) return PRO_TK_OUT_OF_MEMORY;
    *p_lines = static_cast<ProLine*>(a);
    return PRO_TK_NO_ERROR;
}

ProError ProDimensionTextSet(ProDimension* dimension_item, ProLine* lines) {
    SIM_INJECT("ProDimensionTextSet");
    Json* d = dimension(dimension_item);
    int n = 0;
    if (!d || !lines || ProArraySizeGet(lines, &n) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
    Json text = Json::array();
    for (int i = 0; i < n; ++i) text.push_back(sim::utf8(std::wstring(lines[i], wcsnlen(lines[i], PRO_LINE_SIZE - 1))));
    (*d)["text"] = std::move(text);
    touched(dimension_item);
    return PRO_TK_NO_ERROR;
}

ProError ProDimensionToltypeSet(ProDimension* dimension_item, ProDimToleranceType type) {
    SIM_INJECT("ProDimensionToltypeSet");
    Json* d = dimension(dimension_item);
    if (!d || type < PRO_DIM_TOL_NOMINAL || type > PRO_DIM_TOL_SYMMETRIC) return PRO_TK_BAD_INPUTS;
    (*d)["tol_type"] = static_cast<int>(type);
    touched(dimension_item);
    return PRO_TK_NO_ERROR;
}

ProError ProDimensionTollabelSet(ProDimension* dimension_item, const wchar_t* upper_label, const wchar_t* lower_label,
                                 const wchar_t* nominal_label) {
    SIM_INJECT("ProDimensionTollabelSet");
    Json* d = dimension(dimension_item);
    if (!d) return PRO_TK_BAD_INPUTS;
    const wchar_t* given[] = {upper_label, lower_label, nominal_label};
    Json labels = Json::array();
    bool any = false;
    for (const wchar_t* l : given) {
        std::wstring w = l ? std::wstring(l, wcsnlen(l, PRO_LINE_SIZE - 1)) : std::wstring();
        any = any || !w.empty();
        labels.push_back(sim::utf8(w));
    }
    if (any)
        (*d)["labels"] = std::move(labels);
    else
        d->erase("labels");
    touched(dimension_item);
    return PRO_TK_NO_ERROR;
}

ProError ProDimensionToleranceSet(ProDimension* dimension_item, double upper, double lower) {
    SIM_INJECT("ProDimensionToleranceSet");
    Json* d = dimension(dimension_item);
    if (!d) return PRO_TK_BAD_INPUTS;
    (*d)["upper"] = upper;
    (*d)["lower"] = lower;
    touched(dimension_item);
    return PRO_TK_NO_ERROR;
}

// Weak: the view tools may bring their own definition of the same call.
__attribute__((weak)) ProError ProDwgSheetRegenerate(ProDrawing drawing, int sheet) {
    SIM_INJECT("ProDwgSheetRegenerate");
    int count = sim::drawing_sheet_count(drawing);
    if (count < 0 || sheet < 1 || sheet > count) return PRO_TK_BAD_INPUTS;
    sim::say("sheet " + std::to_string(sheet) + " of " + sim::utf8(sim::model_of(drawing)->display_name()) +
             " regenerated");
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
