// The shipped text directory: message files, dialog resources and icons must
// be readable by the host and complete for the plug-in's menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/resources.h"

namespace {

namespace fs = std::filesystem;

const fs::path kText = fs::path(BW_SOURCE_DIR) / "text";

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << p;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

sim::MessageFile message_file(const char* name) {
    try {
        return sim::parse_message_file(read_file(kText / name));
    } catch (const sim::ResourceError& e) {
        ADD_FAILURE() << name << ": " << e.what();
        return {};
    }
}

std::set<std::string> keys_of(const sim::MessageFile& f) {
    std::set<std::string> keys;
    for (const auto& [key, text] : f.texts) keys.insert(key);
    return keys;
}

bool has_cjk(const std::wstring& w) {
    for (wchar_t c : w)
        if (c >= 0x4E00 && c <= 0x9FFF) return true;
    return false;
}

struct MenuCommand {
    const char* command;
    const char* help_key;
    const char* icon;
};

// The menu in its order: label key = command name.
const MenuCommand kCommands[] = {
    {"BwOpenDir", "BwOpenDir_Help", "BwOpenDir.png"},
    {"BwBackup", "BwBackup_Help", "BwBackup.png"},
    {"NewPart", "NewPart_Help", "NewPart.png"},
    {"NewAsm", "NewAsm_Help", "NewAsm.png"},
    {"NewSmt", "NewSmt_Help", "NewSmt.png"},
    {"BatchColor", "Color_Help", "RandomColor.png"},
    {"BwClearAllColor", "BwClearAllColor_Help", "BwClearAllColor.png"},
    {"BwBoxSelSur", "BwBoxSelSur_Help", "BwBoxSelSur.png"},
    {"BwTransparent", "BwTransparent_Help", "BwTransparent.png"},
    {"SurfTransparent", "SurfTransparent_Help", "SurfTransparent.png"},
    {"BoxSel", "BoxSel_Help", "BoxSel.png"},
    {"SetMat", "SetMat_Help", "SetMat.png"},
    {"SetBendTable", "SetBendTable_Help", "SetBendTable.png"},
    {"SameScale", "SameScale_Help", "SameScale.png"},
    {"BwIsolate", "BwIsolate_Help", "BwIsolate.png"},
    {"BwHideReverse", "BwHideReverse_Help", "BwHideReverse.png"},
    {"BwShowAllComp", "BwShowAllComp_Help", "BwShowAllComp.png"},
    {"BwNormalView", "BwNormalView_Help", "BwNormalView.png"},
    {"BwParams", "BwParams_Help", "BwParams.png"},
    {"BwRelations", "BwRelations_Help", "BwRelations.png"},
    {"SetUnit", "SetUnit_Help", "SetUnit.png"},
    {"CloneComp", "CloneComp_Help", "CloneComp.png"},
    {"CloneAndReplace", "CloneAndReplace_Help", "CloneAndReplace.png"},
    {"BwMerge", "BwMerge_Help", "BwMerge.png"},
    {"BwMergeTo", "BwMergeTo_Help", "BwMergeTo.png"},
    {"TweViews", "TweViews_Help", "TweViews.png"},
    {"NewDraw", "NewDraw_Help", "NewDraw.png"},
    {"BwExStp", "BwExStp_Help", "BwExStp.png"},
    {"BwExIgs", "BwExIgs_Help", "BwExIgs.png"},
    {"BwExSat", "BwExSat_Help", "BwExSat.png"},
    {"BwBom", "BwBom_Help", "BwBom.png"},
    {"BwRename", "BwRename_Help", "BwRename.png"},
    {"BwRemoveCons", "BwRemoveCons_Help", "BwRemoveCons.png"},
    {"BwExport", "BwExport_Help", "BwExport.png"},
    {"BwMdlCount", "BwMdlCount_Help", "BwMdlCount.png"},
    {"BwNewDrw", "BwNewDrw_Help", "BwNewDrw.png"},
    {"BwDimModify", "BwDimModify_Help", "BwDimModify.png"},
    {"BwFrmReplace", "BwFrmReplace_Help", "BwFrmReplace.png"},
    {"BwDrwScaleCheck", "BwDrwScaleCheck_Help", "BwDrwScaleCheck.png"},
    {"BwSimRep", "BwSimRep_Help", "BwSimRep.png"},
    {"BwBox", "BwBox_Help", "BwBox.png"},
    {"BwExportDwg", "BwExportDwg_Help", "BwExportDwg.png"},
    {"BwExportPdf", "BwExportPdf_Help", "BwExportPdf.png"},
    {"BwMdlNameCopy", "BwMdlNameCopy_Help", "BwMdlNameCopy.png"},
    {"BwMdlRename", "BwMdlRename_Help", "BwMdlRename.png"},
    {"BwConfig", "BwConfig_Help", "BwConfig.png"},
    {"ForTest", "ForTest_Help", "ForTest.png"},
    {"BwQQGroup", "BwQQGroup_Help", "BwQQGroup.png"},
    {"BwVersion", "BwVersion_Help", "BwVersion.png"},
    {"AboutBw", "AboutBw_Help", "AboutBrasswork.png"},
};
static_assert(std::size(kCommands) == 50);

TEST(ShippedText, MenuFileHasExactlyTheMenuKeys) {
    sim::MessageFile menu = message_file("bwMenu.txt");
    std::set<std::string> want = {"Menu", "BwOpenDrw", "BwOpenDrw_Help"};
    for (const auto& c : kCommands) {
        want.insert(c.command);
        want.insert(c.help_key);
    }
    ASSERT_EQ(want.size(), 103u);
    EXPECT_EQ(keys_of(menu), want);
    for (const auto& [key, text] : menu.texts) {
        if (key != "Menu") {
            EXPECT_TRUE(has_cjk(text)) << key << " has no Chinese text";
        }
    }
    EXPECT_FALSE(menu.texts["Menu"].empty());
}

// Help texts name what their commands do: the parameter dialog writes
// drawing sheet sizes (图幅), not plate sizes; the transparency tool takes
// picked sub-assemblies too.
TEST(ShippedText, HelpTextsSayWhatTheCommandsDo) {
    sim::MessageFile menu = message_file("bwMenu.txt");
    struct Case {
        const char* key;
        const wchar_t* says;
        const wchar_t* never;
    } cases[] = {
        {"BwParams_Help", L"图幅", L"板材"},
        {"BwParams_Help", L"外形尺寸", L"钣金"},
        {"BwTransparent_Help", L"子装配", nullptr},
    };
    for (const Case& c : cases) {
        const std::wstring& text = menu.texts[c.key];
        EXPECT_NE(text.find(c.says), std::wstring::npos) << c.key;
        if (c.never) {
            EXPECT_EQ(text.find(c.never), std::wstring::npos) << c.key;
        }
    }
}

TEST(ShippedText, PromptFilesHaveExactlyTheirKeys) {
    sim::MessageFile display = message_file("bwmsg_display.txt");
    const std::set<std::string> display_keys = {
        "USER Enter a new name:|||%0w",
        "USER Enter a new name: ",
        "USER Enter a simrep name:",
        "Please select parts or assemblies for simrep:",
        "Please select a part or an assembly for coping name",
        "The model name has been copied",
        "Please select a part or an assembly for rename",
        "Please select parts to be merged:",
        "Wether change the bend table while assigning a material to a sheetmetal part",
        "USER Enter any double scale: ",
    };
    EXPECT_EQ(keys_of(display), display_keys);
    for (const auto& [key, text] : display.texts) {
        EXPECT_TRUE(has_cjk(text)) << key;
        // Only the rename prompt offers a default answer, argument 0.
        bool with_default = key == "USER Enter a new name:|||%0w";
        EXPECT_EQ(text.find(L"|||") != std::wstring::npos, with_default) << key;
    }
    const std::wstring& rename = display.texts["USER Enter a new name:|||%0w"];
    ASSERT_GE(rename.size(), 6u);
    EXPECT_EQ(rename.substr(rename.size() - 6), L"|||%0w");
    EXPECT_EQ(sim::format_message(rename, {L"PRT0001"}).substr(rename.size() - 6), L"|||PRT0001");

    sim::MessageFile transparency = message_file("msg_display.txt");
    EXPECT_EQ(keys_of(transparency), (std::set<std::string>{"Please select parts to be transparent:",
                                                            "Please select surfaces to be transparent:"}));
}

TEST(ShippedText, EveryDialogResourceParses) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(kText / "resource")) {
        if (entry.path().extension() != ".res") continue;
        ++count;
        try {
            sim::ResDialog d = sim::parse_dialog_resource(read_file(entry.path()));
            EXPECT_EQ(d.name, entry.path().stem().string()) << entry.path();
        } catch (const sim::ResourceError& e) {
            ADD_FAILURE() << entry.path().filename() << ": " << e.what();
        }
    }
    EXPECT_GE(count, 3);
}

// The host's own check passes, and it has something to check: every dialog
// says where each of its components goes.
TEST(ShippedText, EveryDialogIsLaidOutInGrids) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(kText / "resource")) {
        if (entry.path().extension() != ".res") continue;
        ++count;
        try {
            sim::ResDialog d = sim::read_dialog_resource(read_file(entry.path()));
            for (const auto& l : d.layouts)
                EXPECT_TRUE(l.has_grid) << entry.path().filename() << ": " << (l.name.empty() ? "dialog" : l.name);
        } catch (const sim::ResourceError& e) {
            ADD_FAILURE() << entry.path().filename() << ": " << e.what();
        }
    }
    EXPECT_EQ(count, 16);
}

TEST(ShippedText, NoticeDialogsHaveTextAndAnOkButton) {
    for (const char* file : {"BwInit.res", "BwQQGroup.res", "AboutBw.res"}) {
        sim::ResDialog d = sim::parse_dialog_resource(read_file(kText / "resource" / file));
        const sim::ResComponent* ok = d.find("OK");
        ASSERT_NE(ok, nullptr) << file;
        EXPECT_EQ(ok->kind, "PushButton") << file;
        bool has_text = false;
        for (const auto& c : d.components)
            if (c.kind == "Label" && !d.attr(c.name, "Label").empty()) has_text = true;
        EXPECT_TRUE(has_text) << file;
    }
}

TEST(ShippedText, EveryMenuIconIsASmallPng) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    for (const auto& c : kCommands) {
        fs::path p = kText / "resource" / c.icon;
        ASSERT_TRUE(fs::exists(p)) << p;
        std::string data = read_file(p);
        ASSERT_GE(data.size(), 24u) << p;
        EXPECT_EQ(data.substr(0, 8), signature) << p;
        EXPECT_EQ(data.substr(12, 4), "IHDR") << p;
        EXPECT_EQ(data.substr(16, 8), std::string("\0\0\0\x10\0\0\0\x10", 8)) << p << " is not 16x16";
    }
}

}  // namespace
