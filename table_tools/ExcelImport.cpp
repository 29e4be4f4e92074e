// Reading a workbook through Excel: open, count the used rows, read cells
// one by one, close. Every reference taken is released before returning.
#include <cwchar>

#include "Brasswork.h"
#include "BwExcelDispatch.h"
#include "BwExcelImport.h"

namespace {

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

long ExcelUsedRowCount(ExcelBook& excel) {
    COleDispatchDriver used(GetObject(excel.sheet, kUsedRange));
    COleDispatchDriver rows(GetObject(used, kRows));
    long count = 0;
    rows.InvokeHelper(kCount, DISPATCH_PROPERTYGET, VT_I4, &count, (const BYTE*)VTS_NONE);
    return count;
}

CString ExcelCellText(ExcelBook& excel, long row, long column) {
    COleDispatchDriver cells(GetObject(excel.sheet, kCells));
    VARIANT item;
    VariantInit(&item);
    cells.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_VARIANT, &item, (const BYTE*)(VTS_I4 VTS_I4), row, column);
    if (item.vt != VT_DISPATCH || !item.pdispVal) {
        VariantClear(&item);
        return CString();
    }
    // The driver takes over the cell's reference; the variant lets go of it.
    COleDispatchDriver cell(item.pdispVal);
    item.vt = VT_EMPTY;
    item.pdispVal = NULL;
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
        }
    }
    ExcelQuit(excel);
}
