// The spreadsheet stand-in's cells: addresses as Range takes them, and cells
// made in any order (as a plug-in may fill a table) kept and saved by row and
// column, read back from the file by an independent reader.
#include <excelsim.h>

#include <algorithm>
#include <functional>

#include "excel_test_util.h"

namespace {

using exceltest::ExcelTest;
using exceltest::Exporter;

constexpr DISPID kRow = 0x101, kColumn = 0xF0;

long get_long(COleDispatchDriver& d, DISPID id) {
    long out = 0;
    d.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_I4, &out, exceltest::kNone);
    return out;
}

std::wstring letters(int column) {  // one-based
    std::wstring s;
    for (; column > 0; column = (column - 1) / 26) s.insert(s.begin(), wchar_t(L'A' + (column - 1) % 26));
    return s;
}

// Range(a, a): its first row and column, or 0, 0 when Excel refuses the address.
std::pair<long, long> corner_of(COleDispatchDriver& sheet, const wchar_t* a) {
    try {
        COleDispatchDriver r(exceltest::range(sheet, a, a));
        return {get_long(r, kRow), get_long(r, kColumn)};
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_scError, static_cast<SCODE>(0x800A03ECu));
        e->Delete();
        return {0, 0};
    }
}

TEST_F(ExcelTest, RangeReadsCellAddressesAndRefusesOnesOutsideTheSheet) {
    struct Case {
        const wchar_t* address;
        long row, column;  // 0, 0: refused
    } cases[] = {
        {L"A1", 1, 1},          {L"b2", 2, 2},          {L"Z9", 9, 26},        {L"AA10", 10, 27},
        {L"XFD1048576", 1048576, 16384},                {L"A01", 1, 1},        {L"$D$4", 4, 4},
        {L" C3", 3, 3},         {L"C 3", 3, 3},         {L"XFE1", 0, 0},       {L"A1048577", 0, 0},
        {L"A0", 0, 0},          {L"1A", 0, 0},          {L"A", 0, 0},          {L"7", 0, 0},
        {L"", 0, 0},            {L"A1B", 0, 0},         {L"Ａ1", 0, 0},         {L"AAAAAAAAAAAAAAAA1", 0, 0},
        {L"A99999999999999999999", 0, 0},
    };
    Exporter e;
    ASSERT_TRUE(e.start());
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::utf8(c.address));
        auto [row, column] = corner_of(e.sheet, c.address);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
    e.quit();
}

// What AutoFit found is what is saved: a row keeps the height fitted to the
// fonts it had then, a column's own font counts for the rows, and text in a
// merged area's lower rows does not widen its column.
TEST_F(ExcelTest, AutoFitKeepsFontsOfCellsAndColumnsAndLeavesMergedAreasOut) {
    {
        Exporter e;
        ASSERT_TRUE(e.start());
        COleDispatchDriver r, part, font;
        auto text = [&](const wchar_t* a, const wchar_t* v) {
            r.AttachDispatch(exceltest::range(e.sheet, a, a));
            exceltest::put_text(r, exceltest::kValue2, v);
        };
        auto size = [&](const wchar_t* a, bool whole_column, long points) {
            r.AttachDispatch(exceltest::range(e.sheet, a, a));
            if (whole_column) {
                part.AttachDispatch(exceltest::get_object(r, exceltest::kEntireColumn));
                font.AttachDispatch(exceltest::get_object(part, exceltest::kFont));
            } else {
                font.AttachDispatch(exceltest::get_object(r, exceltest::kFont));
            }
            exceltest::put_long(font, exceltest::kSize, points);
        };
        text(L"A1", L"title");
        size(L"A1", false, 20);
        size(L"C1", true, 24);  // before its cell is made: the cell has no font of its own
        text(L"C3", L"in a large column");
        // E1:E3 merged, then text put into the whole area: its lower rows hold it too.
        r.AttachDispatch(exceltest::range(e.sheet, L"E1", L"E3"));
        static const BYTE across[] = VTS_I4;
        r.InvokeHelper(exceltest::kMerge, DISPATCH_METHOD, VT_EMPTY, nullptr, across, (long)0);
        exceltest::put_text(r, exceltest::kValue2, L"a long text in the merged area that must not widen column E");
        for (DISPID lines : {exceltest::kColumns, exceltest::kRows}) {
            r.AttachDispatch(exceltest::get_object(e.sheet, lines));
            r.InvokeHelper(exceltest::kAutoFit, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
        }
        size(L"A1", false, 30);  // after the fit: row 1 keeps its fitted height
        font.ReleaseDispatch();
        part.ReleaseDispatch();
        r.ReleaseDispatch();
        e.save(win("fit.xlsx"));
        e.quit();
    }
    nlohmann::json book = exceltest::read_workbook(dir, at("fit.xlsx"));
    ASSERT_EQ(book.size(), 1u);
    const auto& sheet = book[0];
    EXPECT_EQ(sheet["heights"].value("1", 0.0), 27.0);   // 20 points, in whole pixels
    EXPECT_EQ(sheet["heights"].value("3", 0.0), 32.25);  // the column's 24 points
    EXPECT_TRUE(sheet["widths"].contains("C")) << sheet.dump();
    EXPECT_FALSE(sheet["widths"].contains("E")) << sheet.dump();
}

// Orders in which the cells of a grid are filled: the file holds the same
// cells whatever the order.
struct FillOrder {
    const char* name;
    int rows, columns;
    std::function<std::vector<std::pair<int, int>>(int, int)> cells;  // (row, column), one-based
};

void PrintTo(const FillOrder& o, std::ostream* os) { *os << o.name; }

std::vector<std::pair<int, int>> row_by_row(int rows, int columns) {
    std::vector<std::pair<int, int>> out;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) out.emplace_back(r, c);
    return out;
}

class FillOrderTest : public ExcelTest, public ::testing::WithParamInterface<FillOrder> {};

TEST_P(FillOrderTest, SavedFileHoldsEveryCellAtItsPlace) {
    const FillOrder& o = GetParam();
    auto text = [](int r, int c) { return L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c) + L"值"; };
    {
        Exporter e;
        ASSERT_TRUE(e.start());
        COleDispatchDriver r;
        for (auto [row, column] : o.cells(o.rows, o.columns)) {
            std::wstring a = letters(column) + std::to_wstring(row);
            r.AttachDispatch(exceltest::range(e.sheet, a.c_str(), a.c_str()));
            exceltest::put_text(r, exceltest::kValue2, text(row, column).c_str());
        }
        r.AttachDispatch(exceltest::get_object(e.sheet, exceltest::kUsedRange));
        COleDispatchDriver lines(exceltest::get_object(r, exceltest::kRows));
        EXPECT_EQ(get_long(lines, exceltest::kCount), o.rows);
        lines.AttachDispatch(exceltest::get_object(r, exceltest::kColumns));
        EXPECT_EQ(get_long(lines, exceltest::kCount), o.columns);
        r.ReleaseDispatch();
        e.save(win("order.xlsx"));
        e.quit();
    }
    nlohmann::json book = exceltest::read_workbook(dir, at("order.xlsx"));
    ASSERT_EQ(book.size(), 1u);
    const auto& cells = book[0]["cells"];
    EXPECT_EQ(cells.size(), static_cast<size_t>(o.rows * o.columns));
    for (int r = 1; r <= o.rows; ++r)
        for (int c = 1; c <= o.columns; ++c) {
            std::string a = sim::utf8(letters(c)) + std::to_string(r);
            ASSERT_TRUE(cells.contains(a)) << a;
            EXPECT_EQ(cells[a]["value"], sim::utf8(text(r, c))) << a;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, FillOrderTest,
    ::testing::Values(
        FillOrder{"RowByRow", 30, 5, row_by_row},
        FillOrder{"LastCellFirst", 150, 3,
                  [](int rows, int columns) {
                      auto v = row_by_row(rows, columns);
                      std::reverse(v.begin(), v.end());
                      return v;
                  }},
        FillOrder{"ColumnByColumnAcrossAWideRow", 4, 200,
                  [](int rows, int columns) {
                      std::vector<std::pair<int, int>> out;
                      for (int c = columns; c >= 1; --c)
                          for (int r = 1; r <= rows; ++r) out.emplace_back(r, c);
                      return out;
                  }},
        FillOrder{"OddThenEvenAndShuffled", 90, 90,
                  [](int rows, int columns) {
                      auto v = row_by_row(rows, columns);
                      std::stable_partition(v.begin(), v.end(), [](auto& p) { return (p.first + p.second) % 2; });
                      // A fixed shuffle: every 7th cell of the rest.
                      std::vector<std::pair<int, int>> out;
                      for (size_t start = 0; start < 7; ++start)
                          for (size_t i = start; i < v.size(); i += 7) out.push_back(v[i]);
                      return out;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
