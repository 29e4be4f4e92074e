// The spreadsheet stand-in driven through the class library's dispatch driver
// as the bill-of-materials export drives Excel, with the saved file read back
// by an independent reader; failures on the way, and the host's accounting.
#include <excelsim.h>

#include "comsim.h"
#include "sim/player.h"

#include "excel_test_util.h"

namespace {

using exceltest::Exporter;
using exceltest::ExcelTest;
using exceltest::Row;

const std::vector<std::wstring> kLabels = {L"序号", L"名称", L"数量", L"材料"};
const std::vector<Row> kRows = {
    {{L"1", L"BOLT", L"2", L"钢"}, {}},
    {{L"2", L"SUB-ASSEMBLY WITH A LONG NAME", L"1", L"2.500"}, {true, true, true, true}},
    {{L"3", L"是", L"否", L""}, {}},
};

// Gives the position of the first line equal to the given one, or npos when none matches. The
// checks below compare these first positions to prove that a line was said and that lines came in
// order.
size_t index_of(const std::vector<std::string>& lines, const std::string& line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? std::string::npos : static_cast<size_t>(it - lines.begin());
}

// One save target. It names the file, relative to the test folder, and says whether bytes already
// stand there before the export runs.
struct SaveCase {
    const char* file;
    bool exists_before;  // an older file of that name is replaced
};

class ExportTest : public ExcelTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(ExportTest, SavedWorkbookReadsBackWithValuesMergeFillsAndFonts) {
    const SaveCase& c = GetParam();
    // Puts plain text, not a workbook, in place first, so the test can check that the saved
    // workbook replaced it.
    if (c.exists_before) exceltest::write_bytes(at(c.file), "an older file, not a workbook");
    // Turns on recording of every member call, so that argument types and call order can be
    // checked after the export.
    excelsim::set_call_log(true);
    {
        // The inner scope ends the Exporter and its drivers before the instance count is checked,
        // so any instance still running would show as a leak.
        Exporter e;
        ASSERT_TRUE(e.start());
        e.fill(L"ASM0001 BOM", kLabels, kRows);
        e.save(win(c.file));
        e.quit();
    }
    EXPECT_EQ(excelsim::running_instances(), 0);

    // Excel's default workbook format, whatever the extension.
    EXPECT_EQ(exceltest::read_bytes(at(c.file)).substr(0, 2), "PK");
    // The reader returns one entry for each sheet. The fill path must leave only the first sheet.
    nlohmann::json book = exceltest::read_workbook(dir, at(c.file));
    ASSERT_EQ(book.size(), 1u);
    const auto& sheet = book[0];
    const auto& cells = sheet["cells"];
    EXPECT_EQ(sheet["name"], "Sheet1");
    EXPECT_EQ(sheet["merged"], nlohmann::json::array({"A1:D1"}));

    const auto& a1 = cells["A1"];
    EXPECT_EQ(a1["value"], "ASM0001 BOM");
    EXPECT_EQ(a1["fill"], "FFFFFF00");  // 65535 is BGR: yellow
    EXPECT_EQ(a1["bold"], true);
    EXPECT_EQ(a1["size"], 16.0);
    EXPECT_EQ(a1["align"], "center");

    struct Expect {
        const char* cell;
        const char* value;  // nullptr: the cell is empty
        bool bold;
        const char* fill;   // nullptr: no fill
    } expected[] = {
        {"A2", "序号", true, nullptr},  {"D2", "材料", true, nullptr},  {"A3", "1", false, nullptr},
        {"C3", "2", false, nullptr},    {"D3", "钢", false, nullptr},
        {"B4", "SUB-ASSEMBLY WITH A LONG NAME", false, "FFCCFFCC"},  // colour index 35, light green
        {"D4", "2.500", false, "FFCCFFCC"},  // written as text, kept as text
        {"B5", "是", false, nullptr},   {"C5", "否", false, nullptr},   {"D5", nullptr, false, nullptr},
    };
    for (const auto& x : expected) {
        SCOPED_TRACE(x.cell);
        // A cell the reader left out is checked as an empty object, so that empty and absent cells
        // pass the same checks.
        nlohmann::json cell = cells.contains(x.cell) ? cells[x.cell] : nlohmann::json::object();
        if (x.value) {
            EXPECT_EQ(cell.value("value", nlohmann::json()), x.value);
        } else {
            EXPECT_FALSE(cell.contains("value"));
        }
        EXPECT_EQ(cell.value("bold", false), x.bold);
        if (x.fill) {
            EXPECT_EQ(cell.value("fill", ""), x.fill);
        } else {
            EXPECT_FALSE(cell.contains("fill"));
        }
        // Only cells holding a value are checked for centring. D5 is checked only for having no
        // value, fill or bold.
        if (x.value) {
            EXPECT_EQ(cell.value("align", ""), "center");  // whole columns were centred
        }
    }

    // Widths fitted to the texts; the merged title does not widen column A.
    const auto& widths = sheet["widths"];
    for (const char* col : {"A", "B", "C", "D"}) EXPECT_TRUE(widths.contains(col)) << col;
    // Column B holds the long part name, so its fitted width exceeds 25. Column A holds only short
    // numbers and the title it merges into, so it stays under 8.
    EXPECT_GT(widths["B"].get<double>(), 25.0);
    EXPECT_LT(widths["A"].get<double>(), 8.0);
    EXPECT_LT(widths["C"].get<double>(), widths["B"].get<double>());
    EXPECT_EQ(sheet["heights"].value("1", 0.0), 21.0);  // the 16-point title row

    // What was said, in order.
    const auto& t = sim::transcript();
    std::string written = "file written " + sim::utf8(win(c.file));
    // Each line is found by its first occurrence. Start, file write and quit must all be present
    // and must appear in that order.
    size_t started = index_of(t, "excel started"), file = index_of(t, written), quit = index_of(t, "excel quit");
    ASSERT_NE(started, std::string::npos);
    ASSERT_NE(file, std::string::npos) << written;
    ASSERT_NE(quit, std::string::npos);
    EXPECT_LT(started, file);
    EXPECT_LT(file, quit);

    // The argument types the class library produced for each member.
    const auto& log = excelsim::call_log();
    // These calls need only appear somewhere in the log. The number and kind of each argument show
    // how the dispatch driver packed it, for example Sheets.Item taking a two-byte integer.
    for (const char* call : {"Workbooks.Add method (missing)", "Sheets.Item get (I2 1)",
                             "Worksheet.Range get (BSTR \"A1\", BSTR \"D1\")", "Range.Value2 put = BSTR \"ASM0001 BOM\"",
                             "Range.Merge method (I4 0)", "Interior.Color put = I4 65535",
                             "Range.HorizontalAlignment put = I4 -4108", "Font.Bold put = I2 1",
                             "Font.Size put = I4 16", "Interior.ColorIndex put = I4 35", "Range.AutoFit method"})
        EXPECT_NE(index_of(log, call), std::string::npos) << call;
    // Holds, for each of these calls, its position in the call log. The positions must not
    // decrease, so the log must hide the application, give up user control, save a copy, mark the
    // book saved and then quit, in that order.
    std::vector<size_t> order;
    for (const std::string& call :
         {std::string("Application.Visible put = BOOL false"), std::string("Application.UserControl put = BOOL false"),
          "Workbook.SaveCopyAs method (BSTR " + sim::q(win(c.file)) + ")", std::string("Workbook.Saved put = BOOL true"),
          std::string("Application.Quit method")}) {
        order.push_back(index_of(log, call));
        EXPECT_NE(order.back(), std::string::npos) << call;
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

// One case writes a fresh .xlsx. The other replaces an older .xls, whose saved bytes must still
// begin as the default workbook format.
INSTANTIATE_TEST_SUITE_P(Files, ExportTest,
                         ::testing::Values(SaveCase{"bom.xlsx", false}, SaveCase{"rename.xls", true}));

// Merges areas over the cells A1, B2 and C2, each holding its own lower-case address. It then
// reads back which areas were merged and which values survived.
TEST_F(ExcelTest, MergedAreasKeepTheUpperLeftValueAndJoinWhatTheyMeet) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, long>> merges;  // area, Across
        nlohmann::json merged;
        nlohmann::json values;  // B2, A1 and C2 afterwards
    } cases[] = {
        {"one area over two rows", {{L"A1:B2", 0}}, {"A1:B2"}, {nullptr, "a1", "c2"}},
        {"across: one area a row", {{L"A1:B2", 1}}, {"A1:B1", "A2:B2"}, {nullptr, "a1", "c2"}},
        {"an area that meets another takes it in", {{L"A1:B1", 0}, {L"B1:C2", 0}}, {"A1:C2"}, {nullptr, "a1", nullptr}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file name is the first three characters of the case text. This gives "one", "acr"
        // and "an ", which differ, so no case reads another's file.
        std::string file = std::string(c.what).substr(0, 3) + ".xlsx";
        {
            Exporter e;
            ASSERT_TRUE(e.start());
            for (const wchar_t* cell : {L"A1", L"B2", L"C2"}) {
                COleDispatchDriver r(exceltest::range(e.sheet, cell, cell));
                std::wstring text = cell;
                // Lower-cases the address, so B2 holds "b2". Each value read back then shows which
                // cell it came from.
                for (auto& ch : text) ch = towlower(ch);
                exceltest::put_text(r, exceltest::kValue2, text.c_str());
            }
            // Merges run in the listed order. In the third case B1:C2 meets the area A1:B1, so
            // both become A1:C2, and only A1's value stays.
            for (const auto& [area, across] : c.merges) {
                COleDispatchDriver r(exceltest::range(e.sheet, area.c_str(), area.c_str()));
                static const BYTE parms[] = VTS_I4;
                r.InvokeHelper(exceltest::kMerge, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, across);
            }
            e.save(win(file));
            e.quit();
        }
        nlohmann::json book = exceltest::read_workbook(dir, at(file));
        ASSERT_EQ(book.size(), 1u);
        EXPECT_EQ(book[0]["merged"], c.merged);
        const auto& cells = book[0]["cells"];
        nlohmann::json values = nlohmann::json::array();
        // Missing cells or values come out as null. In the first case, B2 inside A1:B2 gives null,
        // A1 stays "a1" and C2, outside the area, stays "c2".
        for (const char* cell : {"B2", "A1", "C2"})
            values.push_back(cells.contains(cell) ? cells[cell].value("value", nlohmann::json()) : nlohmann::json());
        EXPECT_EQ(values, c.values);
    }
    // The alert must have been said at least once over all the cases. Each case discards a value
    // that is not in an upper-left cell.
    EXPECT_TRUE(said("excel alert \"Merging cells only keeps the upper-left value and discards other values.\""));
}

// ---- failures -------------------------------------------------------------------

struct FailureCase {
    const char* what;
    std::function<void(ExcelTest&)> setup;
    const char* file;           // saved to, relative to the test folder
    bool starts;                // Excel starts at all
    SCODE scode;                // of the exception SaveCopyAs raises (0: none)
    const char* description;    // part of its text
};

// Runs exports that fail at start or at save, and checks that the failure surfaces, the target is
// untouched and no instance remains.
class ExportFailure : public ExcelTest, public ::testing::WithParamInterface<FailureCase> {
public:
    // Writes "kept" to the target and then holds it open with read sharing only. The save cannot
    // replace the file, but the test can still read the earlier bytes.
    static void lock(ExcelTest& t) {
        exceltest::write_bytes(static_cast<ExportFailure&>(t).at("bom.xlsx"), "kept");
        winsim::lock_file(static_cast<ExportFailure&>(t).at("bom.xlsx"), FILE_SHARE_READ);
    }
};

TEST_P(ExportFailure, IsReportedAndEveryReferenceReleased) {
    const FailureCase& c = GetParam();
    c.setup(*this);
    // Records what the target held before the export. For the missing folder this is whatever
    // read_bytes gives for a path that does not exist.
    std::string before = exceltest::read_bytes(at(c.file));
    SCODE raised = 0;
    CString description;
    bool started = false;
    {
        Exporter e;
        // Start and save both sit inside the try. A start failure returns false without throwing,
        // while a save failure throws a dispatch exception.
        try {
            started = e.start();
            if (started) {
                // A title, one label and no rows is enough to reach the save.
                e.fill(L"T BOM", {L"序号"}, {});
                e.save(win(c.file));
            }
        } catch (COleDispatchException* ex) {
            raised = ex->m_scError;
            description = ex->m_strDescription;
            ex->Delete();
        }
        // Quit runs after a caught failure too. Without it, the instance count checked below would
        // stay above zero.
        e.quit();
    }
    EXPECT_EQ(started, c.starts);
    EXPECT_EQ(raised, c.scode);
    EXPECT_NE(description.Find(sim::wide(c.description).c_str()), -1) << sim::utf8(description.str());
    EXPECT_EQ(exceltest::read_bytes(at(c.file)), before);  // nothing written over
    EXPECT_FALSE(said("file written " + sim::utf8(win(c.file))));
    EXPECT_EQ(said("excel started"), c.starts);
    EXPECT_EQ(excelsim::running_instances(), 0);
}

// Test names come from each case's text, with every character that is not alphanumeric turned into
// an underscore. For example, "folder missing" becomes "folder_missing".
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFailure,
    ::testing::Values(
        FailureCase{"excel not installed", [](ExcelTest&) { winsim::set_class_installed(L"Excel.Application", false); },
                    "bom.xlsx", false, 0, ""},
        FailureCase{"class lookup fails", [](ExcelTest&) { sim::inject("CLSIDFromProgID", 1); }, "bom.xlsx", false,
                    0, ""},
        FailureCase{"server does not start", [](ExcelTest&) { sim::inject("CoCreateInstance", 1); }, "bom.xlsx",
                    false, 0, ""},
        FailureCase{"target held open by another program", ExportFailure::lock, "bom.xlsx", true,
                    static_cast<SCODE>(0x800A03ECu), "being used by another program"},
        FailureCase{"folder missing", [](ExcelTest&) {}, "nowhere/bom.xlsx", true, static_cast<SCODE>(0x800A03ECu),
                    "does not exist"},
        FailureCase{"injected member failure", [](ExcelTest&) { sim::inject("SaveCopyAs", 1); }, "bom.xlsx", true,
                    static_cast<SCODE>(0x800A03ECu), "SaveCopyAs method of Workbook class failed"},
        FailureCase{"injected status of a qualified member",
                    [](ExcelTest&) { sim::inject("Workbook.SaveCopyAs", static_cast<int>(E_ACCESSDENIED)); },
                    "bom.xlsx", true, E_ACCESSDENIED, "SaveCopyAs"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Each bad call must raise a dispatch exception carrying the listed status and a description that
// is not empty.
TEST_F(ExcelTest, CallErrorsRaiseDispatchExceptionsWithTheirStatus) {
    struct Case {
        const char* what;
        std::function<void(Exporter&)> call;
        SCODE scode;
    } cases[] = {
        {"sheet index out of range",
         [](Exporter& e) {
             static const BYTE item[] = VTS_I2;
             LPDISPATCH s = nullptr;
             // The workbook that start makes holds one sheet, as the export test reads back. Item
             // 2 is therefore a bad index.
             e.sheets.InvokeHelper(exceltest::kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &s, item, (short)2);
         },
         DISP_E_BADINDEX},
        {"unknown member", [](Exporter& e) { exceltest::get_object(e.app, 0x7777); }, DISP_E_MEMBERNOTFOUND},
        {"bad address", [](Exporter& e) { exceltest::range(e.sheet, L"A0", L"A1"); }, static_cast<SCODE>(0x800A03ECu)},
        {"AutoFit of cells", [](Exporter& e) {
             COleDispatchDriver r(exceltest::range(e.sheet, L"A1", L"B2"));
             // AutoFit is asked of a block of cells, not of whole rows or columns, and Excel
             // refuses it.
             r.InvokeHelper(exceltest::kAutoFit, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
         },
         static_cast<SCODE>(0x800A03ECu)},
        {"property put without a value", [](Exporter& e) {
             // A property put sent with no argument at all.
             e.app.InvokeHelper(exceltest::kVisible, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, exceltest::kNone);
         },
         DISP_E_PARAMNOTFOUND},
    };
    // One instance serves every case. A failed call leaves it usable for the next one.
    Exporter e;
    ASSERT_TRUE(e.start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCODE raised = 0;
        try {
            c.call(e);
        } catch (COleDispatchException* ex) {
            raised = ex->m_scError;
            EXPECT_FALSE(ex->m_strDescription.IsEmpty());
            ex->Delete();
        }
        EXPECT_EQ(raised, c.scode);
    }
    e.quit();
}

// A call the server never answers (an RPC status: Excel gone, or quit) is
// raised as the class library's general OLE exception, with the status.
TEST_F(ExcelTest, CallsExcelNeverAnsweredRaiseOleExceptions) {
    struct Case {
        const char* what;
        std::function<void(Exporter&)> call;
        SCODE scode;
    } cases[] = {
        {"injected RPC status",
         [](Exporter& e) {
             // The status is injected into SaveCopyAs, so the save fails with the server fault
             // instead of a dispatch error.
             sim::inject("SaveCopyAs", static_cast<int>(RPC_E_SERVERFAULT));
             e.save(L"Z:\\nowhere.xlsx");
         },
         RPC_E_SERVERFAULT},
        {"after Quit",
         [](Exporter& e) {
             // The copy keeps its own reference to the application. After quit, a call through it
             // reaches a server that has disconnected.
             COleDispatchDriver kept(e.app);
             e.quit();
             exceltest::get_object(kept, exceltest::kWorkbooks);
         },
         RPC_E_DISCONNECTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Exporter e;
        ASSERT_TRUE(e.start());
        SCODE raised = 0;
        try {
            c.call(e);
        } catch (COleException* ex) {
            raised = ex->m_sc;
            ex->Delete();
        } catch (COleDispatchException* ex) {
            ex->Delete();
        }
        EXPECT_EQ(raised, c.scode);
        // Clears the injection before quit, so it cannot fail a later case's save.
        sim::clear_injection("SaveCopyAs");
        // Marks the book saved before quitting, as the export does, whenever the driver still
        // holds a workbook.
        if (e.book.m_lpDispatch) exceltest::put_bool(e.book, exceltest::kSaved, TRUE);
        e.quit();
    }
    EXPECT_EQ(excelsim::running_instances(), 0);
}

// ---- accounting -----------------------------------------------------------------

TEST_F(ExcelTest, WhatIsKeptShowsAsALeakAfterTheCommand) {
    // Each case keeps one object of a given kind past quit. The host then reports it as a leak of
    // the command, before the test frees it.
    struct Case {
        const char* kind;
        std::function<void(Exporter&, std::vector<std::function<void()>>&)> keep;
    } cases[] = {
        {"automation",
         [](Exporter& e, auto& later) {
             // Detaching takes the reference out of the driver, so the driver's release leaves it
             // counted.
             LPDISPATCH kept = e.books.DetachDispatch();
             later.push_back([kept] { kept->Release(); });
         }},
        {"CException",
         [](Exporter& e, auto& later) {
             try {
                 exceltest::get_object(e.app, 0x7777);
             } catch (COleDispatchException* ex) {
                 // The exception is deleted only later, so it is still alive when the command
                 // ends.
                 later.push_back([ex] { ex->Delete(); });
             }
         }},
        {"BSTR",
         [](Exporter& e, auto& later) {
             COleDispatchDriver cell(exceltest::range(e.sheet, L"A1", L"A1"));
             exceltest::put_text(cell, exceltest::kValue2, L"kept");
             // The VARIANT receives the cell's text as a BSTR. It stays alive until it is cleared
             // later.
             auto* v = new VARIANT;
             VariantInit(v);
             cell.InvokeHelper(exceltest::kValue2, DISPATCH_PROPERTYGET, VT_VARIANT, v, exceltest::kNone);
             later.push_back([v] {
                 VariantClear(v);
                 delete v;
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<std::function<void()>> later;
        {
            // The check covers the command named here. When it goes out of scope, it reports each
            // kind still alive together with its count.
            sim::LeakCheck check("BwExportBom");
            Exporter e;
            ASSERT_TRUE(e.start());
            c.keep(e, later);
            e.quit();
        }
        EXPECT_TRUE(said("leak " + std::string(c.kind) + " 1 after BwExportBom"));
        // Frees what was kept. After that, no kind may remain counted.
        for (auto& f : later) f();
        EXPECT_TRUE(sim::live_counts().empty());
    }
    // Excel quit, but ran on until the kept reference was released.
    EXPECT_TRUE(said("excel quit"));
    EXPECT_EQ(excelsim::running_instances(), 0);
}

TEST_F(ExcelTest, ReleasingWithoutQuitEndsExcelAndSaysSo) {
    {
        Exporter e;
        ASSERT_TRUE(e.start());
        e.fill(L"T", {L"A", L"B"}, {});
    }  // the drivers release in reverse order; Quit is never called
    EXPECT_TRUE(said("excel ended without quit"));
    EXPECT_FALSE(said("excel quit"));
    EXPECT_EQ(excelsim::running_instances(), 0);
}

}  // namespace
