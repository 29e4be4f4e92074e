// Configuration options of the running host.
#include <ProArray.h>
#include <ProCore.h>

#include <cstring>

#include "sim/host.h"
#include "sim/session.h"

namespace {
const std::vector<std::wstring>* values_of(const wchar_t* option) {
    auto& opts = sim::config_options();
    auto it = opts.find(sim::lower(sim::utf8(option)));
    if (it == opts.end() || it->second.empty()) return nullptr;
    return &it->second;
}

void copy_path(wchar_t* out, const std::wstring& v) {
    size_t n = std::min<size_t>(v.size(), PRO_PATH_SIZE - 1);
    std::wmemcpy(out, v.c_str(), n);
    out[n] = 0;
}
}  // namespace

extern "C" {

ProError ProConfigoptArrayGet(const wchar_t* option, ProPath** values) {
    SIM_INJECT("ProConfigoptArrayGet");
    if (!option || !values) return PRO_TK_BAD_INPUTS;
    const auto* v = values_of(option);
    if (!v) return PRO_TK_E_NOT_FOUND;
    ProArray arr = nullptr;
    ProError e = ProArrayAlloc(0, sizeof(ProPath), 1, &arr);
    if (e != PRO_TK_NO_ERROR) return e;
    for (auto& value : *v) {
        ProPath p;
        copy_path(p, value);
        ProArrayObjectAdd(&arr, PRO_VALUE_UNUSED, 1, p);
    }
    *values = static_cast<ProPath*>(arr);
    return PRO_TK_NO_ERROR;
}

ProError ProConfigoptionGet(const wchar_t* option, ProPath value) {
    SIM_INJECT("ProConfigoptionGet");
    if (!option || !value) return PRO_TK_BAD_INPUTS;
    const auto* v = values_of(option);
    if (!v) return PRO_TK_E_NOT_FOUND;
    copy_path(value, v->front());
    return PRO_TK_NO_ERROR;
}

ProError ProConfigoptGet(const wchar_t* option, ProPath value) {
    SIM_INJECT("ProConfigoptGet");
    if (!option || !value) return PRO_TK_BAD_INPUTS;
    const auto* v = values_of(option);
    if (!v) return PRO_TK_E_NOT_FOUND;
    copy_path(value, v->front());
    return PRO_TK_NO_ERROR;
}

ProError ProConfigoptSet(const wchar_t* option, const wchar_t* value) {
    SIM_INJECT("ProConfigoptSet");
    if (!option || !value) return PRO_TK_BAD_INPUTS;
    sim::config_options()[sim::lower(sim::utf8(option))] = {value};
    sim::say("option " + sim::esc(option) + " " + sim::q(std::wstring(value)));
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
