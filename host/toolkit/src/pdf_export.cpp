// PDF export of drawings. The host writes a short text file that names the
// drawing, its sheets and the options, so tests can tell what was asked.
#include <ProPDF.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "sim/drawing.h"
#include "sim/file_rights.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"
#include "winsim.h"

// Each option id holds one value, and a later set replaces it. The maps keep ids ascending, which
// fixes the order in the written text.
struct sim_pdf_options {
    std::map<int, int> ints;
    std::map<int, bool> bools;
};

namespace {

std::string linux_target(const std::wstring& name) {
    // A name with a backslash or a colon is treated as a full Windows path. Any other name, such
    // as "out.pdf", is placed in the working directory.
    bool absolute = name.find(L'\\') != std::wstring::npos || name.find(L':') != std::wstring::npos;
    return winsim::to_linux(absolute ? name : winsim::to_windows(sim::workdir()) + L"\\" + name);
}

ProError write_pdf(ProMdl drawing, const wchar_t* file_name, const std::string& options) {
    sim::Model* m = sim::model_of(drawing);
    if (!m || !file_name || !*file_name) return PRO_TK_BAD_INPUTS;
    // Only drawings export. Other models give a bad-context error, checked after the name check.
    if (m->type != sim::kDrawing) return PRO_TK_BAD_CONTEXT;
    std::wstring name = file_name;
    std::string path = linux_target(name);
    std::ofstream out;
    // The file opens only if may_write allows the path. trunc replaces an existing file, and a
    // refusal is reported as not written.
    if (!path.empty() && sim::may_write(path)) out.open(path, std::ios::binary | std::ios::trunc);
    if (path.empty() || !out.is_open()) {
        sim::say("file not written " + sim::esc(name));
        return PRO_TK_CANT_WRITE;
    }
    // The options text already starts with ", ", so an int option 3 set to 2 appends ", int 3 2".
    std::string what = "PDF of " + sim::utf8(m->display_name()) + ", sheets " +
                       std::to_string(m->drawing.sheets.size()) + ", current sheet " +
                       std::to_string(m->drawing.current_sheet) + options;
    out << what << "\n";
    sim::say("file written " + sim::esc(winsim::to_windows(path)) + " (" + what + ")");
    return PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProPDFoptionsAlloc(ProPDFOptions* options) {
    SIM_INJECT("ProPDFoptionsAlloc");
    if (!options) return PRO_TK_BAD_INPUTS;
    *options = new sim_pdf_options;
    sim::acquire("ProPDFOptions", *options);
    return PRO_TK_NO_ERROR;
}

ProError ProPDFoptionsIntpropertySet(ProPDFOptions options, ProPDFOptionType option, int value) {
    SIM_INJECT("ProPDFoptionsIntpropertySet");
    // A negative option id, or a handle that was never allocated or has already been freed, is
    // refused.
    if (!options || !sim::is_live("ProPDFOptions", options) || option < 0) return PRO_TK_BAD_INPUTS;
    options->ints[option] = value;
    return PRO_TK_NO_ERROR;
}

ProError ProPDFoptionsBoolpropertySet(ProPDFOptions options, ProPDFOptionType option, ProBoolean value) {
    SIM_INJECT("ProPDFoptionsBoolpropertySet");
    if (!options || !sim::is_live("ProPDFOptions", options) || option < 0) return PRO_TK_BAD_INPUTS;
    options->bools[option] = value != PRO_B_FALSE;
    return PRO_TK_NO_ERROR;
}

ProError ProPDFoptionsFree(ProPDFOptions options) {
    SIM_INJECT("ProPDFoptionsFree");
    // release fails for a handle that is not live, so a second Free returns bad inputs without
    // deleting again.
    if (!options || !sim::release("ProPDFOptions", options)) return PRO_TK_BAD_INPUTS;
    delete options;
    return PRO_TK_NO_ERROR;
}

ProError ProPDFExport(ProMdl drawing, const wchar_t* file_name, ProPDFOptions options) {
    SIM_INJECT("ProPDFExport");
    // A null options handle is allowed and exports with no option text.
    if (options && !sim::is_live("ProPDFOptions", options)) return PRO_TK_BAD_INPUTS;
    std::string text;
    if (options) {
        // Int options are written before bool options, each group in ascending id.
        for (auto& [id, v] : options->ints) text += ", int " + std::to_string(id) + " " + std::to_string(v);
        for (auto& [id, v] : options->bools) text += ", bool " + std::to_string(id) + (v ? " on" : " off");
    }
    return write_pdf(drawing, file_name, text);
}

ProError ProPDFWithProfileExport(ProMdl drawing, const wchar_t* file_name, const wchar_t* profile) {
    SIM_INJECT("ProPDFWithProfileExport");
    if (!profile || !*profile) return PRO_TK_BAD_INPUTS;
    std::error_code ec;
    // The profile must exist as NAME.dop in the working directory. Only its name goes into the
    // written text.
    if (!std::filesystem::is_regular_file(sim::workdir() + "/" + sim::utf8(profile) + ".dop", ec))
        return PRO_TK_E_NOT_FOUND;
    return write_pdf(drawing, file_name, ", profile " + sim::utf8(profile));
}

}  // extern "C"
