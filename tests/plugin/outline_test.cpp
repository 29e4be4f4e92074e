// The outline and sheet-size buttons of the parameter dialog, through the host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Caption text appended to every "box product" line the tests expect. Plain boxes such as kNoModel
// end without it, so a whole-line comparison must pick the right form.
const char* const kCaption = " caption \"Brasswork 设计工具\"";
// The whole transcript line for the outline button's completion box. r.has compares whole lines,
// so the escaped tabs and the caption must match exactly.
const std::string kOutlineDone =
    std::string("box product \"\\t外形尺寸参数批量创建/更新完成|欢迎加入 Brasswork 用户交流群\\t\"") + kCaption;
// The sheet-size button's completion line; it has the same form as kOutlineDone with its own text.
const std::string kSheetDone =
    std::string("box product \"\\t图幅大小参数批量创建/更新完成|欢迎加入 Brasswork 用户交流群\\t\"") + kCaption;
// The box shown when the opened model is neither an assembly nor a manufacturing model; opening
// p.prt below produces it.
const std::string kWrongEnv = std::string("box product \"当前环境不是组件/制造，无法执行此操作\"") + kCaption;
// The box for a model set with nothing in it. It is a plain box, so it carries no caption.
const std::string kNoModel = "box plain \"当前模型中没有合适的子零件/组件\"";

// std::to_string prints six decimals, so Num(7.75) gives "7.750000". Extents reach the host as
// JSON numbers rounded at the sixth decimal.
std::string Num(double v) {
    std::string s = std::to_string(v);
    return s;
}
// A part whose surfaces span the box from the origin to (x, y, z): two
// surfaces, one at each corner, so that the box needs both.
std::string Block(double x, double y, double z, const std::string& params = "") {
    // Each surface covers half of each side. For Block(100, 50, 10), the surfaces span
    // (0,0,0)-(50,25,5) and (50,25,5)-(100,50,10). Only their union gives 100×50×10, so an outline
    // built from one surface would fail the test.
    return "{\"parameters\":[" + params + "],\"surfaces\":[{\"id\":1,\"min\":[0,0,0],\"max\":[" + Num(x / 2) + "," +
           Num(y / 2) + "," + Num(z / 2) + "]},{\"id\":2,\"min\":[" + Num(x / 2) + "," + Num(y / 2) + "," +
           Num(z / 2) + "],\"max\":[" + Num(x) + "," + Num(y) + "," + Num(z) + "]}]}";
}
// model is the component's file name. extra is raw JSON appended inside the feature object and
// must begin with a comma, for example ",\"placement\":[200,0,0]".
struct Comp {
    std::string model, extra;
};
// Component ids count up from 10 in list order. An empty list gives {"features":[]}, which the
// tests use as an assembly with no components.
std::string Asm(const std::vector<Comp>& comps) {
    std::string s = "{\"features\":[";
    int id = 10;
    // A comma goes before every component but the first, so the JSON array stays well formed.
    for (size_t i = 0; i < comps.size(); ++i)
        s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(id++) +
             ",\"type\":\"component\",\"model\":\"" + comps[i].model + "\"" + comps[i].extra + "}";
    return s + "]}";
}

// The value of the parameter in the last "show params MODEL", "none" without it.
std::string ValueOf(const Session& r, const std::string& model, const std::string& name) {
    // The map is cleared at each header for the model, so only the last "show params" of that
    // model counts. A header for another model turns in off, so its param lines are skipped.
    std::map<std::string, std::string> params;
    bool in = false;
    for (auto& l : r.lines) {
        // rfind with position 0 only tests for a prefix.
        if (l.rfind("params ", 0) == 0) {
            in = l.rfind("params " + model + ":", 0) == 0;
            if (in) params.clear();
        } else if (in && l.rfind("param ", 0) == 0) {
            // The name runs from column 6 to the next blank, and the rest is the type and value.
            // "param OL string \"3×2×1\"" maps OL to string "3×2×1".
            auto sp = l.find(' ', 6);
            params[l.substr(6, sp - 6)] = l.substr(sp + 1);
        }
    }
    // "none" covers both a model shown without the parameter and a model never shown.
    auto it = params.find(name);
    return it == params.end() ? "none" : it->second;
}
// The form a string parameter's value takes after its name in a param line.
std::string Str(const std::string& text) { return "string \"" + text + "\""; }

// Any transcript line containing "leak" fails the test, and the whole transcript is printed with
// it.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// Each test runs once for each deliverable that bwtest::deliverables() returns, and that value is
// passed to every Host.
class Outline : public ::testing::TestWithParam<std::string> {};

// Ordering and rounding traced from the cases. {15.5,120,80} stays 15.5×120×80 with largest_first
// off and becomes 120×80×15.5 with it on. 99.6 at 0 decimals gives 100, and 0.04 at 1 decimal
// gives 0. Trailing zeros are dropped, so 15.5 at 2 decimals stays 15.5. The last case expects
// 1234.57 although three decimals are asked.
TEST_P(Outline, ExtentsAreRoundedAndOrdered) {
    struct Case {
        double x, y, z;
        std::string decimals;
        bool largest_first;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {120, 80, 15.5, "2", false, "120×80×15.5"},   {120, 80, 15.5, "2", true, "120×80×15.5"},
        {15.5, 120, 80, "2", false, "15.5×120×80"},   {15.5, 120, 80, "2", true, "120×80×15.5"},
        {50, 50, 10, "2", true, "50×50×10"},          {10, 50, 50, "0", true, "50×50×10"},
        {20, 10, 30, "0", true, "30×20×10"},          {99.6, 10, 10, "0", false, "100×10×10"},
        {0.04, 1, 1, "1", false, "0×1×1"},            {1234.567, 1, 1, "3", false, "1234.57×1×1"},
    };
    for (const Case& c : cases) {
        // A fresh Host for each case, so no model, parameter or stored setting carries over
        // between cases.
        Host h(GetParam());
        h.write("work/a.asm.1", Asm({{"blk.prt", ""}}));
        h.write("work/blk.prt.1", Block(c.x, c.y, c.z));
        // The script sets the name, the order check and the decimals before pressing the button.
        // The typed name "Outline" is read back as OUTLINE.
        Session r = h.play(std::string("click OK\nopen a.asm\npress BwParams\nset outlinePname Outline\n") +
                           "check BwOutlineOrder " + (c.largest_first ? "on" : "off") +
                           "\noption-menu BwOutlineNum " + c.decimals +
                           "\nclick BwOutline\nclose\nshow params BLK.PRT\nshow params A.ASM\n");
        // A nonzero status means the script did not finish; ASSERT stops this case before the
        // value checks.
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(ValueOf(r, "BLK.PRT", "OUTLINE"), Str(c.expected)) << c.x << " " << c.y << " " << c.z << "\n"
                                                                      << r.text();
        // "Part" is the resource's choice: the assembly itself is not in the set.
        EXPECT_EQ(ValueOf(r, "A.ASM", "OUTLINE"), "none");
        EXPECT_TRUE(r.has(kOutlineDone)) << r.text();
        // After writing, the tree of the opened assembly is refreshed.
        EXPECT_TRUE(r.has("model tree refreshed A.ASM")) << r.text();
        NoLeak(r);
    }
}

// Traced with the placements: P at the origin spans x 0..100 and y 0..50. In SUB, P turned becomes
// x -50..0, y 0..100, which gives SUB 50×100×10. TOP moves SUB to x 150..200, so the union is
// 200×100×10. The two far.prt components, at ±1000, would widen that, but one is suppressed and
// one is invisible. Neither widens it, and FAR.PRT gets no value.
TEST_P(Outline, AssembliesMeasureTheirVisiblePartsWherePlaced) {
    Host h(GetParam());
    // SUB turns P a quarter about z: (x, y, z) -> (-y, x, z); TOP moves SUB by 200 along x.
    h.write("work/top.asm.1", Asm({{"p.prt", ""},
                                   {"sub.asm", ",\"placement\":[200,0,0]"},
                                   {"far.prt", ",\"placement\":[1000,0,0],\"status\":\"suppressed\""},
                                   {"far.prt", ",\"placement\":[-1000,0,0],\"visible\":false"}}));
    h.write("work/sub.asm.1",
            Asm({{"p.prt", ",\"placement\":[[0,1,0,0],[-1,0,0,0],[0,0,1,0],[0,0,0,1]]"}}));
    h.write("work/p.prt.1", Block(100, 50, 10));
    h.write("work/far.prt.1", Block(1, 1, 1));
    // AsmAndPart puts the assemblies in the set, so TOP.ASM and SUB.ASM get OL. In the first test
    // the default left A.ASM out.
    Session r = h.play("click OK\nopen top.asm\npress BwParams\nradio TypeRadio2 AsmAndPart\nset outlinePname OL\n"
                       "check BwOutlineOrder off\noption-menu BwOutlineNum 0\nclick BwOutline\nclose\n"
                       "show params TOP.ASM\nshow params SUB.ASM\nshow params P.PRT\nshow params FAR.PRT\n"
                       "show models\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(ValueOf(r, "TOP.ASM", "OL"), Str("200×100×10")) << r.text();
    EXPECT_EQ(ValueOf(r, "SUB.ASM", "OL"), Str("50×100×10"));
    EXPECT_EQ(ValueOf(r, "P.PRT", "OL"), Str("100×50×10"));
    // FAR.PRT is only placed by the suppressed and the invisible component, and it gets no
    // parameter.
    EXPECT_EQ(ValueOf(r, "FAR.PRT", "OL"), "none");
    EXPECT_TRUE(r.has(kOutlineDone));
    // Written in memory only.
    EXPECT_TRUE(r.has("model TOP.ASM version 1 modified")) << r.text();
    NoLeak(r);
}

// A part turned at any angle in its assembly is measured by all the corners
// of its extent boxes; quarter turns measure as they always did.
TEST_P(Outline, AssembliesMeasurePartsTurnedAtAnyAngle) {
    // Rows of a turn about z by the angle (row vectors), as a placement.
    auto turn = [](double c, double s) {
        // Four %.17g numbers and the fixed text fit well within 200 bytes. %.17g keeps each double
        // exact, so the host sees the same angle.
        char buf[200];
        std::snprintf(buf, sizeof buf, ",\"placement\":[[%.17g,%.17g,0,0],[%.17g,%.17g,0,0],[0,0,1,0],[0,0,0,1]]", c,
                      s, -s, c);
        return std::string(buf);
    };
    // A part of one surface whose box spans the origin to (x, y, z).
    auto whole = [](double x, double y, double z) {
        return "{\"surfaces\":[{\"id\":1,\"min\":[0,0,0],\"max\":[" + Num(x) + "," + Num(y) + "," + Num(z) + "]}]}";
    };
    // sqrt(0.5) is both cos and sin of 45 degrees.
    const double r45 = std::sqrt(0.5);
    struct Case {
        const char* name;
        std::string placement;
        std::string part;
        const char* expected;
    };
    // Worked extents: a 10 cube at 45 degrees spans 10·(cos+sin) = 14.142 in x and in y. The
    // 100×50 box at 30 degrees spans 100·0.866+50·0.5 = 111.603 in x and 100·0.5+50·0.866 = 93.301
    // in y. cos(M_PI/2) is about 6e-17, not 0, and it still reads 50×100×10 at three decimals.
    const std::vector<Case> cases = {
        {"cube at 45 degrees", turn(r45, r45), whole(10, 10, 10), "14.142×14.142×10"},
        {"box at 30 degrees", turn(std::sqrt(3.0) / 2, 0.5), whole(100, 50, 10), "111.603×93.301×10"},
        {"box unturned", "", whole(100, 50, 10), "100×50×10"},
        {"box at 90 degrees", turn(0, 1), whole(100, 50, 10), "50×100×10"},
        {"block at 90 degrees", turn(0, 1), Block(100, 50, 10), "50×100×10"},
        {"block at 180 degrees", turn(-1, 0), Block(100, 50, 10), "100×50×10"},
        {"block at 270 degrees", turn(0, -1), Block(100, 50, 10), "50×100×10"},
        {"block at 90 degrees with the host's rounding", turn(std::cos(M_PI / 2), std::sin(M_PI / 2)),
         Block(100, 50, 10), "50×100×10"},
    };
    for (const Case& c : cases) {
        // Failures inside the loop are labelled with the case name.
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        h.write("work/a.asm.1", Asm({{"p.prt", c.placement}}));
        h.write("work/p.prt.1", c.part);
        Session r = h.play("click OK\nopen a.asm\npress BwParams\nradio TypeRadio2 AsmAndPart\nset outlinePname OL\n"
                           "check BwOutlineOrder off\noption-menu BwOutlineNum 3\nclick BwOutline\nclose\n"
                           "show params A.ASM\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(ValueOf(r, "A.ASM", "OL"), Str(c.expected)) << r.text();
        EXPECT_TRUE(r.has(kOutlineDone)) << r.text();
        NoLeak(r);
    }
}

// First round: keyword " S td" loses its blanks and becomes "Std", which leaves out STD_BOLT.
// EMPTY has no surfaces, and OLD's existing OL "9×9×9" becomes 3×2×1. Second round: "o", "std" and
// "e" (the full-width comma also splits) leave out every part, so NEW is written nowhere. The
// completion box still shows.
TEST_P(Outline, ExistingParametersKeywordsAndModelsWithoutPoints) {
    Host h(GetParam());
    h.write("work/a.asm.1", Asm({{"old.prt", ""}, {"std_bolt.prt", ""}, {"empty.prt", ""}}));
    h.write("work/old.prt.1", Block(3, 2, 1, "{\"name\":\"OL\",\"type\":\"string\",\"value\":\"9×9×9\"}"));
    h.write("work/std_bolt.prt.1", Block(3, 2, 1));
    h.write("work/empty.prt.1", "{}");
    // The typed lower-case name "ol" is read back as OL.
    Session r = h.play("click OK\nopen a.asm\npress BwParams\nset outlinePname ol\nset InputKeyWords2 \" S td\"\n"
                       "check BwOutlineOrder on\nclick BwOutline\nshow params OLD.PRT\nshow params STD_BOLT.PRT\n"
                       "show params EMPTY.PRT\nset InputKeyWords2 \"o，std,e\"\nset outlinePname NEW\nclick BwOutline\n"
                       "close\nshow params OLD.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Keywords lose their spaces; the existing string parameter takes the text.
    EXPECT_EQ(ValueOf(r, "STD_BOLT.PRT", "OL"), "none") << r.text();
    EXPECT_EQ(ValueOf(r, "EMPTY.PRT", "OL"), "none");
    EXPECT_EQ(ValueOf(r, "OLD.PRT", "NEW"), "none");
    EXPECT_EQ(ValueOf(r, "OLD.PRT", "OL"), Str("3×2×1")) << r.text();
    // Both presses report completion, including the second one, which wrote to no model.
    EXPECT_EQ(r.containing("外形尺寸参数批量创建/更新完成").size(), 2u);
    NoLeak(r);
}

// Opening a part gives the wrong-environment box and writes nothing. An empty assembly gives the
// no-model box. A manufacturing model works on its assembly a.asm: with largest-first on,
// Block(4,5,6) gives 6×5×4, and a.asm's tree is refreshed.
TEST_P(Outline, WrongEnvironmentsAndEmptySets) {
    struct Case {
        std::string open, radio, box;
        bool done;
    };
    const std::vector<Case> cases = {
        {"p.prt", "Part", kWrongEnv, false},
        {"bare.asm", "Part", kNoModel, false},
        {"m.mfg", "Part", "", true},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        h.write("work/a.asm.1", Asm({{"p.prt", ""}}));
        h.write("work/bare.asm.1", Asm({}));
        h.write("work/m.mfg.1", "{\"assembly\":\"a.asm\"}");
        h.write("work/p.prt.1", Block(4, 5, 6));
        Session r = h.play("click OK\nopen " + c.open + "\npress BwParams\nradio TypeRadio2 " + c.radio +
                           "\nset outlinePname OL\noption-menu BwOutlineNum 1\ncheck BwOutlineOrder on\nclick BwOutline\n"
                           "close\nshow params P.PRT\nshow file text/BWconfig/BwParams.ini\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // An empty box field means the case expects no particular box; only the completion line is
        // checked.
        if (!c.box.empty()) {
            EXPECT_TRUE(r.has(c.box)) << c.open << "\n" << r.text();
        }
        EXPECT_EQ(r.has(kOutlineDone), c.done) << c.open << "\n" << r.text();
        EXPECT_EQ(ValueOf(r, "P.PRT", "OL"), c.done ? Str("6×5×4") : "none") << r.text();
        if (c.done) {
            EXPECT_TRUE(r.has("model tree refreshed A.ASM")) << r.text();
        }
        NoLeak(r);
    }
}

// Each model takes the sizes of the drawing with its own name, joined by commas in sheet order
// with repeats kept, as A4,A4 shows. top.drw lists no models and still gives TOP.ASM its sizes.
// C.PRT and SUB.ASM have no drawing and get nothing. A.PRT's "old" value is replaced.
TEST_P(Outline, SheetSizesComeFromTheSameNameDrawing) {
    Host h(GetParam());
    h.write("work/top.asm.1", Asm({{"a.prt", ""}, {"b.prt", ""}, {"c.prt", ""}, {"sub.asm", ""}}));
    h.write("work/sub.asm.1", Asm({{"a.prt", ""}}));
    h.write("work/a.prt.1", Block(1, 1, 1, "{\"name\":\"SHEETS\",\"type\":\"string\",\"value\":\"old\"}"));
    h.write("work/b.prt.1", Block(1, 1, 1));
    h.write("work/c.prt.1", Block(1, 1, 1));
    h.write("work/a.drw.1", "{\"sheets\":[{\"size\":\"A4\"},{\"size\":\"A4\"}],\"models\":[\"A.PRT\"]}");
    h.write("work/b.drw.1", "{\"sheets\":[{\"size\":\"A3\"}],\"models\":[\"B.PRT\"]}");
    h.write("work/top.drw.1", "{\"sheets\":[{\"size\":\"A0\"},{\"size\":\"A1\"},{\"size\":\"A4H\"}]}");
    Session r = h.play("click OK\nopen top.asm\npress BwParams\nradio TypeRadio2 AsmAndPart\nset shSizePname Sheets\n"
                       "click BwSheetSize\nclose\nshow params TOP.ASM\nshow params SUB.ASM\nshow params A.PRT\n"
                       "show params B.PRT\nshow params C.PRT\nshow models\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(ValueOf(r, "TOP.ASM", "SHEETS"), Str("A0,A1,A4H")) << r.text();
    EXPECT_EQ(ValueOf(r, "A.PRT", "SHEETS"), Str("A4,A4"));
    EXPECT_EQ(ValueOf(r, "B.PRT", "SHEETS"), Str("A3"));
    EXPECT_EQ(ValueOf(r, "C.PRT", "SHEETS"), "none");
    EXPECT_EQ(ValueOf(r, "SUB.ASM", "SHEETS"), "none");
    // The drawings stay loaded.
    EXPECT_EQ(r.starting("model A.DRW").size(), 1u) << r.text();
    EXPECT_TRUE(r.has(kSheetDone)) << r.text();
    EXPECT_TRUE(r.has("model tree refreshed TOP.ASM"));
    NoLeak(r);
}

TEST_P(Outline, SheetSizeOnlyOnAssemblies) {
    // Unlike the outline button, the sheet-size button does nothing on a part or a manufacturing
    // model. It shows no box, writes nothing and refreshes no tree.
    for (const std::string open : {"a.prt", "m.mfg"}) {
        Host h(GetParam());
        h.write("work/top.asm.1", Asm({{"a.prt", ""}}));
        h.write("work/m.mfg.1", "{\"assembly\":\"top.asm\"}");
        h.write("work/a.prt.1", Block(1, 1, 1));
        h.write("work/a.drw.1", "{\"sheets\":[{\"size\":\"A2\"}]}");
        Session r = h.play("click OK\nopen " + open + "\npress BwParams\nset shSizePname S\nclick BwSheetSize\nclose\n"
                           "show params A.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        EXPECT_EQ(ValueOf(r, "A.PRT", "S"), "none");
        EXPECT_TRUE(r.containing("model tree refreshed").empty());
        NoLeak(r);
    }
}

// A parameter name of blanks names nothing: typed, or stored and loaded
// at the next opening as an empty name, each button says the name is
// missing, writes nothing and tells of no success.
TEST_P(Outline, BlankParameterNamesWriteNothing) {
    // Both buttons give this box: once each on the first play and once each on the second.
    const std::string kNoName = "box plain \"参数名称不能为空,请重新输入!\"";
    Host h(GetParam());
    h.write("work/top.asm.1", Asm({{"a.prt", ""}}));
    h.write("work/a.prt.1", Block(3, 2, 1));
    h.write("work/a.drw.1", "{\"sheets\":[{\"size\":\"A2\"}],\"models\":[\"A.PRT\"]}");
    const std::string show = "show params TOP.ASM\nshow params A.PRT\n";
    Session r = h.play("click OK\nopen top.asm\npress BwParams\nradio TypeRadio2 AsmAndPart\n"
                       "set outlinePname \"     \"\nset shSizePname \"\t \"\nclick BwOutline\nclick BwSheetSize\nclose\n" +
                       show);
    ASSERT_EQ(r.status, 0) << r.text();
    // Exactly two boxes, one for each button, and no completion box follows either of them.
    EXPECT_EQ(r.starting("box "), std::vector<std::string>(2, kNoName)) << r.text();
    EXPECT_TRUE(r.has("params TOP.ASM: none")) << r.text();
    EXPECT_TRUE(r.has("params A.PRT: none")) << r.text();
    NoLeak(r);

    // The same Host is played again, so the settings file written by the first play is read when
    // the dialog opens. No set command is given, and the name panel shows the stored empty name.
    r = h.play("click OK\nopen top.asm\npress BwParams\nshow dialog\nclick BwOutline\nclick BwSheetSize\nclose\n" + show);
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("InputPanel outlinePname \"\"")) << r.text();
    EXPECT_EQ(r.starting("box "), std::vector<std::string>(2, kNoName)) << r.text();
    EXPECT_TRUE(r.has("params TOP.ASM: none")) << r.text();
    EXPECT_TRUE(r.has("params A.PRT: none")) << r.text();
    NoLeak(r);
}

// A name the host refuses (a blank inside or in front, a tab, more than 31
// characters) is refused by both buttons before anything is written, and
// no completion text follows.
TEST_P(Outline, ParameterNamesTheHostRefusesWriteNothing) {
    // The five names are tried on both buttons, each on a fresh Host. Each pair must show exactly
    // the one box the case names.
    const std::string kIllegal = "box plain \"参数名称不合法,请重新输入!\"";
    const std::string kTooLong = "box plain \"参数名称长度不能超过31个字符,请重新输入!\"";
    struct Case {
        std::string name, box;
    };
    const std::vector<Case> cases = {{"外形 尺寸", kIllegal}, {" OUT1", kIllegal}, {"图 幅", kIllegal},
                                     {"R\tA", kIllegal},      {std::string(32, 'S'), kTooLong}};
    for (const Case& c : cases) {
        for (const char* button : {"BwOutline", "BwSheetSize"}) {
            Host h(GetParam());
            h.write("work/top.asm.1", Asm({{"a.prt", ""}}));
            h.write("work/a.prt.1", Block(3, 2, 1));
            h.write("work/a.drw.1", "{\"sheets\":[{\"size\":\"A2\"}],\"models\":[\"A.PRT\"]}");
            // Each button reads its own name panel, so the bad name goes into the panel of the
            // button pressed.
            const std::string panel = std::string(button) == "BwOutline" ? "outlinePname" : "shSizePname";
            Session r = h.play("click OK\nopen top.asm\npress BwParams\nradio TypeRadio2 AsmAndPart\nset " + panel +
                               " \"" + c.name + "\"\nclick " + button +
                               "\nclose\nshow params TOP.ASM\nshow params A.PRT\n");
            ASSERT_EQ(r.status, 0) << r.text();
            // Exactly one box: the refusal comes before any writing, and no completion box follows
            // it.
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << button << " " << c.name << "\n" << r.text();
            EXPECT_TRUE(r.has("params TOP.ASM: none")) << r.text();
            EXPECT_TRUE(r.has("params A.PRT: none")) << r.text();
            NoLeak(r);
        }
    }
}

// A parameter a relation drives refuses its new value: the model is named
// in place of the completion text, and the other models are written.
TEST_P(Outline, AModelThatRefusesItsValueIsNamed) {
    // The driven flag marks A.PRT's OUT as driven, so it keeps "old".
    const std::string driven = "{\"name\":\"OUT\",\"type\":\"string\",\"value\":\"old\",\"driven\":true}";
    for (const char* button : {"BwOutline", "BwSheetSize"}) {
        Host h(GetParam());
        h.write("work/top.asm.1", Asm({{"a.prt", ""}, {"b.prt", ""}}));
        h.write("work/a.prt.1", Block(3, 2, 1, driven));
        h.write("work/b.prt.1", Block(3, 2, 1));
        h.write("work/a.drw.1", "{\"sheets\":[{\"size\":\"A2\"}],\"models\":[\"A.PRT\"]}");
        h.write("work/b.drw.1", "{\"sheets\":[{\"size\":\"A3\"}],\"models\":[\"B.PRT\"]}");
        const bool outline = std::string(button) == "BwOutline";
        // With Part chosen, TOP.ASM is not in the set, so only A.PRT and B.PRT are tried.
        Session r = h.play(std::string("click OK\nopen top.asm\npress BwParams\nradio TypeRadio2 Part\nset ") +
                           (outline ? "outlinePname" : "shSizePname") + " OUT\nclick " + button +
                           "\nclose\nshow params A.PRT\nshow params B.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // The box's header names which button failed, and the failing models follow it after an
        // escaped newline.
        const std::string header = outline ? "以下模型未能写入外形尺寸参数" : "以下模型未能写入图幅参数";
        EXPECT_EQ(r.starting("box "),
                  std::vector<std::string>{"box product \"\\t" + header + "：\\nA.PRT\\t\"" + kCaption})
            << r.text();
        EXPECT_EQ(ValueOf(r, "A.PRT", "OUT"), Str("old"));
        // B.PRT is still written: 3×2×1 from its surfaces, or A3 from b.drw.
        EXPECT_EQ(ValueOf(r, "B.PRT", "OUT"), Str(outline ? "3×2×1" : "A3")) << r.text();
        NoLeak(r);
    }
}

// A part and an assembly of one name share one drawing name: the drawing
// gives its sheet sizes only to the model it shows.
TEST_P(Outline, SheetSizeGoesOnlyToTheModelTheDrawingShows) {
    // bolt7.drw lists only BOLT7.ASM, so BOLT7.PRT, which shares the drawing's name, gets nothing.
    Host h(GetParam());
    h.write("work/top.asm.1", Asm({{"bolt7.prt", ""}, {"bolt7.asm", ""}}));
    h.write("work/bolt7.asm.1", Asm({{"nut.prt", ""}}));
    h.write("work/bolt7.prt.1", Block(1, 1, 1));
    h.write("work/nut.prt.1", Block(1, 1, 1));
    h.write("work/bolt7.drw.1", "{\"sheets\":[{\"size\":\"A1\"}],\"models\":[\"BOLT7.ASM\"]}");
    Session r = h.play("click OK\nopen top.asm\npress BwParams\nradio TypeRadio2 AsmAndPart\nset shSizePname S\n"
                       "click BwSheetSize\nclose\nshow params BOLT7.ASM\nshow params BOLT7.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(ValueOf(r, "BOLT7.ASM", "S"), Str("A1")) << r.text();
    EXPECT_EQ(ValueOf(r, "BOLT7.PRT", "S"), "none") << r.text();
    // Only the completion box appears; BOLT7.PRT being passed over is not reported.
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{kSheetDone}) << r.text();
    NoLeak(r);
}

// On a part, the outline button gives the wrong-environment box once, and the sheet-size button
// shows none. Both still saved their settings first. "lost" is typed after the last press, and
// only close follows it, so it is never saved. The reopened dialog shows "外形".
TEST_P(Outline, SettingsAreSavedByBothButtons) {
    Host h(GetParam());
    h.write("work/p.prt.1", Block(1, 1, 1));
    // Both buttons save first, also when the current model then ends them.
    Session r = h.play("click OK\nopen p.prt\npress BwParams\nset outlinePname 外形\noption-menu BwOutlineNum 3\n"
                       "check BwOutlineOrder off\nclick BwOutline\nset shSizePname 图幅X\nclick BwSheetSize\n"
                       "set outlinePname lost\nclose\npress BwParams\nshow dialog\nclick Close\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(r.containing("当前环境不是组件/制造").size(), 1u) << r.text();
    // back() takes the last panel line, which comes from the reopened dialog's show dialog.
    EXPECT_EQ(r.starting("InputPanel outlinePname").back(), "InputPanel outlinePname \"外形\"") << r.text();
    EXPECT_EQ(r.starting("InputPanel shSizePname").back(), "InputPanel shSizePname \"图幅X\"");
    EXPECT_EQ(r.starting("CheckButton BwOutlineOrder").back(), "CheckButton BwOutlineOrder off");
    EXPECT_EQ(r.starting("OptionMenu BwOutlineNum").back(), "OptionMenu BwOutlineNum selected \"3\"");
    NoLeak(r);
}

// The suite is instantiated over every deliverable bwtest::deliverables() returns.
INSTANTIATE_TEST_SUITE_P(Deliverables, Outline, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
