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

BW_NOT_YET(NewPartAction)
BW_NOT_YET(NewAsmAction)
BW_NOT_YET(NewSmtAction)
BW_NOT_YET(SameScaleAction)
BW_NOT_YET(CloneCompAction)
BW_NOT_YET(CloneAndReplaceAction)
BW_NOT_YET(BwMergeAction)
BW_NOT_YET(BwMergeToAction)
BW_NOT_YET(TweViewsAction)
BW_NOT_YET(BwExportAction)
BW_NOT_YET(BwDimModifyAction)
BW_NOT_YET(BwFrmReplaceAction)
BW_NOT_YET(BwDrwScaleCheckAction)
BW_NOT_YET(BwBoxAction)
BW_NOT_YET(BwExportDwgAction)
BW_NOT_YET(BwExportPdfAction)
