/* Host toolkit: simplified representations of solids. */
#ifndef PRO_SIMPREP_H
#define PRO_SIMPREP_H
#include "ProToolkit.h"
#include "ProAsmcomp.h"

PRO_BEGIN_C_DECLS
/* What a representation does with an item (and with everything it does not
   name: the default action). */
typedef enum {
    PRO_SIMPREP_NONE = 0,
    PRO_SIMPREP_REVERSE = 1,
    PRO_SIMPREP_INCLUDE = 2,
    PRO_SIMPREP_EXCLUDE = 3
} ProSimprepActionType;

typedef struct pro_simprep_action {
    ProSimprepActionType type;
    void* action_data; /* none of the action types above has data */
} ProSimprepAction;

/* One item: a component path from the owner (path_size 0 is the owner
   itself), a feature identifier (-1: the component as a whole) and its action. */
typedef struct pro_simprep_item {
    ProIdTable item_path;
    int path_size;
    int feat_id;
    ProSimprepAction action;
} ProSimprepitem;

/* A representation of an owner solid, by identifier. */
typedef struct pro_simprep {
    int id;
    ProSolid owner;
} ProSimprep;

/* Representation data: owned by the host, freed with ProSimprepdataFree. */
typedef struct sim_simprepdata ProSimprepdata;

/* Record initialisers; they run inside the client library. */
PRO_TK_API ProError ProSimprepActionInit(ProSimprepActionType type, void* action_data, ProSimprepAction* p_action);
PRO_TK_API ProError ProSimprepdataitemInit(ProIdTable item_path, int path_size, int feat_id,
                                           ProSimprepAction* p_action, ProSimprepitem* p_item);

PRO_TK_API ProError ProSimprepdataAlloc(const ProName name, ProBoolean temporary, ProSimprepActionType default_action,
                                        ProSimprepdata** p_data);
PRO_TK_API ProError ProSimprepdataitemAdd(ProSimprepdata* data, ProSimprepitem* item);
PRO_TK_API ProError ProSimprepdataFree(ProSimprepdata** p_data);

/* Fills the record: id, else the representation of that name (id 0). */
PRO_TK_API ProError ProSimprepInit(const ProName name, int id, ProSolid owner, ProSimprep* p_simprep);
/* PRO_TK_BAD_INPUTS for an invalid name, PRO_TK_E_FOUND for a name in use. */
PRO_TK_API ProError ProSimprepCreate(ProSolid owner, ProSimprepdata* data, ProSimprep* p_simprep);
PRO_TK_API ProError ProSimprepdataSet(ProSimprep* simprep, ProSimprepdata* data);
PRO_TK_API ProError ProSimprepActivate(ProSolid owner, ProSimprep* simprep);

/* Retrieves an assembly in a representation: 0 when the assembly has one of
   that name (it is then the active one), PRO_TK_E_NOT_FOUND otherwise. The
   older form names the assembly without a file type. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProAssemblySimprepRetrieve(const ProFamilyName name, const ProName rep_name, ProSimprepdata* data,
                                               ProAssembly* p_assembly);
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProAssemblySimprepMdlnameRetrieve(const ProMdlName name, ProMdlfileType type,
                                                      const ProName rep_name, ProSimprepdata* data,
                                                      ProAssembly* p_assembly);
#endif

/* Redraws the windows that show the solid. */
PRO_TK_API ProError ProSolidDisplay(ProSolid solid);
PRO_END_C_DECLS
#endif
