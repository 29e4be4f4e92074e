// Brasswork: reading a workbook through the Excel exchange (the rename
// table's import). Uses the instance and roles of ExcelBook.
#pragma once

#include "BwTables.h"

// Workbooks.Open of the path (the 14 further arguments missing); the
// workbook's Worksheets taken and released unused; its ActiveSheet becomes
// the sheet read.
void ExcelOpenWorkbook(ExcelBook& excel, const CString& path);
// Count of the rows of the sheet's UsedRange.
long ExcelUsedRowCount(ExcelBook& excel);
// Text of a cell's Value2: a string as it is, a number by "%f" cut before
// the first ".", anything else empty.
CString ExcelCellText(ExcelBook& excel, long row, long column);
// The workbook's Close, then ExcelQuit.
void ExcelCloseAndQuit(ExcelBook& excel);
