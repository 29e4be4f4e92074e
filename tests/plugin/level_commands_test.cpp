// Every command of the menu and of the popup, played on its main path on
// each deliverable against the host of its own release: the 5.0C3 plug-in
// against the older host (toolkit level 503), the 5.0C9 plug-in against the
// newer one. The older host refuses a file that needs a newer function, so a
// run that starts the plug-in and ends each command as the user would shows
// that the command's calls are all of its own level.
#include <gtest/gtest.h>

#include <filesystem>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Builds the host's drive-Z form of a host path by putting "Z:" in front and turning every forward
// slash into a backslash, so "/tmp/h/lib" becomes "Z:\tmp\h\lib"; no trailing backslash is added.
std::string Windows(const std::string& linux_path) {
    std::string w = "Z:" + linux_path;
    // The loop takes each character by reference, so it rewrites w in place.
    for (char& c : w)
        if (c == '/') c = '\\';
    return w;
}

// The example working directory, plus templates, a material, a bend table,
// a format and a drawing of the bracket with views and a dimension.
void Fixtures(Host& h) {
    // Copies each top-level entry of the source tree's examples folder into the working directory
    // under the same name; std::filesystem::copy reports an error if a target file already exists,
    // which a fresh Host per row avoids.
    for (auto& e : std::filesystem::directory_iterator(std::string(BW_SOURCE_DIR) + "/examples"))
        std::filesystem::copy(e.path(), h.workdir + "/" + e.path().filename().string());
    // The part and assembly start templates hold only a default coordinate system; the option
    // lines from Options point the new-model commands at these files.
    h.write("templates/start.prt.1", "{\"features\":[{\"id\":1,\"type\":\"csys\",\"name\":\"PRT_CSYS_DEF\"}]}");
    h.write("templates/start.asm.1", "{\"features\":[{\"id\":1,\"type\":\"csys\",\"name\":\"ASM_DEF_CSYS\"}]}");
    // The sheetmetal template differs from the solid one only by its subtype; NewSmt's evidence
    // names SHEET.PRT as the source of the copy.
    h.write("templates/sheet.prt.1",
            "{\"subtype\":\"sheetmetal\",\"features\":[{\"id\":1,\"type\":\"csys\",\"name\":\"PRT_CSYS_DEF\"}]}");
    // The material, bend table and A2 format are what the "choose" steps of SetMat, SetBendTable,
    // NewDraw and BwFrmReplace pick.
    h.write("lib/steel.mtl", "! material\n");
    h.write("bnd/t1.bnd", "! bend table\n");
    h.write("fmt/a2_form.frm.1", "{\"size\":\"A2\",\"tables\":[{\"id\":1}]}");
    // BRACKET.DRW has a single general view at a user-set scale of 2.0 and dimension 1 with text
    // "@D", which gives SameScale, BwDimModify (expected to yield "@DEQS"), BwDrwScaleCheck and
    // the DWG and PDF exports something to act on.
    h.write("work/bracket.drw.1",
            "{\"sheets\":[{\"size\":\"A3\"}],\"current_sheet\":1,\"models\":[\"BRACKET.PRT\"],"
            "\"views\":[{\"id\":1,\"type\":\"general\",\"sheet\":1,\"model\":\"BRACKET.PRT\",\"scale\":2.0,"
            "\"user_scale\":true}],\"dimensions\":[{\"id\":1,\"value\":10,\"text\":[\"@D\"]}]}");
    // The empty ".keep" files only make sure the out and Desktop folders exist, because the backup
    // and export rows choose or list them.
    h.write("out/.keep", "");
    h.write("profile/Desktop/.keep", "");
    // Settings: the popup buttons on, clones numbered by assembly, drawing
    // exports to the desktop, the shipped template for A3 part drawings.
    h.write("plugin/text/BWconfig/BwConfig.ini", "[RmbDisable]\r\nvalue=\" 0 \"\r\n");
    // Each section and value ends in CRLF; the A3 template path is given in Windows form under the
    // plug-in's own folder, so it moves with plugin_dir.
    h.write("plugin/BWconfig/BwConfig.ini",
            "[CompCopyAutoNum]\r\nvalue=byAsm\r\n[BwExportDwgDIr]\r\nvalue=desktop\r\n[BwExportPdfDIr]\r\nvalue=desktop\r\n"
            "[A3Prtpath]\r\npath=" + Windows(h.plugin_dir + "/tp/bw.drw") + "\r\n");
}

// Returns the option lines played right after the start notice: templates are relative to the
// working directory (../templates), while the material, bend table and format folders are absolute
// Windows paths.
std::string Options(const Host& h) {
    return "option template_solidpart ../templates/start.prt\n"
           "option template_designasm ../templates/start.asm\n"
           "option template_sheetmetalpart ../templates/sheet.prt\n"
           "option pro_material_dir " + Windows(h.root + "/lib") + "\n"
           "option pro_sheet_met_dir " + Windows(h.root + "/bnd") + "\n"
           "option pro_format_dir " + Windows(h.root + "/fmt") + "\n";
}

// One command per row; the command string also names the row in SCOPED_TRACE, so popup rows carry
// a "popup " prefix to tell them apart from their menu twins.
struct Row {
    const char* command;
    const char* trail;     // after the notice and the options
    const char* evidence;  // part of a transcript line that only the main path writes
};

// Some trails prepare state first: BwClearAllColor runs BatchColor so there are appearances to
// clear, and BwShowAllComp runs BwIsolate so there are hidden components to show.
const Row kRows[] = {
    {"BwOpenDir", "press BwOpenDir\n", "shell (default) \"explorer\""},
    {"BwBackup", "open pump.asm\npress BwBackup\nchoose ../out\n", "图纸备份操作已完成"},
    {"NewPart", "open pump.asm\npress NewPart\n", "PUMP-1.PRT assembled into PUMP.ASM"},
    {"NewAsm", "open pump.asm\npress NewAsm\n", "PUMP_01.ASM assembled into PUMP.ASM"},
    {"NewSmt", "open pump.asm\npress NewSmt\n", "model PUMP-1.PRT copied from SHEET.PRT"},
    {"BatchColor", "open pump.asm\npress BatchColor\nshow appearance HOUSING.PRT\n", "appearance HOUSING.PRT ambient"},
    {"BwClearAllColor", "open pump.asm\npress BatchColor\npress BwClearAllColor\n", "appearances of PUMP.ASM cleared"},
    {"BwBoxSelSur", "open pump.asm\npress BwBoxSelSur\npick HOUSING/surface:202\nshow selection\n",
     "selection HOUSING/surface:202"},
    {"BwTransparent", "open pump.asm\npress BwTransparent\npick HOUSING\nshow appearance HOUSING.PRT\n",
     "transparency 0.618"},
    {"SurfTransparent", "open pump.asm\npress SurfTransparent\npick HOUSING/surface:202\nshow appearance HOUSING.PRT\n",
     "surface 202 ambient"},
    {"BoxSel", "open pump.asm\npress BoxSel\npick HOUSING COVER\nshow selection\n", "selection HOUSING COVER"},
    {"SetMat", "open housing.prt\npress SetMat\nchoose steel.mtl\n", "material STEEL current in HOUSING.PRT"},
    {"SetBendTable", "open bracket.prt\npress SetBendTable\nchoose t1.bnd\nshow bendtable\n", "bendtable BRACKET.PRT: T1"},
    {"SameScale", "open bracket.drw\npress SameScale\ntype 0.5\n", "sheet 1 of BRACKET.DRW regenerated"},
    {"BwIsolate", "open pump.asm\nselect HOUSING\npress BwIsolate\nshow tree\n", "NAMEPLATE.PRT active visible hidden"},
    {"BwHideReverse", "open pump.asm\nselect HOUSING\npress BwHideReverse\nshow tree\n", "HOUSING.PRT active visible hidden"},
    {"BwShowAllComp", "open pump.asm\nselect HOUSING\npress BwIsolate\npress BwShowAllComp\nshow tree\n",
     "NAMEPLATE.PRT active visible shown"},
    {"BwNormalView", "open pump.asm\npress BwNormalView\nshow view\n", "view 0: 1 0 0 0 | 0 1 0 0 | 0 0 1 0"},
    {"BwParams", "open pump.asm\npress BwParams\nset ParaName Val\nset ParaValue x\nclick Add\nclose\nshow params GASKET.PRT\n",
     "param VAL string \"x\""},
    {"BwRelations", "open pump.asm\npress BwRelations\nset RelTxtarea \"REV=1\"\nclick AddRelsAndNoRepeat\nclose\n",
     "批量关系追加操作已完成"},
    {"SetUnit", "open housing.prt\npress SetUnit\nclick ApplyBt\nclick Close\n", "模型批量单位设置完成"},
    {"CloneComp", "open pump.asm\nselect GASKET\npress CloneComp\n", "PUMP-1.PRT assembled into PUMP.ASM"},
    {"CloneAndReplace", "open pump.asm\nselect GASKET\npress CloneAndReplace\n", "GASKET replaced by PUMP-1.PRT"},
    {"BwMerge", "open pump.asm\nselect HOUSING COVER\npress BwMerge\ntype merged\n", "of COVER.PRT created in MERGED.PRT"},
    {"BwMergeTo", "open pump.asm\nactivate HOUSING\npress BwMergeTo\npick COVER\n", "of COVER.PRT created in HOUSING.PRT"},
    {"TweViews", "open housing.prt\npress TweViews\nclick ApplyBt\n", "shows HOUSING-12.DRW"},
    {"NewDraw", "open housing.prt\npress NewDraw\nchoose a2_form.frm\n", "shows HOUSING.DRW"},
    {"BwExStp", "open pump.asm\npress BwExStp\nchoose ../out\n", "stp批量导出操作已完成"},
    {"BwExIgs", "open pump.asm\npress BwExIgs\nclick BwExIgsAct\nchoose ../out\nclose\n", "IGS批量导出操作已完成"},
    {"BwExSat", "open pump.asm\npress BwExSat\nchoose ../out\n", "批量导出为sat操作已完成"},
    {"BwBom", "open pump.asm\npress BwBom\nshow table bom_list\nclose\n", "HOUSING"},
    {"BwRename", "open pump.asm\npress BwRename\ncell mdl_list 4 new_name SEAL\nclick StartRename\nclose\n",
     "批量重命名操作已完成"},
    {"BwRemoveCons", "open pump.asm\npress BwRemoveCons\nclick OK\nclick Cancel\n", "所有装配元件均已更改为固定约束"},
    {"BwExport", "press BwExport\nclick selAll\ncheck DWGCheck on\ncheck STPCheck on\nclick ApplyBt\nclose\nshow files STP\n",
     "files \"STP\": bracket_A3.stp"},
    {"BwMdlCount", "open pump.asm\npress BwMdlCount\nshow params GASKET.PRT\n", "param 数量 integer 1"},
    {"BwNewDrw", "open housing.prt\npress BwNewDrw\nradio RadioSize A3\nclick BwCreateDrw\nclose\n", "shows HOUSING.DRW"},
    {"BwDimModify", "open bracket.drw\nselect dimension:1\npress BwDimModify\nclick sufBt1\nclose\nshow dimensions\n",
     "dimension 1 value 10.000000 text \"@DEQS\""},
    {"BwFrmReplace", "press BwFrmReplace\nclick BwFrmReplaceAct\nchoose ../fmt/a2_form.frm\nclose\n", "图框已批量替换完毕"},
    {"BwDrwScaleCheck", "press BwDrwScaleCheck\n", "图纸'BRACKET' 第1页"},
    {"BwSimRep", "open pump.asm\nselect HOUSING\npress BwSimRep\ntype lite\nshow simpreps\n", "simprep LITE default 3 active"},
    {"BwBox", "open pump.asm\npress BwBox\npick HOUSING\n", "group bwbox placed in PUMP-1.PRT"},
    {"BwExportDwg", "open bracket.drw\npress BwExportDwg\nshow files ../profile/Desktop\n", "BRACKET.dwg"},
    {"BwExportPdf", "open bracket.drw\npress BwExportPdf\nshow files ../profile/Desktop\n", "BRACKET.pdf"},
    {"BwMdlNameCopy", "open pump.asm\nselect HOUSING\npress BwMdlNameCopy\n", "clipboard \"HOUSING\""},
    {"BwMdlRename", "open pump.asm\nselect GASKET\npress BwMdlRename\ntype seal\n", "model GASKET.PRT renamed SEAL.PRT"},
    {"BwConfig", "press BwConfig\nclick save\nclose\n", "dialog BwConfig exit"},
    {"ForTest", "open housing.prt\npress ForTest\nshow appearance\n", "appearance HOUSING.PRT"},
    {"BwQQGroup", "press BwQQGroup\nclose\n", "dialog BwQQGroup exit"},
    {"BwVersion", "press BwVersion\n", "当前版本："},
    {"AboutBw", "press AboutBw\nclick OK\n", "dialog AboutBw exit 1"},
    {"popup BwIsolate", "open pump.asm\nselect HOUSING\npopup\npopup\npopup-press BwIsolate\nshow tree\n",
     "NAMEPLATE.PRT active visible hidden"},
    {"popup BwHideReverse", "open pump.asm\nselect HOUSING\npopup\npopup\npopup-press BwHideReverse\nshow tree\n",
     "HOUSING.PRT active visible hidden"},
    {"popup BwShowAllComp",
     "open pump.asm\nselect HOUSING\npress BwIsolate\npopup\npopup\npopup-press BwShowAllComp\nshow tree\n",
     "NAMEPLATE.PRT active visible shown"},
    {"popup BwMdlNameCopy", "open pump.asm\nselect HOUSING\npopup\npopup\npopup-press BwMdlNameCopy\n",
     "clipboard \"HOUSING\""},
    {"popup BwMdlRename", "open pump.asm\nselect GASKET\npopup\npopup\npopup-press BwMdlRename\ntype seal\n",
     "model GASKET.PRT renamed SEAL.PRT"},
    {"popup BwOpenDrw", "open motor_mount.asm\nselect BRACKET\npopup\npopup\npopup-press BwOpenDrw\n",
     "window 1 shows BRACKET.DRW"},
};

// Parameterised by the deliverable name that bwtest::deliverables() yields.
class LevelCommands : public ::testing::TestWithParam<std::string> {};

// Each row gets a new Host, so files written or renamed by one command can never change the next
// row's starting point.
TEST_P(LevelCommands, EveryCommandRunsItsMainPathOnTheHostOfItsRelease) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.command);
        Host h(GetParam());
        // Checks that the host picked for the deliverable is of its release: level 503 for "5.0C3"
        // and 509 for any other name.
        EXPECT_EQ(h.options.toolkit_level, GetParam() == "5.0C3" ? 503 : 509);
        Fixtures(h);
        // "click OK" answers the start notice, then the options are set, then the row's own steps
        // run.
        Session r = h.play("click OK\n" + Options(h) + row.trail);
        ASSERT_EQ(r.status, 0) << r.text();
        // The plug-in must have started at all, otherwise every later check would pass vacuously
        // except the evidence one.
        EXPECT_TRUE(r.has("application Brasswork started")) << r.text();
        // A load failure or an unavailable function is how the host shows a call above its level,
        // so either message fails the row.
        EXPECT_TRUE(r.containing("failed to load").empty()) << r.text();
        EXPECT_TRUE(r.containing("is not available").empty()) << r.text();
        // The trail ran to its end with nothing left waiting for the user.
        EXPECT_TRUE(r.containing("the trail has").empty()) << r.text();
        // Any transcript line containing "leak" fails the row, not only lines starting with it.
        EXPECT_TRUE(r.containing("leak").empty()) << r.text();
        // The evidence is printed before the transcript so the failing row's expectation is
        // visible at once.
        EXPECT_FALSE(r.containing(row.evidence).empty()) << row.evidence << "\n" << r.text();
    }
}

// Runs the whole table once per deliverable.
INSTANTIATE_TEST_SUITE_P(Deliverables, LevelCommands, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
