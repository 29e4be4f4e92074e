/* Batch export of drawings: 2-D export data, the models of a drawing, and
   the erase of undisplayed models. */
#ifndef PRO_DRAWING_EXPORT_H
#define PRO_DRAWING_EXPORT_H

#include <ProDrawingView.h>
#include <ProToolkit.h>

PRO_BEGIN_C_DECLS

/* Export data of Pro2dExport; tracked, freed with Pro2dExportdataFree. */
PRO_TK_API ProError Pro2dExportdataAlloc(Pro2dExportdata* p_data);
PRO_TK_API ProError Pro2dExportdataFree(Pro2dExportdata data);
/* Sheet option (0 current, 1 all, 2 selected, 3 model space). */
PRO_TK_API ProError Pro2dExportdataSheetoptionSet(Pro2dExportdata data, int option);
PRO_TK_API ProError Pro2dExportdataModelspacesheetSet(Pro2dExportdata data, int sheet);
/* The drawing's models, first model first, in a host array (ProArrayFree);
   PRO_TK_E_NOT_FOUND when it has none that can be had. */
PRO_TK_API ProError ProDrawingSolidsCollect(ProDrawing drawing, ProSolid** p_solids);
/* Erases every model in session that no window shows, directly or as a
   component or model of a shown model. */
PRO_TK_API ProError ProMdlEraseNotDisplayed(void);

PRO_END_C_DECLS
#endif
