// Drawings and formats: their content lives in Model::extra (the keys
// "sheets", "models", "tables", "views", "scales", "current_sheet"), so the
// model layer reads and saves it unchanged. docs/drawings.md has the keys.
#include <cstdio>
#include <string>
#include <vector>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace sim {

namespace {

Json& object_of(Json& j) {
    if (!j.is_object()) j = Json::object();
    return j;
}

// "sheets" as a list of objects: a number gives that many sheets without size.
void normalise_sheets(Json& c) {
    Json& s = c["sheets"];
    if (s.is_number_integer()) {
        long n = s.get<long>();
        Json list = Json::array();
        for (long i = 0; i < n && i < 1000; ++i) list.push_back(Json::object());
        s = std::move(list);
    }
    if (!s.is_array()) s = Json::array();
    for (auto& sheet : s)
        if (!sheet.is_object()) sheet = Json::object();
    if (!c.contains("tables") || !c["tables"].is_array()) c["tables"] = Json::array();
}

// Tolerant readers: a value of the wrong kind counts as missing.
int int_of(const Json& j, const char* key, int def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : def;
}
double real_of(const Json& j, const char* key, double def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : def;
}
bool bool_of(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

std::string text_of(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int next_item_id(const Json& c) {
    int top = 0;
    for (const char* key : {"tables", "views"}) {
        auto it = c.find(key);
        if (it == c.end() || !it->is_array()) continue;
        for (auto& e : *it)
            if (e.is_object()) top = std::max(top, int_of(e, "id", 0));
    }
    return top + 1;
}

}  // namespace

Json* drawing_content(ProMdl drawing) {
    Model* m = model_of(drawing);
    if (!m || m->type != kDrawing) return nullptr;
    Json& c = object_of(m->extra);
    normalise_sheets(c);
    return &c;
}

int drawing_sheet_count(ProMdl drawing) {
    Json* c = drawing_content(drawing);
    return c ? static_cast<int>((*c)["sheets"].size()) : -1;
}

int drawing_from_template(const std::wstring& name, const std::wstring& template_name, const std::wstring& model_name,
                          const std::wstring& model_ext, bool display, ProMdl* out) {
    std::wstring drawing_name = upper_name(name);
    if (!valid_model_name(drawing_name) || template_name.empty() || !out) return PRO_TK_BAD_INPUTS;
    if (find_model(drawing_name, kDrawing)) return PRO_TK_E_FOUND;

    // The template is read like a drawing, then leaves the session again
    // unless it was there before: the user did not open it.
    size_t before = session_models().size();
    ProMdl tmpl = nullptr;
    int st = retrieve(template_name, kDrawing, &tmpl);
    if (st != PRO_TK_NO_ERROR) return st == PRO_TK_E_NOT_FOUND ? PRO_TK_E_NOT_FOUND : PRO_TK_DWGCREATE_ERRORS;
    Json content = *drawing_content(tmpl);
    if (session_models().size() > before) erase_model(tmpl);

    int type = type_of_extension(utf8(model_ext));
    ProMdl solid = nullptr;
    if ((type == kPart || type == kAssembly) && valid_model_name(upper_name(model_name))) {
        solid = find_model(upper_name(model_name), type);
        if (!solid) retrieve(upper_name(model_name), type, &solid);
    }
    if (!model_of(solid)) return PRO_TK_DWGCREATE_ERRORS;

    ProMdl h = create_model(drawing_name, kDrawing);
    if (!h) return PRO_TK_GENERAL_ERROR;
    Model* m = model_of(h);
    // Template views are not carried over: the tools place their own.
    content.erase("views");
    content.erase("scales");
    content["models"] = Json::array({utf8(model_of(solid)->display_name())});
    content["current_sheet"] = 1;
    m->extra = std::move(content);
    m->modified = true;
    if (display) show_model(h, true);
    *out = h;
    return PRO_TK_NO_ERROR;
}

int drawing_format_add(ProMdl drawing, int sheet, ProMdl model, ProMdl format) {
    Json* c = drawing_content(drawing);
    Model* f = model_of(format);
    if (!c || !f || f->type != kFormat) return PRO_TK_BAD_INPUTS;
    Json& sheets = (*c)["sheets"];
    if (sheet < 1 || sheet > static_cast<int>(sheets.size())) return PRO_TK_BAD_INPUTS;
    Model* solid = model_of(model);
    if (model && !solid) return PRO_TK_BAD_INPUTS;
    if (solid) {
        Json& models = (*c)["models"];
        if (!models.is_array()) models = Json::array();
        std::string shown = utf8(solid->display_name());
        bool known = false;
        for (auto& e : models) known = known || (e.is_string() && iequals(e.get<std::string>(), shown));
        if (!known) models.push_back(shown);
    }
    Json& s = sheets[sheet - 1];
    s["format"] = utf8(f->name);
    Json& fc = object_of(f->extra);
    std::string size = text_of(fc, "size");
    if (!size.empty()) s["size"] = size;

    // The old format's tables on this sheet give way to the new format's.
    Json& tables = (*c)["tables"];
    Json kept = Json::array();
    for (auto& t : tables) {
        bool from_format = t.is_object() && bool_of(t, "from_format");
        int on = t.is_object() ? int_of(t, "sheet", 1) : 1;
        if (!(from_format && on == sheet)) kept.push_back(t);
    }
    tables = std::move(kept);
    auto ft = fc.find("tables");
    int count = 0;
    if (ft != fc.end() && ft->is_array()) count = static_cast<int>(ft->size());
    else if (ft != fc.end() && ft->is_number_integer()) count = ft->get<int>();
    for (int i = 0; i < count && i < 1000; ++i) {
        Json t = Json::object();
        t["id"] = next_item_id(*c);
        t["sheet"] = sheet;
        t["from_format"] = true;
        tables.push_back(std::move(t));
    }
    model_of(drawing)->modified = true;
    return PRO_TK_NO_ERROR;
}

namespace {

std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// show drawing [NAME.DRW]: the drawing's models, sheets, tables, views, scales.
void show_drawing(const std::vector<std::string>& args) {
    if (args.size() > 1) trail_error("show drawing takes at most one drawing name");
    ProMdl h = nullptr;
    if (args.empty()) {
        h = current_model();
        Model* m = model_of(h);
        if (!m || m->type != kDrawing) {
            say("drawing: none shown");
            return;
        }
    } else {
        std::string base = args[0];
        auto dot = base.rfind('.');
        if (dot != std::string::npos) {
            if (!iequals(base.substr(dot + 1), "drw")) trail_error("show drawing: not a drawing name: " + args[0]);
            base = base.substr(0, dot);
        }
        h = find_model(upper_name(wide(base)), kDrawing);
        if (!h) {
            say("drawing " + utf8(upper_name(wide(base))) + ".DRW not in session");
            return;
        }
    }
    Model* m = model_of(h);
    Json& c = *drawing_content(h);
    std::string line = "drawing " + utf8(m->display_name()) + " models";
    const Json& models = c.contains("models") && c["models"].is_array() ? c["models"] : Json::array();
    if (models.empty()) line += " none";
    for (auto& e : models) line += " " + (e.is_string() ? e.get<std::string>() : e.dump());
    line += " current-sheet " + std::to_string(int_of(c, "current_sheet", 1));
    say(line);
    int n = 0;
    for (auto& s : c["sheets"]) {
        ++n;
        std::string size = text_of(s, "size"), format = text_of(s, "format");
        say("sheet " + std::to_string(n) + " size " + (size.empty() ? "none" : size) + " format " +
            (format.empty() ? "none" : format));
    }
    for (auto& t : c["tables"]) {
        if (!t.is_object()) continue;
        say("table " + std::to_string(int_of(t, "id", 0)) + " sheet " + std::to_string(int_of(t, "sheet", 1)) +
            (bool_of(t, "from_format") ? " from-format" : ""));
    }
    if (c.contains("views") && c["views"].is_array())
        for (auto& v : c["views"]) {
            if (!v.is_object()) continue;
            std::string type = v.contains("type") ? (v["type"].is_string() ? v["type"].get<std::string>() : v["type"].dump()) : "general";
            say("view " + std::to_string(int_of(v, "id", 0)) + " " + type + " sheet " + std::to_string(int_of(v, "sheet", 1)) +
                " model " + text_of(v, "model") + " scale " + number(real_of(v, "scale", 1.0)) +
                (bool_of(v, "user_scale") ? " user-scale" : ""));
        }
    if (c.contains("scales") && c["scales"].is_array())
        for (auto& s : c["scales"]) {
            if (!s.is_object()) continue;
            say("scale " + text_of(s, "model") + " sheet " + std::to_string(int_of(s, "sheet", 1)) + " " +
                number(real_of(s, "scale", 1.0)));
        }
}

ShowRegistrar show_drawing_topic("drawing", show_drawing);

}  // namespace

}  // namespace sim
