/* Host toolkit: working directory, configuration options, trail macros. */
#ifndef PRO_CORE_H
#define PRO_CORE_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
PRO_TK_API ProError ProDirectoryCurrentGet(ProPath path);
PRO_TK_API ProError ProDirectoryChange(const wchar_t* path);

/* Options; values come back in a host array that the caller frees. */
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProConfigoptArrayGet(const wchar_t* option, ProPath** values);
PRO_TK_API ProError ProConfigoptionGet(const wchar_t* option, ProPath value);
#endif
PRO_TK_API ProError ProConfigoptSet(const wchar_t* option, const wchar_t* value);
/* Older-level option reading: one value, the first. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProConfigoptGet(const wchar_t* option, ProPath value);

PRO_TK_API ProError ProMacroLoad(const wchar_t* macro);

/* The host's file and folder choosers, answered by the user. A cancelled
   choice answers PRO_TK_USER_ABORT. */
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProFileMdlnameOpen(const wchar_t* title, const wchar_t* filter, ProPath* shortcut_paths,
                                       ProLine* shortcut_names, const wchar_t* default_path,
                                       const wchar_t* default_name, ProPath selected_file);
PRO_TK_API ProError ProFileMdlnameSave(const wchar_t* title, const wchar_t* filter, ProPath* shortcut_paths,
                                       ProLine* shortcut_names, const wchar_t* default_path,
                                       const wchar_t* default_name, ProPath selected_file);
#endif
/* Older-level forms. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProFileOpen(const wchar_t* title, const wchar_t* filter, ProPath* shortcut_paths,
                                ProLine* shortcut_names, const wchar_t* default_path, const wchar_t* default_name,
                                ProPath selected_file);
PRO_TK_OLDER_FORM PRO_TK_API ProError ProFileSave(const wchar_t* title, const wchar_t* filter, ProPath* shortcut_paths,
                                ProLine* shortcut_names, const wchar_t* default_path, const wchar_t* default_name,
                                ProPath selected_file);
PRO_TK_API ProError ProDirectoryChoose(const wchar_t* title, const wchar_t* filter, ProPath* shortcut_paths,
                                       ProLine* shortcut_names, ProPath selected_directory);
PRO_END_C_DECLS
#endif
