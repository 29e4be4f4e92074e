// Merging parts through merge features: BwMerge (a new part from the part
// template, assembled by coordinate systems) and BwMergeTo (picks merged into
// the part active inside the assembly), through the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Ends the quoted message and adds the caption clause, so every Box line can be compared whole
// against the session's "box " lines.
const char* const kCaption = "\" caption \"Brasswork 设计工具\"";

// Builds the expected product box. The text goes after the opening quote, and kCaption supplies
// the closing quote, so a message must not close its own quote.
std::string Box(const std::string& text) { return "box product \"" + text + kCaption; }

// These expected boxes are compared as whole lists by FailuresAndRefusals and RefusedOrCancelled,
// so each must match the host's line character for character, including the escaped \t around the
// text.
const std::string kTemplateFailed = Box("\\t零件模板加载失败，请确认template_solidpart选项是否配置正确\\t");
const std::string kNothingSelected = Box("\\t请先选择需要合并的零件(不支持组件)\\t");
const std::string kNameTaken = Box("\\t名称已存在或输入非法，请重新输入\\t");
const std::string kAssemblyNoCsys = Box("\\t当前组件无坐标系,无法缺省装配新零件\\t");
const std::string kTemplateNoCsys = Box("\\t零件模板无坐标系,无法缺省装配新零件\\t");
const std::string kNotAPart = Box("\\t当前激活的元件不是零件，无法合并\\t");

// A(csys; P, S(Q, T(R, P))); N without coordinate systems; templates with and without one.
void Models(Host& h) {
    // In A, the csys feature is what the default assembly needs. P appears here and again inside
    // T, so one model has two occurrences, which the MergeTo cases rely on. A's highest id is 11,
    // and the new component is expected as 12.
    h.write("work/a.asm.1",
            "{\"features\":[{\"id\":1,\"type\":\"csys\",\"name\":\"ASM_DEF_CSYS\"},"
            "{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"s.asm\"}]}");
    // S is the sub-assembly holding Q and T. Picks such as S/Q and S/T/R walk this path.
    h.write("work/s.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"q.prt\"},"
                            "{\"id\":6,\"type\":\"component\",\"model\":\"t.asm\"}]}");
    h.write("work/t.asm.1", "{\"features\":[{\"id\":3,\"type\":\"component\",\"model\":\"r.prt\"},"
                            "{\"id\":4,\"type\":\"component\",\"model\":\"p.prt\"}]}");
    // N has components only and no csys feature, so merging under it leaves the new part
    // unconstrained.
    h.write("work/n.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
                            "{\"id\":11,\"type\":\"component\",\"model\":\"q.prt\"}]}");
    // P has one body feature and one surface. RefusedOrCancelled checks that its feature list
    // stays at BODY alone.
    h.write("work/p.prt.1", "{\"features\":[{\"id\":1,\"type\":\"protrusion\",\"name\":\"BODY\"}],"
                            "\"surfaces\":[{\"id\":101,\"feature\":1,\"min\":[0,0,0],\"max\":[10,10,10]}]}");
    // Q has no features at all, yet it is still a valid merge source in the expected lines.
    h.write("work/q.prt.1", "{}");
    h.write("work/r.prt.1", "{\"features\":[{\"id\":2,\"type\":\"protrusion\",\"name\":\"BODY\"}]}");
    // start.prt carries the csys that the default assembly pairs with. bare.prt has only a datum
    // plane and so yields kTemplateNoCsys.
    h.write("tpl/start.prt.1", "{\"features\":[{\"id\":4,\"type\":\"csys\",\"name\":\"PRT_CSYS_DEF\"}]}");
    h.write("tpl/bare.prt.1", "{\"features\":[{\"id\":4,\"type\":\"datum-plane\",\"name\":\"TOP\"}]}");
}

std::string Windows(const std::string& linux_path) {
    std::string w = "Z:" + linux_path;
    std::replace(w.begin(), w.end(), '/', '\\');
    return w;
}

// Produces one newline-ended option line naming a file under tpl. Tests place it after the notice
// click and before the open.
std::string TemplateOption(const Host& h, const std::string& file) {
    return "option template_solidpart " + Windows(h.root + "/tpl/" + file) + "\n";
}

// Any transcript line containing "leak" fails the test, and the whole session is printed.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// Parameterised on the deliverable name, so each test runs once for every entry of
// bwtest::deliverables().
class Merge : public ::testing::TestWithParam<std::string> {};

TEST_P(Merge, NewPartAssembledByCsysReceivesOneMergePerPreselectedPart) {
    Host h(GetParam());
    Models(h);
    // S/Q preselects Q inside S, while S itself is an assembly. The name typed as newp is reported
    // upper-case as NEWP.PRT.
    Session r = h.play("click OK\n" + TemplateOption(h, "start.prt") +
                       "open a.asm\nselect P S/Q S\npress BwMerge\ntype newp\nshow feature-list NEWP.PRT\n"
                       "show constraints A.ASM\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The name prompt appears exactly once when the first answer is accepted.
    EXPECT_EQ(r.containing("message \"输入新名称：\"").size(), 1u) << r.text();
    EXPECT_TRUE(r.has("model NEWP.PRT copied from START.PRT")) << r.text();
    EXPECT_TRUE(r.has("file written newp.prt.1")) << r.text();
    EXPECT_EQ(r.containing(" NEWP.PRT assembled into A.ASM").size(), 1u) << r.text();
    // The new component takes id 12, after A's highest feature id of 11.
    EXPECT_TRUE(r.has("component 12 NEWP: 6")) << r.text();
    // One assembly reference and one component reference are expected, matching the single csys of
    // A and of the template.
    EXPECT_EQ(r.containing("assembly reference").size(), 1u) << r.text();
    EXPECT_EQ(r.containing("component reference").size(), 1u) << r.text();
    // Assemblies among the preselected items are passed over without a word.
    const std::vector<std::string> merges = {"feature 6 merge \"合并1\" of P.PRT created in NEWP.PRT",
                                             "feature 7 merge \"合并1_1\" of Q.PRT created in NEWP.PRT"};
    // starting() keeps transcript order, so this also fixes that P is merged before Q, and that
    // Q's merge gets the _1 suffix because 合并1 is already taken.
    EXPECT_EQ(r.starting("feature "), merges) << r.text();
    // Each merge regenerates the new part once, so two merges give two lines.
    EXPECT_EQ(r.starting("regenerated "), (std::vector<std::string>{"regenerated NEWP.PRT", "regenerated NEWP.PRT"}))
        << r.text();
    EXPECT_TRUE(r.has("features NEWP.PRT: 4 979 \"PRT_CSYS_DEF\", 6 1238 \"合并1\" of p.prt, "
                      "7 1238 \"合并1_1\" of q.prt"))
        << r.text();
    // Saved once, before the merges; no message follows.
    EXPECT_EQ(r.starting("file written").size(), 1u) << r.text();
    ASSERT_TRUE(h.exists("work/newp.prt.1"));
    // 1238 is the number the feature list prints for both merges. Its absence from the saved file
    // shows that neither merge is in it.
    EXPECT_EQ(h.read("work/newp.prt.1").find("1238"), std::string::npos) << h.read("work/newp.prt.1");
    // Success shows no box of any kind.
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    NoLeak(r);
}

TEST_P(Merge, FailuresAndRefusals) {
    // "@T" stands for the template option line with the named file.
    struct Case {
        // Shown by SCOPED_TRACE, so a failing expectation names the case.
        const char* name;
        std::string setup;  // after the notice, before the press
        // Script lines fed after the press, answering the name prompt.
        std::string answers;
        // Every box line expected, in order. An empty list means no box at all.
        std::vector<std::string> boxes;
        // Covers three events together: the copy from the template, the assembly into the open
        // model, and the single save.
        bool part_made;
        // Whether a "constraints of" line is printed, which happens only when both sides have a
        // csys.
        bool constrained;
        // Counts merge lines whose name starts with 合并1, which covers 合并1_1 too.
        int merges;
    };
    // Each rejected name gives one box and a fresh prompt. So START, then "a b", then NEWP give
    // two kNameTaken boxes followed by a part with one merge. With only assemblies preselected,
    // the part is still made and constrained but receives no merge.
    const Case cases[] = {
        {"no template option", "open a.asm\nselect P\n", "", {kTemplateFailed}, false, false, 0},
        {"template file missing", "@T gone.prt\nopen a.asm\nselect P\n", "", {kTemplateFailed}, false, false, 0},
        {"nothing preselected", "@T start.prt\nopen a.asm\n", "", {kNothingSelected}, false, false, 0},
        {"quit at the name prompt", "@T start.prt\nopen a.asm\nselect P\n", "quit\n", {}, false, false, 0},
        {"taken and invalid names ask again", "@T start.prt\nopen a.asm\nselect P\n",
         "type START\ntype \"a b\"\ntype NEWP\n", {kNameTaken, kNameTaken}, true, true, 1},
        {"an empty line is no name: the command ends", "@T start.prt\nopen a.asm\nselect P\n", "type \"\"\n", {},
         false, false, 0},
        {"only assemblies preselected", "@T start.prt\nopen a.asm\nselect S S/T\n", "type NEWP\n", {}, true, true,
         0},
        {"assembly without coordinate systems: unconstrained, still merged", "@T start.prt\nopen n.asm\nselect P Q\n",
         "type NEWP\n", {kAssemblyNoCsys}, true, false, 2},
        {"template without coordinate systems: no merge", "@T bare.prt\nopen a.asm\nselect P\n", "type NEWP\n",
         {kTemplateNoCsys}, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        std::string setup = c.setup;
        // rfind at position 0 tests for a leading "@T ". The file name runs from index 3 to the
        // first newline, so "@T gone.prt\nopen a.asm\n…" gives gone.prt. The rest of the setup
        // follows the generated option line.
        if (setup.rfind("@T ", 0) == 0) {
            size_t end = setup.find('\n');
            setup = TemplateOption(h, setup.substr(3, end - 3)) + setup.substr(end + 1);
        }
        // Ending with show models lets the checks see the session after the command finished or
        // was refused.
        Session r = h.play("click OK\n" + setup + "press BwMerge\n" + c.answers + "show models\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "), c.boxes) << r.text();
        EXPECT_EQ(r.containing("copied from").size(), c.part_made ? 1u : 0u) << r.text();
        EXPECT_EQ(r.containing("assembled into").size(), c.part_made ? 1u : 0u) << r.text();
        EXPECT_EQ(r.starting("file written").size(), c.part_made ? 1u : 0u) << r.text();
        EXPECT_EQ(r.starting("constraints of ").size(), c.constrained ? 1u : 0u) << r.text();
        // The prefix matches both 合并1 and 合并1_1, so this counts every merge made.
        EXPECT_EQ(static_cast<int>(r.containing(" merge \"合并1").size()), c.merges) << r.text();
        NoLeak(r);
    }
}

// A part active inside the assembly has no room for the new part: the run
// is refused before anything is asked or made.
TEST_P(Merge, APartActiveIsRefusedBeforeAnythingIsMade) {
    Host h(GetParam());
    Models(h);
    // Activating P before the press means the active model is a part, which the command refuses.
    Session r = h.play("click OK\n" + TemplateOption(h, "start.prt") +
                       "open a.asm\nactivate P\nselect S/Q\npress BwMerge\nshow models\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(r.starting("box "),
              std::vector<std::string>{"box plain \"当前激活的模型不是组件/制造，无法新建合并零件\""})
        << r.text();
    // The refusal comes before the name prompt, so nothing is asked.
    EXPECT_TRUE(r.containing("message \"输入新名称：\"").empty()) << r.text();
    EXPECT_TRUE(r.containing("copied from").empty()) << r.text();
    EXPECT_TRUE(r.starting("file written").empty()) << r.text();
    EXPECT_TRUE(r.containing(" merge ").empty()) << r.text();
    // M9 is the name the next test tries; no file of that name may appear here.
    EXPECT_FALSE(h.exists("work/m9.prt.1"));
    NoLeak(r);
}

// A new part whose file cannot be written (a folder holds its name) is not
// assembled or merged into: a plain box names it.
TEST_P(Merge, UnsavedNewPartIsNamedNotAssembled) {
    Host h(GetParam());
    Models(h);
    // A folder holding the file's name makes the save fail.
    std::filesystem::create_directories(h.workdir + "/m9.prt.1");
    Session r = h.play("click OK\n" + TemplateOption(h, "start.prt") +
                       "open a.asm\nselect P\npress BwMerge\ntype M9\nshow models\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("file not written m9.prt.1")) << r.text();
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box plain \"新建模型“M9.PRT”无法保存，未装配到组件中\""})
        << r.text();
    EXPECT_TRUE(r.containing("assembled into").empty()) << r.text();
    EXPECT_TRUE(r.containing(" merge ").empty()) << r.text();
    // The unsaved model is erased from the session rather than left loaded.
    EXPECT_TRUE(r.has("model M9.PRT erased")) << r.text();
    NoLeak(r);
}

class MergeTo : public ::testing::TestWithParam<std::string> {};

// Each case activates a different occurrence and picks Q. The receiver is the model behind the
// active component, and nothing is saved.
TEST_P(MergeTo, PicksGoIntoTheActivePartAtAnyLevel) {
    struct Case {
        const char* name;
        const char* active;
        const char* receiver;
    };
    const Case cases[] = {
        {"top-level part", "P", "P.PRT"},
        {"part two sub-assemblies down", "S/T/R", "R.PRT"},
        {"part that also occurs elsewhere: the one model receives", "S/T/P", "P.PRT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        // pick answers the part prompt that appears after the press, unlike select, which comes
        // before it.
        Session r = h.play(std::string("click OK\nopen a.asm\nactivate ") + c.active +
                           "\npress BwMergeTo\npick S/Q\nshow feature-list " + c.receiver + "\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("message \"请选择要合并的零件：\"")) << r.text();
        EXPECT_TRUE(r.has("select part")) << r.text();
        std::vector<std::string> made = r.starting("feature ");
        ASSERT_EQ(made.size(), 1u) << r.text();
        // The first merge in a receiver is named plainly 合并, without a number.
        EXPECT_NE(made[0].find(" merge \"合并\" of Q.PRT created in " + std::string(c.receiver)), std::string::npos)
            << r.text();
        EXPECT_EQ(r.starting("regenerated "), std::vector<std::string>{"regenerated " + std::string(c.receiver)})
            << r.text();
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        NoLeak(r);
    }
}

// Q becomes feature 2 named 合并, R becomes feature 3 named 合并_1, and P picking itself is refused.
// Each of the three picks still regenerates P, giving a count of 3.
TEST_P(MergeTo, SeveralPicksRepeatNameAndSelfMergeIsRefused) {
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen a.asm\nactivate P\npress BwMergeTo\npick S/Q S/T/R S/T/P\n"
                       "show feature-list P.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("feature 2 merge \"合并\" of Q.PRT created in P.PRT")) << r.text();
    EXPECT_TRUE(r.has("feature 3 merge \"合并_1\" of R.PRT created in P.PRT")) << r.text();
    EXPECT_TRUE(r.has("feature create refused in P.PRT: a part cannot merge itself")) << r.text();
    EXPECT_EQ(r.starting("regenerated P.PRT").size(), 3u) << r.text();
    NoLeak(r);
}

TEST_P(MergeTo, RefusedOrCancelled) {
    struct Case {
        const char* name;
        const char* trail;
        std::vector<std::string> boxes;
    };
    // With nothing activated, the open assembly is the active model, and it is no part.
    const Case cases[] = {
        {"nothing active: the assembly is no part", "open a.asm\npress BwMergeTo\n", {kNotAPart}},
        {"sub-assembly active", "open a.asm\nactivate S\npress BwMergeTo\n", {kNotAPart}},
        {"cancelled at the pick", "open a.asm\nactivate P\npress BwMergeTo\ncancel\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\n") + c.trail + "show feature-list P.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "), c.boxes) << r.text();
        EXPECT_TRUE(r.starting("feature ").empty()) << r.text();
        // P keeps only its BODY feature in every case.
        EXPECT_TRUE(r.has("features P.PRT: 1 917 \"BODY\"")) << r.text();
        EXPECT_TRUE(r.starting("regenerated ").empty()) << r.text();
        NoLeak(r);
    }
}

// No component line names a part shown on its own: the active part itself receives.
TEST_P(MergeTo, PartShownOnItsOwnReceivesThePicks) {
    Host h(GetParam());
    Models(h);
    // "." picks the part on its own screen, which is P itself. That single pick is refused, yet P
    // is regenerated once.
    Session r = h.play("click OK\nopen p.prt\npress BwMergeTo\npick .\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("feature create refused in P.PRT: a part cannot merge itself")) << r.text();
    EXPECT_EQ(r.starting("regenerated P.PRT").size(), 1u) << r.text();
    NoLeak(r);
}

// Both suites run once per deliverable name.
INSTANTIATE_TEST_SUITE_P(Deliverables, Merge, ::testing::ValuesIn(bwtest::deliverables()));
INSTANTIATE_TEST_SUITE_P(Deliverables, MergeTo, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
