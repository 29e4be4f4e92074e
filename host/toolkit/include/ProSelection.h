/* Host toolkit: selections, the selection buffer and interactive picks. */
#ifndef PRO_SELECTION_H
#define PRO_SELECTION_H
#include "ProToolkit.h"
#include "ProAsmcomp.h"

PRO_BEGIN_C_DECLS
typedef struct sim_selection* ProSelection;
typedef struct sim_selection_env* ProSelectionEnv;
typedef void* ProSelAppAction;

typedef struct pro_sel_env_option {
    int type;
    int value;
} ProSelectionEnvOption;

typedef struct pro_sel_functions {
    ProFunction pre_filter;
    ProFunction post_filter;
    ProFunction post_selact;
    ProAppData app_data;
} ProSelFunctions;

PRO_TK_API ProError ProSelectionAlloc(ProAsmcomppath* p_path, ProModelitem* p_item, ProSelection* p_selection);
PRO_TK_API ProError ProSelectionFree(ProSelection* p_selection);
/* Frees an array of selections and the selections in it. */
PRO_TK_API ProError ProSelectionarrayFree(ProSelection* selections);
PRO_TK_API ProError ProSelectionModelitemGet(ProSelection selection, ProModelitem* p_item);
/* PRO_TK_E_NOT_FOUND for a selection made without a component path. */
PRO_TK_API ProError ProSelectionAsmcomppathGet(ProSelection selection, ProAsmcomppath* p_path);

/* A copy of the buffer in a host array; PRO_TK_E_NOT_FOUND when it is empty. */
PRO_TK_API ProError ProSelbufferSelectionsGet(ProSelection** p_selections);
PRO_TK_API ProError ProSelbufferClear(void);
PRO_TK_API ProError ProSelbufferSelectionAdd(ProSelection selection);

PRO_TK_API ProError ProSelectionEnvAlloc(ProSelectionEnvOption options[], int count, ProSelectionEnv* p_env);
PRO_TK_API ProError ProSelectionEnvFree(ProSelectionEnv env);

/* The user picks up to max_count items (-1: no limit) that fit the filter
   text ("part", "prt_or_asm", "surface,sldface,qltface", "dimension" ...).
   The picks come in a host array the caller frees with
   ProSelectionarrayFree (none when nothing was picked); a cancelled pick
   answers PRO_TK_USER_ABORT. The selection buffer stays as it was. */
PRO_TK_API ProError ProSelect(char option[], int max_count, ProSelection* p_in_sel, ProSelFunctions* sel_func,
                              ProSelectionEnv sel_env, ProSelAppAction appl_act_data, ProSelection** p_sel_array,
                              int* p_n_sels);
PRO_END_C_DECLS
#endif
