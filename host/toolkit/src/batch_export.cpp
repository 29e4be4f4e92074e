// Host side of the batch drawing export: export data, drawing models and the
// erase of models no window needs.
#include <ProDrawingExport.h>

#include <set>
#include <vector>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"
#include "winsim.h"

// What a Pro2dExportdata handle points to; both fields default to 0 until their setters run.
struct sim_2d_export_data {
    int option = 0;
    int sheet = 0;
};

namespace {

// Everything a shown model needs stays: components and drawing models.
void keep(ProMdl m, std::set<ProMdl>& kept) {
    // The kept set is also the visited set, so a model reached twice is walked only once.
    if (!m || !kept.insert(m).second) return;
    sim::Model* model = sim::model_of(m);
    if (!model) return;
    for (auto& f : model->features)
        if (f.is_component()) keep(f.comp, kept);
    // A model's manufacturing assembly stays along with its components.
    if (model->mfg_asm) keep(model->mfg_asm, kept);
    // A drawing keeps the solids it names, looked up through sim::drawing_solid.
    if (model->type == sim::kDrawing)
        for (auto& name : model->drawing.models) keep(sim::drawing_solid(name, false), kept);
}

}  // namespace

extern "C" {

ProError Pro2dExportdataAlloc(Pro2dExportdata* p_data) {
    SIM_INJECT("Pro2dExportdataAlloc");
    if (!p_data) return PRO_TK_BAD_INPUTS;
    *p_data = new sim_2d_export_data;
    sim::acquire("Pro2dExportdata", *p_data);
    return PRO_TK_NO_ERROR;
}

ProError Pro2dExportdataFree(Pro2dExportdata data) {
    SIM_INJECT("Pro2dExportdataFree");
    // release fails for data that is unknown or already freed, so a second free returns
    // PRO_TK_BAD_INPUTS instead of deleting again.
    if (!data || !sim::release("Pro2dExportdata", data)) return PRO_TK_BAD_INPUTS;
    delete data;
    return PRO_TK_NO_ERROR;
}

ProError Pro2dExportdataSheetoptionSet(Pro2dExportdata data, int option) {
    SIM_INJECT("Pro2dExportdataSheetoptionSet");
    // Only sheet options 0 to 3 are accepted.
    if (!data || !sim::is_live("Pro2dExportdata", data) || option < 0 || option > 3) return PRO_TK_BAD_INPUTS;
    data->option = option;
    return PRO_TK_NO_ERROR;
}

ProError Pro2dExportdataModelspacesheetSet(Pro2dExportdata data, int sheet) {
    SIM_INJECT("Pro2dExportdataModelspacesheetSet");
    if (!data || !sim::is_live("Pro2dExportdata", data) || sheet < 1) return PRO_TK_BAD_INPUTS;
    data->sheet = sheet;
    sim::say("2d export data model-space sheet " + std::to_string(sheet));
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingSolidsCollect(ProDrawing drawing, ProSolid** p_solids) {
    SIM_INJECT("ProDrawingSolidsCollect");
    sim::Drawing* d = sim::drawing_of(drawing);
    if (!d || !p_solids) return PRO_TK_BAD_INPUTS;
    std::vector<ProMdl> solids;
    for (auto& name : d->models)
        if (ProMdl m = sim::drawing_solid(name, true)) solids.push_back(m);
    if (solids.empty()) return PRO_TK_E_NOT_FOUND;
    *p_solids = static_cast<ProSolid*>(sim::model_array(sizeof(ProSolid), (int)solids.size(), solids.data()));
    return PRO_TK_NO_ERROR;
}

ProError ProMdlEraseNotDisplayed(void) {
    SIM_INJECT("ProMdlEraseNotDisplayed");
    std::set<ProMdl> kept;
    // The model of every window seeds the set, and keep pulls in what each one needs.
    for (auto& w : sim::windows()) keep(w.model, kept);
    int erased = 0;
    // Every session model outside the set is erased, and the count is reported.
    for (ProMdl m : sim::session_models())
        if (!kept.count(m)) {
            sim::erase_model(m);
            ++erased;
        }
    sim::say("erased not displayed " + std::to_string(erased));
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
