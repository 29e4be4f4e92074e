/* Host toolkit: model backup into another folder. */
#ifndef PRO_MDL_BACKUP_H
#define PRO_MDL_BACKUP_H
#include "ProToolkit.h"
#include "ProMdl.h"

PRO_BEGIN_C_DECLS
/* Writes a copy of the model's file into the folder (a Windows path, with or
   without the closing separator); the model in session is left as it is.
   PRO_TK_INVALID_DIR for a folder that does not exist, PRO_TK_BAD_INPUTS for
   a handle that is no model with files. The older form takes the folder from
   the path of the model record. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProMdlBackup(ProMdl model, ProMdldata* target);
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProMdlnameBackup(ProMdl model, const wchar_t* target_dir);
#endif
PRO_END_C_DECLS
#endif
