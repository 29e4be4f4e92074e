// Six- and twelve-view drawings: the apply callback of dialog TweViews and
// the automatic main-view orientation it uses.
#pragma once

#include <ProToolkit.h>

// Fills the matrix with an orientation of the model that lays its largest
// extent along the screen's horizontal and its smallest along the viewing
// direction; leaves the model's own view turned that way.
void MainViewAutoOrient(ProMatrix matrix, ProMdl model);
void TweViewsApplyAction(char* dialog, char* component, ProAppData data);
