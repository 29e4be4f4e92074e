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
// every level, sorted by handle and made unique.
void ModelListMake(DistinctModelList& models) {
    ProMdl current;
    ProMdlType type;
    if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) return;
    if (ProMdlTypeGet(current, &type) != PRO_TK_NO_ERROR || type != PRO_ASSEMBLY) {
        models.push_back(current);
        return;
    }
    AsmcompArray components = NULL;
    if (AsmcompArrayAlloc(&components) != PRO_TK_NO_ERROR) components = NULL;
    if (components) ProSolidFeatVisit(current, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
    DistinctModelListMake(current, components, models);
    AsmcompArrayFree(&components);
}

// Creates the own system in the model and makes it principal at once.
void OwnSystemCreate(ProMdl model, ProUnitConvertType convert) {
    ProUnititem* units = NULL;
    if (ProArrayAlloc(0, sizeof(ProUnititem), 1, (ProArray*)&units) != PRO_TK_NO_ERROR) return;
    for (const wchar_t* name : kOwnUnits) {
        ProUnititem unit = NULL;
        if (ProUnitInit(model, name, &unit) == PRO_TK_NO_ERROR) ProArrayObjectAdd((ProArray*)&units, -1, 1, &unit);
    }
    ProUnitsystem system;
    std::memset(&system, 0, sizeof system);
    if (ProMdlUnitsystemCreate(model, PRO_UNITSYSTEM_MLT, kOwnSystem, units, &system) == PRO_TK_NO_ERROR)
        ProMdlPrincipalunitsystemSet(model, &system, convert, PRO_B_TRUE, -1);
    ProArrayFree((ProArray*)&units);
}

// Each of the model's systems of that name (letters without case) becomes principal.
void NamedSystemSet(ProMdl model, const CString& wanted, ProUnitConvertType convert) {
    ProUnitsystem* systems = NULL;
    if (ProMdlUnitsystemsCollect(model, &systems) != PRO_TK_NO_ERROR || !systems) return;
    int count = 0;
    ProArraySizeGet(systems, &count);
    for (int i = 0; i < count; ++i)
        if (wanted.CompareNoCase(systems[i].name) == 0)
            ProMdlPrincipalunitsystemSet(model, &systems[i], convert, PRO_B_TRUE, -1);
    ProArrayFree((ProArray*)&systems);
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
    ModelListMake(models);
    for (ProMdl model : models) {
        if (wanted.CompareNoCase(kOwnSystem) == 0) OwnSystemCreate(model, convert);
        if (!wanted.IsEmpty()) NamedSystemSet(model, wanted, convert);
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
