// Model files: any bytes as a part, an assembly (whose components are the
// part itself, say), a drawing, a format and a manufacturing model give a model or a
// clear fault line, never a crash. A model that reads is saved and read again.
//
// Input: the file.
#include <ProMdl.h>

#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::reset_all();
    fuzz::clear_folder();  // saved versions of the last input would be read in place of this one
    if (!sim::change_workdir(fuzz::folder())) fuzz::fail("no working directory");
    for (const char* name : {"f.prt.1", "f.asm.1", "f.drw.1", "f.frm.1", "f.mfg.1"}) fuzz::write_file(name, data, size);
    for (ProType type : {PRO_PART, PRO_ASSEMBLY, PRO_DRAWING, PRO_DWGFORM, PRO_MFG}) {
        const wchar_t* name = L"f";
        ProMdl h = nullptr;
        if (sim::retrieve(name, type, &h) == 0 && h) {
            sim::save(h);
            sim::reset_all();
            ProMdl again = nullptr;
            if (sim::retrieve(name, type, &again) != 0) fuzz::fail("a saved model does not read again");
        }
        sim::reset_all();
    }
    fuzz::back_to_start();
    return 0;
}
