// Six- and twelve-view drawings (TweViews) through the host: the drawing,
// its views, their places and displays, the main-view orientation, the
// DWG export and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

std::string Box(const std::string& text) { return "box product \"" + text + "\" caption \"Brasswork 设计工具\""; }

struct View {
    int id = 0;
    std::string kind;  // "general" or "projection"
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string display;      // "2/15", "3/15", "default"
    std::string orientation;  // "1 0 0 | 0 1 0 | 0 0 1"
    std::string line;
};

// The "dview" lines of `show drawing-views`.
std::vector<View> Views(const Session& r) {
    std::vector<View> views;
    for (const std::string& line : r.starting("dview ")) {
        View v;
        v.line = line;
        std::istringstream in(line);
        std::string word;
        in >> word >> v.id >> v.kind;
        while (in >> word && word != "outline") {
        }
        in >> v.x0 >> v.y0 >> v.x1 >> v.y1 >> word >> v.display;
        size_t at = line.find(" orientation ");
        if (at != std::string::npos) v.orientation = line.substr(at + 13);
        views.push_back(v);
    }
    return views;
}

void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// A part with the outline box given as "x y z" extents from the origin.
void Part(Host& h, const std::string& name, const std::string& extents) {
    std::istringstream in(extents);
    std::string x, y, z;
    in >> x >> y >> z;
    h.write("work/" + name + ".prt.1", "{\"outline\":[[0,0,0],[" + x + "," + y + "," + z + "]]}");
}

void AutoMainView(Host& h, const std::string& value) {
    h.write("plugin/text/BWconfig/BwConfig.ini", "[TweViewsUseAutoMainView]\r\nvalue=\"" + value + "\"\r\n");
}

std::string Apply(const std::string& choices) {
    return "click OK\nopen bracket.prt\npress TweViews\n" + choices + "click ApplyBt\nshow drawing-views\n";
}

class TweViews : public ::testing::TestWithParam<std::string> {};

// The sets: seven or fourteen views, their displays, and each projection
// 50 units from the view it belongs to.
TEST_P(TweViews, PlacesTheViewSetsWithTheirDisplays) {
    struct Case {
        const char* set;
        size_t count;
        const char* first_display;
        const char* second_display;
    };
    const Case cases[] = {
        {"six-hidden", 7, "2/15", ""},
        {"six-nohidden", 7, "3/15", ""},
        {"twelve", 14, "3/15", "2/15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        Host h(GetParam());
        Part(h, "bracket", "100 60 20");
        Session r = h.play(Apply(std::string("radio ViewsRadio ") + c.set + "\n") + "show windows\nshow models\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("dialog TweViews opened")) << r.text();
        EXPECT_TRUE(r.has("drawing-views BRACKET-12.DRW count " + std::to_string(c.count) + " formats-hidden 1"))
            << r.text();
        EXPECT_TRUE(r.has("model BRACKET-12.DRW new modified")) << r.text();
        EXPECT_EQ(r.starting("window ").back().find("BRACKET-12.DRW current") != std::string::npos, true)
            << r.text();
        EXPECT_TRUE(r.containing("box ").empty()) << r.text();
        NoLeak(r);
        std::vector<View> v = Views(r);
        ASSERT_EQ(v.size(), c.count) << r.text();
        for (size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i].display, i < 7 ? c.first_display : c.second_display) << v[i].line;

        for (size_t base : c.count == 14 ? std::vector<size_t>{0, 7} : std::vector<size_t>{0}) {
            const View &g = v[base], &b = v[base + 1], &a = v[base + 2], &l = v[base + 3], &rt = v[base + 4],
                       &k = v[base + 5], &p = v[base + 6];
            EXPECT_EQ(g.kind, "general");
            EXPECT_EQ(p.kind, "general");
            EXPECT_TRUE(b.line.find("projection of " + std::to_string(g.id) + " below") != std::string::npos);
            EXPECT_TRUE(a.line.find("projection of " + std::to_string(g.id) + " above") != std::string::npos);
            EXPECT_TRUE(l.line.find("projection of " + std::to_string(g.id) + " left") != std::string::npos);
            EXPECT_TRUE(rt.line.find("projection of " + std::to_string(g.id) + " right") != std::string::npos);
            EXPECT_TRUE(k.line.find("projection of " + std::to_string(rt.id) + " right") != std::string::npos);
            EXPECT_NEAR(g.y0 - b.y1, 50, 1e-6);
            EXPECT_NEAR(a.y0 - g.y1, 50, 1e-6);
            EXPECT_NEAR(g.x0 - l.x1, 50, 1e-6);
            EXPECT_NEAR(rt.x0 - g.x1, 50, 1e-6);
            EXPECT_NEAR(k.x0 - rt.x1, 50, 1e-6);
            // The pictorial view hangs off the below view's lower right corner.
            EXPECT_GT(p.x0, b.x0);
            EXPECT_LT(p.y1, b.y0);
        }
        // The main view: 100 by 60 at (200, 600).
        EXPECT_NEAR(v[0].x0, 150, 1e-6);
        EXPECT_NEAR(v[0].y0, 570, 1e-6);
        EXPECT_NEAR(v[0].x1, 250, 1e-6);
        EXPECT_NEAR(v[0].y1, 630, 1e-6);
        if (c.count == 14) {
            double x = 100 * 0.5 + std::max(v[5].x1, v[6].x1) + (v[3].x1 - v[3].x0) + 200;
            EXPECT_NEAR((v[7].x0 + v[7].x1) / 2, x, 1e-6);
            EXPECT_NEAR((v[7].y0 + v[7].y1) / 2, 600, 1e-6);
        }
    }
}

// "main-h" turns a higher main view, "main-v" a wider or square one.
TEST_P(TweViews, TurnsTheMainViewByTheChosenDirection) {
    struct Case {
        const char* direction;
        const char* extents;
        double x0, y0, x1, y1;
        const char* orientation;
    };
    const Case cases[] = {
        {"main-h", "60 100 10", 150, 570, 250, 630, "0 1 0 | -1 0 0 | 0 0 1"},
        {"main-h", "100 100 10", 150, 550, 250, 650, "1 0 0 | 0 1 0 | 0 0 1"},
        {"main-v", "100 100 10", 150, 550, 250, 650, "0 1 0 | -1 0 0 | 0 0 1"},
        {"main-v", "60 100 10", 170, 550, 230, 650, "1 0 0 | 0 1 0 | 0 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + c.extents);
        Host h(GetParam());
        Part(h, "bracket", c.extents);
        AutoMainView(h, " 1 ");  // the current (snapped) view, blanks around the value
        Session r = h.play(Apply(std::string("radio DirectionRadio ") + c.direction + "\n"));
        ASSERT_EQ(r.status, 0) << r.text();
        std::vector<View> v = Views(r);
        ASSERT_EQ(v.size(), 7u) << r.text();
        EXPECT_NEAR(v[0].x0, c.x0, 1e-6) << v[0].line;
        EXPECT_NEAR(v[0].y0, c.y0, 1e-6) << v[0].line;
        EXPECT_NEAR(v[0].x1, c.x1, 1e-6) << v[0].line;
        EXPECT_NEAR(v[0].y1, c.y1, 1e-6) << v[0].line;
        EXPECT_EQ(v[0].orientation, c.orientation) << v[0].line;
        NoLeak(r);
    }
}

// Without the setting "1" the main view lies with its largest extent across
// and its smallest along the viewing direction, and the model's view is
// kept; with "1" the model's view is snapped and taken as it is.
TEST_P(TweViews, OrientsTheMainViewByTheModelOutline) {
    struct Case {
        const char* extents;
        const char* setting;  // nullptr: no settings file
        double w, h;
        bool snapped;  // the model's view afterwards: snapped, else as before
    };
    const Case cases[] = {
        {"100 20 50", nullptr, 100, 50, false},  {"20 50 100", "0", 100, 50, false},
        {"50 20 100", "", 100, 50, false},       {"20 100 50", nullptr, 100, 50, false},
        {"50 100 20", nullptr, 100, 50, false},  {"100 50 20", nullptr, 100, 50, false},
        {"10.9 10.2 5", nullptr, 10.9, 10.2, false}, {"100 20 50", "1", 100, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.extents) + " setting " + (c.setting ? c.setting : "missing"));
        Host h(GetParam());
        Part(h, "bracket", c.extents);
        if (c.setting)
            AutoMainView(h, c.setting);
        else
            std::filesystem::remove(h.plugin_dir + "/text/BWconfig/BwConfig.ini");
        Session r = h.play("click OK\nopen bracket.prt\nview rotate x 30\nshow view\npress TweViews\nclick ApplyBt\n"
                           "show drawing-views\nwindow BRACKET.PRT\nshow view\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::vector<View> v = Views(r);
        ASSERT_EQ(v.size(), 7u) << r.text();
        EXPECT_NEAR(v[0].x1 - v[0].x0, c.w, 1e-6) << v[0].line;
        EXPECT_NEAR(v[0].y1 - v[0].y0, c.h, 1e-6) << v[0].line;
        auto views = r.starting("view ");
        ASSERT_EQ(views.size(), 2u) << r.text();
        std::string before = views[0].substr(0, views[0].find(" repaints"));
        std::string after = views[1].substr(0, views[1].find(" repaints"));
        if (c.snapped)
            EXPECT_EQ(after.substr(after.find(':')), ": 1 0 0 0 | 0 1 0 0 | 0 0 1 0 | 0 0 0 1");
        else
            EXPECT_EQ(before, after);
        NoLeak(r);
    }
}

TEST_P(TweViews, NamesTheDrawingAfterTheModel) {
    const std::string n28(28, 'M'), n29 = "ABCDEFGH" + std::string(21, 'X'), n31 = "ABCDEFGH" + std::string(23, 'Y');
    struct Case {
        std::string model, drawing;
    };
    // A 31-character model name fills the drawing's model record to its end.
    const Case cases[] = {{"bracket", "BRACKET-12"}, {n28, n28 + "-12"}, {n29, "ABCDEFGH-12"}, {n31, "ABCDEFGH-12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Host h(GetParam());
        Part(h, c.model, "100 60 20");
        Session r = h.play("click OK\nopen " + c.model + ".prt\npress TweViews\nclick ApplyBt\nshow drawing-views\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("drawing-views " + c.drawing + ".DRW count 7 formats-hidden 1")) << r.text();
        NoLeak(r);
    }
}

TEST_P(TweViews, OpensAnExistingDrawingWithoutTheDialog) {
    Host h(GetParam());
    Part(h, "bracket", "100 60 20");
    h.write("work/bracket-12.drw.1", "{\"sheets\":[{\"size\":\"A3\"}],\"models\":[\"BRACKET.PRT\"]}");
    Session r = h.play("click OK\nopen bracket.prt\npress TweViews\nshow windows\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.containing("dialog TweViews").empty()) << r.text();
    EXPECT_TRUE(r.starting("window ").back().find("BRACKET-12.DRW current") != std::string::npos) << r.text();
    NoLeak(r);
}

TEST_P(TweViews, ExportsTheDrawingToTheDesktopWhenChecked) {
    for (bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        Host h(GetParam());
        Part(h, "bracket", "100 60 20");
        Session r = h.play(Apply(checked ? "check ExportCheckButton on\n" : ""));
        ASSERT_EQ(r.status, 0) << r.text();
        std::vector<std::string> written;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(h.profile + "/Desktop", ec))
            written.push_back(e.path().filename().string());
        if (checked) {
            ASSERT_EQ(written.size(), 1u) << r.text();
            EXPECT_EQ(written[0].rfind("BRACKET-12", 0), 0u) << written[0];
            EXPECT_TRUE(r.has(Box("\\t已导出到桌面\\t"))) << r.text();
        } else {
            EXPECT_TRUE(written.empty()) << r.text();
            EXPECT_TRUE(r.containing("box ").empty()) << r.text();
        }
        NoLeak(r);
    }
}

// Projected views the host refuses leave the drawing with its main view:
// a box names the drawing, and the export's own text follows it.
TEST_P(TweViews, ViewsThatCouldNotBeMadeAreTold) {
    for (const char* views : {"six-nohidden", "twelve"}) {
        SCOPED_TRACE(views);
        Host h(GetParam());
        Part(h, "bracket", "100 60 20");
        Session r = h.play(std::string("click OK\nopen bracket.prt\nfail ProDrawingProjectedviewCreate -1\n"
                                       "press TweViews\nradio ViewsRadio ") +
                           views + "\ncheck ExportCheckButton on\nclick ApplyBt\nshow drawing-views\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "), (std::vector<std::string>{Box("\\tBRACKET-12.DRW的视图未能全部创建\\t"),
                                                                Box("\\t已导出到桌面\\t")}))
            << r.text();
        NoLeak(r);
    }
}

// The DWG goes to the desktop or nowhere: without a desktop folder nothing
// is written (no file at the root of the drive) and the box says so; a
// refused export is not reported as done.
TEST_P(TweViews, ExportWithoutDesktopOrRefusedSaysSo) {
    struct Case {
        const char* fail;
        const char* box;
    } cases[] = {
        {"SHGetSpecialFolderPathW 1", "\\t未找到桌面目录，未导出DWG\\t"},
        {"Pro2dExport -1", "\\tDWG导出到桌面失败\\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        Host h(GetParam());
        Part(h, "bracket", "100 60 20");
        std::string trail = Apply("check ExportCheckButton on\n");
        trail.insert(trail.find('\n') + 1, std::string("fail ") + c.fail + "\n");
        Session r = h.play(trail);
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        EXPECT_FALSE(std::filesystem::exists("/BRACKET-12.dwg"));
        EXPECT_FALSE(std::filesystem::exists("/BRACKET-12"));
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{Box(c.box)}) << r.text();
        EXPECT_EQ(Views(r).size(), 7u) << r.text();  // the drawing itself is made
        NoLeak(r);
    }
}

// Creation and main-view failures: the plain box (or nothing), the working
// directory as before, no views.
TEST_P(TweViews, ReportsCreationAndMainViewFailures) {
    struct Case {
        const char* name;
        const char* setup;
        const char* box;    // "" for none
        bool drawing_made;  // the drawing exists, without views
    };
    const Case cases[] = {
        {"drawing exists", "fail ProDrawingFromTmpltCreate -5\n", "十二视图已存在", false},
        {"template missing", "", "未找到可用模板（bw.drw）", false},
        {"creation errors", "fail ProDrawingFromTmpltCreate -57\n", "PRO_TK_DWGCREATE_ERRORS", false},
        {"no permission", "fail ProDrawingFromTmpltCreate -59\n", "PRO_TK_NO_PERMISSION", false},
        {"other creation status", "fail ProDrawingFromTmpltCreate -3\n", "", false},
        {"bad inputs", "fail ProDrawingGeneralviewCreate -2\n", "PRO_TK_BAD_INPUTS", true},
        {"bad sheet", "fail ProDrawingGeneralviewCreate -50\n", "PRO_TK_CRE_VIEW_BAD_SHEET", true},
        {"bad model", "fail ProDrawingGeneralviewCreate -51\n", "PRO_TK_CRE_VIEW_BAD_MODEL", true},
        {"bad explode", "fail ProDrawingGeneralviewCreate -54\n", "PRO_TK_CRE_VIEW_BAD_EXPLODE", true},
        {"general error", "fail ProDrawingGeneralviewCreate -1\n", "PRO_TK_GENERAL_ERROR", true},
        {"other view status", "fail ProDrawingGeneralviewCreate -3\n", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Part(h, "bracket", "100 60 20");
        if (std::string(c.name) == "template missing") std::filesystem::remove(h.plugin_dir + "/tp/bw.drw");
        Session r = h.play(std::string("click OK\nshow workdir\nopen bracket.prt\n") + c.setup +
                           "press TweViews\nclick ApplyBt\nshow workdir\nshow drawing-views BRACKET-12.DRW\n");
        ASSERT_EQ(r.status, 0) << r.text();
        if (*c.box)
            EXPECT_TRUE(r.has(std::string("box plain \"") + c.box + "\"")) << r.text();
        else
            EXPECT_TRUE(r.containing("box ").empty()) << r.text();
        EXPECT_TRUE(r.has(c.drawing_made ? "drawing-views BRACKET-12.DRW count 0 formats-hidden 1"
                                         : "drawing-views BRACKET-12.DRW not in session"))
            << r.text();
        auto dirs = r.starting("workdir ");
        ASSERT_EQ(dirs.size(), 2u) << r.text();
        EXPECT_EQ(dirs[0], dirs[1]);
        EXPECT_TRUE(r.has("dialog TweViews exit 0")) << r.text();
        NoLeak(r);
    }
}

TEST_P(TweViews, RefusesASelectionThatIsNoSinglePartOrAssembly) {
    Host h(GetParam());
    h.write("work/a.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"}]}");
    h.write("work/p.prt.1", "{\"features\":[{\"id\":1,\"type\":\"datum-plane\",\"name\":\"RIGHT\"}]}");
    Session r = h.play("click OK\nopen a.asm\nselect P/feature:1\npress TweViews\nselect P\npress TweViews\n"
                       "click ApplyBt\nshow drawing-views P-12.DRW\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has(Box("\\t当前模式仅可选择零件或者组件\\t"))) << r.text();
    EXPECT_TRUE(r.has("drawing-views P-12.DRW count 7 formats-hidden 1")) << r.text();
    NoLeak(r);
}

// Characters of a UTF-8 text, as the host's wide text counts them.
size_t Chars(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// A desktop of any depth: desktop + "\\" + a 31-character drawing name of
// 260 characters is exported whole, one of 280 is refused (the host takes a
// ProPath), and nothing is written past a buffer on the way (the sanitizer
// build runs this too).
TEST_P(TweViews, ExportsToADeepDesktopOrRefusesWhatCannotBeNamed) {
    struct Case {
        const char* unit;   // one character of the folder names and the model name
        size_t joined;      // characters of desktop + "\\" + drawing name
        bool written;
    };
    const Case cases[] = {{"d", 260, true}, {"d", 280, false}, {"桌", 260, true}, {"桌", 280, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.joined));
        Host h(GetParam());
        std::string model;
        for (int i = 0; i < 28; ++i) model += std::string(c.unit) == "d" ? "M" : "支";
        const std::string drawing = model + "-12";
        ASSERT_EQ(Chars(drawing), 31u);
        // "Z:" + profile + "/Desktop" is the desktop the plug-in is given.
        std::string profile = h.root + "/deep";
        size_t want = c.joined - 1 - Chars(drawing) - 2 - std::string("/Desktop").size();
        ASSERT_GT(want, Chars(profile) + 2);
        while (Chars(profile) < want) {
            size_t part = std::min<size_t>(60, want - Chars(profile) - 1);
            profile += "/";
            for (size_t i = 0; i < part; ++i) profile += c.unit;
        }
        ASSERT_EQ(Chars(profile), want);
        std::filesystem::create_directories(profile + "/Desktop");
        h.options.profile = profile;
        h.write("work/" + model + ".prt.1", "{\"outline\":[[0,0,0],[100,60,20]]}");
        Session r = h.play("click OK\nopen " + model + ".prt\npress TweViews\ncheck ExportCheckButton on\n"
                           "click ApplyBt\nshow drawing-views\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::vector<std::string> written;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(profile + "/Desktop", ec))
            written.push_back(e.path().filename().string());
        if (c.written) {
            ASSERT_EQ(written, std::vector<std::string>{drawing + ".dwg"}) << r.text();
            ASSERT_EQ(r.starting("file written ").size(), 1u) << r.text();
            std::string line = r.starting("file written ")[0];
            EXPECT_EQ(Chars(line.substr(0, line.find(" (DWG of"))), std::string("file written ").size() + c.joined + 4)
                << line;
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{Box("\\t已导出到桌面\\t")}) << r.text();
        } else {
            EXPECT_TRUE(written.empty()) << r.text();
            EXPECT_TRUE(r.starting("file written").empty()) << r.text();
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{Box("\\tDWG导出到桌面失败\\t")}) << r.text();
        }
        EXPECT_TRUE(r.has("drawing-views " + drawing + ".DRW count 7 formats-hidden 1")) << r.text();
        NoLeak(r);
    }
}

// Two long names of one stem give one drawing name (BRACKET_-12): the
// drawing made for the left bracket is not opened as the right one's; the
// plain box names it and the model it shows, and no dialog or drawing
// follows. The left bracket still opens its own.
TEST_P(TweViews, ADrawingOfAnotherModelIsNotOpenedAsTheModelsOwn) {
    Host h(GetParam());
    Part(h, "bracket_left_side_weldment_001", "100 60 20");
    Part(h, "bracket_right_side_weldment_01", "100 60 20");
    Session r = h.play(
        "click OK\nopen bracket_left_side_weldment_001.prt\npress TweViews\nclick ApplyBt\n"
        "open bracket_right_side_weldment_01.prt\npress TweViews\nshow windows\n"
        "open bracket_left_side_weldment_001.prt\npress TweViews\nshow windows\nshow drawing BRACKET_-12.DRW\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(r.starting("box "),
              std::vector<std::string>{"box plain \"工程图“BRACKET_-12.DRW”显示的是模型“BRACKET_LEFT_SIDE_WELDMENT_001.PRT”，"
                                       "不是模型“BRACKET_RIGHT_SIDE_WELDMENT_01.PRT”的工程图，未打开也未新建工程图。\""})
        << r.text();
    EXPECT_EQ(r.containing("dialog TweViews opened").size(), 1u) << r.text();
    EXPECT_TRUE(r.has("drawing BRACKET_-12.DRW models BRACKET_LEFT_SIDE_WELDMENT_001.PRT current-sheet 1")) << r.text();
    EXPECT_TRUE(r.has("window 2 BRACKET_RIGHT_SIDE_WELDMENT_01.PRT current")) << r.text();
    EXPECT_TRUE(r.has("window 1 BRACKET_-12.DRW current")) << r.text();
    NoLeak(r);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, TweViews, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
