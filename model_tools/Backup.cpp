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

namespace {

// The model as its file names it: "BOLT.PRT".
CString BackupLabel(ProMdl model, const wchar_t* name) {
    ProMdlType type = PRO_TYPE_INVALID;
    ProMdlTypeGet(model, &type);
    const wchar_t* extension = type == PRO_ASSEMBLY ? L".ASM"
                               : type == PRO_PART   ? L".PRT"
                               : type == PRO_DRAWING ? L".DRW"
                                                     : L"";
    return CString(name) + extension;
}

}  // namespace

BW_ACTION(BwBackupAction) {
    (void)command, (void)value, (void)data;
    ProPath workdir = {0};
    // The drawings are found in the working folder, and the user is taken
    // back there after each model: without it nothing is backed up.
    if (!WorkingDirGet(workdir)) return 0;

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
    BOOL inside = ProDirectoryChange(folder) == PRO_TK_NO_ERROR;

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

    // Whatever is not backed up is named in the end; a folder the host
    // could not enter gets no backup at all.
    CStringArray missed;
    CString reason = inside ? L"" : L"无法进入备份目录，";
    for (size_t i = 0; i < models.size(); ++i) {
        ProMdl model = models[i];
        ProName name = {0};
        if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR) continue;
        if (!inside || ModelBackup(model, folder) != PRO_TK_NO_ERROR) missed.Add(BackupLabel(model, name));
        if (ProDirectoryChange(workdir) != PRO_TK_NO_ERROR && inside) {
            // Drawings are found in the working folder only: the rest waits.
            reason = L"无法返回工作目录，";
            missed.Add(CString(name) + L".DRW");
            for (size_t j = i + 1; j < models.size(); ++j) {
                ProName rest = {0};
                ProMdlNameGet(models[j], rest);
                missed.Add(BackupLabel(models[j], rest));
            }
            break;
        }
        ProMdl drawing = NULL;
        if (ModelRetrieve(name, PRO_DRAWING, &drawing) == PRO_TK_NO_ERROR &&
            (!inside || ModelBackup(drawing, folder) != PRO_TK_NO_ERROR))
            missed.Add(BackupLabel(drawing, name));
    }

    ProDirectoryChange(workdir);
    if (missed.GetSize() > 0) {
        MessageText = L"\t" + reason + L"以下模型未能备份：\n" + MessageListLines(missed) + L"\t";
        ProductMessageBox(MessageText);
        return 0;
    }
    CString done = CString(L"\t图纸备份操作已完成|") + BwCommunityLine + L"\t";
    ProductMessageBox(done);
    return 0;
}
