/* Host toolkit: models and the session. */
#ifndef PRO_MDL_H
#define PRO_MDL_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
/* Older-level model record: name, extension text ("PRT", "ASM" ...) and folder. */
typedef struct pro_mdl_data {
    ProName name;
    ProMdlExtension type;
    ProPath path;
    ProName device;
    ProName host;
    int version;
} ProMdldata;

PRO_TK_API ProError ProMdlNameGet(ProMdl model, ProName name);
PRO_TK_API ProError ProMdlTypeGet(ProMdl model, ProMdlType* p_type);
PRO_TK_API ProError ProMdlSubtypeGet(ProMdl model, ProMdlsubtype* p_subtype);
PRO_TK_API ProError ProMdlIdGet(ProMdl model, int* p_id);
PRO_TK_API ProError ProMdlCurrentGet(ProMdl* p_model);
PRO_TK_API ProError ProMdlActiveGet(ProMdl* p_model);
PRO_TK_API ProError ProMdlToModelitem(ProMdl model, ProModelitem* p_item);
PRO_TK_API ProError ProMdlSave(ProMdl model);
PRO_TK_API ProError ProMdlIsSkeleton(ProMdl model, ProBoolean* p_is_skeleton);
PRO_TK_API ProError ProMdlDisplay(ProMdl model);

/* Older forms; a newer host still offers them. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProMdlDataGet(ProMdl model, ProMdldata* p_data);
PRO_TK_OLDER_FORM PRO_TK_API ProError ProMdlRetrieve(const ProFamilyName name, ProMdlType type, ProMdl* p_model);
/* The model of that name and type in session, without retrieving it;
   PRO_TK_E_NOT_FOUND when the session has none. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProMdlInit(const ProFamilyName name, ProMdlType type, ProMdl* p_model);

#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProMdlMdlnameGet(ProMdl model, ProMdlName name);
PRO_TK_API ProError ProMdlExtensionGet(ProMdl model, ProMdlExtension extension);
/* name: a model name, or a path with extension; type 1, 2, 4, 33 or 37. */
PRO_TK_API ProError ProMdlnameRetrieve(const ProMdlName name, ProMdlfileType type, ProMdl* p_model);
PRO_TK_API ProError ProMdlnameInit(const ProMdlName name, ProMdlfileType type, ProMdl* p_model);
#endif
/* Renames a model in session and its files on disk (every version in its
   folder); PRO_TK_E_FOUND for a name in use, PRO_TK_BAD_INPUTS for an
   invalid one. The older form takes a ProName. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProMdlRename(ProMdl model, const ProName new_name);
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProMdlnameRename(ProMdl model, const ProMdlName new_name);
#endif
PRO_END_C_DECLS
#endif
