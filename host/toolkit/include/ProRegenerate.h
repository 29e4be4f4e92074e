/* Host toolkit: regeneration of solids. */
#ifndef PRO_REGENERATE_H
#define PRO_REGENERATE_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
PRO_TK_API ProError ProSolidRegenerate(ProSolid solid, int flags);
PRO_END_C_DECLS
#endif
