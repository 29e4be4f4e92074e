// Availability of the commands by host mode.
#include "Brasswork.h"

namespace {
// If the current mode cannot be read, the command is unavailable rather than guessed.
uiCmdAccessState ByMode(bool (*fits)(int)) {
    ProMode mode;
    if (ProModeCurrentGet(&mode) != PRO_TK_NO_ERROR) return ACCESS_UNAVAILABLE;
    return fits(mode) ? ACCESS_AVAILABLE : ACCESS_UNAVAILABLE;
}
// The mode numbers are compared as stand-alone ints. IsPartAsmMode is the same set without 8.
bool IsModelMode(int m) { return m == 1 || m == 2 || m == 5 || m == 8; }
bool IsPartAsmMode(int m) { return m == 1 || m == 2 || m == 5; }
bool IsDrawingMode(int m) { return m == 6; }
}  // namespace

uiCmdAccessState ModelModeAccess(uiCmdAccessMode) { return ByMode(IsModelMode); }
// Colour commands share the model-mode test, so both become available in exactly the same modes.
uiCmdAccessState ColorModeAccess(uiCmdAccessMode) { return ByMode(IsModelMode); }
uiCmdAccessState PartAsmModeAccess(uiCmdAccessMode) { return ByMode(IsPartAsmMode); }
uiCmdAccessState DrawingModeAccess(uiCmdAccessMode) { return ByMode(IsDrawingMode); }
uiCmdAccessState AlwaysAccess(uiCmdAccessMode) { return ACCESS_AVAILABLE; }
