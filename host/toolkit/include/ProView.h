/* Host toolkit: the view of a window (its orientation matrix). */
#ifndef PRO_VIEW_H
#define PRO_VIEW_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
/* Named views; the stand-in host has none and takes only NULL. */
typedef struct sim_view* ProView;
/* Rows 0 to 2 hold the view's axes in their first three columns, row 3 the
   translation. Model NULL: the current window's view; otherwise the view of
   the window showing that model (PRO_TK_E_NOT_FOUND when none does). */
PRO_TK_API ProError ProViewMatrixGet(ProMdl model, ProView view, ProMatrix matrix);
PRO_TK_API ProError ProViewMatrixSet(ProMdl model, ProView view, ProMatrix matrix);
PRO_END_C_DECLS
#endif
