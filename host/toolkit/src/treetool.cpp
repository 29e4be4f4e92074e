// The model tree: refreshed on request; the transcript notes it.
#include <ProTree.h>

#include "sim/host.h"
#include "sim/model.h"

extern "C" ProError ProTreetoolRefresh(ProMdl model) {
    SIM_INJECT("ProTreetoolRefresh");
    sim::Model* m = sim::model_of(model);
    if (!m) return PRO_TK_BAD_INPUTS;
    sim::say("model tree refreshed " + sim::utf8(m->display_name()));
    return PRO_TK_NO_ERROR;
}
