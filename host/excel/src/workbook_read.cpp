// Opening a workbook file: its first bytes tell the format.
#include <cstdio>
#include <cstring>

#include "model.h"

namespace excelsim {

std::unique_ptr<Book> read_workbook(const std::string& path) {
    static const unsigned char kCompoundFile[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    unsigned char head[8] = {};
    size_t n = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
    }
    if (n == sizeof head && std::memcmp(head, kCompoundFile, sizeof head) == 0) return read_xls(path);
    return read_xlsx(path);
}

}  // namespace excelsim
