// Model backup: a copy of one model's file written into another folder, as
// the host's backup does. The model in session keeps its folder, version and
// modified state; components are named by file name, so a backed-up
// assembly finds its components when they are backed up beside it.
#include <ProMdlBackup.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/file_rights.h"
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
    sim::Json j = sim::model_to_json(*m);
    if (!sim::numbers_readable(j)) {
        sim::say("file not written " + sim::shown_path(dir, file));
        return PRO_TK_GENERAL_ERROR;
    }
    std::string text = j.dump(2, ' ', false, sim::Json::error_handler_t::replace) + "\n";
    // A new version is never there already; the rule is asked all the same.
    std::ofstream out;
    if (sim::may_write(dir + "/" + file)) out.open(dir + "/" + file, std::ios::binary | std::ios::trunc);
    bool opened = out.is_open();
    out << text;
    out.close();
    if (!opened || !out) {
        sim::say("file not written " + sim::shown_path(dir, file));
        return PRO_TK_CANT_WRITE;
    }
    sim::say("file written " + sim::shown_path(dir, file));
    return PRO_TK_NO_ERROR;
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
