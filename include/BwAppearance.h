// Brasswork: appearances of models and surfaces, shared by the colour and
// transparency tools.
#pragma once

#include <ProAppearance.h>
#include <ProToolkit.h>

#include "BwLevel.h"  // AppearanceGet, AppearanceSet: side 0 of an item

// Removes the appearances set on single surfaces of the model; the model's
// own appearance stays. A model whose surfaces can't be visited is left as
// it is.
void SurfaceAppearanceRemove(ProMdl model);
