// Merging parts into one part through merge features (element trees):
// BwMerge makes a new part from the part template, BwMergeTo merges picks
// into the part active inside the assembly.
#include <ProAsmcompAssemble.h>
#include <ProAsmcompConstr.h>
#include <ProCore.h>
#include <ProElement.h>
#include <ProGeomitem.h>
#include <ProMdlCopy.h>
#include <ProMessage.h>
#include <ProRegenerate.h>
#include <ProSelection.h>
#include <ProUtil.h>
#include <ProWindows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwVisit.h"
#include "BwModelTools.h"

namespace {

// Message file that both prompts in this file are read from by ProMessageDisplay.
const wchar_t* const kMsgFile = L"bwmsg_display.txt";
const wchar_t* const kTemplateFailed = L"\t零件模板加载失败，请确认template_solidpart选项是否配置正确\t";
const wchar_t* const kNoAssemblyActive = L"当前激活的模型不是组件/制造，无法新建合并零件";

// A new element with a value when `data` is given, added under `parent`.
// On any failure nothing of it stays behind and NULL is answered.
ProElement ElementAdd(ProElement parent, ProElemId id, ProValueData* data) {
    ProElement element = NULL;
    if (ProElementAlloc(id, &element) != PRO_TK_NO_ERROR) return NULL;
    // Starts true so that an element without data only has to be attached.
    bool made = true;
    if (data != NULL) {
        ProValue value = NULL;
        made = ProValueAlloc(&value) == PRO_TK_NO_ERROR && ProValueDataSet(value, data) == PRO_TK_NO_ERROR;
        // The element owns the value once it is set.
        if (made) made = ProElementValueSet(element, value) == PRO_TK_NO_ERROR;
        // The value is freed here only when the element did not take it; once set, it goes with
        // the element.
        if (!made && value != NULL) ProValueFree(value);
    }
    // With a NULL parent the element stays free-standing, as the tree root, and the caller must
    // free it.
    if (made && parent != NULL) made = ProElemtreeElementAdd(parent, NULL, element) == PRO_TK_NO_ERROR;
    if (!made) {
        // Freeing an element that failed to attach also drops any value it already owns, so a
        // failed call leaves nothing allocated.
        ProElementFree(&element);
        return NULL;
    }
    return element;
}

// The merge tree under `root`; building stops at the first element the host
// refuses (the caller frees the root, and with it whatever was attached).
bool MergeTreeBuild(ProElement root, ProSelection source, const wchar_t* name) {
    // One data record is reused for every element, so its type is set again wherever the value
    // kind changes.
    ProValueData data;
    data.type = PRO_VALUE_TYPE_INT;
    data.v.i = PRO_FEAT_MERGE;
    if (!ElementAdd(root, PRO_E_FEATURE_TYPE, &data)) return false;
    // A writable copy of the name for data.v.w; it lives until the function returns, past every
    // ElementAdd that reads it.
    std::wstring text(name);
    data.type = PRO_VALUE_TYPE_WSTRING;
    data.v.w = &text[0];
    if (!ElementAdd(root, PRO_E_STD_FEATURE_NAME, &data)) return false;
    data.type = PRO_VALUE_TYPE_INT;
    data.v.i = 0;
    if (!ElementAdd(root, 3386, &data)) return false;
    // Elements added with NULL data are containers; the elements nested under them follow.
    ProElement refs = ElementAdd(root, 3388, NULL);
    if (!refs) return false;
    data.v.i = 0;
    if (!ElementAdd(refs, 3389, &data)) return false;
    data.type = PRO_VALUE_TYPE_SELECTION;
    data.v.r = source;
    // The source part selection is the value of this element, and the placement elements nest
    // under it.
    ProElement part = ElementAdd(refs, 3390, &data);
    if (!part) return false;
    ProElement placement = ElementAdd(part, 3391, NULL);
    if (!placement) return false;
    ProElement constraints = ElementAdd(placement, 605, NULL);
    if (!constraints) return false;
    ProElement constraint = ElementAdd(constraints, 606, NULL);
    if (!constraint) return false;
    data.type = PRO_VALUE_TYPE_INT;
    data.v.i = PRO_ASM_FIX;
    return ElementAdd(constraint, 607, &data) != NULL;
}

// One merge feature of `source` (a part selection) in `receiver`; no feature
// when its tree cannot be built whole.
void MergeFeatureCreate(ProModelitem* receiver, ProSelection source, const wchar_t* name) {
    ProElement root = ElementAdd(NULL, PRO_E_FEATURE_TREE, NULL);
    if (root == NULL) return;
    ProSelection model = NULL;
    // The receiver is wrapped in a selection with no component path, the form ProFeatureCreate
    // takes for the model that gets the feature; a failed tree build never allocates it.
    if (MergeTreeBuild(root, source, name) && ProSelectionAlloc(NULL, receiver, &model) == PRO_TK_NO_ERROR) {
        ProFeature feature;
        ProErrorlist errors;
        ProFeatureCreate(model, root, NULL, 0, &feature, &errors);
        ProSelectionFree(&model);
    }
    // The root is freed whether or not the feature was made, taking every attached element with
    // it.
    ProElementFree(&root);
}

// One parsed line: the whole text, the number after its first colon and the number after its last
// colon.
struct ComponentLine {
    std::wstring text;
    int id;
    int depth;
};

// Text before the first colon; a line without one has no key.
std::wstring LineKey(const std::wstring& line) {
    size_t colon = line.find(L':');
    return colon == std::wstring::npos ? std::wstring() : line.substr(0, colon);
}

ComponentLine LineParse(const std::wstring& text) {
    ComponentLine line{text, 0, 0};
    size_t first = text.find(L':');
    // wcstol reads the leading digits after the colon, so "k:12:3" gives id 12 and depth 3; with a
    // single colon, "k:5" gives 5 for both, and with none both stay 0.
    if (first != std::wstring::npos) line.id = (int)std::wcstol(text.c_str() + first + 1, NULL, 10);
    size_t last = text.rfind(L':');
    if (last != std::wstring::npos) line.depth = (int)std::wcstol(text.c_str() + last + 1, NULL, 10);
    return line;
}

// Consumes ComponentLineText into its lines; only an unfinished last line stays.
std::vector<ComponentLine> ComponentLinesTake() {
    std::vector<ComponentLine> lines;
    std::wstring text = (const wchar_t*)ComponentLineText;
    size_t cut;
    while ((cut = text.find(L'\n')) != std::wstring::npos) {
        // Empty lines, from two newlines in a row, add nothing.
        if (cut > 0) lines.push_back(LineParse(text.substr(0, cut)));
        text = text.substr(cut + 1);
    }
    if (!text.empty()) lines.push_back(LineParse(text));
    ComponentLineText = text.c_str();
    return lines;
}

}  // namespace

BW_ACTION(BwMergeAction) {
    (void)command, (void)value, (void)data;
    ProPath template_path;
    // A missing option and a failed load both show the same template box.
    if (ConfigOptionFirst(L"template_solidpart", template_path) != PRO_TK_NO_ERROR) {
        ProductMessageBox(kTemplateFailed);
        return 0;
    }
    ProMdl part_template = NULL;
    if (ModelLoad(template_path, PRO_PART, &part_template) != PRO_TK_NO_ERROR) {
        ProductMessageBox(kTemplateFailed);
        return 0;
    }

    ProSelection* selections = NULL;
    // An empty or unreadable selection buffer ends the command before the active model is checked.
    if (ProSelbufferSelectionsGet(&selections) != PRO_TK_NO_ERROR || selections == NULL) {
        ProductMessageBox(L"\t请先选择需要合并的零件(不支持组件)\t");
        return 0;
    }
    int count = 0;
    ProArraySizeGet(selections, &count);
    // The new part goes into the active assembly: with anything else active
    // nothing is made.
    ProMdl active = NULL;
    ProMdl assembly = NULL;
    ProMdlType active_type = PRO_TYPE_INVALID;
    // MfgAssemblyReplace fills in the assembly and a type; only an assembly or a manufacturing
    // type goes on.
    if (ProMdlActiveGet(&active) != PRO_TK_NO_ERROR ||
        MfgAssemblyReplace(active, &assembly, &active_type) != PRO_TK_NO_ERROR ||
        (active_type != PRO_ASSEMBLY && active_type != PRO_MFG)) {
        ProSelectionarrayFree(selections);
        AfxMessageBox(kNoAssemblyActive);
        return 0;
    }

    ProMdl part = NULL;
    // Repeats until a copy under the typed name succeeds; a cancelled prompt ends the command with
    // the selections freed.
    for (;;) {
        ProMessageDisplay(kMsgFile, "USER Enter a new name: ");
        wchar_t name[PRO_LINE_SIZE];
        if (!PromptNameRead(name)) {
            ProSelectionarrayFree(selections);
            return 0;
        }
        if (ModelCopy(part_template, name, &part) == PRO_TK_NO_ERROR) break;
        ProductMessageBox(L"\t名称已存在或输入非法，请重新输入\t");
    }
    // On failure NewModelSaved has already erased the model and shown its box.
    if (!NewModelSaved(part)) {
        ProSelectionarrayFree(selections);
        return 0;
    }
    ProModelitem part_item;
    ProMdlToModelitem(part, &part_item);

    // Identity placement puts the new part at the assembly origin before any constraint.
    ProMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ProAsmcomp component = {PRO_TYPE_UNUSED, 0, NULL};
    if (ProAsmcompAssemble(assembly, part, identity, &component) != PRO_TK_NO_ERROR) {
        // Saved but in no assembly: the user is told where it stands.
        ProSelectionarrayFree(selections);
        MessageText.Format(L"新零件“%s”已保存，但无法装配到组件中，未合并", ModelLabel(part).GetString());
        AfxMessageBox(MessageText);
        return 0;
    }
    // A template without a coordinate system ends the command.
    if (CsysConstrain(assembly, part, &component, false, L"\t零件模板无坐标系,无法缺省装配新零件\t") ==
        CSYS_MODEL_MISSING) {
        ProSelectionarrayFree(selections);
        return 0;
    }

    // Only CSYS_MODEL_MISSING stops; any other result of the constraint step still goes on to
    // merging. Each part gets its own merge feature, and the new part is regenerated after each
    // one.
    for (int i = 0; i < count; ++i) {
        ProModelitem item;
        if (ProSelectionModelitemGet(selections[i], &item) != PRO_TK_NO_ERROR || item.type != PRO_PART) continue;
        MergeFeatureCreate(&part_item, selections[i], L"合并1");
        ProSolidRegenerate(part, 0);
    }
    ProSelectionarrayFree(selections);
    return 0;
}

BW_ACTION(BwMergeToAction) {
    (void)command, (void)value, (void)data;
    // current is the window's top model and active the model active inside it; the path is built
    // from current down to active.
    ProMdl current = NULL;
    ProMdl active = NULL;
    ProMdlType type = PRO_TYPE_UNUSED;
    ProMdlCurrentGet(&current);
    // type stays PRO_TYPE_UNUSED when there is no active model, so that case gets the same box.
    if (ProMdlActiveGet(&active) == PRO_TK_NO_ERROR) ProMdlTypeGet(active, &type);
    if (type != PRO_PART) {
        ProductMessageBox(L"\t当前激活的元件不是零件，无法合并\t");
        return 0;
    }
    ProMdlName name = {0};
    ProMdlExtension extension = {0};
    ModelNameAndExtension(active, name, extension);
    CString key;
    // Key "name.extension", compared through NameKey with each line's key.
    key.Format(L"%s.%s", name, extension);

    // The depth is reset before current's component features are visited; the lines are read
    // afterwards from ComponentLineText.
    ComponentLineDepth = 0;
    AsmcompArray components = NULL;
    if (AsmcompArrayAlloc(&components) == PRO_TK_NO_ERROR) {
        ProSolidFeatVisit(current, ComponentLineVisitAction, ComponentFeatureFilter, &components);
        AsmcompArrayFree(&components);
    }
    std::vector<ComponentLine> lines = ComponentLinesTake();

    // The receiver stays the active part unless the first line matching its key yields a path to a
    // model.
    ProMdl receiver = active;
    const std::wstring active_key = NameKey(key);
    for (size_t match = 0; match < lines.size(); ++match) {
        std::wstring line_key = LineKey(lines[match].text);
        if (line_key.empty() || NameKey(CString(line_key.c_str())) != active_key) continue;
        int depth = lines[match].depth;
        // Deeper than a component path can hold: the active part itself receives.
        if (depth < 0 || depth + 1 >= PRO_MAX_ASSEM_LEVEL) break;
        // Example: lines at depth 0 (id 5), 1 (id 8) and 2 (id 12) with the match at depth 2 give
        // ids[2]=12 and ids[3]=-1, and the walk back fills ids[1]=8 and ids[0]=5, a path 5, 8, 12
        // of length 3.
        ProIdTable ids;
        ids[depth] = lines[match].id;
        ids[depth + 1] = -1;
        int wanted = depth - 1;
        // Walks back from the match, taking the nearest earlier line at each shallower depth, so
        // each id comes from the closest preceding line one level up.
        for (size_t j = match; j-- > 0 && wanted >= 0;) {
            if (lines[j].depth != wanted) continue;
            ids[wanted] = lines[j].id;
            --wanted;
        }
        ProAsmcomppath path;
        ProMdl at_end = NULL;
        // The path runs from current; if it can't be made or read, the receiver stays the active
        // part.
        if (ProAsmcomppathInit(current, ids, depth + 1, &path) == PRO_TK_NO_ERROR &&
            ProAsmcomppathMdlGet(&path, &at_end) == PRO_TK_NO_ERROR)
            receiver = at_end;
        // Only the first matching line is ever used, whether its path resolved or not.
        break;
    }
    ProModelitem receiver_item;
    ProMdlToModelitem(receiver, &receiver_item);

    ProMessageDisplay(kMsgFile, "Please select parts to be merged:");
    ProSelection* selections = NULL;
    int count = 0;
    // -1 allows any number of picks.
    ProError status = ProSelect(const_cast<char*>("part"), -1, NULL, NULL, NULL, NULL, &selections, &count);
    if (status != PRO_TK_NO_ERROR || count < 0) {
        if (selections != NULL) ProSelectionarrayFree(selections);
        return 0;
    }
    // Each pick gets its own merge feature, and the receiver is regenerated after each one.
    for (int i = 0; i < count; ++i) {
        MergeFeatureCreate(&receiver_item, selections[i], L"合并");
        ProSolidRegenerate(receiver, 0);
    }
    if (selections != NULL) ProSelectionarrayFree(selections);
    // The current window is activated, repainted and refreshed so the merges show.
    int window = -1;
    ProWindowCurrentGet(&window);
    ProWindowActivate(window);
    ProWindowRepaint(window);
    ProWindowRefresh(window);
    return 0;
}
