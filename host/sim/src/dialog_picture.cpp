// Dialog pictures: the resource's grids laid out the way the host does it
// and drawn with cairo, texts with pango (the CJK font comes from fontconfig).
//
// Sizes: every component has a natural size from its texts; a grid's column
// is as wide as its widest child and a row as high as its highest, and the
// room a parent gives beyond that is shared by the weights of (Rows ...) and
// (Cols ...). Inputs, tables, text areas and sub-layouts take the width of
// their cell; buttons keep theirs and sit in the middle; the rest sits left.

#include "sim/dialog_picture.h"
#include "sim/file_rights.h"

#ifdef BW_HAVE_CAIRO
#include <cairo.h>
#include <pango/pangocairo.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <vector>

namespace sim {

#ifndef BW_HAVE_CAIRO

// Without cairo and pango this reports that no pictures can be drawn, so a caller can check before
// asking for one.
bool dialog_pictures_available() { return false; }

// The returned text is the failure message; the cairo build returns an empty string on success, so
// a non-empty result always means no picture was written.
std::string draw_dialog_picture(const ResDialog&, const std::string&) {
    return "dialog pictures are not available: the host was built without cairo and pango";
}

#else

namespace {

// Gaps are added only between tracks of non-zero size; both span and place_grid skip empty rows
// and columns.
constexpr double kGap = 8;         // between grid cells
constexpr double kMargin = 12;     // around the dialog's grid
constexpr double kTitle = 30;      // title bar
constexpr double kMark = 14;       // radio and check marks
constexpr double kMinButton = 64;  // push buttons are at least this wide
// A pango font description: comma-separated families, tried in turn, followed by the size in
// points.
const char* const kFont = "Noto Sans CJK SC, WenQuanYi Zen Hei, DejaVu Sans, Sans 10";

// Pixel width and height, zero by default, so an unset Size stands for a component that takes no
// room.
struct Size {
    double w = 0, h = 0;
};

struct Rgb {
    double r, g, b;
};
// Cairo colour components in the range 0 to 1.
constexpr Rgb kText{0.1, 0.1, 0.1}, kGrey{0.55, 0.55, 0.55}, kBorder{0.55, 0.55, 0.55}, kWhite{1, 1, 1},
    kAccent{0.16, 0.36, 0.6}, kFace{0.93, 0.93, 0.93};

// Measures and draws one dialog. cr_, text_ and fonts_ are valid only between begin() and end(),
// while sizes_ outlives both passes of draw().
class Picture {
public:
    // Later layouts or components with a duplicate name replace earlier ones in these maps. d_ is
    // a reference, so the dialog must outlive the Picture.
    explicit Picture(const ResDialog& d) : d_(d) {
        for (const auto& l : d_.layouts) layouts_[l.name] = &l;
        for (const auto& c : d_.components) kinds_[c.name] = c.kind;
        any_grid_ = std::any_of(d_.layouts.begin(), d_.layouts.end(), [](const ResLayout& l) { return l.has_grid; });
    }

    // Two passes: the first only measures texts on a 1×1 scratch surface, and the second draws on
    // a surface of the size found. Returns an empty string on success, or otherwise a message.
    std::string draw(const std::string& path) {
        // Measure on a scratch surface, then draw at the size found.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        begin(scratch);
        // The layout named by the empty string is the dialog's top grid; place("") draws the same
        // one, and framed() never frames it.
        Size body = natural("");
        Size title = text_size(title_text(), true);
        // The width leaves 40 pixels beyond the title for the close mark drawn 24 pixels from the
        // right. With a body 300 wide and a title 350 wide, w = max(324, 390) = 390.
        double w = std::ceil(std::max(body.w + 2 * kMargin, title.w + 40));
        double h = std::ceil(body.h + 2 * kMargin + kTitle);
        end();
        cairo_surface_destroy(scratch);
        // This limit is checked before the full-size surface is allocated.
        if (w > 8000 || h > 8000) return "the dialog would be larger than 8000 pixels";

        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
        begin(surface);
        fill_rect(0, 0, w, h, kFace);
        // The title bar gets a vertical gradient over its height only.
        cairo_pattern_t* bar = cairo_pattern_create_linear(0, 0, 0, kTitle);
        cairo_pattern_add_color_stop_rgb(bar, 0, 0.27, 0.48, 0.74);
        cairo_pattern_add_color_stop_rgb(bar, 1, 0.16, 0.36, 0.6);
        cairo_rectangle(cr_, 0, 0, w, kTitle);
        cairo_set_source(cr_, bar);
        cairo_fill(cr_);
        cairo_pattern_destroy(bar);
        draw_text(12, (kTitle - title.h) / 2, title_text(), kWhite, true);
        draw_text(w - 24, (kTitle - title.h) / 2, "×", kWhite, true);
        // The half-pixel offset puts the 1-pixel border on pixel centres, so it is drawn sharp.
        stroke_rect(0.5, 0.5, w - 1, h - 1, {0.35, 0.35, 0.35});
        // place() reuses the sizes cached in sizes_ by the measuring pass, so only the drawing is
        // done again here.
        place("", kMargin, kTitle + kMargin, w - 2 * kMargin, h - kTitle - 2 * kMargin);
        end();
        // Pending drawing must reach the surface before it is saved.
        cairo_surface_flush(surface);
        cairo_status_t st = cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        if (st != CAIRO_STATUS_SUCCESS) return "cannot write " + path + ": " + cairo_status_to_string(st);
        return "";
    }

private:
    const ResDialog& d_;
    std::map<std::string, const ResLayout*> layouts_;
    std::map<std::string, std::string> kinds_;
    // Natural size per layout or component name, filled by natural() and kept across both passes.
    std::map<std::string, Size> sizes_;
    // Whether any layout has a grid; grid_of() uses it to choose between the layout's own grid and
    // a single column.
    bool any_grid_ = false;
    cairo_t* cr_ = nullptr;
    PangoLayout* text_ = nullptr;
    PangoFontMap* fonts_ = nullptr;

    // A font map of the picture's own, released with it: the process keeps
    // no fonts once the picture is written.
    void begin(cairo_surface_t* s) {
        // The context takes its resolution and options from cr_. The layout holds its own
        // reference to the context, so the context can be released at once.
        cr_ = cairo_create(s);
        fonts_ = pango_cairo_font_map_new();
        PangoContext* context = pango_font_map_create_context(fonts_);
        pango_cairo_update_context(cr_, context);
        text_ = pango_layout_new(context);
        g_object_unref(context);
        PangoFontDescription* font = pango_font_description_from_string(kFont);
        pango_layout_set_font_description(text_, font);
        pango_font_description_free(font);
    }
    void end() {
        // The layout is released before its font map, the reverse of the order they were made.
        g_object_unref(text_);
        g_object_unref(fonts_);
        cairo_destroy(cr_);
        text_ = nullptr;
        cr_ = nullptr;
    }

    // ---- resource values ----

    std::string first(const std::string& comp, const std::string& attr) const {
        // d_.attr gives every value of an attribute; only the first is used.
        auto v = d_.attr(comp, attr);
        return v.empty() ? "" : v[0];
    }
    double number(const std::string& comp, const std::string& attr, double fallback) const {
        std::string s = first(comp, attr);
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // The fallback is used for an empty value, trailing characters, zero, negatives, NaN
        // (through !(v > 0)) or anything above 4000. For example, "12px" and "0" give the
        // fallback, and "80" gives 80.
        return s.empty() || *end || !(v > 0) || v > 4000 ? fallback : v;
    }
    bool is_true(const std::string& comp, const std::string& attr) const {
        std::string s = first(comp, attr);
        // Only these three spellings count as true; a missing value is false.
        return s == "True" || s == "true" || s == "1";
    }
    bool sensitive(const std::string& comp) const {
        std::string s = first(comp, "Sensitive");
        // Components are enabled unless Sensitive is set to one of these three spellings, so a
        // missing attribute means enabled.
        return !(s == "False" || s == "false" || s == "0");
    }
    std::string title_text() const {
        std::string t = first("", "Label");
        // The dialog's name stands in when the top layout has no Label.
        return t.empty() ? d_.name : t;
    }
    // Item texts: the labels, or the names where labels are missing.
    std::vector<std::string> items(const std::string& comp, const char* names, const char* labels) const {
        auto n = d_.attr(comp, names);
        auto l = d_.attr(comp, labels);
        // Labels replace names position by position. Labels beyond the names are dropped, and
        // names without labels stay. For example, names {a,b,c} with labels {A} give {A,b,c}.
        for (size_t k = 0; k < n.size() && k < l.size(); ++k) n[k] = l[k];
        return n;
    }
    bool horizontal(const std::string& comp) const {
        std::string o = first(comp, "Orientation");
        // Any other value, or none, means vertical.
        return o == "horizontal" || o == "Horizontal";
    }

    // ---- text ----

    Size text_size(const std::string& s, bool bold = false) {
        // An empty text is measured as a space, so it still has a line's height, but its width is
        // reported as 0.
        pango_layout_set_text(text_, s.empty() ? " " : s.c_str(), -1);
        set_bold(bold);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(text_, &w, &h);
        return {s.empty() ? 0.0 : w, static_cast<double>(h)};
    }
    // (x, y) is the top-left corner of the text's box, not its baseline.
    void draw_text(double x, double y, const std::string& s, Rgb c, bool bold = false) {
        if (s.empty()) return;
        pango_layout_set_text(text_, s.c_str(), -1);
        set_bold(bold);
        cairo_set_source_rgb(cr_, c.r, c.g, c.b);
        cairo_move_to(cr_, x, y);
        pango_cairo_show_layout(cr_, text_);
    }
    void set_bold(bool bold) {
        // Each call replaces the whole attribute list, so boldness from the previous text never
        // carries over.
        PangoAttrList* list = pango_attr_list_new();
        if (bold) pango_attr_list_insert(list, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
        pango_layout_set_attributes(text_, list);
        pango_attr_list_unref(list);
    }
    // A CJK ideograph gives the line height so that rows fit the tallest glyphs. The digit zero
    // gives the width used for Columns.
    double line_height() { return text_size("国").h; }
    double char_width() { return text_size("0").w; }

    // ---- shapes ----

    void fill_rect(double x, double y, double w, double h, Rgb c) {
        cairo_rectangle(cr_, x, y, w, h);
        cairo_set_source_rgb(cr_, c.r, c.g, c.b);
        cairo_fill(cr_);
    }
    void stroke_rect(double x, double y, double w, double h, Rgb c, double width = 1) {
        cairo_rectangle(cr_, x, y, w, h);
        cairo_set_source_rgb(cr_, c.r, c.g, c.b);
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
    }
    void rounded(double x, double y, double w, double h, double r) {
        // A new sub-path keeps cairo from joining the current point to the first arc. The arcs go
        // clockwise from the top-right corner, and the caller fills or strokes.
        cairo_new_sub_path(cr_);
        cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr_);
    }
    void field(double x, double y, double w, double h) {
        // This is the white box with a 1-pixel border behind inputs, lists, tables and check
        // marks.
        fill_rect(x + 0.5, y + 0.5, w - 1, h - 1, kWhite);
        stroke_rect(x + 0.5, y + 0.5, w - 1, h - 1, kBorder);
    }

    // ---- sizes ----

    const ResLayout* layout_of(const std::string& name) const {
        // Returns null for a component name, which is how measure() and place() tell components
        // from layouts.
        auto it = layouts_.find(name);
        return it == layouts_.end() ? nullptr : it->second;
    }

    // The grid a layout is drawn with: its own, or its members in one column
    // when the dialog has no grid at all.
    ResGrid grid_of(const ResLayout& l) const {
        // In the fallback there is one column of weight 1, which takes all extra width, and one
        // row of weight 0 per member. Extra height therefore stays below the last member.
        if (l.has_grid || any_grid_) return l.grid;
        ResGrid g;
        g.cols = {1};
        for (const auto& m : l.members) {
            g.rows.push_back(0);
            g.children.push_back(m);
        }
        return g;
    }

    // Only named layouts with a Label get a frame; the top layout never does.
    bool framed(const std::string& layout) const { return !layout.empty() && !first(layout, "Label").empty(); }

    Size natural(const std::string& name) {
        auto hit = sizes_.find(name);
        if (hit != sizes_.end()) return hit->second;
        // The empty placeholder stops the recursion if a layout's measure reaches its own name
        // again.
        sizes_[name] = {};  // a layout that contains itself stays empty
        Size s = measure(name);
        sizes_[name] = s;
        return s;
    }

    struct Tracks {
        std::vector<double> cols, rows;
    };
    // Children fill the grid row by row. With 3 columns, child 7 goes to row 2, column 1. Children
    // beyond the last row are ignored. Each track is as large as its largest child.
    Tracks tracks(const ResGrid& g) {
        Tracks t;
        t.cols.assign(g.cols.size(), 0);
        t.rows.assign(g.rows.size(), 0);
        if (g.cols.empty()) return t;
        for (size_t k = 0; k < g.children.size(); ++k) {
            size_t r = k / g.cols.size(), c = k % g.cols.size();
            if (r >= t.rows.size()) break;
            Size s = natural(g.children[k].name);
            t.cols[c] = std::max(t.cols[c], s.w);
            t.rows[r] = std::max(t.rows[r], s.h);
        }
        return t;
    }
    // Tracks of size 0 add neither width nor a gap. {50, 0, 30} spans 50 + 30 + 8 = 88.
    static double span(const std::vector<double>& v) {
        double used = 0;
        int n = 0;
        for (double x : v)
            if (x > 0) used += x, ++n;
        return used + kGap * std::max(0, n - 1);
    }

    // place() shifts the content by half the width padding (10 on each side). Of the height, it
    // moves the content down by the line height plus 6, leaving 8 below.
    Size frame_pad() { return {20, line_height() + 14}; }

    Size measure(const std::string& name) {
        if (const ResLayout* l = layout_of(name)) {
            Tracks t = tracks(grid_of(*l));
            Size s{span(t.cols), span(t.rows)};
            if (framed(name)) {
                Size pad = frame_pad();
                // The frame is at least as wide as its caption plus 16, so the caption fits on the
                // frame's top line.
                s.w = std::max(s.w, text_size(first(name, "Label")).w + 16) + pad.w;
                s.h += pad.h;
            }
            return s;
        }
        // An unknown name gets an empty kind and falls through to the placeholder box at the end.
        const std::string kind = kinds_.count(name) ? kinds_.at(name) : "";
        const double lh = line_height(), cw = char_width();
        if (kind == "Label") return text_size(first(name, "Label"));
        if (kind == "PushButton") {
            Size t = text_size(label_of(name));
            // The text gets 12 pixels on each side, with at least kMinButton overall. A 20-pixel
            // text gives 64, and a 60-pixel text gives 84.
            return {std::max(t.w + 24, kMinButton), t.h + 12};
        }
        if (kind == "CheckButton") {
            Size t = text_size(first(name, "Label"));
            // The mark, a 6-pixel gap, then the text; the height is at least the mark's plus 4.
            return {kMark + 6 + t.w, std::max(t.h, kMark) + 4};
        }
        if (kind == "RadioGroup") {
            Size s;
            auto texts = items(name, "Names", "Labels");
            for (size_t k = 0; k < texts.size(); ++k) {
                Size t = text_size(texts[k]);
                // Horizontal items sit side by side with 16 pixels between them; vertical items
                // stack.
                double iw = kMark + 6 + t.w, ih = std::max(t.h, kMark) + 4;
                if (horizontal(name))
                    s.w += iw + (k ? 16 : 0), s.h = std::max(s.h, ih);
                else
                    s.w = std::max(s.w, iw), s.h += ih;
            }
            return s;
        }
        // Columns is a count of characters (16 by default), plus 10 pixels for the border and
        // inset.
        if (kind == "InputPanel") return {number(name, "Columns", 16) * cw + 10, lh + 10};
        if (kind == "OptionMenu") {
            double w = 0;
            for (const auto& t : items(name, "Names", "Labels")) w = std::max(w, text_size(t).w);
            // 36 pixels leave room for the arrow that component() draws 8 to 18 pixels from the
            // right edge.
            return {w + 36, lh + 10};
        }
        if (kind == "Table") {
            double w = 0;
            for (const auto& t : columns(name)) w += column_width(t);
            // Width (pixels) keeps room for the columns a tool adds at run time.
            return {std::max(w, number(name, "Width", 200)) + 2, (lh + 8) + number(name, "VisibleRows", 6) * (lh + 6) + 2};
        }
        if (kind == "List") {
            // Lists are at least 120 pixels wide.
            double w = 120;
            for (const auto& t : items(name, "Names", "Labels")) w = std::max(w, text_size(t).w + 16);
            return {w, number(name, "VisibleRows", 5) * (lh + 6) + 4};
        }
        if (kind == "TextArea") return {number(name, "Columns", 30) * cw + 10, number(name, "Rows", 4) * lh + 10};
        if (kind == "DrawingArea") return {number(name, "Width", 100), number(name, "Height", 60)};
        if (kind == "Separator") return {1, 9};
        Size t = text_size(kind + " " + name);
        // Other kinds get a box sized to the text "kind name", which component() draws as a dashed
        // placeholder.
        return {t.w + 12, t.h + 8};
    }

    std::string label_of(const std::string& name) const {
        std::string l = first(name, "Label");
        return l.empty() ? name : l;
    }
    std::vector<std::string> columns(const std::string& table) const {
        return items(table, "ColumnNames", "ColumnLabels");
    }
    // Measuring and drawing both use this width, so the headers line up with the measured table
    // width.
    double column_width(const std::string& label) { return std::max(text_size(label).w + 20, 72.0); }

    // ---- placing and drawing ----

    void place(const std::string& name, double x, double y, double w, double h, int depth = 0) {
        // Layouts pass their cell on to their grid. Components are sized and aligned within it.
        // depth counts layout nesting.
        if (const ResLayout* l = layout_of(name)) {
            if (depth > 200) return;  // an unchecked resource may nest a layout in itself
            if (framed(name)) {
                double lh = line_height();
                Size cap = text_size(first(name, "Label"));
                // The frame line runs at half the caption's height. The face-coloured patch under
                // the caption hides the line behind the text.
                double top = y + lh / 2;
                rounded(x + 0.5, top + 0.5, w - 1, h - lh / 2 - 1, 4);
                cairo_set_source_rgb(cr_, 0.68, 0.68, 0.68);
                cairo_set_line_width(cr_, 1);
                cairo_stroke(cr_);
                fill_rect(x + 8, y, cap.w + 8, lh, kFace);
                draw_text(x + 12, y, first(name, "Label"), kAccent, true);
                Size pad = frame_pad();
                // What remains is the area inside the frame for the grid.
                x += pad.w / 2, w -= pad.w, y += lh + 6, h -= pad.h;
            }
            place_grid(grid_of(*l), x, y, w, h, depth + 1);
            return;
        }
        const std::string kind = kinds_.count(name) ? kinds_.at(name) : "";
        Size n = natural(name);
        bool fill_w = kind == "InputPanel" || kind == "Table" || kind == "List" || kind == "TextArea" ||
                      kind == "Separator";
        bool fill_h = kind == "Table" || kind == "List" || kind == "TextArea";
        // Filling kinds take the whole cell; the others keep their natural size, clipped to the
        // cell.
        double cw = fill_w ? w : std::min(n.w, w), ch = fill_h ? h : std::min(n.h, h);
        double cx = kind == "PushButton" ? x + (w - cw) / 2 : x;
        // Beside a taller neighbour a component keeps to the top line, where
        // a label lines up with the first radio button or the input's text.
        double cy = y + std::min((h - ch) / 2, std::max(0.0, (line_height() + 10 - ch) / 2));
        // Example: with a line height of 16, a 16-high label in a 60-high cell moves down min(22,
        // 5) = 5 pixels.
        component(name, kind, cx, cy, cw, ch);
    }

    void place_grid(const ResGrid& g, double x, double y, double w, double h, int depth) {
        // A grid without columns or rows draws nothing.
        if (g.cols.empty() || g.rows.empty()) return;
        Tracks t = tracks(g);
        // Only room beyond the natural span is shared out; a smaller cell shrinks nothing.
        share(t.cols, g.cols, w - span(t.cols));
        share(t.rows, g.rows, h - span(t.rows));
        std::vector<double> cx(t.cols.size()), ry(t.rows.size());
        // Positions add up track sizes plus a gap after each non-empty track, matching span().
        for (size_t c = 0; c < t.cols.size(); ++c) cx[c] = c ? cx[c - 1] + t.cols[c - 1] + (t.cols[c - 1] > 0 ? kGap : 0) : x;
        for (size_t r = 0; r < t.rows.size(); ++r) ry[r] = r ? ry[r - 1] + t.rows[r - 1] + (t.rows[r - 1] > 0 ? kGap : 0) : y;
        for (size_t k = 0; k < g.children.size(); ++k) {
            size_t r = k / g.cols.size(), c = k % g.cols.size();
            if (r >= t.rows.size()) break;
            place(g.children[k].name, cx[c], ry[r], t.cols[c], t.rows[r], depth);
        }
    }

    // Extra room is split in proportion to the weights. Weights {1, 3} with 40 extra add 10 and
    // 30. Nothing changes when the weights sum to 0 or less.
    static void share(std::vector<double>& sizes, const std::vector<double>& weights, double extra) {
        double total = std::accumulate(weights.begin(), weights.end(), 0.0);
        if (extra <= 0 || total <= 0) return;
        for (size_t k = 0; k < sizes.size(); ++k) sizes[k] += extra * weights[k] / total;
    }

    // Draws a round radio mark or a square check box. When on, it adds a dot or a tick, in grey
    // when disabled.
    void mark(double x, double y, bool round, bool on, bool enabled) {
        Rgb ink = enabled ? kAccent : kGrey;
        cairo_new_path(cr_);  // the text drawn last leaves a current point
        if (round) {
            cairo_arc(cr_, x + kMark / 2, y + kMark / 2, kMark / 2 - 0.5, 0, 2 * M_PI);
            cairo_set_source_rgb(cr_, 1, 1, 1);
            cairo_fill_preserve(cr_);
            cairo_set_source_rgb(cr_, kBorder.r, kBorder.g, kBorder.b);
            cairo_set_line_width(cr_, 1);
            cairo_stroke(cr_);
            if (on) {
                cairo_arc(cr_, x + kMark / 2, y + kMark / 2, kMark / 4, 0, 2 * M_PI);
                cairo_set_source_rgb(cr_, ink.r, ink.g, ink.b);
                cairo_fill(cr_);
            }
            return;
        }
        field(x, y, kMark, kMark);
        if (on) {
            cairo_move_to(cr_, x + 3, y + kMark / 2);
            cairo_line_to(cr_, x + kMark / 2 - 1, y + kMark - 4);
            cairo_line_to(cr_, x + kMark - 3, y + 3);
            cairo_set_source_rgb(cr_, ink.r, ink.g, ink.b);
            cairo_set_line_width(cr_, 2);
            cairo_stroke(cr_);
        }
    }

    void component(const std::string& name, const std::string& kind, double x, double y, double w, double h) {
        const bool on = sensitive(name);
        const Rgb ink = on ? kText : kGrey;
        const double lh = line_height();
        if (kind == "Label") {
            draw_text(x, y, first(name, "Label"), ink);
        } else if (kind == "PushButton") {
            rounded(x + 0.5, y + 0.5, w - 1, h - 1, 3);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
            cairo_pattern_add_color_stop_rgb(p, 0, 0.99, 0.99, 0.99);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.87, 0.87, 0.87);
            cairo_set_source(cr_, p);
            cairo_fill_preserve(cr_);
            cairo_pattern_destroy(p);
            // The top layout's DefaultButton attribute names the default button, which gets a
            // 2-pixel accent border.
            bool dflt = first("", "DefaultButton") == name;
            Rgb edge = dflt ? kAccent : kBorder;
            cairo_set_source_rgb(cr_, edge.r, edge.g, edge.b);
            cairo_set_line_width(cr_, dflt ? 2 : 1);
            cairo_stroke(cr_);
            Size t = text_size(label_of(name));
            draw_text(x + (w - t.w) / 2, y + (h - t.h) / 2, label_of(name), ink);
        } else if (kind == "CheckButton") {
            Size t = text_size(first(name, "Label"));
            mark(x, y + (h - kMark) / 2, false, is_true(name, "Set"), on);
            draw_text(x + kMark + 6, y + (h - t.h) / 2, first(name, "Label"), ink);
        } else if (kind == "RadioGroup") {
            auto texts = items(name, "Names", "Labels");
            auto names = d_.attr(name, "Names");
            auto sel = d_.attr(name, "SelectedNames");
            double cx = x, cy = y;
            for (size_t k = 0; k < texts.size(); ++k) {
                Size t = text_size(texts[k]);
                double ih = std::max(t.h, kMark) + 4;
                // Selection compares names, not labels, and only the first selected name counts.
                bool chosen = !sel.empty() && k < names.size() && names[k] == sel[0];
                mark(cx, cy + (ih - kMark) / 2, true, chosen, on);
                draw_text(cx + kMark + 6, cy + (ih - t.h) / 2, texts[k], ink);
                if (horizontal(name))
                    cx += kMark + 6 + t.w + 16;
                else
                    cy += ih;
            }
        } else if (kind == "InputPanel") {
            field(x, y, w, h);
            draw_text(x + 5, y + (h - lh) / 2, first(name, "Value"), ink);
        } else if (kind == "OptionMenu") {
            auto texts = items(name, "Names", "Labels");
            auto names = d_.attr(name, "Names");
            auto sel = d_.attr(name, "SelectedNames");
            // The first item is shown unless a name matches the first selected name; a later match
            // wins.
            std::string shown = texts.empty() ? "" : texts[0];
            for (size_t k = 0; k < names.size() && k < texts.size(); ++k)
                if (!sel.empty() && names[k] == sel[0]) shown = texts[k];
            field(x, y, w, h);
            draw_text(x + 6, y + (h - lh) / 2, shown, ink);
            cairo_move_to(cr_, x + w - 18, y + h / 2 - 3);
            cairo_line_to(cr_, x + w - 8, y + h / 2 - 3);
            cairo_line_to(cr_, x + w - 13, y + h / 2 + 3);
            cairo_close_path(cr_);
            cairo_set_source_rgb(cr_, ink.r, ink.g, ink.b);
            cairo_fill(cr_);
        } else if (kind == "Table") {
            field(x, y, w, h);
            double hh = lh + 8;
            fill_rect(x + 1, y + 1, w - 2, hh, {0.88, 0.91, 0.95});
            double cx = x + 1;
            auto cols = columns(name);
            for (size_t k = 0; k < cols.size(); ++k) {
                // The last column stretches to the table's right edge. The others keep the width
                // used in measuring.
                double cw = k + 1 == cols.size() ? std::max(column_width(cols[k]), x + w - 1 - cx) : column_width(cols[k]);
                draw_text(cx + 8, y + 5, cols[k], ink, true);
                // Dividers go only between columns, never after the last.
                if (k + 1 < cols.size()) fill_rect(cx + cw - 1, y + 1, 1, h - 2, {0.85, 0.85, 0.85});
                cx += cw;
            }
            // A line is drawn under each row of line height + 6 for as long as a whole row still
            // fits.
            for (double ry = y + 1 + hh; ry + lh + 6 < y + h - 2; ry += lh + 6)
                fill_rect(x + 1, ry + lh + 6, w - 2, 1, {0.92, 0.92, 0.92});
            // The header's underline is drawn last, over the row lines.
            fill_rect(x + 1, y + 1 + hh, w - 2, 1, kBorder);
        } else if (kind == "List") {
            field(x, y, w, h);
            double cy = y + 2;
            for (const auto& t : items(name, "Names", "Labels")) {
                // Items that would run past the bottom edge are not drawn.
                if (cy + lh > y + h) break;
                draw_text(x + 6, cy + 3, t, ink);
                cy += lh + 6;
            }
        } else if (kind == "TextArea") {
            field(x, y, w, h);
            draw_text(x + 5, y + 5, first(name, "Value"), ink);
        } else if (kind == "DrawingArea") {
            fill_rect(x, y, w, h, {0.97, 0.97, 0.97});
            stroke_rect(x + 0.5, y + 0.5, w - 1, h - 1, {0.75, 0.75, 0.75});
        } else if (kind == "Separator") {
            fill_rect(x, y + h / 2 - 1, w, 1, {0.65, 0.65, 0.65});
            fill_rect(x, y + h / 2, w, 1, kWhite);
        } else {
            // Unknown kinds are drawn as a dashed box. The dash is reset straight after, so later
            // strokes are solid.
            cairo_set_dash(cr_, std::vector<double>{3, 3}.data(), 2, 0);
            stroke_rect(x + 0.5, y + 0.5, w - 1, h - 1, kBorder);
            cairo_set_dash(cr_, nullptr, 0, 0);
            draw_text(x + 6, y + 4, kind + " " + name, kGrey);
        }
    }
};

}  // namespace

bool dialog_pictures_available() { return true; }

std::string draw_dialog_picture(const ResDialog& dialog, const std::string& png_path) {
    // When may_write refuses the path, nothing is measured or drawn.
    if (!may_write(png_path)) return "cannot write " + png_path + ": the file is read-only";
    return Picture(dialog).draw(png_path);
}

#endif

}  // namespace sim
