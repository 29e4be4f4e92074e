// Fixed constraints: every component of every level loses its constraints
// and gets one fixed constraint in their place.
#include <ProAsmcompConstr.h>
#include <ProRegenerate.h>

#include "Brasswork.h"
#include "BwMaterials.h"
#include "BwVisit.h"

namespace {

// One fixed constraint, without references, in place of all the component's.
void FixedConstraintSet(ProAsmcomp* component) {
    ProAsmcompConstrRemove(component, -1);
    ProAsmcompconstraint* constraints = NULL;
    if (ProArrayAlloc(0, sizeof(ProAsmcompconstraint), 1, (ProArray*)&constraints) != PRO_TK_NO_ERROR) return;
    ProAsmcompconstraint fixed = NULL;
    if (ProAsmcompconstraintAlloc(&fixed) == PRO_TK_NO_ERROR) {
        ProAsmcompconstraintTypeSet(fixed, PRO_ASM_FIX);
        ProArrayObjectAdd((ProArray*)&constraints, -1, 1, &fixed);
        ProAsmcompConstraintsSet(NULL, component, constraints);
        // The array holds the constraint's handle only: it is freed on its own.
        ProAsmcompconstraintFree(fixed);
    }
    ProArrayFree((ProArray*)&constraints);
}

}  // namespace

void RemoveConsOkAction(char* dialog, char* component, ProAppData data) {
    (void)dialog, (void)component, (void)data;
    ProMdl current = NULL;
    ProMdlType type = PRO_TYPE_UNUSED;
    if (ProMdlCurrentGet(&current) == PRO_TK_NO_ERROR) ProMdlTypeGet(current, &type);
    ProMdl assembly = current;
    if (type == PRO_MFG) {
        if (ProMfgAssemGet(current, &assembly) != PRO_TK_NO_ERROR) assembly = NULL;
    } else if (type != PRO_ASSEMBLY) {
        AfxMessageBox(L"此功能仅组件/制造环境可用！");
        return;
    }

    AsmcompArray components = NULL;
    if (AsmcompArrayAlloc(&components) != PRO_TK_NO_ERROR) components = NULL;
    if (components && assembly)
        ProSolidFeatVisit(assembly, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
    int count = AsmcompArrayCount(components);
    for (int i = 0; i < count; ++i) FixedConstraintSet(&components[i]);
    AsmcompArrayFree(&components);
    ProSolidRegenerate(current, 0);

    ProductMessageBox(L"\t\t所有装配元件均已更改为固定约束！\t\t");
}

BW_ACTION(BwRemoveConsAction) {
    (void)command, (void)value, (void)data;
    char dialog[] = "BwRemoveCons";
    ApplyDialogRun(dialog, "OK", RemoveConsOkAction, "Cancel");
    return 0;
}
