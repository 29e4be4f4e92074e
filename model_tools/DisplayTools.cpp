// Display tools: isolate the preselected components, invert the hidden state
// of parts, show every component, and snap the view to the nearest axes.
#include <ProModelitem.h>
#include <ProSelection.h>
#include <ProTree.h>
#include <ProView.h>
#include <ProWindows.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <unordered_set>
#include <vector>

#include "Brasswork.h"
#include "BwModelTools.h"
#include "BwVisit.h"

namespace {

const wchar_t* const kNotAssembly = L"\t当前模型不是组件/制造,无法执行此操作\t";
const wchar_t* const kNothingSelected = L"\t请先选择需要独立显示的模型\t";
const wchar_t* const kNoComponents = L"当前模型中没有合适的子零/组件";
const wchar_t* const kNoComponentsReverse = L"当前模型中没有合适的子零/ 组件";

// A component: its model, its feature identifier and the assembly owning it.
struct ComponentRecord {
    ProMdl model;
    int id;
    ProMdl owner;
    bool operator==(const ComponentRecord& o) const { return model == o.model && id == o.id && owner == o.owner; }
};
typedef std::vector<ComponentRecord> RecordList;

ProModelitem RecordItem(const ComponentRecord& record) {
    ProModelitem item;
    item.type = PRO_FEATURE;
    item.id = record.id;
    item.owner = record.owner;
    return item;
}

struct RecordHash {
    std::size_t operator()(const ComponentRecord& r) const {
        std::size_t h = std::hash<ProMdl>()(r.model);
        h ^= std::hash<int>()(r.id) + 0x9e3779b9u + (h << 6) + (h >> 2);
        h ^= std::hash<ProMdl>()(r.owner) + 0x9e3779b9u + (h << 6) + (h >> 2);
        return h;
    }
};

// A sub-assembly used twice brings its components twice; each is acted on
// once, in the order first met.
void RecordsMakeUnique(RecordList& records) {
    std::unordered_set<ComponentRecord, RecordHash> seen;
    seen.reserve(records.size());
    RecordList unique;
    for (const ComponentRecord& record : records)
        if (seen.insert(record).second) unique.push_back(record);
    records.swap(unique);
}

// One record per collected component whose model can be had.
void RecordsAppend(AsmcompArray components, RecordList& records) {
    int count = AsmcompArrayCount(components);
    for (int i = 0; i < count; ++i) {
        ProMdl model;
        if (ProAsmcompMdlGet(&components[i], &model) == PRO_TK_NO_ERROR)
            records.push_back({model, components[i].id, components[i].owner});
    }
}

// All components of every level; an array that can't be had stays NULL and
// counts as none.
void ComponentsCollect(ProMdl assembly, ProFeatureFilterAction filter, AsmcompArray* components) {
    *components = NULL;
    if (AsmcompArrayAlloc(components) != PRO_TK_NO_ERROR) {
        *components = NULL;
        return;
    }
    ProSolidFeatVisit(assembly, ComponentCollectVisitAction, filter, components);
}

// The assembly a command works on: the current assembly, or the assembly of
// the current manufacturing model.
bool CurrentAssemblyGet(ProMdl* assembly) {
    ProMdlType type;
    if (CurrentModelGet(assembly, &type) != PRO_TK_NO_ERROR) return false;
    return type == PRO_ASSEMBLY || type == PRO_MFG;
}

ProMdlType ModelType(ProMdl model) {
    ProMdlType type;
    if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) return PRO_TYPE_UNUSED;
    return type;
}

// The record of a preselected part: its own component in its parent.
bool PartRecordGet(ProMdl assembly, ProSelection selection, ComponentRecord* record) {
    ProAsmcomppath path;
    if (ProSelectionAsmcomppathGet(selection, &path) != PRO_TK_NO_ERROR || path.table_num < 1) return false;
    ProMdl model;
    if (ProAsmcomppathMdlGet(&path, &model) != PRO_TK_NO_ERROR) return false;
    ProAsmcomppath parent_path;
    ProMdl parent;
    if (ProAsmcomppathInit(assembly, path.comp_id_table, path.table_num - 1, &parent_path) != PRO_TK_NO_ERROR ||
        ProAsmcomppathMdlGet(&parent_path, &parent) != PRO_TK_NO_ERROR)
        return false;
    *record = {model, path.comp_id_table[path.table_num - 1], parent};
    return true;
}

// Records of the preselected items, in buffer order. False when a
// sub-assembly's array could not be allocated (already reported).
bool SelectionRecordsMake(ProMdl assembly, ProSelection* selections, RecordList& records) {
    int count = 0;
    ProArraySizeGet(selections, &count);
    for (int i = 0; i < count; ++i) {
        ProModelitem item;
        ProMdl model;
        if (ProSelectionModelitemGet(selections[i], &item) != PRO_TK_NO_ERROR ||
            ProModelitemMdlGet(&item, &model) != PRO_TK_NO_ERROR)
            continue;
        ProMdlType type = ModelType(model);
        if (type == PRO_PART) {
            ComponentRecord record;
            if (PartRecordGet(assembly, selections[i], &record)) records.push_back(record);
        } else if (type == PRO_ASSEMBLY) {
            AsmcompArray components = NULL;
            if (AsmcompArrayAlloc(&components) != PRO_TK_NO_ERROR) {
                AfxMessageBox(L"ProArray Alloc error");
                return false;
            }
            ProSolidFeatVisit(model, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
            RecordsAppend(components, records);
            AsmcompArrayFree(&components);
        }
    }
    return true;
}

// Parts hidden, sub-assemblies shown, at every level. False when there is
// no component (already reported).
bool PartsHide(ProMdl assembly) {
    AsmcompArray components;
    ComponentsCollect(assembly, ComponentFeatureFilter, &components);
    int count = AsmcompArrayCount(components);
    if (count == 0) {
        AsmcompArrayFree(&components);
        AfxMessageBox(kNoComponents);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        ProMdl model;
        if (ProAsmcompMdlGet(&components[i], &model) != PRO_TK_NO_ERROR) continue;
        ProMdlType type = ModelType(model);
        if (type == PRO_ASSEMBLY) ProModelitemUnhide(&components[i]);
        else if (type == PRO_PART) ProModelitemHide(&components[i]);
    }
    AsmcompArrayFree(&components);
    return true;
}

}  // namespace

BW_ACTION(BwIsolateAction) {
    (void)command;
    (void)value;
    (void)data;
    // Without a current window the last step activates the current one.
    int window = -1;
    ProWindowCurrentGet(&window);
    ProMdl assembly = NULL;
    if (!CurrentAssemblyGet(&assembly)) {
        ProductMessageBox(kNotAssembly);
        return 0;
    }

    ProSelection* selections = NULL;
    ProError status = ProSelbufferSelectionsGet(&selections);
    if (status == PRO_TK_E_NOT_FOUND) {
        ProductMessageBox(kNothingSelected);
        return 0;
    }
    if (status == PRO_TK_NO_ERROR) {
        if (!PartsHide(assembly)) {
            ProSelectionarrayFree(selections);
            return 0;
        }
        RecordList records;
        bool made = SelectionRecordsMake(assembly, selections, records);
        ProSelectionarrayFree(selections);
        if (!made) return 0;
        RecordsMakeUnique(records);
        for (const ComponentRecord& record : records) {
            ProModelitem item = RecordItem(record);
            ProModelitemUnhide(&item);
        }
    }

    ProWindowRefresh(-1);
    ProWindowRepaint(-1);
    ProWindowActivate(window);
    return 0;
}

BW_ACTION(BwHideReverseAction) {
    (void)command;
    (void)value;
    (void)data;
    // Any model is taken: one without components gets the message below.
    ProMdl assembly = NULL;
    if (CurrentModelGet(&assembly, NULL) != PRO_TK_NO_ERROR) assembly = NULL;

    AsmcompArray components = NULL;
    if (assembly != NULL) ComponentsCollect(assembly, ComponentFeatureFilter, &components);
    if (AsmcompArrayCount(components) == 0) {
        AsmcompArrayFree(&components);
        AfxMessageBox(kNoComponentsReverse);
        return 0;
    }
    RecordList records;
    RecordsAppend(components, records);
    AsmcompArrayFree(&components);
    RecordsMakeUnique(records);

    for (const ComponentRecord& record : records) {
        ProModelitem item = RecordItem(record);
        ProMdlType type = ModelType(record.model);
        if (type == PRO_ASSEMBLY) {
            ProModelitemUnhide(&item);
        } else if (type == PRO_PART) {
            // An answer that can't be read leaves the component alone.
            int hidden = -1;
            ProBoolean answer;
            if (ProModelitemIsHidden(&item, &answer) == PRO_TK_NO_ERROR) hidden = answer;
            if (hidden == PRO_B_TRUE) ProModelitemUnhide(&item);
            else if (hidden == PRO_B_FALSE) ProModelitemHide(&item);
        }
    }

    ProWindowRepaint(-1);
    ProTreetoolRefresh(assembly);
    return 0;
}

BW_ACTION(BwShowAllCompAction) {
    (void)command;
    (void)value;
    (void)data;
    ProMdl assembly = NULL;
    if (!CurrentAssemblyGet(&assembly)) {
        ProductMessageBox(kNotAssembly);
        return 0;
    }
    AsmcompArray components;
    ComponentsCollect(assembly, UnhideFeatureFilter, &components);
    int count = AsmcompArrayCount(components);
    if (count == 0) {
        AsmcompArrayFree(&components);
        AfxMessageBox(kNoComponents);
        return 0;
    }
    for (int i = 0; i < count; ++i) ProModelitemUnhide(&components[i]);
    AsmcompArrayFree(&components);
    ProWindowRepaint(-1);
    ProTreetoolRefresh(assembly);
    return 0;
}

void ViewMatrixSnap(ProMatrix m) {
    MatrixNormalize(m);
    ProMatrix c;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) c[i][j] = m[i][j];

    // Each axis row keeps its largest entry as +-1; ties go to the lower column.
    for (int i = 0; i < 3; ++i) {
        int k = 0;
        if (std::fabs(m[i][1]) - std::fabs(m[i][0]) > 1e-8) k = 1;
        if (std::fabs(m[i][2]) - std::fabs(m[i][k]) > 1e-8) k = 2;
        m[i][k] = m[i][k] > 0 ? 1.0 : -1.0;
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (1.0 - std::fabs(m[i][j]) > 1e-8) m[i][j] = 0.0;

    int used[3];
    for (int j = 0; j < 3; ++j) {
        used[j] = 0;
        for (int i = 0; i < 3; ++i) used[j] += static_cast<int>(std::fabs(m[i][j]));
    }
    int doubled = used[2] == 2 ? 2 : used[1] == 2 ? 1 : used[0] == 2 ? 0 : -1;
    int empty = used[2] == 0 ? 2 : used[1] == 0 ? 1 : used[0] == 0 ? 0 : -1;
    if (doubled < 0 || empty < 0) return;

    // Of the two rows on the doubled column, the one that leaned on it less
    // moves to the empty column.
    int e = doubled, f = empty;
    int a, b;
    if (static_cast<int>(std::fabs(m[0][e])) == static_cast<int>(std::fabs(m[1][e]))) {
        a = 0;
        b = 1;
    } else if (static_cast<int>(std::fabs(m[0][e])) == static_cast<int>(std::fabs(m[2][e]))) {
        a = 0;
        b = 2;
    } else {
        a = 1;
        b = 2;
    }
    int r = std::fabs(c[a][e]) - std::fabs(c[b][e]) > 1e-5 ? b : a;
    m[r][e] = 0.0;
    m[r][f] = c[r][f] > 0 ? 1.0 : -1.0;
}

BW_ACTION(BwNormalViewAction) {
    (void)command;
    (void)value;
    (void)data;
    ProMatrix matrix;
    // Nothing to turn when the view can't be read.
    if (ProViewMatrixGet(NULL, NULL, matrix) != PRO_TK_NO_ERROR) return 0;
    ViewMatrixSnap(matrix);
    ProViewMatrixSet(NULL, NULL, matrix);
    ProWindowRepaint(-1);
    return 0;
}
