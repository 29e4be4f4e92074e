/* Host toolkit: deleting a parameter of a model. */
#ifndef PRO_PARAM_DELETE_H
#define PRO_PARAM_DELETE_H
#include "ProParameter.h"

PRO_BEGIN_C_DECLS
/* Removes the parameter from its model. PRO_TK_E_NOT_FOUND when the model has
   none of that name; PRO_TK_CANT_MODIFY for one a relation drives. */
PRO_TK_API ProError ProParameterDelete(ProParameter* param);
PRO_END_C_DECLS
#endif
