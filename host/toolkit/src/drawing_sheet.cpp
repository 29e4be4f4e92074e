// A drawing sheet's size name and transformation.
#include <ProDrawingSheet.h>

#include <algorithm>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

extern "C" {

ProError ProDrawingSheetTrfGet(ProDrawing drawing, int sheet, ProName sheet_size, ProMatrix transform) {
    SIM_INJECT("ProDrawingSheetTrfGet");
    sim::Json* c = sim::drawing_content(drawing);
    if (!c) return PRO_TK_BAD_INPUTS;
    const sim::Json& sheets = (*c)["sheets"];
    if (!sheets.is_array() || sheet < 1 || sheet > static_cast<int>(sheets.size())) return PRO_TK_BAD_INPUTS;
    const sim::Json& s = sheets[static_cast<size_t>(sheet - 1)];
    std::wstring size;
    if (s.is_object()) {
        auto it = s.find("size");
        if (it != s.end() && it->is_string()) size = sim::wide(it->get<std::string>());
    }
    if (sheet_size) {
        size_t n = std::min<size_t>(size.size(), PRO_NAME_SIZE - 1);
        size.copy(sheet_size, n);
        sheet_size[n] = L'\0';
    }
    if (transform) {
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) transform[r][col] = r == col ? 1.0 : 0.0;
    }
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
