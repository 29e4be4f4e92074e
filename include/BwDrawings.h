// Brasswork: what the drawing tools share.
#pragma once

#include <ProMdl.h>
#include <ProToolkit.h>

#include <afx.h>

// The preselected part or assembly, else the current model; a manufacturing
// model stands for its assembly. FALSE without a model, or after the message
// when the preselection is not one part or assembly.
BOOL ToolModelGet(ProMdl* model);
// Is the drawing found by the model's name the model's own? It is when it
// shows the model or no model at all. Says nothing; `shown`, when given,
// gets the first model the drawing shows.
BOOL DrawingShowsModel(ProMdl drawing, ProMdl model, CString* shown = NULL);
// Is the drawing found by the model's name the model's own? It is when it
// shows the model or no model at all; otherwise the plain box names the
// drawing and the model it shows, and FALSE: nothing is to be opened or made.
BOOL DrawingOfModel(ProMdl drawing, ProMdl model);
// Shows the drawing of that name in its own window and makes that window the
// current, active one; nothing when the window can't be had.
void DrawingWindowShow(const wchar_t* name, ProMdl drawing);
// First value of the "pro_format_dir" option, empty when it has none.
void FormatDirGet(ProPath folder);
