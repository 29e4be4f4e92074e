// Show topics of the drawing layer: drawing, drawing-views, drawing-state
// (docs/drawings.md, drawing-views.md, drawing-checks.md).
#include <cstdio>
#include <string>
#include <vector>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace sim {

namespace {

// "NAME" or "NAME.EXT" -> the drawing of that name in session.
ProMdl drawing_named(const std::string& text) {
    // Drops the text after the last dot whatever it is; unlike the callers that check for drw, it
    // does not check the extension.
    std::string base = text;
    auto dot = base.rfind('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    return find_model(upper_name(wide(base)), kDrawing);
}

std::string six(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// Three decimals, trailing zeros cut; a negative zero reads as 0.
std::string three(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
        bool dot = s.back() == '.';
        s.pop_back();
        if (dot) break;
    }
    // A small negative value such as -0.0001 prints "-0.000", which is trimmed to "-0" and then
    // written as "0".
    return s == "-0" ? "0" : s;
}

// show drawing [NAME.DRW]: the drawing's models, sheets, tables, views, scales.
void show_drawing(const std::vector<std::string>& args) {
    if (args.size() > 1) trail_error("show drawing takes at most one drawing name");
    ProMdl h = nullptr;
    if (args.empty()) {
        h = current_model();
        // The current model must itself be a drawing; otherwise a message is printed and nothing
        // is listed.
        if (!drawing_of(h)) {
            say("drawing: none shown");
            return;
        }
    } else {
        auto dot = args[0].rfind('.');
        // A wrong extension is an error, but a name without a dot is accepted.
        if (dot != std::string::npos && !iequals(args[0].substr(dot + 1), "drw"))
            trail_error("show drawing: not a drawing name: " + args[0]);
        h = drawing_named(args[0]);
        if (!h) {
            // The not-in-session message uses the upper-cased name without its extension, e.g.
            // "drawing BRACKET.DRW not in session".
            std::string base = dot == std::string::npos ? args[0] : args[0].substr(0, dot);
            say("drawing " + esc(upper_name(wide(base))) + ".DRW not in session");
            return;
        }
    }
    const Drawing& d = *drawing_of(h);
    std::string line = "drawing " + utf8(model_of(h)->display_name()) + " models";
    if (d.models.empty()) line += " none";
    for (auto& e : d.models) line += " " + esc(e);
    line += " current-sheet " + std::to_string(d.current_sheet);
    say(line);
    // Sheets are numbered from 1 by their position in the list, which matches the 1-based numbers
    // that sheet_exists accepts.
    int n = 0;
    for (auto& s : d.sheets) {
        ++n;
        say("sheet " + std::to_string(n) + " size " + (s.size.empty() ? "none" : esc(s.size)) + " format " +
            (s.format.empty() ? "none" : esc(s.format)));
    }
    for (auto& t : d.tables)
        say("table " + std::to_string(t.id) + " sheet " + std::to_string(t.sheet) +
            (t.from_format ? " from-format" : ""));
    // The scale printed is the view's stored value, not the result of view_scale, so a sheet scale
    // that overrides it does not show here.
    for (auto& v : d.views)
        say("view " + std::to_string(v.id) + " " + esc(v.type) + " sheet " + std::to_string(v.sheet) + " model " +
            esc(v.model) + " scale " + six(v.scale) + (v.user_scale ? " user-scale" : ""));
    for (auto& s : d.scales) say("scale " + esc(s.model) + " sheet " + std::to_string(s.sheet) + " " + six(s.scale));
}

// show drawing-views [NAME.DRW]: one line per view of the drawing in the
// current window (or the one named).
void show_drawing_views(const std::vector<std::string>& a) {
    // With no argument this uses the current window's model, not current_model() as the other two
    // topics do. A named drawing gets no extension check, and the message echoes the argument
    // exactly as typed.
    if (a.size() > 1) trail_error("show drawing-views takes at most a drawing name");
    ProMdl h = nullptr;
    if (a.empty()) {
        Window* w = current_window();
        h = w ? w->model : nullptr;
        if (!drawing_of(h)) {
            say("drawing-views: no drawing shown");
            return;
        }
    } else {
        h = drawing_named(a[0]);
        if (!h) {
            say("drawing-views " + esc(a[0]) + " not in session");
            return;
        }
    }
    const Drawing& d = *drawing_of(h);
    // Counts the sheets whose format is hidden.
    int hidden = 0;
    for (auto& s : d.sheets)
        if (s.format_hidden) ++hidden;
    say("drawing-views " + utf8(model_of(h)->display_name()) + " count " + std::to_string(d.views.size()) +
        " formats-hidden " + std::to_string(hidden));
    for (auto& v : d.views) {
        std::string line = "dview " + std::to_string(v.id) + " ";
        // A projection prints its parent id and direction, e.g. "projection of 3 below"; any other
        // view prints its type.
        if (v.type == "projection")
            line += "projection of " + std::to_string(v.parent) + " " + esc(v.direction);
        else
            line += esc(v.type);
        // The outline and the orientation are computed for each view on each call, walking up the
        // parent chain through view_orientation.
        ViewOutline o = view_outline(d, v);
        line += " at " + three(v.x) + " " + three(v.y) + " outline " + three(o.x0) + " " + three(o.y0) + " " +
                three(o.x1) + " " + three(o.y1);
        if (v.display)
            line += " display " + std::to_string(v.display->style) + "/" + std::to_string(v.display->tangent);
        else
            line += " display default";
        // The rows are separated by "|"; the identity prints " 1 0 0 | 0 1 0 | 0 0 1".
        Mat3 r = view_orientation(d, v);
        line += " orientation";
        for (int i = 0; i < 3; ++i) {
            if (i) line += " |";
            for (int j = 0; j < 3; ++j) line += " " + three(r[i][j]);
        }
        say(line);
    }
}

// show drawing-state [NAME.DRW]: the drawing's current model and the
// simplified representations added to it.
void show_drawing_state(const std::vector<std::string>& args) {
    if (args.size() > 1) trail_error("show drawing-state takes at most one drawing name");
    // A missing argument and a drawing that is not in session both lead to the same "no drawing"
    // message.
    ProMdl h = args.empty() ? current_model() : drawing_named(args[0]);
    const Drawing* d = drawing_of(h);
    if (!d) {
        say("drawing-state: no drawing");
        return;
    }
    std::string line = "drawing-state " + utf8(model_of(h)->display_name()) + " current-model " +
                       (d->current_model.empty() ? "none" : esc(d->current_model)) + " simpreps";
    // Each simplified representation prints as model:id.
    for (auto& r : d->simpreps) line += " " + esc(r.model) + ":" + std::to_string(r.id);
    if (d->simpreps.empty()) line += " none";
    say(line);
}

// These registrations run during static initialisation and tie each topic name to its function.
ShowRegistrar show_drawing_topic("drawing", show_drawing);
ShowRegistrar show_drawing_views_topic("drawing-views", show_drawing_views);
ShowRegistrar show_drawing_state_topic("drawing-state", show_drawing_state);

}  // namespace

}  // namespace sim
