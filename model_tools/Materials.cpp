// Materials and bend tables: a chosen material file becomes the current
// material of many parts, a chosen bend table is applied to many sheet-metal
// parts. Neither saves a model.
#include <ProDrawing.h>
#include <ProMaterial.h>
#include <ProModelitem.h>
#include <ProRegenerate.h>
#include <ProSelection.h>
#include <ProSheetmetal.h>
#include <ProTree.h>
#include <ProWindows.h>

#include <cstring>
#include <vector>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwMaterials.h"
#include "BwVisit.h"

namespace {

const char* const kBendTableNotice = "Wether change the bend table while assigning a material to a sheetmetal part";

// Texts of a failed collection, by tool.
struct CollectTexts {
    const wchar_t* visit_failed;
    const wchar_t* none_found;
};
const CollectTexts kPartTexts = {L"未找到子零件", L"当前模型中没有零件"};
const CollectTexts kSheetmetalTexts = {L"未找到钣金件", L"当前模型中没有钣金件"};
const CollectTexts kSubSheetmetalTexts = {L"未找到子钣金件", L"当前模型中没有子钣金件"};

// The components of every level that the action keeps. False after the
// plain box when the array can't be had, the visit fails or nothing is
// found; the array is released then.
bool ComponentsCollect(ProMdl model, ProFeatureVisitAction action, const CollectTexts& texts,
                       AsmcompArray* components) {
    *components = NULL;
    if (AsmcompArrayAlloc(components) != PRO_TK_NO_ERROR) {
        *components = NULL;
        AfxMessageBox(L"ProArray Alloc error");
        return false;
    }
    if (ProSolidFeatVisit(model, action, ComponentFeatureFilter, components) != PRO_TK_NO_ERROR) {
        AsmcompArrayFree(components);
        AfxMessageBox(texts.visit_failed);
        return false;
    }
    if (AsmcompArrayCount(*components) == 0) {
        AsmcompArrayFree(components);
        AfxMessageBox(texts.none_found);
        return false;
    }
    return true;
}

// The first value of a host option; empty when it can't be read.
CString OptionFirstValue(const wchar_t* option) {
    ProPath value = {0};
    if (ConfigOptionFirst(option, value) != PRO_TK_NO_ERROR) return CString();
    return CString(value);
}

// The file chooser; false on cancel or failure. `name` gets the file name
// without folder and extension, `folder` its folder. A name too long for
// the host's records refuses with the text given.
bool FileChoose(const wchar_t* title, const wchar_t* filter, const CString& start, const wchar_t* too_long,
                ProPath folder, ProMdlName name) {
    ProPath chosen;
    std::memset(chosen, 0, sizeof chosen);
    if (FileOpen(title, filter, start, chosen) != PRO_TK_NO_ERROR) return false;
    if (FileNameParse(chosen, folder, name, NULL) != PRO_TK_NO_ERROR) {
        AfxMessageBox(too_long);
        return false;
    }
    return true;
}

// ---- materials -------------------------------------------------------------

// A material that could not be read must not make an older one of that
// name current: the part then keeps what it has.
bool MaterialAssign(ProMdl part, const wchar_t* name) {
    if (ProMaterialfileRead(part, name) != PRO_TK_NO_ERROR) return false;
    ProMaterial material;
    std::memset(&material, 0, sizeof material);
    ProWstringCopy(name, material.matl_name, PRO_NAME_SIZE - 1);
    material.part = part;
    return ProMaterialCurrentSet(&material) == PRO_TK_NO_ERROR;
}

void TallyNote(BatchTally& tally, ProMdl model, bool done) {
    ++tally.tried;
    if (!done) MissedAdd(tally.missed, ModelLabel(model));
}

// How a batch ended: nothing it applies to, the models it could not do, or
// the tool's own closing text when every model was done.
void TallyTell(const BatchTally& tally, const wchar_t* none_found, const wchar_t* missed_header, const wchar_t* done) {
    if (tally.tried == 0) {
        AfxMessageBox(none_found);
        return;
    }
    if (tally.missed.GetSize() > 0) {
        MissedListBox(missed_header, tally.missed);
        return;
    }
    MessageText.Format(L"\t%s|%s\t", done, BwCommunityLine);
    ProductMessageBox(MessageText);
}

// Every part of every level of the assembly, in collection order, added to
// what the run will change. False after the collection's box.
bool PartsCollect(ProMdl assembly, std::vector<ProMdl>& parts) {
    AsmcompArray components;
    if (!ComponentsCollect(assembly, PartCollectVisitAction, kPartTexts, &components)) return false;
    int count = AsmcompArrayCount(components);
    for (int i = 0; i < count; ++i) {
        ProMdl part;
        if (ProAsmcompMdlGet(&components[i], &part) == PRO_TK_NO_ERROR) parts.push_back(part);
    }
    AsmcompArrayFree(&components);
    return true;
}

// The preselected parts and the parts of preselected sub-assemblies, in
// buffer order, all found before any gets the material: false when a
// collection ends the command, with nothing changed.
bool PartsCollectSelected(ProSelection* selections, std::vector<ProMdl>& parts) {
    int count = 0;
    ProArraySizeGet(selections, &count);
    for (int i = 0; i < count; ++i) {
        ProModelitem item;
        ProMdl model;
        if (ProSelectionModelitemGet(selections[i], &item) != PRO_TK_NO_ERROR) continue;
        if (item.type == PRO_PART) {
            if (ProModelitemMdlGet(&item, &model) == PRO_TK_NO_ERROR) parts.push_back(model);
        } else if (item.type == PRO_ASSEMBLY) {
            if (ProModelitemMdlGet(&item, &model) != PRO_TK_NO_ERROR) continue;
            if (!PartsCollect(model, parts)) return false;
        }
    }
    return true;
}

// ---- bend tables -------------------------------------------------------------

bool IsSheetmetal(ProMdl model) {
    ProMdlsubtype subtype;
    return ProMdlSubtypeGet(model, &subtype) == PRO_TK_NO_ERROR && subtype == PRO_MDL_SHEETMETAL_SUBTYPE;
}

bool BendTableApply(ProMdl part, const wchar_t* name) {
    return ProSmtPartBendtableApply(part, name, 1) == PRO_TK_NO_ERROR;
}

// A sheet-metal part the run will give the table; those of sub-assemblies
// are regenerated after it.
struct BendTarget {
    ProMdl part;
    bool regenerate;
};

// The preselected sheet-metal parts and those of preselected
// sub-assemblies, all found before any gets the table: false when a
// collection ends the command, with nothing changed.
bool SheetmetalCollectSelected(ProSelection* selections, std::vector<BendTarget>& targets) {
    int count = 0;
    ProArraySizeGet(selections, &count);
    for (int i = 0; i < count; ++i) {
        ProModelitem item;
        ProMdl model;
        if (ProSelectionModelitemGet(selections[i], &item) != PRO_TK_NO_ERROR ||
            ProModelitemMdlGet(&item, &model) != PRO_TK_NO_ERROR)
            continue;
        if (item.type == PRO_PART) {
            if (IsSheetmetal(model)) targets.push_back({model, false});
        } else if (item.type == PRO_ASSEMBLY) {
            AsmcompArray components;
            if (!ComponentsCollect(model, SheetmetalCollectVisitAction, kSheetmetalTexts, &components)) return false;
            int parts = AsmcompArrayCount(components);
            for (int j = 0; j < parts; ++j) {
                ProMdl part;
                if (ProAsmcompMdlGet(&components[j], &part) == PRO_TK_NO_ERROR) targets.push_back({part, true});
            }
            AsmcompArrayFree(&components);
        }
    }
    return true;
}

}  // namespace

// Every distinct sheet-metal part of the assembly's components of every level.
bool BendTableApplyAll(ProMdl assembly, const wchar_t* name, BatchTally& tally) {
    AsmcompArray components;
    if (!ComponentsCollect(assembly, SheetmetalCollectVisitAction, kSubSheetmetalTexts, &components)) return false;
    DistinctModelList models;
    DistinctModelListMake(NULL, components, models);
    AsmcompArrayFree(&components);
    for (ProMdl model : models) {
        ProMdlType type;
        if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR || type != PRO_PART || !IsSheetmetal(model)) continue;
        TallyNote(tally, model, BendTableApply(model, name));
        ProSolidRegenerate(model, 0);
    }
    return true;
}

BW_ACTION(SetMatAction) {
    (void)command, (void)value, (void)data;
    ProMessageDisplay(BW_MSG_FILE, kBendTableNotice);
    CString start = OptionFirstValue(L"pro_material_dir");
    ProPath saved;
    std::memset(saved, 0, sizeof saved);
    // The material is read from its own folder and the user is taken back
    // afterwards: without the working directory nothing is asked.
    if (!WorkingDirGet(saved)) return 0;

    ProPath folder;
    ProMdlName name;
    if (!FileChoose(L"请选择材料", L"*.mtl,*.mat", start, L"材料文件名称不能超过31个字符", folder, name)) return 0;
    ProDirectoryChange(folder);

    bool done = true;
    BatchTally tally;
    ProMdl model = NULL;
    ProMdlType type = PRO_TYPE_UNUSED;
    if (ProMdlCurrentGet(&model) == PRO_TK_NO_ERROR) ProMdlTypeGet(model, &type);
    if (type == PRO_PART) {
        TallyNote(tally, model, MaterialAssign(model, name));
    } else if (type == PRO_ASSEMBLY) {
        ProSelection* selections = NULL;
        ProError status = ProSelbufferSelectionsGet(&selections);
        std::vector<ProMdl> parts;
        if (status == PRO_TK_NO_ERROR) {
            done = PartsCollectSelected(selections, parts);
            ProSelectionarrayFree(selections);
        } else if (status == PRO_TK_E_NOT_FOUND) {
            done = PartsCollect(model, parts);
        } else {
            // The preselection can't be read: none of the assembly's parts got it.
            TallyNote(tally, model, false);
        }
        if (done)
            for (ProMdl part : parts) TallyNote(tally, part, MaterialAssign(part, name));
    }

    ProDirectoryChange(saved);
    if (!done) return 0;
    int window = -1;
    ProWindowCurrentGet(&window);
    ProWindowActivate(window);
    TallyTell(tally, kPartTexts.none_found, L"以下模型未能设置材料", L"材料设置完成");
    return 0;
}

BW_ACTION(SetBendTableAction) {
    (void)command, (void)value, (void)data;
    ProMessageDisplay(BW_MSG_FILE, kBendTableNotice);
    CString kept = OptionFirstValue(L"pro_sheet_met_dir");

    ProPath folder;
    ProMdlName name;
    if (!FileChoose(L"请选择折弯表", L"*.bnd", kept, L"折弯表文件名称不能超过31个字符", folder, name)) return 0;
    ProConfigoptSet(L"pro_sheet_met_dir", folder);

    // False when a collection's box already ended the command.
    bool done = true;
    BatchTally tally;
    ProMdl model = NULL;
    ProMdlType type = PRO_TYPE_UNUSED;
    if (ProMdlCurrentGet(&model) == PRO_TK_NO_ERROR) ProMdlTypeGet(model, &type);
    if (type == PRO_PART) {
        if (IsSheetmetal(model)) TallyNote(tally, model, BendTableApply(model, name));
    } else if (type == PRO_ASSEMBLY) {
        ProSelection* selections = NULL;
        if (ProSelbufferSelectionsGet(&selections) == PRO_TK_NO_ERROR) {
            std::vector<BendTarget> targets;
            done = SheetmetalCollectSelected(selections, targets);
            ProSelectionarrayFree(selections);
            if (!done) {
                ProConfigoptSet(L"pro_sheet_met_dir", kept);
                return 0;
            }
            for (const BendTarget& t : targets) {
                TallyNote(tally, t.part, BendTableApply(t.part, name));
                if (t.regenerate) ProSolidRegenerate(t.part, 0);
            }
        } else {
            done = BendTableApplyAll(model, name, tally);
        }
    }

    ProSolidRegenerate(model, 0);
    ProTreetoolRefresh(model);
    ProWindowRepaint(-1);
    ProConfigoptSet(L"pro_sheet_met_dir", kept);
    if (!done) return 0;
    TallyTell(tally, kSheetmetalTexts.none_found, L"以下钣金件未能设置折弯表", L"钣金件批量折弯表设置完成");
    return 0;
}
