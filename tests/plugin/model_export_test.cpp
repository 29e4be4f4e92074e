// Every model of an assembly written as IGES, SAT or STEP into a chosen folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

std::string Asm(const std::vector<std::string>& models) {
    std::string s = "{\"features\":[";
    for (size_t i = 0; i < models.size(); ++i)
        s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(10 + i) +
             ",\"type\":\"component\",\"model\":\"" + models[i] + "\"}";
    return s + "]}";
}

void Models(Host& h) {
    h.write("work/a.asm.1", Asm({"p.prt", "p.prt", "s.asm"}));
    h.write("work/s.asm.1", Asm({"p.prt", "q.prt"}));
    h.write("work/p.prt.1", "{}");
    h.write("work/q.prt.1", "{}");
    h.write("work/cell.mfg.1", "{\"assembly\":\"a.asm\"}");
    h.write("work/out/.keep", "");
}

struct Kind {
    const char* command;
    const char* extension;
    const char* answer;  // what the user does before the folder chooser
    const char* done;
    const char* wrong;
};

const Kind kKinds[] = {
    {"BwExIgs", "igs", "click BwExIgsAct\n", "\\tIGS批量导出操作已完成|", "此功能仅组件/制造环境可用！"},
    {"BwExSat", "sat", "", "\\t批量导出为sat操作已完成|", "此功能仅组件/模具环境可用！"},
    {"BwExStp", "stp", "", "\\tstp批量导出操作已完成|", "此功能仅组件/制造环境可用！"},
};

std::string Close(const Kind& k) { return std::string(k.command) == "BwExIgs" ? "close\n" : ""; }

class ModelExport : public ::testing::TestWithParam<std::string> {};

TEST_P(ModelExport, EachDistinctModelOnceIntoTheChosenFolder) {
    for (const Kind& k : kKinds) {
        for (const char* top : {"a.asm", "cell.mfg"}) {
            Host h(GetParam());
            Models(h);
            Session r = h.play(std::string("click OK\nopen ") + top + "\nshow workdir\npress " + k.command + "\n" +
                               k.answer + "choose out\n" + Close(k) + "show workdir\nshow files out\n");
            ASSERT_EQ(r.status, 0) << r.text();
            std::string e = k.extension;
            EXPECT_TRUE(r.has("files \"out\": .keep A." + e + " P." + e + " Q." + e + " S." + e)) << r.text();
            auto dirs = r.starting("workdir ");
            ASSERT_EQ(dirs.size(), 2u);
            EXPECT_EQ(dirs[0], dirs[1]);  // the working directory comes back
            EXPECT_EQ(r.starting(std::string("box product \"") + k.done).size(), 1u) << r.text();
            EXPECT_TRUE(r.starting("leak").empty()) << r.text();
        }
    }
}

TEST_P(ModelExport, OnlyAssembliesAndManufacturingModels) {
    for (const Kind& k : kKinds) {
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nopen p.prt\npress ") + k.command + "\n" + k.answer + Close(k));
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has(std::string("box plain \"") + k.wrong + "\"")) << r.text();
        EXPECT_TRUE(r.starting("chooser").empty()) << r.text();
    }
}

TEST_P(ModelExport, CancelChangesNothing) {
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen a.asm\npress BwExStp\ncancel\nshow workdir\nshow files out\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("files \"out\": .keep")) << r.text();
    EXPECT_TRUE(r.starting("box").empty()) << r.text();
}

TEST_P(ModelExport, IgesFlagsFollowTheCheckButtons) {
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen a.asm\npress BwExIgs\ncheck datumsCheck off\ncheck blankedCheck off\n"
                       "check facettedCheck off\nclick BwExIgsAct\nchoose out\ncheck blankedCheck on\n"
                       "click BwExIgsAct\nchoose out\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto written = r.starting("file written ");
    ASSERT_EQ(written.size(), 8u) << r.text();
    EXPECT_NE(written[0].find("datums off, blanked off, facetted off, layer ids automatic"), std::string::npos)
        << written[0];
    EXPECT_NE(written[4].find("datums off, blanked on, facetted off, layer ids automatic"), std::string::npos)
        << written[4];
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// The files go into the chosen folder or nowhere: a folder the host cannot
// enter, or export records it cannot make, end in a message, never in the
// success box, with the working directory as it was.
TEST_P(ModelExport, FailuresWriteNothingAndSaySo) {
    struct Case {
        const char* name;
        const Kind& kind;
        std::string fail, box;
    };
    const std::string folder = "box product \"\\t无法进入所选目录，未导出任何模型\\t\" caption \"Brasswork 设计工具\"";
    const Case cases[] = {
        {"IGES folder", kKinds[0], "ProDirectoryChange -15", folder},
        {"SAT folder", kKinds[1], "ProDirectoryChange -15", folder},
        {"STEP folder", kKinds[2], "ProDirectoryChange -15", folder},
        {"component array", kKinds[2], "ProArrayAlloc -10", "box plain \"ProArray Alloc error\""},
        {"inclusion record", kKinds[0], "ProOutputInclusionAlloc -1", "box plain \"ProOutputInclusion Alloc error\""},
        {"layer options", kKinds[0], "ProOutputLayerOptionsAlloc -1",
         "box plain \"ProOutputLayerOptions Alloc error\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nopen a.asm\nshow workdir\nfail ") + c.fail + "\npress " +
                           c.kind.command + "\n" + c.kind.answer + "choose out\n" + Close(c.kind) +
                           "show workdir\nshow files out\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("files \"out\": .keep")) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << r.text();
        auto dirs = r.starting("workdir ");
        ASSERT_EQ(dirs.size(), 2u);
        EXPECT_EQ(dirs[0], dirs[1]);
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, ModelExport, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
