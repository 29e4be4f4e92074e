/* Host toolkit: a drawing sheet's size name and transformation. */
#ifndef PRO_DRAWING_SHEET_H
#define PRO_DRAWING_SHEET_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS

/* Sheet from 1: its size name as the host names it ("A3", "A4H"; empty for
   a sheet without a size) and the sheet's transformation (identity here).
   Either output may be NULL. PRO_TK_BAD_INPUTS outside 1..count. */
PRO_TK_API ProError ProDrawingSheetTrfGet(ProDrawing drawing, int sheet, ProName sheet_size, ProMatrix transform);

PRO_END_C_DECLS
#endif
