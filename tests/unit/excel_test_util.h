// Shared pieces of the spreadsheet stand-in tests: a fresh folder and host
// state per test, a small exporter that drives Excel through the class
// library's dispatch driver exactly as the plug-in's export does, and an
// independent reader of the saved file (openpyxl under the system Python).
#pragma once

#include <afxdisp.h>
#include <gtest/gtest.h>
#include <sim/host.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "winsim.h"

namespace exceltest {

inline const BYTE kNone[] = VTS_NONE;

// The dispatch identifiers Excel publishes.
enum : DISPID {
    kWorkbooks = 0x23C, kAdd = 0xB5, kOpen = 0x783, kSheets = 0x1E5, kWorksheets = 0x1EE, kActiveSheet = 0x133,
    kItem = 0xAA, kRange = 0xC5, kCells = 0xEE, kUsedRange = 0x19C, kColumns = 0xF1, kRows = 0x102,
    kValue2 = 0x56C, kMerge = 0x234, kInterior = 0x81, kEntireColumn = 0xF6, kHorizontalAlignment = 0x88,
    kFont = 0x92, kAutoFit = 0xED, kCount = 0x76, kColor = 0x63, kColorIndex = 0x61, kBold = 0x60, kSize = 0x68,
    kVisible = 0x22E, kUserControl = 0x4BA, kSaveCopyAs = 0xAF, kSaved = 0x12A, kClose = 0x115, kQuit = 0x12E
};

inline LPDISPATCH get_object(COleDispatchDriver& d, DISPID id) {
    LPDISPATCH out = nullptr;
    d.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &out, kNone);
    return out;
}

// Range(Cell1, Cell2) of a worksheet, as the export asks for it.
inline LPDISPATCH range(COleDispatchDriver& sheet, const wchar_t* cell1, const wchar_t* cell2) {
    static const BYTE parms[] = VTS_VARIANT VTS_VARIANT;
    COleVariant a(cell1), b(cell2);
    LPDISPATCH out = nullptr;
    sheet.InvokeHelper(kRange, DISPATCH_PROPERTYGET, VT_DISPATCH, &out, parms, &a, &b);
    return out;
}

inline void put_long(COleDispatchDriver& d, DISPID id, long v) {
    static const BYTE parms[] = VTS_I4;
    d.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, v);
}

inline void put_short(COleDispatchDriver& d, DISPID id, short v) {
    static const BYTE parms[] = VTS_I2;
    d.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, v);
}

inline void put_bool(COleDispatchDriver& d, DISPID id, BOOL v) {
    static const BYTE parms[] = VTS_BOOL;
    d.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, v);
}

inline void put_text(COleDispatchDriver& d, DISPID id, const wchar_t* v) {
    static const BYTE parms[] = VTS_BSTR;
    d.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, parms, v);
}

// One table row of the dialog: its texts and which cells are shaded.
struct Row {
    std::vector<std::wstring> cells;
    std::vector<bool> shaded;
};

// The export's call sequence: title row, label row, data rows, fitting,
// hiding, save, release, quit. References are held in drivers and released
// on every path, the application's last.
struct Exporter {
    COleDispatchDriver app, books, book, sheets, sheet;

    // Start and first sheet; false when Excel cannot be started.
    bool start() {
        if (!app.CreateDispatch(L"Excel.Application")) return false;
        books.AttachDispatch(get_object(app, kWorkbooks));
        static const BYTE parms[] = VTS_VARIANT;
        COleVariant missing((long)DISP_E_PARAMNOTFOUND, VT_ERROR);
        LPDISPATCH b = nullptr;
        books.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &b, parms, &missing);
        book.AttachDispatch(b);
        sheets.AttachDispatch(get_object(book, kSheets));
        static const BYTE item[] = VTS_I2;
        LPDISPATCH s = nullptr;
        sheets.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &s, item, (short)1);
        sheet.AttachDispatch(s);
        return true;
    }

    static std::wstring address(int col, int row) { return std::wstring(1, wchar_t(L'A' + col)) + std::to_wstring(row); }

    void fill(const std::wstring& title, const std::vector<std::wstring>& labels, const std::vector<Row>& rows) {
        COleDispatchDriver r, part;
        std::wstring last = address(static_cast<int>(labels.size()) - 1, 1);
        r.AttachDispatch(range(sheet, L"A1", L"A1"));
        put_text(r, kValue2, title.c_str());
        r.AttachDispatch(range(sheet, L"A1", last.c_str()));
        static const BYTE across[] = VTS_I4;
        r.InvokeHelper(kMerge, DISPATCH_METHOD, VT_EMPTY, nullptr, across, (long)0);
        r.AttachDispatch(range(sheet, L"A1", L"A1"));
        part.AttachDispatch(get_object(r, kInterior));
        put_long(part, kColor, 65535);
        r.AttachDispatch(range(sheet, L"A1", last.c_str()));
        part.AttachDispatch(get_object(r, kEntireColumn));
        put_long(part, kHorizontalAlignment, -4108);
        part.AttachDispatch(get_object(r, kFont));
        put_short(part, kBold, 1);
        put_long(part, kSize, 16);

        for (size_t j = 0; j < labels.size(); ++j) {
            std::wstring a = address(static_cast<int>(j), 2);
            r.AttachDispatch(range(sheet, a.c_str(), a.c_str()));
            put_text(r, kValue2, labels[j].c_str());
            part.AttachDispatch(get_object(r, kEntireColumn));
            put_long(part, kHorizontalAlignment, -4108);
            part.AttachDispatch(get_object(r, kFont));
            put_short(part, kBold, 1);
        }
        for (size_t k = 0; k < rows.size(); ++k)
            for (size_t j = 0; j < rows[k].cells.size(); ++j) {
                std::wstring a = address(static_cast<int>(j), static_cast<int>(k) + 3);
                r.AttachDispatch(range(sheet, a.c_str(), a.c_str()));
                put_text(r, kValue2, rows[k].cells[j].c_str());
                if (j < rows[k].shaded.size() && rows[k].shaded[j]) {
                    part.AttachDispatch(get_object(r, kInterior));
                    put_long(part, kColorIndex, 35);
                }
            }
        for (DISPID lines : {kColumns, kRows}) {
            r.AttachDispatch(get_object(sheet, lines));
            r.InvokeHelper(kAutoFit, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone);
        }
    }

    void save(const std::wstring& path) {
        put_bool(app, kVisible, FALSE);
        put_bool(app, kUserControl, FALSE);
        static const BYTE parms[] = VTS_BSTR;
        book.InvokeHelper(kSaveCopyAs, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, path.c_str());
        put_bool(book, kSaved, TRUE);
    }

    // Every reference but the application's, then Quit, then the application.
    void quit() {
        sheet.ReleaseDispatch();
        sheets.ReleaseDispatch();
        book.ReleaseDispatch();
        books.ReleaseDispatch();
        if (app.m_lpDispatch) app.InvokeHelper(kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone);
        app.ReleaseDispatch();
    }
};

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs a Python program under the system interpreter (the one with openpyxl)
// and answers what it printed; an empty answer when it failed.
inline std::string run_python(const std::string& dir, const std::string& program, const std::string& arg) {
    std::string script = dir + "/script.py", out = dir + "/script.out";
    write_bytes(script, program);
    std::string cmd = "/usr/bin/python3 '" + script + "' '" + arg + "' > '" + out + "' 2> '" + dir + "/script.err'";
    if (std::system(cmd.c_str()) != 0) {
        ADD_FAILURE() << "python failed: " << read_bytes(dir + "/script.err");
        return {};
    }
    return read_bytes(out);
}

// Values, merged areas, fills, fonts, alignments, column widths and row
// heights of every sheet, as openpyxl reads them. The file is handed over as
// an open file so that any extension is accepted.
inline nlohmann::json read_workbook(const std::string& dir, const std::string& path) {
    static const char* program = R"(import json, sys, openpyxl
wb = openpyxl.load_workbook(open(sys.argv[1], 'rb'))
out = []
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            d = {}
            if c.value is not None:
                d['value'] = c.value
            if c.fill is not None and c.fill.fill_type == 'solid':
                d['fill'] = c.fill.fgColor.rgb
            if c.font is not None and c.font.b:
                d['bold'] = True
            if c.font is not None and c.font.sz is not None and float(c.font.sz) != 11:
                d['size'] = float(c.font.sz)
            if c.alignment is not None and c.alignment.horizontal:
                d['align'] = c.alignment.horizontal
            if d:
                cells[c.coordinate] = d
    widths = {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth}
    heights = {str(k): v.height for k, v in ws.row_dimensions.items() if v.height}
    out.append({'name': ws.title, 'cells': cells, 'widths': widths, 'heights': heights,
                'merged': sorted(str(r) for r in ws.merged_cells.ranges)})
print(json.dumps(out, ensure_ascii=False))
)";
    std::string text = run_python(dir, program, path);
    if (text.empty()) return nlohmann::json::array();
    return nlohmann::json::parse(text);
}

class ExcelTest : public ::testing::Test {
protected:
    std::string dir;  // Linux path of the test's folder
    std::filesystem::path start_dir;  // a played trail moves into its working directory

    void SetUp() override {
        start_dir = std::filesystem::current_path();
        sim::reset_all();
        char tmpl[] = "/tmp/bw-excel-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        sim::settings().profile_dir = dir + "/profile";
    }

    void TearDown() override {
        EXPECT_TRUE(sim::live_counts().empty()) << "left over after the test";
        sim::reset_all();
        std::error_code ec;
        std::filesystem::current_path(start_dir, ec);
        std::filesystem::remove_all(dir, ec);
    }

    std::wstring win(const std::string& rel) const { return winsim::to_windows(dir) + L"\\" + sim::wide(rel); }
    std::string at(const std::string& rel) const { return dir + "/" + rel; }
    bool said(const std::string& line) const {
        for (const auto& l : sim::transcript())
            if (l == line) return true;
        return false;
    }
};

}  // namespace exceltest
