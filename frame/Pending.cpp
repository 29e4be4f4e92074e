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

BW_NOT_YET(BwExportAction)
