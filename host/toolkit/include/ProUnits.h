/* Host toolkit: units and unit systems of models. */
#ifndef PRO_UNITS_H
#define PRO_UNITS_H
#include "ProToolkit.h"
#include "ProParameter.h"

PRO_BEGIN_C_DECLS
typedef enum { PRO_UNITSYSTEM_MLT = 1, PRO_UNITSYSTEM_FLT = 2 } ProUnitsystemType;
typedef enum { PRO_UNITCONVERT_SAME_DIMS = 0, PRO_UNITCONVERT_SAME_SIZE = 1 } ProUnitConvertType;

/* A unit system of a model, named. */
typedef struct pro_unitsystem {
    ProMdl owner;
    ProName name;
} ProUnitsystem;

/* A unit the model knows ("mm", "g", "sec", "C", ...); the item is a host
   handle valid for the run. */
PRO_TK_API ProError ProUnitInit(ProMdl model, const wchar_t* unit_name, ProUnititem* unit);
/* A new system from a toolkit array of units; PRO_TK_E_FOUND when the
   model has a system of that name already. */
PRO_TK_API ProError ProMdlUnitsystemCreate(ProMdl model, ProUnitsystemType type, const wchar_t* name,
                                           ProUnititem* units, ProUnitsystem* system);
/* The model's systems in a host array that the caller frees (ProArrayFree). */
PRO_TK_API ProError ProMdlUnitsystemsCollect(ProMdl model, ProUnitsystem** systems);
PRO_TK_API ProError ProMdlPrincipalunitsystemGet(ProMdl model, ProUnitsystem* system);
PRO_TK_API ProError ProMdlPrincipalunitsystemSet(ProMdl model, ProUnitsystem* system, ProUnitConvertType convert,
                                                 ProBoolean ignore_param_units, int regen_level);
PRO_END_C_DECLS
#endif
