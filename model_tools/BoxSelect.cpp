// Box selection of parts or surfaces into the host's selection buffer, so
// that the picks become the preselection of the next command.
#include <ProSelection.h>

#include "Brasswork.h"
#include "BwBox.h"

namespace {

// Selection environment options of the box pick.
const int kEnvOptionA = 50;
const int kEnvOptionB = 51;
const int kEnvOptionC = 52;

void BoxSelect(const char* filter) {
    ProSelectionEnv env = NULL;
    if (BoxSelectionEnvAlloc(&env) != PRO_TK_NO_ERROR) return;
    ProSelection* selections = NULL;
    int count = 0;
    ProError status = ProSelect(const_cast<char*>(filter), -1, NULL, NULL, env, NULL, &selections, &count);
    if (status == PRO_TK_NO_ERROR && count >= 0) {
        ProSelbufferClear();
        for (int i = 0; i < count; ++i) ProSelbufferSelectionAdd(selections[i]);
    }
    if (selections != NULL) ProSelectionarrayFree(selections);
    ProSelectionEnvFree(env);
}

}  // namespace

ProError BoxSelectionEnvAlloc(ProSelectionEnv* env) {
    ProSelectionEnvOption options[3] = {{kEnvOptionA, 0}, {kEnvOptionB, 1}, {kEnvOptionC, 1}};
    return ProSelectionEnvAlloc(options, 3, env);
}

BW_ACTION(BoxSelAction) {
    (void)command;
    (void)value;
    (void)data;
    BoxSelect("part");
    return 0;
}

BW_ACTION(BwBoxSelSurAction) {
    (void)command;
    (void)value;
    (void)data;
    BoxSelect("surface");
    return 0;
}
