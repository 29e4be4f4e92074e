/* Host toolkit: views of drawings (general and projected views, their
   orientation, outline, position and display), the model's outline box,
   turning a model's view, hiding the sheet format and the 2-D export.
   Drawing views are ProView handles that are valid with their drawing. */
#ifndef PRO_DRAWING_VIEW_H
#define PRO_DRAWING_VIEW_H
#include "ProToolkit.h"
#include "ProView.h"

PRO_BEGIN_C_DECLS

/* Turn axes of ProViewRotate: the screen's X, Y and Z. */
typedef enum {
    PRO_X_ROTATION = 101,
    PRO_Y_ROTATION = 102,
    PRO_Z_ROTATION = 103
} ProViewRotateOptions;

/* Display styles and tangent-edge display of a drawing view. */
typedef enum {
    PRO_DISPSTYLE_DEFAULT = 0,
    PRO_DISPSTYLE_WIREFRAME = 1,
    PRO_DISPSTYLE_HIDDEN_LINE = 2,
    PRO_DISPSTYLE_NO_HIDDEN = 3,
    PRO_DISPSTYLE_SHADED = 4
} ProDisplayStyle;
typedef enum {
    PRO_TANEDGE_DEFAULT = 15
} ProTangentedgeDisplay;

typedef struct {
    ProDisplayStyle style;
    ProBoolean quality;
    ProTangentedgeDisplay tangent_edge_display;
    int cable_display;
    ProBoolean concept_model;
    ProBoolean weld_xsec;
} ProDrawingViewDisplay;

/* 2-D export types. */
typedef enum {
    PRO_DXF_FILE = 9,
    PRO_DWG_FILE = 34
} Pro2dExportType;
typedef struct sim_2d_export_data* Pro2dExportdata;

/* The solid's outline box in model coordinates: lower and upper corner. */
PRO_TK_API ProError ProSolidOutlineGet(ProSolid solid, ProPoint3d outline[2]);
/* Turns the view of the window showing the model (view NULL) by the angle
   in degrees about a screen axis. */
PRO_TK_API ProError ProViewRotate(ProMdl model, ProView view, ProViewRotateOptions axis, double angle);

/* Hides the format of a sheet (from 1; -1 every sheet). */
PRO_TK_API ProError ProDrawingSheetFormatHide(ProDrawing drawing, int sheet);

/* A general view of the solid centred at the position, with the scale and
   the orientation (rows 0 to 2). PRO_TK_CRE_VIEW_BAD_SHEET (-50) for a sheet
   the drawing lacks, PRO_TK_CRE_VIEW_BAD_MODEL (-51) for a model that is no
   part or assembly, PRO_TK_CRE_VIEW_BAD_EXPLODE (-54) for an exploded view
   of a part. */
PRO_TK_API ProError ProDrawingGeneralviewCreate(ProDrawing drawing, ProSolid solid, int sheet, ProBoolean exploded,
                                                ProPoint3d position, double scale, ProMatrix orientation,
                                                ProView* p_view);
/* A view projected from the parent toward the position: above, below,
   left or right of it (the larger offset decides), aligned with it. */
PRO_TK_API ProError ProDrawingProjectedviewCreate(ProDrawing drawing, ProView parent, ProBoolean exploded,
                                                  ProPoint3d position, ProView* p_view);
/* Turns a general view by the angle (degrees) about the screen axis named
   "Normal" (Z), "Vertical" (Y) or "Horizontal" (X). */
PRO_TK_API ProError ProDrawingViewOrientationFromAngleSet(ProDrawing drawing, ProView view, const wchar_t* reference,
                                                          int rotation_type, double angle);
/* view_to_drawing true: rows 0 to 2 the orientation times the scale, row 3
   the view's centre on the sheet. */
PRO_TK_API ProError ProDrawingViewTransformGet(ProDrawing drawing, ProView view, ProBoolean view_to_drawing,
                                               ProMatrix transform);
/* Lower-left and upper-right corners of the view on the sheet. */
PRO_TK_API ProError ProDrawingViewOutlineGet(ProDrawing drawing, ProView view, ProPoint3d outline[2]);
/* Moves the view by the vector (relative). */
PRO_TK_API ProError ProDrawingViewMove(ProDrawing drawing, ProView view, ProVector move);
PRO_TK_API ProError ProDrawingViewRegenerate(ProDrawing drawing, ProView view);
PRO_TK_API ProError ProDrawingViewDisplaySet(ProDrawing drawing, ProView view, ProDrawingViewDisplay* display);
PRO_TK_API ProError ProDrawingViewDisplayGet(ProDrawing drawing, ProView view, ProDrawingViewDisplay* display);
/* All views of the drawing in a host array (ProArrayFree). */
PRO_TK_API ProError ProDrawingViewsCollect(ProDrawing drawing, ProView** p_views);

/* Writes the drawing as a DWG (34) or DXF (9) file at the path; the host
   adds ".dwg" / ".dxf" when the path has no extension. */
PRO_TK_API ProError Pro2dExport(Pro2dExportType type, const wchar_t* file_name, ProMdl model,
                                Pro2dExportdata export_data);

PRO_END_C_DECLS
#endif
