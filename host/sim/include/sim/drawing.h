// The host's drawing layer: the content of drawings (model type 4) and
// formats (type 33), kept in the model's extra JSON so that it is read from
// and written back to the model file (docs/drawings.md).
#pragma once

#include <ProToolkit.h>

#include <string>

#include "sim/model.h"

namespace sim {

// The drawing's content; "sheets" is always a list after this (a file may
// give a number of sheets). Nullptr for a handle that is no drawing.
Json* drawing_content(ProMdl drawing);
int drawing_sheet_count(ProMdl drawing);  // -1 when no drawing

// A new unsaved drawing from a template (a name or path of a drawing file)
// for the model of that name and extension. Statuses as the toolkit call.
int drawing_from_template(const std::wstring& name, const std::wstring& template_name, const std::wstring& model_name,
                          const std::wstring& model_ext, bool display, ProMdl* out);
// Puts the format on sheet `sheet` (from 1); statuses as the toolkit call.
int drawing_format_add(ProMdl drawing, int sheet, ProMdl model, ProMdl format);

}  // namespace sim
