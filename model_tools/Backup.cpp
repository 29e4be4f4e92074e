// Assembly backup: the assembly, every model it uses and their same-name
// drawings are copied into a folder the user chooses, one model at a time
// through the host's own backup.
#include <ProCore.h>
#include <ProMdl.h>
#include <ProMdlBackup.h>
#include <ProSolid.h>

#include <cstring>
#include <cwchar>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwVisit.h"

BW_ACTION(BwBackupAction) {
    (void)command, (void)value, (void)data;
    ProPath workdir = {0};
    ProDirectoryCurrentGet(workdir);

    ProMdl assembly = NULL;
    ProMdlType type = PRO_TYPE_INVALID;
    // A manufacturing model whose assembly can't be had has nothing to back up.
    if (CurrentModelGet(&assembly, &type) != PRO_TK_NO_ERROR || (type != PRO_ASSEMBLY && type != PRO_MFG)) {
        ProductMessageBox(L"当前环境不是组件/制造，无法进行备份操作");
        return 0;
    }

    ProPath folder = {0};
    // Only a chosen folder is usable: any other answer ends like a cancel.
    if (ProDirectoryChoose(L"请选择模型备份目录", NULL, NULL, NULL, folder) != PRO_TK_NO_ERROR) return 0;
    ProDirectoryChange(folder);

    AsmcompArray components = NULL;
    if (AsmcompArrayAlloc(&components) != PRO_TK_NO_ERROR) {
        ProDirectoryChange(workdir);
        AfxMessageBox(L"ProArray Alloc error");
        return 0;
    }
    ProSolidFeatVisit(assembly, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
    if (AsmcompArrayCount(components) == 0) {
        AsmcompArrayFree(&components);
        ProDirectoryChange(workdir);
        AfxMessageBox(L"当前模型中没有子零件/组件");
        return 0;
    }

    DistinctModelList models;
    DistinctModelListMake(assembly, components, models);
    AsmcompArrayFree(&components);

    for (ProMdl model : models) {
        ProName name = {0};
        if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR) continue;
        ModelBackup(model, folder);
        ProDirectoryChange(workdir);
        ProMdl drawing = NULL;
        if (ModelRetrieve(name, PRO_DRAWING, &drawing) == PRO_TK_NO_ERROR) ModelBackup(drawing, folder);
    }

    ProDirectoryChange(workdir);
    CString done = CString(L"\t图纸备份操作已完成|") + BwCommunityLine + L"\t";
    ProductMessageBox(done);
    return 0;
}
