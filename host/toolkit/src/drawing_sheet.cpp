// A drawing sheet: its size name and transformation, format hiding and
// regeneration.
#include <ProDimension.h>
#include <ProDrawingSheet.h>
#include <ProDrawingView.h>

#include <algorithm>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

extern "C" {

// Sheets are numbered from 1, so sheet n reads entry n - 1 of the drawing's sheet list. Either
// output may be null and is then skipped.
ProError ProDrawingSheetTrfGet(ProDrawing drawing, int sheet, ProName sheet_size, ProMatrix transform) {
    SIM_INJECT("ProDrawingSheetTrfGet");
    sim::Drawing* d = sim::drawing_of(drawing);
    if (!d || !sim::sheet_exists(*d, sheet)) return PRO_TK_BAD_INPUTS;
    std::wstring size = sim::wide(d->sheets[static_cast<size_t>(sheet - 1)].size);
    if (sheet_size) {
        // A size name longer than the buffer is cut to PRO_NAME_SIZE - 1 characters, so the
        // terminating null always fits.
        size_t n = std::min<size_t>(size.size(), PRO_NAME_SIZE - 1);
        size.copy(sheet_size, n);
        sheet_size[n] = L'\0';
    }
    // Sheets carry no placement here, so the transform handed back is always the 4x4 identity.
    if (transform) {
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) transform[r][col] = r == col ? 1.0 : 0.0;
    }
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingSheetFormatHide(ProDrawing drawing, int sheet) {
    SIM_INJECT("ProDrawingSheetFormatHide");
    sim::Drawing* d = sim::drawing_of(drawing);
    // A sheet of -1 stands for every sheet and skips the existence check. Any other number must
    // name an existing sheet.
    if (!d || (sheet != -1 && !sim::sheet_exists(*d, sheet))) return PRO_TK_BAD_INPUTS;
    for (size_t i = 0; i < d->sheets.size(); ++i)
        if (sheet == -1 || sheet == static_cast<int>(i) + 1) d->sheets[i].format_hidden = true;
    return PRO_TK_NO_ERROR;
}

ProError ProDwgSheetRegenerate(ProDrawing drawing, int sheet) {
    SIM_INJECT("ProDwgSheetRegenerate");
    sim::Drawing* d = sim::drawing_of(drawing);
    // Regeneration changes no sheet data: once the sheet is checked, the event is only reported
    // through sim::say.
    if (!d || !sim::sheet_exists(*d, sheet)) return PRO_TK_BAD_INPUTS;
    sim::say("sheet " + std::to_string(sheet) + " of " + sim::utf8(sim::model_of(drawing)->display_name()) +
             " regenerated");
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
