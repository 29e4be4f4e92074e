// Parameters of models: looked up by name without regard to case.
#include <ProParameter.h>

#include <cmath>
#include <cstring>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/player.h"

namespace {
sim::Param* find_param(ProParameter* p) {
    if (!p) return nullptr;
    sim::Model* m = sim::model_of(p->owner.owner);
    if (!m) return nullptr;
    std::wstring name = sim::upper_name(p->id);
    for (auto& prm : m->params)
        if (sim::upper_name(prm.name) == name) return &prm;
    return nullptr;
}

// Unicode's blanks (White_Space) and the control characters, whatever the
// C library's locale thinks of them.
bool breaks_name(wchar_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0xA0)) return true;  // controls, NEL, no-break space
    switch (c) {
    case 0x20: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: return true;
    default: return c >= 0x2000 && c <= 0x200A;
    }
}

// A name the host takes: 1 to 31 characters, none of them a blank or a
// control character (such a name could not be typed back in a relation).
bool name_taken(const wchar_t* name, size_t len) {
    if (len == 0 || len > static_cast<size_t>(sim::kNameMax)) return false;
    for (size_t i = 0; i < len; ++i)
        if (breaks_name(name[i])) return false;
    return true;
}

// A value record into a parameter; false for a type or text the host refuses
// (a real that is not finite is no value a model file can keep).
bool assign(sim::Param& p, const ProParamvalue& v) {
    switch (v.type) {
    case PRO_PARAM_DOUBLE:
        if (!std::isfinite(v.value.d_val)) return false;
        p.real = v.value.d_val;
        break;
    case PRO_PARAM_INTEGER: p.integer = v.value.i_val; break;
    case PRO_PARAM_BOOLEAN: p.boolean = v.value.l_val != 0; break;
    case PRO_PARAM_STRING: {
        size_t n = wcsnlen(v.value.s_val, PRO_LINE_SIZE);
        if (n > static_cast<size_t>(sim::kStringValueMax)) return false;
        p.text.assign(v.value.s_val, n);
        break;
    }
    default: return false;
    }
    p.type = v.type;
    return true;
}

std::string value_text(const sim::Param& p) {
    switch (p.type) {
    case PRO_PARAM_DOUBLE: return "real " + std::to_string(p.real);
    case PRO_PARAM_INTEGER: return "integer " + std::to_string(p.integer);
    case PRO_PARAM_BOOLEAN: return std::string("boolean ") + (p.boolean ? "true" : "false");
    default: return "string " + sim::q(p.text);
    }
}

// A parameter that a relation drives keeps its value ("driven": true in the model file).
bool driven(const sim::Param& p) { return p.extra.is_object() && p.extra.value("driven", false); }

ProError create(ProModelitem* owner, const wchar_t* name, ProParamvalue* value, ProParameter* param) {
    if (!owner || !name || !value) return PRO_TK_BAD_INPUTS;
    sim::Model* m = sim::model_of(owner->owner);
    size_t len = wcslen(name);
    if (!m || !name_taken(name, len)) return PRO_TK_BAD_INPUTS;
    ProParameter made;
    std::memset(&made, 0, sizeof made);
    made.type = owner->type;
    std::wmemcpy(made.id, name, len);
    made.owner = *owner;
    if (param) *param = made;
    if (find_param(&made)) return PRO_TK_E_FOUND;
    sim::Param p;
    p.name = sim::upper_name(name);
    if (!assign(p, *value)) return PRO_TK_BAD_INPUTS;
    m->params.push_back(std::move(p));
    m->modified = true;
    return PRO_TK_NO_ERROR;
}

ProError set(ProParameter* param, ProParamvalue* value) {
    sim::Param* p = find_param(param);
    if (!p || !value || !name_taken(param->id, wcsnlen(param->id, PRO_NAME_SIZE))) return PRO_TK_BAD_INPUTS;
    if (driven(*p)) return PRO_TK_CANT_MODIFY;
    sim::Param changed = *p;
    if (!assign(changed, *value)) return PRO_TK_BAD_INPUTS;
    *p = std::move(changed);
    sim::model_of(param->owner.owner)->modified = true;
    return PRO_TK_NO_ERROR;
}

// show params [NAME.EXT]: the parameters of a model in session (default the current one).
sim::ShowRegistrar show_params("params", [](const std::vector<std::string>& a) {
    if (a.size() > 1) sim::trail_error("show params takes at most one model, e.g. BOLT.PRT");
    ProMdl h = sim::current_model();
    if (!a.empty()) {
        auto dot = a[0].rfind('.');
        int type = dot == std::string::npos ? 0 : sim::type_of_extension(a[0].substr(dot + 1));
        if (!type) sim::trail_error("show params: '" + a[0] + "' is not NAME.EXT");
        h = sim::find_model(sim::wide(a[0].substr(0, dot)), type);
    }
    sim::Model* m = sim::model_of(h);
    if (!m) {
        sim::say("params: no such model in session");
        return;
    }
    sim::say("params " + sim::utf8(m->display_name()) + ":" + (m->params.empty() ? " none" : ""));
    for (auto& p : m->params) sim::say("param " + sim::esc(p.name) + " " + value_text(p));
});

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
    param->owner = *owner;
    // A longer name is no parameter's: cut, it would find another one. The
    // record then names nothing, so a value read through it fails too.
    size_t n = wcslen(name);
    if (n > PRO_NAME_SIZE - 1) return PRO_TK_E_NOT_FOUND;
    std::wmemcpy(param->id, name, n);
    param->id[n] = 0;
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

ProError ProParameterWithUnitsCreate(ProModelitem* owner, const wchar_t* name, ProParamvalue* value,
                                     ProUnititem* /*units*/, ProParameter* param) {
    SIM_INJECT("ProParameterWithUnitsCreate");
    return create(owner, name, value, param);
}

ProError ProParameterCreate(ProModelitem* owner, const wchar_t* name, ProParamvalue* value, ProParameter* param) {
    SIM_INJECT("ProParameterCreate");
    return create(owner, name, value, param);
}

ProError ProParameterValueWithUnitsSet(ProParameter* param, ProParamvalue* value, ProUnititem* /*units*/) {
    SIM_INJECT("ProParameterValueWithUnitsSet");
    return set(param, value);
}

ProError ProParameterValueSet(ProParameter* param, ProParamvalue* value) {
    SIM_INJECT("ProParameterValueSet");
    return set(param, value);
}

}  // extern "C"
