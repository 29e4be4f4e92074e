// Visits of features, coordinate systems and surfaces; component paths;
// hidden state; accounting after each visit.
#include <ProArray.h>
#include <ProAsmcomp.h>
#include <ProModelitem.h>
#include <ProSolid.h>

#include "model_fixture.h"

namespace {

using modeltest::ModelDir;

// Each test starts with top.asm loaded. Its component 10 places sub.asm at (100,0,0), and
// sub.asm's component 20 places pin.prt with a 4x4 matrix. empty.prt and sheet.drw are written
// with no content, so they have nothing to visit.
class Visit : public ModelDir {
protected:
    void SetUp() override {
        ModelDir::SetUp();
        // The five features, in file order 1, 2, 10, 11, 12, are the order that every
        // feature-visit expectation below relies on; features 2 and 12 are the two csys.
        write("top.asm.1", R"({"features":[
            {"id":1,"type":"datum-plane"},
            {"id":2,"type":"csys","name":"ASM_DEF_CSYS"},
            {"id":10,"type":"component","model":"sub.asm","placement":[100,0,0]},
            {"id":11,"type":"cut"},
            {"id":12,"type":"csys","name":"SECOND"}]})");
        write("sub.asm.1", R"({"features":[
            {"id":20,"type":"component","model":"pin.prt","placement":[[0,1,0,0],[-1,0,0,0],[0,0,1,0],[0,5,0,1]]}]})");
        write("pin.prt.1", R"({"features":[{"id":3,"type":"protrusion","parents":[]}],
            "surfaces":[{"id":31,"min":[0,0,0],"max":[1,1,1]},{"id":32,"min":[0,0,0],"max":[2,2,2]}]})");
        write("empty.prt.1", "{}");
        write("sheet.drw.1", "{}");
        top = load("top.asm");
    }
    ProMdl top = nullptr;
};

struct Script {
    // RecordFilter reads one entry per filter call, so every script needs five entries, one for
    // each feature of top.
    std::vector<int> filter;  // answer per feature in order
    // This index counts all features, skipped ones included; with stop_at 2 the action answers at
    // the third feature, id 10, as long as the filter lets that feature through.
    int stop_at;              // feature index whose action answers `answer`, -1 none
    int answer;
    int expected_result;
    std::vector<int> acted;   // feature ids the action saw
};

// Lets gtest name a failing case by its filter answers and its stopping action, rather than by raw
// bytes.
void PrintTo(const Script& s, std::ostream* os) {
    *os << "filter";
    for (int f : s.filter) *os << " " << f;
    if (s.stop_at >= 0) *os << ", action " << s.answer << " at " << s.stop_at;
}

// Both callbacks receive this object as their app data; index is advanced only by the filter, so
// it ties each action call to the feature the filter just saw.
struct Recorder {
    const Script* script;
    int index = 0;
    std::vector<int> acted;
    std::vector<int> statuses;
};

ProError RecordFilter(ProFeature* f, ProAppData data) {
    auto* r = static_cast<Recorder*>(data);
    (void)f;
    // Ignores the feature and answers with the scripted status for the next position; this assumes
    // each feature is filtered once, in order, before its action runs.
    return static_cast<ProError>(r->script->filter[r->index++]);
}

ProError RecordAction(ProFeature* f, ProError status, ProAppData data) {
    auto* r = static_cast<Recorder*>(data);
    r->acted.push_back(f->id);
    r->statuses.push_back(status);
    // After the filter for feature k, index is k+1, so index-1 is the position of the feature
    // being acted on; e.g. the last case answers -4 at position 0, which ends the visit after id
    // 1.
    if (r->script->stop_at == r->index - 1) return static_cast<ProError>(r->script->answer);
    return PRO_TK_NO_ERROR;
}

class FeatVisitAnswers : public Visit, public ::testing::WithParamInterface<Script> {};

TEST_P(FeatVisitAnswers, FilterSkipsAndActionGoesOnOrStops) {
    const Script& s = GetParam();
    Recorder r{&s, 0, {}, {}};
    EXPECT_EQ(ProSolidFeatVisit(top, RecordAction, RecordFilter, &r), s.expected_result);
    EXPECT_EQ(r.acted, s.acted);
    // After each visit, nothing is left in the live counts, whatever the answers were.
    EXPECT_TRUE(sim::live_counts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeatVisitAnswers,
    ::testing::Values(
        // everything visited, in file order
        Script{{0, 0, 0, 0, 0}, -1, 0, 0, {1, 2, 10, 11, 12}},
        // -7 from the filter skips; everything skipped still answers 0
        Script{{-7, 0, -7, 0, -7}, -1, 0, 0, {2, 11}},
        Script{{-7, -7, -7, -7, -7}, -1, 0, 0, {}},
        // -7 from an action goes on
        Script{{0, 0, 0, 0, 0}, 1, -7, 0, {1, 2, 10, 11, 12}},
        // any other answer of an action ends the visit with that answer
        Script{{0, 0, 0, 0, 0}, 2, -1, -1, {1, 2, 10}},
        Script{{0, 0, 0, 0, 0}, 0, -4, -4, {1}}));

TEST_F(Visit, NothingToVisitAnswersNotFound) {
    ProMdl empty = load("empty.prt"), drawing = load("sheet.drw");
    // A lambda without captures converts to the plain function pointer that the visit takes.
    auto none = [](ProFeature*, ProError, ProAppData) -> ProError { return PRO_TK_NO_ERROR; };
    EXPECT_EQ(ProSolidFeatVisit(empty, none, nullptr, nullptr), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(ProSolidFeatVisit(drawing, none, nullptr, nullptr), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(ProSolidCsysVisit(empty, nullptr, nullptr, nullptr), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(ProSolidSurfaceVisit(empty, nullptr, nullptr, nullptr), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(ProSolidSurfaceVisit(drawing, nullptr, nullptr, nullptr), PRO_TK_E_NOT_FOUND);
    // A null model is refused as bad input, while a model with nothing to visit answers not found
    // even when an action is given.
    EXPECT_EQ(ProSolidFeatVisit(nullptr, none, nullptr, nullptr), PRO_TK_BAD_INPUTS);
    // A visit of the assembly's own features only: the part inside is not met.
    std::vector<int> ids;
    // With no filter, every feature reaches the action; ids 20 and 3 of the nested models never
    // appear.
    ProSolidFeatVisit(
        top, [](ProFeature* f, ProError, ProAppData d) -> ProError {
            static_cast<std::vector<int>*>(d)->push_back(f->id);
            return PRO_TK_NO_ERROR;
        },
        nullptr, &ids);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 10, 11, 12}));
}

TEST_F(Visit, CsysAndSurfacesInVisitOrderWithoutLeftovers) {
    // No action: the filter alone collects.
    std::vector<int> csys;
    // Passing no action is allowed, and the filter's status 0 lets the visit go on; the ids
    // returned by ProCsysIdGet are 3 and 13, not the feature ids 2 and 12.
    ASSERT_EQ(ProSolidCsysVisit(
                  top, nullptr,
                  [](ProCsys c, ProAppData d) -> ProError {
                      int id = 0;
                      ProCsysIdGet(c, &id);
                      static_cast<std::vector<int>*>(d)->push_back(id);
                      return PRO_TK_NO_ERROR;
                  },
                  &csys),
              0);
    EXPECT_EQ(csys, (std::vector<int>{3, 13}));

    // pin.prt is never loaded directly here; it is found by its upper-case name only through top's
    // component chain.
    ProMdl pin = sim::find_model(L"PIN", sim::kPart);
    ProArray surfaces = nullptr;
    ASSERT_EQ(ProArrayAlloc(0, sizeof(ProSurface), 1, &surfaces), 0);
    ASSERT_EQ(ProSolidSurfaceVisit(
                  pin,
                  [](ProSurface s, ProError, ProAppData d) -> ProError {
                      // Appends at the end (-1); a failing add becomes the action's answer and so
                      // ends the visit with that status.
                      return ProArrayObjectAdd(static_cast<ProArray*>(d), -1, 1, &s);
                  },
                  nullptr, &surfaces),
              0);
    int n = 0;
    ProArraySizeGet(surfaces, &n);
    ASSERT_EQ(n, 2);
    int id = 0;
    // Index 1 holds id 32, the second entry of pin's surface list, so the visit keeps file order.
    ProSurfaceIdGet(static_cast<ProSurface*>(surfaces)[1], &id);
    EXPECT_EQ(id, 32);
    ProGeomitem item;
    ASSERT_EQ(ProSurfaceToGeomitem(pin, static_cast<ProSurface*>(surfaces)[0], &item), 0);
    EXPECT_EQ(item.type, PRO_SURFACE);
    EXPECT_EQ(item.id, 31);
    // The array is released before the live-count check, so that check sees only what the visit
    // itself left.
    ProArrayFree(&surfaces);
    EXPECT_TRUE(sim::live_counts().empty());
}

TEST_F(Visit, ComponentPathModelAndTransformation) {
    ProIdTable ids = {10, 20, -1};
    ProAsmcomppath path;
    // Count 2 walks ids[0] then ids[1]: component 10 of top (sub.asm), then component 20 of
    // sub.asm (pin.prt).
    ASSERT_EQ(ProAsmcomppathInit(top, ids, 2, &path), 0);
    ProMdl m = nullptr;
    ASSERT_EQ(ProAsmcomppathMdlGet(&path, &m), 0);
    EXPECT_EQ(m, sim::find_model(L"PIN", sim::kPart));

    ProMatrix up, down;
    ASSERT_EQ(ProAsmcomppathTrfGet(&path, PRO_B_TRUE, up), 0);
    // The pin's x axis turns into the sub-assembly's y axis and is moved by
    // (0, 5, 0) there, then by (100, 0, 0) into the top.
    double p[3] = {1, 0, 0}, q[3];
    // Row-vector form, with row 3 as the translation: (1,0,0) becomes (0,1,0) plus (0,5,0), which
    // is (0,6,0), and then adding (100,0,0) gives (100,6,0).
    for (int j = 0; j < 3; ++j) q[j] = p[0] * up[0][j] + p[1] * up[1][j] + p[2] * up[2][j] + up[3][j];
    EXPECT_DOUBLE_EQ(q[0], 100);
    EXPECT_DOUBLE_EQ(q[1], 6);
    EXPECT_DOUBLE_EQ(q[2], 0);
    ASSERT_EQ(ProAsmcomppathTrfGet(&path, PRO_B_FALSE, down), 0);
    double back[3];
    // The FALSE direction is the inverse and maps (100,6,0) back to (1,0,0); only x and y are
    // checked.
    for (int j = 0; j < 3; ++j) back[j] = q[0] * down[0][j] + q[1] * down[1][j] + q[2] * down[2][j] + down[3][j];
    EXPECT_NEAR(back[0], 1, 1e-12);
    EXPECT_NEAR(back[1], 0, 1e-12);

    // Count 0 is the root itself; an unknown step has no model.
    ASSERT_EQ(ProAsmcomppathInit(top, ids, 0, &path), 0);
    ASSERT_EQ(ProAsmcomppathMdlGet(&path, &m), 0);
    EXPECT_EQ(m, top);
    ProIdTable bad = {10, 99, -1};
    // Init accepts an unknown id; the failure appears only when the model is looked up.
    ASSERT_EQ(ProAsmcomppathInit(top, bad, 2, &path), 0);
    EXPECT_EQ(ProAsmcomppathMdlGet(&path, &m), PRO_TK_E_NOT_FOUND);
    // The count must stay below PRO_MAX_ASSEM_LEVEL, so this count is refused at init.
    EXPECT_EQ(ProAsmcomppathInit(top, ids, PRO_MAX_ASSEM_LEVEL, &path), PRO_TK_BAD_INPUTS);
}

TEST_F(Visit, HiddenStateStaysApartFromVisibility) {
    ProModelitem comp{PRO_FEATURE, 10, top};
    ProBoolean hidden, visible;
    ASSERT_EQ(ProModelitemHide(&comp), 0);
    ASSERT_EQ(ProModelitemIsHidden(&comp, &hidden), 0);
    EXPECT_EQ(hidden, PRO_B_TRUE);
    // Hiding does not touch the feature's visibility; it still reads true while the item is
    // hidden.
    ASSERT_EQ(ProFeatureVisibilityGet(&comp, &visible), 0);
    EXPECT_EQ(visible, PRO_B_TRUE);
    ASSERT_EQ(ProModelitemUnhide(&comp), 0);
    ASSERT_EQ(ProModelitemIsHidden(&comp, &hidden), 0);
    EXPECT_EQ(hidden, PRO_B_FALSE);
    ProModelitem not_a_feature{PRO_PART, 1, top};
    // Only feature items can be hidden; a part item is refused.
    EXPECT_EQ(ProModelitemHide(&not_a_feature), PRO_TK_BAD_INPUTS);
}

TEST_F(Visit, FeatureCallsAndParents) {
    ProFeature f;
    ASSERT_EQ(ProFeatureInit(top, 12, &f), 0);
    ProFeattype type;
    ASSERT_EQ(ProFeatureTypeGet(&f, &type), 0);
    EXPECT_EQ(type, PRO_FEAT_CSYS);
    EXPECT_EQ(ProFeatureInit(top, 77, &f), PRO_TK_E_NOT_FOUND);
    // Building the handle directly skips the not-found check that ProFeatureInit makes, so the
    // failure must come from the status call itself.
    ProFeature stale{PRO_FEATURE, 77, top};
    ProFeatStatus status;
    EXPECT_NE(ProFeatureStatusGet(&stale, &status), 0);

    write("kid.prt.1", R"({"features":[{"id":1,"type":"csys"},{"id":2,"type":"datum-plane"},
        {"id":8,"type":"csys","name":"CS1","parents":[1,2]}]})");
    ProMdl kid = load("kid.prt");
    ProFeature cs{PRO_FEATURE, 8, kid};
    int* parents = nullptr;
    // Parents come back as a ProArray of ids in the order they are listed; the caller frees it
    // through a ProArray variable, because ProArrayFree takes a ProArray pointer.
    ASSERT_EQ(ProFeatureParentsGet(&cs, &parents), 0);
    int n = 0;
    ProArraySizeGet(parents, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(parents[1], 2);
    ProArray a = parents;
    ProArrayFree(&a);
    EXPECT_TRUE(sim::live_counts().empty());
}

TEST_F(Visit, InjectedFailureAnswersAtOnce) {
    sim::inject("ProSolidFeatVisit", -11);
    // The injected status comes back before the arguments are checked; null arguments would
    // otherwise be refused as bad input.
    EXPECT_EQ(ProSolidFeatVisit(top, nullptr, nullptr, nullptr), -11);
}

}  // namespace
