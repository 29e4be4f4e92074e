// Fixed constraints: every component of every level loses its constraints
// and gets one fixed constraint in their place.
#include <ProAsmcompConstr.h>
#include <ProRegenerate.h>

#include "Brasswork.h"
#include "BwMaterials.h"
#include "BwVisit.h"

namespace {

// One fixed constraint, without references, in place of all the component's.
// The host's set replaces the whole list, so nothing is removed beforehand:
// a component whose new constraint is refused keeps its placement. True when
// the fixed constraint was set.
bool FixedConstraintSet(ProAsmcomp* component) {
    ProAsmcompconstraint* constraints = NULL;
    if (ProArrayAlloc(0, sizeof(ProAsmcompconstraint), 1, (ProArray*)&constraints) != PRO_TK_NO_ERROR) return false;
    bool set = false;
    ProAsmcompconstraint fixed = NULL;
    if (ProAsmcompconstraintAlloc(&fixed) == PRO_TK_NO_ERROR) {
        set = ProAsmcompconstraintTypeSet(fixed, PRO_ASM_FIX) == PRO_TK_NO_ERROR &&
              ProArrayObjectAdd((ProArray*)&constraints, -1, 1, &fixed) == PRO_TK_NO_ERROR &&
              ProAsmcompConstraintsSet(NULL, component, constraints) == PRO_TK_NO_ERROR;
        // The array holds the constraint's handle only: it is freed on its own.
        ProAsmcompconstraintFree(fixed);
    }
    ProArrayFree((ProArray*)&constraints);
    return set;
}

// "S.ASM/P.PRT": the sub-assembly that holds the component, and its model.
CString ComponentLabel(ProAsmcomp* component) {
    CString label = ModelLabel(component->owner) + L"/";
    ProMdl model = NULL;
    if (ProAsmcompMdlGet(component, &model) == PRO_TK_NO_ERROR) return label + ModelLabel(model);
    label.AppendFormat(L"%d", component->id);
    return label;
}

}  // namespace

void RemoveConsOkAction(char* dialog, char* component, ProAppData data) {
    (void)dialog, (void)component, (void)data;
    ProMdl current = NULL;
    ProMdlType type = PRO_TYPE_UNUSED;
    if (ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR) ProMdlTypeGet(current, &type);
    ProMdl assembly = current;
    if (type == PRO_MFG) {
        if (ProMfgAssemGet(current, &assembly) != PRO_TK_NO_ERROR) {
            AfxMessageBox(L"制造模型的组件无法加载！");
            return;
        }
    } else if (type != PRO_ASSEMBLY) {
        AfxMessageBox(L"此功能仅组件/制造环境可用！");
        return;
    }

    AsmcompArray components = NULL;
    if (AsmcompArrayAlloc(&components) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"ProArray Alloc error");
        return;
    }
    // An assembly without components fails the visit: nothing to change.
    ProSolidFeatVisit(assembly, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
    CStringArray missed;
    int count = AsmcompArrayCount(components);
    for (int i = 0; i < count; ++i)
        if (!FixedConstraintSet(&components[i])) MissedAdd(missed, ComponentLabel(&components[i]));
    AsmcompArrayFree(&components);
    ProSolidRegenerate(current, 0);

    if (missed.GetSize() > 0) {
        MissedListBox(L"以下元件未能更改为固定约束", missed);
        return;
    }
    ProductMessageBox(L"\t\t所有装配元件均已更改为固定约束！\t\t");
}

BW_ACTION(BwRemoveConsAction) {
    (void)command, (void)value, (void)data;
    char dialog[] = "BwRemoveCons";
    ApplyDialogRun(dialog, "OK", RemoveConsOkAction, "Cancel");
    return 0;
}
