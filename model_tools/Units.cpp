// Principal unit system of the current model and of every model in it,
// chosen in the dialog SetUnit.
#include <ProUnits.h>

#include <cstring>

#include "Brasswork.h"
#include "BwMaterials.h"
#include "BwVisit.h"

namespace {

struct UnitRow {
    const char* button;
    const wchar_t* system;
};
const UnitRow kUnitSystems[] = {
    {"mmKs", L"millimeter Kilogram Sec (mmKs)"}, {"CGS", L"Centimeter Gram Second (CGS)"},
    {"mmNs", L"Millimeter Newton Second (mmNs)"}, {"MKS", L"Meter Kilogram Second (MKS)"},
    {"IPS", L"Inch Pound Second (IPS)"},          {"FPS", L"Foot Pound Second (FPS)"},
    {"mmgs", L"mmgs"},
};
// The plug-in's own system and its units, in this order.
const wchar_t* const kOwnSystem = L"mmgs";
const wchar_t* const kOwnUnits[] = {L"mm", L"g", L"sec", L"C"};

// The current model first; for an assembly the models of its components of
// every level, sorted by handle and made unique. False after the plain box
// when the component array can't be had: the assembly's models are unknown.
bool ModelListMake(DistinctModelList& models) {
    ProMdl current;
    ProMdlType type;
    if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) return true;
    if (ProMdlTypeGet(current, &type) != PRO_TK_NO_ERROR || type != PRO_ASSEMBLY) {
        models.push_back(current);
        return true;
    }
    AsmcompArray components = NULL;
    if (AsmcompArrayAlloc(&components) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"ProArray Alloc error");
        return false;
    }
    // An assembly without components fails the visit and keeps its own model.
    ProSolidFeatVisit(current, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
    DistinctModelListMake(current, components, models);
    AsmcompArrayFree(&components);
    return true;
}

// Creates the own system in the model and makes it principal at once. True
// when it became principal.
bool OwnSystemCreate(ProMdl model, ProUnitConvertType convert) {
    ProUnititem* units = NULL;
    if (ProArrayAlloc(0, sizeof(ProUnititem), 1, (ProArray*)&units) != PRO_TK_NO_ERROR) return false;
    for (const wchar_t* name : kOwnUnits) {
        ProUnititem unit = NULL;
        if (ProUnitInit(model, name, &unit) == PRO_TK_NO_ERROR) ProArrayObjectAdd((ProArray*)&units, -1, 1, &unit);
    }
    ProUnitsystem system;
    std::memset(&system, 0, sizeof system);
    bool set = ProMdlUnitsystemCreate(model, PRO_UNITSYSTEM_MLT, kOwnSystem, units, &system) == PRO_TK_NO_ERROR &&
               ProMdlPrincipalunitsystemSet(model, &system, convert, PRO_B_TRUE, -1) == PRO_TK_NO_ERROR;
    ProArrayFree((ProArray*)&units);
    return set;
}

// Each of the model's systems of that name (letters without case) becomes
// principal. True when one did.
bool NamedSystemSet(ProMdl model, const CString& wanted, ProUnitConvertType convert) {
    ProUnitsystem* systems = NULL;
    if (ProMdlUnitsystemsCollect(model, &systems) != PRO_TK_NO_ERROR || !systems) return false;
    int count = 0;
    ProArraySizeGet(systems, &count);
    bool set = false;
    for (int i = 0; i < count; ++i)
        if (wanted.CompareNoCase(systems[i].name) == 0 &&
            ProMdlPrincipalunitsystemSet(model, &systems[i], convert, PRO_B_TRUE, -1) == PRO_TK_NO_ERROR)
            set = true;
    ProArrayFree((ProArray*)&systems);
    return set;
}

}  // namespace

void SetUnitApplyAction(char* dialog, char* component, ProAppData data) {
    (void)component, (void)data;
    CStringA button = RadioSelected(dialog, "UnitRadio");
    CString wanted;
    for (const UnitRow& row : kUnitSystems)
        if (button == row.button) wanted = row.system;
    // The resource always selects one; anything else keeps the values.
    CStringA option = RadioSelected(dialog, "OptionRadio");
    ProUnitConvertType convert = option == "SAME_SIZE" ? PRO_UNITCONVERT_SAME_SIZE : PRO_UNITCONVERT_SAME_DIMS;

    DistinctModelList models;
    if (!ModelListMake(models)) return;
    // A model counts as done once the wanted system became its principal one.
    CStringArray missed;
    for (ProMdl model : models) {
        bool set = false;
        if (wanted.CompareNoCase(kOwnSystem) == 0) set = OwnSystemCreate(model, convert);
        if (!wanted.IsEmpty() && NamedSystemSet(model, wanted, convert)) set = true;
        if (!set) missed.Add(ModelLabel(model));
    }

    if (missed.GetSize() > 0) {
        MissedListBox(L"以下模型未能设置单位", missed);
        return;
    }
    MessageText.Format(L"\t模型批量单位设置完成|%s\t", BwCommunityLine);
    ProductMessageBox(MessageText);
}

BW_ACTION(SetUnitAction) {
    (void)command, (void)value, (void)data;
    char dialog[] = "SetUnit";
    ApplyDialogRun(dialog, "ApplyBt", SetUnitApplyAction, "Close");
    return 0;
}
