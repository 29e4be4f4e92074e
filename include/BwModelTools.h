// Brasswork: helpers of the model and assembly tools that other tools use.
#pragma once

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
