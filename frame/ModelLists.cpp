// Shared model lists of the tools: the component array, distinct model
// handles, model-and-count records, and the model a tool works on.
#include <ProFilesList.h>
#include <ProMfg.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <unordered_map>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwVisit.h"

ProError AsmcompArrayAlloc(AsmcompArray* array) {
    return ProArrayAlloc(0, sizeof(ProFeature), 1, reinterpret_cast<ProArray*>(array));
}

void AsmcompArrayFree(AsmcompArray* array) {
    if (*array != NULL) ProArrayFree(reinterpret_cast<ProArray*>(array));
    *array = NULL;
}

int AsmcompArrayCount(AsmcompArray array) {
    int count = 0;
    if (array == NULL || ProArraySizeGet(array, &count) != PRO_TK_NO_ERROR) return 0;
    return count;
}

void DistinctModelListMake(ProMdl top, AsmcompArray components, DistinctModelList& models) {
    models.clear();
    if (top != NULL) models.push_back(top);
    int count = AsmcompArrayCount(components);
    for (int i = 0; i < count; ++i) {
        ProMdl model;
        if (ProAsmcompMdlGet(&components[i], &model) == PRO_TK_NO_ERROR) models.push_back(model);
    }
    std::sort(models.begin(), models.end(), std::less<ProMdl>());
    models.erase(std::unique(models.begin(), models.end()), models.end());
}

void ModelOccurrencesAppend(AsmcompArray components, ModelCountList& occurrences) {
    int count = AsmcompArrayCount(components);
    for (int i = 0; i < count; ++i) {
        ProMdl model;
        if (ProAsmcompMdlGet(&components[i], &model) == PRO_TK_NO_ERROR) occurrences.push_back({model, 1});
    }
}

void AssemblyOccurrencesMake(ProMdl assembly, ModelCountList& occurrences) {
    occurrences.push_back({assembly, 1});
    AsmcompArray components = NULL;
    if (AsmcompArrayAlloc(&components) == PRO_TK_NO_ERROR) {
        ProSolidFeatVisit(assembly, (ProFeatureVisitAction)ComponentCollectVisitAction,
                          (ProFeatureFilterAction)ComponentFeatureFilter, &components);
        ModelOccurrencesAppend(components, occurrences);
        AsmcompArrayFree(&components);
    }
}

FileList::~FileList() {
    if (files) ProArrayFree(reinterpret_cast<ProArray*>(&files));
    if (folders) ProArrayFree(reinterpret_cast<ProArray*>(&folders));
}

bool FileList::List(const wchar_t* pattern) {
    if (ProArrayAlloc(0, sizeof(ProPath), 1, reinterpret_cast<ProArray*>(&files)) != PRO_TK_NO_ERROR) return false;
    if (ProArrayAlloc(0, sizeof(ProPath), 1, reinterpret_cast<ProArray*>(&folders)) != PRO_TK_NO_ERROR) return false;
    wchar_t filter[32] = {0};
    wcsncpy(filter, pattern, 31);
    // A folder the host cannot list is not an empty one.
    if (ProFilesList(NULL, filter, PRO_FILE_LIST_LATEST, &files, &folders) != PRO_TK_NO_ERROR) return false;
    ProArraySizeGet(files, &count);
    return true;
}

// Windows takes names that differ only in letter case for one name, over all
// of Unicode (φ20 and Φ20 as p2 and P2), so the key is the name upper-cased
// as Windows does it.
std::wstring NameKey(const CString& name) {
    std::wstring text(name.GetString());
    if (text.empty()) return text;
    std::wstring key(text.size(), L'\0');
    int n = static_cast<int>(text.size());
    if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.c_str(), n, &key[0], n) == n) return key;
    CString ascii = name;  // the mapping refused: ASCII letters at least
    ascii.MakeUpper();
    return std::wstring(ascii.GetString());
}

CString VersionCut(const CString& file) {
    int dot = file.ReverseFind(L'.');
    if (dot <= 0 || dot == file.GetLength() - 1) return file;
    for (int i = dot + 1; i < file.GetLength(); ++i)
        if (file[i] < L'0' || file[i] > L'9') return file;
    return file.Left(dot);
}

bool ModelFileIn(const CString& folder, const CString& name, const wchar_t* extension) {
    // The whole folder is searched: a pattern of the name would make the
    // search's path longer than the folder's, which Windows may not take.
    CString pattern = folder;
    if (pattern.Right(1) != L"\\") pattern += L"\\";
    pattern += L"*";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    std::wstring key = NameKey(name + L"." + extension);
    bool held = false;
    do {
        held = !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
               NameKey(VersionCut(CString(found.cFileName))) == key;
    } while (!held && FindNextFileW(search, &found));
    FindClose(search);
    return held;
}

namespace {
// Name without regard to letter case, and type; a model whose name
// or type can't be read is only itself.
std::wstring ModelKey(ProMdl model) {
    ProName name;
    ProMdlType type;
    if (ProMdlNameGet(model, name) != PRO_TK_NO_ERROR || ProMdlTypeGet(model, &type) != PRO_TK_NO_ERROR) {
        wchar_t handle[32];
        swprintf(handle, 32, L"\x01%p", static_cast<void*>(model));
        return handle;
    }
    std::wstring key(1, static_cast<wchar_t>(type));
    key += L':';
    key += NameKey(CString(name));
    return key;
}
}  // namespace

void ModelCountsByName(const ModelCountList& occurrences, ModelCountList& distinct) {
    distinct.clear();
    // A handle always has the same name and type: its key is made once.
    std::unordered_map<ProMdl, size_t> by_handle;
    std::unordered_map<std::wstring, size_t> by_name;
    for (const ModelCount& record : occurrences) {
        auto known = by_handle.find(record.model);
        size_t slot;
        if (known != by_handle.end()) {
            slot = known->second;
        } else {
            auto found = by_name.emplace(ModelKey(record.model), distinct.size());
            if (found.second) distinct.push_back({record.model, 0});
            slot = found.first->second;
            by_handle.emplace(record.model, slot);
        }
        distinct[slot].count += record.count;
    }
}

void ModelCountsByHandle(const ModelCountList& occurrences, ModelCountList& distinct) {
    distinct.clear();
    std::unordered_map<ProMdl, size_t> index;
    for (const ModelCount& record : occurrences) {
        auto found = index.emplace(record.model, distinct.size());
        if (found.second) distinct.push_back(record);
        else distinct[found.first->second].count += record.count;
    }
}

ProError MfgAssemblyReplace(ProMdl model, ProMdl* used, ProMdlType* type) {
    ProMdlType own_type;
    ProError status = ProMdlTypeGet(model, &own_type);
    if (status != PRO_TK_NO_ERROR) return status;
    if (type != NULL) *type = own_type;
    if (own_type == PRO_MFG) return ProMfgAssemGet(model, used);
    *used = model;
    return PRO_TK_NO_ERROR;
}

ProError CurrentModelGet(ProMdl* used, ProMdlType* type) {
    ProMdl current;
    ProError status = ProMdlCurrentGet(&current);
    if (status != PRO_TK_NO_ERROR) return status;
    return MfgAssemblyReplace(current, used, type);
}

CString ModelLabel(ProMdl model) {
    ProMdlName name = {0};
    ProMdlExtension extension = {0};
    ModelNameAndExtension(model, name, extension);
    return CString(name) + L"." + extension;
}
