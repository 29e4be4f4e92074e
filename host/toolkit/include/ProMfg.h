/* Host toolkit: manufacturing models. */
#ifndef PRO_MFG_H
#define PRO_MFG_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
typedef ProMdl ProMfg;
/* ProMfg is a plain ProMdl; the assembly comes back through p_assembly. */
PRO_TK_API ProError ProMfgAssemGet(ProMfg mfg, ProAssembly* p_assembly);
PRO_END_C_DECLS
#endif
