// Tables of drawings: collection, their origin and sheet, deletion, over the
// records of the drawing layer (sim/drawing.h, docs/drawing-checks.md).
// Tables of this host have one segment.
#include <ProDrawingScale.h>

#include <algorithm>
#include <vector>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace {

// Turns a table handle into its record in the owning drawing. It returns null when the handle is
// null, is not a drawing table, names no drawing, or carries an id that the drawing does not hold.
sim::DrawingTable* table_of(ProDwgtable* table) {
    if (!table || table->type != PRO_DRAW_TABLE) return nullptr;
    sim::Drawing* d = sim::drawing_of(table->owner);
    return d ? sim::find_table(*d, table->id) : nullptr;
}

}  // namespace

extern "C" {

ProError ProDrawingTablesCollect(ProDrawing drawing, ProDwgtable** p_tables) {
    SIM_INJECT("ProDrawingTablesCollect");
    sim::Drawing* d = sim::drawing_of(drawing);
    if (!d || !p_tables) return PRO_TK_BAD_INPUTS;
    std::vector<ProDwgtable> tables;
    // Only records with a positive id are listed. When none qualify, the call returns
    // PRO_TK_E_NOT_FOUND and leaves *p_tables untouched.
    for (auto& t : d->tables)
        if (t.id > 0) tables.push_back(ProDwgtable{PRO_DRAW_TABLE, t.id, drawing});
    if (tables.empty()) return PRO_TK_E_NOT_FOUND;
    *p_tables = static_cast<ProDwgtable*>(
        sim::model_array(sizeof(ProDwgtable), static_cast<int>(tables.size()), tables.data()));
    return PRO_TK_NO_ERROR;
}

ProError ProDwgtableIsFromFormat(ProDwgtable* table, ProBoolean* p_from_format) {
    SIM_INJECT("ProDwgtableIsFromFormat");
    sim::DrawingTable* t = table_of(table);
    if (!t || !p_from_format) return PRO_TK_BAD_INPUTS;
    *p_from_format = t->from_format ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
}

ProError ProDwgtableSegSheetGet(ProDwgtable* table, int segment, int* p_sheet) {
    SIM_INJECT("ProDwgtableSegSheetGet");
    sim::DrawingTable* t = table_of(table);
    // Since tables have one segment, only segments -1 and 0 are accepted, and both give the
    // table's single sheet.
    if (!t || !p_sheet || segment < -1 || segment > 0) return PRO_TK_BAD_INPUTS;
    *p_sheet = t->sheet;
    return PRO_TK_NO_ERROR;
}

ProError ProDwgtableDelete(ProDwgtable* table, int repaint) {
    SIM_INJECT("ProDwgtableDelete");
    (void)repaint;
    sim::DrawingTable* t = table_of(table);
    if (!t) return PRO_TK_BAD_INPUTS;
    auto& tables = sim::drawing_of(table->owner)->tables;
    // The record's index is its distance from the vector's start, as t points into this same
    // vector. Erasing shifts the later records, so any other pointer into the vector is stale
    // afterwards.
    tables.erase(tables.begin() + (t - tables.data()));
    sim::drawing_changed(table->owner);
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
