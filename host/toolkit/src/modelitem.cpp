// Model items: owner, and the hidden state of component features.
#include <ProModelitem.h>

#include "sim/host.h"
#include "sim/model.h"

namespace {
// Only feature items qualify, and only when their owner is a model in session. The result is
// whatever the model's feature lookup gives, null included, and a null result makes every caller
// return bad inputs.
sim::Feature* hideable(const ProModelitem* item) {
    if (!item || item->type != PRO_FEATURE) return nullptr;
    sim::Model* m = sim::model_of(item->owner);
    return m ? m->feature(item->id) : nullptr;
}
}  // namespace

extern "C" {

ProError ProModelitemInit(ProMdl owner, int id, ProType type, ProModelitem* p_item) {
    SIM_INJECT("ProModelitemInit");
    // The type is stored as given, so an item that is not a feature initialises fine but is then
    // refused by Hide, Unhide and IsHidden.
    if (!sim::model_of(owner) || !p_item) return PRO_TK_BAD_INPUTS;
    *p_item = ProModelitem{type, id, owner};
    return PRO_TK_NO_ERROR;
}

ProError ProModelitemMdlGet(ProModelitem* p_item, ProMdl* p_owner) {
    SIM_INJECT("ProModelitemMdlGet");
    if (!p_item || !p_owner || !sim::model_of(p_item->owner)) return PRO_TK_BAD_INPUTS;
    *p_owner = p_item->owner;
    return PRO_TK_NO_ERROR;
}

ProError ProModelitemHide(ProModelitem* p_item) {
    SIM_INJECT("ProModelitemHide");
    sim::Feature* f = hideable(p_item);
    if (!f) return PRO_TK_BAD_INPUTS;
    // Hiding an already hidden feature just sets the flag again and succeeds.
    f->hidden = true;
    return PRO_TK_NO_ERROR;
}

ProError ProModelitemUnhide(ProModelitem* p_item) {
    SIM_INJECT("ProModelitemUnhide");
    sim::Feature* f = hideable(p_item);
    if (!f) return PRO_TK_BAD_INPUTS;
    f->hidden = false;
    return PRO_TK_NO_ERROR;
}

ProError ProModelitemIsHidden(ProModelitem* p_item, ProBoolean* p_hidden) {
    SIM_INJECT("ProModelitemIsHidden");
    sim::Feature* f = hideable(p_item);
    if (!f || !p_hidden) return PRO_TK_BAD_INPUTS;
    *p_hidden = f->hidden ? PRO_B_TRUE : PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
