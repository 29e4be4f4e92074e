// The bill of materials on generated assemblies: the summary and indented
// listings of BwLoadBom against a bare collecting visit of the same assembly,
// and the Excel export of a 10,000 x 10 table against writing the same cells
// straight through libxlsxwriter. Prints medians and their ratios.
//
//   bw_bom_bench [components...]        default: 10000 100000
//   bw_bom_bench --export-only          the export comparison alone
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "BwTables.h"
#include "BwVisit.h"
#include "asmgen.h"
#include "bench_util.h"
#include "sim/model.h"
#include "sim/player.h"
#include "sim/session.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using benchutil::Median;
using benchutil::Span;
using benchutil::StampBuf;
using benchutil::TempDir;

// Generate needs components >= 2 * kDepth = 12. With 2000 models it makes max(6, 2000 / 20) = 100
// assemblies and 1900 parts, as long as the component count is at least 199. Below 199 it cuts the
// assembly count to suit.
constexpr int kModels = 2000;
constexpr int kDepth = 6;
// Each listing is pressed this many times and the median is kept, so one slow press does not set
// the figure.
constexpr int kRepeats = 5;
constexpr int kExportRepeats = 5;

// Medians in seconds: the summary listing, the indented listing, and the bare visit they are
// compared against.
struct Listing {
    double summary = 0, indented = 0, visit = 0;
};

// Builds its own scratch folder, plays the listings through the host, then times the reference
// visit in this process on the same files. Removes the folder before returning.
Listing MeasureListings(int components) {
    std::string root = TempDir("bom");
    std::string work = root + "/work", profile = root + "/profile", plugin = root + "/plugin";
    fs::create_directories(work);
    fs::create_directories(profile);
    // The plug-in is copied so that the configuration written below changes only the copy.
    fs::copy(std::string(BW_BUILD_DIR) + "/plugins/Brasswork5.0C9", plugin, fs::copy_options::recursive);
    // Titles: name, count and one parameter column.
    std::ofstream(plugin + "/BWconfig/BwBom.ini", std::ios::binary)
        << "[tableCols_sum]\r\ncontent=MASS\r\n[tableCols_level]\r\ncontent=MASS\r\n";
    asmgen::Generate(work, components, kModels, kDepth);

    std::ostringstream trail;
    // The level (indented) listing is pressed first and the summary second. The spans below depend
    // on this order: the first kRepeats presses are indented, the next kRepeats are summary.
    trail << "click OK\nopen gen.asm\npress BwBom\nradio BomRadio LevelBom\noption-menu LevelOption 10\n";
    for (int i = 0; i < kRepeats; ++i) trail << "click BwLoadBom\n";
    trail << "radio BomRadio SumBom\n";
    for (int i = 0; i < kRepeats; ++i) trail << "click BwLoadBom\n";
    trail << "close\n";

    sim::HostOptions o;
    o.registrations = {plugin + "/protk.dat"};
    o.workdir = work;
    o.profile = profile;
    StampBuf buf;
    benchutil::PlayStamped(o, trail.str(), buf);

    std::vector<double> indented, summary;
    // An empty `until` prefix matches every line, so each span ends at the very next transcript
    // line after the press, whatever it is.
    for (int i = 0; i < kRepeats; ++i) indented.push_back(Span(buf, "> click BwLoadBom", i, ""));
    for (int i = 0; i < kRepeats; ++i) summary.push_back(Span(buf, "> click BwLoadBom", kRepeats + i, ""));

    // The reference: a bare collecting visit of the same assembly.
    sim::reset_all();
    // The working folder must be set before retrieve, so that gen.asm is looked up among the
    // generated files.
    sim::change_workdir(work);
    ProMdl top = nullptr;
    sim::retrieve(L"gen.asm", sim::kAssembly, &top);
    std::vector<double> visit;
    // Allocation and freeing of the array fall inside each timing, one fresh array per repeat.
    for (int i = 0; i < kRepeats; ++i) {
        auto t0 = Clock::now();
        AsmcompArray array = NULL;
        AsmcompArrayAlloc(&array);
        ProSolidFeatVisit(top, ComponentCollectVisitAction, ComponentFeatureFilter, &array);
        AsmcompArrayFree(&array);
        visit.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    // The session is reset before its folder is removed.
    sim::reset_all();
    fs::remove_all(root);
    // The order matches Listing's fields: summary, indented, visit.
    return {Median(summary), Median(indented), Median(visit)};
}

constexpr int kRows = 10000, kColumns = 10;

// Both exporters take their cells from here, so they write identical text. Column 0 holds the row
// number; row 3, column 2 gives "值32".
std::wstring CellText(int row, int column) {
    return column == 0 ? std::to_wstring(row) : L"值" + std::to_wstring(row * 10 + column);
}

// The timing covers starting Excel through quitting it, so the save is included.
double ExportOnce(const std::string& dir) {
    sim::reset_all();
    auto t0 = Clock::now();
    ExcelBook excel;
    if (!ExcelStart(excel)) throw std::runtime_error("Excel did not start");
    ExcelNewWorkbook(excel);
    CStringArray labels;
    for (int j = 0; j < kColumns; ++j) labels.Add(j == 0 ? CString(L"序号") : CString(L"列") + CString(std::to_wstring(j)));
    ExcelTitleRow(excel, L"GEN BOM", kColumns);
    ExcelLabelRow(excel, labels);
    // Data starts at k + 2, below the title and label rows. The flag is true on every seventh row,
    // the same rows DirectOnce shades.
    for (int k = 1; k <= kRows; ++k)
        for (int j = 0; j < kColumns; ++j) ExcelCellPut(excel, j, k + 2, CellText(k, j).c_str(), k % 7 == 0);
    ExcelSaveCopy(excel, sim::wide("Z:" + dir + "/export.xlsx").c_str());
    ExcelQuit(excel);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Writes the same title, labels and cells as ExportOnce straight through libxlsxwriter. Rows are
// zero-based here: title at 0, labels at 1, data from 2.
double DirectOnce(const std::string& dir) {
    auto t0 = Clock::now();
    std::string path = dir + "/direct.xlsx";
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, NULL);
    lxw_format* title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 16);
    format_set_bg_color(title, 0xFFFF00);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format* label = workbook_add_format(book);
    format_set_bold(label);
    format_set_align(label, LXW_ALIGN_CENTER);
    lxw_format* shaded = workbook_add_format(book);
    format_set_bg_color(shaded, 0xCCFFCC);
    format_set_align(shaded, LXW_ALIGN_CENTER);
    lxw_format* plain = workbook_add_format(book);
    format_set_align(plain, LXW_ALIGN_CENTER);
    // The title is merged across all kColumns columns, row 0.
    worksheet_merge_range(sheet, 0, 0, 0, kColumns - 1, "GEN BOM", title);
    for (int j = 0; j < kColumns; ++j)
        worksheet_write_string(sheet, 1, j, sim::utf8(j == 0 ? L"序号" : L"列" + std::to_wstring(j)).c_str(), label);
    for (int k = 1; k <= kRows; ++k)
        for (int j = 0; j < kColumns; ++j)
            worksheet_write_string(sheet, k + 1, j, sim::utf8(CellText(k, j)).c_str(), k % 7 == 0 ? shaded : plain);
    // workbook_close writes the file, so the timing includes the write.
    workbook_close(book);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

// "--export-only" may appear anywhere among the arguments; each other argument is read with atoi
// as a component count. The export comparison runs in every case.
int main(int argc, char** argv) {
    std::vector<int> sizes;
    bool export_only = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--export-only") export_only = true;
        else sizes.push_back(std::atoi(argv[i]));
    }
    // The default sizes apply only when no size is given and the flag is absent.
    if (sizes.empty() && !export_only) sizes = {10000, 100000};
    if (!sizes.empty())
        std::printf("%-12s %12s %12s %12s %10s %10s\n", "components", "visit ms", "summary ms", "indented ms",
                    "sum/visit", "ind/visit");
    for (int n : sizes) {
        Listing l = MeasureListings(n);
        std::printf("%-12d %12.2f %12.2f %12.2f %10.2f %10.2f\n", n, l.visit * 1e3, l.summary * 1e3, l.indented * 1e3,
                    l.summary / l.visit, l.indented / l.visit);
    }
    std::string dir = TempDir("xlsx");
    // Taken in turns, so that a burst of other work on the machine falls on
    // both sides alike.
    std::vector<double> through, straight;
    for (int rep = 0; rep < kExportRepeats; ++rep) {
        through.push_back(ExportOnce(dir));
        straight.push_back(DirectOnce(dir));
    }
    // With five repeats, the median is the third value after sorting.
    double exported = Median(through), direct = Median(straight);
    std::printf("export %dx%d: %.1f ms through automation, %.1f ms direct, ratio %.2f\n", kRows, kColumns,
                exported * 1e3, direct * 1e3, exported / direct);
    fs::remove_all(dir);
    return 0;
}
