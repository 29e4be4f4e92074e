// Geometry of drawing views: a solid's outline box, the orientation of
// general and projected views and their outlines on the sheet
// (docs/drawing-views.md). Points are row vectors.
#include <algorithm>
#include <cmath>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace sim {

// Reads the extra key "outline" as two corners of three numbers each; anything else (missing key,
// wrong count, a non-number) gives the default box from (0,0,0) to (100,60,20). The corners are
// returned as read, without being ordered.
Box solid_outline(const Model& m) {
    Box box = {{{0, 0, 0}, {100, 60, 20}}};
    if (!m.extra.is_object()) return box;
    auto it = m.extra.find("outline");
    if (it == m.extra.end() || !it->is_array() || it->size() != 2) return box;
    Box read{};
    for (int i = 0; i < 2; ++i) {
        const Json& p = (*it)[i];
        if (!p.is_array() || p.size() != 3) return box;
        for (int k = 0; k < 3; ++k) {
            if (!p[k].is_number()) return box;
            read[i][k] = p[k].get<double>();
        }
    }
    return read;
}

Mat3 identity3() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

// Plain matrix product a times b; with row vectors, p * (a * b) applies a first and then b.
Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
    return m;
}

// Values next to 0 or 1 are snapped so that quarter turns stay exact.
Mat3 turn(int axis, double degrees) {
    double rad = degrees * M_PI / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    auto snap = [](double v) {
        return std::fabs(v) < 1e-12 ? 0.0 : std::fabs(std::fabs(v) - 1) < 1e-12 ? std::copysign(1.0, v) : v;
    };
    Mat3 r = identity3();
    // Taking the next two axes cyclically keeps the handedness of the turn the same for all three
    // axes.
    int p = (axis + 1) % 3, q = (axis + 2) % 3;
    r[p][p] = snap(c);
    r[p][q] = snap(s);
    r[q][p] = snap(-s);
    r[q][q] = snap(c);
    return r;
}

namespace {

const DrawingView* view_by_id(const Drawing& d, int id) {
    if (id <= 0) return nullptr;
    for (auto& v : d.views)
        if (v.id == id) return &v;
    return nullptr;
}

// Views other than projections use their stored orientation, or the identity when there is none. A
// projection takes its parent's orientation and then a quarter turn for its direction. An unknown
// or empty direction keeps the parent's orientation, and a missing parent counts as the identity.
Mat3 orientation(const Drawing& d, const DrawingView& v, int depth) {
    if (v.type != "projection") return v.orientation ? *v.orientation : identity3();
    // A cycle of parents in a hand-written file ends somewhere.
    const DrawingView* parent = depth < 64 ? view_by_id(d, v.parent) : nullptr;
    Mat3 base = parent ? orientation(d, *parent, depth + 1) : identity3();
    // multiply(base, turn) applies the parent's orientation first and the quarter turn after it.
    if (v.direction == "below") return multiply(base, turn(0, 90));
    if (v.direction == "above") return multiply(base, turn(0, -90));
    if (v.direction == "left") return multiply(base, turn(1, 90));
    if (v.direction == "right") return multiply(base, turn(1, -90));
    return base;
}

}  // namespace

Mat3 view_orientation(const Drawing& d, const DrawingView& v) { return orientation(d, v, 0); }

// Projects the eight corners of the solid's box through the view orientation, takes the x and y
// extents, scales them and centres the result on the view's position. A solid that is not in
// session gives a zero box, so the outline shrinks to the point (x, y).
ViewOutline view_outline(const Drawing& d, const DrawingView& v) {
    // Outlines never bring a model into session.
    Model* m = model_of(drawing_solid(v.model, false));
    Box box = m ? solid_outline(*m) : Box{{{0, 0, 0}, {0, 0, 0}}};
    Mat3 r = view_orientation(d, v);
    // The extremes start out of range, so the first corner sets both ends.
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (int corner = 0; corner < 8; ++corner) {
        // Bit 0 of the corner number picks the x of box[0] or box[1], bit 1 picks y and bit 2
        // picks z, which covers all eight combinations.
        double p[3] = {box[corner & 1][0], box[(corner >> 1) & 1][1], box[(corner >> 2) & 1][2]};
        for (int j = 0; j < 2; ++j) {
            // Row vector times column j of r gives sheet coordinate j; only the first two columns
            // are used.
            double s = p[0] * r[0][j] + p[1] * r[1][j] + p[2] * r[2][j];
            lo[j] = std::min(lo[j], s);
            hi[j] = std::max(hi[j], s);
        }
    }
    // Example: the default 100 by 60 by 20 box with the identity orientation and scale 0.5 gives
    // w=25 and h=15, so a view at (200,100) outlines (175,85) to (225,115).
    double w = (hi[0] - lo[0]) * v.scale / 2, h = (hi[1] - lo[1]) * v.scale / 2;
    return {v.x - w, v.y - h, v.x + w, v.y + h};
}

}  // namespace sim
