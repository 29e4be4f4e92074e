// The spreadsheet automation stand-in: "Excel.Application" reached through
// IDispatch (see docs/excel.md). Its objects are made through the Windows
// stand-in's CoCreateInstance; this header only gives tests and the host a
// view of what happened.
#pragma once

#include <string>
#include <vector>

namespace excelsim {

// Instances started and not yet ended (an instance ends when its last
// reference is released).
int running_instances();

// The log of late-bound calls, one line a call, for instance
//   Sheets.Item get (I2 1)
//   Range.Value2 put = BSTR "Bolt"
//   Workbook.SaveCopyAs method (BSTR "Z:\\tmp\\bom.xlsx")
// Off by default (a large export makes many calls); `excel log on` in a trail.
void set_call_log(bool on);
const std::vector<std::string>& call_log();
void clear_call_log();

}  // namespace excelsim
