/* Host toolkit: the model tree shown beside the graphics window. */
#ifndef PRO_TREE_H
#define PRO_TREE_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
/* Redraws the model tree of a model after the plug-in changed it. */
PRO_TK_API ProError ProTreetoolRefresh(ProMdl model);
PRO_END_C_DECLS
#endif
