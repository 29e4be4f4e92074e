// Brasswork: the toolkit calls whose form differs between the two toolkit
// levels, behind one name each, so the tools call them the same way.
#pragma once

#include <ProDrawing.h>
#include <ProMdl.h>
#include <ProToolkit.h>

// Model of that name and type, retrieved (or found in session) by the host.
ProError ModelRetrieve(const wchar_t* name, ProMdlType type, ProMdl* model);
// A window showing the model of that name and type.
ProError WindowCreate(const wchar_t* name, ProType type, int* window);
// The record a drawing is made for: the model's name and extension.
void ModelRecordFill(ProMdl model, ProModel* record);
// The host's file-open chooser.
ProError FileOpen(const wchar_t* title, const wchar_t* filter, const wchar_t* start, ProPath chosen);
// The model name (no folder, extension or version) of a file path.
ProError FileNameGet(const wchar_t* path, wchar_t* name);
