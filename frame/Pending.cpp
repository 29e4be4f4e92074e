// Commands whose tools are not built yet: registered, available by mode,
// and doing nothing when pressed.
#include "Brasswork.h"

#define BW_NOT_YET(name) \
    BW_ACTION(name) {    \
        (void)command;   \
        (void)value;     \
        (void)data;      \
        return 0;        \
    }

BW_NOT_YET(BwBackupAction)
BW_NOT_YET(NewPartAction)
BW_NOT_YET(NewAsmAction)
BW_NOT_YET(NewSmtAction)
BW_NOT_YET(BatchColorAction)
BW_NOT_YET(BwClearAllColorAction)
BW_NOT_YET(BwBoxSelSurAction)
BW_NOT_YET(BwTransparentAction)
BW_NOT_YET(SurfTransparentAction)
BW_NOT_YET(BoxSelAction)
BW_NOT_YET(SetMatAction)
BW_NOT_YET(SetBendTableAction)
BW_NOT_YET(SameScaleAction)
BW_NOT_YET(BwParamsAction)
BW_NOT_YET(BwRelationsAction)
BW_NOT_YET(SetUnitAction)
BW_NOT_YET(CloneCompAction)
BW_NOT_YET(CloneAndReplaceAction)
BW_NOT_YET(BwMergeAction)
BW_NOT_YET(BwMergeToAction)
BW_NOT_YET(TweViewsAction)
BW_NOT_YET(NewDrawAction)
BW_NOT_YET(BwExStpAction)
BW_NOT_YET(BwExIgsAction)
BW_NOT_YET(BwExSatAction)
BW_NOT_YET(BwRenameAction)
BW_NOT_YET(BwRemoveConsAction)
BW_NOT_YET(BwExportAction)
BW_NOT_YET(BwNewDrwAction)
BW_NOT_YET(BwDimModifyAction)
BW_NOT_YET(BwFrmReplaceAction)
BW_NOT_YET(BwDrwScaleCheckAction)
BW_NOT_YET(BwSimRepAction)
BW_NOT_YET(BwBoxAction)
BW_NOT_YET(BwExportDwgAction)
BW_NOT_YET(BwExportPdfAction)
BW_NOT_YET(ForTestAction)
BW_NOT_YET(BwOpenDrwAction)
