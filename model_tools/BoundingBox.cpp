// Bounding box: places the group "bwbox" with six dimensions around a part's
// geometry, or, in an assembly, around picked parts inside a new part made
// from the part template.
#include <ProAsmcompAssemble.h>
#include <ProAsmcompConstr.h>
#include <ProCore.h>
#include <ProGeomdata.h>
#include <ProGeomitem.h>
#include <ProMdlCopy.h>
#include <ProRegenerate.h>
#include <ProSelection.h>
#include <ProUdf.h>
#include <ProUtil.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "Brasswork.h"
#include "BwBox.h"
#include "BwLevel.h"
#include "BwVisit.h"
#include "BwModelTools.h"

namespace {

// Shared by GroupPlace and CsysConstrain when CsysChoose finds no coordinate system; the two texts
// after it are shown only by CsysConstrain and AssemblyBox.
const wchar_t* const kNoCsys = L"当前所选模型无坐标系。";
const wchar_t* const kAssemblyNoCsys = L"\t当前组件无坐标系,无法缺省装配新零件\t";
const wchar_t* const kTemplateFailed = L"\t零件模板加载失败，请确认template_solidpart选项是否配置正确\t";

// The x, y and z coordinates are kept in three parallel lists that GroupPlace reduces to their
// minimum and maximum, so it must never get an empty one: min_element of an empty range answers
// its end, which may not be dereferenced.
struct CoordinateLists {
    std::vector<double> axis[3];
    bool AnyEmpty() const { return axis[0].empty() || axis[1].empty() || axis[2].empty(); }
};

// The coordinate system a group or a constraint is placed on: the only one,
// else the first whose feature has no parent, else the first.
bool CsysChoose(ProMdl model, ProCsys* chosen) {
    std::vector<ProCsys> list;
    // CsysCollectFilter is handed over as the filter and does the collecting itself, so no visit
    // action is given.
    ProSolidCsysVisit(model, NULL, CsysCollectFilter, &list);
    if (list.empty()) return false;
    *chosen = list[0];
    if (list.size() == 1) return true;
    for (ProCsys csys : list) {
        int id = 0;
        ProCsysIdGet(csys, &id);
        ProFeature feature;
        // The feature looked up is the one whose id is one below the coordinate system's id.
        ProFeatureInit(model, id - 1, &feature);
        int* parents = NULL;
        // Count stays -1 when the parents can't be read, so such a system is never taken as
        // parentless. With three systems where only the second has no parent, the second is
        // chosen; with none parentless, list[0] set above stands and the answer is still true.
        int count = -1;
        if (ProFeatureParentsGet(&feature, &parents) == PRO_TK_NO_ERROR && parents != NULL) {
            ProArraySizeGet(parents, &count);
            ProArrayFree((ProArray*)&parents);
        }
        if (count == 0) {
            *chosen = csys;
            return true;
        }
    }
    return true;
}

// Collects the model's surfaces into `surfaces` (a toolkit array). Answers the visit status.
ProError SurfacesCollect(ProMdl model, ProSurface** surfaces) {
    // AcceptAllFilter has a generic signature and is cast to the surface filter type. PartBox
    // reads PRO_TK_E_NOT_FOUND from this status as a model without solid geometry.
    return ProSolidSurfaceVisit(model, SurfaceCollectVisitAction, reinterpret_cast<ProSurfaceFilterAction>(AcceptAllFilter),
                                surfaces);
}

// Maximum corner, then minimum corner of each surface's box; placed by `transformation`, all eight corners.
void CornersAppend(ProSurface* surfaces, int count, ProMatrix transformation, CoordinateLists& lists) {
    // Without a transformation each surface adds two points per axis; with one it adds eight.
    for (int i = 0; i < count; ++i)
        SurfaceCornersAppend(surfaces[i], transformation, lists.axis[0], lists.axis[1], lists.axis[2]);
}

// Places the group in `model` around the collected coordinates.
void GroupPlace(ProMdl model, const CoordinateLists& lists) {
    // For x values 10, -4 and 6: low -4, high 10, centre 3 and extent 14, so "x2" below gets 7,
    // half the extent, while "yval" and "zval" take full extents.
    double centre[3];
    double extent[3];
    for (int i = 0; i < 3; ++i) {
        double low = *std::min_element(lists.axis[i].begin(), lists.axis[i].end());
        double high = *std::max_element(lists.axis[i].begin(), lists.axis[i].end());
        centre[i] = (low + high) * 0.5;
        extent[i] = high - low;
    }
    ProUdfdata data = NULL;
    // A failed allocation returns quietly and places nothing.
    if (ProUdfdataAlloc(&data) != PRO_TK_NO_ERROR) return;
    ProUdfdataNameSet(data, L"bwbox", NULL);
    ProCsys csys = NULL;
    if (!CsysChoose(model, &csys)) {
        AfxMessageBox(kNoCsys);
        ProUdfdataFree(data);
        return;
    }
    ProGeomitem item;
    ProCsysToGeomitem(model, csys, &item);
    ProSelection selection = NULL;
    ProUdfreference reference = NULL;
    // The "csys" reference is added only when both allocations succeed.
    if (ProSelectionAlloc(NULL, &item, &selection) == PRO_TK_NO_ERROR &&
        ProUdfreferenceAlloc(L"csys", selection, PRO_B_FALSE, &reference) == PRO_TK_NO_ERROR)
        ProUdfdataReferenceAdd(data, reference);
    // "yval" takes the z extent and "zval" the y extent: the group's own naming.
    struct Dimension {
        const wchar_t* name;
        double value;
    };
    const Dimension dimensions[] = {{L"x", centre[0]},        {L"y", centre[1]},    {L"z", centre[2]},
                                    {L"x2", extent[0] * 0.5}, {L"yval", extent[2]}, {L"zval", extent[1]}};
    std::vector<ProUdfvardim> vardims;
    for (const Dimension& d : dimensions) {
        ProUdfvardim vardim = NULL;
        // A dimension that can't be allocated is left out, and only the allocated ones are freed
        // after creation.
        if (ProUdfvardimAlloc(d.name, d.value, PRO_UDFVARDIM_DIMENSION, &vardim) != PRO_TK_NO_ERROR) continue;
        ProUdfdataUdfvardimAdd(data, vardim);
        vardims.push_back(vardim);
    }
    ProGroup group;
    ProUdfCreate(model, data, NULL, NULL, 0, &group);
    // The references, dimensions and data are freed only after the group is created and the model
    // regenerated.
    ProSolidRegenerate(model, 0);
    for (ProUdfvardim vardim : vardims) ProUdfvardimFree(vardim);
    if (reference != NULL) ProUdfreferenceFree(reference);
    if (selection != NULL) ProSelectionFree(&selection);
    ProUdfdataFree(data);
}

void PartBox(ProMdl part) {
    ProSurface* surfaces = NULL;
    if (ProArrayAlloc(0, sizeof(ProSurface), 1, (ProArray*)&surfaces) != PRO_TK_NO_ERROR) return;
    // The part's surfaces are read in its own coordinates: no transformation is passed.
    ProError status = SurfacesCollect(part, &surfaces);
    int count = 0;
    // Other failures or a part with no surfaces place nothing and say nothing; the array is freed
    // on every path.
    if (status == PRO_TK_E_NOT_FOUND) {
        ProductMessageBox(L"\t当前模型非实体模型。\t");
    } else if (status == PRO_TK_NO_ERROR && ProArraySizeGet(surfaces, &count) == PRO_TK_NO_ERROR && count > 0) {
        CoordinateLists lists;
        CornersAppend(surfaces, count, NULL, lists);
        if (!lists.AnyEmpty()) GroupPlace(part, lists);
    }
    ProArrayFree((ProArray*)&surfaces);
}

void AssemblyBox(ProMdl assembly) {
    ProSelectionEnv env = NULL;
    BoxSelectionEnvAlloc(&env);
    ProSelection* selections = NULL;
    int count = 0;
    // A maximum of -1 lets the user pick any number of parts inside the box selection environment.
    ProError status = ProSelect(const_cast<char*>("part"), -1, NULL, NULL, env, NULL, &selections, &count);
    if (env != NULL) ProSelectionEnvFree(env);
    if (status != PRO_TK_NO_ERROR || count < 0) {
        if (selections != NULL) ProSelectionarrayFree(selections);
        return;
    }

    ProPath template_path;
    // The new part is copied from the file named by the first value of template_solidpart.
    if (ConfigOptionFirst(L"template_solidpart", template_path) != PRO_TK_NO_ERROR) {
        if (selections != NULL) ProSelectionarrayFree(selections);
        ProductMessageBox(L"\t请先正确配置零件模板选项“template_solidpart”\t");
        return;
    }
    ProMdl part_template = NULL;
    if (ModelLoad(template_path, PRO_PART, &part_template) != PRO_TK_NO_ERROR) {
        if (selections != NULL) ProSelectionarrayFree(selections);
        ProductMessageBox(kTemplateFailed);
        return;
    }

    ProName assembly_name = {0};
    ProMdlNameGet(assembly, assembly_name);
    CString name;
    // The first free name of the form NAME-n is taken: for assembly GEAR with GEAR-1 retrievable
    // and GEAR-2 not, the part becomes GEAR-2. The loop ends only when a retrieval fails.
    for (int n = 1;; ++n) {
        name.Format(L"%s-%d", assembly_name, n);
        ProMdl existing = NULL;
        if (ModelRetrieve(name, PRO_PART, &existing) != PRO_TK_NO_ERROR) break;
    }
    ProMdl part = NULL;
    // A name the host refuses (too long) leaves no part to work in.
    if (ModelCopy(part_template, name, &part) != PRO_TK_NO_ERROR || part == NULL) {
        if (selections != NULL) ProSelectionarrayFree(selections);
        return;
    }
    // The new part is assembled and constrained csys to csys before any geometry is read; its
    // component id is not used here.
    CsysAssemble(assembly, part);

    CoordinateLists lists;
    bool go_on = true;
    for (int i = 0; i < count && go_on; ++i) {
        ProAsmcomppath path;
        ProMdl picked = NULL;
        ProMatrix transformation;
        // Each pick's corners are placed by its path's transformation; a pick whose path, model or
        // transformation can't be had is skipped.
        if (ProSelectionAsmcomppathGet(selections[i], &path) != PRO_TK_NO_ERROR ||
            ProAsmcomppathMdlGet(&path, &picked) != PRO_TK_NO_ERROR ||
            ProAsmcomppathTrfGet(&path, PRO_B_TRUE, transformation) != PRO_TK_NO_ERROR)
            continue;
        ProSurface* surfaces = NULL;
        if (ProArrayAlloc(0, sizeof(ProSurface), 1, (ProArray*)&surfaces) != PRO_TK_NO_ERROR) {
            go_on = false;
            break;
        }
        int surface_count = 0;
        // A pick whose surfaces can be read but number none stops the whole run, and then no group
        // is placed, though the new part stays assembled; a failed visit only skips that pick.
        if (SurfacesCollect(picked, &surfaces) == PRO_TK_NO_ERROR) {
            ProArraySizeGet(surfaces, &surface_count);
            if (surface_count <= 0)
                go_on = false;
            else
                CornersAppend(surfaces, surface_count, transformation, lists);
        }
        ProArrayFree((ProArray*)&surfaces);
    }
    if (selections != NULL) ProSelectionarrayFree(selections);
    if (!go_on || lists.AnyEmpty()) return;
    GroupPlace(part, lists);
}

}  // namespace

// Used as a filter: each system is pushed onto the std::vector<ProCsys> that data points to, and
// the visit goes on.
ProError CsysCollectFilter(ProCsys csys, ProAppData data) {
    static_cast<std::vector<ProCsys>*>(data)->push_back(csys);
    return PRO_TK_NO_ERROR;
}

void GroupFileEnsure(const wchar_t* file_name) {
    CString group_dir;
    ProPath value = {0};
    if (ConfigOptionFirst(L"pro_group_dir", value) == PRO_TK_NO_ERROR) group_dir = value;
    CString shipped = PluginFolderPath(L"bwudf");
    if (shipped.IsEmpty()) return;  // the plug-in's folder is unknown: no group file is taken from elsewhere
    // Without pro_group_dir the option is pointed at the plug-in's bwudf folder and nothing is
    // copied.
    if (group_dir.IsEmpty()) {
        ProConfigoptSet(L"pro_group_dir", shipped);
        return;
    }
    CString target = group_dir + L"\\" + file_name;
    char ansi[MAX_PATH * 2] = {0};
    // A path too long for the buffer is not converted at all; the copy
    // below still keeps a file that is there.
    if (WideCharToMultiByte(CP_THREAD_ACP, 0, target, -1, ansi, sizeof ansi, NULL, NULL) > 0 && _access(ansi, 0) == 0)
        return;
    CString source = shipped + L"\\" + file_name;
    // With the last argument TRUE the copy fails rather than overwrite a file already at the
    // target.
    CopyFileW(source, target, TRUE);
}

// The model is placed with the identity matrix first so a component exists to constrain. The
// answer is the component id, or 0 when the constraint is not placed; the component then stays
// assembled.
int CsysAssemble(ProMdl assembly, ProMdl model) {
    ProName model_name = {0};
    ProMdlNameGet(model, model_name);
    ProMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ProAsmcomp component = {PRO_TYPE_UNUSED, 0, NULL};
    ProAsmcompAssemble(assembly, model, identity, &component);
    CString model_without_csys;
    model_without_csys.Format(L"零件%s无坐标系,无法完成装配", model_name);
    // Choose is true: the assembly's system is picked by CsysChoose's rule.
    if (CsysConstrain(assembly, model, &component, true, model_without_csys) != CSYS_PLACED) return 0;
    return component.id;
}

CsysPlacement CsysConstrain(ProMdl assembly, ProMdl model, ProAsmcomp* component, bool choose,
                            const wchar_t* model_without_csys) {
    CsysPlacement result = CSYS_PLACED;
    ProAsmcompconstraint* constraints = NULL;
    ProArrayAlloc(0, sizeof(ProAsmcompconstraint), 1, (ProArray*)&constraints);
    ProAsmcompconstraint constraint = NULL;
    if (ProAsmcompconstraintAlloc(&constraint) == PRO_TK_NO_ERROR) ProAsmcompconstraintTypeSet(constraint, PRO_ASM_CSYS);
    ProCsys* assembly_csys = NULL;
    ProCsys* model_csys = NULL;
    int assembly_count = 0;
    int model_count = 0;
    if (ProArrayAlloc(0, sizeof(ProCsys), 1, (ProArray*)&assembly_csys) == PRO_TK_NO_ERROR) {
        ProSolidCsysVisit(assembly, CsysCollectVisitAction, NULL, &assembly_csys);
        ProArraySizeGet(assembly_csys, &assembly_count);
    }
    if (ProArrayAlloc(0, sizeof(ProCsys), 1, (ProArray*)&model_csys) == PRO_TK_NO_ERROR) {
        ProSolidCsysVisit(model, CsysCollectVisitAction, NULL, &model_csys);
        ProArraySizeGet(model_csys, &model_count);
    }
    // The first system of the assembly is used unless CsysChoose replaces it; the model's first
    // system is always the one constrained.
    ProCsys assembly_ref_csys = assembly_count > 0 ? assembly_csys[0] : NULL;
    if (assembly_count <= 0) {
        ProductMessageBox(kAssemblyNoCsys);
        result = CSYS_ASSEMBLY_MISSING;
    } else if (model_count <= 0) {
        ProductMessageBox(model_without_csys);
        result = CSYS_MODEL_MISSING;
    } else if (choose && !CsysChoose(assembly, &assembly_ref_csys)) {
        AfxMessageBox(kNoCsys);
        result = CSYS_ASSEMBLY_MISSING;
    } else {
        ProGeomitem assembly_item;
        ProGeomitem model_item;
        ProCsysToGeomitem(assembly, assembly_ref_csys, &assembly_item);
        ProCsysToGeomitem(model, model_csys[0], &model_item);
        // A table of size 0 gives the path of the assembly itself, so the assembly reference is a
        // top-level selection.
        ProIdTable ids;
        ids[0] = -1;
        ProAsmcomppath path;
        ProAsmcomppathInit(assembly, ids, 0, &path);
        ProSelection assembly_ref = NULL;
        ProSelection model_ref = NULL;
        ProSelectionAlloc(&path, &assembly_item, &assembly_ref);
        ProSelectionAlloc(NULL, &model_item, &model_ref);
        ReferencesSet(constraint, assembly_ref, model_ref);
        // The constraint set is written only when both the array and the constraint exist.
        if (constraints != NULL && constraint != NULL) {
            ProArrayObjectAdd((ProArray*)&constraints, -1, 1, &constraint);
            ProAsmcompConstraintsSet(NULL, component, constraints);
        }
        if (assembly_ref != NULL) ProSelectionFree(&assembly_ref);
        if (model_ref != NULL) ProSelectionFree(&model_ref);
    }
    // Every branch reaches this cleanup, so each allocation is freed whatever the result.
    if (constraint != NULL) ProAsmcompconstraintFree(constraint);
    if (constraints != NULL) ProArrayFree((ProArray*)&constraints);
    if (assembly_csys != NULL) ProArrayFree((ProArray*)&assembly_csys);
    if (model_csys != NULL) ProArrayFree((ProArray*)&model_csys);
    return result;
}

BW_ACTION(BwBoxAction) {
    (void)command, (void)value, (void)data;
    ProMdl model = NULL;
    if (ProMdlCurrentGet(&model) != PRO_TK_NO_ERROR) {
        ProductMessageBox(L"\t当前环境此功能不可用。\t");
        return 0;
    }
    ProMdlType type = PRO_TYPE_UNUSED;
    ProMdlTypeGet(model, &type);
    if (type != PRO_ASSEMBLY && type != PRO_PART && type != PRO_MFG) {
        ProductMessageBox(L"\t当前模型不是零件/组件/制造,无法执行此操作\t");
        return 0;
    }
    // The group file is put in place before GroupPlace asks for group "bwbox" by name.
    GroupFileEnsure(L"bwbox.gph");
    // A manufacturing model whose assembly can't be had ends the command silently; otherwise its
    // assembly is boxed like any other.
    if (type == PRO_MFG && ProMfgAssemGet(model, &model) != PRO_TK_NO_ERROR) return 0;
    if (type == PRO_PART)
        PartBox(model);
    else
        AssemblyBox(model);
    return 0;
}
