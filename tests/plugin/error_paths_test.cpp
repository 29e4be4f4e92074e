// Error paths through the host: a host that fails the prompt read, a dialog
// whose activation and destruction both fail, merge trees the host refuses,
// and a manufacturing model whose assembly cannot be had. Every command
// ends, says what it has to say and keeps nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// A(csys; P, S(Q)); the part template with a coordinate system; a drawing of P;
// M on A and N on an assembly that is gone; clones are named by the user.
void Models(Host& h) {
    h.write("work/a.asm.1",
            "{\"features\":[{\"id\":1,\"type\":\"csys\",\"name\":\"ASM_DEF_CSYS\"},"
            "{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"s.asm\"}]}");
    h.write("work/s.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"q.prt\"}]}");
    h.write("work/p.prt.1", "{\"features\":[{\"id\":1,\"type\":\"protrusion\",\"name\":\"BODY\"}]}");
    h.write("work/q.prt.1", "{}");
    h.write("work/d.drw.1",
            "{\"sheets\":[{\"size\":\"A3\"}],\"models\":[\"P.PRT\"],"
            "\"views\":[{\"id\":1,\"type\":\"general\",\"sheet\":1,\"model\":\"P.PRT\",\"scale\":2.0,"
            "\"user_scale\":true}]}");
    h.write("work/m.mfg.1", "{\"assembly\":\"a.asm\"}");
    h.write("work/n.mfg.1", "{\"assembly\":\"gone.asm\"}");
    h.write("tpl/start.prt.1", "{\"features\":[{\"id\":4,\"type\":\"csys\",\"name\":\"PRT_CSYS_DEF\"}]}");
    h.write("plugin/BWconfig/BwConfig.ini", "[CompCopyAutoNum]\r\nvalue=byUser\r\n");
}

std::string TemplateOption(const Host& h) {
    return "option template_solidpart " + sim::q(sim::utf8(winsim::to_windows(h.root + "/tpl/start.prt"))) + "\n";
}

void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// Message-area texts shown: prompts with a default and plain messages.
size_t Prompts(const Session& r) { return r.starting("prompt ").size() + r.starting("message ").size(); }

class PromptRead : public ::testing::TestWithParam<std::string> {};

// A host that answers the read with anything but an answer ends each
// prompting command at the first prompt, with nothing made.
TEST_P(PromptRead, AFailedReadEndsTheCommand) {
    struct Case {
        const char* command;
        const char* setup;  // "@T" is the template option
        const char* read;   // the read that fails
    };
    const Case cases[] = {
        {"CloneComp", "open a.asm\nselect P\n", "ProMessageStringRead"},
        {"CloneAndReplace", "open a.asm\nselect P\n", "ProMessageStringRead"},
        {"BwMdlRename", "open a.asm\nselect P\n", "ProMessageStringRead"},
        {"BwMerge", "@Topen a.asm\nselect P\n", "ProMessageStringRead"},
        {"BwSimRep", "open a.asm\nselect P\n", "ProMessageStringRead"},
        {"SameScale", "open a.asm\nopen d.drw\n", "ProMessageDoubleRead"},
    };
    for (const Case& c : cases) {
        for (int status : {-1, -11}) {
            SCOPED_TRACE(std::string(c.command) + " " + std::to_string(status));
            Host h(GetParam());
            Models(h);
            std::string setup = c.setup;
            if (setup.rfind("@T", 0) == 0) setup = TemplateOption(h) + setup.substr(2);
            Session r = h.play("click OK\n" + setup + "fail " + c.read + " " + std::to_string(status) + "\npress " +
                               c.command + "\nshow models\nshow simpreps a.asm\n");
            ASSERT_EQ(r.status, 0) << r.text();
            EXPECT_EQ(Prompts(r), 1u) << r.text();
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
            EXPECT_TRUE(r.starting("file written").empty()) << r.text();
            EXPECT_TRUE(r.containing("copied from").empty()) << r.text();
            EXPECT_TRUE(r.containing("renamed").empty()) << r.text();
            EXPECT_TRUE(r.containing("assembled into").empty()) << r.text();
            EXPECT_TRUE(r.starting("macro ").empty()) << r.text();
            EXPECT_TRUE(r.has("simpreps A.ASM: none")) << r.text();
            NoLeak(r);
        }
    }
}

// Enter on an empty line where no default is offered is no answer either.
TEST_P(PromptRead, AnEmptyLineWithoutDefaultEndsTheCommand) {
    for (const char* command : {"BwMerge", "BwSimRep"}) {
        SCOPED_TRACE(command);
        Host h(GetParam());
        Models(h);
        Session r = h.play("click OK\n" + TemplateOption(h) + "open a.asm\nselect P\npress " + command +
                           "\ntype \"\"\nshow models\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(Prompts(r), 1u) << r.text();
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        EXPECT_TRUE(r.containing("copied from").empty()) << r.text();
        EXPECT_TRUE(r.containing("prompt quit").empty()) << r.text();
        NoLeak(r);
    }
}

class DialogRun : public ::testing::TestWithParam<std::string> {};

// Both boxes, in order, for every dialog run the tools share; the host keeps
// the dialog it could not destroy, and only that.
TEST_P(DialogRun, ActivationAndDestructionBothFailing) {
    const char* const commands[] = {"BwConfig", "AboutBw", "SetUnit", "BwParams", "BwRelations",
                                    "BwBom",    "BwRename", "BwExport", "BwExIgs"};
    const std::vector<std::string> boxes = {"box plain \"UIDialog Activate error!\"",
                                            "box plain \"UIDialog Destroy error!\""};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nopen a.asm\nfail ProUIDialogActivate -1\nfail ProUIDialogDestroy -1\n"
                                       "press ") + command + "\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "), boxes) << r.text();
        auto leaks = r.starting("leak ");
        EXPECT_FALSE(leaks.empty()) << r.text();
        for (auto& l : leaks) EXPECT_EQ(l.rfind("leak dialog ", 0), 0u) << r.text();
    }
}

TEST_P(DialogRun, NoticeActivationAndDestructionBothFailing) {
    Host h(GetParam());
    h.options.failures = {{"ProUIDialogActivate", -1}, {"ProUIDialogDestroy", -1}};
    Session r = h.play("show menu\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(r.starting("box "), (std::vector<std::string>{"box plain \"UIDialog Activate error!\"",
                                                            "box plain \"UIDialog Destroy error!\""}))
        << r.text();
    EXPECT_TRUE(r.has("application Brasswork start-up failed: status -1")) << r.text();
    EXPECT_TRUE(r.has("menu Menu: none")) << r.text();
    for (auto& l : r.starting("leak ")) EXPECT_EQ(l.rfind("leak dialog ", 0), 0u) << r.text();
}

class MergeTree : public ::testing::TestWithParam<std::string> {};

// A tree the host refuses part-way is not created, and nothing of it stays.
TEST_P(MergeTree, RefusedElementsAreFreed) {
    const char* const functions[] = {"ProElemtreeElementAdd", "ProValueAlloc", "ProElementValueSet",
                                     "ProElementAlloc"};
    for (const char* function : functions) {
        SCOPED_TRACE(function);
        {
            Host h(GetParam());
            Models(h);
            Session r = h.play("click OK\n" + TemplateOption(h) + "open a.asm\nselect P S/Q\nfail " + function +
                               " -1\npress BwMerge\ntype newp\nshow feature-list NEWP.PRT\n");
            ASSERT_EQ(r.status, 0) << r.text();
            EXPECT_TRUE(r.has("model NEWP.PRT copied from START.PRT")) << r.text();
            EXPECT_TRUE(r.starting("feature ").empty()) << r.text();
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
            NoLeak(r);
        }
        {
            Host h(GetParam());
            Models(h);
            Session r = h.play(std::string("click OK\nopen a.asm\nactivate P\nfail ") + function +
                               " -1\npress BwMergeTo\npick S/Q\nshow feature-list P.PRT\n");
            ASSERT_EQ(r.status, 0) << r.text();
            EXPECT_TRUE(r.starting("feature ").empty()) << r.text();
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
            NoLeak(r);
        }
    }
}

class BomAssembly : public ::testing::TestWithParam<std::string> {};

// A manufacturing model whose assembly cannot be had is told, not closed over.
TEST_P(BomAssembly, ManufacturingModelWithoutItsAssemblyIsTold) {
    const std::string told = "box plain \"制造模型的组件无法加载！\"";
    struct Case {
        const char* name;
        const char* trail;
    };
    const Case cases[] = {
        {"assembly file gone", "open n.mfg\npress BwBom\n"},
        {"host fails the lookup", "open m.mfg\nfail ProMfgAssemGet -1\npress BwBom\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\n") + c.trail);
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{told}) << r.text();
        EXPECT_TRUE(r.containing("dialog BwBom opened").empty()) << r.text();
        NoLeak(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, PromptRead, ::testing::ValuesIn(bwtest::deliverables()));
INSTANTIATE_TEST_SUITE_P(Builds, DialogRun, ::testing::ValuesIn(bwtest::deliverables()));
INSTANTIATE_TEST_SUITE_P(Builds, MergeTree, ::testing::ValuesIn(bwtest::deliverables()));
INSTANTIATE_TEST_SUITE_P(Builds, BomAssembly, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
