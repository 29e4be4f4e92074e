// The view of a window: its orientation matrix and turn, the `view` verb
// that turns it from a trail and the `show view` topic.
#include <ProDrawingView.h>
#include <ProView.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/drawing.h"
#include "sim/host.h"
#include "sim/model.h"

namespace {

// The window a call names: the current one, or the one showing the model
// (the current window first, when it shows it).
ProError view_window(ProMdl model, ProView view, sim::Window** out) {
    if (view) return PRO_TK_BAD_INPUTS;
    if (!model) {
        *out = sim::current_window();
        return *out ? PRO_TK_NO_ERROR : PRO_TK_E_NOT_FOUND;
    }
    if (!sim::model_of(model)) return PRO_TK_BAD_INPUTS;
    sim::Window* cur = sim::current_window();
    if (cur && cur->model == model) {
        *out = cur;
        return PRO_TK_NO_ERROR;
    }
    for (auto& w : sim::windows())
        if (w.model == model) {
            *out = &w;
            return PRO_TK_NO_ERROR;
        }
    return PRO_TK_E_NOT_FOUND;
}

double number(const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(v)) sim::trail_error("view: '" + text + "' is not a number");
    return v;
}

// Six significant digits; a negative zero reads as 0.
std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    std::string s = buf;
    return s == "-0" ? "0" : s;
}

// view M00 M01 ... M33      the current window's matrix, row by row
// view rotate x|y|z DEG    turns the view about a screen axis
sim::VerbRegistrar view_verb("view", [](const std::vector<std::string>& a) {
    sim::Window* w = sim::current_window();
    if (!w) sim::trail_error("view: no window");
    if (a.size() == 3 && a[0] == "rotate") {
        int axis = a[1] == "x" ? 0 : a[1] == "y" ? 1 : a[1] == "z" ? 2 : -1;
        if (axis < 0) sim::trail_error("view rotate: the axis is x, y or z");
        double rad = number(a[2]) * M_PI / 180.0;
        double c = std::cos(rad), s = std::sin(rad);
        // Row vectors: the screen turn multiplies from the right.
        sim::Matrix r = sim::identity_matrix();
        int p = (axis + 1) % 3, q = (axis + 2) % 3;
        r[p][p] = c;
        r[p][q] = s;
        r[q][p] = -s;
        r[q][q] = c;
        sim::Matrix m{};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) m[i][j] += w->view[i][k] * r[k][j];
        w->view = m;
        return;
    }
    if (a.size() != 16) sim::trail_error("view takes 16 numbers (rows 0 to 3) or 'rotate x|y|z DEGREES'");
    for (int i = 0; i < 16; ++i) w->view[i / 4][i % 4] = number(a[i]);
});

// view N: a b c d | ... | ... | ... repaints R refreshes F
sim::ShowRegistrar show_view("view", [](const std::vector<std::string>& a) {
    if (!a.empty()) sim::trail_error("show view takes nothing");
    sim::Window* w = sim::current_window();
    if (!w) {
        sim::say("view: no window");
        return;
    }
    std::string line = "view " + std::to_string(w->id) + ":";
    for (int i = 0; i < 4; ++i) {
        if (i) line += " |";
        for (int j = 0; j < 4; ++j) line += " " + number_text(w->view[i][j]);
    }
    line += " repaints " + std::to_string(w->repaints) + " refreshes " + std::to_string(w->refreshes);
    sim::say(line);
});

}  // namespace

extern "C" {

ProError ProViewMatrixGet(ProMdl model, ProView view, ProMatrix matrix) {
    SIM_INJECT("ProViewMatrixGet");
    if (!matrix) return PRO_TK_BAD_INPUTS;
    sim::Window* w = nullptr;
    if (ProError status = view_window(model, view, &w); status != PRO_TK_NO_ERROR) return status;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) matrix[i][j] = w->view[i][j];
    return PRO_TK_NO_ERROR;
}

ProError ProViewMatrixSet(ProMdl model, ProView view, ProMatrix matrix) {
    SIM_INJECT("ProViewMatrixSet");
    if (!matrix) return PRO_TK_BAD_INPUTS;
    sim::Window* w = nullptr;
    if (ProError status = view_window(model, view, &w); status != PRO_TK_NO_ERROR) return status;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) w->view[i][j] = matrix[i][j];
    return PRO_TK_NO_ERROR;
}

// Turns about a screen axis as the drawing views do (quarter turns exact).
ProError ProViewRotate(ProMdl model, ProView view, ProViewRotateOptions axis, double angle) {
    SIM_INJECT("ProViewRotate");
    int a = static_cast<int>(axis) - 101;
    if (a < 0 || a > 2 || !std::isfinite(angle) || !model) return PRO_TK_BAD_INPUTS;
    sim::Window* w = nullptr;
    if (ProError st = view_window(model, view, &w); st != PRO_TK_NO_ERROR) return st;
    sim::Mat3 r = sim::turn(a, angle);
    sim::Matrix m = w->view;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += w->view[i][k] * r[k][j];
            m[i][j] = s;
        }
    w->view = m;
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
