/* Host toolkit: parameters of models. */
#ifndef PRO_PARAMETER_H
#define PRO_PARAMETER_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
typedef enum {
    PRO_PARAM_DOUBLE = 50,
    PRO_PARAM_STRING = 51,
    PRO_PARAM_INTEGER = 52,
    PRO_PARAM_BOOLEAN = 53,
    PRO_PARAM_NOTE_ID = 54,
    PRO_PARAM_VOID = 57
} ProParamvalueType;

typedef struct {
    ProParamvalueType type;
    union {
        double d_val;
        int i_val;
        short l_val;
        ProLine s_val;
    } value;
} ProParamvalue;

typedef struct {
    ProType type;
    ProName id;
    ProModelitem owner;
} ProParameter;

typedef void* ProUnititem;

PRO_TK_API ProError ProParameterInit(ProModelitem* owner, const wchar_t* name, ProParameter* param);
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProParameterValueWithUnitsGet(ProParameter* param, ProParamvalue* value, ProUnititem* units);
#endif
/* Older level: the value without units. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProParameterValueGet(ProParameter* param, ProParamvalue* value);

/* Creating a parameter answers PRO_TK_E_FOUND when the model has one of that
   name; a value the model drives (by a relation) cannot be set. */
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProParameterWithUnitsCreate(ProModelitem* owner, const wchar_t* name, ProParamvalue* value,
                                                ProUnititem* units, ProParameter* param);
PRO_TK_API ProError ProParameterValueWithUnitsSet(ProParameter* param, ProParamvalue* value, ProUnititem* units);
#endif
/* Older level: without units. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProParameterCreate(ProModelitem* owner, const wchar_t* name, ProParamvalue* value,
                                       ProParameter* param);
PRO_TK_OLDER_FORM PRO_TK_API ProError ProParameterValueSet(ProParameter* param, ProParamvalue* value);
PRO_END_C_DECLS
#endif
