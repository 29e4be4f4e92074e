// Reading a workbook through Excel: open, count the used rows, read cells
// one by one, close. Every reference taken is released before returning.
#include <cwchar>

#include "Brasswork.h"
#include "BwExcelDispatch.h"
#include "BwExcelImport.h"

namespace {

const long kXlUp = -4162;

LPDISPATCH GetObject(COleDispatchDriver& from, DISPID id, long argument) {
    LPDISPATCH result = NULL;
    from.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, (const BYTE*)VTS_I4, argument);
    return result;
}

// Value2 of a number: "%f", cut before the first ".".
CString NumberText(double value) {
    wchar_t buffer[512];
    swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%f", value);
    CString text(buffer);
    int point = text.Find(L'.');
    return point < 0 ? text : text.Left(point);
}

}  // namespace

void ExcelOpenWorkbook(ExcelBook& excel, const CString& path) {
    excel.books.AttachDispatch(GetObject(excel.app, kWorkbooks));
    COleVariant file(path);
    COleVariant missing((long)DISP_E_PARAMNOTFOUND, VT_ERROR);
    LPDISPATCH book = NULL;
    excel.books.InvokeHelper(
        kOpen, DISPATCH_METHOD, VT_DISPATCH, &book,
        (const BYTE*)(VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT
                          VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT),
        (LPCVARIANT)&file, (LPCVARIANT)&missing, (LPCVARIANT)&missing, (LPCVARIANT)&missing, (LPCVARIANT)&missing,
        (LPCVARIANT)&missing, (LPCVARIANT)&missing, (LPCVARIANT)&missing, (LPCVARIANT)&missing, (LPCVARIANT)&missing,
        (LPCVARIANT)&missing, (LPCVARIANT)&missing, (LPCVARIANT)&missing, (LPCVARIANT)&missing, (LPCVARIANT)&missing);
    excel.book.AttachDispatch(book);
    excel.sheets.AttachDispatch(GetObject(excel.book, kWorksheets));
    excel.sheets.ReleaseDispatch();
    excel.sheet.AttachDispatch(GetObject(excel.book, kActiveSheet));
}

namespace {

// The sheet's cell (row, column); NULL when Excel gives no object.
LPDISPATCH CellGet(ExcelBook& excel, long row, long column) {
    COleDispatchDriver cells(GetObject(excel.sheet, kCells));
    VARIANT item;
    VariantInit(&item);
    cells.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_VARIANT, &item, (const BYTE*)(VTS_I4 VTS_I4), row, column);
    if (item.vt != VT_DISPATCH || !item.pdispVal) {
        VariantClear(&item);
        return NULL;
    }
    // The caller takes over the cell's reference; the variant lets go of it.
    return item.pdispVal;
}

long RowOf(COleDispatchDriver& range) {
    long row = 0;
    range.InvokeHelper(kRow, DISPATCH_PROPERTYGET, VT_I4, &row, (const BYTE*)VTS_NONE);
    return row;
}

}  // namespace

long ExcelLastValueRow(ExcelBook& excel, long columns) {
    long bottom = 0;
    {
        COleDispatchDriver used(GetObject(excel.sheet, kUsedRange));
        COleDispatchDriver rows(GetObject(used, kRows));
        long count = 0;
        rows.InvokeHelper(kCount, DISPATCH_PROPERTYGET, VT_I4, &count, (const BYTE*)VTS_NONE);
        // Empty rows above the used range are not in its count.
        bottom = RowOf(used) + count - 1;
    }
    // A stray format can stretch the used range down to the sheet's last
    // row; from its bottom, each column's last value is one step up.
    long last = 0;
    for (long column = 1; column <= columns; ++column) {
        COleDispatchDriver cell(CellGet(excel, bottom, column));
        if (!cell.m_lpDispatch) continue;
        VARIANT value;
        VariantInit(&value);
        cell.InvokeHelper(kValue2, DISPATCH_PROPERTYGET, VT_VARIANT, &value, (const BYTE*)VTS_NONE);
        bool filled = value.vt != VT_EMPTY;
        VariantClear(&value);
        if (filled) return bottom;
        COleDispatchDriver up(GetObject(cell, kEnd, kXlUp));
        long row = RowOf(up);
        if (row > last) last = row;
    }
    return last;
}

CString ExcelCellText(ExcelBook& excel, long row, long column) {
    COleDispatchDriver cell(CellGet(excel, row, column));
    if (!cell.m_lpDispatch) return CString();
    VARIANT value;
    VariantInit(&value);
    cell.InvokeHelper(kValue2, DISPATCH_PROPERTYGET, VT_VARIANT, &value, (const BYTE*)VTS_NONE);
    CString text;
    if (value.vt == VT_BSTR) text = value.bstrVal ? CString(value.bstrVal) : CString();
    else if (value.vt == VT_R8) text = NumberText(value.dblVal);
    VariantClear(&value);
    return text;
}

void ExcelCloseAndQuit(ExcelBook& excel) {
    if (excel.book.m_lpDispatch) {
        try {
            excel.book.InvokeHelper(kClose, DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_NONE);
        } catch (COleDispatchException* e) {
            e->Delete();
        } catch (COleException* e) {
            e->Delete();
        }
    }
    ExcelQuit(excel);
}
