// Dimensions of drawings: the "dimensions" list of the drawing's content,
// the item kind "dimension:ID" for trails and the show topic.
#include <cstdio>
#include <string>
#include <vector>

#include "sim/dimension.h"
#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace sim {

namespace {

int id_of(const Json& d) {
    auto it = d.find("id");
    return it != d.end() && it->is_number_integer() ? it->get<int>() : 0;
}

bool parse_id(const std::string& text, int* id) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *id = std::stoi(text);
    return *id > 0;
}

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

struct Kinds {
    Kinds() { register_item_kind("dimension", dimension_kind); }
} kinds_registered;

std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

double real_of(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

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
        auto dot = base.rfind('.');
        if (dot != std::string::npos) {
            if (!iequals(base.substr(dot + 1), "drw")) trail_error("show dimensions: not a drawing name: " + args[0]);
            base = base.substr(0, dot);
        }
        h = find_model(upper_name(wide(base)), kDrawing);
        if (!h) {
            say("dimensions: drawing " + utf8(upper_name(wide(base))) + ".DRW not in session");
            return;
        }
    }
    Json& c = *drawing_content(h);
    const Json* list = c.contains("dimensions") && c["dimensions"].is_array() ? &c["dimensions"] : nullptr;
    int count = 0;
    if (list)
        for (auto& d : *list)
            if (d.is_object() && id_of(d) > 0) ++count;
    say("dimensions " + utf8(model_of(h)->display_name()) + ": " + std::to_string(count));
    if (!list) return;
    for (auto& d : *list) {
        if (!d.is_object() || id_of(d) <= 0) continue;
        std::string line = "dimension " + std::to_string(id_of(d)) + " value " + number(real_of(d, "value")) + " text";
        auto text = d.find("text");
        bool any = false;
        if (text != d.end() && text->is_array())
            for (auto& l : *text)
                if (l.is_string()) {
                    line += " " + q(l.get<std::string>());
                    any = true;
                }
        if (!any) line += " none";
        auto type = d.find("tol_type");
        const char* name = type != d.end() && type->is_number_integer() ? tolerance_name(type->get<int>()) : nullptr;
        if (!name) {
            line += " tolerance none";
        } else {
            line += std::string(" tolerance ") + name + " upper " + number(real_of(d, "upper")) + " lower " +
                    number(real_of(d, "lower"));
        }
        auto labels = d.find("labels");
        if (labels != d.end() && labels->is_array() && !labels->empty()) {
            line += " labels";
            for (auto& l : *labels) line += " " + q(l.is_string() ? l.get<std::string>() : std::string());
        }
        say(line);
    }
}

ShowRegistrar show_dimensions_topic("dimensions", show_dimensions);

}  // namespace

Json* dimension_of(ProMdl drawing, int id) {
    Json* c = drawing_content(drawing);
    if (!c || id <= 0) return nullptr;
    auto it = c->find("dimensions");
    if (it == c->end() || !it->is_array()) return nullptr;
    for (auto& d : *it)
        if (d.is_object() && id_of(d) == id) return &d;
    return nullptr;
}

}  // namespace sim
