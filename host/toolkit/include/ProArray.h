/* Host toolkit: arrays. The data pointer handed out addresses the elements
   directly, so callers index them as plain C arrays. */
#ifndef PRO_ARRAY_H
#define PRO_ARRAY_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
typedef void* ProArray;
PRO_TK_API ProError ProArrayAlloc(int n_objs, int obj_size, int reallocation_size, ProArray* p_array);
PRO_TK_API ProError ProArrayFree(ProArray* p_array);
PRO_TK_API ProError ProArraySizeGet(ProArray array, int* p_size);
PRO_TK_API ProError ProArraySizeSet(ProArray* p_array, int size);
PRO_TK_API ProError ProArrayObjectAdd(ProArray* p_array, int index, int n_objects, void* p_object);
PRO_TK_API ProError ProArrayObjectRemove(ProArray* p_array, int index, int n_objects);
PRO_END_C_DECLS
#endif
