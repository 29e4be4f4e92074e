/* Host toolkit: bend tables of sheet-metal parts. */
#ifndef PRO_SHEETMETAL_H
#define PRO_SHEETMETAL_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
/* Applies the bend table <name>.bnd, found in the folder of the option
   pro_sheet_met_dir, to a sheet-metal part. `flag` is kept with the table. */
PRO_TK_API ProError ProSmtPartBendtableApply(ProPart smt_part, const wchar_t* table_name, int flag);
PRO_END_C_DECLS
#endif
