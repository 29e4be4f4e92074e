// Deleting parameters of models: looked up by name without regard to case.
#include <ProParamDelete.h>

#include "sim/host.h"
#include "sim/model.h"

extern "C" {

ProError ProParameterDelete(ProParameter* param) {
    SIM_INJECT("ProParameterDelete");
    if (!param) return PRO_TK_BAD_INPUTS;
    sim::Model* m = sim::model_of(param->owner.owner);
    if (!m) return PRO_TK_BAD_INPUTS;
    std::wstring name = sim::upper_name(std::wstring(param->id, wcsnlen(param->id, PRO_NAME_SIZE)));
    for (auto it = m->params.begin(); it != m->params.end(); ++it) {
        if (sim::upper_name(it->name) != name) continue;
        // A parameter a relation drives is in use by that relation.
        if (it->extra.is_object() && it->extra.value("driven", false)) return PRO_TK_CANT_MODIFY;
        m->params.erase(it);
        m->modified = true;
        return PRO_TK_NO_ERROR;
    }
    return PRO_TK_E_NOT_FOUND;
}

}  // extern "C"
