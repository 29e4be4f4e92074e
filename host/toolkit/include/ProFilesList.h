/* Host toolkit: listing the model files of a folder. */
#ifndef PRO_FILES_LIST_H
#define PRO_FILES_LIST_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS

typedef enum {
    PRO_FILE_LIST_ALL = 0,         /* every version of every file */
    PRO_FILE_LIST_LATEST = 1,      /* the latest version of each model */
    PRO_FILE_LIST_ALL_INST = 2,    /* as 0 here (no family tables) */
    PRO_FILE_LIST_LATEST_INST = 3  /* as 1 here */
} ProFileListOpt;

/* Files of the folder (NULL or empty: the working directory) whose names,
   without version, fit one of the comma-separated patterns ("*.drw",
   "*.prt,*.asm"; case ignored), as full Windows paths sorted by name, and
   the folder's sub-folders. Both lists are arrays the caller allocated
   (ProArrayAlloc); the host appends to them. */
PRO_TK_API ProError ProFilesList(const wchar_t* directory, const wchar_t* filter, ProFileListOpt option,
                                 ProPath** p_files, ProPath** p_folders);

PRO_END_C_DECLS
#endif
