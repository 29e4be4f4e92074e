/* Host toolkit: placing user-defined feature groups. */
#ifndef PRO_UDF_H
#define PRO_UDF_H
#include "ProToolkit.h"
#include "ProAsmcomp.h"
#include "ProSelection.h"

PRO_BEGIN_C_DECLS
typedef struct sim_udfdata* ProUdfdata;
typedef struct sim_udfreference* ProUdfreference;
typedef struct sim_udfvardim* ProUdfvardim;
typedef enum { PRO_UDFVARDIM_DIMENSION = 0, PRO_UDFVARDIM_PATTERN_PARAM = 1 } ProUdfVardimType;
typedef int ProUdfCreateOption;
typedef ProFeature ProGroup;

/* Placement data, references and variable dimensions are counted
   ("ProUdfdata", "ProUdfreference", "ProUdfvardim") until freed; adding a
   reference or a dimension to the data copies it. */
PRO_TK_API ProError ProUdfdataAlloc(ProUdfdata* p_data);
PRO_TK_API ProError ProUdfdataFree(ProUdfdata data);
PRO_TK_API ProError ProUdfdataNameSet(ProUdfdata data, const wchar_t* name, const wchar_t* instance);
PRO_TK_API ProError ProUdfreferenceAlloc(const wchar_t* prompt, ProSelection reference, ProBoolean external,
                                         ProUdfreference* p_reference);
PRO_TK_API ProError ProUdfreferenceFree(ProUdfreference reference);
PRO_TK_API ProError ProUdfdataReferenceAdd(ProUdfdata data, ProUdfreference reference);
PRO_TK_API ProError ProUdfvardimAlloc(const wchar_t* name, double value, ProUdfVardimType type,
                                      ProUdfvardim* p_vardim);
PRO_TK_API ProError ProUdfvardimFree(ProUdfvardim vardim);
PRO_TK_API ProError ProUdfdataUdfvardimAdd(ProUdfdata data, ProUdfvardim vardim);
/* Places the group named in the data from the group folder (host option
   pro_group_dir, file NAME.gph) into the solid. */
PRO_TK_API ProError ProUdfCreate(ProSolid solid, ProUdfdata data, ProAsmcomppath* asm_reference,
                                 ProUdfCreateOption* options, int n_options, ProGroup* p_group);
PRO_END_C_DECLS
#endif
