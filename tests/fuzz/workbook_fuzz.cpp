// Workbooks as Workbooks.Open reads them: any file gives a book or a clear
// "not a workbook" error, never a crash. A file that starts like an OLE2
// compound document is named .xls, any other .xlsx.
//
// Input: the file.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_util.h"
#include "model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool ole2 = size >= 4 && std::memcmp(data, "\xD0\xCF\x11\xE0", 4) == 0;
    std::string path = fuzz::write_file(ole2 ? "w.xls" : "w.xlsx", data, size);
    try {
        auto book = excelsim::read_workbook(path);
        for (auto& sheet : book->sheets) (void)sheet->name.size();
    } catch (const excelsim::ExcelError&) {
    }
    return 0;
}
