// Brasswork: the rename table dialog "BwRename" and the callbacks that
// extend it (Excel exchange, batch rename).
#pragma once

#include <ProUI.h>
#include <ProUtil.h>

#include <afx.h>

// Displays the model named in the focus cell's row (arm action of the
// table, focus-in action of imported new-name inputs).
void RenameRowArmAction(char* dialog, char* component, ProAppData appdata);
void RenameStartAction(char* dialog, char* component, ProAppData appdata);
void RenameExportAction(char* dialog, char* component, ProAppData appdata);
void RenameImportAction(char* dialog, char* component, ProAppData appdata);
