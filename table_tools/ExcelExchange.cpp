// The Excel exchange of the table tools: Excel is started invisible for one
// export or import, driven late-bound by dispatch identifiers, one cell range
// per value, and quit afterwards.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdio>

#include "Brasswork.h"
#include "BwExcelDispatch.h"
#include "BwTables.h"

// Reads a property that returns an object. The interface is handed to the caller, which wraps it
// in a driver that later releases it.
LPDISPATCH GetObject(COleDispatchDriver& from, DISPID id) {
    LPDISPATCH result = NULL;
    from.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, (const BYTE*)VTS_NONE);
    return result;
}

namespace {

// Value written to HorizontalAlignment by CentreColumns.
const long kCentred = -4108;

void Put(COleDispatchDriver& on, DISPID id, const COleVariant& value) {
    on.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, (const BYTE*)VTS_VARIANT, (LPCVARIANT)&value);
}

void PutBool(COleDispatchDriver& on, DISPID id, BOOL value) {
    on.InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, (const BYTE*)VTS_BOOL, value);
}

// The range from one cell address to another.
void RangeGet(ExcelBook& excel, const CString& first, const CString& last, COleDispatchDriver& range) {
    COleVariant cell1(first), cell2(last);
    LPDISPATCH result = NULL;
    // Range with two arguments gives the block from first to last. The same address twice gives
    // one cell.
    excel.sheet.InvokeHelper(kRange, DISPATCH_PROPERTYGET, VT_DISPATCH, &result,
                             (const BYTE*)(VTS_VARIANT VTS_VARIANT), (LPCVARIANT)&cell1, (LPCVARIANT)&cell2);
    // AttachDispatch first lets go of any range the driver already holds, so one driver can be
    // reused in a loop.
    range.AttachDispatch(result);
}

void CentreColumns(COleDispatchDriver& range) {
    // Alignment is set on the entire columns, so cells written later in those columns are centred
    // too.
    COleDispatchDriver column(GetObject(range, kEntireColumn));
    Put(column, kHorizontalAlignment, COleVariant(kCentred));
}

void AutoFit(COleDispatchDriver& range) {
    VARIANT ignored;
    VariantInit(&ignored);
    // AutoFit's return value is taken into a variant only so that it can be cleared.
    range.InvokeHelper(kAutoFit, DISPATCH_METHOD, VT_VARIANT, &ignored, (const BYTE*)VTS_NONE);
    VariantClear(&ignored);
}

}  // namespace

ExcelBook::~ExcelBook() {
    // Roles released in reverse order of taking them.
    sheet.ReleaseDispatch();
    sheets.ReleaseDispatch();
    book.ReleaseDispatch();
    books.ReleaseDispatch();
    app.ReleaseDispatch();
}

// FALSE when Excel cannot be started. Every other call here assumes that app holds an instance.
BOOL ExcelStart(ExcelBook& excel) { return excel.app.CreateDispatch(L"Excel.Application"); }

void ExcelNewWorkbook(ExcelBook& excel) {
    excel.books.AttachDispatch(GetObject(excel.app, kWorkbooks));
    // An error variant carrying DISP_E_PARAMNOTFOUND stands for an omitted optional argument, so
    // Add makes a default workbook.
    COleVariant missing((long)DISP_E_PARAMNOTFOUND, VT_ERROR);
    LPDISPATCH book = NULL;
    excel.books.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &book, (const BYTE*)VTS_VARIANT,
                             (LPCVARIANT)&missing);
    excel.book.AttachDispatch(book);
    excel.sheets.AttachDispatch(GetObject(excel.book, kSheets));
    COleVariant first((short)1);
    LPDISPATCH sheet = NULL;
    // Item(1) gives the first sheet, which receives the whole export.
    excel.sheets.InvokeHelper(kItem, DISPATCH_PROPERTYGET, VT_DISPATCH, &sheet, (const BYTE*)VTS_VARIANT,
                              (LPCVARIANT)&first);
    excel.sheet.AttachDispatch(sheet);
}

CString ExcelCellName(int column, int row) {
    CString name;
    // Only one letter is produced: column 0 gives "A", 25 gives "Z", and (1, 3) gives "B3". Past
    // 25 the letter is not a column name, which is why the export refuses more than 26 columns.
    name.Format(L"%c%d", static_cast<wchar_t>(L'A' + column), row);
    return name;
}

void ExcelTitleRow(ExcelBook& excel, const CString& title, int columns) {
    COleDispatchDriver range;
    RangeGet(excel, L"A1", L"A1", range);
    Put(range, kValue2, COleVariant(title));
    COleDispatchDriver title_range;
    // The title is merged across the table's width: 5 columns give A1:E1, and 0 columns still give
    // A1:A1.
    RangeGet(excel, L"A1", ExcelCellName(columns > 0 ? columns - 1 : 0, 1), title_range);
    COleVariant across(0L);
    title_range.InvokeHelper(kMerge, DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_VARIANT,
                             (LPCVARIANT)&across);
    COleDispatchDriver interior(GetObject(range, kInterior));
    Put(interior, kColor, COleVariant(65535L));
    CentreColumns(title_range);
    COleDispatchDriver font(GetObject(title_range, kFont));
    Put(font, kBold, COleVariant((short)1));
    Put(font, kSize, COleVariant(16L));
}

void ExcelLabelRow(ExcelBook& excel, const CStringArray& labels) {
    COleDispatchDriver range;
    for (int j = 0; j < labels.GetSize(); ++j) {
        // Labels go in row 2, under the title. Column j here is the column that data cell j uses.
        CString cell = ExcelCellName(j, 2);
        RangeGet(excel, cell, cell, range);
        Put(range, kValue2, COleVariant(labels[j]));
        CentreColumns(range);
        COleDispatchDriver font(GetObject(range, kFont));
        Put(font, kBold, COleVariant((short)1));
    }
}

void ExcelCellPut(ExcelBook& excel, int column, int row, const CString& text, BOOL shade) {
    COleDispatchDriver range;
    CString cell = ExcelCellName(column, row);
    RangeGet(excel, cell, cell, range);
    Put(range, kValue2, COleVariant(text));
    if (shade) {
        COleDispatchDriver interior(GetObject(range, kInterior));
        // Shaded cells get an interior colour index, while the others keep the default fill.
        Put(interior, kColorIndex, COleVariant(35L));
    }
}

void ExcelSaveCopy(ExcelBook& excel, const CString& path) {
    COleDispatchDriver columns(GetObject(excel.sheet, kColumns));
    // Columns and rows are fitted to their content before saving.
    AutoFit(columns);
    COleDispatchDriver rows(GetObject(excel.sheet, kRows));
    AutoFit(rows);
    PutBool(excel.app, kVisible, FALSE);
    PutBool(excel.app, kUserControl, FALSE);
    COleVariant file(path);
    excel.book.InvokeHelper(kSaveCopyAs, DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_VARIANT,
                            (LPCVARIANT)&file);
    // Marking the book saved keeps Quit from raising an unsaved-changes prompt in the hidden
    // instance.
    PutBool(excel.book, kSaved, TRUE);
}

void ExcelQuit(ExcelBook& excel) {
    // Child objects are released first, so only the application reference is still held when Quit
    // is called.
    excel.sheet.ReleaseDispatch();
    excel.sheets.ReleaseDispatch();
    excel.book.ReleaseDispatch();
    excel.books.ReleaseDispatch();
    if (excel.app.m_lpDispatch) {
        // A failing Quit is swallowed so that app is still released below. This function also
        // serves as cleanup after other failures.
        try {
            excel.app.InvokeHelper(kQuit, DISPATCH_METHOD, VT_EMPTY, NULL, (const BYTE*)VTS_NONE);
        } catch (COleDispatchException* e) {
            e->Delete();
        } catch (COleException* e) {
            e->Delete();
        }
    }
    excel.app.ReleaseDispatch();
}

void ExcelDiscard(ExcelBook& excel) {
    // A hidden instance asked about unsaved changes would wait for an answer
    // nobody can give.
    if (excel.book.m_lpDispatch) {
        try {
            PutBool(excel.book, kSaved, TRUE);
        } catch (COleDispatchException* e) {
            e->Delete();
        } catch (COleException* e) {
            e->Delete();
        }
    }
    ExcelQuit(excel);
}

BOOL ExcelTargetReadOnly(const CString& path) {
    // A missing file gives INVALID_FILE_ATTRIBUTES and so is not read-only. A directory is never
    // reported either.
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (attributes & FILE_ATTRIBUTE_READONLY);
}

BOOL ExcelTargetHeldOpen(const CString& path) {
    // The file is opened with the given access mask and read-only sharing. An access-denied or
    // sharing-violation error counts as the file being held open elsewhere.
    HANDLE probe = CreateFileW(path, 0x1F01FF, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (probe == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // Any other error, such as a missing file, is not taken as a lock, so a new path passes.
        return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(probe);
    return FALSE;
}

void ExcelTableExport(const char* dialog, const char* table, const CString& title, const CString& path,
                      const std::vector<std::string>& columns, BOOL shade) {
    // The exclusive probe fails on a read-only file too; that is no open workbook.
    if (ExcelTargetReadOnly(path)) {
        MessageText = path + L"文件为只读，请取消只读属性后重试";
        ProductMessageBox(MessageText);
        return;
    }
    if (ExcelTargetHeldOpen(path)) {
        MessageText = path + L"文件已在excel打开，请关闭后重试";
        ProductMessageBox(MessageText);
        return;
    }
    CStringArray labels;
    {
        LabelArray column_labels;
        ProUITableColumnlabelsGet(dialog, table, &column_labels.count, &column_labels.labels);
        for (int j = 0; j < column_labels.count; ++j) labels.Add(column_labels.labels[j]);
    }
    int rows = 0;
    {
        LabelArray row_labels;
        ProUITableRowlabelsGet(dialog, table, &row_labels.count, &row_labels.labels);
        rows = row_labels.count;
    }
    // Given column names win. An empty list means the Bom table's own names, "num" then
    // "param1".."paramN-1" for N labels, as BuildTitleColumns makes them.
    std::vector<std::string> cells = columns;
    if (cells.empty()) {
        for (int j = 0; j < labels.GetSize(); ++j) cells.push_back(j == 0 ? "num" : "param" + std::to_string(j));
    }

    ExcelBook excel;
    if (!ExcelStart(excel)) {
        AfxMessageBox(L"创建Excel失败");
        return;
    }
    try {
        ExcelNewWorkbook(excel);
        // More than 26 labels would run ExcelCellName past "Z".
        if (labels.GetSize() > 26) {
            AfxMessageBox(L"bom表格列数不得大于26列");
            // Nothing is saved; the invisible instance is not left running.
            ExcelQuit(excel);
            return;
        }
        ExcelTitleRow(excel, title, labels.GetSize());
        ExcelLabelRow(excel, labels);
        for (int k = 1; k <= rows; ++k) {
            char row[32];
            // Rows are read by the names "1".."rows", the names the Bom listing gives them.
            std::snprintf(row, sizeof row, "%d", k);
            for (size_t j = 0; j < cells.size(); ++j) {
                HostText text;
                ProUITableCellLabelGet(dialog, table, row, cells[j].c_str(), &text.text);
                ProUIColor colour = 0;
                if (shade) ProUITableCellBackgroundColorGet(dialog, table, row, cells[j].c_str(), &colour);
                // Table row k goes to sheet row k + 2, below the title and label rows. 17 is the
                // same value as kAssemblyShade, and colour stays 0 when shading is off.
                ExcelCellPut(excel, static_cast<int>(j), k + 2, text.text ? text.text : L"", colour == 17);
            }
        }
        ExcelSaveCopy(excel, path);
        ExcelQuit(excel);
    } catch (COleDispatchException* e) {
        e->Delete();
        // Either exception type discards the workbook unsaved and quits Excel before the message,
        // so no hidden instance keeps running.
        ExcelDiscard(excel);
        AfxMessageBox(L"导出Excel失败");
        return;
    } catch (COleException* e) {
        e->Delete();
        ExcelDiscard(excel);
        AfxMessageBox(L"导出Excel失败");
        return;
    }
    // The file is opened with its associated program only after a successful save.
    ShellExecuteW(NULL, L"open", path, NULL, NULL, SW_SHOWNORMAL);
}
