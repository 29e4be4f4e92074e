// Assembly visit services: component collectors and filters, component
// lines, coordinate-system and surface collectors, surface box corners, the
// view-matrix normalisation and the dialog exit callbacks.
#include <ProGeomdata.h>
#include <ProSolid.h>
#include <ProUI.h>
#include <ProUtil.h>

#include <cmath>
#include <cwchar>

#include "BwLevel.h"
#include "BwVisit.h"

// Text built by ComponentLineVisitAction, one "name.ext:id:depth" line for each part or assembly
// component in visit order. It only grows here; nothing in this file empties it.
CString ComponentLineText;
// The depth written into each line. It is raised around the visit of a subassembly's components
// and lowered after it, so top-level components get 1 and their children get 2.
int ComponentLineDepth = 1;

namespace {

// A status or visibility that can't be read counts as not active.
bool IsActiveVisible(ProFeature* feature) {
    ProFeatStatus status;
    ProBoolean visible;
    if (ProFeatureStatusGet(feature, &status) != PRO_TK_NO_ERROR) return false;
    if (ProFeatureVisibilityGet(feature, &visible) != PRO_TK_NO_ERROR) return false;
    return status == PRO_FEAT_ACTIVE && visible == PRO_B_TRUE;
}

// data must be the address of a ProArray of ProFeature records; the record is appended at its end.
ProError AppendRecord(ProAppData data, ProFeature* feature) {
    return ProArrayObjectAdd(reinterpret_cast<ProArray*>(data), PRO_VALUE_UNUSED, 1, feature);
}

bool IsAssembly(ProMdl model) {
    ProMdlType type;
    return ProMdlTypeGet(model, &type) == PRO_TK_NO_ERROR && type == PRO_ASSEMBLY;
}

// Both filters use this. A feature whose status flags can't be read or equal 130, or whose type
// can't be read, is skipped with PRO_TK_CONTINUE. Component features pass, and types 1104 and 1232
// pass only when also_unhide_types is set.
ProError FeatureFilter(ProFeature* feature, bool also_unhide_types) {
    int flags;
    if (ProFeatureStatusflagsGet(feature, &flags) != PRO_TK_NO_ERROR || flags == 130) return PRO_TK_CONTINUE;
    ProFeattype type;
    if (ProFeatureTypeGet(feature, &type) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
    if (type == PRO_FEAT_COMPONENT) return PRO_TK_NO_ERROR;
    if (also_unhide_types && (type == 1104 || type == 1232)) return PRO_TK_NO_ERROR;
    return PRO_TK_CONTINUE;
}

}  // namespace

// Collects active, visible components at every depth, each parent before its children. The record
// is appended first, so it is already in the array even when the model can't be had; an assembly's
// own components are then visited with the same action and array.
ProError ComponentCollectVisitAction(ProFeature* feature, ProError, ProAppData data) {
    if (!IsActiveVisible(feature)) return PRO_TK_NO_ERROR;
    AppendRecord(data, feature);
    ProMdl model;
    if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
    if (IsAssembly(model)) ProSolidFeatVisit(model, ComponentCollectVisitAction, ComponentFeatureFilter, data);
    return PRO_TK_NO_ERROR;
}

// Records only subassemblies, each before the ones it holds; part components are passed over. The
// contents of a suppressed or hidden subassembly are never visited.
ProError SubasmCollectVisitAction(ProFeature* feature, ProError, ProAppData data) {
    if (!IsActiveVisible(feature)) return PRO_TK_NO_ERROR;
    ProMdl model;
    if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
    if (IsAssembly(model)) {
        AppendRecord(data, feature);
        ProSolidFeatVisit(model, SubasmCollectVisitAction, ComponentFeatureFilter, data);
    }
    return PRO_TK_NO_ERROR;
}

// Records only parts and descends into assemblies without recording them; a model whose type can't
// be read is passed over.
ProError PartCollectVisitAction(ProFeature* feature, ProError, ProAppData data) {
    if (!IsActiveVisible(feature)) return PRO_TK_NO_ERROR;
    ProMdl model;
    if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
    ProMdlType type;
    if (ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) return PRO_TK_NO_ERROR;
    if (type == PRO_PART) AppendRecord(data, feature);
    else if (type == PRO_ASSEMBLY) ProSolidFeatVisit(model, PartCollectVisitAction, ComponentFeatureFilter, data);
    return PRO_TK_NO_ERROR;
}

// A sheet-metal subtype is recorded whatever the model type, and assemblies are still descended
// into, so sheet-metal parts nested at any depth are collected.
ProError SheetmetalCollectVisitAction(ProFeature* feature, ProError, ProAppData data) {
    if (!IsActiveVisible(feature)) return PRO_TK_NO_ERROR;
    ProMdl model;
    if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
    ProMdlsubtype subtype;
    if (ProMdlSubtypeGet(model, &subtype) == PRO_TK_NO_ERROR && subtype == PRO_MDL_SHEETMETAL_SUBTYPE)
        AppendRecord(data, feature);
    if (IsAssembly(model)) ProSolidFeatVisit(model, SheetmetalCollectVisitAction, ComponentFeatureFilter, data);
    return PRO_TK_NO_ERROR;
}

ProError ComponentFeatureFilter(ProFeature* feature, ProAppData) { return FeatureFilter(feature, false); }

ProError UnhideFeatureFilter(ProFeature* feature, ProAppData) { return FeatureFilter(feature, true); }

// Writes a line for each part or assembly component, then recurses into assemblies with a scratch
// array that is freed afterwards. Nested components therefore appear in the text, but only this
// level's records reach data, including those whose extension is neither PRT nor ASM. Example:
// A.ASM with id 5 holding B.PRT with id 7 gives "A.ASM:5:1" and then "B.PRT:7:2".
ProError ComponentLineVisitAction(ProFeature* feature, ProError, ProAppData data) {
    if (!IsActiveVisible(feature)) return PRO_TK_NO_ERROR;
    ProMdl model;
    if (ProAsmcompMdlGet(feature, &model) != PRO_TK_NO_ERROR) return PRO_TK_CONTINUE;
    ProMdlName name;
    ProMdlExtension extension;
    ModelNameAndExtension(model, name, extension);
    bool part = wcscmp(extension, L"PRT") == 0;
    bool assembly = wcscmp(extension, L"ASM") == 0;
    if (part || assembly) ComponentLineText.AppendFormat(L"%s.%s:%d:%d\n", name, extension, feature->id, ComponentLineDepth);
    if (assembly) {
        ComponentLineDepth++;
        AsmcompArray scratch = NULL;
        if (AsmcompArrayAlloc(&scratch) == PRO_TK_NO_ERROR) {
            ProSolidFeatVisit(model, ComponentLineVisitAction, ComponentFeatureFilter, &scratch);
            AsmcompArrayFree(&scratch);
        }
        ComponentLineDepth--;
    }
    return AppendRecord(data, feature);
}

// Appends the coordinate-system handle itself to the ProArray behind data.
ProError CsysCollectVisitAction(ProCsys csys, ProError, ProAppData data) {
    return ProArrayObjectAdd(reinterpret_cast<ProArray*>(data), PRO_VALUE_UNUSED, 1, &csys);
}

// The add status is not looked at; the visit is told to go on either way.
ProError SurfaceCollectVisitAction(ProSurface surface, ProError, ProAppData data) {
    ProArrayObjectAdd(reinterpret_cast<ProArray*>(data), PRO_VALUE_UNUSED, 1, &surface);
    return PRO_TK_NO_ERROR;
}

// A filter that lets every item through to the action.
ProError AcceptAllFilter(void*, ProAppData) { return PRO_TK_NO_ERROR; }

// Appends the corners of the surface's stored bounding box to x, y and z, placing each one through
// transformation when one is given. Nothing is appended when the data can't be read or has no
// surface part. The geometry data is freed whenever it was obtained.
void SurfaceCornersAppend(ProSurface surface, ProMatrix transformation, std::vector<double>& x,
                          std::vector<double>& y, std::vector<double>& z) {
    ProGeomitemdata* data = NULL;
    if (ProSurfaceDataGet(surface, &data) != PRO_TK_NO_ERROR || data == NULL) return;
    if (data->data.p_surface_data != NULL) {
        const double* high = data->data.p_surface_data->xyz_max;
        const double* low = data->data.p_surface_data->xyz_min;
        // Turned by anything but a quarter turn, the two extreme corners no
        // longer span the box: every corner is placed. Untransformed, the two
        // are the box.
        const int corner_count = transformation != NULL ? 8 : 2;
        for (int c = 0; c < corner_count; ++c) {
            ProVector corner;
            for (int k = 0; k < 3; ++k) {
                // With a transformation, bit k of c picks low or high on axis k, so c = 0..7 walks
                // all eight corners (c = 5 takes low x, high y, low z). Without one, c = 0 is all
                // high and c = 1 is all low.
                bool take_low = transformation != NULL ? ((c >> k) & 1) != 0 : c == 1;
                corner[k] = take_low ? low[k] : high[k];
            }
            ProVector placed;
            if (transformation != NULL) ProPntTrfEval(corner, transformation, placed);
            const double* point = transformation != NULL ? placed : corner;
            x.push_back(point[0]);
            y.push_back(point[1]);
            z.push_back(point[2]);
        }
    }
    ProGeomitemdataFree(&data);
}

// Scales the upper 3x3 block by the length of its first row, so a uniformly scaled rotation gets
// unit scale, and then zeroes the translation row. Example: a first row of (0, 3, 4) has length 5,
// so all nine entries are divided by 5.
void MatrixNormalize(ProMatrix matrix) {
    double length = std::sqrt(matrix[0][0] * matrix[0][0] + matrix[0][1] * matrix[0][1] + matrix[0][2] * matrix[0][2]);
    // The host's view matrices never have a zero first row; such a matrix
    // keeps its rotation rather than turning into NaN.
    if (length > 0) {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) matrix[row][col] /= length;
    }
    for (int col = 0; col < 3; ++col) matrix[3][col] = 0.0;
}

// Both close callbacks end the dialog's modal loop with status 0, whichever close route the user
// took.
void DialogCloseAction(char* dialog, ProAppData) { ProUIDialogExit(dialog, 0); }

void CloseButtonAction(char* dialog, char*, ProAppData) { ProUIDialogExit(dialog, 0); }
