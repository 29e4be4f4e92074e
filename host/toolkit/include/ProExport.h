/* Host toolkit: writing models into exchange files (IGES, STEP, SAT). */
#ifndef PRO_EXPORT_H
#define PRO_EXPORT_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
typedef enum {
    PRO_IGES_FILE = 21,
    PRO_STEP_FILE = 22,
    PRO_SAT_FILE = 23
} ProImportExportFile;

/* 3-D interface export types. */
typedef enum {
    PRO_INTF_EXPORT_IGES = 4
} ProIntf3DExportType;

typedef struct sim_output_inclusion* ProOutputInclusion;
typedef struct sim_layer_options* ProOutputLayerOptions;

PRO_TK_API ProError ProOutputInclusionAlloc(ProOutputInclusion* inclusion);
PRO_TK_API ProError ProOutputInclusionFlagsSet(ProOutputInclusion inclusion, ProBoolean datums, ProBoolean blanked,
                                               ProBoolean facetted);
PRO_TK_API ProError ProOutputInclusionFree(ProOutputInclusion inclusion);
PRO_TK_API ProError ProOutputLayerOptionsAlloc(ProOutputLayerOptions* options);
PRO_TK_API ProError ProOutputLayerOptionsAutoidSet(ProOutputLayerOptions options, ProBoolean auto_id);
PRO_TK_API ProError ProOutputLayerOptionsFree(ProOutputLayerOptions options);

/* Writes one IGES (type 4) file of a solid; the name is relative to the
   working directory. */
PRO_TK_API ProError ProIntf3DFileWrite(ProMdl solid, ProIntf3DExportType type, const wchar_t* file_name,
                                       int assembly_configuration, void* reference_csys, void* geometry_flags,
                                       ProOutputInclusion inclusion, ProOutputLayerOptions layer_options);

/* Writes a STEP (22), IGES (21) or SAT (23) file of a solid. */
#if PRO_TK_LEVEL >= 509
PRO_TK_API ProError ProOutputFileMdlnameWrite(ProMdl model, const wchar_t* file_name, ProImportExportFile type,
                                              void* arg1, void* arg2, void* arg3, void* arg4);
#endif
/* Older level: the same writer. */
PRO_TK_OLDER_FORM PRO_TK_API ProError ProOutputFileWrite(ProMdl model, const wchar_t* file_name, ProImportExportFile type, void* arg1,
                                       void* arg2, void* arg3, void* arg4);
PRO_END_C_DECLS
#endif
