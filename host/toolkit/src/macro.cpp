// Trail macros queued by the plug-in; played after the command returns.
#include <ProCore.h>

#include "sim/host.h"

extern "C" ProError ProMacroLoad(const wchar_t* macro) {
    SIM_INJECT("ProMacroLoad");
    if (!macro) return PRO_TK_BAD_INPUTS;
    sim::say("macro queued " + sim::q(std::wstring(macro)));
    return PRO_TK_NO_ERROR;
}
