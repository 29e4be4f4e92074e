/* Host toolkit: feature element trees and feature creation from them. */
#ifndef PRO_ELEMENT_H
#define PRO_ELEMENT_H
#include "ProToolkit.h"
#include "ProSelection.h"

PRO_BEGIN_C_DECLS
typedef enum {
    PRO_VALUE_TYPE_INT = 1,
    PRO_VALUE_TYPE_DOUBLE = 2,
    PRO_VALUE_TYPE_POINTER = 3,
    PRO_VALUE_TYPE_STRING = 4,
    PRO_VALUE_TYPE_WSTRING = 5,
    PRO_VALUE_TYPE_SELECTION = 6
} ProValueDataType;

/* Value record: type, then the value. */
typedef struct pro_value_data {
    ProValueDataType type;
    union {
        int i;
        double d;
        void* p;
        char* s;
        wchar_t* w;
        ProSelection r;
    } v;
} ProValueData;

typedef struct sim_element* ProElement;
typedef struct sim_value* ProValue;
typedef void* ProElempath;
typedef int ProElemId;
typedef int ProFeatureCreateOptions;

#define PRO_E_FEATURE_TREE 386
#define PRO_E_FEATURE_TYPE 387
#define PRO_E_STD_FEATURE_NAME 1964
#define PRO_FEAT_MERGE 1238

typedef struct pro_item_error {
    int error;
    int err_item_id;
} ProItemerror;
typedef struct pro_errorlist {
    int error_number;
    ProItemerror error_list[32];
} ProErrorlist;

/* Elements are counted ("ProElement") until the tree they belong to is freed
   through its root; values ("ProValue") until they are freed or set into an
   element, which then owns them. */
PRO_TK_API ProError ProElementAlloc(ProElemId id, ProElement* p_element);
PRO_TK_API ProError ProElementFree(ProElement* p_element);
PRO_TK_API ProError ProElementValueSet(ProElement element, ProValue value);
PRO_TK_API ProError ProElemtreeElementAdd(ProElement parent, ProElempath path, ProElement element);
PRO_TK_API ProError ProValueAlloc(ProValue* p_value);
PRO_TK_API ProError ProValueFree(ProValue value);
PRO_TK_API ProError ProValueDataSet(ProValue value, ProValueData* data);

/* Builds a feature in the model of `model` from the element tree. Only the
   merge feature (1238) is known to this host; others are refused. */
PRO_TK_API ProError ProFeatureCreate(ProSelection model, ProElement tree, ProFeatureCreateOptions* options,
                                     int num_options, ProFeature* p_feature, ProErrorlist* p_errors);
PRO_END_C_DECLS
#endif
