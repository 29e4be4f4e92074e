// Drawings: creation from a template, formats, sheets, the current model
// and added simplified representations; and the file-name parse that the
// drawing tools use on chosen paths.
#include <ProDrawing.h>
#include <ProDrawingScale.h>

#include <cwchar>
#include <cwctype>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace {

std::wstring bounded(const wchar_t* s, size_t size) { return std::wstring(s, wcsnlen(s, size)); }

bool copy_text(const std::wstring& s, wchar_t* out, size_t size) {
    if (!out) return true;
    if (s.size() > size - 1) return false;
    std::wmemcpy(out, s.data(), s.size());
    out[s.size()] = L'\0';
    return true;
}

// "Z:\dir\a3.frm.2" -> "Z:\dir\", "a3", "frm", 2 (letters kept as given).
ProError parse(const wchar_t* path, wchar_t* folder, size_t folder_size, wchar_t* name, size_t name_size,
               wchar_t* extension, size_t ext_size, int* version) {
    if (!path || !*path) return PRO_TK_BAD_INPUTS;
    std::wstring p = bounded(path, PRO_PATH_SIZE);
    size_t cut = p.find_last_of(L"\\/");
    std::wstring dir = cut == std::wstring::npos ? std::wstring() : p.substr(0, cut + 1);
    std::wstring file = cut == std::wstring::npos ? p : p.substr(cut + 1);
    int ver = 0;
    // A trailing number after the extension is the version.
    size_t last = file.rfind(L'.');
    if (last != std::wstring::npos && last > 0 && last + 1 < file.size()) {
        bool digits = last + 10 > file.size();
        for (size_t i = last + 1; i < file.size(); ++i) digits = digits && std::iswdigit(file[i]);
        if (digits && file.rfind(L'.', last - 1) != std::wstring::npos) {
            ver = std::stoi(file.substr(last + 1));
            file.erase(last);
        }
    }
    std::wstring ext;
    size_t dot = file.rfind(L'.');
    if (dot != std::wstring::npos) {
        ext = file.substr(dot + 1);
        file.erase(dot);
    }
    if (file.empty()) return PRO_TK_BAD_INPUTS;
    if (!copy_text(dir, folder, folder_size) || !copy_text(file, name, name_size) ||
        !copy_text(ext, extension, ext_size))
        return PRO_TK_LINE_TOO_LONG;
    if (version) *version = ver;
    return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProDrawingFromTmpltCreate(const ProName name, const ProPath template_name, ProModel* model,
                                   ProDwgcreateOptions options, ProDrawing* p_drawing, ProDwgcreateErrs* p_errors) {
    SIM_INJECT("ProDrawingFromTmpltCreate");
    if (!name || !template_name || !model || !p_drawing) return PRO_TK_BAD_INPUTS;
    if (p_errors) *p_errors = nullptr;
    ProMdl h = nullptr;
    int st = sim::drawing_from_template(bounded(name, PRO_NAME_SIZE), bounded(template_name, PRO_PATH_SIZE),
                                        bounded(model->name, PRO_NAME_SIZE), bounded(model->type, PRO_NAME_SIZE),
                                        (options & PRO_DWGCREATE_DISPLAY_DRAWING) != 0, &h);
    if (st == PRO_TK_NO_ERROR) *p_drawing = h;
    return static_cast<ProError>(st);
}

ProError ProDrawingFormatAdd(ProDrawing drawing, int sheet, ProSolid model, ProMdl format, int format_sheet) {
    SIM_INJECT("ProDrawingFormatAdd");
    // A format has one sheet here: 0 and 1 both name it.
    if (format_sheet < 0 || format_sheet > 1) return PRO_TK_BAD_INPUTS;
    return static_cast<ProError>(sim::drawing_format_add(drawing, sheet, model, format));
}

ProError ProDrawingSheetsCount(ProDrawing drawing, int* p_count) {
    SIM_INJECT("ProDrawingSheetsCount");
    sim::Drawing* d = sim::drawing_of(drawing);
    if (!d || !p_count) return PRO_TK_BAD_INPUTS;
    *p_count = static_cast<int>(d->sheets.size());
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingCurrentSheetGet(ProDrawing drawing, int* p_sheet) {
    SIM_INJECT("ProDrawingCurrentSheetGet");
    sim::Drawing* d = sim::drawing_of(drawing);
    if (!d || !p_sheet) return PRO_TK_BAD_INPUTS;
    *p_sheet = sim::sheet_exists(*d, d->current_sheet) ? d->current_sheet : 1;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingCurrentSheetSet(ProDrawing drawing, int sheet) {
    SIM_INJECT("ProDrawingCurrentSheetSet");
    sim::Drawing* d = sim::drawing_of(drawing);
    if (!d || !sim::sheet_exists(*d, sheet)) return PRO_TK_BAD_INPUTS;
    d->current_sheet = sheet;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingCurrentsolidSet(ProDrawing drawing, ProSolid solid) {
    SIM_INJECT("ProDrawingCurrentsolidSet");
    sim::Drawing* d = sim::drawing_of(drawing);
    sim::Model* m = sim::model_of(solid);
    if (!d || !m || (m->type != sim::kPart && m->type != sim::kAssembly)) return PRO_TK_BAD_INPUTS;
    std::string model = sim::utf8(m->display_name());
    bool known = false;
    for (auto& e : d->models) known = known || sim::iequals(e, model);
    for (auto& v : d->views) known = known || sim::iequals(v.model, model);
    if (!known) return PRO_TK_E_NOT_FOUND;
    d->current_model = model;
    return PRO_TK_NO_ERROR;
}

ProError ProDrawingAsmsimprepAdd(ProDrawing drawing, ProSimprep* simprep) {
    SIM_INJECT("ProDrawingAsmsimprepAdd");
    sim::Drawing* d = sim::drawing_of(drawing);
    if (!d || !simprep || simprep->id <= 0 || !sim::model_of(simprep->owner)) return PRO_TK_BAD_INPUTS;
    sim::Model* owner = sim::model_of(simprep->owner);
    if (owner->type != sim::kAssembly) return PRO_TK_BAD_CONTEXT;
    std::string name = sim::utf8(owner->display_name());
    for (auto& r : d->simpreps)
        if (sim::iequals(r.model, name) && r.id == simprep->id) return PRO_TK_E_FOUND;
    d->simpreps.push_back({name, simprep->id, sim::Json::object()});
    sim::drawing_changed(drawing);
    return PRO_TK_NO_ERROR;
}

ProError ProFileMdlnameParse(const wchar_t* full_path, ProPath folder, ProMdlName name, ProMdlExtension extension,
                             int* p_version) {
    SIM_INJECT("ProFileMdlnameParse");
    return parse(full_path, folder, PRO_PATH_SIZE, name, PRO_NAME_SIZE, extension, PRO_EXTENSION_SIZE, p_version);
}

ProError ProFilenameParse(const wchar_t* full_path, ProPath folder, ProName name, ProName extension, int* p_version) {
    SIM_INJECT("ProFilenameParse");
    return parse(full_path, folder, PRO_PATH_SIZE, name, PRO_NAME_SIZE, extension, PRO_NAME_SIZE, p_version);
}

}  // extern "C"
