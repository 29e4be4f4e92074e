// Exchange files of solids. The host writes a short text file that names
// the format, the model and the options, so tests can tell what was asked.
#include <ProExport.h>

#include <fstream>

#include "sim/file_rights.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"
#include "winsim.h"

// Record behind a ProOutputInclusion handle: whether datums, blanked and facetted items go into
// the export. All three stay off until ProOutputInclusionFlagsSet.
struct sim_output_inclusion {
    bool datums = false, blanked = false, facetted = false;
};
// Record behind a ProOutputLayerOptions handle; auto_id stays off until
// ProOutputLayerOptionsAutoidSet.
struct sim_layer_options {
    bool auto_id = false;
};

namespace {

// Shared writer for every 3-D export in this file. It accepts only parts and assemblies, adds no
// extension to the name, and writes a single line of format, model name and options.
ProError write_file(ProMdl model, const wchar_t* file_name, const char* format, const std::string& options) {
    sim::Model* m = sim::model_of(model);
    if (!m || !file_name || !*file_name) return PRO_TK_BAD_INPUTS;
    if (m->type != sim::kPart && m->type != sim::kAssembly) return PRO_TK_BAD_CONTEXT;
    std::wstring name = file_name;
    // A name containing a backslash or a colon is used as a Windows path; any other name is placed
    // in the working folder.
    std::string path = winsim::to_linux(name.find(L'\\') != std::wstring::npos || name.find(L':') != std::wstring::npos
                                            ? name
                                            : winsim::to_windows(sim::workdir()) + L"\\" + name);
    std::ofstream out;
    if (!path.empty() && sim::may_write(path)) out.open(path, std::ios::binary | std::ios::trunc);
    if (path.empty() || !out.is_open()) {
        sim::say("file not written " + sim::esc(name));
        return PRO_TK_CANT_WRITE;
    }
    // options is appended as it stands, so callers start it with ", " when it is not empty.
    out << format << " export of " << sim::utf8(m->display_name()) << options << "\n";
    sim::say("file written " + sim::esc(winsim::to_windows(path)) + " (" + format + " of " +
             sim::utf8(m->display_name()) + options + ")");
    return PRO_TK_NO_ERROR;
}

ProError output_file(ProMdl model, const wchar_t* file_name, ProImportExportFile type) {
    // STEP, IGES and SAT files are written with no options; every other file type is refused.
    switch (type) {
    case PRO_STEP_FILE: return write_file(model, file_name, "STEP", "");
    case PRO_IGES_FILE: return write_file(model, file_name, "IGES", "");
    case PRO_SAT_FILE: return write_file(model, file_name, "SAT", "");
    default: return PRO_TK_BAD_INPUTS;
    }
}

}  // namespace

extern "C" {

ProError ProOutputInclusionAlloc(ProOutputInclusion* inclusion) {
    SIM_INJECT("ProOutputInclusionAlloc");
    if (!inclusion) return PRO_TK_BAD_INPUTS;
    *inclusion = new sim_output_inclusion;
    // The handle is registered so that later calls can test it with sim::is_live and give it back
    // with sim::release.
    sim::acquire("ProOutputInclusion", *inclusion);
    return PRO_TK_NO_ERROR;
}

ProError ProOutputInclusionFlagsSet(ProOutputInclusion inclusion, ProBoolean datums, ProBoolean blanked,
                                    ProBoolean facetted) {
    SIM_INJECT("ProOutputInclusionFlagsSet");
    // A handle not registered as a live ProOutputInclusion is refused before any field is touched.
    if (!inclusion || !sim::is_live("ProOutputInclusion", inclusion)) return PRO_TK_BAD_INPUTS;
    inclusion->datums = datums;
    inclusion->blanked = blanked;
    inclusion->facetted = facetted;
    return PRO_TK_NO_ERROR;
}

ProError ProOutputInclusionFree(ProOutputInclusion inclusion) {
    SIM_INJECT("ProOutputInclusionFree");
    // delete runs only when sim::release accepts the handle. Otherwise the call returns
    // PRO_TK_BAD_INPUTS and nothing is freed.
    if (!inclusion || !sim::release("ProOutputInclusion", inclusion)) return PRO_TK_BAD_INPUTS;
    delete inclusion;
    return PRO_TK_NO_ERROR;
}

ProError ProOutputLayerOptionsAlloc(ProOutputLayerOptions* options) {
    SIM_INJECT("ProOutputLayerOptionsAlloc");
    if (!options) return PRO_TK_BAD_INPUTS;
    *options = new sim_layer_options;
    sim::acquire("ProOutputLayerOptions", *options);
    return PRO_TK_NO_ERROR;
}

ProError ProOutputLayerOptionsAutoidSet(ProOutputLayerOptions options, ProBoolean auto_id) {
    SIM_INJECT("ProOutputLayerOptionsAutoidSet");
    if (!options || !sim::is_live("ProOutputLayerOptions", options)) return PRO_TK_BAD_INPUTS;
    options->auto_id = auto_id;
    return PRO_TK_NO_ERROR;
}

ProError ProOutputLayerOptionsFree(ProOutputLayerOptions options) {
    SIM_INJECT("ProOutputLayerOptionsFree");
    if (!options || !sim::release("ProOutputLayerOptions", options)) return PRO_TK_BAD_INPUTS;
    delete options;
    return PRO_TK_NO_ERROR;
}

ProError ProIntf3DFileWrite(ProMdl solid, ProIntf3DExportType type, const wchar_t* file_name, int configuration,
                            void*, void*, ProOutputInclusion inclusion, ProOutputLayerOptions layers) {
    SIM_INJECT("ProIntf3DFileWrite");
    // Only IGES is accepted here. Either options handle may be null and is then left out of the
    // file, but a non-null one must be live.
    if (type != PRO_INTF_EXPORT_IGES) return PRO_TK_BAD_INPUTS;
    if (inclusion && !sim::is_live("ProOutputInclusion", inclusion)) return PRO_TK_BAD_INPUTS;
    if (layers && !sim::is_live("ProOutputLayerOptions", layers)) return PRO_TK_BAD_INPUTS;
    // A full options text reads, for example, ", configuration 0, datums on, blanked off, facetted
    // off, layer ids automatic".
    std::string options = ", configuration " + std::to_string(configuration);
    if (inclusion)
        options += std::string(", datums ") + (inclusion->datums ? "on" : "off") + ", blanked " +
                   (inclusion->blanked ? "on" : "off") + ", facetted " + (inclusion->facetted ? "on" : "off");
    if (layers) options += std::string(", layer ids ") + (layers->auto_id ? "automatic" : "given");
    return write_file(solid, file_name, "IGES", options);
}

ProError ProOutputFileMdlnameWrite(ProMdl model, const wchar_t* file_name, ProImportExportFile type, void*, void*,
                                   void*, void*) {
    SIM_INJECT("ProOutputFileMdlnameWrite");
    // ProOutputFileMdlnameWrite and ProOutputFileWrite behave the same, and their trailing pointer
    // arguments are ignored.
    return output_file(model, file_name, type);
}

ProError ProOutputFileWrite(ProMdl model, const wchar_t* file_name, ProImportExportFile type, void*, void*, void*,
                            void*) {
    SIM_INJECT("ProOutputFileWrite");
    return output_file(model, file_name, type);
}

}  // extern "C"
