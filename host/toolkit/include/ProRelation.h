/* Host toolkit: the relation set of a model, an ordered list of lines. */
#ifndef PRO_RELATION_H
#define PRO_RELATION_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
typedef struct {
    ProMdl owner;
    ProType type;
    int id;
} ProRelset;

/* The model's relation set; PRO_TK_E_NOT_FOUND when the model has none yet. */
PRO_TK_API ProError ProModelitemToRelset(ProModelitem* item, ProRelset* relset);
/* Makes an empty set; PRO_TK_E_FOUND (and the set) when the model has one. */
PRO_TK_API ProError ProRelsetCreate(ProModelitem* item, ProRelset* relset);
/* The lines in order, as a toolkit array of wide texts that the caller
   releases with ProWstringproarrayFree. */
PRO_TK_API ProError ProRelsetRelationsGet(ProRelset* relset, wchar_t*** lines);
/* Replaces every line of the set by the given ones. */
PRO_TK_API ProError ProRelsetRelationsSet(ProRelset* relset, wchar_t** lines, int count);
/* Releases a toolkit array of wide texts and the texts in it. */
PRO_TK_API ProError ProWstringproarrayFree(wchar_t** array);
PRO_END_C_DECLS
#endif
