// Brasswork: helpers of the model and assembly tools that other tools use.
#pragma once

#include <ProToolkit.h>

// Turns a view matrix to the axis-aligned orientation nearest to it: rows 0
// to 2 get one +1.0 or -1.0 each in distinct columns of the first three, the
// translation becomes 0. BwNormalViewAction (Brasswork.h) reads the current
// view, snaps it with this, writes it back and repaints.
void ViewMatrixSnap(ProMatrix matrix);
