// Simplified representations, through the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

const char* const kRetry =
    "box product \"\\t该简化表示名称已存在或非法，请重新输入\\t\" caption \"Brasswork 设计工具\"";
const char* const kNamePrompt = "message \"输入简化表示名称：\"";
const char* const kPickPrompt = "message \"请选择用于简化表示的零件或装配：\"";

// A: P, S (holding Q), T; it already has the representation OLD. M is a
// manufacturing model on A.
void Models(Host& h) {
    h.write("work/a.asm.1",
            "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"s.asm\"},"
            "{\"id\":12,\"type\":\"component\",\"model\":\"t.prt\"}],"
            "\"simpreps\":[{\"name\":\"OLD\",\"id\":1,\"default_action\":3,\"items\":[{\"path\":[10],\"action\":2}]}]}");
    h.write("work/s.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"q.prt\"}]}");
    h.write("work/p.prt.1", "{}");
    h.write("work/q.prt.1", "{}");
    h.write("work/t.prt.1", "{}");
    h.write("work/m.mfg.1", "{\"assembly\":\"a.asm\"}");
}

// The lines of `show simpreps a.asm` at the end of a run.
std::vector<std::string> Shown(const Session& r) {
    auto first = std::find(r.lines.rbegin(), r.lines.rend(), "> show simpreps a.asm");
    std::vector<std::string> out;
    if (first == r.lines.rend()) return out;
    for (auto it = first.base(); it != r.lines.end(); ++it) {
        if (it->rfind("simprep", 0) != 0 && it->rfind("  item ", 0) != 0) break;
        out.push_back(*it);
    }
    return out;
}

void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

class SimRep : public ::testing::TestWithParam<std::string> {};

TEST_P(SimRep, ComponentsBecomeTheActiveRepresentation) {
    struct Case {
        const char* name;
        const char* trail;  // after "click OK"
        std::vector<std::string> shown;
        bool picked;
    };
    const std::vector<std::string> kOldOnly = {"simpreps A.ASM:", "simprep OLD default 3", "  item P action 2"};
    const Case cases[] = {
        {"three preselected, buffer order", "open a.asm\nselect T S/Q P\npress BwSimRep\ntype lite\n",
         {"simpreps A.ASM:", "simprep OLD default 3", "  item P action 2", "simprep LITE default 3 active",
          "  item T action 2", "  item S/Q action 2", "  item P action 2"},
         false},
        {"two picked", "open a.asm\npress BwSimRep\ntype lite\npick S T\n",
         {"simpreps A.ASM:", "simprep OLD default 3", "  item P action 2", "simprep LITE default 3 active",
          "  item S action 2", "  item T action 2"},
         true},
        // The representation is made once its components are known.
        {"pick cancelled: none made", "open a.asm\npress BwSimRep\ntype lite\ncancel\n", kOldOnly, true},
        {"nothing picked: none made", "open a.asm\npress BwSimRep\ntype lite\npick\n", kOldOnly, true},
        {"quit at the name", "open a.asm\nselect P\npress BwSimRep\nquit\n", kOldOnly, false},
        {"empty name", "open a.asm\nselect P\npress BwSimRep\ntype \"\"\n", kOldOnly, false},
        {"name with a blank", "open a.asm\nselect P\npress BwSimRep\ntype \"a b\"\n", kOldOnly, false},
        {"manufacturing model: made on its assembly", "open m.mfg\nselect S\npress BwSimRep\ntype lite\n",
         {"simpreps A.ASM:", "simprep OLD default 3", "  item P action 2", "simprep LITE default 3 active",
          "  item S action 2"},
         false},
        // The existence test asks for an assembly of the manufacturing
        // model's own name, so the taken name is only refused by the creation.
        {"manufacturing model, taken name", "open m.mfg\nselect S\npress BwSimRep\ntype old\n", kOldOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\n") + c.trail + "show simpreps a.asm\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(Shown(r), c.shown) << r.text();
        EXPECT_EQ(r.has(kPickPrompt), c.picked) << r.text();
        EXPECT_EQ(r.has("select prt_or_asm"), c.picked) << r.text();
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        NoLeak(r);
    }
}

// A cancelled pick leaves the name free and the assembly unchanged: the
// next run takes the name at once.
TEST_P(SimRep, CancelledPickLeavesTheNameFree) {
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen a.asm\npress BwSimRep\ntype lite\ncancel\nshow models\n"
                       "press BwSimRep\ntype lite\npick S\nshow simpreps a.asm\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    EXPECT_TRUE(r.has("model A.ASM version 1")) << r.text();  // not modified
    EXPECT_TRUE(r.has("simprep LITE default 3 active")) << r.text();
    EXPECT_TRUE(r.has("  item S action 2")) << r.text();
    NoLeak(r);
}

TEST_P(SimRep, TakenNameAsksAgain) {
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen a.asm\nselect P\npress BwSimRep\ntype Old\ntype new\nshow simpreps a.asm\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(r.containing(kRetry).size(), 1u) << r.text();
    EXPECT_EQ(r.starting(kNamePrompt).size(), 2u) << r.text();
    EXPECT_EQ(Shown(r), (std::vector<std::string>{"simpreps A.ASM:", "simprep OLD default 3", "  item P action 2",
                                                  "simprep NEW default 3 active", "  item P action 2"}))
        << r.text();
    NoLeak(r);

    Session quit = h.play("click OK\nopen a.asm\npress BwSimRep\ntype old\nquit\nshow simpreps a.asm\n");
    ASSERT_EQ(quit.status, 0) << quit.text();
    EXPECT_EQ(quit.containing(kRetry).size(), 1u) << quit.text();
    EXPECT_TRUE(quit.containing("created").empty()) << quit.text();
    EXPECT_TRUE(quit.starting("select ").empty()) << quit.text();
    NoLeak(quit);
}

// The new representation is redrawn, belongs to the model (not saved by the
// command) and goes into the file when the model is saved.
TEST_P(SimRep, RedisplayedAndKeptWithTheModel) {
    Host h(GetParam());
    Models(h);
    Session r = h.play(
        "click OK\nopen a.asm\nshow view\nselect S/Q\npress BwSimRep\ntype lite\nshow view\nshow models\n"
        "show simpreps s.asm\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::vector<std::string> views = r.starting("view ");
    ASSERT_EQ(views.size(), 2u) << r.text();
    EXPECT_NE(views[0].find("repaints 0 "), std::string::npos) << r.text();
    EXPECT_NE(views[1].find("repaints 1 "), std::string::npos) << r.text();
    EXPECT_TRUE(r.has("simprep LITE created in A.ASM")) << r.text();
    EXPECT_TRUE(r.has("simprep LITE active in A.ASM")) << r.text();
    EXPECT_TRUE(r.has("model A.ASM version 1 modified")) << r.text();
    EXPECT_TRUE(r.starting("file written").empty()) << r.text();
    EXPECT_TRUE(r.has("simpreps S.ASM: none")) << r.text();

    // A copy of the model file carries it.
    std::filesystem::create_directories(h.root + "/bak");
    Session copied =
        h.play("click OK\nopen a.asm\nselect S/Q\npress BwSimRep\ntype lite\npress BwBackup\nchoose ../bak\n");
    ASSERT_EQ(copied.status, 0) << copied.text();
    std::string file = h.read("bak/a.asm.1");
    EXPECT_NE(file.find("\"LITE\""), std::string::npos) << file;
    EXPECT_NE(file.find("\"active_simprep\": \"LITE\""), std::string::npos) << file;
    Session reopened = h.play("click OK\nopen ../bak/a.asm\nshow simpreps a.asm\n");
    EXPECT_EQ(Shown(reopened), (std::vector<std::string>{"simpreps A.ASM:", "simprep OLD default 3",
                                                         "  item P action 2", "simprep LITE default 3 active",
                                                         "  item S/Q action 2"}))
        << reopened.text();
}

// Each build asks its own form of the existence test: with that form
// failing, a taken name is no longer refused at the prompt (the creation
// then refuses it quietly); the other form makes no difference.
TEST_P(SimRep, ExistenceTestOfTheBuild) {
    std::string own = "ProAssemblySimprepMdlnameRetrieve", other = "ProAssemblySimprepRetrieve";
    if (GetParam() == "5.0C3") std::swap(own, other);
    for (const std::string& function : {own, other}) {
        SCOPED_TRACE(function);
        Host h(GetParam());
        Models(h);
        Session r = h.play("click OK\nopen a.asm\nfail " + function + " -4\npress BwSimRep\ntype old\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.containing(kRetry).size(), function == own ? 0u : 1u) << r.text();
        EXPECT_TRUE(r.containing("created").empty()) << r.text();
        NoLeak(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, SimRep, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
