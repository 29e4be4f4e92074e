// Simplified representation: a new representation of the current assembly,
// named by the user, holding the preselected (or picked) components; it
// becomes the active one.
#include <ProMdl.h>
#include <ProMessage.h>
#include <ProSelection.h>
#include <ProSimprep.h>

#include <cwchar>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwVisit.h"

namespace {

// One item per selection, in the given order.
void ItemsAdd(ProSimprepdata* rep_data, ProSelection* selections, int count, ProSimprepAction* action) {
    for (int i = 0; i < count; ++i) {
        ProAsmcomppath path;
        if (ProSelectionAsmcomppathGet(selections[i], &path) != PRO_TK_NO_ERROR) continue;
        ProSimprepitem item;
        ProSimprepdataitemInit(path.comp_id_table, path.table_num, -1, action, &item);
        ProSimprepdataitemAdd(rep_data, &item);
    }
}

}  // namespace

BW_ACTION(BwSimRepAction) {
    (void)command, (void)value, (void)data;
    ProMdl current = NULL;
    if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR) return 0;
    ProName model_name = {0};
    ProMdlNameGet(current, model_name);
    ProMdl owner = NULL;
    if (MfgAssemblyReplace(current, &owner, NULL) != PRO_TK_NO_ERROR) return 0;

    // Room for the 32 characters read and their terminator.
    wchar_t rep_name[PRO_LINE_SIZE];
    for (;;) {
        ProMessageDisplay(BW_MSG_FILE, "USER Enter a simrep name:");
        if (!PromptNameRead(rep_name)) return 0;
        ProAssembly existing = NULL;
        if (SimprepRetrieve(model_name, rep_name, &existing) != PRO_TK_NO_ERROR) break;
        owner = existing;
        ProductMessageBox(L"\t该简化表示名称已存在或非法，请重新输入\t");
    }

    // What goes into the representation is known before it is made: a
    // cancelled pick leaves none behind.
    ProSelection* selections = NULL;
    int count = 0;
    if (ProSelbufferSelectionsGet(&selections) == PRO_TK_NO_ERROR) {
        ProArraySizeGet(selections, &count);
    } else {
        selections = NULL;
        ProMessageDisplay(BW_MSG_FILE, "Please select parts or assemblies for simrep:");
        char filter[] = "prt_or_asm";
        ProError status = ProSelect(filter, -1, NULL, NULL, NULL, NULL, &selections, &count);
        if (status != PRO_TK_NO_ERROR || count < 1 || selections == NULL) {
            if (selections) ProSelectionarrayFree(selections);
            return 0;
        }
    }

    ProSimprepdata* rep_data = NULL;
    if (ProSimprepdataAlloc(rep_name, PRO_B_FALSE, PRO_SIMPREP_EXCLUDE, &rep_data) != PRO_TK_NO_ERROR) {
        ProSelectionarrayFree(selections);
        return 0;
    }
    // The record is filled by the creation; its name here is only a start.
    ProSimprep simprep;
    ProSimprepInit(model_name, 0, owner, &simprep);
    if (ProSimprepCreate(owner, rep_data, &simprep) != PRO_TK_NO_ERROR) {
        ProSimprepdataFree(&rep_data);
        ProSelectionarrayFree(selections);
        return 0;
    }

    ProSimprepAction action;
    ProSimprepActionInit(PRO_SIMPREP_INCLUDE, NULL, &action);
    ItemsAdd(rep_data, selections, count, &action);
    ProSelectionarrayFree(selections);

    ProSimprepdataSet(&simprep, rep_data);
    ProSimprepActivate(owner, &simprep);
    ProSolidDisplay(owner);
    ProSimprepdataFree(&rep_data);
    return 0;
}
