// Brasswork: what the table tools share: released-on-scope toolkit texts and
// name arrays, parameter value texts, and the Excel exchange.
#pragma once

#include <ProParameter.h>
#include <ProUI.h>
#include <ProUtil.h>

#include <afx.h>

// Name arrays and texts the host hands out, released on every path.
struct NameArray {
    int count = 0;
    char** names = NULL;
    ~NameArray() {
        if (names) ProStringarrayFree(names, count);
    }
};
struct LabelArray {
    int count = 0;
    wchar_t** labels = NULL;
    ~LabelArray() {
        if (labels) ProWstringarrayFree(labels, count);
    }
};
struct HostText {
    wchar_t* text = NULL;
    ~HostText() {
        if (text) ProWstringFree(text);
    }
};

// The text of a parameter value: real "%.3f", integer "%d", string as
// stored, boolean "是"/"否". FALSE (and no text) for any other type.
BOOL ParamValueText(const ProParamvalue& value, CString& text);
// The value of the model's parameter of that name as text; FALSE when the
// model has no such parameter or its value has no text.
BOOL ModelParamText(ProMdl model, const wchar_t* name, CString& text);

#include "BwLevel.h"  // ModelRetrieve

// ---- table helpers ---------------------------------------------------------
// Deletes every row of a table.
void TableRowsDeleteAll(const char* dialog, const char* table);
// Copies the name of the table's last row into `row` when there is one;
// `row` is left as it is for an empty table.
void TableLastRownameGet(const char* dialog, const char* table, char* row, size_t size);

// ---- the bill of materials -----------------------------------------------
void BomExportAction(char* dialog, char* component, ProAppData appdata);

// ---- the Excel exchange ------------------------------------------------------
// An invisible Excel instance and, for an export, the first sheet of a new
// workbook. Each role holds one reference; taking a new one for a role
// releases the one before; everything is released when the object ends.
#include <afxdisp.h>

#include <string>
#include <vector>

struct ExcelBook {
    COleDispatchDriver app, books, book, sheets, sheet;
    ~ExcelBook();
};
// Starts Excel from "Excel.Application"; FALSE when it cannot be started.
BOOL ExcelStart(ExcelBook& excel);
// Workbooks.Add with the template missing, then the first sheet.
void ExcelNewWorkbook(ExcelBook& excel);
// "A1" for column 0, row 1: letters A to Z only.
CString ExcelCellName(int column, int row);
// Row 1: the title in A1, merged to the last column, yellow, bold, size 16,
// every column centred.
void ExcelTitleRow(ExcelBook& excel, const CString& title, int columns);
// Row 2: the labels, bold, their columns centred.
void ExcelLabelRow(ExcelBook& excel, const CStringArray& labels);
// One cell as a string value; shaded with colour index 35 when asked.
void ExcelCellPut(ExcelBook& excel, int column, int row, const CString& text, BOOL shade);
// Fits columns and rows, hides the instance, saves a copy at the path and
// marks the workbook saved.
void ExcelSaveCopy(ExcelBook& excel, const CString& path);
// Releases every reference but the application's, quits, releases it.
void ExcelQuit(ExcelBook& excel);
// After a failure: marks the new workbook saved (nothing is written), then
// quits as ExcelQuit does.
void ExcelDiscard(ExcelBook& excel);
// Writes a dialog table into a new workbook at `path` and opens it: refuses a
// file another program holds open, starts Excel, writes the title and label
// rows and, per table row, the cells of `columns` (by name; empty: "num" and
// "param1".. for every label), shaded where the dialog shades them when
// `shade` is set. Every failure shows its message and writes nothing; a file
// already at the path stays as it was until the new workbook replaces it.
void ExcelTableExport(const char* dialog, const char* table, const CString& title, const CString& path,
                      const std::vector<std::string>& columns, BOOL shade);
// TRUE when another program holds the file open (access denied or sharing
// violation on an exclusive probe).
BOOL ExcelTargetHeldOpen(const CString& path);
// TRUE for an existing file with the read-only attribute.
BOOL ExcelTargetReadOnly(const CString& path);
