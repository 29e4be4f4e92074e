// The rename table's Excel import of an Excel 97-2003 workbook written by
// another program (xlwt), against the same table in .xlsx form (openpyxl).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// A: P, P, S(Q, P).
void Models(Host& h) {
    // A holds P twice and S, which holds Q and P again, yet the expected table lists each model
    // once: three rows for P, Q and S.
    h.write("work/a.asm.1",
            R"({"features":[{"id":10,"type":"component","model":"p.prt"},{"id":11,"type":"component","model":"p.prt"},)"
            R"({"id":12,"type":"component","model":"s.asm"}]})");
    h.write("work/s.asm.1",
            R"({"features":[{"id":10,"type":"component","model":"q.prt"},{"id":11,"type":"component","model":"p.prt"}]})");
    // The parts are written as empty objects, so they have no features of their own.
    h.write("work/p.prt.1", "{}");
    h.write("work/q.prt.1", "{}");
}

// The export's layout: a merged Chinese title, the column labels, one row a
// model; a number and a boolean among the new names.
const char* kBooks = R"(import sys, xlwt, openpyxl
d = sys.argv[1]
rows = [['序号', '原名称', '类型', '新名称'], [1, 'P', 'prt', '零件_NEW'], [2, 'Q', 'prt', 12.5], [3, 'S', 'asm', True]]
xb = xlwt.Workbook(encoding='utf-8')
xs = xb.add_sheet('Sheet1')
xs.write_merge(0, 0, 0, 3, 'A 重命名', xlwt.easyxf('font: bold on, height 320; pattern: pattern solid, fore_colour yellow'))
for r, row in enumerate(rows):
    for c, v in enumerate(row): xs.write(r + 1, c, v)
xb.save(d + '/in.xls')
ob = openpyxl.Workbook(); os_ = ob.active
os_.append(['A 重命名']); os_.merge_cells('A1:D1')
for row in rows: os_.append(row)
ob.save(d + '/in.xlsx')
b = open(d + '/in.xls', 'rb').read()
open(d + '/cut.xls', 'wb').write(b[:len(b) // 2])
print('ok')
)";

// Writes the script into dir and runs it there. The returned stdout is "ok\n" only once in.xls,
// in.xlsx and cut.xls are all saved. cut.xls keeps the first half of in.xls, so a 2048-byte file
// leaves 1024 bytes.
std::string MakeBooks(const std::string& dir) {
    std::string script = dir + "/books.py";
    std::ofstream(script) << kBooks;
    return bwtest::CommandOutput("/usr/bin/python3 '" + script + "' '" + dir + "'");
}

std::vector<std::string> TableRows(const Session& r) { return r.table_rows("mdl_list"); }

// The played steps open a.asm, start BwRename, go to the load tab, pick the file under h.root,
// dump mdl_list and close.
Session Import(Host& h, const std::string& file) {
    return h.play("click OK\nopen a.asm\npress BwRename\nclick BwLoadTab\nchoose " + sim::q(h.root + "/" + file) +
                  "\nshow table mdl_list\nclose\n");
}

// The test runs once per build from bwtest::deliverables().
class RenameXls : public ::testing::TestWithParam<std::string> {};

TEST_P(RenameXls, ImportReadsTheSameRowsAsFromTheXlsxTwin) {
    Host h(GetParam());
    Models(h);
    ASSERT_EQ(MakeBooks(h.root), "ok\n");
    Session xls = Import(h, "in.xls");
    ASSERT_EQ(xls.status, 0) << xls.text();
    // The title and the label row produce no table rows. The number 12.5 is expected as "12" and
    // True as an empty new name.
    const std::vector<std::string> rows = {"row 1: \"1\" \"P\" \"prt\" [inputImport1 \"零件_NEW\"]",
                                           "row 2: \"2\" \"Q\" \"prt\" [inputImport2 \"12\"]",
                                           "row 3: \"3\" \"S\" \"asm\" [inputImport3 \"\"]"};
    EXPECT_EQ(TableRows(xls), rows) << xls.text();
    EXPECT_TRUE(xls.containing("导入Excel失败").empty()) << xls.text();
    // Excel must have quit, and no line of the session may mention a leak.
    EXPECT_TRUE(xls.has("excel quit")) << xls.text();
    EXPECT_TRUE(xls.containing("leak").empty()) << xls.text();

    // A fresh Host gives the .xlsx import no state left over from the .xls run, so both imports
    // must yield the same rows.
    Host twin(GetParam());
    Models(twin);
    ASSERT_EQ(MakeBooks(twin.root), "ok\n");
    Session xlsx = Import(twin, "in.xlsx");
    ASSERT_EQ(xlsx.status, 0) << xlsx.text();
    EXPECT_EQ(TableRows(xlsx), rows) << xlsx.text();
}

TEST_P(RenameXls, DamagedWorkbookIsRefusedAndTheTableStaysEmpty) {
    Host h(GetParam());
    Models(h);
    ASSERT_EQ(MakeBooks(h.root), "ok\n");
    Session r = Import(h, "cut.xls");
    // The half-length file still exits with status 0. The failure shows up only as a plain message
    // box, and the table stays empty.
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box plain \"导入Excel失败\"")) << r.text();
    EXPECT_EQ(TableRows(r), std::vector<std::string>{"rows: none"}) << r.text();
    EXPECT_TRUE(r.has("excel quit")) << r.text();
    EXPECT_TRUE(r.containing("leak").empty()) << r.text();
}

INSTANTIATE_TEST_SUITE_P(Builds, RenameXls, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
