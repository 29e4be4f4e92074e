/* Host toolkit: assembling a model as a new component, and the references of
   placement constraints. */
#ifndef PRO_ASMCOMP_ASSEMBLE_H
#define PRO_ASMCOMP_ASSEMBLE_H
#include "ProToolkit.h"
#include "ProAsmcomp.h"
#include "ProAsmcompConstr.h"
#include "ProSelection.h"

PRO_BEGIN_C_DECLS
/* A new component of the model at the top level of the assembly, placed by
   the matrix (component to assembly, rows; the last row is the translation),
   without constraints. */
PRO_TK_API ProError ProAsmcompAssemble(ProAssembly assembly, ProSolid model, ProMatrix init_pos,
                                       ProAsmcomp* p_feat_handle);

typedef enum { PRO_DATUM_SIDE_NONE = 0, PRO_DATUM_SIDE_YELLOW = 1, PRO_DATUM_SIDE_RED = -1 } ProDatumside;

/* References of a constraint: the selection is copied; the caller frees its own. */
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProAsmcompconstraintAsmreferenceSet(ProAsmcompconstraint constraint, ProSelection asm_ref,
                                                        ProDatumside asm_orient);
PRO_TK_API ProError ProAsmcompconstraintCompreferenceSet(ProAsmcompconstraint constraint, ProSelection comp_ref,
                                                         ProDatumside comp_orient);
#endif
/* Older forms, without datum orientation. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProAsmcompconstraintAsmreferenceSetNoOrient(ProAsmcompconstraint constraint, ProSelection asm_ref);
PRO_TK_OLDER_FORM PRO_TK_API ProError ProAsmcompconstraintCompreferenceSetNoOrient(ProAsmcompconstraint constraint,
                                                                 ProSelection comp_ref);
PRO_END_C_DECLS
#endif
