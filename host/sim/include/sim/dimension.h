// Dimensions of drawings: records of the drawing (sim/drawing_records.h),
// read from and written back to the drawing file with it (docs/dimensions.md).
#pragma once

#include <ProToolkit.h>

#include "sim/model.h"

namespace sim {

// The dimension of a drawing by id; nullptr when the handle is no drawing or
// the drawing has no such dimension.
Dimension* dimension_of(ProMdl drawing, int id);

}  // namespace sim
