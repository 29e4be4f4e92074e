// Dimensions of drawings: text lines and tolerances.
#include <ProArray.h>
#include <ProDimension.h>

#include <cwchar>
#include <string>
#include <vector>

#include "sim/dimension.h"
#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace {

sim::Dimension* dimension(ProDimension* d) {
    if (!d || d->type != PRO_DIMENSION) return nullptr;
    return sim::dimension_of(d->owner, d->id);
}

}  // namespace

extern "C" {

ProError ProDimensionTextGet(ProDimension* dimension_item, ProLine** p_lines) {
    SIM_INJECT("ProDimensionTextGet");
    if (!p_lines) return PRO_TK_BAD_INPUTS;
    *p_lines = nullptr;
    sim::Dimension* d = dimension(dimension_item);
    if (!d) return PRO_TK_BAD_INPUTS;
    if (d->text.empty()) return PRO_TK_E_NOT_FOUND;
    std::vector<wchar_t> buf(d->text.size() * PRO_LINE_SIZE, L'\0');
    for (size_t i = 0; i < d->text.size(); ++i)
        std::wcsncpy(&buf[i * PRO_LINE_SIZE], sim::wide(d->text[i]).c_str(), PRO_LINE_SIZE - 1);
    void* a = sim::model_array(sizeof(ProLine), static_cast<int>(d->text.size()), buf.data());
    if (!a) return PRO_TK_OUT_OF_MEMORY;
    *p_lines = static_cast<ProLine*>(a);
    return PRO_TK_NO_ERROR;
}

ProError ProDimensionTextSet(ProDimension* dimension_item, ProLine* lines) {
    SIM_INJECT("ProDimensionTextSet");
    sim::Dimension* d = dimension(dimension_item);
    int n = 0;
    if (!d || !lines || ProArraySizeGet(lines, &n) != PRO_TK_NO_ERROR) return PRO_TK_BAD_INPUTS;
    std::vector<std::string> text;
    for (int i = 0; i < n; ++i) text.push_back(sim::utf8(std::wstring(lines[i], wcsnlen(lines[i], PRO_LINE_SIZE - 1))));
    d->text = std::move(text);
    sim::drawing_changed(dimension_item->owner);
    return PRO_TK_NO_ERROR;
}

ProError ProDimensionToltypeSet(ProDimension* dimension_item, ProDimToleranceType type) {
    SIM_INJECT("ProDimensionToltypeSet");
    sim::Dimension* d = dimension(dimension_item);
    if (!d || type < PRO_DIM_TOL_NOMINAL || type > PRO_DIM_TOL_SYMMETRIC) return PRO_TK_BAD_INPUTS;
    d->tol_type = static_cast<int>(type);
    sim::drawing_changed(dimension_item->owner);
    return PRO_TK_NO_ERROR;
}

ProError ProDimensionTollabelSet(ProDimension* dimension_item, const wchar_t* upper_label, const wchar_t* lower_label,
                                 const wchar_t* nominal_label) {
    SIM_INJECT("ProDimensionTollabelSet");
    sim::Dimension* d = dimension(dimension_item);
    if (!d) return PRO_TK_BAD_INPUTS;
    std::vector<std::string> labels;
    bool any = false;
    for (const wchar_t* l : {upper_label, lower_label, nominal_label}) {
        std::wstring w = l ? std::wstring(l, wcsnlen(l, PRO_LINE_SIZE - 1)) : std::wstring();
        any = any || !w.empty();
        labels.push_back(sim::utf8(w));
    }
    d->labels = any ? std::move(labels) : std::vector<std::string>{};
    sim::drawing_changed(dimension_item->owner);
    return PRO_TK_NO_ERROR;
}

ProError ProDimensionToleranceSet(ProDimension* dimension_item, double upper, double lower) {
    SIM_INJECT("ProDimensionToleranceSet");
    sim::Dimension* d = dimension(dimension_item);
    if (!d) return PRO_TK_BAD_INPUTS;
    d->upper = upper;
    d->lower = lower;
    sim::drawing_changed(dimension_item->owner);
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
