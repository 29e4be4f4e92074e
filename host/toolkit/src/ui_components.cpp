// Dialog components other than tables: push buttons, radio groups, input panels.
#include <ProUI.h>

#include <algorithm>

#include "sim/dialogs.h"
#include "sim/host.h"
#include "sim/toolkit_alloc.h"

namespace {
// Gives null when the dialog or the component is missing, or when the component is of another
// kind; each caller here then returns a general error.
sim::Component* component(const char* dialog, const char* name, const char* kind) {
    return sim::find_component(dialog, name, kind);
}
}  // namespace

extern "C" {

ProError ProUIPushbuttonActivateActionSet(const char* dialog, const char* name, ProUIAction action,
                                          ProAppData appdata) {
    SIM_INJECT("ProUIPushbuttonActivateActionSet");
    sim::Component* c = component(dialog, name, "PushButton");
    if (!c) return PRO_TK_GENERAL_ERROR;
    // Push buttons and radio groups keep their action in the same activate slot, which the
    // dialog's click and radio events call.
    c->activate = action;
    c->activate_data = appdata;
    return PRO_TK_NO_ERROR;
}

ProError ProUIRadiogroupSelectednamesGet(const char* dialog, const char* name, int* count, char*** names) {
    SIM_INJECT("ProUIRadiogroupSelectednamesGet");
    sim::Component* c = component(dialog, name, "RadioGroup");
    if (!c || !count || !names) return PRO_TK_GENERAL_ERROR;
    *count = static_cast<int>(c->selected.size());
    *names = c->selected.empty() ? nullptr : sim::host_stringarray(c->selected);
    return PRO_TK_NO_ERROR;
}

ProError ProUIRadiogroupSelectednamesSet(const char* dialog, const char* name, int count, char** names) {
    SIM_INJECT("ProUIRadiogroupSelectednamesSet");
    sim::Component* c = component(dialog, name, "RadioGroup");
    // A count of 0 is allowed with a null array and clears the selection.
    if (!c || count < 0 || (count > 0 && !names)) return PRO_TK_GENERAL_ERROR;
    if (count == 0) {
        c->selected.clear();
        return PRO_TK_NO_ERROR;
    }
    // A name that no button carries changes nothing.
    if (std::find(c->names.begin(), c->names.end(), names[0]) == c->names.end()) return PRO_TK_E_NOT_FOUND;
    // Only the first name is used, because a radio group keeps a single selection, and any further
    // names are ignored. Setting the selection here calls no action.
    c->selected = {names[0]};
    return PRO_TK_NO_ERROR;
}

ProError ProUIRadiogroupSelectActionSet(const char* dialog, const char* name, ProUIAction action, ProAppData appdata) {
    SIM_INJECT("ProUIRadiogroupSelectActionSet");
    sim::Component* c = component(dialog, name, "RadioGroup");
    if (!c) return PRO_TK_GENERAL_ERROR;
    c->activate = action;
    c->activate_data = appdata;
    return PRO_TK_NO_ERROR;
}

ProError ProUIInputpanelValueGet(const char* dialog, const char* name, wchar_t** value) {
    SIM_INJECT("ProUIInputpanelValueGet");
    sim::Component* c = component(dialog, name, "InputPanel");
    if (!c || !value) return PRO_TK_GENERAL_ERROR;
    *value = sim::host_wstring(c->value);
    return PRO_TK_NO_ERROR;
}

ProError ProUIInputpanelValueSet(const char* dialog, const char* name, const wchar_t* value) {
    SIM_INJECT("ProUIInputpanelValueSet");
    sim::Component* c = component(dialog, name, "InputPanel");
    if (!c) return PRO_TK_GENERAL_ERROR;
    // A null value empties the panel.
    c->value = value ? value : L"";
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
