// Fixed constraints through the dialog BwRemoveCons, through the host.
#include <gtest/gtest.h>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Drives the BwRemoveCons command through the scripted host, once per deliverable, and checks the
// session log it returns. Models writes a two-level assembly with a manufacturing model over it.
// Each test builds a fresh Host, writes those files, plays a script of user actions and then
// inspects the Session lines by prefix or substring. Every script begins with a click on OK, which
// dismisses the start-up notice before anything else runs. kDone is the box expected when every
// component was changed; kRefused is the box shown when the active model is a part.
const char* const kDone = "box product \"\\t\\t所有装配元件均已更改为固定约束！\\t\\t\" caption \"Brasswork 设计工具\"";
const char* const kRefused = "box plain \"此功能仅组件/制造环境可用！\"";

// A: P (placed by coordinate systems), S(Q, P); C.MFG works on A.
void Models(Host& h) {
    // A holds P, placed by one constraint against A's default coordinate system, and the
    // subassembly S with no constraints. P thus appears at two levels of the tree, since S holds P
    // again beside Q.
    h.write("work/a.asm.1",
            "{\"features\":[{\"id\":1,\"type\":\"csys\",\"name\":\"ASM_DEF_CSYS\"},"
            "{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\",\"constraints\":"
            "[{\"type\":6,\"asm_ref\":\"ASM_DEF_CSYS\",\"comp_ref\":\"PRT_CSYS_DEF\"}]},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"s.asm\"}]}");
    h.write("work/s.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"q.prt\"},"
                            "{\"id\":6,\"type\":\"component\",\"model\":\"p.prt\"}]}");
    h.write("work/p.prt.1", "{\"features\":[{\"id\":4,\"type\":\"csys\",\"name\":\"PRT_CSYS_DEF\"}]}");
    h.write("work/q.prt.1", "{}");
    // C.MFG only names a.asm, so opening it must make the command act on A's tree.
    h.write("work/c.mfg.1", "{\"assembly\":\"a.asm\"}");
}

// Fails the test if any log line mentions a leak, with the full log attached.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// Parameterised on the deliverable name, so every TEST_P below runs once per entry of
// bwtest::deliverables().
class FixedConstraints : public ::testing::TestWithParam<std::string> {};

TEST_P(FixedConstraints, EveryComponentOfEveryLevel) {
    struct Case {
        const char* name;
        const char* open;
        const char* regenerated;
    };
    const Case cases[] = {
        {"assembly", "open a.asm\n", "regenerated A.ASM"},
        {"manufacturing model: its assembly's components, the model itself regenerated", "open c.mfg\n",
         "regenerated C.MFG"},
    };
    // Each case gets its own Host, so constraints changed in one case cannot carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        // After OK in the dialog, A and S are both queried and Cancel then closes the dialog. The
        // log thus holds the change report, the result for each component and the dialog exit.
        Session r = h.play(std::string("click OK\n") + c.open +
                           "press BwRemoveCons\nclick OK\nshow constraints A.ASM\nshow constraints S.ASM\nclick Cancel\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Four lines, one per component instance: P and S in A, then Q and P in S. P counts twice
        // because each occurrence is its own component feature.
        const std::vector<std::string> set = {"constraints of A.ASM component 10: 13",
                                              "constraints of A.ASM component 11: 13",
                                              "constraints of S.ASM component 5: 13",
                                              "constraints of S.ASM component 6: 13"};
        // starting returns matching lines in log order, so this also fixes the order: A before S,
        // lower ids first.
        EXPECT_EQ(r.starting("constraints of "), set) << r.text();
        // Exactly one regeneration, of the model that was opened. The manufacturing case
        // regenerates C.MFG rather than A.ASM.
        EXPECT_EQ(r.starting("regenerated "), std::vector<std::string>{c.regenerated}) << r.text();
        // The same value 13 must appear for every component, including P, which held 6 from the
        // file.
        for (const char* line : {"component 10 P: 13", "component 11 S: 13", "component 5 Q: 13", "component 6 P: 13"})
            EXPECT_TRUE(r.has(line)) << line << "\n" << r.text();
        EXPECT_TRUE(r.has(kDone)) << r.text();
        EXPECT_TRUE(r.has("dialog BwRemoveCons exit 0")) << r.text();
        // Nothing is written to disk; the changes stay in the session.
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        NoLeak(r);
    }
}

// Opening q.prt after a.asm makes the part the active model. OK is clicked twice in the dialog,
// and close then leaves it.
TEST_P(FixedConstraints, PartIsRefusedAndTheDialogStaysOpen) {
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen a.asm\nopen q.prt\npress BwRemoveCons\nclick OK\nclick OK\nclose\n"
                       "show constraints A.ASM\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Exactly two refusals, one per OK click, which shows the dialog did not exit after the first.
    EXPECT_EQ(r.containing(kRefused).size(), 2u) << r.text();
    EXPECT_TRUE(r.starting("constraints of ").empty()) << r.text();
    EXPECT_TRUE(r.starting("regenerated ").empty()) << r.text();
    // A is untouched: P keeps its value 6 from the file.
    EXPECT_TRUE(r.has("component 10 P: 6")) << r.text();
    EXPECT_FALSE(r.has(kDone)) << r.text();
    // Leaving through the window's close still reports exit status 0.
    EXPECT_TRUE(r.has("dialog BwRemoveCons exit 0")) << r.text();
    NoLeak(r);
}

TEST_P(FixedConstraints, RefusedComponentsKeepTheirConstraintsAndAreNamed) {
    // Lists all four instances as parent/child, in the same order as the success lines of the
    // first test.
    const std::string all = "box product \"\\t以下元件未能更改为固定约束：\\nA.ASM/P.PRT\\nA.ASM/S.ASM\\nS.ASM/Q.PRT"
                            "\\nS.ASM/P.PRT\\t\" caption \"Brasswork 设计工具\"";
    struct Case {
        const char* name;
        const char* open;
        const char* fail;
        std::string box;
        bool regenerated;
    };
    // The first two failures hit each component in turn, so the command runs to the end,
    // regenerates and names every failed component. The last two stop it before any component is
    // touched, with a plain box and no regeneration.
    const Case cases[] = {
        {"the new constraints refused", "a.asm", "ProAsmcompConstraintsSet", all, true},
        {"the constraint record refused", "a.asm", "ProAsmcompconstraintAlloc", all, true},
        {"the constraint array refused", "a.asm", "ProArrayAlloc", "box plain \"ProArray Alloc error\"", false},
        {"a manufacturing model whose assembly can't be had", "c.mfg", "ProMfgAssemGet",
         "box plain \"制造模型的组件无法加载！\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        // fail NAME -1 makes the host's call of that name fail with -1. It is set before the
        // dialog is pressed.
        Session r = h.play(std::string("click OK\nopen ") + c.open + "\nfail " + c.fail +
                           " -1\npress BwRemoveCons\nclick OK\nclick Cancel\nshow constraints A.ASM\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.starting("constraints of ").empty()) << r.text();
        // P keeps its placement; the others had none.
        EXPECT_TRUE(r.has("component 10 P: 6")) << r.text();
        EXPECT_TRUE(r.has("component 11 S: none")) << r.text();
        // The flag turns into an expected count of 1 or 0.
        EXPECT_EQ(r.starting("regenerated ").size(), c.regenerated ? 1u : 0u) << r.text();
        // Exactly one box in the whole session, so the success box never appears beside the
        // failure box.
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << r.text();
        EXPECT_TRUE(r.has("dialog BwRemoveCons exit 0")) << r.text();
        NoLeak(r);
    }
}

// The dialog cannot be created, so a plain error box appears and no constraint is reported.
TEST_P(FixedConstraints, DialogCreateFailure) {
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen a.asm\nfail ProUIDialogCreate -1\npress BwRemoveCons\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box plain \"UIDialog Create error!\"")) << r.text();
    EXPECT_TRUE(r.starting("constraints of ").empty()) << r.text();
    NoLeak(r);
}

// Hands each deliverable name from bwtest::deliverables() to every TEST_P of the suite as the Host
// parameter.
INSTANTIATE_TEST_SUITE_P(Deliverables, FixedConstraints, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
