// Brasswork: appearances of models and surfaces, shared by the colour and
// transparency tools.
#pragma once

#include <ProAppearance.h>
#include <ProToolkit.h>

// Removes the appearances set on single surfaces of the model; the model's
// own appearance stays. A model whose surfaces can't be visited is left as
// it is.
void SurfaceAppearanceRemove(ProMdl model);

// Side 0 of an item; the older deliverable uses the calls without a side.
// A NULL record removes the item's own appearance.
ProError AppearanceGet(ProModelitem* item, ProSurfaceAppearanceProps* props);
ProError AppearanceSet(ProModelitem* item, ProSurfaceAppearanceProps* props);
