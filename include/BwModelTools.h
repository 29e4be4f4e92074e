// Brasswork: helpers of the model and assembly tools that other tools use.
#pragma once

#include <ProAsmcomp.h>
#include <ProToolkit.h>

#include <afx.h>

// Turns a view matrix to the axis-aligned orientation nearest to it: rows 0
// to 2 get one +1.0 or -1.0 each in distinct columns of the first three, the
// translation becomes 0. BwNormalViewAction (Brasswork.h) reads the current
// view, snaps it with this, writes it back and repaints.
void ViewMatrixSnap(ProMatrix matrix);

// Names of new models and clones: the base is a model name without a
// closing "_00"; the n-th name (n from 1) adds "-n", or with the sub-assembly
// counter "_0n" below ten and "_n" from ten on.
CString NewNameBase(const wchar_t* model_name);
CString NewModelName(const CString& base, bool assembly_counter, int n);

// Saves a new model before it goes into an assembly. When its own file could
// not be written, the plain box names it as not saved and not assembled, the
// copy leaves the session (it never had a file) and false comes back.
bool NewModelSaved(ProMdl model);
// A new model saved but refused by the assembly: the plain box names it.
void NewModelNotAssembledTell(ProMdl model);

// What CsysConstrain did.
enum CsysPlacement { CSYS_PLACED, CSYS_ASSEMBLY_MISSING, CSYS_MODEL_MISSING };
// Constrains the component coordinate system to coordinate system: the
// model's first one to the assembly's first, or with `choose` to the one
// the bounding box places its group on (BoundingBox.cpp). A missing one
// leaves the component unconstrained after its message:
// "\t当前组件无坐标系,无法缺省装配新零件\t" for the assembly,
// `model_without_csys` for the model.
CsysPlacement CsysConstrain(ProMdl assembly, ProMdl model, ProAsmcomp* component, bool choose,
                            const wchar_t* model_without_csys);
