// Model backup: a copy of one model's file written into another folder, as
// the host's backup does. The model in session keeps its folder, version and
// modified state; components are named by file name, so a backed-up
// assembly finds its components when they are backed up beside it.
#include <ProMdlBackup.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <string>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"
#include "winsim.h"

namespace {

namespace fs = std::filesystem;

ProError backup_model(ProMdl model, const wchar_t* target) {
    sim::Model* m = sim::model_of(model);
    if (!m || !target || !sim::extension_of(m->type)[0]) return PRO_TK_BAD_INPUTS;
    std::wstring folder(target, wcsnlen(target, PRO_PATH_SIZE));
    if (folder.empty()) return PRO_TK_BAD_INPUTS;
    std::string dir = winsim::to_linux(folder);
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return PRO_TK_INVALID_DIR;
    dir = fs::path(dir).lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();

    // The next version of the folder, so that nothing there is overwritten.
    std::string ext = sim::extension_of(m->type);
    int next = 0;
    if (const sim::ModelFileNames* there = sim::model_file_names(dir, m->name, m->type))
        for (auto* kind : {&there->files, &there->others})
            if (!kind->empty()) next = std::max(next, kind->rbegin()->first);
    std::string file = sim::lower(sim::utf8(m->name)) + "." + ext + "." + std::to_string(next + 1);
    return static_cast<ProError>(sim::write_model_file(*m, dir, file, true));
}

}  // namespace

extern "C" {

ProError ProMdlBackup(ProMdl model, ProMdldata* target) {
    SIM_INJECT("ProMdlBackup");
    if (!target) return PRO_TK_BAD_INPUTS;
    return backup_model(model, target->path);
}

ProError ProMdlnameBackup(ProMdl model, const wchar_t* target_dir) {
    SIM_INJECT("ProMdlnameBackup");
    return backup_model(model, target_dir);
}

}  // extern "C"
