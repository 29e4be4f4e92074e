// Parameters of models: looked up by name without regard to case.
#include <ProParameter.h>

#include <cstring>

#include "sim/host.h"
#include "sim/model.h"

namespace {
const sim::Param* find_param(ProParameter* p) {
    if (!p) return nullptr;
    sim::Model* m = sim::model_of(p->owner.owner);
    if (!m) return nullptr;
    std::wstring name = sim::upper_name(p->id);
    for (const auto& prm : m->params)
        if (sim::upper_name(prm.name) == name) return &prm;
    return nullptr;
}

ProError value_of(ProParameter* param, ProParamvalue* value) {
    const sim::Param* p = find_param(param);
    if (!p || !value) return PRO_TK_E_NOT_FOUND;
    std::memset(value, 0, sizeof *value);
    value->type = static_cast<ProParamvalueType>(p->type);
    switch (p->type) {
    case PRO_PARAM_DOUBLE: value->value.d_val = p->real; break;
    case PRO_PARAM_INTEGER: value->value.i_val = p->integer; break;
    case PRO_PARAM_BOOLEAN: value->value.l_val = p->boolean ? 1 : 0; break;
    default: {
        size_t n = std::min<size_t>(p->text.size(), PRO_LINE_SIZE - 1);
        std::wmemcpy(value->value.s_val, p->text.c_str(), n);
        value->value.s_val[n] = 0;
    }
    }
    return PRO_TK_NO_ERROR;
}
}  // namespace

extern "C" {

ProError ProParameterInit(ProModelitem* owner, const wchar_t* name, ProParameter* param) {
    SIM_INJECT("ProParameterInit");
    if (!owner || !name || !param || !sim::model_of(owner->owner)) return PRO_TK_BAD_INPUTS;
    std::memset(param, 0, sizeof *param);
    param->type = owner->type;
    size_t n = std::min<size_t>(wcslen(name), PRO_NAME_SIZE - 1);
    std::wmemcpy(param->id, name, n);
    param->id[n] = 0;
    param->owner = *owner;
    return find_param(param) ? PRO_TK_NO_ERROR : PRO_TK_E_NOT_FOUND;
}

ProError ProParameterValueWithUnitsGet(ProParameter* param, ProParamvalue* value, ProUnititem* units) {
    SIM_INJECT("ProParameterValueWithUnitsGet");
    if (units) *units = nullptr;
    return value_of(param, value);
}

ProError ProParameterValueGet(ProParameter* param, ProParamvalue* value) {
    SIM_INJECT("ProParameterValueGet");
    return value_of(param, value);
}

}  // extern "C"
