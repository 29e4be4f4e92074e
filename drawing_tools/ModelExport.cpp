// Every model of the current assembly written into a chosen folder as an
// IGES, SAT or STEP file named after the model.
#include <ProExport.h>
#include <ProMdl.h>

#include <set>
#include <string>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwVisit.h"

namespace {

enum ExportKind { kIges, kSat, kStep };

struct ExportCommand {
    const wchar_t* wrong_environment;
    const wchar_t* chooser_title;
    const wchar_t* extension;
    const wchar_t* done;
    const wchar_t* missed;  // heading of the models not written
};

const ExportCommand kExports[] = {
    {L"此功能仅组件/制造环境可用！", L"请选择igs导出目录", L".igs", L"\tIGS批量导出操作已完成|", L"以下模型未能导出为igs"},
    {L"此功能仅组件/模具环境可用！", L"请选择sat文件导出目录", L".sat", L"\t批量导出为sat操作已完成|",
     L"以下模型未能导出为sat"},
    {L"此功能仅组件/制造环境可用！", L"请选择stp导出目录", L".stp", L"\tstp批量导出操作已完成|", L"以下模型未能导出为stp"},
};

struct IgesOptions {
    ProBoolean datums = PRO_B_FALSE, blanked = PRO_B_FALSE, facetted = PRO_B_FALSE;
};

enum WriteResult { kWritten, kNotWritten, kStopped };

// The files of one run: a part and an assembly of one name would otherwise
// write one file, the second over the first.
struct RunFiles {
    std::set<std::wstring> own;      // every model's own file name
    std::set<std::wstring> written;  // the files this run has written
    CStringArray kept;               // written under a numbered name

    // The model's own file name, or when another model of the run has
    // written it, the first numbered name no model of the run has or takes
    // ("BOLT(2).stp"). A file an earlier run left under either is replaced.
    CString Name(const CString& name, const wchar_t* extension) const {
        CString file = name + extension;
        if (written.count(NameKey(file)) == 0) return file;
        for (int n = 2;; ++n) {
            file.Format(L"%s(%d)%s", name.GetString(), n, extension);
            if (written.count(NameKey(file)) == 0 && own.count(NameKey(file)) == 0) return file;
        }
    }
};

// kStopped, after its plain message, when the export records of the model
// cannot be made: nothing more is written. A write the host refuses, or one
// that leaves no file in the folder, is kNotWritten.
WriteResult WriteModel(ExportKind kind, ProMdl model, const IgesOptions& iges, const CString& folder,
                       const CString& file) {
    ProError status = PRO_TK_NO_ERROR;
    if (kind == kIges) {
        ProOutputInclusion inclusion = NULL;
        ProOutputLayerOptions layers = NULL;
        if (ProOutputInclusionAlloc(&inclusion) != PRO_TK_NO_ERROR || !inclusion) {
            AfxMessageBox(L"ProOutputInclusion Alloc error");
            return kStopped;
        }
        ProOutputInclusionFlagsSet(inclusion, iges.datums, iges.blanked, iges.facetted);
        if (ProOutputLayerOptionsAlloc(&layers) != PRO_TK_NO_ERROR || !layers) {
            ProOutputInclusionFree(inclusion);
            AfxMessageBox(L"ProOutputLayerOptions Alloc error");
            return kStopped;
        }
        ProOutputLayerOptionsAutoidSet(layers, PRO_B_TRUE);
        status = ProIntf3DFileWrite(model, PRO_INTF_EXPORT_IGES, file, 2, NULL, NULL, inclusion, layers);
        ProOutputInclusionFree(inclusion);
        ProOutputLayerOptionsFree(layers);
    } else {
        ProImportExportFile type = kind == kSat ? PRO_SAT_FILE : PRO_STEP_FILE;
        status = OutputFileWrite(model, file, type);
    }
    if (status != PRO_TK_NO_ERROR || !PathTaken(folder + file)) return kNotWritten;
    return kWritten;
}

void ExportRun(ExportKind kind, const IgesOptions& iges) {
    const ExportCommand& command = kExports[kind];
    ProMdl assembly = NULL;
    ProMdlType type = PRO_TYPE_INVALID;
    if (CurrentModelGet(&assembly, &type) != PRO_TK_NO_ERROR || (type != PRO_ASSEMBLY && type != PRO_MFG)) {
        AfxMessageBox(command.wrong_environment);
        return;
    }

    ProPath saved = {0};
    // The user is taken back there after the run: without it, nothing starts.
    if (!WorkingDirGet(saved)) return;
    ProPath folder = {0};
    ProLine title = {0};
    ProWstringCopy(command.chooser_title, title, PRO_LINE_SIZE - 1);
    // A cancel, or a chooser that gives no folder, ends the run unchanged.
    if (ProDirectoryChoose(title, NULL, NULL, NULL, folder) != PRO_TK_NO_ERROR || !folder[0]) return;
    // The files are named relative to the chosen folder: without it they
    // would land in the working folder.
    if (ProDirectoryChange(folder) != PRO_TK_NO_ERROR) {
        ProductMessageBox(L"\t无法进入所选目录，未导出任何模型\t");
        return;
    }

    AsmcompArray components = NULL;
    if (AsmcompArrayAlloc(&components) != PRO_TK_NO_ERROR) {
        ProDirectoryChange(saved);
        AfxMessageBox(L"ProArray Alloc error");
        return;
    }
    DistinctModelList models;
    ProSolidFeatVisit(assembly, (ProFeatureVisitAction)ComponentCollectVisitAction,
                      (ProFeatureFilterAction)ComponentFeatureFilter, &components);
    DistinctModelListMake(assembly, components, models);
    AsmcompArrayFree(&components);
    ProPath inside = {0};
    // A chosen folder too long to come back with its separator is still the
    // one the files go to.
    CString written_in = ProDirectoryCurrentGet(inside) == PRO_TK_NO_ERROR && inside[0] ? CString(inside)
                                                                                           : CString(folder) + L"\\";
    CStringArray missed;
    RunFiles files;
    for (ProMdl model : models) {
        ProName name = {0};
        ProMdlNameGet(model, name);
        files.own.insert(NameKey(CString(name) + command.extension));
    }
    for (ProMdl model : models) {
        ProName name = {0};
        ProMdlNameGet(model, name);
        CString file = files.Name(name, command.extension);
        WriteResult result = WriteModel(kind, model, iges, written_in, file);
        if (result == kStopped) {
            ProDirectoryChange(saved);
            return;
        }
        if (result == kNotWritten) {
            missed.Add(ModelLabel(model));
            continue;
        }
        files.written.insert(NameKey(file));
        if (file.Compare(CString(name) + command.extension) != 0) files.kept.Add(file);
    }

    ProDirectoryChange(saved);
    CString kept;
    if (files.kept.GetSize() > 0) kept = L"\n以下文件的名称已被占用，已另存为：\n" + MessageListLines(files.kept);
    if (missed.GetSize() > 0) {
        MessageText = L"\t" + CString(command.missed) + L"：\n" + MessageListLines(missed) + kept + L"\t";
        ProductMessageBox(MessageText);
    } else {
        // The files under other names come before the community line.
        CString done = command.done;
        done.Delete(done.GetLength() - 1);
        ProductMessageBox(done + kept + L"|" + BwCommunityLine + L"\t");
    }
}

void IgsExportApplyAction(char* dialog, char* /*component*/, ProAppData /*appdata*/) {
    IgesOptions iges;
    ProUICheckbuttonGetState(dialog, "datumsCheck", &iges.datums);
    ProUICheckbuttonGetState(dialog, "blankedCheck", &iges.blanked);
    ProUICheckbuttonGetState(dialog, "facettedCheck", &iges.facetted);
    ExportRun(kIges, iges);
}

}  // namespace

BW_ACTION(BwExIgsAction) {
    (void)command, (void)value, (void)data;
    char dialog[] = "BwExIgs";
    if (ProUIDialogCreate(dialog, dialog) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return 0;
    }
    ProUIPushbuttonActivateActionSet(dialog, "BwExIgsAct", IgsExportApplyAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);
    DialogRunAndDestroy(dialog);
    return 0;
}

BW_ACTION(BwExSatAction) {
    (void)command, (void)value, (void)data;
    ExportRun(kSat, IgesOptions());
    return 0;
}

BW_ACTION(BwExStpAction) {
    (void)command, (void)value, (void)data;
    ExportRun(kStep, IgesOptions());
    return 0;
}
