/* Host toolkit: what the drawing checks ask of drawing views (sheet, model,
   type, scale, simplified representation), the drawing scale of a model on
   a sheet, the drawing's current model and its tables. View handles are
   those of ProDrawingViewsCollect (ProDrawingView.h). */
#ifndef PRO_DRAWING_SCALE_H
#define PRO_DRAWING_SCALE_H
#include "ProToolkit.h"
#include "ProSimprep.h"
#include "ProView.h"

PRO_BEGIN_C_DECLS

/* View types; the host's drawing files name them "general", "projection",
   "auxiliary", "detail", "revolve", "copy_and_align", "of_flat_type". */
typedef enum {
    PRO_VIEW_GENERAL = 0,
    PRO_VIEW_PROJECTION = 1,
    PRO_VIEW_AUXILIARY = 2,
    PRO_VIEW_DETAIL = 3,
    PRO_VIEW_REVOLVE = 4,
    PRO_VIEW_COPY_AND_ALIGN = 5,
    PRO_VIEW_OF_FLAT_TYPE = 6
} ProViewType;

/* A drawing table: the item type below, the table's id, the drawing. */
#define PRO_DRAW_TABLE ((ProType)62)
typedef ProModelitem ProDwgtable;

PRO_TK_API ProError ProDrawingViewSheetGet(ProDrawing drawing, ProView view, int* p_sheet);
/* The view's model; the host brings it into session when it is not. */
PRO_TK_API ProError ProDrawingViewSolidGet(ProDrawing drawing, ProView view, ProSolid* p_solid);
PRO_TK_API ProError ProDrawingViewTypeGet(ProDrawing drawing, ProView view, ProViewType* p_type);
/* A view without a scale of its own shows the drawing scale of its model
   on its sheet when the drawing has one. */
PRO_TK_API ProError ProDrawingViewScaleGet(ProDrawing drawing, ProView view, double* p_scale);
PRO_TK_API ProError ProDrawingViewScaleSet(ProDrawing drawing, ProView view, double scale);
PRO_TK_API ProError ProDrawingViewScaleIsUserdefined(ProDrawing drawing, ProView view, ProBoolean* p_user_defined);
/* PRO_TK_E_NOT_FOUND when the view shows no simplified representation. */
PRO_TK_API ProError ProDrawingViewSimplifiedGet(ProDrawing drawing, ProView view, ProSimprep* p_simprep);
/* The representation's owner must be an assembly. */
PRO_TK_API ProError ProDrawingAsmsimprepAdd(ProDrawing drawing, ProSimprep* simprep);

/* Drawing scale of a model on a sheet (from 1); 1.0 until one is set. */
PRO_TK_API ProError ProDrawingScaleGet(ProDrawing drawing, ProSolid solid, int sheet, double* p_scale);
PRO_TK_API ProError ProDrawingScaleSet(ProDrawing drawing, ProSolid solid, int sheet, double scale);
/* The model must be one of the drawing's models or shown in one of its views. */
PRO_TK_API ProError ProDrawingCurrentsolidSet(ProDrawing drawing, ProSolid solid);

/* The drawing's tables: a host array the caller frees with ProArrayFree;
   PRO_TK_E_NOT_FOUND and no array when it has none. */
PRO_TK_API ProError ProDrawingTablesCollect(ProDrawing drawing, ProDwgtable** p_tables);
PRO_TK_API ProError ProDwgtableIsFromFormat(ProDwgtable* table, ProBoolean* p_from_format);
/* Segment -1 (or 0): the sheet of the table's first segment. */
PRO_TK_API ProError ProDwgtableSegSheetGet(ProDwgtable* table, int segment, int* p_sheet);
PRO_TK_API ProError ProDwgtableDelete(ProDwgtable* table, int repaint);

PRO_END_C_DECLS
#endif
