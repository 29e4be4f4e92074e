// Outline and sheet-size parameters: computed texts written into a string
// parameter of every model of the dialog's second model set.
#include <ProArray.h>
#include <ProAsmcomp.h>
#include <ProDrawing.h>
#include <ProDrawingSheet.h>
#include <ProGeomdata.h>
#include <ProMdl.h>
#include <ProMfg.h>
#include <ProParameter.h>
#include <ProSolid.h>
#include <ProTree.h>
#include <ProUI.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "Brasswork.h"
#include "BwDrawings.h"
#include "BwLevel.h"
#include "BwOutline.h"
#include "BwParams.h"
#include "BwTables.h"
#include "BwVisit.h"

namespace {

const char* const kDialog = "BwParams";

int DecimalsRead() {
    NameArray names;
    if (ProUIOptionmenuValueGet(kDialog, "BwOutlineNum", &names.count, &names.names) != PRO_TK_NO_ERROR ||
        names.count < 1 || names.names == NULL || names.names[0] == NULL)
        return 0;
    CString item(names.names[0]);
    return IntegerRead(item);
}

struct PointLists {
    std::vector<double> x, y, z;
};

// A toolkit array of 8-byte surface handles, released when it ends.
struct SurfaceArray {
    ProArray array = NULL;
    SurfaceArray() = default;
    SurfaceArray(const SurfaceArray&) = delete;
    SurfaceArray& operator=(const SurfaceArray&) = delete;
    ~SurfaceArray() {
        if (array != NULL) ProArrayFree(&array);
    }
    BOOL Alloc() {
        if (ProArrayAlloc(0, sizeof(ProSurface), 1, &array) == PRO_TK_NO_ERROR) return TRUE;
        array = NULL;
        return FALSE;
    }
    int Count() const {
        int n = 0;
        if (array == NULL || ProArraySizeGet(array, &n) != PRO_TK_NO_ERROR) return 0;
        return n;
    }
    ProSurface At(int i) const { return static_cast<ProSurface*>(array)[i]; }
};

// The extent-box corners of every surface of the part, maximum first,
// through `trf` when given. FALSE when the surface visit failed.
BOOL PartPointsAdd(ProMdl part, SurfaceArray& surfaces, ProMatrix trf, PointLists& points) {
    if (ProSolidSurfaceVisit(part, (ProSurfaceVisitAction)SurfaceCollectVisitAction,
                             (ProSurfaceFilterAction)AcceptAllFilter, &surfaces.array) != PRO_TK_NO_ERROR)
        return FALSE;
    int count = surfaces.Count();
    for (int i = 0; i < count; ++i) SurfaceCornersAppend(surfaces.At(i), trf, points.x, points.y, points.z);
    return TRUE;
}

// The non-empty lines of ComponentLineText, which is left empty.
std::vector<CString> ComponentLinesTake() {
    std::vector<CString> lines;
    CString text = ComponentLineText;
    int feed;
    while ((feed = text.Find(L'\n')) >= 0) {
        if (feed > 0) lines.push_back(text.Left(feed));
        text = text.Mid(feed + 1);
    }
    if (!text.IsEmpty()) lines.push_back(text);
    ComponentLineText.Empty();
    return lines;
}

// The parts of every level in the assembly's coordinates. FALSE when a
// surface array can't be had (nothing is then written for the model).
BOOL AssemblyPointsAdd(ProMdl assembly, PointLists& points) {
    ComponentLineDepth = 0;
    AsmcompArray components = NULL;
    if (AsmcompArrayAlloc(&components) == PRO_TK_NO_ERROR) {
        ProSolidFeatVisit(assembly, ComponentLineVisitAction, (ProFeatureFilterAction)ComponentFeatureFilter,
                          &components);
        AsmcompArrayFree(&components);
    }
    std::vector<CString> lines = ComponentLinesTake();
    ProIdTable ids;
    for (int i = 0; i < PRO_MAX_ASSEM_LEVEL; ++i) ids[i] = -1;
    for (const CString& line : lines) {
        int first = line.Find(L':');
        int second = first < 0 ? -1 : line.Find(L':', first + 1);
        int last = line.ReverseFind(L':');
        if (first < 0 || second < 0) continue;
        int id = IntegerRead(line.Mid(first + 1, second - first - 1));
        int depth = IntegerRead(line.Mid(last + 1));
        // The table holds the path and its closing -1: deeper lines can't be placed.
        if (depth < 0 || depth + 1 >= PRO_MAX_ASSEM_LEVEL) continue;
        ids[depth] = id;
        ids[depth + 1] = -1;
        ProAsmcomppath path;
        if (ProAsmcomppathInit((ProSolid)assembly, ids, depth + 1, &path) != PRO_TK_NO_ERROR) continue;
        ProMdl model = NULL;
        ProMdlType type = PRO_TYPE_INVALID;
        if (ProAsmcomppathMdlGet(&path, &model) != PRO_TK_NO_ERROR || ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR ||
            type != PRO_PART)
            continue;
        ProMatrix trf;
        if (ProAsmcomppathTrfGet(&path, PRO_B_TRUE, trf) != PRO_TK_NO_ERROR) continue;
        SurfaceArray surfaces;
        if (!surfaces.Alloc()) return FALSE;
        PartPointsAdd(model, surfaces, trf, points);
    }
    return TRUE;
}

double Extent(const std::vector<double>& values) {
    double low = values[0], high = values[0];
    for (double v : values) {
        if (v < low) low = v;
        if (v > high) high = v;
    }
    return high - low;
}

// Rounded to the decimals, then written without trailing zeros.
CString ExtentText(double extent, const CString& format) {
    CString rounded;
    rounded.Format(format, extent);
    CString text;
    text.Format(L"%g", std::wcstod(rounded, NULL));
    return text;
}

// Creates the string parameter, or sets it when the model has one; false
// when the host refused either (a parameter a relation drives, say).
bool StringParamWrite(ProMdl model, const wchar_t* name, const CString& text) {
    ProModelitem item;
    if (ProMdlToModelitem(model, &item) != PRO_TK_NO_ERROR) return false;
    ProParamvalue value;
    std::memset(&value, 0, sizeof value);
    value.type = PRO_PARAM_STRING;
    ProWstringCopy(text, value.value.s_val, PRO_LINE_SIZE - 1);
    ProParameter param;
    std::memset(&param, 0, sizeof param);
    ProError found = ProParameterInit(&item, name, &param);
    ProError status = ParameterCreate(&item, name, &value, &param);
    if (status == PRO_TK_NO_ERROR) return true;
    return status == PRO_TK_E_FOUND && found == PRO_TK_NO_ERROR &&
           ParameterValueSet(&param, &value) == PRO_TK_NO_ERROR;
}

// Whole size names up to the host's 80 characters: a cut name would read
// as another size.
CString SizesFit(const CString& sizes) {
    if (sizes.GetLength() <= PRO_LINE_SIZE - 1) return sizes;
    CString head = sizes.Left(PRO_LINE_SIZE);
    int comma = head.ReverseFind(L',');
    return comma < 0 ? CString() : head.Left(comma);
}

// The assembly the buttons work on; FALSE for any other current model.
BOOL CurrentAssemblyGet(BOOL mfg_allowed, ProMdl* assembly) {
    ProMdl current = NULL;
    ProMdlType type = PRO_TYPE_INVALID;
    if (ProMdlCurrentGet(&current) != PRO_TK_NO_ERROR || ProMdlTypeGet(current, &type) != PRO_TK_NO_ERROR)
        return FALSE;
    if (type == PRO_ASSEMBLY) {
        *assembly = current;
        return TRUE;
    }
    if (type == PRO_MFG && mfg_allowed) {
        ProAssembly mfg_assembly = NULL;
        if (ProMfgAssemGet((ProMfg)current, &mfg_assembly) != PRO_TK_NO_ERROR || mfg_assembly == NULL) return FALSE;
        *assembly = (ProMdl)mfg_assembly;
        return TRUE;
    }
    return FALSE;
}

// The parameter name typed in the panel, the dialog's second model set and
// its keywords; FALSE after the message of a name the host refuses or a
// set without components, or when there is no current model.
BOOL ParamTargetsGet(const char* name_panel, ModelSet& set, KeywordList& keywords, ProName param_name) {
    CString name = InputText(kDialog, name_panel);
    if (!ParamNameCheck(name)) return FALSE;
    ProError status = ModelSetCollect(kDialog, "TypeRadio2", set);
    if (status == PRO_TK_E_NOT_FOUND) AfxMessageBox(NoSuitableModelText);
    if (status != PRO_TK_NO_ERROR) return FALSE;
    KeywordListParse(kDialog, "InputKeyWords2", true, keywords);
    ProWstringCopy(name, param_name, PRO_NAME_SIZE - 1);
    return TRUE;
}

}  // namespace

bool OutlineParamWrite(ProMdl model, const wchar_t* param_name) {
    ProBoolean largest_first = PRO_B_FALSE;
    ProUICheckbuttonGetState(kDialog, "BwOutlineOrder", &largest_first);
    int decimals = DecimalsRead();
    CString format;
    format.Format(L"%%.%df", decimals < 0 ? 0 : decimals);

    SurfaceArray surfaces;
    if (!surfaces.Alloc()) return true;
    ProMdlType type = PRO_TYPE_INVALID;
    if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) return true;
    PointLists points;
    if (type == PRO_PART) {
        if (!PartPointsAdd(model, surfaces, NULL, points)) return true;
    } else if (type == PRO_ASSEMBLY) {
        if (!AssemblyPointsAdd(model, points)) return true;
    } else {
        return true;
    }
    // A model without any point has no outline: nothing is written.
    if (points.x.empty()) return true;

    double x = Extent(points.x), y = Extent(points.y), z = Extent(points.z);
    CString tx = ExtentText(x, format), ty = ExtentText(y, format), tz = ExtentText(z, format);
    CString text;
    const wchar_t* times = L"×";
    if (largest_first != PRO_B_TRUE || (x >= y && y >= z)) text = tx + times + ty + times + tz;
    else if (x >= z && z >= y) text = tx + times + tz + times + ty;
    else if (y >= x && x >= z) text = ty + times + tx + times + tz;
    else if (y >= z && z >= x) text = ty + times + tz + times + tx;
    else if (z >= x && x >= y) text = tz + times + tx + times + ty;
    else text = tz + times + ty + times + tx;
    return StringParamWrite(model, param_name, text);
}

void BwOutlineAction(char* dialog, char* component, ProAppData appdata) {
    (void)dialog, (void)component, (void)appdata;
    BwParamsSave();
    ProMdl assembly = NULL;
    if (!CurrentAssemblyGet(TRUE, &assembly)) {
        ProductMessageBox(L"当前环境不是组件/制造，无法执行此操作");
        return;
    }
    ModelSet set;
    KeywordList keywords;
    ProName param_name = {0};
    if (!ParamTargetsGet("outlinePname", set, keywords, param_name)) return;
    CStringArray missed;
    for (ProMdl model : set.models) {
        if (KeywordExcludes(model, keywords)) continue;
        if (!OutlineParamWrite(model, param_name)) MissedAdd(missed, ModelLabel(model));
    }
    // A model that refused its value is named in place of the success text.
    if (missed.GetSize() > 0)
        MissedListBox(L"以下模型未能写入外形尺寸参数", missed);
    else
        ProductMessageBox(CString(L"\t外形尺寸参数批量创建/更新完成|") + BwCommunityLine + L"\t");
    ProTreetoolRefresh(assembly);
}

void BwSheetSizeAction(char* dialog, char* component, ProAppData appdata) {
    (void)dialog, (void)component, (void)appdata;
    BwParamsSave();
    ProMdl assembly = NULL;
    if (!CurrentAssemblyGet(FALSE, &assembly)) return;
    ModelSet set;
    KeywordList keywords;
    ProName param_name = {0};
    if (!ParamTargetsGet("shSizePname", set, keywords, param_name)) return;
    CStringArray missed;
    for (ProMdl model : set.models) {
        if (KeywordExcludes(model, keywords)) continue;
        ProName model_name = {0};
        if (ProMdlNameGet(model, model_name) != PRO_TK_NO_ERROR) continue;
        ProMdl drawing = NULL;
        ProError found = ModelRetrieve(model_name, PRO_DRAWING, &drawing);
        // A part and an assembly may share a name: the drawing is the
        // model's only when it shows that model.
        if (found != PRO_TK_NO_ERROR || !DrawingShowsModel(drawing, model)) continue;
        int sheets = 0;
        if (ProDrawingSheetsCount((ProDrawing)drawing, &sheets) != PRO_TK_NO_ERROR) sheets = 0;
        CString sizes;
        for (int sheet = 1; sheet <= sheets; ++sheet) {
            ProName size = {0};
            ProMatrix trf;
            if (ProDrawingSheetTrfGet((ProDrawing)drawing, sheet, size, trf) != PRO_TK_NO_ERROR) continue;
            sizes += CString(size) + L",";
        }
        if (!sizes.IsEmpty()) sizes.Delete(sizes.GetLength() - 1);
        if (!StringParamWrite(model, param_name, SizesFit(sizes))) MissedAdd(missed, ModelLabel(model));
    }
    if (missed.GetSize() > 0)
        MissedListBox(L"以下模型未能写入图幅参数", missed);
    else
        ProductMessageBox(CString(L"\t图幅大小参数批量创建/更新完成|") + BwCommunityLine + L"\t");
    CurrentTreeRefresh();
}
