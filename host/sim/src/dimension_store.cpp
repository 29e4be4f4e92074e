// Dimensions of drawings: the lookup by id, the item kind "dimension:ID" for
// trails and the show topic.
#include <cstdio>
#include <string>
#include <vector>

#include "sim/dimension.h"
#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace sim {

namespace {

// Accepts one to nine decimal digits only, so std::stoi cannot overflow an int (at most 999999999)
// and no sign or space gets through; "0042" gives 42, while "0" or "000" fail the final test
// because the id must be positive.
bool parse_id(const std::string& text, int* id) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *id = std::stoi(text);
    return *id > 0;
}

// Resolves the key of an item kind "dimension:ID" for trails: the model must be a drawing and the
// key a positive id that dimension_of finds; on success the selection gets a PRO_DIMENSION item of
// that id in that model, otherwise why receives the reason and false is returned, so why must not
// be null.
bool dimension_kind(ProMdl model, const std::string& key, sim_selection& out, std::string* why) {
    Model* m = model_of(model);
    if (!m || m->type != kDrawing) {
        *why = (m ? utf8(m->display_name()) : std::string("the model")) + " is no drawing";
        return false;
    }
    int id = 0;
    if (!parse_id(key, &id) || !dimension_of(model, id)) {
        *why = utf8(m->display_name()) + " has no dimension " + key;
        return false;
    }
    out.item = {PRO_DIMENSION, id, model};
    return true;
}

// Built during static initialisation, so the "dimension" kind is registered before any trail can
// name it.
struct Kinds {
    Kinds() { register_item_kind("dimension", dimension_kind); }
} kinds_registered;

// Fixed six decimals, e.g. 2.5 reads "2.500000" and -0.1 reads "-0.100000".
std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// Codes 1 to 4 have names; any other code, including 0 (the value read when tol_type is missing),
// gives null and the dimension prints as "tolerance none".
const char* tolerance_name(int type) {
    switch (type) {
    case 1: return "nominal";
    case 2: return "plus-minus";
    case 3: return "limits";
    case 4: return "symmetric";
    default: return nullptr;
    }
}

// show dimensions [NAME.DRW]: each dimension of the drawing with its text
// lines, tolerance and labels.
void show_dimensions(const std::vector<std::string>& args) {
    // More than one argument is reported through trail_error.
    if (args.size() > 1) trail_error("show dimensions takes at most one drawing name");
    ProMdl h = nullptr;
    if (args.empty()) {
        h = current_model();
        Model* m = model_of(h);
        if (!m || m->type != kDrawing) {
            say("dimensions: no drawing shown");
            return;
        }
    } else {
        std::string base = args[0];
        // Only the last dot counts: "bracket.drw" and "BRACKET.DRW" become base "bracket", an
        // extension other than drw (case-insensitive) is an error, and a name without a dot is
        // used whole.
        auto dot = base.rfind('.');
        if (dot != std::string::npos) {
            if (!iequals(base.substr(dot + 1), "drw")) trail_error("show dimensions: not a drawing name: " + args[0]);
            base = base.substr(0, dot);
        }
        // The name is upper-cased before the lookup, and only drawings are searched.
        h = find_model(upper_name(wide(base)), kDrawing);
        if (!h) {
            say("dimensions: drawing " + esc(upper_name(wide(base))) + ".DRW not in session");
            return;
        }
    }
    // The count skips dimensions whose id is not positive (0 is the default when "id" is missing),
    // the same test the listing below uses, so the count and the number of lines agree.
    int count = 0;
    const Drawing& d = *drawing_of(h);
    for (auto& dim : d.dimensions)
        if (dim.id > 0) ++count;
    say("dimensions " + utf8(model_of(h)->display_name()) + ": " + std::to_string(count));
    for (auto& dim : d.dimensions) {
        if (dim.id <= 0) continue;
        // Example line: "dimension 5 value 12.500000 text "A" tolerance plus-minus upper 0.100000
        // lower -0.100000".
        std::string line = "dimension " + std::to_string(dim.id) + " value " + number(dim.value) + " text";
        for (auto& l : dim.text) line += " " + q(l);
        if (dim.text.empty()) line += " none";
        const char* name = tolerance_name(dim.tol_type);
        if (!name) {
            line += " tolerance none";
        } else {
            line += std::string(" tolerance ") + name + " upper " + number(dim.upper) + " lower " + number(dim.lower);
        }
        // Labels are left out entirely when there are none, whereas an empty text list still
        // prints "none".
        if (!dim.labels.empty()) {
            line += " labels";
            for (auto& l : dim.labels) line += " " + q(l);
        }
        say(line);
    }
}

ShowRegistrar show_dimensions_topic("dimensions", show_dimensions);

}  // namespace

// Linear scan returning the first dimension with the id; null when the handle is no drawing or the
// id is not positive. The pointer points into the drawing's vector and lasts only until that
// vector changes.
Dimension* dimension_of(ProMdl drawing, int id) {
    Drawing* d = drawing_of(drawing);
    if (!d || id <= 0) return nullptr;
    for (auto& dim : d->dimensions)
        if (dim.id == id) return &dim;
    return nullptr;
}

}  // namespace sim
