// A picture of a dialog drawn from its resource: each component at its grid
// place with its texts, as a user of the host would see the dialog open.
#pragma once

#include <string>

#include "sim/resources.h"

namespace sim {

// False when the host was built without cairo and pango.
bool dialog_pictures_available();

// Draws the dialog (read with read_dialog_resource) into a PNG file.
// Answers "" or why no picture was written.
std::string draw_dialog_picture(const ResDialog& dialog, const std::string& png_path);

}  // namespace sim
