// Opening workbooks through the stand-in as the rename-table import does:
// Workbooks.Open, the active sheet's used rows, Cells.Item(r, c).Value2.
#include <excelsim.h>

#include "excel_test_util.h"

namespace {

using exceltest::ExcelTest;
using exceltest::Exporter;

// A cell's Value2 as "BSTR text", "R8 12", "BOOL true" or "EMPTY".
std::string shown(const VARIANT& v) {
    // Each variant type becomes a fixed prefix plus its value, so rows compare as plain strings;
    // any type not handled here shows as "VT " and its numeric type code, so an unexpected type
    // stays visible in a failed comparison.
    switch (v.vt) {
    // A null BSTR is read as an empty text, giving "BSTR " with nothing after it, not a crash.
    case VT_BSTR: return "BSTR " + sim::utf8(v.bstrVal ? v.bstrVal : L"");
    case VT_R8: {
        char buf[40];
        // %g drops trailing zeros and switches to an exponent for large magnitudes: 12.0 gives "R8
        // 12", 12.75 gives "R8 12.75", 3.5e20 gives "R8 3.5e+20".
        std::snprintf(buf, sizeof buf, "R8 %g", v.dblVal);
        return buf;
    }
    // VARIANT_TRUE is -1, so any nonzero boolVal is shown as true.
    case VT_BOOL: return v.boolVal ? "BOOL true" : "BOOL false";
    case VT_EMPTY: return "EMPTY";
    default: return "VT " + std::to_string(v.vt);
    }
}

// Dispatch id read below as a property get into a CString to obtain the active sheet's name; the
// shared enum in excel_test_util.h has no entry for it.
constexpr DISPID kName = 0x6E;

// Everything one import yields, compared as a whole, so the .xls and .xlsx twins must agree on
// counts, active name and every cell text.
struct Read {
    // Counts of the used range's rows and columns, not the index of its last row: a sheet whose
    // only cell is XFD1048576 has one used row.
    long used_rows = 0, used_columns = 0;
    long sheets = 0;
    std::string active;  // the active sheet's name
    // Row index 0 is sheet row 1; each inner vector always holds exactly four entries, for columns
    // A to D, whatever used_columns says.
    std::vector<std::vector<std::string>> cells;  // rows 1..used_rows, columns 1..4
    // The defaulted comparison checks the members one by one in declaration order, including the
    // nested cell vectors.
    bool operator==(const Read&) const = default;
};

// Found by gtest through argument-dependent lookup, so a failing comparison of two Read values
// prints this summary and one line per row instead of raw bytes.
void PrintTo(const Read& r, std::ostream* os) {
    *os << r.sheets << " sheets, active " << r.active << ", used " << r.used_rows << "x" << r.used_columns;
    for (const auto& row : r.cells) {
        *os << "\n ";
        for (const auto& c : row) *os << " [" << c << "]";
    }
}

// The import's call sequence; every reference released on every path.
Read import(const std::wstring& path) {
    // Filled step by step; only returned when every call succeeded.
    Read out;
    // Declared before the try so the catch block can still release whatever was attached before
    // the failure.
    COleDispatchDriver app, books, book, worksheets, sheet, cells;
    // A failed start throws before the try, when nothing else has been attached yet.
    if (!app.CreateDispatch(L"Excel.Application")) throw std::runtime_error("Excel does not start");
    try {
        books.AttachDispatch(exceltest::get_object(app, exceltest::kWorkbooks));
        // Fifteen variant slots: the file name followed by fourteen optional arguments, matching
        // the fifteen arguments passed below.
        static const BYTE open_parms[] = VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT
            VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT;
        // A VT_ERROR holding DISP_E_PARAMNOTFOUND is the COM convention for an omitted optional
        // argument; the one variant is passed for all fourteen slots.
        COleVariant file(path.c_str()), m((long)DISP_E_PARAMNOTFOUND, VT_ERROR);
        LPDISPATCH b = nullptr;
        // On success b receives the workbook's interface; a refused file raises a
        // COleDispatchException, which lands in the catch with b never attached.
        books.InvokeHelper(exceltest::kOpen, DISPATCH_METHOD, VT_DISPATCH, &b, open_parms, &file, &m, &m, &m, &m, &m,
                           &m, &m, &m, &m, &m, &m, &m, &m, &m);
        // The driver takes over the reference in b and releases it in ReleaseDispatch or its
        // destructor.
        book.AttachDispatch(b);
        worksheets.AttachDispatch(exceltest::get_object(book, exceltest::kWorksheets));
        // The active sheet, not the first one: the fixtures make their second sheet active so a
        // read of the first would show "not this sheet".
        sheet.AttachDispatch(exceltest::get_object(book, exceltest::kActiveSheet));
        {
            // Worksheets.Count gives the sheet total, 3 for the twins.
            worksheets.InvokeHelper(exceltest::kCount, DISPATCH_PROPERTYGET, VT_I4, &out.sheets, exceltest::kNone);
            CString name;
            sheet.InvokeHelper(kName, DISPATCH_PROPERTYGET, VT_BSTR, &name, exceltest::kNone);
            out.active = sim::utf8(name.str());
            // used, rows and columns live only in this block, so their references are released
            // before the cell loop and before Close.
            COleDispatchDriver used(exceltest::get_object(sheet, exceltest::kUsedRange));
            COleDispatchDriver rows(exceltest::get_object(used, exceltest::kRows));
            // Rows.Count of the used range; for the exported table this is 4: title, labels and
            // two data rows.
            rows.InvokeHelper(exceltest::kCount, DISPATCH_PROPERTYGET, VT_I4, &out.used_rows, exceltest::kNone);
            COleDispatchDriver columns(exceltest::get_object(used, exceltest::kColumns));
            columns.InvokeHelper(exceltest::kCount, DISPATCH_PROPERTYGET, VT_I4, &out.used_columns, exceltest::kNone);
        }
        cells.AttachDispatch(exceltest::get_object(sheet, exceltest::kCells));
        // Two long arguments for Cells.Item: row, then column, both counted from 1.
        static const BYTE item[] = VTS_I4 VTS_I4;
        // Walks sheet rows 1 to used_rows and appends one vector per row, so sheet row r ends up
        // in cells[r - 1].
        for (long r = 1; r <= out.used_rows; ++r) {
            out.cells.emplace_back();
            // Always columns A to D, even when the used range is wider, as with the twins'
            // formatted F7.
            for (long c = 1; c <= 4; ++c) {
                VARIANT cell_range;
                // VariantInit sets VT_EMPTY so the variant holds nothing before InvokeHelper
                // writes the returned Range into it.
                VariantInit(&cell_range);
                // Cells.Item(r, c) hands back a one-cell Range as a VARIANT whose pdispVal is
                // taken on the next line.
                cells.InvokeHelper(exceltest::kItem, DISPATCH_PROPERTYGET, VT_VARIANT, &cell_range, item, r, c);
                // The driver takes over the Range reference and releases it at the end of each
                // inner iteration, so no cell reference outlives its read.
                COleDispatchDriver cell(cell_range.pdispVal);
                COleVariant value;
                // Value2 returns dates as serial numbers rather than date variants, which is why a
                // date cell reads as "R8 45296".
                cell.InvokeHelper(exceltest::kValue2, DISPATCH_PROPERTYGET, VT_VARIANT, &value, exceltest::kNone);
                out.cells.back().push_back(shown(value));
            }
        }
        // Close with no arguments, after every read, while book is still attached.
        book.InvokeHelper(exceltest::kClose, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
    } catch (COleDispatchException* e) {
        // The description is copied out before Delete frees the exception object.
        std::string what = sim::utf8(e->m_strDescription.str());
        e->Delete();
        // Releases in the reverse order of acquisition, cells first and books last, so no
        // reference outlives the object it came from.
        cells.ReleaseDispatch();
        sheet.ReleaseDispatch();
        worksheets.ReleaseDispatch();
        book.ReleaseDispatch();
        books.ReleaseDispatch();
        // Quit is still sent on failure, which is what lets the refusal tests find zero running
        // instances and no live references.
        app.InvokeHelper(exceltest::kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
        // The message carries Excel's description unchanged; the tests search it for the expected
        // reason text.
        throw std::runtime_error(what);
    }
    // The success path mirrors the catch block: reverse-order releases, then Quit, with the
    // application's own reference released by app's destructor.
    cells.ReleaseDispatch();
    sheet.ReleaseDispatch();
    worksheets.ReleaseDispatch();
    book.ReleaseDispatch();
    books.ReleaseDispatch();
    app.InvokeHelper(exceltest::kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
    return out;
}

TEST_F(ExcelTest, ExportedTableComesBackRowByRow) {
    // Each Row gets an empty shaded vector, so no data cell is shaded.
    const std::vector<exceltest::Row> rows = {{{L"1", L"PRT0001", L"零件", L"NEW_NAME"}, {}},
                                              {{L"2", L"ASM0002", L"组件", L""}, {}}};
    {
        // Kept in its own block so the exporter's drivers are destroyed before import starts a
        // fresh application.
        Exporter e;
        ASSERT_TRUE(e.start());
        // Four labels make the merged title span A1:D1 and place the data rows at rows 3 and 4.
        e.fill(L"ASM0001 重命名", {L"序号", L"旧名", L"类型", L"新名"}, rows);
        e.save(win("rename.xls"));
        e.quit();
    }
    Read r = import(win("rename.xls"));
    // Four used rows: title, labels and the two data rows.
    ASSERT_EQ(r.used_rows, 4);
    EXPECT_EQ(r.cells[0][0], "BSTR ASM0001 重命名");
    EXPECT_EQ(r.cells[0][1], "EMPTY");  // inside the merged title
    EXPECT_EQ(r.cells[1], (std::vector<std::string>{"BSTR 序号", "BSTR 旧名", "BSTR 类型", "BSTR 新名"}));
    EXPECT_EQ(r.cells[2], (std::vector<std::string>{"BSTR 1", "BSTR PRT0001", "BSTR 零件", "BSTR NEW_NAME"}));
    // The empty text written to D4 comes back as EMPTY, not as "BSTR ".
    EXPECT_EQ(r.cells[3], (std::vector<std::string>{"BSTR 2", "BSTR ASM0002", "BSTR 组件", "EMPTY"}));
    // The export set Saved to TRUE, so no save prompt may appear in the transcript.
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
    // The script writes every fixture into the test folder and prints "ok" only after its last
    // file is saved.
    ASSERT_EQ(exceltest::run_python(dir, kFixtures, dir), "ok\n");
    Read r = import(win("foreign.xlsx"));
    // Rows 1 to 4 of the Data sheet; row 2 is empty but lies inside the used range.
    ASSERT_EQ(r.used_rows, 4);
    // A1:B1 is merged, so only A1 holds text and B1 reads empty.
    EXPECT_EQ(r.cells[0], (std::vector<std::string>{"BSTR 序号", "EMPTY", "EMPTY", "EMPTY"}));
    EXPECT_EQ(r.cells[1], (std::vector<std::string>{"EMPTY", "EMPTY", "EMPTY", "EMPTY"}));
    // Integers from openpyxl come back as doubles: 12 shows as "R8 12".
    EXPECT_EQ(r.cells[2], (std::vector<std::string>{"R8 12", "BSTR PRT0001", "R8 7.9", "R8 -0.5"}));
    // Leading and trailing spaces and XML special characters survive unchanged.
    EXPECT_EQ(r.cells[3], (std::vector<std::string>{"BOOL true", "BSTR   spaced & <marked>  ", "EMPTY", "EMPTY"}));
}

TEST_F(ExcelTest, FilesThatAreNoWorkbooksAreRefusedWithAReason) {
    ASSERT_EQ(exceltest::run_python(dir, kFixtures, dir), "ok\n");
    // Plain text under a workbook extension.
    exceltest::write_bytes(at("text.xlsx"), "just some text\n");
    std::string whole = exceltest::read_bytes(at("foreign.xlsx"));
    // The first half of a real package, so its end is cut off.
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
    // error stays empty when no exception is thrown, and find on it then fails, so a file that
    // opens counts as a failure.
    for (const auto& c : cases) {
        // Each failure message names the file being tried.
        SCOPED_TRACE(c.file);
        std::string error;
        try {
            import(win(c.file));
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Even on the error path every reference taken during import must have been released.
        EXPECT_TRUE(sim::live_counts().empty());
        EXPECT_EQ(excelsim::running_instances(), 0);
    }
}

TEST_F(ExcelTest, OpenRefusesAFileHeldExclusively) {
    ASSERT_EQ(exceltest::run_python(dir, kFixtures, dir), "ok\n");
    // Holds the file locked while import tries to open it.
    winsim::lock_file(at("foreign.xlsx"), 0);
    std::string error;
    try {
        import(win("foreign.xlsx"));
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("being used by another program"), std::string::npos) << error;
    // After the lock is lifted the same file opens with its four rows, so the refusal came from
    // the lock alone.
    winsim::unlock_file(at("foreign.xlsx"));
    EXPECT_EQ(import(win("foreign.xlsx")).used_rows, 4);
}

// The same workbook written by xlwt as an Excel 97-2003 file and by openpyxl
// as an .xlsx file: Chinese texts, numbers, booleans, an error value, a date,
// a merged title, a formatted empty cell and three sheets, the second active.
const char* kTwins = R"(import sys, datetime, xlwt, openpyxl
from openpyxl.styles import PatternFill
d = sys.argv[1]
xb = xlwt.Workbook(encoding='utf-8')
x0 = xb.add_sheet('Other'); x0.write(0, 0, 'not this sheet')
xs = xb.add_sheet('数据')
xs.write_merge(0, 0, 0, 3, 'A 重命名', xlwt.easyxf('font: bold on; pattern: pattern solid, fore_colour yellow'))
for c, t in enumerate(['序号', '原名称', '类型', '新名称']): xs.write(1, c, t)
for c, v in enumerate([1, 'P', 'prt', 1234]): xs.write(2, c, v)
for c, v in enumerate([2, 'Q', 'prt', 12.75]): xs.write(3, c, v)
xs.write(4, 0, True); xs.write(4, 1, False); xs.row(4).set_cell_error(2, '#DIV/0!'); xs.write(4, 3, -0.5)
xs.write(5, 0, datetime.date(2024, 1, 5), xlwt.easyxf(num_format_str='YYYY-MM-DD')); xs.write(5, 1, 3.5e20)
xs.write(6, 5, None, xlwt.easyxf('pattern: pattern solid, fore_colour red'))
xb.add_sheet('Third')
xb.active_sheet = 1; xs.set_selected(True); x0.set_selected(False)
xb.save(d + '/twin.xls')
ob = openpyxl.Workbook()
o0 = ob.active; o0.title = 'Other'; o0['A1'] = 'not this sheet'
os_ = ob.create_sheet('数据')
os_.append(['A 重命名']); os_['A1'].fill = PatternFill('solid', fgColor='FFFF00'); os_.merge_cells('A1:D1')
os_.append(['序号', '原名称', '类型', '新名称'])
os_.append([1, 'P', 'prt', 1234]); os_.append([2, 'Q', 'prt', 12.75])
os_.append([True, False, '#DIV/0!', -0.5]); os_.append([datetime.date(2024, 1, 5), 3.5e20])
os_['F7'].fill = PatternFill('solid', fgColor='FF0000')
ob.create_sheet('Third')
ob.active = 1
ob.save(d + '/twin.xlsx')
# Damaged copies: cut in half, the workbook stream renamed away, a cell moved past column XFD,
import struct
b = open(d + '/twin.xls', 'rb').read()
open(d + '/truncated.xls', 'wb').write(b[:len(b) // 2])
open(d + '/nostream.xls', 'wb').write(b.replace('Workbook'.encode('utf-16-le'), 'Notebook'.encode('utf-16-le')))
far = bytearray(b); i = far.find(struct.pack('<d', 3.5e20)); far[i - 4:i - 2] = struct.pack('<H', 0x4000)
open(d + '/farcolumn.xls', 'wb').write(far)
# a sheet claiming more rows than the format has; two sheets at the same place
huge = bytearray(b); i = huge.find(struct.pack('<HH', 0x0200, 14)); huge[i + 8:i + 12] = struct.pack('<I', 70000)
open(d + '/huge.xls', 'wb').write(huge)
same = bytearray(b); i = same.find(struct.pack('<H', 0x0085)); j = same.find(struct.pack('<H', 0x0085), i + 4)
same[j + 4:j + 8] = same[i + 4:i + 8]
open(d + '/overlap.xls', 'wb').write(same)
# the root directory entry with the workbook stream's entry beside it (libgsf loses such an entry)
root = 512 + struct.unpack_from('<I', b, 0x30)[0] * 512
beside = bytearray(b); beside[root + 0x44:root + 0x48] = struct.pack('<I', 1)
open(d + '/besideroot.xls', 'wb').write(beside)
print('ok')
)";

TEST_F(ExcelTest, ExcelNinetySevenWorkbookReadsAsItsXlsxTwin) {
    ASSERT_EQ(exceltest::run_python(dir, kTwins, dir), "ok\n");
    Read xls = import(win("twin.xls"));
    Read xlsx = import(win("twin.xlsx"));
    // Both formats must agree on sheet count, active name, used counts and every read cell.
    EXPECT_EQ(xls, xlsx);
    EXPECT_EQ(xls.sheets, 3);
    EXPECT_EQ(xls.active, "数据");
    EXPECT_EQ(xls.used_rows, 7);
    // F7 has only a fill, yet it widens the used range to six columns and seven rows.
    EXPECT_EQ(xls.used_columns, 6);  // the formatted empty cell F7 counts
    // Seven rows are read, though only the first six are checked below.
    ASSERT_EQ(xls.cells.size(), 7u);
    EXPECT_EQ(xls.cells[0], (std::vector<std::string>{"BSTR A 重命名", "EMPTY", "EMPTY", "EMPTY"}));
    EXPECT_EQ(xls.cells[1], (std::vector<std::string>{"BSTR 序号", "BSTR 原名称", "BSTR 类型", "BSTR 新名称"}));
    EXPECT_EQ(xls.cells[2], (std::vector<std::string>{"R8 1", "BSTR P", "BSTR prt", "R8 1234"}));
    EXPECT_EQ(xls.cells[3], (std::vector<std::string>{"R8 2", "BSTR Q", "BSTR prt", "R8 12.75"}));
    // The #DIV/0! cell reads as EMPTY in both formats.
    EXPECT_EQ(xls.cells[4], (std::vector<std::string>{"BOOL true", "BOOL false", "EMPTY", "R8 -0.5"}));
    // The date reads as its serial number 45296 in both formats.
    EXPECT_EQ(xls.cells[5], (std::vector<std::string>{"R8 45296", "R8 3.5e+20", "EMPTY", "EMPTY"}));
    EXPECT_EQ(excelsim::running_instances(), 0);
}

TEST_F(ExcelTest, DamagedExcelNinetySevenWorkbooksAreRefused) {
    ASSERT_EQ(exceltest::run_python(dir, kTwins, dir), "ok\n");
    // Plain text under an .xls name is refused with the zip container's reason.
    exceltest::write_bytes(at("text.xls"), "just some text\n");
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"truncated.xls", "the compound file is damaged"},
        {"nostream.xls", "no workbook in the compound file"},
        {"farcolumn.xls", "a cell lies right of column XFD"},
        {"huge.xls", "larger than the format's 65,536 rows by 256 columns"},
        {"overlap.xls", "starts inside another part of the workbook"},
        {"besideroot.xls", "no workbook in the compound file"},
        {"text.xls", "not a zip container"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        try {
            import(win(c.file));
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        // Every refusal carries the general format message as well as its specific reason.
        EXPECT_NE(error.find("file format or file extension is not valid"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(sim::live_counts().empty());
        EXPECT_EQ(excelsim::running_instances(), 0);
    }
}

// A sheet as wide and as long as Excel's grid: 20,000 formatted empty cells in
// column XFD and a value in its last cell. Kept cell by cell, it opens, saves
// and opens again with the same values.
const char* kFar = R"(import sys, zipfile, openpyxl
from openpyxl.styles import PatternFill
d = sys.argv[1]
wb = openpyxl.Workbook(); ws = wb.active
fill = PatternFill('solid', fgColor='FF0000')
for r in range(1, 20001): ws.cell(row=r, column=16384).fill = fill
ws['A2'] = 'first'; ws.cell(row=1048576, column=16384, value='last')
wb.save(d + '/far.xlsx')
def book(name, rows, merges=''):
    with zipfile.ZipFile(d + '/' + name, 'w') as z:
        z.writestr('_rels/.rels', '<Relationships><Relationship Id="rId1" Type="x/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr('xl/workbook.xml', '<workbook><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>')
        z.writestr('xl/_rels/workbook.xml.rels', '<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
        z.writestr('xl/worksheets/sheet1.xml', '<worksheet><sheetData>' + rows + '</sheetData>' + merges + '</worksheet>')
book('lastrow.xlsx', '<row r="1048576"><c r="XFD1048576"><v>7</v></c></row>')
book('row.xlsx', '<row r="1048577"><c><v>1</v></c></row>')
book('nextrow.xlsx', '<row r="1048576"/><row><c><v>1</v></c></row>')
book('column.xlsx', '<row r="1"><c r="XFE1"><v>1</v></c></row>')
book('nextcolumn.xlsx', '<row r="1"><c r="XFD1"><v>1</v></c><c><v>2</v></c></row>')
book('merge.xlsx', '<row r="1"><c r="A1"><v>1</v></c></row>', '<mergeCells><mergeCell ref="A1:XFE2"/></mergeCells>')
print('ok')
)";

struct Far {
    long used_rows = 0, used_columns = 0;
    // Filled in the order of the address list read in open_far.
    std::vector<std::string> values;  // A2, XFD1, XFD20000, XFD20001, XFD1048576
};

// Opens the file, reads the used range and a few cells, and saves a copy when asked.
Far open_far(const std::wstring& path, const std::wstring& copy = L"") {
    // Like import, but Open gets only the file name and the cells are read by address, not by row
    // and column.
    Far out;
    COleDispatchDriver app, books, book, sheet;
    if (!app.CreateDispatch(L"Excel.Application")) throw std::runtime_error("Excel does not start");
    try {
        books.AttachDispatch(exceltest::get_object(app, exceltest::kWorkbooks));
        // A single variant slot: only the file name is passed to Open.
        static const BYTE open_parms[] = VTS_VARIANT;
        COleVariant file(path.c_str());
        LPDISPATCH b = nullptr;
        books.InvokeHelper(exceltest::kOpen, DISPATCH_METHOD, VT_DISPATCH, &b, open_parms, &file);
        book.AttachDispatch(b);
        sheet.AttachDispatch(exceltest::get_object(book, exceltest::kActiveSheet));
        // In far.xlsx, XFD1 and XFD1048576 stretch the used range over the whole grid, 1048576
        // rows by 16384 columns.
        COleDispatchDriver used(exceltest::get_object(sheet, exceltest::kUsedRange));
        COleDispatchDriver rows(exceltest::get_object(used, exceltest::kRows));
        rows.InvokeHelper(exceltest::kCount, DISPATCH_PROPERTYGET, VT_I4, &out.used_rows, exceltest::kNone);
        COleDispatchDriver columns(exceltest::get_object(used, exceltest::kColumns));
        columns.InvokeHelper(exceltest::kCount, DISPATCH_PROPERTYGET, VT_I4, &out.used_columns, exceltest::kNone);
        // XFD20000 is the last formatted cell and XFD20001 the first unformatted one below it;
        // both must read empty.
        for (const wchar_t* a : {L"A2", L"XFD1", L"XFD20000", L"XFD20001", L"XFD1048576"}) {
            COleDispatchDriver cell(exceltest::range(sheet, a, a));
            COleVariant value;
            cell.InvokeHelper(exceltest::kValue2, DISPATCH_PROPERTYGET, VT_VARIANT, &value, exceltest::kNone);
            out.values.push_back(shown(value));
        }
        // An empty copy path, the default, skips saving.
        if (!copy.empty()) {
            static const BYTE parms[] = VTS_BSTR;
            book.InvokeHelper(exceltest::kSaveCopyAs, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, copy.c_str());
        }
        // Marking the book saved lets the Quit below close it without asking to save.
        exceltest::put_bool(book, exceltest::kSaved, TRUE);
    } catch (COleDispatchException* e) {
        std::string what = sim::utf8(e->m_strDescription.str());
        e->Delete();
        sheet.ReleaseDispatch();
        book.ReleaseDispatch();
        books.ReleaseDispatch();
        app.InvokeHelper(exceltest::kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
        throw std::runtime_error(what);
    }
    sheet.ReleaseDispatch();
    book.ReleaseDispatch();
    books.ReleaseDispatch();
    app.InvokeHelper(exceltest::kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
    return out;
}

TEST_F(ExcelTest, FarAndWideSheetKeepsOnlyItsCells) {
    ASSERT_EQ(exceltest::run_python(dir, kFar, dir), "ok\n");
    const std::vector<std::string> values = {"BSTR first", "EMPTY", "EMPTY", "EMPTY", "BSTR last"};
    // Reads the original and writes copy.xlsx in the same run.
    Far far = open_far(win("far.xlsx"), win("copy.xlsx"));
    // Row 1 and row 1048576 are both in use, so the used range covers the whole grid.
    EXPECT_EQ(far.used_rows, 1048576);
    EXPECT_EQ(far.used_columns, 16384);
    EXPECT_EQ(far.values, values);
    // Formats of an opened file are not read, so only the values come back.
    EXPECT_EQ(open_far(win("copy.xlsx")).values, values);
    // A package with one value at XFD1048576 and nothing else.
    Far last = open_far(win("lastrow.xlsx"));
    // The used range is that single cell, so both counts are 1.
    EXPECT_EQ(last.used_rows, 1);
    EXPECT_EQ(last.used_columns, 1);
    // XFD1048576 is the last address read, so its value is the last entry.
    EXPECT_EQ(last.values.back(), "R8 7");
}

TEST_F(ExcelTest, CellsPastTheGridAreRefusedAsMalformed) {
    ASSERT_EQ(exceltest::run_python(dir, kFar, dir), "ok\n");
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"row.xlsx", "bad row number '1048577'"},
        {"nextrow.xlsx", "too many rows"},
        {"column.xlsx", "bad cell reference 'XFE1'"},
        {"nextcolumn.xlsx", "too many columns"},
        {"merge.xlsx", "bad merged area 'A1:XFE2'"},
    };
    // Each file is opened once, and its error text is collected even when no exception is thrown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        try {
            open_far(win(c.file));
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        // Each refusal must carry the general format message as well as the case's reason.
        EXPECT_NE(error.find("file format or file extension is not valid"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Quit must have run on the failure path too.
        EXPECT_EQ(excelsim::running_instances(), 0);
    }
}

}  // namespace
