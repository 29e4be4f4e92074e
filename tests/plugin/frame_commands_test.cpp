// The settings dialog and the plug-in's own commands, through the host.
#include <gtest/gtest.h>

#include <filesystem>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Path of the settings file below the host's root, in the form h.read, h.write and h.exists take;
// the save-failure test builds the Windows path of the same file from plugin_dir instead.
const char* kConfig = "plugin/BWconfig/BwConfig.ini";

// A first start shows the notice; the user closes it with OK.
Session Start(Host& h, const std::string& trail) { return h.play("click OK\n" + trail); }

// Counts lines that begin with key followed by "=", so "xpath=" is not counted as "path"; for
// example "[A]\r\nvalue=1\r\n[B]\r\nvalue=2\r\n" gives 2 for "value". A key on the text's first
// line has no newline before it and is missed, which never happens here because every key follows
// its section header.
int CountKeys(const std::string& ini, const std::string& key) {
    int n = 0;
    // The next search starts one past the newline just found, so each occurrence is counted
    // exactly once.
    for (size_t p = ini.find("\n" + key + "="); p != std::string::npos; p = ini.find("\n" + key + "=", p + 1)) ++n;
    return n;
}

// Parameterised by the name of a build from bwtest::deliverables(); each test makes a fresh Host
// for that build.
class Settings : public ::testing::TestWithParam<std::string> {};

TEST_P(Settings, FirstSaveWritesAllTwentyTwoKeys) {
    Host h(GetParam());
    // The file must be absent, so this save is the first and has to create every key itself.
    ASSERT_FALSE(h.exists(kConfig));
    Session r = Start(h, "press BwConfig\nclick save\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Made as the shipped settings files are: UTF-16LE with its mark.
    std::string ini = bwtest::Utf16FileText(h.read(kConfig));
    // Ten radio values plus twelve template paths make the twenty-two keys.
    EXPECT_EQ(CountKeys(ini, "value"), 10) << ini;
    EXPECT_EQ(CountKeys(ini, "path"), 12) << ini;
    // With no file to read, each group keeps its resource default, which for CompCopyAutoNum is
    // byComp.
    EXPECT_NE(ini.find("[CompCopyAutoNum]\r\nvalue=byComp\r\n"), std::string::npos) << ini;
    EXPECT_TRUE(r.has("dialog BwConfig exit 0")) << r.text();
    // No "leak" line means the host saw every dialog released.
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(Settings, AValueWithBlanksSelectsNoButton) {
    Host h(GetParam());
    // The quotes and blanks around byAsm make the value match no button name, while byUser in the
    // second section matches one exactly.
    h.write(kConfig, "[CompCopyAutoNum]\r\nvalue=\" byAsm \"\r\n[BwExportDwgDIr]\r\nvalue=byUser\r\n");
    Session r = Start(h, "press BwConfig\nclick save\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::string ini = h.read(kConfig);
    // The group kept the resource's selection, which "save" then stored.
    EXPECT_NE(ini.find("[CompCopyAutoNum]\r\nvalue=byComp\r\n"), std::string::npos) << ini;
    // The valid value in the other section is read and written back unchanged.
    EXPECT_NE(ini.find("[BwExportDwgDIr]\r\nvalue=byUser\r\n"), std::string::npos) << ini;
}

TEST_P(Settings, PickedTemplateReachesTheFileOnlyWithSave) {
    Host h(GetParam());
    std::string before = "[A3Prtpath]\r\npath=D:\\old\\a3.drw\r\n";
    h.write(kConfig, before);
    // pro_format_dir sets the folder the chooser opens in; the trail doubles each backslash inside
    // quotes.
    Session r = Start(h, "option pro_format_dir \"Z:\\\\formats dir\"\npress BwConfig\nclick SelA3Prt\n"
                         "choose \"Z:\\\\my templates\\\\a3 part.drw\"\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Either chooser call is accepted, and both must show the same title, filter and start folder.
    EXPECT_TRUE(r.has("chooser open \"请选择A3零件模板\" filter \"*.drw\" folder \"Z:\\\\formats dir\" "
                      "(ProFileMdlnameOpen)") ||
                r.has("chooser open \"请选择A3零件模板\" filter \"*.drw\" folder \"Z:\\\\formats dir\" (ProFileOpen)"))
        << r.text();
    // A pick alone changes only the dialog, so the file stays byte for byte as written.
    EXPECT_EQ(h.read(kConfig), before);

    // A path with blanks is stored and shown again as it is.
    r = Start(h, "press BwConfig\nclick SelA3Prt\nchoose \"Z:\\\\my templates\\\\a3 part.drw\"\nclick save\nclose\n"
                 "press BwConfig\nclick SelA4Asm\ncancel\nclick save\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::string ini = h.read(kConfig);
    EXPECT_NE(ini.find("[A3Prtpath]\r\npath=Z:\\my templates\\a3 part.drw\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[A4Asmpath]\r\npath=\r\n"), std::string::npos) << ini;

    // The next start of the host shows what was saved.
    r = Start(h, "press BwConfig\nradio CompCopyAutoNum byUser\nclick save\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Played without Start because the notice appears on none but the first three starts here.
    r = h.play("press BwConfig\nshow dialog\nclose\n");  // the fourth start shows no notice
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("InputPanel A3Prtpath \"Z:\\\\my templates\\\\a3 part.drw\"")) << r.text();
    EXPECT_TRUE(r.has("RadioGroup CompCopyAutoNum selected \"byUser\"")) << r.text();
}

// "save" tells, once a press, when the settings did not reach the file; the
// dialog stays open and the file stays as it was.
TEST_P(Settings, ASaveThatFailsIsToldOnceAPress) {
    // Each case sets up one way for the save to go, and told says whether a failure box is
    // expected.
    struct Case {
        const char* what;
        const char* before;  // trail lines before the dialog
        bool folder;         // the BWconfig folder is there
        bool told;
    };
    const Case cases[] = {
        {"saved", "", true, false},
        {"read-only file", "readonly ../plugin/BWconfig/BwConfig.ini\n", true, true},
        {"no settings folder", "", false, true},
        {"refused by the system", "fail WritePrivateProfileStringW 5\n", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h(GetParam());
        const std::string before = "[CompCopyAutoNum]\r\nvalue=byAsm\r\n";
        // Without the folder the file cannot be created at all, which differs from a read-only
        // file that exists.
        if (c.folder) h.write(kConfig, before);
        else std::filesystem::remove_all(h.plugin_dir + "/BWconfig");
        // Save is clicked twice, so a failing case must show one box for each press.
        Session r = Start(h, std::string(c.before) + "press BwConfig\nradio CompCopyAutoNum byUser\nclick save\n"
                                                     "click save\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::string path = "Z:" + h.plugin_dir + "/BWconfig/BwConfig.ini";
        std::string quoted;
        // Turns the Linux path into the transcript's quoted Windows form: "Z:" first, each '/'
        // shown as a doubled backslash, so "/h/plugin" reads Z:\\h\\plugin.
        for (char ch : path) quoted += ch == '/' ? std::string("\\\\") : std::string(1, ch);
        const std::string box = "box plain \"" + quoted + "设置保存失败，请确认该文件不是只读且所在文件夹允许写入\"";
        // Told cases expect exactly two identical boxes; the saving case expects no box line at
        // all.
        EXPECT_EQ(r.starting("box "), c.told ? std::vector<std::string>(2, box) : std::vector<std::string>{})
            << r.text();
        // The dialog still closes normally after failed saves.
        EXPECT_TRUE(r.has("dialog BwConfig exit 0")) << r.text();
        if (!c.told) {
            std::string ini = h.read(kConfig);
            EXPECT_NE(ini.find("[CompCopyAutoNum]\r\nvalue=byUser\r\n"), std::string::npos) << ini;
            // A successful save rewrites the whole file with all twenty-two keys, not just the
            // changed one.
            EXPECT_EQ(CountKeys(ini, "value") + CountKeys(ini, "path"), 22) << ini;
        } else if (c.folder) {
            // A failed save must not have truncated or partly written the existing file.
            EXPECT_EQ(h.read(kConfig), before);
        } else {
            EXPECT_FALSE(h.exists(kConfig));
        }
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

TEST_P(Settings, PluginFileInItsOwnTextDirectoryReadsTheSameFile) {
    Host h(GetParam());
    // Install the text files beside the plug-in file and register that folder.
    for (auto& e : std::filesystem::directory_iterator(h.plugin_dir + "/text"))
        std::filesystem::copy(e.path(), h.plugin_dir / e.path().filename(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(h.plugin_dir + "/BWconfig/BwConfig.ini");  // starts without the popup
    std::string dat = h.read("plugin/protk.dat");
    // Replaces the 16 characters of "text_dir    text" (8 + 4 blanks + 4), pointing the
    // registration at the plug-in's own folder.
    dat.replace(dat.find("text_dir    text"), 16, "text_dir    .");
    h.write("plugin/protk.dat", dat);

    // The first run only needs a notifications line; the count is checked after a start that reads
    // the saved file.
    Session r = Start(h, "show notifications\npress BwConfig\nradio RmbDisable 0\nclick save\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("notifications:")) << r.text();
    r = Start(h, "show notifications\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("notifications: 72")) << r.text();
}

class FrameCommands : public ::testing::TestWithParam<std::string> {};

TEST_P(FrameCommands, ExplorerGetsTheWholeWorkingDirectory) {
    Host h(GetParam());
    // A folder name with a blank checks that the path is passed to explorer whole, not split.
    std::filesystem::create_directories(h.workdir + "/with blanks");
    h.options.workdir = h.workdir + "/with blanks";
    Session r = Start(h, "press BwOpenDir\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto shell = r.starting("shell ");
    ASSERT_EQ(shell.size(), 1u) << r.text();
    EXPECT_NE(shell[0].find("\"explorer\" parameters \"Z:"), std::string::npos) << shell[0];
    // The path ends in a backslash and is followed by show mode 5.
    EXPECT_NE(shell[0].find("\\\\work\\\\with blanks\\\\\" show 5"), std::string::npos) << shell[0];
}

TEST_P(FrameCommands, VersionNamesTheBuild) {
    Host h(GetParam());
    Session r = Start(h, "press BwVersion\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The version box starts with the build's own name followed by a line break.
    auto box = r.starting("box product \"当前版本：" + GetParam() + "\\n");
    EXPECT_EQ(box.size(), 1u) << r.text();
}

TEST_P(FrameCommands, AboutOkShowsTheTerms) {
    Host h(GetParam());
    Session r = Start(h, "press AboutBw\nclick OK\npress BwQQGroup\nclick OK\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The terms box must be the very next transcript line after AboutBw closes with exit 1.
    auto exit = std::find(r.lines.begin(), r.lines.end(), "dialog AboutBw exit 1");
    ASSERT_NE(exit, r.lines.end()) << r.text();
    ASSERT_NE(exit + 1, r.lines.end());
    // rfind at position 0 is a prefix test.
    EXPECT_EQ((exit + 1)->rfind("box product \"使用本插件表示同意以下条款：\\n", 0), 0u) << *(exit + 1);
    // Only AboutBw's OK shows the terms; BwQQGroup's OK must not show them again.
    EXPECT_EQ(r.containing("使用本插件表示同意以下条款").size(), 1u);
    EXPECT_TRUE(r.has("dialog BwQQGroup exit 1")) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// One forced failure: the command pressed, the host function made to fail, and the box text
// expected.
struct DialogFail {
    const char* command;
    const char* function;
    const char* text;
};

class FrameDialogFailure : public ::testing::TestWithParam<std::tuple<std::string, DialogFail>> {};

TEST_P(FrameDialogFailure, ShowsThePlainBoxAndKeepsNothing) {
    auto [deliverable, c] = GetParam();
    Host h(deliverable);
    // A Destroy failure happens only after the dialog has opened, so the trail must answer it:
    // BwConfig by closing, the others by OK.
    bool opens = std::string(c.function) == "ProUIDialogDestroy";
    std::string answer = std::string(c.command) == "BwConfig" ? "close\n" : "click OK\n";
    // The "fail" line makes the named host function return -1 on its next calls.
    Session r = Start(h, std::string("fail ") + c.function + " -1\npress " + c.command + "\n" + (opens ? answer : ""));
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has(std::string("box plain \"") + c.text + "\"")) << r.text();
    // A host that cannot destroy a dialog keeps it; every other path releases it.
    EXPECT_EQ(r.starting("leak").size(), opens ? 2u : 0u) << r.text();
}

INSTANTIATE_TEST_SUITE_P(Builds, Settings, ::testing::ValuesIn(bwtest::deliverables()));
INSTANTIATE_TEST_SUITE_P(Builds, FrameCommands, ::testing::ValuesIn(bwtest::deliverables()));
// Combine runs all six failure cases against every build.
INSTANTIATE_TEST_SUITE_P(
    Builds, FrameDialogFailure,
    ::testing::Combine(::testing::ValuesIn(bwtest::deliverables()),
                       ::testing::Values(DialogFail{"BwConfig", "ProUIDialogCreate", "UIDialog Create error!"},
                                         DialogFail{"BwConfig", "ProUIDialogActivate", "UIDialog Activate error!"},
                                         DialogFail{"BwQQGroup", "ProUIDialogActivate", "UIDialog Activate error!"},
                                         DialogFail{"AboutBw", "ProUIDialogCreate", "UIDialog Create error!"},
                                         DialogFail{"AboutBw", "ProUIDialogActivate", "UIDialog Activate error!"},
                                         DialogFail{"AboutBw", "ProUIDialogDestroy", "UIDialog Destroy error!"})));

}  // namespace
