// Opening workbooks through the stand-in as the rename-table import does:
// Workbooks.Open, the active sheet's used rows, Cells.Item(r, c).Value2.
#include <excelsim.h>

#include "excel_test_util.h"

namespace {

using exceltest::ExcelTest;
using exceltest::Exporter;

// A cell's Value2 as "BSTR text", "R8 12", "BOOL true" or "EMPTY".
std::string shown(const VARIANT& v) {
    switch (v.vt) {
    case VT_BSTR: return "BSTR " + sim::utf8(v.bstrVal ? v.bstrVal : L"");
    case VT_R8: {
        char buf[40];
        std::snprintf(buf, sizeof buf, "R8 %g", v.dblVal);
        return buf;
    }
    case VT_BOOL: return v.boolVal ? "BOOL true" : "BOOL false";
    case VT_EMPTY: return "EMPTY";
    default: return "VT " + std::to_string(v.vt);
    }
}

struct Read {
    long used_rows = 0;
    std::vector<std::vector<std::string>> cells;  // rows 1..used_rows, columns 1..4
};

// The import's call sequence; every reference released on every path.
Read import(const std::wstring& path) {
    Read out;
    COleDispatchDriver app, books, book, worksheets, sheet, cells;
    if (!app.CreateDispatch(L"Excel.Application")) throw std::runtime_error("Excel does not start");
    try {
        books.AttachDispatch(exceltest::get_object(app, exceltest::kWorkbooks));
        static const BYTE open_parms[] = VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT
            VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT;
        COleVariant file(path.c_str()), m((long)DISP_E_PARAMNOTFOUND, VT_ERROR);
        LPDISPATCH b = nullptr;
        books.InvokeHelper(exceltest::kOpen, DISPATCH_METHOD, VT_DISPATCH, &b, open_parms, &file, &m, &m, &m, &m, &m,
                           &m, &m, &m, &m, &m, &m, &m, &m, &m);
        book.AttachDispatch(b);
        worksheets.AttachDispatch(exceltest::get_object(book, exceltest::kWorksheets));
        sheet.AttachDispatch(exceltest::get_object(book, exceltest::kActiveSheet));
        {
            COleDispatchDriver used(exceltest::get_object(sheet, exceltest::kUsedRange));
            COleDispatchDriver rows(exceltest::get_object(used, exceltest::kRows));
            rows.InvokeHelper(exceltest::kCount, DISPATCH_PROPERTYGET, VT_I4, &out.used_rows, exceltest::kNone);
        }
        cells.AttachDispatch(exceltest::get_object(sheet, exceltest::kCells));
        static const BYTE item[] = VTS_I4 VTS_I4;
        for (long r = 1; r <= out.used_rows; ++r) {
            out.cells.emplace_back();
            for (long c = 1; c <= 4; ++c) {
                VARIANT cell_range;
                VariantInit(&cell_range);
                cells.InvokeHelper(exceltest::kItem, DISPATCH_PROPERTYGET, VT_VARIANT, &cell_range, item, r, c);
                COleDispatchDriver cell(cell_range.pdispVal);
                COleVariant value;
                cell.InvokeHelper(exceltest::kValue2, DISPATCH_PROPERTYGET, VT_VARIANT, &value, exceltest::kNone);
                out.cells.back().push_back(shown(value));
            }
        }
        book.InvokeHelper(exceltest::kClose, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
    } catch (COleDispatchException* e) {
        std::string what = sim::utf8(e->m_strDescription.str());
        e->Delete();
        cells.ReleaseDispatch();
        sheet.ReleaseDispatch();
        worksheets.ReleaseDispatch();
        book.ReleaseDispatch();
        books.ReleaseDispatch();
        app.InvokeHelper(exceltest::kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
        throw std::runtime_error(what);
    }
    cells.ReleaseDispatch();
    sheet.ReleaseDispatch();
    worksheets.ReleaseDispatch();
    book.ReleaseDispatch();
    books.ReleaseDispatch();
    app.InvokeHelper(exceltest::kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
    return out;
}

TEST_F(ExcelTest, ExportedTableComesBackRowByRow) {
    const std::vector<exceltest::Row> rows = {{{L"1", L"PRT0001", L"零件", L"NEW_NAME"}, {}},
                                              {{L"2", L"ASM0002", L"组件", L""}, {}}};
    {
        Exporter e;
        ASSERT_TRUE(e.start());
        e.fill(L"ASM0001 重命名", {L"序号", L"旧名", L"类型", L"新名"}, rows);
        e.save(win("rename.xls"));
        e.quit();
    }
    Read r = import(win("rename.xls"));
    ASSERT_EQ(r.used_rows, 4);
    EXPECT_EQ(r.cells[0][0], "BSTR ASM0001 重命名");
    EXPECT_EQ(r.cells[0][1], "EMPTY");  // inside the merged title
    EXPECT_EQ(r.cells[1], (std::vector<std::string>{"BSTR 序号", "BSTR 旧名", "BSTR 类型", "BSTR 新名"}));
    EXPECT_EQ(r.cells[2], (std::vector<std::string>{"BSTR 1", "BSTR PRT0001", "BSTR 零件", "BSTR NEW_NAME"}));
    EXPECT_EQ(r.cells[3], (std::vector<std::string>{"BSTR 2", "BSTR ASM0002", "BSTR 组件", "EMPTY"}));
    EXPECT_FALSE(said("excel asks to save \"rename.xls\""));
    EXPECT_EQ(excelsim::running_instances(), 0);
}

// Files another program wrote, and files that are no workbooks at all.
const char* kFixtures = R"(import sys, zipfile, openpyxl
d = sys.argv[1]
wb = openpyxl.Workbook()
wb.active.title = 'Other'
wb.active['A1'] = 'not this sheet'
ws = wb.create_sheet('Data')
ws['A1'] = '序号'; ws['B1'] = '旧名'
ws['A3'] = 12; ws['B3'] = 'PRT0001'; ws['C3'] = 7.9; ws['D3'] = -0.5
ws['A4'] = True; ws['B4'] = '  spaced & <marked>  '
ws.merge_cells('A1:B1')
wb.active = 1
wb.save(d + '/foreign.xlsx')
with zipfile.ZipFile(d + '/noworkbook.xlsx', 'w') as z:
    z.writestr('hello.txt', 'hello')
def package(name, workbook):
    with zipfile.ZipFile(d + '/' + name, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('_rels/.rels', '<Relationships><Relationship Id="rId1" Type="x/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr('xl/workbook.xml', workbook)
package('badxml.xlsx', '<workbook><sheets><sheet name="S" r:id="rId1"/></sheets>')
package('dtd.xlsx', '<!DOCTYPE lol [<!ENTITY a "aaaa">]><workbook>&a;</workbook>')
package('nosheetpart.xlsx', '<workbook><sheets><sheet name="S" r:id="rId9"/></sheets></workbook>')
print('ok')
)";

TEST_F(ExcelTest, ForeignWorkbookGivesNumbersTextsAndTheActiveSheet) {
    ASSERT_EQ(exceltest::run_python(dir, kFixtures, dir), "ok\n");
    Read r = import(win("foreign.xlsx"));
    ASSERT_EQ(r.used_rows, 4);
    EXPECT_EQ(r.cells[0], (std::vector<std::string>{"BSTR 序号", "EMPTY", "EMPTY", "EMPTY"}));
    EXPECT_EQ(r.cells[1], (std::vector<std::string>{"EMPTY", "EMPTY", "EMPTY", "EMPTY"}));
    EXPECT_EQ(r.cells[2], (std::vector<std::string>{"R8 12", "BSTR PRT0001", "R8 7.9", "R8 -0.5"}));
    EXPECT_EQ(r.cells[3], (std::vector<std::string>{"BOOL true", "BSTR   spaced & <marked>  ", "EMPTY", "EMPTY"}));
}

TEST_F(ExcelTest, FilesThatAreNoWorkbooksAreRefusedWithAReason) {
    ASSERT_EQ(exceltest::run_python(dir, kFixtures, dir), "ok\n");
    exceltest::write_bytes(at("text.xlsx"), "just some text\n");
    std::string whole = exceltest::read_bytes(at("foreign.xlsx"));
    exceltest::write_bytes(at("truncated.xlsx"), whole.substr(0, whole.size() / 2));
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"text.xlsx", "not a zip container"},
        {"truncated.xlsx", "not a zip container"},
        {"noworkbook.xlsx", "no part xl/workbook.xml"},
        {"badxml.xlsx", "xl/workbook.xml is not well-formed XML"},
        {"dtd.xlsx", "document type declarations are not read"},
        {"nosheetpart.xlsx", "a sheet without its part"},
        {"missing.xlsx", "'missing.xlsx' could not be found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        try {
            import(win(c.file));
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(sim::live_counts().empty());
        EXPECT_EQ(excelsim::running_instances(), 0);
    }
}

TEST_F(ExcelTest, OpenRefusesAFileHeldExclusively) {
    ASSERT_EQ(exceltest::run_python(dir, kFixtures, dir), "ok\n");
    winsim::lock_file(at("foreign.xlsx"), 0);
    std::string error;
    try {
        import(win("foreign.xlsx"));
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("being used by another program"), std::string::npos) << error;
    winsim::unlock_file(at("foreign.xlsx"));
    EXPECT_EQ(import(win("foreign.xlsx")).used_rows, 4);
}

}  // namespace
