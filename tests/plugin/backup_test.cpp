// Assembly backup, through the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Product boxes end with this caption; the plain boxes below carry none, and every box is compared
// as a whole transcript line.
const char* const kCaption = " caption \"Brasswork 设计工具\"";
const std::string kDone = std::string("box product \"\\t图纸备份操作已完成|欢迎加入 Brasswork 用户交流群\\t\"") + kCaption;
const std::string kWrongEnv = std::string("box product \"当前环境不是组件/制造，无法进行备份操作\"") + kCaption;
const char* const kNoComponents = "box plain \"当前模型中没有子零件/组件\"";
const char* const kAllocError = "box plain \"ProArray Alloc error\"";

// A: P, S three times (S holds Q), a suppressed X; drawings of A, S and P;
// E: datum features only; M: manufacturing model on A.
void Models(Host& h) {
    // Versions differ on purpose (s.asm.2, p.prt.3, p.drw.4) because kBackedUp expects every copy
    // renumbered to version 1.
    h.write("work/a.asm.1",
            "{\"features\":[{\"id\":1,\"type\":\"datum-plane\",\"name\":\"ASM_TOP\"},"
            "{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"s.asm\"},"
            "{\"id\":12,\"type\":\"component\",\"model\":\"s.asm\"},"
            "{\"id\":13,\"type\":\"component\",\"model\":\"s.asm\"},"
            "{\"id\":14,\"type\":\"component\",\"model\":\"x.prt\",\"status\":\"suppressed\"}]}");
    h.write("work/s.asm.2", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"q.prt\"}]}");
    h.write("work/p.prt.3", "{\"parameters\":[{\"name\":\"V\",\"type\":\"integer\",\"value\":3}]}");
    h.write("work/q.prt.1", "{}");
    h.write("work/x.prt.1", "{}");
    h.write("work/a.drw.1", "{\"sheets\":1}");
    h.write("work/s.drw.1", "{\"sheets\":2}");
    h.write("work/p.drw.4", "{\"sheets\":3}");
    h.write("work/e.asm.1", "{\"features\":[{\"id\":1,\"type\":\"datum-plane\",\"name\":\"ASM_TOP\"}]}");
    h.write("work/m.mfg.1", "{\"assembly\":\"a.asm\"}");
    // The backup folder sits beside the working directory, which is where the trails' "choose
    // ../bak" answer points.
    std::filesystem::create_directories(h.root + "/bak");
}

// Names only, sorted, so a listing compares equal to kWork or kBackedUp whatever order the
// directory yields.
std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The working directory must come out exactly as Models left it: nothing added, removed or renamed
// by the backup.
const std::vector<std::string> kWork = {"a.asm.1", "a.drw.1", "e.asm.1", "m.mfg.1", "p.drw.4", "p.prt.3",
                                        "q.prt.1", "s.asm.2", "s.drw.1", "x.prt.1"};
// Each model and drawing reached from A, once: S is placed three times but copied once, the
// suppressed X is left out, and E and M are not reached.
const std::vector<std::string> kBackedUp = {"a.asm.1", "a.drw.1", "p.drw.1", "p.prt.1",
                                            "q.prt.1", "s.asm.1", "s.drw.1"};

// Any transcript line containing "leak" fails the test.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// The working directory shown before and after the command must agree.
void SameWorkdir(const Session& r) {
    // Each trail must hold exactly two "show workdir" lines, one before and one after the command.
    std::vector<std::string> shown = r.starting("workdir ");
    ASSERT_EQ(shown.size(), 2u) << r.text();
    EXPECT_EQ(shown[0], shown[1]) << r.text();
}

class Backup : public ::testing::TestWithParam<std::string> {};

TEST_P(Backup, EveryModelOnceWithItsDrawing) {
    // Starting from the assembly or from the manufacturing model on it must give the same backup.
    for (const char* start : {"open a.asm", "open m.mfg"}) {
        SCOPED_TRACE(start);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\n") + start +
                           "\nshow workdir\npress BwBackup\nchoose ../bak\nshow workdir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("chooser folder \"请选择模型备份目录\" (ProDirectoryChoose)")) << r.text();
        EXPECT_EQ(Files(h.root + "/bak"), kBackedUp) << r.text();
        EXPECT_EQ(Files(h.workdir), kWork) << r.text();
        // The first model goes out while the backup folder is the working
        // directory; every drawing is looked up back in the old one.
        std::vector<std::string> written = r.starting("file written ");
        // One write per backed-up file, so S's three placements must not give three writes.
        ASSERT_EQ(written.size(), kBackedUp.size()) << r.text();
        EXPECT_EQ(written[0], "file written a.asm.1") << r.text();
        EXPECT_EQ(r.containing("bak\\a.drw.1").size(), 1u) << r.text();
        auto done = std::find(r.lines.begin(), r.lines.end(), kDone);
        // base() of the reverse iterator points one past the last write, so done >= last_copy
        // means the done box follows every write.
        auto last_copy = std::find(r.lines.rbegin(), r.lines.rend(), written.back()).base();
        EXPECT_TRUE(done != r.lines.end() && done >= last_copy) << r.text();
        SameWorkdir(r);
        EXPECT_NE(h.read("bak/p.prt.1").find("\"V\""), std::string::npos);
        EXPECT_NE(h.read("bak/s.drw.1").find("\"sheets\": 2"), std::string::npos) << h.read("bak/s.drw.1");
        // The backup must leave no model marked as modified.
        EXPECT_TRUE(r.containing(" modified").empty()) << r.text();
        NoLeak(r);
    }
}

// The copies stand on their own: the assembly opens from the backup folder
// with all its components, and a second backup adds versions beside them.
TEST_P(Backup, CopiesOpenAndAreNotOverwritten) {
    Host h(GetParam());
    Models(h);
    Session first = h.play("click OK\nopen a.asm\npress BwBackup\nchoose ../bak\n");
    ASSERT_EQ(first.status, 0) << first.text();
    // No "no-model" or "retrieve" lines show that A's components were found among the copies in
    // the backup folder.
    Session opened = h.play("click OK\nopen ../bak/a.asm\nshow tree\nshow models\n");
    ASSERT_EQ(opened.status, 0) << opened.text();
    EXPECT_TRUE(opened.containing("no-model").empty()) << opened.text();
    EXPECT_TRUE(opened.containing("retrieve").empty()) << opened.text();
    EXPECT_TRUE(opened.has("    5 Q.PRT active visible shown")) << opened.text();
    Session again = h.play("click OK\nopen a.asm\npress BwBackup\nchoose ../bak\n");
    ASSERT_EQ(again.status, 0) << again.text();
    std::vector<std::string> both = kBackedUp;
    // The second run adds version 2 beside each copy: "a.asm.1" becomes "a.asm.2"; this holds
    // because every kBackedUp name ends in the single digit 1.
    for (const std::string& f : kBackedUp) both.push_back(f.substr(0, f.size() - 1) + "2");
    std::sort(both.begin(), both.end());
    EXPECT_EQ(Files(h.root + "/bak"), both);
}

TEST_P(Backup, RefusalsAndCancels) {
    struct Case {
        const char* name;
        const char* trail;  // between "show workdir" lines
        std::string box;    // "" no box
        bool chooser;
    };
    // With "chooser failing", the injected failure stops the chooser before any chooser line is
    // written, so chooser is false; "array failure" switches the failure off again at the end of
    // its trail.
    const Case cases[] = {
        {"a part", "open p.prt\npress BwBackup\n", kWrongEnv, false},
        {"no model", "mode 1\npress BwBackup\n", kWrongEnv, false},
        {"chooser cancelled", "open a.asm\npress BwBackup\ncancel\n", "", true},
        {"chooser failing", "open a.asm\nfail ProDirectoryChoose -1\npress BwBackup\n", "", false},
        {"no components", "open e.asm\npress BwBackup\nchoose ../bak\n", kNoComponents, true},
        {"array failure", "open a.asm\nfail ProArrayAlloc -10\npress BwBackup\nchoose ../bak\nfail ProArrayAlloc off\n",
         kAllocError, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nshow workdir\n") + c.trail + "show workdir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Every refusal or cancel must leave the backup folder empty and write no file.
        EXPECT_TRUE(Files(h.root + "/bak").empty()) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        std::vector<std::string> boxes = r.starting("box ");
        if (c.box.empty()) EXPECT_TRUE(boxes.empty()) << r.text();
        else EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << r.text();
        EXPECT_EQ(r.starting("chooser ").size(), c.chooser ? 1u : 0u) << r.text();
        SameWorkdir(r);
        NoLeak(r);
    }
}

// Copies that fail, or a backup folder the host cannot enter, end in a box
// that names every model and drawing not backed up, never in "done".
TEST_P(Backup, WhatIsNotBackedUpIsNamed) {
    // The 5.0C3 build backs up through a different call, so the injected failure names whichever
    // call that build uses.
    const char* backup = GetParam() == "5.0C3" ? "ProMdlBackup" : "ProMdlnameBackup";
    struct Case {
        std::string name, fail, reason;
    } cases[] = {
        {"every copy fails", backup + std::string(" -17"), ""},
        {"folder change fails", "ProDirectoryChange -15", "无法进入备份目录，"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        Session r = h.play("click OK\nopen a.asm\nshow workdir\nfail " + c.fail +
                           "\npress BwBackup\nchoose ../bak\nshow workdir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(Files(h.root + "/bak").empty()) << r.text();
        EXPECT_FALSE(r.has(kDone)) << r.text();
        // The reason, empty when the copies fail, sits between the tab and the list heading;
        // exactly one such box must appear.
        std::vector<std::string> boxes = r.starting("box product \"\\t" + c.reason + "以下模型未能备份：\\n");
        ASSERT_EQ(boxes.size(), 1u) << r.text();
        for (const char* model : {"A.ASM", "A.DRW", "P.PRT", "P.DRW", "Q.PRT", "S.ASM", "S.DRW"})
            EXPECT_NE(boxes[0].find(model), std::string::npos) << model << "\n" << r.text();
        // The suppressed X was never due for backup, so it must not be listed as missed.
        EXPECT_EQ(boxes[0].find("X.PRT"), std::string::npos) << r.text();
        SameWorkdir(r);
        NoLeak(r);
    }
}

// Every test runs once for each build name from bwtest::deliverables(), which GetParam hands to
// Host.
INSTANTIATE_TEST_SUITE_P(Builds, Backup, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
