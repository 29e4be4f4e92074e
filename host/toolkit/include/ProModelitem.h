/* Host toolkit: model items (type, identifier, owner). */
#ifndef PRO_MODELITEM_H
#define PRO_MODELITEM_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
PRO_TK_API ProError ProModelitemInit(ProMdl owner, int id, ProType type, ProModelitem* p_item);
PRO_TK_API ProError ProModelitemMdlGet(ProModelitem* p_item, ProMdl* p_owner);
/* Display state of a component feature in its owner; apart from visibility. */
PRO_TK_API ProError ProModelitemHide(ProModelitem* p_item);
PRO_TK_API ProError ProModelitemUnhide(ProModelitem* p_item);
PRO_TK_API ProError ProModelitemIsHidden(ProModelitem* p_item, ProBoolean* p_hidden);
PRO_END_C_DECLS
#endif
