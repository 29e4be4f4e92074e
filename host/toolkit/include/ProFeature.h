/* Host toolkit: features and their visits. */
#ifndef PRO_FEATURE_H
#define PRO_FEATURE_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS
typedef int ProFeattype;
#define PRO_FEAT_CSYS 979
#define PRO_FEAT_COMPONENT 1000

typedef enum {
    PRO_FEAT_ACTIVE = 0,
    PRO_FEAT_INACTIVE = 1,
    PRO_FEAT_FAMTAB_SUPPRESSED = 2,
    PRO_FEAT_SIMP_REP_SUPPRESSED = 3,
    PRO_FEAT_PROG_SUPPRESSED = 4,
    PRO_FEAT_SUPPRESSED = 5,
    PRO_FEAT_UNREGENERATED = 6
} ProFeatStatus;

/* Filter: 0 visits the feature, PRO_TK_CONTINUE skips it.
   Action: 0 or PRO_TK_CONTINUE goes on; any other answer ends the visit. */
typedef ProError (*ProFeatureFilterAction)(ProFeature* p_feature, ProAppData app_data);
typedef ProError (*ProFeatureVisitAction)(ProFeature* p_feature, ProError status, ProAppData app_data);

PRO_TK_API ProError ProFeatureInit(ProSolid solid, int feat_id, ProFeature* p_feature);
PRO_TK_API ProError ProFeatureStatusGet(ProFeature* p_feature, ProFeatStatus* p_status);
PRO_TK_API ProError ProFeatureVisibilityGet(ProFeature* p_feature, ProBoolean* p_visible);
PRO_TK_API ProError ProFeatureStatusflagsGet(ProFeature* p_feature, int* p_flags);
PRO_TK_API ProError ProFeatureTypeGet(ProFeature* p_feature, ProFeattype* p_type);
/* Parent feature identifiers in a host array the caller frees (ProArrayFree). */
PRO_TK_API ProError ProFeatureParentsGet(ProFeature* p_feature, int** p_parents);
PRO_END_C_DECLS
#endif
