// The working directory saved at shut-down and restored by the start-up timer.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <memory>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace {

const std::string kChineseDir = "work/图纸 目录";

std::string WindowsDir(const Host& h, const std::string& rel) {
    return sim::utf8(winsim::to_windows(h.root + "/" + rel)) + "\\";
}

void SetLastDir(Host& h, const std::string& value) {
    h.write("plugin/BWconfig/BwConfig.ini", "[SetLastDir]\r\nvalue=" + value + "\r\n");
}

class LastDir : public ::testing::TestWithParam<std::string> {};

TEST_P(LastDir, ShutDownWritesTheDirectoryInCodePage936) {
    Host h(GetParam());
    std::filesystem::create_directories(h.root + "/" + kChineseDir);
    h.options.workdir = h.root + "/" + kChineseDir;
    Session r = h.play("click OK\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::string expected = winsim::to_codepage(sim::wide(WindowsDir(h, kChineseDir)), 936);
    EXPECT_EQ(h.read("plugin/BWconfig/Brasswork.ini"), expected);
    // The runtime's locale is put back after the write.
    EXPECT_EQ(sim::utf8(_wsetlocale(LC_ALL, nullptr)), "C");

    // A second shut-down somewhere else keeps only that directory.
    h.options.workdir = h.workdir;
    r = h.play("");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(h.read("plugin/BWconfig/Brasswork.ini"), winsim::to_codepage(sim::wide(WindowsDir(h, "work")), 936));
}

// A directory that cannot be kept is told at shut-down, but only to a user
// who keeps it; the file from before stays as it was.
TEST_P(LastDir, AShutDownWriteThatFailsIsToldToWhoKeepsTheDirectory) {
    struct Case {
        const char* what;
        const char* set_last_dir;
        bool read_only;
        bool told;
    };
    const Case cases[] = {
        {"kept and written", "1", false, false},
        {"kept, read-only file", "1", true, true},
        {"not kept, read-only file", "0", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h(GetParam());
        std::filesystem::create_directories(h.root + "/" + kChineseDir);
        h.options.workdir = h.root + "/" + kChineseDir;
        ASSERT_EQ(h.play("click OK\n").status, 0);
        const std::string before = h.read("plugin/BWconfig/Brasswork.ini");
        SetLastDir(h, c.set_last_dir);
        h.options.workdir = h.workdir;
        std::string saved = h.plugin_dir + "/BWconfig/Brasswork.ini";
        std::string trail = "click OK\n";
        if (c.read_only) trail += "readonly " + sim::q(sim::utf8(winsim::to_windows(saved))) + "\n";
        Session r = h.play(trail);  // ends before the directory would come back
        ASSERT_EQ(r.status, 0) << r.text();
        const std::string box =
            "box plain " + sim::q(sim::utf8(winsim::to_windows(saved)) + "设置保存失败，请确认该文件不是只读且所在文件夹允许写入");
        EXPECT_EQ(r.starting("box "), c.told ? std::vector<std::string>{box} : std::vector<std::string>{}) << r.text();
        if (c.read_only)
            EXPECT_EQ(h.read("plugin/BWconfig/Brasswork.ini"), before);
        else
            EXPECT_EQ(h.read("plugin/BWconfig/Brasswork.ini"), winsim::to_codepage(sim::wide(WindowsDir(h, "work")), 936));
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

TEST_P(LastDir, RestoredTwoSecondsAfterStartUp) {
    Host h(GetParam());
    std::filesystem::create_directories(h.root + "/" + kChineseDir);
    h.options.workdir = h.root + "/" + kChineseDir;
    ASSERT_EQ(h.play("click OK\n").status, 0);

    SetLastDir(h, "\" 1 \"");
    h.options.workdir = h.workdir;
    Session r = h.play("click OK\nwait 1999\nshow workdir\nwait 1\nshow workdir\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto shown = r.starting("workdir ");
    ASSERT_EQ(shown.size(), 2u) << r.text();
    EXPECT_EQ(shown[0], "workdir " + sim::q(WindowsDir(h, "work")));
    EXPECT_EQ(shown[1], "workdir " + sim::q(WindowsDir(h, kChineseDir)));
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

struct NoRestore {
    const char* name;
    const char* set_last_dir;  // nullptr: no settings file
    bool saved_dir;            // a Brasswork.ini from an earlier run
    unsigned codepage;         // ANSI code page of the second run
};

class LastDirNoRestore : public ::testing::TestWithParam<std::tuple<std::string, NoRestore>> {};

TEST_P(LastDirNoRestore, WorkingDirectoryStays) {
    auto [deliverable, c] = GetParam();
    Host h(deliverable);
    std::filesystem::create_directories(h.root + "/" + kChineseDir);
    if (c.saved_dir) {
        h.options.workdir = h.root + "/" + kChineseDir;
        ASSERT_EQ(h.play("click OK\n").status, 0);
    }
    if (c.set_last_dir) SetLastDir(h, c.set_last_dir);
    h.options.workdir = h.workdir;
    h.options.codepage = c.codepage;
    Session r = h.play(std::string(c.saved_dir ? "click OK\n" : "click OK\n") + "wait 5000\nshow workdir\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("workdir " + sim::q(WindowsDir(h, "work")))) << c.name << "\n" << r.text();
}

enum class Hold { None, ReadOnly, Locked };

struct Restore {
    const char* name;
    unsigned codepage;  // ANSI code page of both runs
    Hold hold;          // how Brasswork.ini is held at the second start
    unsigned read_codepage = 0;  // of the second run, when the system was set otherwise in between
};

class LastDirRestore : public ::testing::TestWithParam<std::tuple<std::string, Restore>> {};

// The file is read in the page it was written in, only read and shared.
TEST_P(LastDirRestore, ChineseDirectoryComesBack) {
    auto [deliverable, c] = GetParam();
    Host h(deliverable);
    std::filesystem::create_directories(h.root + "/" + kChineseDir);
    h.options.codepage = c.codepage;
    h.options.workdir = h.root + "/" + kChineseDir;
    ASSERT_EQ(h.play("click OK\n").status, 0);

    // Written in the Chinese page whatever the system's.
    EXPECT_EQ(h.read("plugin/BWconfig/Brasswork.ini"),
              winsim::to_codepage(sim::wide(WindowsDir(h, kChineseDir)), 936));
    SetLastDir(h, "1");
    h.options.workdir = h.workdir;
    if (c.read_codepage) h.options.codepage = c.read_codepage;
    std::string saved = h.plugin_dir + "/BWconfig/Brasswork.ini";
    std::string trail = "click OK\n";
    if (c.hold == Hold::ReadOnly)
        std::filesystem::permissions(saved, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
    if (c.hold == Hold::Locked) trail += "lock " + sim::q(sim::utf8(winsim::to_windows(saved))) + "\n";
    Session r = h.play(trail + "wait 2000\nshow workdir\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("workdir " + sim::q(WindowsDir(h, kChineseDir)))) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// A read that fails half-way changes nothing and keeps nothing.
TEST_P(LastDir, FailedReadChangesNothing) {
    for (const char* function : {"ReadFile", "GetFileSize"}) {
        SCOPED_TRACE(function);
        Host h(GetParam());
        std::filesystem::create_directories(h.root + "/" + kChineseDir);
        h.options.workdir = h.root + "/" + kChineseDir;
        ASSERT_EQ(h.play("click OK\n").status, 0);
        SetLastDir(h, "1");
        h.options.workdir = h.workdir;
        Session r = h.play(std::string("click OK\nfail ") + function + " 23\nwait 2000\nshow workdir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("workdir " + sim::q(WindowsDir(h, "work")))) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// The saved directory is W\later; the restore is on.
void LaterSaved(Host& h) {
    std::filesystem::create_directories(h.root + "/work/later");
    h.write("plugin/BWconfig/Brasswork.ini", winsim::to_codepage(sim::wide(WindowsDir(h, "work/later")), 936));
    SetLastDir(h, "1");
}

// The tick that comes while the batch export's dialog is open leaves the
// working directory alone: the drawing the user selected in W is exported,
// not the one of the same name in the saved directory. The restore comes
// at the first tick after the command.
TEST_P(LastDir, RestoreWaitsForTheBatchExport) {
    Host h(GetParam());
    LaterSaved(h);
    for (const std::string folder : {"work/", "work/later/"}) {
        h.write(folder + "pin.prt.1", "{}");
        h.write(folder + "pin.drw.1", std::string("{\"sheets\":[{\"size\":\"") + (folder == "work/" ? "A4" : "A0") +
                                          "\"}],\"models\":[\"PIN.PRT\"]}");
    }
    h.write("plugin/BWconfig/BwDrawingsIni.ini", winsim::to_codepage(L"[drwNames]\r\ncontent=图纸名称\r\n", 936));
    Session r = h.play("click OK\npress BwExport\nrows drw_list 1\ncheck DWGCheck on\nwait 2500\nshow workdir\n"
                       "click ApplyBt\nclose\nshow workdir\nwait 2000\nshow workdir\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(h.exists("work/DWG/pin.dwg")) << r.text();
    EXPECT_EQ(r.containing("(DWG of PIN.DRW)"),
              std::vector<std::string>{"file written " + WindowsDir(h, "work") + "DWG\\pin.dwg (DWG of PIN.DRW)"})
        << r.text();
    EXPECT_FALSE(h.exists("work/later/DWG")) << r.text();
    EXPECT_EQ(r.starting("box product \"\\t工程图批量导出已完成").size(), 1u) << r.text();
    EXPECT_EQ(r.starting("workdir "),
              (std::vector<std::string>{"workdir " + sim::q(WindowsDir(h, "work")),
                                        "workdir " + sim::q(WindowsDir(h, "work")),
                                        "workdir " + sim::q(WindowsDir(h, "work/later"))}))
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// A tick during the backup's folder chooser is not undone by the backup's
// return to the working directory: it comes after the command, once.
TEST_P(LastDir, RestoreWaitsForTheBackupsChooser) {
    Host h(GetParam());
    LaterSaved(h);
    h.write("work/a.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"}]}");
    h.write("work/p.prt.1", "{}");
    std::filesystem::create_directories(h.root + "/bak");
    Session r = h.play("click OK\nopen a.asm\npress BwBackup\nwait 2500\nshow workdir\nchoose ../bak\nshow workdir\n"
                       "wait 2000\nshow workdir\nwait 4000\nshow workdir\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(h.exists("bak/a.asm.1")) << r.text();
    EXPECT_TRUE(h.exists("bak/p.prt.1")) << r.text();
    EXPECT_EQ(r.starting("workdir "),
              (std::vector<std::string>{"workdir " + sim::q(WindowsDir(h, "work")),
                                        "workdir " + sim::q(WindowsDir(h, "work")),
                                        "workdir " + sim::q(WindowsDir(h, "work/later")),
                                        "workdir " + sim::q(WindowsDir(h, "work/later"))}))
        << r.text();
    EXPECT_EQ(r.starting("box product \"\\t图纸备份操作已完成").size(), 1u) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// The setting counts as the first tick reads it: a change saved after it
// waits for the next start-up, also while that tick waits for the settings
// dialog to close.
TEST_P(LastDir, TheSettingIsReadAtTheFirstTick) {
    struct Case {
        const char* at_start;
        const char* saved_after_the_tick;
        const char* workdir;  // after the dialog and two more ticks
    };
    const Case cases[] = {{"0", "1", "work"}, {"1", "0", "work/later"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at_start);
        Host h(GetParam());
        LaterSaved(h);
        SetLastDir(h, c.at_start);
        Session r = h.play(std::string("click OK\npress BwConfig\nwait 2500\nradio SetLastDir ") +
                           c.saved_after_the_tick + "\nclick save\nclose\nshow workdir\nwait 4000\nshow workdir\n"
                           "press BwOpenDir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("workdir "), (std::vector<std::string>{"workdir " + sim::q(WindowsDir(h, "work")),
                                                                    "workdir " + sim::q(WindowsDir(h, c.workdir))}))
            << r.text();
        ASSERT_EQ(r.starting("shell ").size(), 1u) << r.text();
        EXPECT_NE(r.starting("shell ")[0].find(sim::q(WindowsDir(h, c.workdir))), std::string::npos) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, LastDir, ::testing::ValuesIn(bwtest::deliverables()));

// Both deliverables in one host of the newer release, in either order. The
// menu commands run through the actions of the one registered first; the
// one registered second keeps W\later and restores it.
class LastDirBoth : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {
protected:
    void SetUp() override {
        auto [first, second] = GetParam();
        h = std::make_unique<Host>(first);
        h->options.toolkit_level = 509;
        h->add_plugin(second, "second");
        // Both notices once; then the counter as after the third start.
        Session seed = h->play("click OK\nclick OK\n");
        ASSERT_EQ(seed.starting("application Brasswork started").size(), 2u) << seed.text();
        std::string reg = h->read("profile/registry.json");
        ASSERT_NE(reg.find("\"502\""), std::string::npos) << reg;
        h->write("profile/registry.json", reg.replace(reg.find("\"502\""), 5, "\"503\""));
        std::filesystem::create_directories(h->root + "/work/later");
        h->write("second/BWconfig/Brasswork.ini", winsim::to_codepage(sim::wide(WindowsDir(*h, "work/later")), 936));
        h->write("second/BWconfig/BwConfig.ini", "[SetLastDir]\r\nvalue=1\r\n");
    }

    std::unique_ptr<Host> h;
};

// The export that began before the tick exports what its list shows, from
// the working folder; the second deliverable's restore comes after it.
TEST_P(LastDirBoth, RestoreWaitsForTheOtherDeliverablesBatchExport) {
    for (const std::string folder : {"work/", "work/later/"}) {
        h->write(folder + "pin.prt.1", "{}");
        h->write(folder + "pin.drw.1", std::string("{\"sheets\":[{\"size\":\"") + (folder == "work/" ? "A4" : "A0") +
                                           "\"}],\"models\":[\"PIN.PRT\"]}");
    }
    Session r = h->play("press BwExport\nrows drw_list 1\ncheck DWGCheck on\nwait 2500\nshow workdir\n"
                        "click ApplyBt\nclose\nshow workdir\nwait 2000\nshow workdir\n");
    ASSERT_EQ(r.status, 0) << r.text();
    ASSERT_EQ(r.starting("application Brasswork started").size(), 2u) << r.text();
    EXPECT_EQ(r.containing("(DWG of PIN.DRW)"),
              std::vector<std::string>{"file written " + WindowsDir(*h, "work") + "DWG\\pin.dwg (DWG of PIN.DRW)"})
        << r.text();
    EXPECT_FALSE(h->exists("work/later/DWG")) << r.text();
    EXPECT_EQ(r.starting("box product \"\\t工程图批量导出已完成").size(), 1u) << r.text();
    EXPECT_EQ(r.starting("workdir "),
              (std::vector<std::string>{"workdir " + sim::q(WindowsDir(*h, "work")),
                                        "workdir " + sim::q(WindowsDir(*h, "work")),
                                        "workdir " + sim::q(WindowsDir(*h, "work/later"))}))
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// The backup's chooser open over the tick: the backup ends in the folder it
// began in, and the kept folder is not lost, whether the host exits at once
// (the restore still waiting: the kept folder stays kept) or after the
// restore (the folder the session ended in).
TEST_P(LastDirBoth, RestoreWaitsForTheOtherDeliverablesBackupUpToTheExit) {
    h->write("work/a.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"}]}");
    h->write("work/p.prt.1", "{}");
    const std::string kept = winsim::to_codepage(sim::wide(WindowsDir(*h, "work/later")), 936);
    for (bool tick_after : {false, true}) {
        SCOPED_TRACE(tick_after ? "a tick before the exit" : "exit right after the backup");
        std::filesystem::remove_all(h->root + "/bak");
        std::filesystem::create_directories(h->root + "/bak");
        h->write("second/BWconfig/Brasswork.ini", kept);
        Session r = h->play(std::string("open a.asm\npress BwBackup\nwait 2500\nshow workdir\nchoose ../bak\n"
                                        "show workdir\n") +
                            (tick_after ? "wait 2000\nshow workdir\n" : "") + "exit\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(h->exists("bak/a.asm.1")) << r.text();
        EXPECT_TRUE(h->exists("bak/p.prt.1")) << r.text();
        std::vector<std::string> shown = {"workdir " + sim::q(WindowsDir(*h, "work")),
                                          "workdir " + sim::q(WindowsDir(*h, "work"))};
        if (tick_after) shown.push_back("workdir " + sim::q(WindowsDir(*h, "work/later")));
        EXPECT_EQ(r.starting("workdir "), shown) << r.text();
        EXPECT_EQ(r.starting("box product \"\\t图纸备份操作已完成").size(), 1u) << r.text();
        EXPECT_EQ(h->read("second/BWconfig/Brasswork.ini"), kept);
        EXPECT_EQ(h->read("plugin/BWconfig/Brasswork.ini"),
                  winsim::to_codepage(sim::wide(WindowsDir(*h, tick_after ? "work/later" : "work")), 936));
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, LastDirBoth,
                         ::testing::Values(std::make_tuple(std::string("5.0C9"), std::string("5.0C3")),
                                           std::make_tuple(std::string("5.0C3"), std::string("5.0C9"))));
INSTANTIATE_TEST_SUITE_P(
    Builds, LastDirNoRestore,
    ::testing::Combine(::testing::ValuesIn(bwtest::deliverables()),
                       ::testing::Values(NoRestore{"setting 0", "0", true, 936},
                                         NoRestore{"setting empty", "", true, 936},
                                         NoRestore{"no settings file", nullptr, true, 936},
                                         NoRestore{"no saved directory", "1", false, 936})));
INSTANTIATE_TEST_SUITE_P(
    Builds, LastDirRestore,
    ::testing::Combine(::testing::ValuesIn(bwtest::deliverables()),
                       ::testing::Values(Restore{"ANSI code page 1252", 1252, Hold::None},
                                         Restore{"UTF-8 system (65001)", 65001, Hold::None},
                                         Restore{"written on 936, read after UTF-8 was set", 936, Hold::None, 65001},
                                         Restore{"written on 65001, read on 1252", 65001, Hold::None, 1252},
                                         Restore{"file read-only", 936, Hold::ReadOnly},
                                         Restore{"file held open by another program", 936, Hold::Locked})));

}  // namespace
