/* Host toolkit: placement constraints of assembly components. */
#ifndef PRO_ASMCOMP_CONSTR_H
#define PRO_ASMCOMP_CONSTR_H
#include "ProToolkit.h"
#include "ProAsmcomp.h"

PRO_BEGIN_C_DECLS
typedef enum { PRO_ASM_CSYS = 6, PRO_ASM_FIX = 13 } ProAsmcompConstrType;

/* A constraint record the host hands out; released with ProAsmcompconstraintFree. */
typedef struct sim_asmcomp_constraint* ProAsmcompconstraint;

PRO_TK_API ProError ProAsmcompconstraintAlloc(ProAsmcompconstraint* p_constraint);
PRO_TK_API ProError ProAsmcompconstraintFree(ProAsmcompconstraint constraint);
PRO_TK_API ProError ProAsmcompconstraintTypeSet(ProAsmcompconstraint constraint, ProAsmcompConstrType type);
PRO_TK_API ProError ProAsmcompconstraintTypeGet(ProAsmcompconstraint constraint, ProAsmcompConstrType* p_type);
/* Removes the constraint at `index` of the component, or all of them (-1). */
PRO_TK_API ProError ProAsmcompConstrRemove(ProAsmcomp* component, int index);
/* Replaces the component's constraints by a toolkit array of constraints. */
PRO_TK_API ProError ProAsmcompConstraintsSet(ProAsmcomppath* path, ProAsmcomp* component,
                                             ProAsmcompconstraint* constraints);
PRO_END_C_DECLS
#endif
