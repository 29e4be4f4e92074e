// Range.End as Ctrl+arrow moves: along a block of values to its far end,
// across empty cells to the next value, else to the sheet's edge; formats do
// not stop it.
#include <excelsim.h>

#include "excel_test_util.h"

namespace {

using exceltest::ExcelTest;
using exceltest::Exporter;

constexpr DISPID kEnd = 0x1F4, kRow = 0x101, kColumn = 0xF0;

// Row and column reached from a cell in a direction.
std::pair<long, long> end_of(COleDispatchDriver& sheet, const wchar_t* from, long direction) {
    COleDispatchDriver start(exceltest::range(sheet, from, from));
    static const BYTE parms[] = VTS_I4;
    LPDISPATCH reached = nullptr;
    start.InvokeHelper(kEnd, DISPATCH_PROPERTYGET, VT_DISPATCH, &reached, parms, direction);
    COleDispatchDriver cell(reached);
    long row = 0, column = 0;
    cell.InvokeHelper(kRow, DISPATCH_PROPERTYGET, VT_I4, &row, exceltest::kNone);
    cell.InvokeHelper(kColumn, DISPATCH_PROPERTYGET, VT_I4, &column, exceltest::kNone);
    return {row, column};
}

TEST_F(ExcelTest, EndMovesAsCtrlArrow) {
    const long up = -4162, down = -4121, left = -4159, right = -4161;
    Exporter x;
    ASSERT_TRUE(x.start());
    // Column B: values in B3:B5 and B9; a bold empty cell at the last row.
    for (const wchar_t* cell : {L"B3", L"B4", L"B5", L"B9", L"D4"}) {
        COleDispatchDriver r(exceltest::range(x.sheet, cell, cell));
        exceltest::put_text(r, exceltest::kValue2, L"v");
    }
    {
        COleDispatchDriver r(exceltest::range(x.sheet, L"B1048576", L"B1048576"));
        COleDispatchDriver font(exceltest::get_object(r, exceltest::kFont));
        exceltest::put_short(font, exceltest::kBold, 1);
    }
    struct Case {
        const wchar_t* from;
        long direction;
        std::pair<long, long> reached;
    };
    const Case cases[] = {
        {L"B1048576", up, {9, 2}},  // the format does not count
        {L"B9", up, {5, 2}},        // a lone value: to the next one
        {L"B5", up, {3, 2}},        // inside a block: to its top
        {L"B3", up, {1, 2}},        // nothing above: the edge
        {L"B1", down, {3, 2}},      {L"B3", down, {5, 2}},       {L"B9", down, {1048576, 2}},
        {L"A4", right, {4, 2}},     {L"B4", right, {4, 4}},      {L"D4", right, {4, 16384}},
        {L"D4", left, {4, 2}},      {L"A1", left, {1, 1}},       {L"A1", up, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sim::utf8(c.from) + " " + std::to_string(c.direction));
        EXPECT_EQ(end_of(x.sheet, c.from, c.direction), c.reached);
    }
    x.quit();
}

}  // namespace
