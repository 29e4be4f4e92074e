// Brasswork: assembly visit services, the shared model lists and the
// dialog exit callbacks that the tools hand to the host.
#pragma once

#include <ProArray.h>
#include <ProAsmcomp.h>
#include <ProFeature.h>
#include <ProMdl.h>
#include <ProMfg.h>
#include <ProSolid.h>
#include <ProToolkit.h>

#include <afx.h>

#include <vector>

// ---- component collectors (ProSolidFeatVisit actions) -------------------
// Application data: the address of an AsmcompArray. Each keeps the active,
// visible components and descends into sub-assemblies with
// ComponentFeatureFilter; -7 when a component's model can't be had.
ProError ComponentCollectVisitAction(ProFeature* feature, ProError status, ProAppData data);
ProError SubasmCollectVisitAction(ProFeature* feature, ProError status, ProAppData data);
ProError PartCollectVisitAction(ProFeature* feature, ProError status, ProAppData data);
ProError SheetmetalCollectVisitAction(ProFeature* feature, ProError status, ProAppData data);

// ---- feature filters ----------------------------------------------------
ProError ComponentFeatureFilter(ProFeature* feature, ProAppData data);
// Also lets through the feature types 1104 and 1232 (BwShowAllComp).
ProError UnhideFeatureFilter(ProFeature* feature, ProAppData data);

// ---- component lines -----------------------------------------------------
// "NAME.EXT:id:depth\n" for every active, visible part and assembly
// component of all levels; the tool's array receives the first level.
ProError ComponentLineVisitAction(ProFeature* feature, ProError status, ProAppData data);
extern CString ComponentLineText;
extern int ComponentLineDepth;

// ---- coordinate systems and surfaces -------------------------------------
// Application data: the address of a toolkit array of 8-byte handles.
ProError CsysCollectVisitAction(ProCsys csys, ProError status, ProAppData data);
ProError SurfaceCollectVisitAction(ProSurface surface, ProError status, ProAppData data);
// A filter of any visit kind that lets everything through.
ProError AcceptAllFilter(void* item, ProAppData data);
// Appends the maximum, then the minimum corner of the surface's box to the
// coordinate lists; with a `transformation`, all eight corners of the box
// (maximum first, minimum last) placed by it. A surface whose data or box
// can't be had adds nothing.
void SurfaceCornersAppend(ProSurface surface, ProMatrix transformation, std::vector<double>& x,
                          std::vector<double>& y, std::vector<double>& z);

// ---- view matrix ---------------------------------------------------------
// Rotation rows divided by the length of the first row; translation cleared.
void MatrixNormalize(ProMatrix matrix);

// ---- dialog exits ----------------------------------------------------------
void DialogCloseAction(char* dialog, ProAppData data);
void CloseButtonAction(char* dialog, char* component, ProAppData data);

// ---- shared model lists (frame/ModelLists.cpp) -----------------------------
// Toolkit array of 16-byte component feature records.
typedef ProFeature* AsmcompArray;
ProError AsmcompArrayAlloc(AsmcompArray* array);
void AsmcompArrayFree(AsmcompArray* array);
int AsmcompArrayCount(AsmcompArray array);  // 0 when it can't be read

// Model handles, sorted by handle and made unique.
typedef std::vector<ProMdl> DistinctModelList;
// The top model (when not NULL) and the model of each collected component
// whose model can be had.
void DistinctModelListMake(ProMdl top, AsmcompArray components, DistinctModelList& models);

struct ModelCount {
    ProMdl model;
    int count;
};
typedef std::vector<ModelCount> ModelCountList;
// Occurrences: one record (model, 1) per collected component whose model
// can be had, appended in array order.
void ModelOccurrencesAppend(AsmcompArray components, ModelCountList& occurrences);
// The assembly's own record, then one per component of every level whose
// model can be had (ComponentCollectVisitAction), in visit order.
void AssemblyOccurrencesMake(ProMdl assembly, ModelCountList& occurrences);
// Distinct records in order of first occurrence, counts summed: the same
// model is the same name without regard to case and the same type.
void ModelCountsByName(const ModelCountList& occurrences, ModelCountList& distinct);
// The same, where the model handle decides.
void ModelCountsByHandle(const ModelCountList& occurrences, ModelCountList& distinct);

// The model as its file names it: "BOLT.PRT".
CString ModelLabel(ProMdl model);

// The model a tool works on: a manufacturing model (37) stands for its
// assembly. `type` gets the type of the model given (37 stays 37).
ProError MfgAssemblyReplace(ProMdl model, ProMdl* used, ProMdlType* type);
// The same for the current model (ProMdlCurrentGet).
ProError CurrentModelGet(ProMdl* used, ProMdlType* type);
