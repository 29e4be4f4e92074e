/* Host toolkit: new empty solids and erasing models from the session. */
#ifndef PRO_SOLID_CREATE_H
#define PRO_SOLID_CREATE_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
/* A new empty part (type 2) or assembly (type 1) in session, unsaved.
   PRO_TK_E_FOUND when a model of that name and type is in session,
   PRO_TK_BAD_INPUTS for an invalid name or another type. */
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProSolidMdlnameCreate(const ProMdlName name, ProMdlfileType type, ProSolid* p_solid);
#endif
/* Older form. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProSolidCreate(const ProName name, ProType type, ProSolid* p_solid);

/* Takes a model out of the session; its files stay. PRO_TK_BAD_CONTEXT for
   a model a window shows or another model in session uses. */
PRO_TK_API ProError ProMdlErase(ProMdl model);
PRO_END_C_DECLS
#endif
