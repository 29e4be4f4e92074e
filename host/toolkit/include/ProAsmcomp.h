/* Host toolkit: assembly components and component paths. */
#ifndef PRO_ASMCOMP_H
#define PRO_ASMCOMP_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
#define PRO_MAX_ASSEM_LEVEL 25
typedef int ProIdTable[PRO_MAX_ASSEM_LEVEL];

/* Component identifiers from the root down, table_num of them; 0 is the
   root itself. */
typedef struct pro_comp_path {
    ProSolid owner;
    ProIdTable comp_id_table;
    int table_num;
} ProAsmcomppath;

PRO_TK_API ProError ProAsmcompMdlGet(ProAsmcomp* p_component, ProMdl* p_model);
PRO_TK_API ProError ProAsmcomppathInit(ProSolid root, ProIdTable ids, int count, ProAsmcomppath* p_path);
PRO_TK_API ProError ProAsmcomppathMdlGet(ProAsmcomppath* p_path, ProMdl* p_model);
/* bottom_up true: component coordinates to the root's; false: the inverse. */
PRO_TK_API ProError ProAsmcomppathTrfGet(ProAsmcomppath* p_path, ProBoolean bottom_up, ProMatrix transformation);
PRO_END_C_DECLS
#endif
