// Renaming a model: in session and on disk, as the host's rename does. The
// model keeps its handle; every file version of the old name in the model's
// folder takes the new name, so the next save continues its history. A name
// that any file in that folder already carries is refused, so no file is ever
// overwritten; a file that cannot be renamed puts the others back.
#include <ProMdl.h>

#include <cwchar>
#include <filesystem>
#include <utility>
#include <vector>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"

namespace {

namespace fs = std::filesystem;

// Files of one model in a folder, in version order: the name as on disk and
// what follows "name.ext" in it (".3", or nothing for a file without version).
std::vector<std::pair<std::string, std::string>> model_files(const std::string& dir, const std::wstring& name,
                                                             int type) {
    std::vector<std::pair<std::string, std::string>> out;
    const sim::ModelFileNames* there = sim::model_file_names(dir, name, type);
    if (!there) return out;
    for (auto& [version, files] : there->files)
        for (const std::string& file : files) {
            std::string base, ext;
            int v = 0;
            sim::split_file_name(file, &base, &ext, &v);
            out.emplace_back(file, file.substr(base.size() + 1 + ext.size()));
        }
    return out;
}

ProError rename_model(ProMdl model, const wchar_t* new_name) {
    sim::Model* m = sim::model_of(model);
    if (!m || !new_name || !sim::extension_of(m->type)[0]) return PRO_TK_BAD_INPUTS;
    // A name is read up to the size of a name buffer: longer is invalid anyway.
    std::wstring name = sim::upper_name(std::wstring(new_name, wcsnlen(new_name, PRO_NAME_SIZE)));
    if (!sim::valid_model_name(name)) return PRO_TK_BAD_INPUTS;
    if (sim::find_model(name, m->type)) return PRO_TK_E_FOUND;  // also its own name

    std::string dir = m->origin_dir.empty() ? sim::workdir() : m->origin_dir;
    const sim::ModelFileNames* taken = sim::model_file_names(dir, name, m->type);
    if (taken && !taken->files.empty()) return PRO_TK_E_FOUND;
    std::string ext = sim::extension_of(m->type);
    std::string new_base = sim::lower(sim::utf8(name)) + "." + ext;

    std::vector<std::pair<std::string, std::string>> done;  // from, to
    if (!m->origin_dir.empty()) {
        for (auto& [file, suffix] : model_files(dir, m->name, m->type)) {
            std::string target = new_base + suffix;
            std::error_code ec;
            if (fs::exists(dir + "/" + target, ec)) ec = std::make_error_code(std::errc::file_exists);
            else fs::rename(dir + "/" + file, dir + "/" + target, ec);
            if (ec) {
                for (auto it = done.rbegin(); it != done.rend(); ++it) {
                    std::error_code back;
                    fs::rename(dir + "/" + it->second, dir + "/" + it->first, back);
                }
                sim::say("file not renamed " + sim::shown_path(dir, file) + ": " + ec.message());
                return PRO_TK_GENERAL_ERROR;
            }
            done.emplace_back(file, target);
        }
    }

    std::wstring old_shown = m->display_name();
    sim::rekey_model(model, name);
    // Models in session that use it keep using it under the new name.
    for (const sim::Model::Use& use : m->uses) {
        if (!sim::use_holds(use, model)) continue;
        sim::Model* user = sim::model_of(use.user);
        if (use.as_assembly) user->mfg_asm_name = name;
        else user->feature(use.feature_id)->comp_name = name;
        user->modified = true;
    }
    sim::drawings_follow_rename(sim::utf8(old_shown), sim::utf8(m->display_name()));
    m->modified = true;
    sim::say("model " + sim::utf8(old_shown) + " renamed " + sim::utf8(m->display_name()));
    for (auto& [from, to] : done)
        sim::say("file renamed " + sim::shown_path(dir, from) + " " + sim::shown_path(dir, to));
    return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProMdlnameRename(ProMdl model, const ProMdlName new_name) {
    SIM_INJECT("ProMdlnameRename");
    return rename_model(model, new_name);
}

ProError ProMdlRename(ProMdl model, const ProName new_name) {
    SIM_INJECT("ProMdlRename");
    return rename_model(model, new_name);
}

}  // extern "C"
