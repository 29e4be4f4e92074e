/* Host toolkit: drawings (model type 4), their sheets, formats, scales,
   views and tables, and the file-name parse the drawing tools use. */
#ifndef PRO_DRAWING_H
#define PRO_DRAWING_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS

/* The model a new drawing is made for: its name and its extension text
   ("PRT", "ASM"). */
typedef struct pro_model {
    ProName name;
    ProName type;
} ProModel;

/* Creation options: bit 0 shows the new drawing in a window. */
typedef int ProDwgcreateOptions;
#define PRO_DWGCREATE_DISPLAY_DRAWING 1
/* Creation errors: this host reports none (answers NULL). */
typedef struct pro_dwgcreate_errs* ProDwgcreateErrs;

/* Copies the template's sheets (sizes, formats and format tables) into a
   new unsaved drawing of that name made for the model. The template is a
   drawing name or path, looked up like ProMdlnameRetrieve. Answers
   PRO_TK_E_FOUND for a drawing name in session, PRO_TK_E_NOT_FOUND for a
   missing template, PRO_TK_DWGCREATE_ERRORS when the model cannot be had. */
PRO_TK_API ProError ProDrawingFromTmpltCreate(const ProName name, const ProPath template_name, ProModel* model,
                                              ProDwgcreateOptions options, ProDrawing* p_drawing,
                                              ProDwgcreateErrs* p_errors);
/* Puts the format on a sheet (from 1): the sheet takes its size, the
   tables of the old format on that sheet go, the format's tables come. */
PRO_TK_API ProError ProDrawingFormatAdd(ProDrawing drawing, int sheet, ProSolid model, ProMdl format,
                                        int format_sheet);
PRO_TK_API ProError ProDrawingSheetsCount(ProDrawing drawing, int* p_count);
PRO_TK_API ProError ProDrawingCurrentSheetGet(ProDrawing drawing, int* p_sheet);
PRO_TK_API ProError ProDrawingCurrentSheetSet(ProDrawing drawing, int sheet);

/* Full path -> folder, name (no extension), extension (no dot), version.
   Any output may be NULL. */
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProFileMdlnameParse(const wchar_t* full_path, ProPath folder, ProMdlName name,
                                        ProMdlExtension extension, int* p_version);
#endif
/* Older form. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProFilenameParse(const wchar_t* full_path, ProPath folder, ProName name, ProName extension,
                                     int* p_version);

PRO_END_C_DECLS
#endif
