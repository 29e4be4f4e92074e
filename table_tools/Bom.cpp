// The bill of materials dialog: a summary list of distinct models with their
// counts, or an indented list of the assembly tree, with parameter columns.
#include <ProMdl.h>

#include <cstdio>
#include <cstdlib>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "Brasswork.h"
#include "BwTables.h"
#include "BwVisit.h"

namespace {

const char* const kDialog = "BwBom";
const char* const kTable = "bom_list";
// Background colour given to the "num" cell and to each title cell of an assembly row.
// BomRowActivateAction reads it back to tell an assembly from a part, and the Excel export
// compares cell colours with the same value.
const int kAssemblyShade = 17;
// Shown both by BomAssemblyGet and by the command start when a manufacturing model's assembly
// cannot be had.
const wchar_t* const kMfgAssemblyMissing = L"制造模型的组件无法加载！";

// One node of the indented list's tree.
struct BomNode {
    CString name;
    ProMdlType type = PRO_PART;
    BomNode* parent = NULL;
    // Number of siblings of the same type and name merged into this node. It starts at 1 for the
    // node itself and grows only in BomNodeVisitAction's duplicate branch, so it counts per parent
    // and is not multiplied down the tree.
    int count = 1;
    // Depth set by BomNodeFlatten: 0 for the root, 1 for its components, and so on.
    int level = 0;
    // Dotted position among distinct siblings, e.g. "2.1" for the first distinct child of the
    // second top-level child. The root's own "0" is cut from its descendants.
    CString number;
    std::list<BomNode> children;  // distinct children in visit order
    // Children by type and name without case, so merging siblings stays linear.
    std::unordered_map<std::wstring, BomNode*> child_index;
};

// Flat pre-order view of the tree that IndentedListFill builds. Its pointers point into a tree
// local to that call, so it must not be used once the call has returned.
std::vector<BomNode*> BomNodeList;

// "%d" of a count, level or row number.
CString IntText(int value) { return CString(std::to_wstring(value).c_str()); }

// A part and an assembly of one name are two models, so two siblings.
std::wstring NodeKey(const BomNode& node) {
    return std::to_wstring(static_cast<int>(node.type)) + L":" + NameKey(node.name);
}

CString ModelName(ProMdl model) {
    // Zero-filled so the result is an empty name if the call writes nothing.
    ProName name = {0};
    ProMdlNameGet(model, name);
    return CString(name);
}

// Rows are named 1, 2, ... and each goes after the last one. The listing
// keeps the last row's name instead of asking the table for every row.
struct RowWriter {
    int counter = 1;
    // Name of the row the next insert goes after. The constructor fills it from the table.
    char last[32] = "";

    explicit RowWriter() { TableLastRownameGet(); }

    void TableLastRownameGet();

    // Inserts the next row; answers its name.
    const char* Insert(bool assembly) {
        char name[32];
        // Row names are the counter in decimal, so after all rows are deleted a listing writes
        // rows "1", "2", and so on. The Excel export reads rows back by these names.
        std::snprintf(name, sizeof name, "%d", counter);
        char* names[] = {name};
        ProUITableRowsInsert(kDialog, kTable, last, 1, names);
        // The returned pointer is this member, so it names the new row only until the next Insert.
        std::snprintf(last, sizeof last, "%s", name);
        ProUITableCellLabelSet(kDialog, kTable, last, "num", IntText(counter));
        if (assembly) ProUITableCellBackgroundColorSet(kDialog, kTable, last, "num", kAssemblyShade);
        ++counter;
        return last;
    }
};

// The qualified call reaches the global helper of the same name, not this member, which would call
// itself.
void RowWriter::TableLastRownameGet() { ::TableLastRownameGet(kDialog, kTable, last, sizeof last); }

void ReadTitles(const wchar_t* section, CStringArray& titles) {
    // Titles come from the "content" entry of the given section of BwBom.ini.
    SettingList(ConfigFilePath(L"BwBom.ini"), section, L"content", titles);
}

// Columns "param1".."paramN" after "num", labelled "序号" and the titles.
void BuildTitleColumns(const wchar_t* section) {
    CStringArray titles;
    ReadTitles(section, titles);
    int n = titles.GetSize();
    std::vector<std::string> names(n);
    std::vector<char*> name_ptrs(n);
    // Names are kept as std::string so that name_ptrs can point into them. They must stay alive
    // until the insert call below.
    for (int i = 0; i < n; ++i) {
        names[i] = "param" + std::to_string(i + 1);
        name_ptrs[i] = names[i].data();
    }
    // With no titles no column is inserted, but the labels are still set, so "num" keeps its "序号"
    // label.
    if (n > 0) ProUITableColumnsInsert(kDialog, kTable, "num", n, name_ptrs.data());
    std::vector<CString> labels;
    labels.push_back(L"序号");
    for (int i = 0; i < n; ++i) labels.push_back(titles[i]);
    std::vector<wchar_t*> label_ptrs;
    // Pointers are taken only after labels is complete, so that no later push_back moves the
    // strings under them.
    for (auto& l : labels) label_ptrs.push_back(const_cast<wchar_t*>(l.GetString()));
    ProUITableColumnlabelsSet(kDialog, kTable, static_cast<int>(label_ptrs.size()), label_ptrs.data());
}

// The titles the table shows: the column labels after "序号".
void TitlesFromLabels(CStringArray& titles) {
    LabelArray labels;
    ProUITableColumnlabelsGet(kDialog, kTable, &labels.count, &labels.labels);
    titles.RemoveAll();
    // Index 0 is the "num" column, so titles[j] pairs with column "param<j+1>", the same pairing
    // SetTitleCell uses. For example, labels 序号, 模型名称, 模型数量 give two titles, for param1 and
    // param2.
    for (int i = 1; i < labels.count; ++i) titles.Add(labels.labels[i]);
}

void SetTitleCell(const char* row, int title_index, const CString* text, bool assembly) {
    // Room for "param" and any int, so the name is never cut.
    static char columns[32][24];  // "param1".."param32" made once; more are made each time
    char own[24];
    char* column = own;
    // Names of the first 32 columns are built on first use and kept in the static table. Title
    // index 40 instead writes "param41" into the local buffer on every call.
    if (title_index < 32) {
        column = columns[title_index];
        if (!column[0]) std::snprintf(column, sizeof columns[0], "param%d", title_index + 1);
    } else {
        std::snprintf(own, sizeof own, "param%d", title_index + 1);
    }
    // A NULL text leaves the cell's label alone, so a title with no value still gets the assembly
    // shade.
    if (text) ProUITableCellLabelSet(kDialog, kTable, row, column, *text);
    if (assembly) ProUITableCellBackgroundColorSet(kDialog, kTable, row, column, kAssemblyShade);
}

bool IsSkeleton(ProMdl model) {
    ProBoolean skeleton = PRO_B_FALSE;
    // A failed query counts as not a skeleton, so the model stays in the list.
    return ProMdlIsSkeleton(model, &skeleton) == PRO_TK_NO_ERROR && skeleton == PRO_B_TRUE;
}

// The assembly a listing works on; FALSE (with the message) in another
// environment, or when a manufacturing model's assembly cannot be had.
BOOL BomAssemblyGet(ProMdl* assembly) {
    ProMdlType type = PRO_TYPE_INVALID;
    ProError status = CurrentModelGet(assembly, &type);
    // The manufacturing case is tested first, so its failure gets its own message instead of the
    // generic environment one.
    if (type == PRO_MFG && (status != PRO_TK_NO_ERROR || *assembly == NULL)) {
        AfxMessageBox(kMfgAssemblyMissing);
        return FALSE;
    }
    // Any other failure or model type ends with the generic message. TRUE comes back only for an
    // assembly or a manufacturing model read without error.
    if (status != PRO_TK_NO_ERROR || (type != PRO_ASSEMBLY && type != PRO_MFG)) {
        AfxMessageBox(L"此功能仅组件/制造环境可用！");
        return FALSE;
    }
    return TRUE;
}

// The assembly itself, then one record per collected component.
void OccurrencesCollect(ProMdl assembly, ModelCountList& occurrences) {
    // The assembly is recorded once with count 1 ahead of its components, so a list of size 1
    // means no component was collected.
    occurrences.push_back({assembly, 1});
    AsmcompArray components = NULL;
    // If the component array cannot be allocated, the list holds only the assembly.
    if (AsmcompArrayAlloc(&components) != PRO_TK_NO_ERROR) return;
    ProSolidFeatVisit(assembly, (ProFeatureVisitAction)ComponentCollectVisitAction,
                      (ProFeatureFilterAction)ComponentFeatureFilter, &components);
    ModelOccurrencesAppend(components, occurrences);
    AsmcompArrayFree(&components);
}

void SummaryListFill(const ModelCountList& occurrences, const CStringArray& titles) {
    ModelCountList distinct;
    // Occurrences are reduced by ModelCountsByName. Each resulting entry gives one row unless it
    // is a skeleton.
    ModelCountsByName(occurrences, distinct);
    RowWriter rows;
    for (const ModelCount& entry : distinct) {
        CString count = IntText(entry.count);
        CString name = ModelName(entry.model);
        ProMdlType type = PRO_PART;
        ProMdlTypeGet(entry.model, &type);
        ProMdl model = NULL;
        // The model is fetched again by name and type. On failure the row is still written, but
        // the skeleton test is skipped and every parameter title stays empty.
        if (ModelRetrieve(name, type, &model) != PRO_TK_NO_ERROR) model = NULL;
        if (model && IsSkeleton(model)) continue;
        bool assembly = type == PRO_ASSEMBLY;
        const char* row = rows.Insert(assembly);
        for (int j = 0; j < titles.GetSize(); ++j) {
            CString text;
            const CString& title = titles[j];
            // The two fixed titles take the name and the count, and any other title is looked up
            // as a model parameter. A miss only shades the cell.
            if (title == L"模型名称") SetTitleCell(row, j, &name, assembly);
            else if (title == L"模型数量") SetTitleCell(row, j, &count, assembly);
            else if (model && ModelParamText(model, title, text)) SetTitleCell(row, j, &text, assembly);
            else SetTitleCell(row, j, NULL, assembly);
        }
    }
}

ProError BomNodeVisitAction(ProFeature* feature, ProError /*status*/, ProAppData data) {
    BomNode* parent = static_cast<BomNode*>(data);
    ProFeatStatus status;
    ProBoolean visible = PRO_B_FALSE;
    // Inactive components, and ones that are not visible, are skipped and add no node.
    if (ProFeatureStatusGet(feature, &status) != PRO_TK_NO_ERROR || status != PRO_FEAT_ACTIVE) return PRO_TK_NO_ERROR;
    if (ProFeatureVisibilityGet(feature, &visible) != PRO_TK_NO_ERROR || visible != PRO_B_TRUE) return PRO_TK_NO_ERROR;
    ProMdl model = NULL;
    // A component whose model cannot be had is skipped too.
    if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;

    BomNode node;
    node.name = ModelName(model);
    ProMdlTypeGet(model, &node.type);
    // Numbered by distinct children so far: the third distinct child of node "2" becomes "2.3".
    // Under the root this gives "0.3", which the next line cuts to "3".
    node.number = parent->number + L"." + IntText(static_cast<int>(parent->children.size()) + 1);
    // Only a leading "0." is removed, which only the root's children have. "0.3" becomes "3" while
    // "3.1" stays.
    if (node.number.Left(2) == L"0.") node.number.Delete(0, 2);
    // Only an assembly has components below it; a part adds nothing.
    if (node.type == PRO_ASSEMBLY)
        ProSolidFeatVisit(model, (ProFeatureVisitAction)BomNodeVisitAction,
                          (ProFeatureFilterAction)ComponentFeatureFilter, &node);
    // Set after the recursive visit. The children built during that visit point at this local node
    // until they are repointed below.
    node.parent = parent;

    // For a sibling of the same type and name already listed, only the count is raised. The number
    // computed above is dropped and the first one's number stays.
    auto same = parent->child_index.find(NodeKey(node));
    if (same != parent->child_index.end()) {
        same->second->count += 1;  // the new node and its subtree are dropped
        return PRO_TK_NO_ERROR;
    }
    // std::list keeps element addresses when elements are added, so the pointers held in
    // child_index and by grandchildren stay valid as more siblings arrive.
    parent->children.push_back(std::move(node));
    BomNode& added = parent->children.back();
    // The moved children still name the local node as parent, so they are pointed at its copy in
    // the list.
    for (BomNode& child : added.children) child.parent = &added;
    parent->child_index[NodeKey(added)] = &added;
    return PRO_TK_NO_ERROR;
}

void BomNodeFlatten(BomNode* node, int level) {
    // Negative levels clamp to 0. Each recursion adds one, giving the root 0 and its components 1.
    node->level = level < 0 ? 0 : level;
    BomNodeList.push_back(node);
    // Pre-order: each node is followed by its whole subtree, which is the order the indented rows
    // are written in.
    for (BomNode& child : node->children) BomNodeFlatten(&child, level + 1);
}

void IndentedListFill(const CStringArray& titles) {
    NameArray depth_names;
    ProUIOptionmenuValueGet(kDialog, "LevelOption", &depth_names.count, &depth_names.names);
    // Depth is the first selected option parsed as an integer. With nothing selected, or with
    // non-numeric text, it is 0 and only the root row passes the level filter below.
    int depth = depth_names.count > 0 ? std::atoi(depth_names.names[0]) : 0;

    ProMdl assembly = NULL;
    if (!BomAssemblyGet(&assembly)) return;
    BomNode root;
    root.name = ModelName(assembly);
    root.type = PRO_ASSEMBLY;
    root.number = L"0";
    ProSolidFeatVisit(assembly, (ProFeatureVisitAction)BomNodeVisitAction,
                      (ProFeatureFilterAction)ComponentFeatureFilter, &root);
    // Emptied before flattening because the list is global and the tree it will point into lives
    // only in this call.
    BomNodeList.clear();
    BomNodeFlatten(&root, 0);

    RowWriter rows;
    for (BomNode* node : BomNodeList) {
        // Nodes deeper than the chosen depth are skipped. With depth 1, the root and its direct
        // components are written.
        if (node->level > depth) continue;
        ProMdl model = NULL;
        // As in the summary: if retrieval fails, the row is still written, with only the
        // tree-derived titles filled.
        if (ModelRetrieve(node->name, node->type, &model) != PRO_TK_NO_ERROR) model = NULL;
        if (model && IsSkeleton(model)) continue;
        bool assembly = node->type == PRO_ASSEMBLY;
        const char* row = rows.Insert(assembly);
        for (int j = 0; j < titles.GetSize(); ++j) {
            CString text;
            const CString& title = titles[j];
            // 层级1 shows the numeric depth and 层级2 the dotted number. These two titles are handled
            // only in this form.
            if (title == L"层级1") text = IntText(node->level);
            else if (title == L"层级2") text = node->number;
            else if (title == L"模型名称") text = node->name;
            else if (title == L"模型数量") text = IntText(node->count);
            else if (!(model && ModelParamText(model, title, text))) {
                // A title with no value gets only the shade. The continue skips writing empty
                // text.
                SetTitleCell(row, j, NULL, assembly);
                continue;
            }
            SetTitleCell(row, j, &text, assembly);
        }
    }
    BomNodeList.clear();  // it points into the tree, which ends here
}

CString SelectedForm() {
    NameArray selected;
    // The name of the first selected radio button decides the form. An empty name, when nothing is
    // selected, matches neither form.
    ProUIRadiogroupSelectednamesGet(kDialog, "BomRadio", &selected.count, &selected.names);
    return selected.count > 0 ? CString(selected.names[0]) : CString();
}

// Rows cleared and the title columns rebuilt from the section of the form.
void TitleColumnsReset(const CString& form) {
    TableRowsDeleteAll(kDialog, kTable);
    NameArray columns;
    ProUITableColumnnamesGet(kDialog, kTable, &columns.count, &columns.names);
    // Every column after the first, "num", is deleted. A table with only "num" keeps it and gets
    // new columns after it.
    if (columns.count > 1) ProUITableColumnsDelete(kDialog, kTable, columns.count - 1, columns.names + 1);
    // Any form other than LevelBom, including none, gets the summary columns.
    BuildTitleColumns(form == L"LevelBom" ? L"tableCols_level" : L"tableCols_sum");
}

void BomRadioSelectAction(char*, char*, ProAppData) {
    CString form = SelectedForm();
    // The depth menu matters only for the indented form, so it follows the radio choice before the
    // columns are rebuilt.
    if (form == L"SumBom") ProUIOptionmenuDisable(kDialog, "LevelOption");
    else if (form == L"LevelBom") ProUIOptionmenuEnable(kDialog, "LevelOption");
    TitleColumnsReset(form);
}

// Rereads the ini titles for the current form and drops the listed rows.
void BomColumnsUpdateAction(char*, char*, ProAppData) { TitleColumnsReset(SelectedForm()); }

void BomLoadAction(char*, char*, ProAppData) {
    CString form = SelectedForm();
    // Rows are cleared before anything else, so an early return leaves an empty table.
    TableRowsDeleteAll(kDialog, kTable);
    CStringArray titles;
    // Titles come from the columns now shown, not from the ini, so each value lands in the column
    // that carries its title.
    TitlesFromLabels(titles);
    if (form == L"SumBom") {
        ProMdl assembly = NULL;
        if (!BomAssemblyGet(&assembly)) return;
        ModelCountList occurrences;
        OccurrencesCollect(assembly, occurrences);
        SummaryListFill(occurrences, titles);
    } else if (form == L"LevelBom") {
        IndentedListFill(titles);
    }
}

void BomIniOpenAction(char*, char*, ProAppData) {
    CString command = CString(L"notepad.exe ") + ConfigFilePath(L"BwBom.ini");
    // Opens the titles file in Notepad. The table changes only when the update button rebuilds the
    // columns.
    WinExec(CStringA(command), SW_SHOW);
}

void BomImageDrawAction(char* dialog, char* component, ProAppData) {
    char image[] = "BwQQ2.gif";
    char* images[] = {image};
    ProUIPoint position = {2, 2};
    ProUIDrawingareaImagesSet(dialog, component, 1, images);
    ProUIDrawingareaImagesDraw(dialog, component, 1, images, &position);
}

void BomRowActivateAction(char*, char*, ProAppData) {
    // Keeps the dialog above the active window before a model is displayed.
    ProUIDialogAboveactivewindowSet(kDialog, PRO_B_TRUE);
    LabelArray labels;
    NameArray columns;
    ProUITableColumnlabelsGet(kDialog, kTable, &labels.count, &labels.labels);
    ProUITableColumnnamesGet(kDialog, kTable, &columns.count, &columns.names);
    int name_column = -1;
    // The label and name arrays are walked together, so index i names the same column in both. If
    // several columns are labelled 模型名称, the last one wins.
    for (int i = 0; i < labels.count && i < columns.count; ++i)
        if (CString(labels.labels[i]) == L"模型名称") name_column = i;
    // Without a name column the row's model cannot be named.
    if (name_column < 0) return;
    NameArray selected;
    ProUITableSelectednamesGet(kDialog, kTable, &selected.count, &selected.names);
    if (selected.count < 1) return;
    HostText name;
    ProUITableCellLabelGet(kDialog, kTable, selected.names[0], columns.names[name_column], &name.text);
    ProUIColor shade = 0;
    ProUITableCellBackgroundColorGet(kDialog, kTable, selected.names[0], columns.names[name_column], &shade);
    // A selected row whose name cell has no label displays nothing.
    if (!name.text) return;
    ProMdl model = NULL;
    // The row's shade decides the type: kAssemblyShade means assembly and anything else means
    // part. A failed retrieval shows nothing.
    if (ModelRetrieve(name.text, shade == kAssemblyShade ? PRO_ASSEMBLY : PRO_PART, &model) == PRO_TK_NO_ERROR)
        ProMdlDisplay(model);
}

}  // namespace

BW_ACTION(BwBomAction) {
    (void)command, (void)value, (void)data;
    ProMdl start = NULL;
    ProMdlType start_type = PRO_TYPE_INVALID;
    // The model current when the command starts is remembered so it can be shown again after the
    // dialog closes.
    ProMdlCurrentGet(&start);
    if (start) ProMdlTypeGet(start, &start_type);

    char dialog[] = "BwBom";
    if (ProUIDialogCreate(dialog, dialog) != PRO_TK_NO_ERROR) {
        AfxMessageBox(L"UIDialog Create error!");
        return 0;
    }
    ProUIPushbuttonActivateActionSet(dialog, "BwOpenBomIni", BomIniOpenAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "BwUpdateBomIni", BomColumnsUpdateAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "BwLoadBom", BomLoadAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "BwExportBom", BomExportAction, NULL);
    ProUIPushbuttonActivateActionSet(dialog, "Close", CloseButtonAction, NULL);
    ProUIDialogCloseActionSet(dialog, DialogCloseAction, NULL);
    ProUIRadiogroupSelectActionSet(dialog, "BomRadio", BomRadioSelectAction, NULL);
    ProUITableActivateActionSet(dialog, kTable, BomRowActivateAction, NULL);
    // The summary columns are built first because the first listing below is the summary, filled
    // with the same ini titles in the same order.
    BuildTitleColumns(L"tableCols_sum");

    ProMdl assembly = NULL;
    // The assembly is found here from the start model rather than through BomAssemblyGet. A
    // manufacturing model gives its assembly, and any other model destroys the dialog after a
    // message.
    if (start_type == PRO_ASSEMBLY) {
        assembly = start;
    } else if (start_type == PRO_MFG) {
        if (ProMfgAssemGet(start, &assembly) != PRO_TK_NO_ERROR || assembly == NULL) {
            AfxMessageBox(kMfgAssemblyMissing);
            ProUIDialogDestroy(dialog);
            return 0;
        }
    } else {
        AfxMessageBox(L"此功能仅组件/制造环境可用！");
        ProUIDialogDestroy(dialog);
        return 0;
    }

    ModelCountList occurrences;
    OccurrencesCollect(assembly, occurrences);
    // A list holding only the assembly itself means no component was found, and the dialog is
    // destroyed without a message.
    if (occurrences.size() < 2) {
        ProUIDialogDestroy(dialog);
        return 0;
    }
    CStringArray titles;
    ReadTitles(L"tableCols_sum", titles);
    SummaryListFill(occurrences, titles);

    if (SelectedForm() == L"SumBom") ProUIOptionmenuDisable(dialog, "LevelOption");
    ProUIDrawingareaPostmanagenotifyActionSet(dialog, "DrawingArea", BomImageDrawAction, NULL);

    // The model current at the start is shown again once the dialog is gone.
    if (DialogRunAndDestroy(dialog) == PRO_TK_NO_ERROR) ProMdlDisplay(start);
    return 0;
}
