// Pieces shared by the dialog component files of the toolkit.
#pragma once

#include <string>
#include <vector>

#include "sim/dialogs.h"

namespace sim::ui {

// Narrow names cross the toolkit in the thread's ANSI code page (the option
// items of BwParams are Chinese); inside the host they are UTF-8, as in the
// resources and trails. ASCII passes unchanged.
std::string name_in(const char* narrow);
std::string name_out(const std::string& u8);
// A name array for the plug-in (ProStringarrayFree), nullptr when empty.
char** names_out(const std::vector<std::string>& u8);

// Reads count names from the plug-in; false for a negative count, a missing
// array or a missing entry.
bool names_in(int count, char** names, std::vector<std::string>& out);

// One-line state of a table for "show dialog": columns, rows, selection.
std::string table_state(const Component& c);
// The item an option menu shows (its first when none is selected).
std::string option_menu_item(Component& c);

// Removes components (cell copies) from the dialog in one pass.
void remove_components(Dialog& d, const std::vector<std::string>& names);

}  // namespace sim::ui
