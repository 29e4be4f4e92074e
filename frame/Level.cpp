// The toolkit calls whose form differs between the two toolkit levels.
#include <ProCore.h>
#include <ProUtil.h>
#include <ProWindows.h>

#include "BwLevel.h"

#if PRO_TK_LEVEL >= 509
ProError ModelRetrieve(const wchar_t* name, ProMdlType type, ProMdl* model) {
    return ProMdlnameRetrieve(name, type, model);
}
ProError WindowCreate(const wchar_t* name, ProType type, int* window) {
    return ProObjectwindowMdlnameCreate(name, type, window);
}
void ModelRecordFill(ProMdl model, ProModel* record) {
    ProMdlName name = {0};
    ProMdlExtension extension = {0};
    ProMdlMdlnameGet(model, name);
    ProMdlExtensionGet(model, extension);
    ProWstringCopy(name, record->name, PRO_VALUE_UNUSED);
    ProWstringCopy(extension, record->type, PRO_VALUE_UNUSED);
}
ProError FileOpen(const wchar_t* title, const wchar_t* filter, const wchar_t* start, ProPath chosen) {
    return ProFileMdlnameOpen(title, filter, NULL, NULL, start, NULL, chosen);
}
ProError FileNameGet(const wchar_t* path, wchar_t* name) { return ProFileMdlnameParse(path, NULL, name, NULL, NULL); }
#else
ProError ModelRetrieve(const wchar_t* name, ProMdlType type, ProMdl* model) {
    return ProMdlRetrieve(name, type, model);
}
ProError WindowCreate(const wchar_t* name, ProType type, int* window) {
    return ProObjectwindowCreate(name, type, window);
}
void ModelRecordFill(ProMdl model, ProModel* record) {
    ProMdldata data;
    if (ProMdlDataGet(model, &data) != PRO_TK_NO_ERROR) return;
    ProWstringCopy(data.name, record->name, PRO_VALUE_UNUSED);
    ProWstringCopy(data.type, record->type, PRO_VALUE_UNUSED);
}
ProError FileOpen(const wchar_t* title, const wchar_t* filter, const wchar_t* start, ProPath chosen) {
    return ProFileOpen(title, filter, NULL, NULL, start, NULL, chosen);
}
ProError FileNameGet(const wchar_t* path, wchar_t* name) { return ProFilenameParse(path, NULL, name, NULL, NULL); }
#endif
