// What a drawing (model type 4) or a format (type 33) holds: typed records
// kept on the Model, read from and written to its file by the drawing layer
// (sim/drawing.h, docs/drawings.md). Each record keeps the keys it does not
// know in `extra`, so that they are written back unchanged.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sim {

using Json = nlohmann::ordered_json;
using Mat3 = std::array<std::array<double, 3>, 3>;

struct DrawingSheet {
    std::string size;    // host size name, "" for none
    std::string format;  // name of the format model on the sheet, "" for none
    bool format_hidden = false;
    Json extra;
};

// A drawing's table; a format's tables use the id only.
struct DrawingTable {
    int id = 0;
    int sheet = 1;
    bool from_format = false;  // came with the sheet's format
    Json extra;
};

struct ViewDisplay {
    int style = 0;
    int tangent = 0;
};

struct DrawingView {
    int id = 0;
    std::string type = "general";  // "projection" or another word
    int sheet = 1;
    std::string model;  // "BOLT.PRT"
    double scale = 1.0;
    bool user_scale = false;
    double x = 0, y = 0;               // centre on the sheet
    std::optional<Mat3> orientation;   // general views; a projection's follows its parent
    int parent = 0;                    // projections: the parent's id
    std::string direction;             // projections: below, above, left, right
    std::optional<ViewDisplay> display;
    bool exploded = false;
    int simprep = 0;  // simplified representation of the view's model, 0 for none
    Json extra;
};

struct DrawingScale {
    std::string model;
    int sheet = 1;
    double scale = 1.0;
    Json extra;
};

struct DrawingSimprep {
    std::string model;  // the assembly, "A.ASM"
    int id = 0;
    Json extra;
};

struct Dimension {
    int id = 0;
    double value = 0;
    std::vector<std::string> text;    // lines; "@D" stands for the value
    int tol_type = 0;                 // 1 nominal ... 4 symmetric; 0 none
    double upper = 0, lower = 0;
    std::vector<std::string> labels;  // upper, lower, nominal; empty: none
    Json extra;
};

struct Drawing {
    // Drawings.
    std::vector<DrawingSheet> sheets;
    bool sheets_counted = false;  // the file gave a number of sheets
    std::vector<std::string> models;  // "BOLT.PRT", first model first
    int current_sheet = 1;
    std::vector<DrawingTable> tables;
    std::vector<DrawingView> views;
    // find_view's positions of the views by id, brought up to date by
    // find_view itself: views are added at the end, or all taken away.
    std::unordered_map<int, size_t> view_index;
    size_t views_indexed = 0;
    std::vector<DrawingScale> scales;
    std::vector<DrawingSimprep> simpreps;
    std::string current_model;
    std::vector<Dimension> dimensions;
    // Formats: the size a sheet takes with it, and `tables`.
    std::string size;
    bool tables_counted = false;  // the format file gave a number of tables
};

}  // namespace sim
