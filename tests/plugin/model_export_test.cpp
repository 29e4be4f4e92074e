// Every model of an assembly written as IGES, SAT or STEP into a chosen folder.
#include <gtest/gtest.h>

#include <algorithm>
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

// A model the writer refuses, or one it says it wrote but left no file of,
// is named in the end instead of the success text; the others are written.
TEST_P(ModelExport, ModelsNotWrittenAreNamed) {
    // The older toolkit writes SAT and STEP through the older call.
    const std::string writer = GetParam() == "5.0C3" ? "ProOutputFileWrite" : "ProOutputFileMdlnameWrite";
    struct Case {
        const char* name;
        const Kind& kind;
        std::string fail;     // "" nothing refused
        bool q_blocked;       // out/Q.<ext> is a folder: Q alone cannot be written
        std::string written;  // files in out besides .keep
        std::vector<std::string> missed;  // empty: the success box
    };
    const Case cases[] = {
        {"nothing refused", kKinds[2], "", false, "A.stp P.stp Q.stp S.stp", {}},
        {"IGES writer refused", kKinds[0], "ProIntf3DFileWrite -1", false, "", {"A.ASM", "P.PRT", "Q.PRT", "S.ASM"}},
        {"SAT writer refused", kKinds[1], writer + " -1", false, "", {"A.ASM", "P.PRT", "Q.PRT", "S.ASM"}},
        {"STEP writer refused", kKinds[2], writer + " -15", false, "", {"A.ASM", "P.PRT", "Q.PRT", "S.ASM"}},
        {"STEP writer says done, writes nothing", kKinds[2], writer + " done", false, "", {"A.ASM", "P.PRT", "Q.PRT",
                                                                                        "S.ASM"}},
        {"one IGES file cannot be written", kKinds[0], "", true, "A.igs P.igs Q.igs/ S.igs", {"Q.PRT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        if (c.q_blocked) h.write(std::string("work/out/Q.") + c.kind.extension + "/.keep", "");
        std::string fail = c.fail.empty() ? "" : "fail " + c.fail + "\n";
        Session r = h.play(std::string("click OK\nopen a.asm\nshow workdir\n") + fail + "press " + c.kind.command +
                           "\n" + c.kind.answer + "choose out\n" + Close(c.kind) + "show workdir\nshow files out\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("files \"out\": .keep" + (c.written.empty() ? "" : " " + c.written))) << r.text();
        auto boxes = r.starting("box ");
        ASSERT_EQ(boxes.size(), 1u) << r.text();
        if (c.missed.empty()) {
            EXPECT_EQ(boxes[0], std::string("box product \"") + c.kind.done + "欢迎加入 Brasswork 用户交流群\\t\" caption "
                                "\"Brasswork 设计工具\"");
        } else {
            // One model a line in the order written; which order that is
            // is the host's, so each is looked for.
            std::string heading = std::string("box product \"\\t以下模型未能导出为") + c.kind.extension + "：\\n";
            EXPECT_EQ(boxes[0].rfind(heading, 0), 0u) << boxes[0];
            EXPECT_EQ(boxes[0].find("完成"), std::string::npos) << boxes[0];
            std::string body = boxes[0].substr(heading.size());
            size_t lines = 1;
            for (size_t at = body.find("\\n"); at != std::string::npos; at = body.find("\\n", at + 1)) ++lines;
            EXPECT_EQ(lines, c.missed.size()) << boxes[0];
            for (const std::string& m : c.missed) EXPECT_NE(body.find(m), std::string::npos) << m << "\n" << boxes[0];
            EXPECT_NE(boxes[0].find("\\t\" caption \"Brasswork 设计工具\""), std::string::npos) << boxes[0];
        }
        auto dirs = r.starting("workdir ");
        ASSERT_EQ(dirs.size(), 2u);
        EXPECT_EQ(dirs[0], dirs[1]);
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// A part and an assembly of one name keep a file each: the model written
// second goes to the first free numbered name, and the final message lists
// it. Files an earlier run left under either name are replaced.
TEST_P(ModelExport, PartAndAssemblyOfOneNameKeepAFileEach) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.command);
        Host h(GetParam());
        const std::string e = k.extension;
        h.write("work/top.asm.1", Asm({"bolt.prt", "bolt.asm", "bolt.prt"}));
        h.write("work/bolt.asm.1", Asm({"p.prt"}));
        h.write("work/bolt.prt.1", "{}");
        h.write("work/p.prt.1", "{}");
        h.write("work/out/BOLT." + e, "old");
        h.write("work/out/BOLT(2)." + e, "old");
        Session r = h.play(std::string("click OK\nopen top.asm\nshow workdir\npress ") + k.command + "\n" + k.answer +
                           "choose out\n" + Close(k) + "show workdir\nshow files out\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("files \"out\": BOLT(2)." + e + " BOLT." + e + " P." + e + " TOP." + e)) << r.text();
        // One file each, whichever model the host lists first.
        auto part = r.containing("of BOLT.PRT");
        auto assembly = r.containing("of BOLT.ASM");
        ASSERT_EQ(part.size(), 1u) << r.text();
        ASSERT_EQ(assembly.size(), 1u) << r.text();
        bool part_first = part[0].find("\\BOLT." + e) != std::string::npos;
        EXPECT_NE((part_first ? assembly : part)[0].find("\\BOLT(2)." + e), std::string::npos) << r.text();
        for (const char* f : {"BOLT.", "BOLT(2)."}) EXPECT_NE(h.read("work/out/" + std::string(f) + e), "old") << f;
        std::string done = k.done;
        done.erase(done.size() - 1);  // the kept files come before "|"
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box product \"" + done + "\\n以下文件的名称已被占用，已另存为：\\n"
                                                                "BOLT(2)." + e + "|欢迎加入 Brasswork 用户交流群\\t\" caption "
                                                                "\"Brasswork 设计工具\""})
            << r.text();
        auto dirs = r.starting("workdir ");
        ASSERT_EQ(dirs.size(), 2u);
        EXPECT_EQ(dirs[0], dirs[1]);
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// φ12 and Φ12 are one file name to Windows, as bolt and BOLT are: the part
// and the assembly keep a file each.
TEST_P(ModelExport, NamesDifferingInGreekCaseKeepAFileEach) {
    Host h(GetParam());
    h.write("work/top.asm.1", Asm({"\xcf\x86" "12.prt", "\xce\xa6" "12.asm"}));
    h.write("work/\xce\xa6" "12.asm.1", Asm({"p.prt"}));
    h.write("work/\xcf\x86" "12.prt.1", "{}");
    h.write("work/p.prt.1", "{}");
    h.write("work/out/.keep", "");
    Session r = h.play("click OK\nopen top.asm\npress BwExStp\nchoose out\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::vector<std::string> files;
    for (auto& e : std::filesystem::directory_iterator(h.workdir + "/out"))
        if (e.path().filename() != ".keep") files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 4u) << r.text();
    // One of the two is numbered, whichever the host lists first.
    int numbered = 0;
    for (const std::string& f : files) numbered += f.find("12(2).stp") != std::string::npos;
    EXPECT_EQ(numbered, 1) << r.text();
    auto boxes = r.starting("box ");
    ASSERT_EQ(boxes.size(), 1u) << r.text();
    EXPECT_EQ(boxes[0].rfind("box product \"\\tstp批量导出操作已完成\\n以下文件的名称已被占用，已另存为：\\n", 0), 0u)
        << boxes[0];
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

INSTANTIATE_TEST_SUITE_P(Builds, ModelExport, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
