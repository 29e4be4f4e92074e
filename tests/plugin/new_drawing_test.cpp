// New drawings from templates (NewDraw, BwNewDrw) and the popup command
// BwOpenDrw, through the host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Builds the whole line for a product box with the common caption. The text is passed already
// escaped, in the form session lines show it.
std::string Box(const std::string& text) { return "box product \"" + text + "\" caption \"Brasswork 设计工具\""; }
// The box for two preselected components.
const std::string kOneOnly = Box("\\t当前模式只能选择1个元件\\t");
// The box for a preselected item that is neither a part nor an assembly, such as a feature.
const std::string kPartOrAsm = Box("\\t当前模式仅可选择零件或者组件\\t");
// The box BwOpenDrw shows when the selected model's drawing cannot be opened.
const std::string kNoDrawing = Box("\\t同名工程图打开失败，请确认该模型工程图在当前工作目录是否存在。\\t");
// The box BwNewDrw shows when the chosen size and type have no template entry in the config file.
const std::string kNotConfigured = Box("\\t当前所选模板未配置，请在 Brasswork设置 功能中配置后再试。\\t");
// The chooser line without its suffix. Tests append an optional folder and one of two API names in
// parentheses, since either API may be reported depending on the build.
const char* const kChooser = "chooser open \"请选择工程图模板\" filter \"*.frm\"";

// A(P, S(Q)); M a manufacturing model of A; formats in fmt/.
void Models(Host& h) {
    h.write("work/a.asm.1",
            "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"s.asm\"}]}");
    h.write("work/s.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"q.prt\"}]}");
    // P has a datum plane feature with id 1, so "select feature:1" has something to select.
    h.write("work/p.prt.1", "{\"features\":[{\"id\":1,\"type\":\"datum-plane\",\"name\":\"RIGHT\"}]}");
    h.write("work/q.prt.1", "{}");
    // The manufacturing model names a.asm as its assembly, so the drawing is made for A.
    h.write("work/m.mfg.1", "{\"assembly\":\"a.asm\"}");
    // A format with two tables. The tests expect the tables on sheet 1 of the new drawing, marked
    // from-format.
    h.write("work/fmt/a2_form.frm.1", "{\"size\":\"A2\",\"tables\":[{\"id\":1},{\"id\":2}]}");
}

// Turns a host path into the Windows form the config files store: it prefixes Z: and swaps every
// slash for a backslash, so /r/t/x.drw becomes Z:\r\t\x.drw.
std::string Windows(const std::string& linux_path) {
    std::string w = "Z:" + linux_path;
    for (char& c : w)
        if (c == '/') c = '\\';
    return w;
}

// Any session line containing "leak" fails the test, and the full session text is printed with the
// failure.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

class NewDraw : public ::testing::TestWithParam<std::string> {};

TEST_P(NewDraw, MakesTheDrawingFromTheTemplateWithTheChosenFormat) {
    struct Case {
        const char* name;
        const char* trail;
        const char* drawing;  // first line of "show drawing"
        const char* sheet;    // its sheet line
    };
    // A current part, a component preselected inside a sub-assembly, and a manufacturing model,
    // whose drawing is made for its assembly A.
    const Case cases[] = {
        {"current part", "open p.prt\npress NewDraw\nchoose a2_form.frm\n",
         "drawing P.DRW models P.PRT current-sheet 1", "sheet 1 size A2 format A2_FORM"},
        {"preselected component", "open a.asm\nselect S/Q\npress NewDraw\nchoose a2_form.frm\n",
         "drawing Q.DRW models Q.PRT current-sheet 1", "sheet 1 size A2 format A2_FORM"},
        {"manufacturing model: its assembly", "open m.mfg\npress NewDraw\nchoose a2_form.frm\n",
         "drawing A.DRW models A.ASM current-sheet 1", "sheet 1 size A2 format A2_FORM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        // The format folder is set to fmt. The working directory is shown before and after, so the
        // test can check the command leaves it as it was.
        Session r = h.play(std::string("click OK\noption pro_format_dir fmt\nshow workdir\n") + c.trail +
                           "show drawing\nshow windows\nshow workdir\nshow models\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // The chooser opens in the fmt folder, under either API name.
        EXPECT_TRUE(r.has(std::string(kChooser) + " folder \"fmt\" (ProFileMdlnameOpen)") ||
                    r.has(std::string(kChooser) + " folder \"fmt\" (ProFileOpen)"))
            << r.text();
        EXPECT_TRUE(r.has(c.drawing)) << r.text();
        EXPECT_TRUE(r.has(c.sheet)) << r.text();
        // Takes the drawing name from the expected line, skipping "drawing " (8 characters) up to
        // the next blank: "drawing P.DRW models ..." gives P.DRW.
        std::string name = std::string(c.drawing).substr(8, std::string(c.drawing).find(' ', 8) - 8);
        // The last window line must show the new drawing in window 1, current.
        EXPECT_EQ(r.starting("window ").back(), "window 1 " + name + " current") << r.text();
        // The drawing is new and modified, meaning it is unsaved, which the next checks confirm.
        EXPECT_TRUE(r.has("model " + name + " new modified")) << r.text();
        auto dirs = r.starting("workdir ");
        ASSERT_EQ(dirs.size(), 2u);
        // Exactly two workdir lines, and they are equal, so the working directory is unchanged.
        EXPECT_EQ(dirs[0], dirs[1]);
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();  // nothing saved
        EXPECT_TRUE(r.containing("BW.DRW").empty()) << r.text();   // the template is not left open
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        NoLeak(r);
    }
}

// The chosen format is found where it was chosen before the drawing is made:
// from a sub-folder of the working directory with no format folder set, the
// drawing carries it; one that cannot be had is named and nothing is made.
TEST_P(NewDraw, TheChosenFormatIsFoundFirst) {
    struct Case {
        const char* name;
        const char* choice;
        const char* sheet;  // nullptr: no drawing
    };
    // The format is chosen by a path relative to the working directory with no format folder set,
    // or as a file that does not exist.
    const Case cases[] = {
        {"format in a sub-folder", "fmt/a2_form.frm", "sheet 1 size A2 format A2_FORM"},
        {"format that cannot be retrieved", "gone.frm", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nopen p.prt\npress NewDraw\nchoose ") + c.choice +
                           "\nshow drawing P.DRW\nshow models\n");
        ASSERT_EQ(r.status, 0) << r.text();
        if (c.sheet) {
            EXPECT_TRUE(r.has(c.sheet)) << r.text();
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        } else {
            // The refusal is a plain box. There must be exactly one, and it must name gone.frm.
            std::vector<std::string> boxes = r.starting("box plain \"图框“");
            ASSERT_EQ(boxes.size(), 1u) << r.text();
            EXPECT_NE(boxes[0].find("gone.frm”无法读取，未新建工程图\""), std::string::npos) << r.text();
            // No P.DRW model was made.
            EXPECT_TRUE(r.containing("model P.DRW").empty()) << r.text();
        }
        NoLeak(r);
    }
}

TEST_P(NewDraw, FormatTablesComeWithTheFormat) {
    Host h(GetParam());
    Models(h);
    // Formats are looked up by name: in the working directory when no format folder is set.
    h.write("work/a2_form.frm.1", "{\"size\":\"A2\",\"tables\":[{\"id\":1},{\"id\":2}]}");
    Session r = h.play("click OK\nopen p.prt\npress NewDraw\nchoose a2_form.frm\nshow drawing\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has(std::string(kChooser) + " (ProFileMdlnameOpen)") || r.has(std::string(kChooser) + " (ProFileOpen)"))
        << r.text();  // no pro_format_dir: the chooser's own folder
    // Both tables of the format arrive on sheet 1, marked as coming from the format.
    EXPECT_TRUE(r.has("table 1 sheet 1 from-format")) << r.text();
    EXPECT_TRUE(r.has("table 2 sheet 1 from-format")) << r.text();
    NoLeak(r);
}

TEST_P(NewDraw, OpensTheSameNameDrawingWithoutAsking) {
    Host h(GetParam());
    Models(h);
    // An existing drawing of P in A4. Both commands must open it directly, with no chooser and no
    // dialog.
    h.write("work/p.drw.2", "{\"sheets\":[{\"size\":\"A4\"}],\"models\":[\"P.PRT\"]}");
    for (const char* command : {"NewDraw", "BwNewDrw"}) {
        SCOPED_TRACE(command);
        // Each command plays its own session against the same host and files.
        Session r = h.play(std::string("click OK\nopen p.prt\npress ") + command + "\nshow windows\nshow drawing\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.starting("chooser").empty()) << r.text();
        EXPECT_TRUE(r.starting("dialog BwNewDrw").empty()) << r.text();
        EXPECT_TRUE(r.has("window 1 P.DRW current")) << r.text();
        // The opened file has no format, so the sheet reports none.
        EXPECT_TRUE(r.has("sheet 1 size A4 format none")) << r.text();
        NoLeak(r);
    }
}

// The drawing already has its window: that window becomes current and the
// model's window keeps showing the model, also when that window can't be had.
TEST_P(NewDraw, AnOpenDrawingKeepsItsOwnWindow) {
    // The window call to make fail depends on the build: "5.0C9" uses the Mdlname variant, every
    // other build the plain one.
    const std::string window_call =
        GetParam() == "5.0C9" ? "ProObjectwindowMdlnameCreate" : "ProObjectwindowCreate";
    struct Case {
        const char* command;
        bool window_fails;
    };
    // Each command with and without a failing window call.
    const Case cases[] = {{"NewDraw", false}, {"BwNewDrw", false}, {"NewDraw", true}, {"BwNewDrw", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.window_fails ? " window fails" : ""));
        Host h(GetParam());
        Models(h);
        h.write("work/p.drw.2", "{\"sheets\":[{\"size\":\"A4\"}],\"models\":[\"P.PRT\"]}");
        std::string fail = c.window_fails ? "fail " + window_call + " -1\n" : "";
        // The drawing is opened first and so has its own window. "window P.PRT" makes the model's
        // window active before the command runs.
        Session r = h.play("click OK\nopen p.prt\nopen p.drw\nwindow P.PRT\n" + fail + "press " + c.command +
                           "\nshow windows\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // With no failure, the drawing's window becomes current. With the window call failing, the
        // model's window stays current, and the drawing's window still exists.
        EXPECT_TRUE(r.has("window 0 P.PRT" + std::string(c.window_fails ? " current" : ""))) << r.text();
        EXPECT_TRUE(r.has("window 1 P.DRW" + std::string(c.window_fails ? "" : " current"))) << r.text();
        EXPECT_TRUE(r.starting("chooser").empty()) << r.text();
        NoLeak(r);
    }
}

TEST_P(NewDraw, RefusesAWrongSelection) {
    struct Case {
        const char* select;
        const std::string* box;
    };
    // Two components give the one-only box; a feature gives the part-or-assembly box.
    const Case cases[] = {{"select P S/Q", &kOneOnly}, {"select feature:1", &kPartOrAsm}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        Host h(GetParam());
        Models(h);
        // feature:1 exists only in p.prt, so that case opens the part, and the other case opens
        // the assembly.
        std::string open = std::string(c.select).find("feature") != std::string::npos ? "open p.prt\n" : "open a.asm\n";
        Session r = h.play("click OK\n" + open + c.select + "\npress NewDraw\nshow windows\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has(*c.box)) << r.text();
        EXPECT_TRUE(r.starting("chooser").empty()) << r.text();
        // No drawing name appears anywhere in the session.
        EXPECT_TRUE(r.containing(".DRW").empty()) << r.text();
        NoLeak(r);
    }
}

TEST_P(NewDraw, CreationFailuresNameTheStatus) {
    struct Case {
        const char* fail;  // injected status, or "" with the template removed
        const char* box;   // nullptr: silent
    };
    // Each injected status must appear by name in a single plain box. An empty entry removes the
    // template file instead, and that is reported as not found. Status -1 must give no box.
    const Case cases[] = {
        {"", "PRO_TK_E_NOT_FOUND"},          {"-59", "PRO_TK_NO_PERMISSION"}, {"-57", "PRO_TK_DWGCREATE_ERRORS"},
        {"-5", "PRO_TK_E_FOUND"},            {"-4", "PRO_TK_E_NOT_FOUND"},    {"-1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        Host h(GetParam());
        Models(h);
        std::string fail;
        if (*c.fail) fail = std::string("fail ProDrawingFromTmpltCreate ") + c.fail + "\n";
        else std::filesystem::remove(h.plugin_dir + "/tp/bw.drw");
        Session r = h.play("click OK\nshow workdir\nopen p.prt\n" + fail +
                           "press NewDraw\nchoose fmt/a2_form.frm\nshow workdir\nshow windows\n");
        ASSERT_EQ(r.status, 0) << r.text();
        auto boxes = r.starting("box ");
        if (c.box) EXPECT_EQ(boxes, std::vector<std::string>{std::string("box plain \"") + c.box + "\""}) << r.text();
        else EXPECT_TRUE(boxes.empty()) << r.text();
        auto dirs = r.starting("workdir ");
        ASSERT_EQ(dirs.size(), 2u);
        // The working directory is the same after the failed creation.
        EXPECT_EQ(dirs[0], dirs[1]);
        // P.DRW appears in no model or window line.
        EXPECT_TRUE(r.containing("P.DRW").empty()) << r.text();
        NoLeak(r);
    }
}

TEST_P(NewDraw, CancelledChooserEndsSilently) {
    Host h(GetParam());
    Models(h);
    // Cancelling the format chooser ends the command with no box and no drawing.
    Session r = h.play("click OK\nopen p.prt\npress NewDraw\ncancel\nshow windows\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    EXPECT_TRUE(r.containing("P.DRW").empty()) << r.text();
    NoLeak(r);
}

INSTANTIATE_TEST_SUITE_P(Builds, NewDraw, ::testing::ValuesIn(bwtest::deliverables()));

class BwNewDrw : public ::testing::TestWithParam<std::string> {};

TEST_P(BwNewDrw, PresetsFollowTheModel) {
    struct Case {
        const char* open;
        const char* type;
    };
    // The type radio is preset from the current model's type, and the manufacturing model leaves
    // it unset. The size is A3 in every case.
    const Case cases[] = {{"p.prt", "RadioGroup RadioType selected \"prt\""},
                          {"a.asm", "RadioGroup RadioType selected \"asm\""},
                          {"m.mfg", "RadioGroup RadioType selected none"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        Host h(GetParam());
        Models(h);
        // "close" shuts the dialog, which must report exit 0.
        Session r = h.play(std::string("click OK\nopen ") + c.open + "\npress BwNewDrw\nshow dialog\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("dialog BwNewDrw opened")) << r.text();
        EXPECT_TRUE(r.has(c.type)) << r.text();
        EXPECT_TRUE(r.has("RadioGroup RadioSize selected \"A3\"")) << r.text();
        EXPECT_TRUE(r.has("dialog BwNewDrw exit 0")) << r.text();
        NoLeak(r);
    }
}

TEST_P(BwNewDrw, CreatesFromTheConfiguredTemplate) {
    Host h(GetParam());
    Models(h);
    // A template folder with blanks in its name: the path is used as stored.
    h.write("tmpl dir/a4h_prt.drw.1", "{\"sheets\":[{\"size\":\"A4H\",\"format\":\"A4H_FORM\"}],"
                                     "\"tables\":[{\"id\":3,\"sheet\":1,\"from_format\":true}]}");
    std::string path = Windows(h.root + "/tmpl dir/a4h_prt.drw");
    // The config gives a template for A4H with prt, and one for A3 with asm that points at a
    // missing file. A1 has no entry.
    h.write("plugin/BWconfig/BwConfig.ini", "[A4HPrtpath]\r\npath=" + path + "\r\n[A3Asmpath]\r\npath=" +
                                                Windows(h.root + "/tmpl dir/gone.drw") + "\r\n");
    // Three creates are tried in turn: A1, with nothing configured; A3 with asm, configured but
    // missing; and A4H with prt, which succeeds.
    Session r = h.play(
        "click OK\nshow workdir\nopen p.prt\npress BwNewDrw\n"
        "radio RadioSize A1\nclick BwCreateDrw\n"              // nothing configured
        "radio RadioSize A3\nradio RadioType asm\nclick BwCreateDrw\n"  // configured, missing
        "radio RadioSize A4H\nradio RadioType prt\nclick BwCreateDrw\n"
        "show drawing\nclose\nshow windows\nshow workdir\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto boxes = r.starting("box ");
    ASSERT_EQ(boxes.size(), 2u) << r.text();
    EXPECT_EQ(boxes[0], kNotConfigured);
    std::string missing = Windows(h.root + "/tmpl dir/gone.drw");
    std::string escaped;
    // Session lines double each backslash, so the Windows path is escaped the same way before it
    // is compared.
    for (char ch : missing) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    // The missing-template box carries the configured path after an escaped newline.
    EXPECT_EQ(boxes[1], Box("当前模板无法检索，请检查模板设置是否正确。\\n" + escaped));
    EXPECT_TRUE(r.has("drawing P.DRW models P.PRT current-sheet 1")) << r.text();
    EXPECT_TRUE(r.has("sheet 1 size A4H format A4H_FORM")) << r.text();
    EXPECT_TRUE(r.has("table 3 sheet 1 from-format")) << r.text();
    EXPECT_TRUE(r.has("window 1 P.DRW current")) << r.text();
    auto dirs = r.starting("workdir ");
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(dirs[0], dirs[1]);
    // The drawing was made but not saved.
    EXPECT_TRUE(r.starting("file written").empty()) << r.text();
    NoLeak(r);
}

// The longest template path the settings hold (254 characters, Chinese folder
// names) is retrieved and used whole.
TEST_P(BwNewDrw, UsesTheLongestConfiguredTemplatePathWhole) {
    Host h(GetParam());
    Models(h);
    std::string rel = "tmpl";
    const std::string tail = "/a4h_prt.drw";
    // Counts characters as the stored path has them: the Windows form of the root plus the file
    // tail.
    size_t chars = Windows(h.root + "/" + rel).size() + tail.size();
    // Adds sub-folders, one slash and up to 60 '图' each, until the total reaches exactly 254. With
    // a 40-character root plus the 12-character tail (52), three full folders reach 235, and a
    // last one of 18 characters reaches 254.
    while (chars < 254) {
        rel += "/";
        ++chars;
        for (int j = 0; j < 60 && chars < 254; ++j, ++chars) rel += "图";
    }
    h.write(rel + "/a4h_prt.drw.1", "{\"sheets\":[{\"size\":\"A4H\",\"format\":\"A4H_FORM\"}]}");
    std::string path = Windows(h.root + "/" + rel + tail);
    size_t wide = 0;
    // Counts UTF-8 lead bytes, which is the number of characters, so the check is on characters
    // and not on bytes.
    for (unsigned char ch : path) wide += (ch & 0xC0) != 0x80;
    ASSERT_EQ(wide, 254u);
    // The config text is converted from wide text to code page 936 before it is written.
    h.write("plugin/BWconfig/BwConfig.ini",
            winsim::to_codepage(sim::wide("[A4HPrtpath]\r\npath=" + path + "\r\n"), 936));
    Session r = h.play("click OK\nopen p.prt\npress BwNewDrw\nradio RadioSize A4H\nradio RadioType prt\n"
                       "click BwCreateDrw\nshow drawing\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // No box, so the long path was read whole and the template found.
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    EXPECT_TRUE(r.has("drawing P.DRW models P.PRT current-sheet 1")) << r.text();
    EXPECT_TRUE(r.has("sheet 1 size A4H format A4H_FORM")) << r.text();
    NoLeak(r);
}

INSTANTIATE_TEST_SUITE_P(Builds, BwNewDrw, ::testing::ValuesIn(bwtest::deliverables()));

class BwOpenDrw : public ::testing::TestWithParam<std::string> {};

TEST_P(BwOpenDrw, OpensTheDrawingOfTheSelectedModel) {
    struct Case {
        const char* open;
        const char* select;
        const char* window;  // nullptr: the missing-drawing box
    };
    // A preselected component, a surface whose owning part is used, and Q, which has no drawing
    // file.
    const Case cases[] = {
        {"a.asm", "P", "window 1 P.DRW current"},
        {"p.prt", "surface:401", "window 1 P.DRW current"},  // a surface: its owner's drawing
        {"a.asm", "S/Q", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        Host h(GetParam());
        Models(h);
        h.write("plugin/text/BWconfig/BwConfig.ini", "[RmbDisable]\r\nvalue=0\r\n");
        // p.prt version 2 adds surface 401. As the latest version, it is the one opened, so
        // "surface:401" can be selected.
        h.write("work/p.prt.2", "{\"surfaces\":[{\"id\":401,\"min\":[0,0,0],\"max\":[1,1,1]}]}");
        // P's drawing, with its sheets given only as a count.
        h.write("work/p.drw.1", "{\"sheets\":1}");
        Session r = h.play(std::string("click OK\nopen ") + c.open + "\nselect " + c.select +
                           "\npopup\npopup\npopup-press BwOpenDrw\nshow windows\nshow drawing P.DRW\n");
        ASSERT_EQ(r.status, 0) << r.text();
        if (c.window) {
            EXPECT_TRUE(r.has(c.window)) << r.text();
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
            EXPECT_TRUE(r.has("sheet 1 size none format none")) << r.text();  // a count of sheets in the file
        } else {
            // For Q, only the missing-drawing box appears, and P.DRW never enters the session.
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{kNoDrawing}) << r.text();
            EXPECT_TRUE(r.has("drawing P.DRW not in session")) << r.text();
        }
        NoLeak(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, BwOpenDrw, ::testing::ValuesIn(bwtest::deliverables()));

// A same-name drawing that shows another model is not that model's drawing:
// BOLT.DRW of BOLT.PRT is not opened for BOLT.ASM, the plain box names the
// drawing and the model it shows, and nothing is made or asked. A drawing
// that shows the model, or no model at all, opens as before.
class OtherModelsDrawing : public ::testing::TestWithParam<std::string> {};

TEST_P(OtherModelsDrawing, IsNamedAndNeitherOpenedNorMade) {
    const std::string kOther = "box plain \"工程图“BOLT.DRW”显示的是模型“BOLT.PRT”，不是模型“BOLT.ASM”的工程图，"
                               "未打开也未新建工程图。\"";
    struct Case {
        const char* name;
        const char* drawing;  // bolt.drw.1
        const char* trail;
        bool refused;
    };
    // of_part is a drawing that shows BOLT.PRT; of_none is a drawing that names no model.
    const std::string of_part = "{\"sheets\":[{\"size\":\"A4\"}],\"models\":[\"BOLT.PRT\"]}";
    const std::string of_none = "{\"sheets\":[{\"size\":\"A4\"}]}";
    // Refused exactly when the command targets BOLT.ASM and the drawing shows BOLT.PRT. The part
    // itself, or a drawing with no model, opens normally.
    const Case cases[] = {
        {"NewDraw on the assembly", of_part.c_str(), "open bolt.asm\npress NewDraw\n", true},
        {"BwNewDrw on the assembly", of_part.c_str(), "open bolt.asm\npress BwNewDrw\n", true},
        {"BwOpenDrw on the assembly", of_part.c_str(),
         "open top.asm\nselect BOLT.ASM\npopup\npopup\npopup-press BwOpenDrw\n", true},
        {"NewDraw on the part", of_part.c_str(), "open bolt.prt\npress NewDraw\n", false},
        {"BwOpenDrw on the part", of_part.c_str(),
         "open top.asm\nselect BOLT.PRT\npopup\npopup\npopup-press BwOpenDrw\n", false},
        {"NewDraw, drawing of no model", of_none.c_str(), "open bolt.asm\npress NewDraw\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        h.write("plugin/text/BWconfig/BwConfig.ini", "[RmbDisable]\r\nvalue=0\r\n");
        // The top assembly holds both the part and the assembly named BOLT, so either can be
        // selected for the popup command.
        h.write("work/top.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"bolt.prt\"},"
                                  "{\"id\":11,\"type\":\"component\",\"model\":\"bolt.asm\"}]}");
        h.write("work/bolt.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"bolt.prt\"}]}");
        h.write("work/bolt.prt.1", "{}");
        h.write("work/bolt.drw.1", c.drawing);
        Session r = h.play(std::string("click OK\n") + c.trail + "show windows\nshow models\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // No case may open a chooser or dialog, make a new model, or save a file.
        EXPECT_TRUE(r.starting("chooser").empty()) << r.text();
        EXPECT_TRUE(r.starting("dialog BwNewDrw").empty()) << r.text();
        EXPECT_TRUE(r.containing(" new modified").empty()) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        // True when a line shows BOLT.DRW as current, which only the window listing prints.
        bool shown = !r.containing("BOLT.DRW current").empty();
        if (c.refused) {
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{kOther}) << r.text();
            EXPECT_FALSE(shown) << r.text();
        } else {
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
            EXPECT_TRUE(shown) << r.text();
        }
        NoLeak(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, OtherModelsDrawing, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
