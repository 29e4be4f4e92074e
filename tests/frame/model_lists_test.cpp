// The shared model lists and the model a tool works on; a generated
// assembly of 100,000 components collected in one visit.
#include <ProSolid.h>

#include <algorithm>

#include "BwVisit.h"
#include "asmgen.h"
#include "model_fixture.h"

namespace {

using modeltest::ModelDir;

class Lists : public ModelDir {
protected:
    void SetUp() override {
        ModelDir::SetUp();
        write("a.asm.1", R"({"features":[
            {"id":1,"type":"component","model":"p.prt"},
            {"id":2,"type":"component","model":"s.asm"},
            {"id":3,"type":"component","model":"p.prt"},
            {"id":4,"type":"component","model":"s.asm"},
            {"id":5,"type":"component","model":"twin.asm","status":"suppressed"},
            {"id":6,"type":"component","model":"twin.prt"},
            {"id":7,"type":"component","model":"gone.prt"}]})");
        write("s.asm.1", R"({"features":[{"id":1,"type":"component","model":"q.prt"},{"id":2,"type":"component","model":"q.prt"}]})");
        write("p.prt.1", "{}");
        write("q.prt.1", "{}");
        write("twin.prt.1", "{}");
        write("twin.asm.1", "{}");
        write("cell.mfg.1", R"({"assembly":"a.asm"})");
        a = load("a.asm");
        ASSERT_EQ(AsmcompArrayAlloc(&components), PRO_TK_NO_ERROR);
        // The components array holds every collected record of all levels. TearDown frees it and
        // then requires that no simulated object is still alive, so a helper that leaks fails
        // every test here.
        ProSolidFeatVisit(a, ComponentCollectVisitAction, ComponentFeatureFilter, &components);
    }
    void TearDown() override {
        AsmcompArrayFree(&components);
        EXPECT_TRUE(sim::live_counts().empty());
        ModelDir::TearDown();
    }
    ProMdl model(const wchar_t* name, int type) { return sim::find_model(name, type); }

    ProMdl a = nullptr;
    AsmcompArray components = NULL;
};

TEST_F(Lists, DistinctModelsSortedByHandle) {
    DistinctModelList models;
    DistinctModelListMake(a, components, models);
    std::vector<ProMdl> want = {a, model(L"P", sim::kPart), model(L"S", sim::kAssembly), model(L"Q", sim::kPart),
                                model(L"TWIN", sim::kPart)};
    // The expectation is sorted by handle value, not by name, so DistinctModelListMake must order
    // its result by handle. Neither twin.asm, whose component is suppressed, nor gone.prt appears.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(models, want);
    DistinctModelListMake(NULL, components, models);
    EXPECT_EQ(models.size(), 4u);  // the top model only when given
}

TEST_F(Lists, CountsOverAllLevels) {
    ModelCountList occurrences{{a, 1}}, distinct;
    // The seeded {a, 1} plus one entry per component with a model makes 10: 2 P, 2 S, 4 Q (two
    // inside each S) and 1 TWIN.
    ModelOccurrencesAppend(components, occurrences);
    EXPECT_EQ(occurrences.size(), 10u);  // the component without model is left out
    ModelCountsByName(occurrences, distinct);
    // Merged counts keep the order in which each model is first met: a, P, S and the Q inside S,
    // then TWIN. Q reaches 4 because both S components are entered.
    std::vector<std::pair<ProMdl, int>> got, want = {{a, 1},
                                                     {model(L"P", sim::kPart), 2},
                                                     {model(L"S", sim::kAssembly), 2},
                                                     {model(L"Q", sim::kPart), 4},
                                                     {model(L"TWIN", sim::kPart), 1}};
    for (auto& r : distinct) got.emplace_back(r.model, r.count);
    EXPECT_EQ(got, want);
}

TEST_F(Lists, SameNameAndTypeIsOneModelUnlessTheHandleDecides) {
    // Two models of one name and type (one made after the other left the
    // index) and an assembly of the same name.
    ProMdl first = sim::create_model(L"Dup", sim::kPart);
    ProMdl second = sim::create_model(L"DUP", sim::kPart);
    ProMdl asm_dup = sim::create_model(L"dup", sim::kAssembly);
    ModelCountList occurrences{{first, 1}, {asm_dup, 1}, {second, 1}, {first, 1}}, distinct;
    // By name, the parts Dup and DUP merge into one entry of count 3, kept under the first handle
    // met. The assembly of the same name stays apart because its type differs.
    ModelCountsByName(occurrences, distinct);
    ASSERT_EQ(distinct.size(), 2u);
    EXPECT_EQ(distinct[0].model, first);
    EXPECT_EQ(distinct[0].count, 3);
    EXPECT_EQ(distinct[1].model, asm_dup);
    ModelCountsByHandle(occurrences, distinct);
    ASSERT_EQ(distinct.size(), 3u);
    EXPECT_EQ(distinct[0].count, 2);
    EXPECT_EQ(distinct[2].model, second);
}

TEST_F(Lists, ManufacturingModelStandsForItsAssembly) {
    ProMdl used = NULL;
    ProMdlType type;
    // With no model shown there is no current model, so the call fails with PRO_TK_BAD_CONTEXT.
    EXPECT_EQ(CurrentModelGet(&used, &type), PRO_TK_BAD_CONTEXT);
    ProMdl cell = load("cell.mfg");
    sim::show_model(cell, true);
    // Once cell.mfg is shown, CurrentModelGet already hands back its assembly a but still reports
    // PRO_MFG. MfgAssemblyReplace is the step that turns the type into PRO_ASSEMBLY.
    ASSERT_EQ(CurrentModelGet(&used, &type), PRO_TK_NO_ERROR);
    EXPECT_EQ(used, a);
    EXPECT_EQ(type, PRO_MFG);
    ASSERT_EQ(MfgAssemblyReplace(a, &used, &type), PRO_TK_NO_ERROR);
    EXPECT_EQ(used, a);
    EXPECT_EQ(type, PRO_ASSEMBLY);
}

TEST_F(ModelDir, HundredThousandComponentsInOneVisit) {
    asmgen::Summary s = asmgen::Generate(dir, 100000, 2000, 6);
    ASSERT_EQ(s.components, 100000);
    ProMdl top = load(s.top);
    ASSERT_NE(top, nullptr);
    AsmcompArray components = NULL;
    ASSERT_EQ(AsmcompArrayAlloc(&components), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProSolidFeatVisit(top, ComponentCollectVisitAction, ComponentFeatureFilter, &components), 0);
    EXPECT_EQ(AsmcompArrayCount(components), 100000);
    DistinctModelList models;
    DistinctModelListMake(top, components, models);
    // The distinct list, top included, and the merged name counts must both come to 2000.
    EXPECT_EQ(models.size(), 2000u);
    ModelCountList occurrences{{top, 1}}, distinct;
    ModelOccurrencesAppend(components, occurrences);
    ModelCountsByName(occurrences, distinct);
    EXPECT_EQ(distinct.size(), 2000u);
    // The deepest components sit six levels down.
    ComponentLineText.Empty();
    // ComponentLineVisitAction writes to the globals ComponentLineText and ComponentLineDepth.
    // Both are reset before the visit, and the text is emptied afterwards, so later tests start
    // clean.
    ComponentLineDepth = 0;
    AsmcompArray scratch = NULL;
    ASSERT_EQ(AsmcompArrayAlloc(&scratch), PRO_TK_NO_ERROR);
    ProSolidFeatVisit(top, ComponentLineVisitAction, ComponentFeatureFilter, &scratch);
    // Depth counts from 0 at the first level, so six levels show up as depths 0 to 5 and no line
    // ends in :6.
    EXPECT_NE(ComponentLineText.Find(L":5\n"), -1);
    EXPECT_EQ(ComponentLineText.Find(L":6\n"), -1);
    ComponentLineText.Empty();
    AsmcompArrayFree(&scratch);
    AsmcompArrayFree(&components);
    EXPECT_TRUE(sim::live_counts().empty());
}

}  // namespace
