/* Host toolkit: materials of parts, read from material files. */
#ifndef PRO_MATERIAL_H
#define PRO_MATERIAL_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
/* A material of a part: its name (31 characters at most) and the part. */
typedef struct pro_material {
    ProName matl_name;
    ProSolid part;
} ProMaterial;

/* Reads <name>.mtl (or <name>.mat) from the working directory into the
   part. PRO_TK_E_NOT_FOUND without such a file; PRO_TK_GENERAL_ERROR for a
   malformed one. */
PRO_TK_API ProError ProMaterialfileRead(ProSolid part, const wchar_t* name);
/* Makes a material the part already holds its current one. */
PRO_TK_API ProError ProMaterialCurrentSet(ProMaterial* material);
PRO_TK_API ProError ProMaterialCurrentGet(ProSolid part, ProMaterial* material);
PRO_END_C_DECLS
#endif
