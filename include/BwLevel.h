// Brasswork: every toolkit call whose form differs between the two toolkit
// levels, behind one name each, so the tools call them the same way. Only
// frame/Level.cpp names the forms of either level.
#pragma once

#include <ProAppearance.h>
#include <ProAsmcompAssemble.h>
#include <ProDrawing.h>
#include <ProExport.h>
#include <ProMdl.h>
#include <ProParameter.h>
#include <ProSimprep.h>
#include <ProToolkit.h>

// ---- configuration options
// The option's first value, whole; non-zero when the option can't be read
// or has no value.
ProError ConfigOptionFirst(const wchar_t* option, ProPath value);
// The option's value; non-zero when it has none.
ProError ConfigOptionGet(const wchar_t* option, ProPath value);

// ---- models
// Model of that name and type, retrieved (or found in session) by the host.
ProError ModelRetrieve(const wchar_t* name, ProMdlType type, ProMdl* model);
// Model of that name and type in session, not retrieved; -4 when none.
ProError ModelInSession(const wchar_t* name, ProMdlType type, ProMdl* model);
// Whether the host finds a model of that name and type (retrieving it).
ProError ModelLookup(const wchar_t* name, ProMdlType type);
// A model loaded from a full file path, without asking about representations.
ProError ModelLoad(const wchar_t* path, ProMdlType type, ProMdl* model);
// A new in-session copy of the model under another name.
ProError ModelCopy(ProMdl source, const wchar_t* name, ProMdl* copy);
ProError ModelRename(ProMdl model, const wchar_t* name);
// A copy of the model's file in the folder.
ProError ModelBackup(ProMdl model, const wchar_t* folder);
// Folder and version of the file the model's last save wrote.
ProError ModelSavedFileGet(ProMdl model, ProPath folder, int* version);
// Saves the model; true when its own file was written, whatever the save
// answers about the models it takes along.
bool ModelSaveWritten(ProMdl model);
// A new empty solid of that type.
ProError SolidCreate(const wchar_t* name, ProMdlType type, ProSolid* solid);
// The model's name and extension text ("PRT", "ASM"); empty when unreadable.
void ModelNameAndExtension(ProMdl model, ProMdlName name, ProMdlExtension extension);
// The record a drawing is made for: the model's name and extension.
void ModelRecordFill(ProMdl model, ProModel* record);
// The assembly of that name in the representation of that name.
ProError SimprepRetrieve(const wchar_t* model_name, const wchar_t* rep_name, ProAssembly* owner);

// ---- windows
// A window showing the model of that name and type.
ProError WindowCreate(const wchar_t* name, ProType type, int* window);

// ---- files
// The host's file-open chooser.
ProError FileOpen(const wchar_t* title, const wchar_t* filter, const wchar_t* start, ProPath chosen);
// The host's file-save chooser.
ProError FileSave(const wchar_t* title, const wchar_t* filter, const wchar_t* start, ProPath chosen);
// Folder, model name (no extension or version) and extension of a file
// path; any output may be NULL.
ProError FileNameParse(const wchar_t* path, ProPath folder, ProMdlName name, ProMdlExtension extension);
// The model name of a file path.
ProError FileNameGet(const wchar_t* path, wchar_t* name);
// STEP, IGES or SAT file of a solid.
ProError OutputFileWrite(ProMdl model, const wchar_t* file_name, ProImportExportFile type);

// ---- parameters
// A new parameter; PRO_TK_E_FOUND when the model has one of that name.
ProError ParameterCreate(ProModelitem* owner, const wchar_t* name, ProParamvalue* value, ProParameter* param);
ProError ParameterValueSet(ProParameter* param, ProParamvalue* value);
ProError ParameterValueGet(ProParameter* param, ProParamvalue* value);

// ---- appearances: side 0 of a surface, or a whole model; a NULL record
// removes the item's own appearance
ProError AppearanceGet(ProModelitem* item, ProSurfaceAppearanceProps* props);
ProError AppearanceSet(ProModelitem* item, ProSurfaceAppearanceProps* props);

// ---- component constraints: both references, yellow side at the newer level
ProError AsmReferenceSet(ProAsmcompconstraint constraint, ProSelection reference);
ProError CompReferenceSet(ProAsmcompconstraint constraint, ProSelection reference);
void ReferencesSet(ProAsmcompconstraint constraint, ProSelection assembly_ref, ProSelection model_ref);
