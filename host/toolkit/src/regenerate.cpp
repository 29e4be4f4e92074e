// Regeneration of solids: the host has no geometry to rebuild, so it notes
// the request in the transcript.
#include <ProRegenerate.h>

#include "sim/host.h"
#include "sim/model.h"

extern "C" ProError ProSolidRegenerate(ProSolid solid, int flags) {
    SIM_INJECT("ProSolidRegenerate");
    (void)flags;
    sim::Model* m = sim::model_of(solid);
    if (!m || (m->type != sim::kPart && m->type != sim::kAssembly && m->type != sim::kMfg))
        return PRO_TK_BAD_INPUTS;
    sim::say("regenerated " + sim::utf8(m->display_name()));
    return PRO_TK_NO_ERROR;
}
