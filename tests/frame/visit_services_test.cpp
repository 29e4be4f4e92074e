// The plug-in's collectors, filters and component lines over assemblies
// written to a temporary working directory.
#include <ProArray.h>
#include <ProSolid.h>

#include <cmath>
#include <set>

#include "BwVisit.h"
#include "model_fixture.h"

namespace {

using modeltest::ModelDir;

// TOP: a part, a sub-assembly used twice, a suppressed and a hidden
// sub-assembly, a component without model file, one with status flags 130
// and two other feature types that only the unhide filter lets through.
class Assembly : public ModelDir {
protected:
    // subs.asm has to be in session as well, because the SUBS cases look their top model up by
    // name.
    void SetUp() override {
        ModelDir::SetUp();
        // Feature 55 points at bolt.prt but carries flags 130, and both filters reject it.
        // missing.prt has no file, so feature 54 has no model to enter.
        write("top.asm.1", R"({"features":[
            {"id":1,"type":"datum-plane","name":"ASM_RIGHT"},
            {"id":2,"type":"csys","name":"ASM_DEF_CSYS"},
            {"id":41,"type":"component","model":"bolt.prt"},
            {"id":50,"type":"component","model":"sub.asm"},
            {"id":51,"type":"component","model":"sub.asm"},
            {"id":52,"type":"component","model":"supp.asm","status":"suppressed"},
            {"id":53,"type":"component","model":"hid.asm","visible":false},
            {"id":54,"type":"component","model":"missing.prt"},
            {"id":55,"type":"component","model":"bolt.prt","flags":130},
            {"id":56,"type":1104},
            {"id":57,"type":1232}]})");
        write("sub.asm.1", R"({"features":[
            {"id":60,"type":"component","model":"nut.prt"},
            {"id":61,"type":"component","model":"sheet.prt"},
            {"id":62,"type":"component","model":"inner.asm"}]})");
        write("inner.asm.1", R"({"features":[{"id":70,"type":"component","model":"nut.prt"}]})");
        write("supp.asm.1", R"({"features":[{"id":80,"type":"component","model":"bolt.prt"}]})");
        write("hid.asm.1", R"({"features":[{"id":90,"type":"component","model":"nut.prt"}]})");
        // bolt.prt supplies the two coordinate systems and two surfaces read by the csys and
        // surface test. nut.prt has no coordinate system.
        write("bolt.prt.1", R"({"features":[{"id":1,"type":"csys","name":"PRT_CSYS_DEF"},{"id":5,"type":"csys","name":"CS1"}],
            "surfaces":[{"id":7,"min":[0,0,0],"max":[1,1,1]},{"id":8,"min":[0,0,0],"max":[2,2,2]}]})");
        write("nut.prt.1", R"({"features":[{"id":3,"type":"protrusion"}]})");
        // sheet.prt is the only sheet metal part, so the sheet metal collector finds it once per
        // use of sub.asm.
        write("sheet.prt.1", R"({"subtype":"sheetmetal"})");
        write("subs.asm.1", R"({"features":[
            {"id":1,"type":"component","model":"sub.asm"},
            {"id":2,"type":"component","model":"inner.asm"}]})");
        top = load("top.asm");
        ASSERT_NE(top, nullptr);
        ASSERT_NE(load("subs.asm"), nullptr);
    }

    // "id:OWNER" of each record.
    static std::vector<std::string> Records(AsmcompArray array) {
        std::vector<std::string> out;
        for (int i = 0; i < AsmcompArrayCount(array); ++i) {
            ProName name;
            ProMdlNameGet(array[i].owner, name);
            out.push_back(std::to_string(array[i].id) + ":" + sim::utf8(name));
            EXPECT_EQ(array[i].type, PRO_FEATURE);
        }
        return out;
    }

    std::vector<std::string> Collect(ProMdl model, ProFeatureVisitAction action, ProFeatureFilterAction filter) {
        AsmcompArray array = NULL;
        EXPECT_EQ(AsmcompArrayAlloc(&array), PRO_TK_NO_ERROR);
        EXPECT_EQ(ProSolidFeatVisit(model, action, filter, &array), PRO_TK_NO_ERROR);
        std::vector<std::string> out = Records(array);
        AsmcompArrayFree(&array);
        // AsmcompArrayFree must set the pointer to null, and no simulated object may outlive the
        // visit, so a collector that leaks a handle fails its case.
        EXPECT_EQ(array, nullptr);
        EXPECT_TRUE(sim::live_counts().empty());
        return out;
    }

    ProMdl top = nullptr;
};

// Each case is one row of the parameterized test. name labels the collector, top is the assembly
// name to search for, and records is the expected id:OWNER list in visit order.
struct CollectCase {
    const char* name;
    const char* top;
    ProFeatureVisitAction action;
    ProFeatureFilterAction filter;
    std::vector<std::string> records;
};

// Lets googletest print a case as its top model and name instead of raw bytes.
void PrintTo(const CollectCase& c, std::ostream* os) { *os << c.top << " " << c.name; }

class Collectors : public Assembly, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(Collectors, KeepActiveVisibleComponentsOfEveryLevel) {
    const CollectCase& c = GetParam();
    ProMdl model = sim::find_model(sim::wide(c.top), sim::kAssembly);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Collect(model, c.action, c.filter), c.records);
}

// The unhide filter adds features 56 and 57 after 54, in feature order, while feature 55 is absent
// from every case. In SUBS, inner.asm is both inside sub.asm and a direct component, which puts
// 62:SUB between 1:SUBS and 2:SUBS.
INSTANTIATE_TEST_SUITE_P(
    Cases, Collectors,
    ::testing::Values(
        // A sub-assembly stands before its own components; one model used
        // twice gives two records; suppressed and hidden sub-assemblies
        // are left out with everything inside; a component without model
        // is kept but not entered.
        CollectCase{"component", "TOP", ComponentCollectVisitAction, ComponentFeatureFilter,
                    {"41:TOP", "50:TOP", "60:SUB", "61:SUB", "62:SUB", "70:INNER", "51:TOP", "60:SUB", "61:SUB",
                     "62:SUB", "70:INNER", "54:TOP"}},
        CollectCase{"component unhide", "TOP", ComponentCollectVisitAction, UnhideFeatureFilter,
                    {"41:TOP", "50:TOP", "60:SUB", "61:SUB", "62:SUB", "70:INNER", "51:TOP", "60:SUB", "61:SUB",
                     "62:SUB", "70:INNER", "54:TOP", "56:TOP", "57:TOP"}},
        CollectCase{"subasm", "TOP", SubasmCollectVisitAction, ComponentFeatureFilter, {"50:TOP", "62:SUB", "51:TOP", "62:SUB"}},
        CollectCase{"part", "TOP", PartCollectVisitAction, ComponentFeatureFilter,
                    {"41:TOP", "60:SUB", "61:SUB", "70:INNER", "60:SUB", "61:SUB", "70:INNER"}},
        CollectCase{"sheetmetal", "TOP", SheetmetalCollectVisitAction, ComponentFeatureFilter, {"61:SUB", "61:SUB"}},
        // An assembly made only of sub-assemblies of parts: the parts of every level.
        CollectCase{"part", "SUBS", PartCollectVisitAction, ComponentFeatureFilter, {"60:SUB", "61:SUB", "70:INNER", "70:INNER"}},
        CollectCase{"subasm", "SUBS", SubasmCollectVisitAction, ComponentFeatureFilter, {"1:SUBS", "62:SUB", "2:SUBS"}}));

TEST_F(Assembly, ComponentWithoutModelAnswersContinue) {
    // Feature 54 of top refers to missing.prt, which was never written.
    ProFeature missing{PRO_FEATURE, 54, top};
    AsmcompArray array = NULL;
    ASSERT_EQ(AsmcompArrayAlloc(&array), PRO_TK_NO_ERROR);
    // Each action must answer PRO_TK_CONTINUE so the visit goes on past it. One array is shared by
    // all five calls.
    for (ProFeatureVisitAction a : {ComponentCollectVisitAction, SubasmCollectVisitAction, PartCollectVisitAction,
                                    SheetmetalCollectVisitAction, ComponentLineVisitAction})
        EXPECT_EQ(a(&missing, PRO_TK_NO_ERROR, &array), PRO_TK_CONTINUE);
    // Only the component collector appends before it asks for the model.
    EXPECT_EQ(AsmcompArrayCount(array), 1);
    AsmcompArrayFree(&array);
    EXPECT_TRUE(sim::live_counts().empty());
}

TEST_F(Assembly, FiltersPassComponentsAndTheUnhideTypes) {
    // The component filter passes only the plain component 41. The unhide filter also passes the
    // typed features 56 and 57. The datum plane 1, the flagged component 55 and the absent id 99
    // are rejected by both.
    struct {
        int id;
        ProError component, unhide;
    } cases[] = {{41, PRO_TK_NO_ERROR, PRO_TK_NO_ERROR}, {55, PRO_TK_CONTINUE, PRO_TK_CONTINUE},
                 {56, PRO_TK_CONTINUE, PRO_TK_NO_ERROR}, {57, PRO_TK_CONTINUE, PRO_TK_NO_ERROR},
                 {1, PRO_TK_CONTINUE, PRO_TK_CONTINUE},  {99, PRO_TK_CONTINUE, PRO_TK_CONTINUE}};
    for (auto& c : cases) {
        ProFeature f{PRO_FEATURE, c.id, top};
        EXPECT_EQ(ComponentFeatureFilter(&f, NULL), c.component) << c.id;
        EXPECT_EQ(UnhideFeatureFilter(&f, NULL), c.unhide) << c.id;
    }
}

TEST_F(Assembly, ComponentLinesListEveryLevelWithDepth) {
    ComponentLineText.Empty();
    // The line action shares these globals across nested visits. They must be reset first, or
    // earlier text and depth would leak into the result.
    ComponentLineDepth = 0;
    std::vector<std::string> first_level = Collect(top, ComponentLineVisitAction, ComponentFeatureFilter);
    // Each line is NAME.EXT:id:depth, with the first level at 0. Feature 54 writes no line.
    EXPECT_EQ(sim::utf8(ComponentLineText.GetString()),
              "BOLT.PRT:41:0\n"
              "SUB.ASM:50:0\nNUT.PRT:60:1\nSHEET.PRT:61:1\nINNER.ASM:62:1\nNUT.PRT:70:2\n"
              "SUB.ASM:51:0\nNUT.PRT:60:1\nSHEET.PRT:61:1\nINNER.ASM:62:1\nNUT.PRT:70:2\n");
    // Nested lines appear in the text while the outer array receives only the first-level records
    // 41, 50 and 51. Depth must be back at 0 once the visit ends.
    EXPECT_EQ(first_level, (std::vector<std::string>{"41:TOP", "50:TOP", "51:TOP"}));
    EXPECT_EQ(ComponentLineDepth, 0);
    ComponentLineText.Empty();
}

TEST_F(Assembly, CoordinateSystemsAndSurfacesInVisitOrder) {
    ProMdl bolt = sim::find_model(L"BOLT", sim::kPart), nut = sim::find_model(L"NUT", sim::kPart);
    ProCsys* csys = NULL;
    // A ProArray of ProCsys is passed as visit data, and CsysCollectVisitAction appends each
    // coordinate system in the order met.
    ASSERT_EQ(ProArrayAlloc(0, sizeof(ProCsys), 1, reinterpret_cast<ProArray*>(&csys)), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProSolidCsysVisit(bolt, CsysCollectVisitAction, NULL, &csys), PRO_TK_NO_ERROR);
    int n = 0, id = 0;
    ProArraySizeGet(csys, &n);
    ASSERT_EQ(n, 2);
    ProCsysIdGet(csys[0], &id);
    EXPECT_EQ(id, 2);  // the first coordinate system met
    // ProArrayFree takes a ProArray pointer, so the typed array is copied into a ProArray variable
    // first.
    ProArray a = csys;
    ProArrayFree(&a);

    // A model without coordinate systems leaves the array empty.
    ASSERT_EQ(ProArrayAlloc(0, sizeof(ProCsys), 1, reinterpret_cast<ProArray*>(&csys)), PRO_TK_NO_ERROR);
    // With no coordinate systems, the visit itself reports PRO_TK_E_NOT_FOUND and the array stays
    // at size 0, but it still has to be freed.
    EXPECT_EQ(ProSolidCsysVisit(nut, CsysCollectVisitAction, NULL, &csys), PRO_TK_E_NOT_FOUND);
    ProArraySizeGet(csys, &n);
    EXPECT_EQ(n, 0);
    a = csys;
    ProArrayFree(&a);

    ProSurface* surfaces = NULL;
    ASSERT_EQ(ProArrayAlloc(0, sizeof(ProSurface), 1, reinterpret_cast<ProArray*>(&surfaces)), PRO_TK_NO_ERROR);
    // AcceptAllFilter is cast to the surface filter type. The second surface met has id 8, so
    // visit order is kept.
    ASSERT_EQ(ProSolidSurfaceVisit(bolt, SurfaceCollectVisitAction, reinterpret_cast<ProSurfaceFilterAction>(AcceptAllFilter),
                                   &surfaces),
              PRO_TK_NO_ERROR);
    ProArraySizeGet(surfaces, &n);
    ASSERT_EQ(n, 2);
    ProSurfaceIdGet(surfaces[1], &id);
    EXPECT_EQ(id, 8);
    a = surfaces;
    ProArrayFree(&a);
    EXPECT_TRUE(sim::live_counts().empty());
}

// The first row's length is sqrt(2+2) = 2, and every rotation entry is divided by it. So r becomes
// r/2 and the third row's 2 becomes 1. The column 5, 6, 7 stays, and the bottom row becomes 0, 0,
// 0, 1.
TEST(MatrixNormalize, DividesRotationRowsByTheFirstRowLength) {
    const double r = std::sqrt(2.0);
    ProMatrix m = {{r, r, 0, 5}, {-r, r, 0, 6}, {0, 0, 2, 7}, {10, 20, 30, 1}};
    MatrixNormalize(m);
    const double h = r / 2;
    double want[4][4] = {{h, h, 0, 5}, {-h, h, 0, 6}, {0, 0, 1, 7}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], want[i][j], 1e-12) << i << "," << j;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::hypot(m[i][0], m[i][1], m[i][2]), 1.0, 1e-12);
}

}  // namespace

namespace {

// The example working directory that the demo and many tests use.
class Example : public ModelDir {
protected:
    // Only files whose names split into base, extension and version, with the extension of a known
    // model type, are copied. The transcript since mark() must stay empty while pump.asm loads.
    void SetUp() override {
        ModelDir::SetUp();
        for (auto& e : std::filesystem::directory_iterator(std::string(BW_SOURCE_DIR) + "/examples")) {
            std::string base, ext;
            int ver = 0;
            if (sim::split_file_name(e.path().filename().string(), &base, &ext, &ver) && sim::type_of_extension(ext))
                std::filesystem::copy(e.path(), dir + "/" + e.path().filename().string());
        }
        size_t at = mark();
        pump = load("pump.asm");
        ASSERT_NE(pump, nullptr);
        EXPECT_TRUE(since(at).empty()) << transcript_text();  // every model file reads cleanly
    }
    int Count(ProMdl model, ProFeatureVisitAction action) {
        AsmcompArray array = NULL;
        EXPECT_EQ(AsmcompArrayAlloc(&array), PRO_TK_NO_ERROR);
        EXPECT_EQ(ProSolidFeatVisit(model, action, ComponentFeatureFilter, &array), PRO_TK_NO_ERROR);
        int n = AsmcompArrayCount(array);
        AsmcompArrayFree(&array);
        return n;
    }
    ProMdl pump = nullptr;
};

TEST_F(Example, PumpAssemblyHasWhatTheToolsNeed) {
    // 14 first-level components, two of them the motor mount with six each;
    // the suppressed guard and the invisible sensor are left out, the
    // hidden name plate is not.
    EXPECT_EQ(Count(pump, ComponentCollectVisitAction), 24);
    EXPECT_EQ(Count(pump, SubasmCollectVisitAction), 2);
    // The 22 parts are the 24 component records less the 2 sub-assemblies.
    EXPECT_EQ(Count(pump, PartCollectVisitAction), 22);
    EXPECT_EQ(Count(pump, SheetmetalCollectVisitAction), 3);

    ProMdl skeleton = sim::find_model(L"PUMP_SKEL", sim::kPart), gasket = sim::find_model(L"GASKET", sim::kPart);
    ProBoolean is_skeleton;
    ASSERT_EQ(ProMdlIsSkeleton(skeleton, &is_skeleton), PRO_TK_NO_ERROR);
    EXPECT_EQ(is_skeleton, PRO_B_TRUE);
    // The gasket has no coordinate system, so the visit reports PRO_TK_E_NOT_FOUND even with NULL
    // data.
    EXPECT_EQ(ProSolidCsysVisit(gasket, CsysCollectVisitAction, NULL, NULL), PRO_TK_E_NOT_FOUND);

    std::set<int> types;
    // Every parameter of every session model counts, and together they must use exactly four
    // distinct type codes.
    for (ProMdl h : sim::session_models())
        for (auto& p : sim::model_of(h)->params) types.insert(p.type);
    EXPECT_EQ(types, (std::set<int>{50, 51, 52, 53}));

    ProMdl mfg = load("housing_mfg.mfg"), assembly = NULL;
    ASSERT_EQ(ProMfgAssemGet(mfg, &assembly), PRO_TK_NO_ERROR);
    EXPECT_EQ(Count(assembly, PartCollectVisitAction), 2);
    EXPECT_TRUE(sim::live_counts().empty());
}

}  // namespace
