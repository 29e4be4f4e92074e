// The toolkit calls whose form differs between the two toolkit levels. The
// toolkit headers declare each form only at its own level, so this is the
// one source that names either; a tool that calls a form directly does not
// build at the other level.
#include <ProArray.h>
#include <ProCore.h>
#include <ProMdlBackup.h>
#include <ProMdlCopy.h>
#include <ProSolidCreate.h>
#include <ProUtil.h>
#include <ProWindows.h>

#include <cstring>

#include "BwLevel.h"

#if PRO_TK_LEVEL >= 509

// The newer level answers an option as an array of every value it is set to. Only the first value
// is copied, clipped to PRO_PATH_SIZE - 1 characters, and the array is freed whenever one was
// handed back. value is emptied first, so any failure leaves it empty.
ProError ConfigOptionFirst(const wchar_t* option, ProPath value) {
    value[0] = L'\0';
    ProPath* values = NULL;
    ProError status = ProConfigoptArrayGet(option, &values);
    // A call that succeeds but hands back no array is answered as PRO_TK_E_NOT_FOUND, so a caller
    // never sees success with an empty value.
    if (status != PRO_TK_NO_ERROR || values == NULL) return status != PRO_TK_NO_ERROR ? status : PRO_TK_E_NOT_FOUND;
    int count = 0;
    // An array whose size cannot be read, or that holds no value, also counts as not found. The
    // array is still freed below.
    if (ProArraySizeGet(values, &count) != PRO_TK_NO_ERROR || count < 1) status = PRO_TK_E_NOT_FOUND;
    else ProWstringCopy(values[0], value, PRO_PATH_SIZE - 1);
    ProArrayFree(reinterpret_cast<ProArray*>(&values));
    return status;
}
// Unlike ConfigOptionFirst, this does not clear value before the call, so the caller sees whatever
// the host call leaves there.
ProError ConfigOptionGet(const wchar_t* option, ProPath value) { return ProConfigoptionGet(option, value); }

// ModelLookup below calls this only for its status and discards the handle it gets.
ProError ModelRetrieve(const wchar_t* name, ProMdlType type, ProMdl* model) {
    return ProMdlnameRetrieve(name, type, model);
}
ProError ModelInSession(const wchar_t* name, ProMdlType type, ProMdl* model) {
    return ProMdlnameInit(name, type, model);
}
// Both levels pass PRO_B_FALSE for the same flag, so callers get one behaviour whichever level is
// built.
ProError ModelLoad(const wchar_t* path, ProMdlType type, ProMdl* model) {
    return ProMdlFiletypeLoad(path, type, PRO_B_FALSE, model);
}
ProError ModelCopy(ProMdl source, const wchar_t* name, ProMdl* copy) { return ProMdlnameCopy(source, name, copy); }
ProError ModelRename(ProMdl model, const wchar_t* name) { return ProMdlnameRename(model, name); }
ProError ModelBackup(ProMdl model, const wchar_t* folder) { return ProMdlnameBackup(model, folder); }
ProError SolidCreate(const wchar_t* name, ProMdlType type, ProSolid* solid) {
    return ProSolidMdlnameCreate(name, type, solid);
}
// Both outputs are emptied first and neither call's status is checked. A failed read therefore
// leaves an empty string rather than stale text, and ModelRecordFill and ModelLabel copy whatever
// is left.
void ModelNameAndExtension(ProMdl model, ProMdlName name, ProMdlExtension extension) {
    name[0] = L'\0';
    extension[0] = L'\0';
    ProMdlMdlnameGet(model, name);
    ProMdlExtensionGet(model, extension);
}
// The model type is fixed to PRO_ASSEMBLY and the extra argument is NULL, so callers give only the
// two names and get the owning assembly.
ProError SimprepRetrieve(const wchar_t* model_name, const wchar_t* rep_name, ProAssembly* owner) {
    return ProAssemblySimprepMdlnameRetrieve(model_name, PRO_ASSEMBLY, rep_name, NULL, owner);
}

ProError WindowCreate(const wchar_t* name, ProType type, int* window) {
    return ProObjectwindowMdlnameCreate(name, type, window);
}

// Every optional argument except the start folder is NULL at both levels, so callers pass only the
// title, filter and start folder, and read the chosen path.
ProError FileOpen(const wchar_t* title, const wchar_t* filter, const wchar_t* start, ProPath chosen) {
    return ProFileMdlnameOpen(title, filter, NULL, NULL, start, NULL, chosen);
}
ProError FileSave(const wchar_t* title, const wchar_t* filter, const wchar_t* start, ProPath chosen) {
    return ProFileMdlnameSave(title, filter, NULL, NULL, start, NULL, chosen);
}
ProError FileNameParse(const wchar_t* path, ProPath folder, ProMdlName name, ProMdlExtension extension) {
    return ProFileMdlnameParse(path, folder, name, extension, NULL);
}
ProError OutputFileWrite(ProMdl model, const wchar_t* file_name, ProImportExportFile type) {
    return ProOutputFileMdlnameWrite(model, file_name, type, NULL, NULL, NULL, NULL);
}

// The unit argument is NULL in all three parameter calls, the same as the older calls, which take
// none.
ProError ParameterCreate(ProModelitem* owner, const wchar_t* name, ProParamvalue* value, ProParameter* param) {
    return ProParameterWithUnitsCreate(owner, name, value, NULL, param);
}
ProError ParameterValueSet(ProParameter* param, ProParamvalue* value) {
    return ProParameterValueWithUnitsSet(param, value, NULL);
}
ProError ParameterValueGet(ProParameter* param, ProParamvalue* value) {
    return ProParameterValueWithUnitsGet(param, value, NULL);
}

// Side 0 is read and written here. The older calls take no side.
ProError AppearanceGet(ProModelitem* item, ProSurfaceAppearanceProps* props) {
    return ProSurfaceSideAppearancepropsGet(item, 0, props);
}
ProError AppearanceSet(ProModelitem* item, ProSurfaceAppearanceProps* props) {
    return ProSurfaceSideAppearancepropsSet(item, 0, props);
}

// PRO_DATUM_SIDE_YELLOW is passed at this level, while the older level uses the NoOrient forms.
// ReferencesSet below goes through these two functions.
ProError AsmReferenceSet(ProAsmcompconstraint constraint, ProSelection reference) {
    return ProAsmcompconstraintAsmreferenceSet(constraint, reference, PRO_DATUM_SIDE_YELLOW);
}
ProError CompReferenceSet(ProAsmcompconstraint constraint, ProSelection reference) {
    return ProAsmcompconstraintCompreferenceSet(constraint, reference, PRO_DATUM_SIDE_YELLOW);
}

#else

// The older level reads every option through one call.
ProError ConfigOptionFirst(const wchar_t* option, ProPath value) {
    // value is cleared first, as at the newer level, so it starts empty at both levels.
    value[0] = L'\0';
    return ProConfigoptGet(option, value);
}
ProError ConfigOptionGet(const wchar_t* option, ProPath value) { return ProConfigoptGet(option, value); }

ProError ModelRetrieve(const wchar_t* name, ProMdlType type, ProMdl* model) {
    return ProMdlRetrieve(name, type, model);
}
ProError ModelInSession(const wchar_t* name, ProMdlType type, ProMdl* model) {
    return ProMdlInit(name, type, model);
}
ProError ModelLoad(const wchar_t* path, ProMdlType type, ProMdl* model) {
    return ProMdlLoad(path, type, PRO_B_FALSE, model);
}
ProError ModelCopy(ProMdl source, const wchar_t* name, ProMdl* copy) { return ProMdlCopy(source, name, copy); }
ProError ModelRename(ProMdl model, const wchar_t* name) { return ProMdlRename(model, name); }
ProError ModelBackup(ProMdl model, const wchar_t* folder) {
    // The older form takes its folder from a model record.
    ProMdldata target;
    // The record is zeroed so that every field except path is empty. The folder is clipped to
    // PRO_PATH_SIZE - 1 characters so that the terminator still fits.
    std::memset(&target, 0, sizeof target);
    ProWstringCopy(folder, target.path, PRO_PATH_SIZE - 1);
    return ProMdlBackup(model, &target);
}
ProError SolidCreate(const wchar_t* name, ProMdlType type, ProSolid* solid) {
    return ProSolidCreate(name, type, solid);
}
void ModelNameAndExtension(ProMdl model, ProMdlName name, ProMdlExtension extension) {
    name[0] = L'\0';
    extension[0] = L'\0';
    ProMdldata data;
    // On a failed read, both outputs stay empty from the lines above.
    if (ProMdlDataGet(model, &data) != PRO_TK_NO_ERROR) return;
    // The record's name and type fields become the name and the extension, each clipped to its own
    // buffer size less one.
    ProWstringCopy(data.name, name, PRO_NAME_SIZE - 1);
    ProWstringCopy(data.type, extension, PRO_EXTENSION_SIZE - 1);
}
ProError SimprepRetrieve(const wchar_t* model_name, const wchar_t* rep_name, ProAssembly* owner) {
    return ProAssemblySimprepRetrieve(model_name, rep_name, NULL, owner);
}

ProError WindowCreate(const wchar_t* name, ProType type, int* window) {
    return ProObjectwindowCreate(name, type, window);
}

ProError FileOpen(const wchar_t* title, const wchar_t* filter, const wchar_t* start, ProPath chosen) {
    return ProFileOpen(title, filter, NULL, NULL, start, NULL, chosen);
}
ProError FileSave(const wchar_t* title, const wchar_t* filter, const wchar_t* start, ProPath chosen) {
    return ProFileSave(title, filter, NULL, NULL, start, NULL, chosen);
}
ProError FileNameParse(const wchar_t* path, ProPath folder, ProMdlName name, ProMdlExtension extension) {
    // The older form answers the extension in a whole name.
    ProName ext = {0};
    ProError status = ProFilenameParse(path, folder, name, ext, NULL);
    // The extension is copied out only on success, and only when the caller gave a buffer.
    // FileNameGet passes NULL here.
    if (status == PRO_TK_NO_ERROR && extension) ProWstringCopy(ext, extension, PRO_EXTENSION_SIZE - 1);
    return status;
}
ProError OutputFileWrite(ProMdl model, const wchar_t* file_name, ProImportExportFile type) {
    return ProOutputFileWrite(model, file_name, type, NULL, NULL, NULL, NULL);
}

ProError ParameterCreate(ProModelitem* owner, const wchar_t* name, ProParamvalue* value, ProParameter* param) {
    return ProParameterCreate(owner, name, value, param);
}
ProError ParameterValueSet(ProParameter* param, ProParamvalue* value) { return ProParameterValueSet(param, value); }
ProError ParameterValueGet(ProParameter* param, ProParamvalue* value) { return ProParameterValueGet(param, value); }

ProError AppearanceGet(ProModelitem* item, ProSurfaceAppearanceProps* props) {
    return ProSurfaceAppearancepropsGet(item, props);
}
ProError AppearanceSet(ProModelitem* item, ProSurfaceAppearanceProps* props) {
    return ProSurfaceAppearancepropsSet(item, props);
}

ProError AsmReferenceSet(ProAsmcompconstraint constraint, ProSelection reference) {
    return ProAsmcompconstraintAsmreferenceSetNoOrient(constraint, reference);
}
ProError CompReferenceSet(ProAsmcompconstraint constraint, ProSelection reference) {
    return ProAsmcompconstraintCompreferenceSetNoOrient(constraint, reference);
}

#endif

// Only the status is answered. The handle found is dropped.
ProError ModelLookup(const wchar_t* name, ProMdlType type) {
    ProMdl found = NULL;
    return ModelRetrieve(name, type, &found);
}

// The extension is written into the record's type field. Both fields are clipped to PRO_NAME_SIZE
// - 1 characters, and a model whose names cannot be read gives empty fields.
void ModelRecordFill(ProMdl model, ProModel* record) {
    ProMdlName name = {0};
    ProMdlExtension extension = {0};
    ModelNameAndExtension(model, name, extension);
    ProWstringCopy(name, record->name, PRO_NAME_SIZE - 1);
    ProWstringCopy(extension, record->type, PRO_NAME_SIZE - 1);
}

// Only the bare name is wanted, so the folder and extension are passed as NULL.
ProError FileNameGet(const wchar_t* path, wchar_t* name) { return FileNameParse(path, NULL, name, NULL); }

// The assembly reference is set before the component reference, and neither status is checked.
void ReferencesSet(ProAsmcompconstraint constraint, ProSelection assembly_ref, ProSelection model_ref) {
    AsmReferenceSet(constraint, assembly_ref);
    CompReferenceSet(constraint, model_ref);
}

// The newer level has no call that reads the folder and version a model was
// saved to, and its host still offers the older record call: both levels
// use that one.
ProError ModelSavedFileGet(ProMdl model, ProPath folder, int* version) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ProMdldata data;
    ProError status = ProMdlDataGet(model, &data);
#pragma GCC diagnostic pop
    // On failure, folder and version are left as the caller had them.
    if (status != PRO_TK_NO_ERROR) return status;
    ProWstringCopy(data.path, folder, PRO_PATH_SIZE - 1);
    *version = data.version;
    return PRO_TK_NO_ERROR;
}

// The host's save also writes the modified models the saved one depends on,
// and answers a failure when any of them could not be written: the model's
// own file was written when the version it was saved to moved on.
bool ModelSaveWritten(ProMdl model) {
    ProPath folder = {0};
    int before = 0;
    // The version before the save is read first. If it cannot be read, a save that reports failure
    // is answered as not written, because there is nothing to compare against.
    bool known = ModelSavedFileGet(model, folder, &before) == PRO_TK_NO_ERROR;
    if (ProMdlSave(model) == PRO_TK_NO_ERROR) return true;
    int after = 0;
    if (!known || ModelSavedFileGet(model, folder, &after) != PRO_TK_NO_ERROR) return false;
    // For example, a model at version 3 whose save reports failure but now reads version 4 counts
    // as written. If it still reads 3, it counts as not written.
    return after != before;
}
