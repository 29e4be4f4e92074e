// The menu "Menu", its 50 commands, their availability by host mode, and
// the switch of the selection popup extension.
#include <gtest/gtest.h>

#include <sstream>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// One command of the menu, in the order the menu lists them.
struct Row {
    const char* name;
    const char* help;
    const char* icon;
    // The codes map to host modes: M is 1, 2, 5 or 8; P is 1, 2 or 5; D is 6; A is any mode, even
    // one the host cannot report.
    const char* access;  // M model modes, P part/assembly modes, D drawing, A always
};

// Fifty rows in menu order; the last three (BwQQGroup, BwVersion, AboutBw) are the buttons without
// the " designated" suffix, and AboutBw's icon name differs from its command name.
const Row kTable[] = {
    {"BwOpenDir", "BwOpenDir_Help", "BwOpenDir.png", "A"},
    {"BwBackup", "BwBackup_Help", "BwBackup.png", "M"},
    {"NewPart", "NewPart_Help", "NewPart.png", "M"},
    {"NewAsm", "NewAsm_Help", "NewAsm.png", "M"},
    {"NewSmt", "NewSmt_Help", "NewSmt.png", "M"},
    {"BatchColor", "Color_Help", "RandomColor.png", "M"},
    {"BwClearAllColor", "BwClearAllColor_Help", "BwClearAllColor.png", "M"},
    {"BwBoxSelSur", "BwBoxSelSur_Help", "BwBoxSelSur.png", "M"},
    {"BwTransparent", "BwTransparent_Help", "BwTransparent.png", "M"},
    {"SurfTransparent", "SurfTransparent_Help", "SurfTransparent.png", "M"},
    {"BoxSel", "BoxSel_Help", "BoxSel.png", "M"},
    {"SetMat", "SetMat_Help", "SetMat.png", "P"},
    {"SetBendTable", "SetBendTable_Help", "SetBendTable.png", "P"},
    {"SameScale", "SameScale_Help", "SameScale.png", "D"},
    {"BwIsolate", "BwIsolate_Help", "BwIsolate.png", "M"},
    {"BwHideReverse", "BwHideReverse_Help", "BwHideReverse.png", "M"},
    {"BwShowAllComp", "BwShowAllComp_Help", "BwShowAllComp.png", "M"},
    {"BwNormalView", "BwNormalView_Help", "BwNormalView.png", "A"},
    {"BwParams", "BwParams_Help", "BwParams.png", "M"},
    {"BwRelations", "BwRelations_Help", "BwRelations.png", "M"},
    {"SetUnit", "SetUnit_Help", "SetUnit.png", "P"},
    {"CloneComp", "CloneComp_Help", "CloneComp.png", "M"},
    {"CloneAndReplace", "CloneAndReplace_Help", "CloneAndReplace.png", "M"},
    {"BwMerge", "BwMerge_Help", "BwMerge.png", "M"},
    {"BwMergeTo", "BwMergeTo_Help", "BwMergeTo.png", "M"},
    {"TweViews", "TweViews_Help", "TweViews.png", "M"},
    {"NewDraw", "NewDraw_Help", "NewDraw.png", "M"},
    {"BwExStp", "BwExStp_Help", "BwExStp.png", "M"},
    {"BwExIgs", "BwExIgs_Help", "BwExIgs.png", "M"},
    {"BwExSat", "BwExSat_Help", "BwExSat.png", "M"},
    {"BwBom", "BwBom_Help", "BwBom.png", "M"},
    {"BwRename", "BwRename_Help", "BwRename.png", "M"},
    {"BwRemoveCons", "BwRemoveCons_Help", "BwRemoveCons.png", "M"},
    {"BwExport", "BwExport_Help", "BwExport.png", "A"},
    {"BwMdlCount", "BwMdlCount_Help", "BwMdlCount.png", "M"},
    {"BwNewDrw", "BwNewDrw_Help", "BwNewDrw.png", "M"},
    {"BwDimModify", "BwDimModify_Help", "BwDimModify.png", "D"},
    {"BwFrmReplace", "BwFrmReplace_Help", "BwFrmReplace.png", "A"},
    {"BwDrwScaleCheck", "BwDrwScaleCheck_Help", "BwDrwScaleCheck.png", "A"},
    {"BwSimRep", "BwSimRep_Help", "BwSimRep.png", "M"},
    {"BwBox", "BwBox_Help", "BwBox.png", "M"},
    {"BwExportDwg", "BwExportDwg_Help", "BwExportDwg.png", "D"},
    {"BwExportPdf", "BwExportPdf_Help", "BwExportPdf.png", "D"},
    {"BwMdlNameCopy", "BwMdlNameCopy_Help", "BwMdlNameCopy.png", "M"},
    {"BwMdlRename", "BwMdlRename_Help", "BwMdlRename.png", "M"},
    {"BwConfig", "BwConfig_Help", "BwConfig.png", "A"},
    {"ForTest", "ForTest_Help", "ForTest.png", "A"},
    {"BwQQGroup", "BwQQGroup_Help", "BwQQGroup.png", "A"},
    {"BwVersion", "BwVersion_Help", "BwVersion.png", "A"},
    {"AboutBw", "AboutBw_Help", "AboutBrasswork.png", "A"},
};

// A first start shows the notice, which the user closes with OK.
Session Start(Host& h, const std::string& trail) { return h.play("click OK\n" + trail); }

class Menu : public ::testing::TestWithParam<std::string> {};

TEST_P(Menu, HoldsTheFiftyCommandsInOrder) {
    Host h(GetParam());
    // The menubar, the menu header and the buttons are all read from the one "show menu" answer.
    Session r = Start(h, "show menu\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto menubar = r.starting("menubar:");
    ASSERT_EQ(menubar.size(), 1u) << r.text();
    // The menu follows Help on the menubar.
    EXPECT_NE(menubar[0].find(" Help Menu"), std::string::npos) << menubar[0];

    auto header = r.starting("menu Menu ");
    ASSERT_EQ(header.size(), 1u) << r.text();
    std::string names;
    for (const Row& row : kTable) names += std::string(" ") + row.name;
    // The header's text after its first ':' is every command name, each preceded by a space, in
    // table order.
    EXPECT_EQ(header[0].substr(header[0].find(':') + 1), names);

    auto buttons = r.starting("button ");
    ASSERT_EQ(buttons.size(), 50u) << r.text();
    for (size_t i = 0; i < 50; ++i) {
        const Row& row = kTable[i];
        const std::string& b = buttons[i];
        SCOPED_TRACE(b);
        // rfind at position 0 is a prefix test: the button names its command and then opens its
        // label.
        EXPECT_EQ(b.rfind(std::string("button ") + row.name + " label \"", 0), 0u);
        EXPECT_EQ(b.find("(missing"), std::string::npos);  // every label has a text
        EXPECT_NE(b.find(std::string(" help-key ") + row.help + " "), std::string::npos);
        EXPECT_NE(b.find(std::string(" icon ") + row.icon), std::string::npos);
        // The size guard keeps substr from reading before the start of a short line.
        bool designated = b.size() >= 11 && b.substr(b.size() - 11) == " designated";
        EXPECT_EQ(designated, i < 47);
    }
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(Menu, AHostWithoutIconsStillGetsEveryButton) {
    Host h(GetParam());
    // ProCmdIconSet fails with -11 on every call: all 50 buttons still appear, none with an icon,
    // and the same 47 stay designated.
    h.options.failures = {{"ProCmdIconSet", -11}};
    Session r = Start(h, "show menu\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto buttons = r.starting("button ");
    ASSERT_EQ(buttons.size(), 50u) << r.text();
    for (auto& b : buttons) EXPECT_EQ(b.find(" icon "), std::string::npos) << b;
    EXPECT_EQ(r.containing(" designated").size(), 47u);
}

// Which commands answer "available" in each host mode.
TEST_P(Menu, AvailabilityFollowsTheHostMode) {
    Host h(GetParam());
    std::ostringstream trail;
    trail << "click OK\n";
    // Modes 0 to 9 each give one commands line; the forced ProModeCurrentGet failure gives an
    // eleventh, read below as mode -1.
    for (int mode = 0; mode <= 9; ++mode) trail << "mode " << mode << "\nshow commands\n";
    trail << "fail ProModeCurrentGet -1\nmode 1\nshow commands\n";
    // A pressed command that is not available is refused, not run.
    trail << "mode 6\npress BwBom\n";
    Session r = h.play(trail.str());
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_TRUE(r.has("command BwBom is not available")) << r.text();

    auto expect = [](const std::string& access, int mode) {
        if (access == "A") return true;
        if (mode < 0) return false;  // the host cannot tell its mode
        if (access == "M") return mode == 1 || mode == 2 || mode == 5 || mode == 8;
        if (access == "P") return mode == 1 || mode == 2 || mode == 5;
        // Any remaining code is D, available only in mode 6.
        return mode == 6;
    };
    auto lines = r.starting("commands Menu:");
    ASSERT_EQ(lines.size(), 11u) << r.text();
    for (int m = 0; m <= 10; ++m) {
        // The eleventh line, m = 10, is the run where the host could not report its mode.
        int mode = m <= 9 ? m : -1;
        std::string want = "commands Menu:";
        for (const Row& row : kTable) want += std::string(" ") + row.name + (expect(row.access, mode) ? "+" : "-");
        EXPECT_EQ(lines[m], want) << "mode " << mode;
    }
}

struct RmbCase {
    // Content of BwConfig.ini; nullptr means the file is removed before the start.
    const char* file;  // content of the text folder's BwConfig.ini, nullptr: no file
    bool installed;
};

// Every deliverable is combined with every file content.
class PopupSwitch : public ::testing::TestWithParam<std::tuple<std::string, RmbCase>> {};

TEST_P(PopupSwitch, OnlyZeroInstallsThePopupExtension) {
    auto [deliverable, c] = GetParam();
    Host h(deliverable);
    // Removing a file that is not there is harmless; std::remove only returns an error.
    if (c.file) h.write("plugin/text/BWconfig/BwConfig.ini", c.file);
    else std::remove((h.plugin_dir + "/text/BWconfig/BwConfig.ini").c_str());
    Session r = Start(h, "show notifications\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // When the extension is installed, the notifications line reports 72.
    EXPECT_TRUE(r.has(c.installed ? "notifications: 72" : "notifications:")) << (c.file ? c.file : "no file");
}

INSTANTIATE_TEST_SUITE_P(Builds, Menu, ::testing::ValuesIn(bwtest::deliverables()));
INSTANTIATE_TEST_SUITE_P(
    Builds, PopupSwitch,
    ::testing::Combine(::testing::ValuesIn(bwtest::deliverables()),
                       ::testing::Values(RmbCase{"[RmbDisable]\r\nvalue=\" 0 \"\r\n", true},
                                         RmbCase{"[rmbdisable]\r\nVALUE=0\r\n", true},
                                         RmbCase{"[RmbDisable]\r\nvalue=1\r\n", false},
                                         RmbCase{"[RmbDisable]\r\nvalue=\r\n", false},
                                         RmbCase{"[Other]\r\nvalue=0\r\n", false}, RmbCase{nullptr, false})));

}  // namespace
