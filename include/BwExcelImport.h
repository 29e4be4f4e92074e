// Brasswork: reading a workbook through the Excel exchange (the rename
// table's import). Uses the instance and roles of ExcelBook.
#pragma once

#include "BwTables.h"

// Workbooks.Open of the path (the 14 further arguments missing); the
// workbook's Worksheets taken and released unused; its ActiveSheet becomes
// the sheet read.
void ExcelOpenWorkbook(ExcelBook& excel, const CString& path);
// The last row with a value in the sheet's columns 1 to `columns` (below 1
// when there is none): found from the bottom of the UsedRange, so neither
// empty rows above it nor formats below the values count.
long ExcelLastValueRow(ExcelBook& excel, long columns);
// Text of a cell's Value2: a string as it is, a number by "%f" cut before
// the first ".", anything else empty.
CString ExcelCellText(ExcelBook& excel, long row, long column);
// The workbook's Close, then ExcelQuit.
void ExcelCloseAndQuit(ExcelBook& excel);
