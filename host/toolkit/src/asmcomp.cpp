// Assembly components and component paths.
#include <ProAsmcomp.h>

#include "sim/host.h"
#include "sim/model.h"

namespace {
using sim::Matrix;

// Plain 4x4 product a times b; r starts zeroed so the sums accumulate from 0.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

// Inverse of a placement in row-vector form: rotation block and translation row.
bool invert(const Matrix& m, Matrix* out) {
    // Inverts the upper-left 3x3 block as adjugate over determinant; column 3 of m is not read.
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // Only an exact zero determinant fails.
    if (det == 0) return false;
    // Starting from identity leaves column 3 as 0, 0, 0, 1.
    Matrix r = sim::identity_matrix();
    r[0][0] = (e * i - f * h) / det;
    r[0][1] = (c * h - b * i) / det;
    r[0][2] = (b * f - c * e) / det;
    r[1][0] = (f * g - d * i) / det;
    r[1][1] = (a * i - c * g) / det;
    r[1][2] = (c * d - a * f) / det;
    r[2][0] = (d * h - e * g) / det;
    r[2][1] = (b * g - a * h) / det;
    r[2][2] = (a * e - b * d) / det;
    // The inverse translation is minus t times the inverted rotation. An identity rotation with
    // row 3 equal to (5, 0, 0) gives (-5, 0, 0).
    for (int j = 0; j < 3; ++j) r[3][j] = -(m[3][0] * r[0][j] + m[3][1] * r[1][j] + m[3][2] * r[2][j]);
    *out = r;
    return true;
}
}  // namespace

extern "C" {

ProError ProAsmcompMdlGet(ProAsmcomp* p_component, ProMdl* p_model) {
    SIM_INJECT("ProAsmcompMdlGet");
    if (!p_component || !p_model) return PRO_TK_BAD_INPUTS;
    sim::Model* owner = sim::model_of(p_component->owner);
    if (!owner) return PRO_TK_BAD_INPUTS;
    // The component id names a feature of the owning model. A missing or non-component feature is
    // bad input, while a component whose model is not in session is PRO_TK_E_NOT_FOUND.
    const sim::Feature* f = owner->feature(p_component->id);
    if (!f || !f->is_component()) return PRO_TK_BAD_INPUTS;
    if (!sim::model_of(f->comp)) return PRO_TK_E_NOT_FOUND;
    *p_model = f->comp;
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcomppathInit(ProSolid root, ProIdTable ids, int count, ProAsmcomppath* p_path) {
    SIM_INJECT("ProAsmcomppathInit");
    // Takes at most PRO_MAX_ASSEM_LEVEL - 1 ids; ids may be null only when count is 0.
    if (!sim::model_of(root) || !p_path || count < 0 || count > PRO_MAX_ASSEM_LEVEL - 1 || (count > 0 && !ids))
        return PRO_TK_BAD_INPUTS;
    p_path->owner = root;
    // Slots past count are filled with -1.
    for (int i = 0; i < PRO_MAX_ASSEM_LEVEL; ++i) p_path->comp_id_table[i] = i < count ? ids[i] : -1;
    p_path->table_num = count;
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcomppathMdlGet(ProAsmcomppath* p_path, ProMdl* p_model) {
    SIM_INJECT("ProAsmcomppathMdlGet");
    if (!p_path || !p_model) return PRO_TK_BAD_INPUTS;
    // sim::path_model resolves the path; a null result becomes PRO_TK_E_NOT_FOUND.
    ProMdl m = sim::path_model(*p_path);
    if (!m) return PRO_TK_E_NOT_FOUND;
    *p_model = m;
    return PRO_TK_NO_ERROR;
}

ProError ProAsmcomppathTrfGet(ProAsmcomppath* p_path, ProBoolean bottom_up, ProMatrix transformation) {
    SIM_INJECT("ProAsmcomppathTrfGet");
    if (!p_path || !transformation || !sim::model_of(p_path->owner) || p_path->table_num < 0 ||
        p_path->table_num > PRO_MAX_ASSEM_LEVEL)
        return PRO_TK_BAD_INPUTS;
    Matrix total = sim::identity_matrix();
    ProMdl cur = p_path->owner;
    // Walks from the root downward, looking each id up among the features of sim::component_root
    // of the model reached so far.
    for (int i = 0; i < p_path->table_num; ++i) {
        sim::Model* owner = sim::model_of(sim::component_root(cur));
        const sim::Feature* f = owner ? owner->feature(p_path->comp_id_table[i]) : nullptr;
        if (!f || !f->is_component()) return PRO_TK_E_NOT_FOUND;
        // Row vectors: a point of the deeper component times its placement
        // lands in its owner, so deeper placements multiply from the left.
        total = multiply(f->placement, total);
        cur = f->comp;
        // Only intermediate models must be in session; for the last level only its placement is
        // read.
        if (i + 1 < p_path->table_num && !sim::model_of(cur)) return PRO_TK_E_NOT_FOUND;
    }
    // With bottom_up the matrix maps the deepest component into the root. Otherwise it is inverted
    // to map root into component, and it fails only when the rotation is singular.
    if (!bottom_up && !invert(total, &total)) return PRO_TK_GENERAL_ERROR;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) transformation[r][c] = total[r][c];
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
