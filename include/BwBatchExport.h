// Batch drawing export: the export file name of a drawing or sheet.
#pragma once
#include <ProDrawing.h>

#include "Brasswork.h"

// The name parts in order joined by the separator, without a trailing
// separator: "sheetsize" gives the sheet's size name, "图纸名称" the drawing
// name, any other part the owner's parameter value text.
CString ExportNameCompose(ProDrawing drawing, int sheet, ProMdl owner, const CString& drawing_name,
                          const CStringArray& parts, const CString& separator);
// Name parts and separator as the dialog's inputs give them.
void ExportNameInputsRead(const char* dialog, CStringArray& parts, CString& separator);
