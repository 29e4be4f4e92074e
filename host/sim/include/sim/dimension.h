// Dimensions of drawings, kept in the drawing's extra JSON under
// "dimensions" (docs/dimensions.md), so that they are read from and written
// back to the drawing file unchanged.
#pragma once

#include <ProToolkit.h>

#include "sim/model.h"

namespace sim {

// The dimension object of a drawing by id; nullptr when the handle is no
// drawing or the drawing has no such dimension.
Json* dimension_of(ProMdl drawing, int id);

}  // namespace sim
