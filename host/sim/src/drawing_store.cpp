// Drawings and formats: the one place their records meet the model file
// (docs/drawings.md has the keys), the rules the toolkit calls share, and
// the template and format operations.
#include <algorithm>
#include <string>
#include <vector>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace sim {

namespace {

// ---- reading: a value of the wrong kind counts as missing -------------------

int int_of(const Json& j, const char* key, int def) {
    // Only JSON integers count, so 2.5 or "3" give the default. real_of below accepts any number.
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : def;
}
double real_of(const Json& j, const char* key, double def) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : def;
}
// Anything except the boolean true reads as false.
bool bool_of(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}
std::string text_of(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The keys of `j` other than `known`, for a record's extra.
Json rest_of(const Json& j, std::initializer_list<const char*> known) {
    Json rest = Json::object();
    for (auto& el : j.items())
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return el.key() == k; }))
            rest[el.key()] = el.value();
    return rest;
}

// Extra keys are written after the known ones, and a key already present is overwritten by the
// extra's value.
void append_extra(Json& out, const Json& extra) {
    if (extra.is_object())
        for (auto& el : extra.items()) out[el.key()] = el.value();
}

// Takes `key` out of the model's extra: the record owns it from now on.
bool take(Json& extra, const char* key, Json* out) {
    if (!extra.is_object()) return false;
    auto it = extra.find(key);
    if (it == extra.end()) return false;
    *out = std::move(*it);
    extra.erase(key);
    return true;
}

// Every object of a list; other entries are dropped as missing.
template <class Fn>
void each_object(const Json& list, Fn fn) {
    if (!list.is_array()) return;
    for (auto& e : list)
        if (e.is_object()) fn(e);
}

// With keep_others, non-strings keep their place as empty strings. Example: ["a",3,"b"] gives
// ["a","b"] for text but ["a","","b"] for labels.
std::vector<std::string> texts_of(const Json& list, bool keep_others) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (auto& e : list)
        if (e.is_string()) out.push_back(e.get<std::string>());
        else if (keep_others) out.emplace_back();
    return out;
}

DrawingTable read_table(const Json& t) {
    DrawingTable r;
    r.id = int_of(t, "id", 0);
    r.sheet = int_of(t, "sheet", 1);
    r.from_format = bool_of(t, "from_format");
    r.extra = rest_of(t, {"id", "sheet", "from_format"});
    return r;
}

// "tables" of a drawing or format: a list, or (formats) a number of tables.
std::vector<DrawingTable> read_tables(const Json& v, bool* counted) {
    std::vector<DrawingTable> out;
    if (counted && v.is_number_integer()) {
        long n = v.get<long>();
        for (long i = 0; i < n && i < 1000; ++i) out.emplace_back();
        *counted = true;
        return out;
    }
    each_object(v, [&](const Json& t) { out.push_back(read_table(t)); });
    return out;
}

DrawingView read_view(const Json& v) {
    DrawingView r;
    r.id = int_of(v, "id", 0);
    std::string type = text_of(v, "type");
    // A missing or empty type keeps the record's default type.
    if (!type.empty()) r.type = type;
    r.sheet = int_of(v, "sheet", 1);
    r.model = text_of(v, "model");
    r.scale = real_of(v, "scale", 1.0);
    r.user_scale = bool_of(v, "user_scale");
    r.x = real_of(v, "x", 0);
    r.y = real_of(v, "y", 0);
    auto o = v.find("orientation");
    // Nine entries row-major; an entry that is not a number keeps the identity's value, so
    // [0,1,0,-1,0,0,0,0,"x"] leaves 1 in the last place. Any other length means no stored
    // orientation.
    if (o != v.end() && o->is_array() && o->size() == 9) {
        Mat3 m = identity3();
        for (int i = 0; i < 9; ++i)
            if ((*o)[i].is_number()) m[i / 3][i % 3] = (*o)[i].get<double>();
        r.orientation = m;
    }
    // A parent of 0 means none; view_by_id never matches an id that is not positive.
    r.parent = int_of(v, "parent", 0);
    r.direction = text_of(v, "direction");
    auto d = v.find("display");
    if (d != v.end() && d->is_object()) r.display = ViewDisplay{int_of(*d, "style", 0), int_of(*d, "tangent", 0)};
    r.exploded = bool_of(v, "exploded");
    r.simprep = int_of(v, "simprep", 0);
    r.extra = rest_of(v, {"id", "type", "sheet", "model", "scale", "user_scale", "x", "y", "orientation", "parent",
                          "direction", "display", "exploded", "simprep"});
    return r;
}

Dimension read_dimension(const Json& d) {
    Dimension r;
    r.id = int_of(d, "id", 0);
    r.value = real_of(d, "value", 0);
    if (auto it = d.find("text"); it != d.end()) r.text = texts_of(*it, false);
    r.tol_type = int_of(d, "tol_type", 0);
    r.upper = real_of(d, "upper", 0);
    r.lower = real_of(d, "lower", 0);
    if (auto it = d.find("labels"); it != d.end()) r.labels = texts_of(*it, true);
    r.extra = rest_of(d, {"id", "value", "text", "tol_type", "upper", "lower", "labels"});
    return r;
}

void read_drawing_keys(Model& m) {
    Drawing& d = m.drawing;
    Json v;
    // "sheets" may be a count, capped at 1000 blank sheets and marked sheets_counted so it can be
    // written back as a number, or a list in which non-object entries become blank sheets instead
    // of being dropped, which keeps sheet numbers in step with positions.
    if (take(m.extra, "sheets", &v)) {
        if (v.is_number_integer()) {
            long n = v.get<long>();
            for (long i = 0; i < n && i < 1000; ++i) d.sheets.emplace_back();
            d.sheets_counted = true;
        } else if (v.is_array()) {
            for (auto& s : v) {
                DrawingSheet sheet;
                if (s.is_object()) {
                    sheet.size = text_of(s, "size");
                    sheet.format = text_of(s, "format");
                    sheet.format_hidden = bool_of(s, "format_hidden");
                    sheet.extra = rest_of(s, {"size", "format", "format_hidden"});
                }
                d.sheets.push_back(std::move(sheet));
            }
        }
    }
    if (take(m.extra, "models", &v)) d.models = texts_of(v, false);
    // A current_sheet that is not an integer is still taken out of extra, so it is lost and the
    // default stays.
    if (take(m.extra, "current_sheet", &v) && v.is_number_integer()) d.current_sheet = v.get<int>();
    if (take(m.extra, "tables", &v)) d.tables = read_tables(v, nullptr);
    if (take(m.extra, "views", &v)) each_object(v, [&](const Json& e) { d.views.push_back(read_view(e)); });
    if (take(m.extra, "scales", &v))
        each_object(v, [&](const Json& e) {
            d.scales.push_back({text_of(e, "model"), int_of(e, "sheet", 1), real_of(e, "scale", 1.0),
                                rest_of(e, {"model", "sheet", "scale"})});
        });
    if (take(m.extra, "simpreps", &v))
        each_object(v, [&](const Json& e) {
            d.simpreps.push_back({text_of(e, "model"), int_of(e, "id", 0), rest_of(e, {"model", "id"})});
        });
    if (take(m.extra, "current_model", &v) && v.is_string()) d.current_model = v.get<std::string>();
    if (take(m.extra, "dimensions", &v))
        each_object(v, [&](const Json& e) { d.dimensions.push_back(read_dimension(e)); });
}

// ---- writing --------------------------------------------------------------------

bool bare(const DrawingSheet& s) {
    return s.size.empty() && s.format.empty() && !s.format_hidden && (!s.extra.is_object() || s.extra.empty());
}
bool bare(const DrawingTable& t) {
    return t.id == 0 && t.sheet == 1 && !t.from_format && (!t.extra.is_object() || t.extra.empty());
}

// Format tables leave out sheet 1 because reading defaults to 1; drawing tables always write their
// sheet.
Json table_json(const DrawingTable& t, bool format) {
    Json j = Json::object();
    if (t.id) j["id"] = t.id;
    if (!format || t.sheet != 1) j["sheet"] = t.sheet;
    if (t.from_format) j["from_format"] = true;
    append_extra(j, t.extra);
    return j;
}

// The number form is used only when the list was read as a count and every table is still bare. A
// format read as "tables": 3 writes 3 again, but once a table gains an id the full list is
// written.
Json tables_json(const std::vector<DrawingTable>& tables, bool counted, bool format) {
    if (counted && std::all_of(tables.begin(), tables.end(), [](auto& t) { return bare(t); }))
        return static_cast<int>(tables.size());
    Json list = Json::array();
    for (auto& t : tables) list.push_back(table_json(t, format));
    return list;
}

// Type, sheet, model, scale and position are always written; the other keys only when they differ
// from what reading defaults to.
Json view_json(const DrawingView& v) {
    Json j = Json::object();
    if (v.id) j["id"] = v.id;
    j["type"] = v.type;
    j["sheet"] = v.sheet;
    j["model"] = v.model;
    j["scale"] = v.scale;
    if (v.user_scale) j["user_scale"] = true;
    j["x"] = v.x;
    j["y"] = v.y;
    if (v.orientation) {
        Json a = Json::array();
        for (int i = 0; i < 9; ++i) a.push_back((*v.orientation)[i / 3][i % 3]);
        j["orientation"] = std::move(a);
    }
    if (v.parent) j["parent"] = v.parent;
    if (!v.direction.empty()) j["direction"] = v.direction;
    if (v.display) j["display"] = {{"style", v.display->style}, {"tangent", v.display->tangent}};
    if (v.exploded) j["exploded"] = true;
    if (v.simprep) j["simprep"] = v.simprep;
    append_extra(j, v.extra);
    return j;
}

Json dimension_json(const Dimension& d) {
    Json j = Json::object();
    if (d.id) j["id"] = d.id;
    j["value"] = d.value;
    if (!d.text.empty()) j["text"] = d.text;
    if (d.tol_type) j["tol_type"] = d.tol_type;
    // The bounds are written when a tolerance type is set or either bound is not zero, so bounds
    // without a type survive a round trip.
    if (d.tol_type || d.upper != 0 || d.lower != 0) {
        j["upper"] = d.upper;
        j["lower"] = d.lower;
    }
    if (!d.labels.empty()) j["labels"] = d.labels;
    append_extra(j, d.extra);
    return j;
}

void write_drawing_keys(const Drawing& d, Json& j) {
    // Sheets are always written: as a count when they were read as one and all are still bare,
    // otherwise as a list (an empty list when there are none).
    if (d.sheets_counted && std::all_of(d.sheets.begin(), d.sheets.end(), [](auto& s) { return bare(s); })) {
        j["sheets"] = static_cast<int>(d.sheets.size());
    } else {
        Json sheets = Json::array();
        for (auto& s : d.sheets) {
            Json sj = Json::object();
            if (!s.size.empty()) sj["size"] = s.size;
            if (!s.format.empty()) sj["format"] = s.format;
            if (s.format_hidden) sj["format_hidden"] = true;
            append_extra(sj, s.extra);
            sheets.push_back(std::move(sj));
        }
        j["sheets"] = std::move(sheets);
    }
    if (!d.models.empty()) j["models"] = d.models;
    if (d.current_sheet != 1) j["current_sheet"] = d.current_sheet;
    // Drawings never use the counted form for tables.
    if (!d.tables.empty()) j["tables"] = tables_json(d.tables, false, false);
    if (!d.views.empty()) {
        Json views = Json::array();
        for (auto& v : d.views) views.push_back(view_json(v));
        j["views"] = std::move(views);
    }
    if (!d.scales.empty()) {
        Json scales = Json::array();
        for (auto& s : d.scales) {
            Json sj = {{"model", s.model}, {"sheet", s.sheet}, {"scale", s.scale}};
            append_extra(sj, s.extra);
            scales.push_back(std::move(sj));
        }
        j["scales"] = std::move(scales);
    }
    if (!d.simpreps.empty()) {
        Json reps = Json::array();
        for (auto& r : d.simpreps) {
            Json rj = {{"model", r.model}, {"id", r.id}};
            append_extra(rj, r.extra);
            reps.push_back(std::move(rj));
        }
        j["simpreps"] = std::move(reps);
    }
    if (!d.current_model.empty()) j["current_model"] = d.current_model;
    if (!d.dimensions.empty()) {
        Json dims = Json::array();
        for (auto& dim : d.dimensions) dims.push_back(dimension_json(dim));
        j["dimensions"] = std::move(dims);
    }
}

}  // namespace

// ---- the model file ------------------------------------------------------------

void read_drawing(Model& m) {
    // The record is reset first, so reading the same model twice does not append a second copy.
    // Only drawings and formats read any keys.
    m.drawing = Drawing{};
    if (m.type == kDrawing) {
        read_drawing_keys(m);
    } else if (m.type == kFormat) {
        Json v;
        if (take(m.extra, "size", &v) && v.is_string()) m.drawing.size = v.get<std::string>();
        if (take(m.extra, "tables", &v)) m.drawing.tables = read_tables(v, &m.drawing.tables_counted);
    }
}

void write_drawing(const Model& m, Json& j) {
    const Drawing& d = m.drawing;
    if (m.type == kDrawing) {
        write_drawing_keys(d, j);
    } else if (m.type == kFormat) {
        if (!d.size.empty()) j["size"] = d.size;
        // A format counted with zero tables still writes "tables": 0.
        if (!d.tables.empty() || d.tables_counted) j["tables"] = tables_json(d.tables, d.tables_counted, true);
    }
}

// ---- records ---------------------------------------------------------------------

Drawing* drawing_of(ProMdl drawing) {
    // Null for a missing model or one of another type, formats included; format_of below accepts
    // formats only.
    Model* m = model_of(drawing);
    return m && m->type == kDrawing ? &m->drawing : nullptr;
}

Drawing* format_of(ProMdl format) {
    Model* m = model_of(format);
    return m && m->type == kFormat ? &m->drawing : nullptr;
}

void drawing_changed(ProMdl drawing) {
    if (Model* m = model_of(drawing)) m->modified = true;
}

// Sheets are 1-based: sheet n is sheets[n-1].
bool sheet_exists(const Drawing& d, int sheet) { return sheet >= 1 && sheet <= static_cast<int>(d.sheets.size()); }

namespace {

// The index can be stale after views are removed or reordered, so an entry counts only if its
// position is still in range and holds the same id.
DrawingView* indexed_view(Drawing& d, int id) {
    auto it = d.view_index.find(id);
    return it != d.view_index.end() && it->second < d.views.size() && d.views[it->second].id == id
               ? &d.views[it->second]
               : nullptr;
}

// emplace keeps an existing entry, so with duplicate ids the first view wins. from == 0 rebuilds
// the whole index; views_indexed records how many views it covers.
void index_views(Drawing& d, size_t from) {
    if (from == 0) d.view_index.clear();
    for (size_t i = from; i < d.views.size(); ++i) d.view_index.emplace(d.views[i].id, i);  // the first of an id
    d.views_indexed = d.views.size();
}

}  // namespace

// Through the index: tools ask for each view of drawings with thousands.
DrawingView* find_view(Drawing& d, int id) {
    if (id <= 0) return nullptr;
    if (DrawingView* v = indexed_view(d, id)) return v;
    // Views appended since the last indexing are added without a full rebuild.
    if (d.views_indexed < d.views.size()) {
        index_views(d, d.views_indexed);
        if (DrawingView* v = indexed_view(d, id)) return v;
    }
    // An index older than the views is made again; an id no view has costs
    // one pass, as it always did.
    for (size_t i = 0; i < d.views.size(); ++i)
        if (d.views[i].id == id) {
            index_views(d, 0);
            return &d.views[i];
        }
    return nullptr;
}

DrawingView* drawing_view(ProMdl drawing, ProView view, Drawing** drawing_out) {
    Drawing* d = drawing_of(drawing);
    if (!d) return nullptr;
    // The drawing is reported whenever the handle is a drawing, even when no view matches.
    if (drawing_out) *drawing_out = d;
    return find_view(*d, view_id(view));
}

DrawingTable* find_table(Drawing& d, int id) {
    if (id <= 0) return nullptr;
    for (auto& t : d.tables)
        if (t.id == id) return &t;
    return nullptr;
}

// Tables and views share one id space: tables 3 and 7 with view 5 give 8. Dimensions are not
// counted.
int next_item_id(const Drawing& d) {
    int top = 0;
    for (auto& t : d.tables) top = std::max(top, t.id);
    for (auto& v : d.views) top = std::max(top, v.id);
    return top + 1;
}

// Compared without case, so "bracket.prt" is not added next to "BRACKET.PRT"; the spelling first
// added stays.
void add_drawing_model(Drawing& d, const std::string& shown) {
    for (auto& e : d.models)
        if (iequals(e, shown)) return;
    d.models.push_back(shown);
}

// Renames the model in each field of each session drawing that names it (compared without case),
// and marks only the drawings that changed as modified.
void drawings_follow_rename(const std::string& old_shown, const std::string& new_shown) {
    for (ProMdl h : session_drawings()) {
        Drawing* d = drawing_of(h);
        if (!d) continue;
        bool named = false;
        auto follow = [&](std::string& model) {
            if (!iequals(model, old_shown)) return;
            model = new_shown;
            named = true;
        };
        for (auto& e : d->models) follow(e);
        for (auto& v : d->views) follow(v.model);
        for (auto& s : d->scales) follow(s.model);
        for (auto& r : d->simpreps) follow(r.model);
        follow(d->current_model);
        if (named) drawing_changed(h);
    }
}

DrawingScale* find_scale(Drawing& d, const std::string& model, int sheet) {
    for (auto& s : d.scales)
        if (iequals(s.model, model) && s.sheet == sheet) return &s;
    return nullptr;
}

// A scale recorded for the view's model and sheet wins unless the view has a user scale; without
// such a record the view's own scale is used.
double view_scale(Drawing& d, const DrawingView& v) {
    if (!v.user_scale)
        if (DrawingScale* s = find_scale(d, v.model, v.sheet)) return s->scale;
    return v.scale;
}

// "bracket.prt" becomes the part BRACKET; a name with no dot or only an extension, any type other
// than part or assembly, or an invalid name gives null. A solid not in session is retrieved only
// when retrieve_it is set.
ProMdl drawing_solid(const std::string& shown, bool retrieve_it) {
    auto dot = shown.rfind('.');
    if (dot == std::string::npos || dot == 0) return nullptr;
    int type = type_of_extension(lower(shown.substr(dot + 1)));
    if (type != kPart && type != kAssembly) return nullptr;
    std::wstring name = upper_name(wide(shown.substr(0, dot)));
    if (!valid_model_name(name)) return nullptr;
    if (ProMdl m = find_model(name, type)) return m;
    ProMdl out = nullptr;
    return retrieve_it && retrieve(name, type, &out) == PRO_TK_NO_ERROR ? out : nullptr;
}

// ---- operations --------------------------------------------------------------------

int drawing_from_template(const std::wstring& name, const std::wstring& template_name, const std::wstring& model_name,
                          const std::wstring& model_ext, bool display, ProMdl* out) {
    // Returns bad inputs for an invalid name, an empty template name or a null out, and "found"
    // when a drawing of that name is already in session.
    std::wstring drawing_name = upper_name(name);
    if (!valid_model_name(drawing_name) || template_name.empty() || !out) return PRO_TK_BAD_INPUTS;
    if (find_model(drawing_name, kDrawing)) return PRO_TK_E_FOUND;

    // The template is read like a drawing, then leaves the session again
    // unless it was there before: the user did not open it.
    size_t before = session_models().size();
    ProMdl tmpl = nullptr;
    int st = retrieve(template_name, kDrawing, &tmpl);
    // Any retrieve failure other than "not found" is reported as a drawing-creation error.
    if (st != PRO_TK_NO_ERROR) return st == PRO_TK_E_NOT_FOUND ? PRO_TK_E_NOT_FOUND : PRO_TK_DWGCREATE_ERRORS;
    Drawing content = model_of(tmpl)->drawing;
    Json extra = model_of(tmpl)->extra;
    if (session_models().size() > before) erase_model(tmpl);

    int type = type_of_extension(utf8(model_ext));
    ProMdl solid = nullptr;
    // A failed retrieve leaves solid null, which the check after this block turns into a
    // drawing-creation error.
    if ((type == kPart || type == kAssembly) && valid_model_name(upper_name(model_name))) {
        solid = find_model(upper_name(model_name), type);
        if (!solid) retrieve(upper_name(model_name), type, &solid);
    }
    if (!model_of(solid)) return PRO_TK_DWGCREATE_ERRORS;

    ProMdl h = create_model(drawing_name, kDrawing);
    // Nothing has been created when this fails; the template has already left the session if it
    // was loaded here.
    if (!h) return PRO_TK_GENERAL_ERROR;
    Model* m = model_of(h);
    // Template views are not carried over: the tools place their own.
    content.views.clear();
    content.scales.clear();
    // The sheets are written as a list from now on, even if the template stored a count.
    content.sheets_counted = false;
    content.models = {utf8(model_of(solid)->display_name())};
    content.current_sheet = 1;
    m->drawing = std::move(content);
    m->extra = std::move(extra);
    m->modified = true;
    if (display) show_model(h, true);
    *out = h;
    return PRO_TK_NO_ERROR;
}

// sheet is 1-based and model may be null; a non-null model that is not in session is refused.
int drawing_format_add(ProMdl drawing, int sheet, ProMdl model, ProMdl format) {
    Drawing* d = drawing_of(drawing);
    const Drawing* f = format_of(format);
    if (!d || !f) return PRO_TK_BAD_INPUTS;
    if (!sheet_exists(*d, sheet)) return PRO_TK_BAD_INPUTS;
    Model* solid = model_of(model);
    if (model && !solid) return PRO_TK_BAD_INPUTS;
    if (solid) add_drawing_model(*d, utf8(solid->display_name()));
    DrawingSheet& s = d->sheets[sheet - 1];
    // The sheet's size is replaced only when the format has one.
    s.format = utf8(model_of(format)->name);
    if (!f->size.empty()) s.size = f->size;

    // The old format's tables on this sheet give way to the new format's,
    // whose ids are none the drawing had: a handle to a removed table never
    // names a new one.
    int id = next_item_id(*d);
    auto& tables = d->tables;
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [&](const DrawingTable& t) { return t.from_format && t.sheet == sheet; }),
                 tables.end());
    // Only the number of the format's tables is carried over: each new table has just an id, the
    // sheet and the from-format flag.
    for (size_t i = 0; i < f->tables.size(); ++i) {
        DrawingTable t;
        t.id = id++;
        t.sheet = sheet;
        t.from_format = true;
        tables.push_back(std::move(t));
    }
    drawing_changed(drawing);
    return PRO_TK_NO_ERROR;
}

}  // namespace sim
