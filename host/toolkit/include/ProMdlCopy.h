/* Host toolkit: loading models from full paths, copying models, assembling
   components. */
#ifndef PRO_MDL_COPY_H
#define PRO_MDL_COPY_H
#include "ProToolkit.h"
#include "ProAsmcomp.h"

PRO_BEGIN_C_DECLS
#if PRO_TK_LEVEL >= 509
/* A model from a full file path; stays in session. */
PRO_TK_API ProError ProMdlFiletypeLoad(const ProPath full_path, ProMdlfileType file_type,
                                       ProBoolean ask_user_about_reps, ProMdl* p_handle);
/* A new in-session model of the source's type with its content, unsaved. */
PRO_TK_API ProError ProMdlnameCopy(ProMdl handle, const ProMdlName to_name, ProMdl* p_new_handle);
#endif
/* Older forms. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProMdlLoad(const ProPath full_path, ProMdlType type, ProBoolean ask_user_about_reps,
                               ProMdl* p_handle);
PRO_TK_OLDER_FORM PRO_TK_API ProError ProMdlCopy(ProMdl handle, const ProName to_name, ProMdl* p_new_handle);

/* A new component at the top level of the assembly, placed by the matrix. */
PRO_TK_API ProError ProAsmcompAssemble(ProAssembly assembly, ProSolid model, ProMatrix init_pos,
                                       ProAsmcomp* p_feat_handle);
PRO_TK_API ProError ProAsmcompConstrRedefUI(ProAsmcomp* p_component);
PRO_END_C_DECLS
#endif
