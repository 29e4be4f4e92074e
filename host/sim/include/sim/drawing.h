// The host's drawing layer: the records of drawings (model type 4) and
// formats (type 33), their one reader and writer of the model file, and the
// rules the toolkit calls share (docs/drawings.md).
#pragma once

#include <ProToolkit.h>
#include <ProView.h>

#include <array>
#include <cstdint>
#include <string>

#include "sim/model.h"

namespace sim {

// ---- the model file ------------------------------------------------------
// Moves the keys of the drawing layer out of `m.extra` into `m.drawing` (a
// drawing's or a format's, by m.type). Values of the wrong kind count as
// missing: a drawing never fails to load for these keys.
void read_drawing(Model& m);
// Adds the drawing layer's keys of a drawing or format to its file content.
void write_drawing(const Model& m, Json& j);

// ---- records -------------------------------------------------------------
// Nullptr for a handle that is no drawing / no format.
Drawing* drawing_of(ProMdl drawing);
Drawing* format_of(ProMdl format);
void drawing_changed(ProMdl drawing);  // marks it modified

bool sheet_exists(const Drawing& d, int sheet);  // 1..count
DrawingView* find_view(Drawing& d, int id);      // id > 0, else nullptr
DrawingTable* find_table(Drawing& d, int id);
int next_item_id(const Drawing& d);              // ids are unique among tables and views
// Adds a model ("BOLT.PRT") to the drawing's models unless it is there (letters without case).
void add_drawing_model(Drawing& d, const std::string& shown);
// A part or assembly renamed in session ("P1.PRT" -> "P9.PRT"): the drawings
// in session that show it name it anew wherever they name it (models, views,
// drawing scales, simplified representations, current model) and are marked
// modified, so that saving them writes the new name.
void drawings_follow_rename(const std::string& old_shown, const std::string& new_shown);
// The drawing scale of a model on a sheet; nullptr when none was set.
DrawingScale* find_scale(Drawing& d, const std::string& model, int sheet);
// A view's scale: its own when user-defined, else its model's drawing scale
// on its sheet when there is one.
double view_scale(Drawing& d, const DrawingView& v);
// "BOLT.PRT" -> the part or assembly in session, else (when `retrieve_it`)
// retrieved: a drawing's models come with it when a tool asks for them.
// Nullptr when it cannot be had.
ProMdl drawing_solid(const std::string& shown, bool retrieve_it);

// View handles are the views' ids.
inline int view_id(ProView view) { return static_cast<int>(reinterpret_cast<std::intptr_t>(view)); }
inline ProView view_handle(int id) { return reinterpret_cast<ProView>(static_cast<std::intptr_t>(id)); }
// The view a toolkit call names; nullptr when the handle is no drawing or the
// drawing lacks the view. `drawing_out` gets the drawing when there is one.
DrawingView* drawing_view(ProMdl drawing, ProView view, Drawing** drawing_out = nullptr);

// ---- geometry --------------------------------------------------------------
using Box = std::array<std::array<double, 3>, 2>;
// A part's or assembly's outline box: its "outline" key, else [[0,0,0],[100,60,20]].
Box solid_outline(const Model& m);
Mat3 identity3();
Mat3 multiply(const Mat3& a, const Mat3& b);
// Turn about a screen axis (0 X, 1 Y, 2 Z) for row vectors.
Mat3 turn(int axis, double degrees);
// A general view's own orientation; a projection's is its parent's turned
// to the side it lies on.
Mat3 view_orientation(const Drawing& d, const DrawingView& v);
struct ViewOutline {
    double x0, y0, x1, y1;
};
ViewOutline view_outline(const Drawing& d, const DrawingView& v);

// ---- operations -------------------------------------------------------------
// A new unsaved drawing from a template (a name or path of a drawing file)
// for the model of that name and extension. Statuses as the toolkit call.
int drawing_from_template(const std::wstring& name, const std::wstring& template_name, const std::wstring& model_name,
                          const std::wstring& model_ext, bool display, ProMdl* out);
// Puts the format on sheet `sheet` (from 1); statuses as the toolkit call.
int drawing_format_add(ProMdl drawing, int sheet, ProMdl model, ProMdl format);

}  // namespace sim
