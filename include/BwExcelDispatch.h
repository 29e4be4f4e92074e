// Brasswork: what the Excel exchange's export and import share to drive
// Excel late-bound: its dispatch identifiers and the read of a property
// that is itself an object.
#pragma once

#include <afxdisp.h>

enum ExcelDispid : DISPID {
    kBold = 0x60,
    kColorIndex = 0x61,
    kColor = 0x63,
    kSize = 0x68,
    kCount = 0x76,
    kInterior = 0x81,
    kHorizontalAlignment = 0x88,
    kFont = 0x92,
    kItem = 0xAA,
    kSaveCopyAs = 0xAF,
    kAdd = 0xB5,
    kRange = 0xC5,
    kAutoFit = 0xED,
    kCells = 0xEE,
    kColumns = 0xF1,
    kEntireColumn = 0xF6,
    kRow = 0x101,
    kRows = 0x102,
    kClose = 0x115,
    kSaved = 0x12A,
    kQuit = 0x12E,
    kActiveSheet = 0x133,
    kUsedRange = 0x19C,
    kEnd = 0x1F4,
    kSheets = 0x1E5,
    kWorksheets = 0x1EE,
    kVisible = 0x22E,
    kMerge = 0x234,
    kWorkbooks = 0x23C,
    kUserControl = 0x4BA,
    kValue2 = 0x56C,
    kOpen = 0x783,
};

// The object a property holds (Workbooks, Font, Interior...); the caller
// owns the reference, NULL when there is none.
LPDISPATCH GetObject(COleDispatchDriver& from, DISPID id);
