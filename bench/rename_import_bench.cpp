// The rename table's Excel import: workbooks of growing row counts, and the
// same rows with one formatted cell at the sheet's last row (1,048,576), as
// real files often have. Prints the time of each import and its time per row;
// an import that stays linear keeps the time per row flat.
//
//   bw_rename_import_bench [rows...]        default: 2000 4000 8000 16000
#include <unistd.h>
#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench_util.h"
#include "sim/player.h"
#include "sim/session.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using benchutil::StampBuf;
using benchutil::TempDir;



// Title, labels, then `rows` rows from row 3; a bold empty cell at the last
// row of the sheet when asked.
void WriteBook(const std::string& path, int rows, bool stray_format) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, NULL);
    worksheet_write_string(sheet, 0, 0, "GEN 重命名", NULL);
    const char* labels[] = {"序号", "原名称", "类型", "新名称"};
    for (int c = 0; c < 4; ++c) worksheet_write_string(sheet, 1, c, labels[c], NULL);
    for (int k = 1; k <= rows; ++k) {
        std::string name = "PART_" + std::to_string(k);
        worksheet_write_number(sheet, k + 1, 0, k, NULL);
        worksheet_write_string(sheet, k + 1, 1, name.c_str(), NULL);
        worksheet_write_string(sheet, k + 1, 2, "prt", NULL);
        worksheet_write_string(sheet, k + 1, 3, (name + "_NEW").c_str(), NULL);
    }
    if (stray_format) {
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        worksheet_write_blank(sheet, 1048575, 0, bold);
    }
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write " + path);
}

struct Result {
    double seconds = 0;
    size_t rows = 0;  // rows the table holds afterwards
};

Result Import(const std::string& root, const std::string& book) {
    std::string work = root + "/work", profile = root + "/profile", plugin = root + "/plugin";
    // A fresh profile: the first-use notice shows, as the trail expects.
    fs::remove_all(profile);
    fs::create_directories(profile);
    sim::HostOptions o;
    o.registrations = {plugin + "/protk.dat"};
    o.workdir = work;
    o.profile = profile;
    StampBuf buf;
    benchutil::PlayStamped(o,
                           "click OK\nopen a.asm\npress BwRename\nclick BwLoadTab\nchoose \"" + book +
                               "\"\nshow table mdl_list\nclose\n",
                           buf);
    Result r;
    // From the file chosen to the next trail line: the whole import.
    Clock::time_point chosen{};
    for (auto& l : buf.lines) {
        if (l.first.rfind("> choose", 0) == 0) chosen = l.second;
        else if (l.first.rfind("> show table", 0) == 0) r.seconds = std::chrono::duration<double>(l.second - chosen).count();
    }
    for (auto& l : buf.lines)
        if (l.first.rfind("row ", 0) == 0) ++r.rows;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {2000, 4000, 8000, 16000};

    std::string root = TempDir("rename");
    fs::create_directories(root + "/work");
    fs::create_directories(root + "/profile");
    fs::copy(std::string(BW_BUILD_DIR) + "/plugins/Brasswork5.0C9", root + "/plugin", fs::copy_options::recursive);
    std::ofstream(root + "/work/a.asm.1") << "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"}]}";
    std::ofstream(root + "/work/p.prt.1") << "{}";

    std::printf("%-10s %-22s %10s %12s %12s\n", "rows", "workbook", "imported", "import ms", "us per row");
    for (int n : sizes) {
        for (bool stray : {false, true}) {
            std::string book = root + "/in" + std::to_string(n) + (stray ? "f" : "") + ".xlsx";
            WriteBook(book, n, stray);
            Result r = Import(root, book);
            std::printf("%-10d %-22s %10zu %12.1f %12.1f\n", n, stray ? "format at row 1048576" : "plain", r.rows,
                        r.seconds * 1e3, r.seconds * 1e6 / n);
        }
    }
    fs::remove_all(root);
    return 0;
}
