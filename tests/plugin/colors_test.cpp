// Colours, transparency and box selection, through the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// A look with transparency T and colour 0.2 0.4 0.6, as the model files hold it.
std::string Look(const std::string& t) { return "[0.5,0.8,0.5,0.5," + t + ",0.2,0.4,0.6,1,1,1,0.2]"; }
// Text form that `show appearance` prints for Look(t): the twelve numbers map in order to ambient,
// diffuse, highlight, shininess, transparency, three colour values, three highlight-colour values
// and reflection, each shown with three decimals. Callers must pass t already formatted, e.g.
// "0.100", because it is pasted in unchanged.
std::string LookText(const std::string& t) {
    return "ambient 0.500 diffuse 0.800 highlight 0.500 shininess 0.500 transparency " + t +
           " colour 0.200 0.400 0.600 highlight-colour 1.000 1.000 1.000 reflection 0.200";
}
// What Appearance returns as the only line for a model that has no look of its own; tests compare
// against a one-element vector holding it.
const char* const kNoLook = "none";

// PAINT: three surfaces, 102 with a look of its own; BOX: PAINT three
// times and SUB, which holds PAINT twice; CELL: a manufacturing model of BOX.
void Models(Host& h, const std::string& model_look = "", const std::string& surface_look = Look("0.3")) {
    // An empty model_look leaves out the "appearance" key entirely, so PAINT has no look of its
    // own; otherwise the key is placed before "surfaces".
    std::string top = model_look.empty() ? "" : "\"appearance\":" + model_look + ",";
    // Only surface 102 carries a look, by default Look("0.3"); 101 and 103 have none, so a fresh
    // PAINT shows two lines: the model line and surface 102.
    h.write("work/paint.prt.1", "{" + top +
                                    "\"surfaces\":[{\"id\":101,\"min\":[0,0,0],\"max\":[1,1,1]},"
                                    "{\"id\":102,\"min\":[0,0,0],\"max\":[1,1,1],\"appearance\":" +
                                    surface_look + "},{\"id\":103,\"min\":[0,0,0],\"max\":[1,1,1]}]}");
    h.write("work/sub.asm.1",
            "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"paint.prt\"},"
            "{\"id\":6,\"type\":\"component\",\"model\":\"paint.prt\"}]}");
    // BOX holds PAINT directly as features 10, 11 and 13 and through SUB (feature 12) twice more,
    // so PAINT has five occurrences but BOX has only two distinct component models, PAINT.PRT and
    // SUB.ASM.
    h.write("work/box.asm.1",
            "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"paint.prt\"},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"paint.prt\"},"
            "{\"id\":12,\"type\":\"component\",\"model\":\"sub.asm\"},"
            "{\"id\":13,\"type\":\"component\",\"model\":\"paint.prt\"}]}");
    // Holds only a datum plane and no component feature, which the no-components test relies on.
    h.write("work/empty.asm.1", "{\"features\":[{\"id\":1,\"type\":\"datum-plane\",\"name\":\"ASM_TOP\"}]}");
    // The manufacturing model only points at box.asm, so commands run on it must reach BOX's
    // components through it.
    h.write("work/cell.mfg.1", "{\"assembly\":\"box.asm\"}");
}

// Writes the colour option as the single key "value" under [BwRandomColorOpt], with CRLF line
// ends; tests pass values with odd case and spaces as they are.
void Setting(Host& h, const std::string& value) {
    h.write("plugin/BWconfig/BwConfig.ini", "[BwRandomColorOpt]\r\nvalue=" + value + "\r\n");
}

// Every section of the palette holds the same value.
void Palette(Host& h, const std::string& value) {
    std::string text;
    // Sections [0] to [216] all get the same value, the same count the shipped-palette test
    // checks.
    for (int i = 0; i < 217; ++i) text += "[" + std::to_string(i) + "]\r\nvalue=" + value + "\r\n";
    h.write("plugin/text/BWconfig/BwUGColor.ini", text);
}

// Lines written by `show appearance NAME`: the model's line, then its surfaces.
std::vector<std::string> Appearance(const Session& r, const std::string& name) {
    std::vector<std::string> out;
    bool in = false;
    for (auto& l : r.lines) {
        // rfind at position 0 is a prefix test; the trailing space keeps a name from matching a
        // longer one. A new header resets out, so only the last block for the name is kept.
        if (l.rfind("appearance " + name + " ", 0) == 0) {
            out = {l.substr(std::string("appearance " + name + " ").size())};
            in = true;
        } else if (in && l.rfind("  surface ", 0) == 0) {
            // Surface lines are indented by two spaces; stripping them leaves "surface ID ...".
            // Any other line ends the block.
            out.push_back(l.substr(2));
        } else {
            in = false;
        }
    }
    return out;
}

// The colour part of a look text: "R G B".
std::string ColourOf(const std::string& look) {
    auto at = look.find(" colour ");
    // 8 is the length of " colour " and 17 fits three three-decimal numbers with two spaces, e.g.
    // "0.502 0.251 1.000". A line with no colour part, such as kNoLook, gives "".
    return at == std::string::npos ? "" : look.substr(at + 8, 17);
}

// Uses the last "view " line and returns it from "repaints" on, e.g. "repaints 1 refreshes 0"; ""
// when the script never ran `show view`.
std::string Repaints(const Session& r) {
    auto v = r.starting("view ");
    if (v.empty()) return "";
    return v.back().substr(v.back().find("repaints"));
}

// Fails if any session line contains "leak", printing the whole session.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// Parameterised by each value of bwtest::deliverables(), handed to Host, so every test runs once
// per build.
class Colors : public ::testing::TestWithParam<std::string> {};

// ---- BatchColor -------------------------------------------------------------

TEST_P(Colors, BatchColorGivesThePartOneColourBySetting) {
    struct Case {
        const char* setting;  // nullptr: no setting file
        bool palette;         // the palette's colour 128.64.255, else a random one
    };
    // The setting is matched ignoring case and spaces: the three "asUG" spellings take the palette
    // colour, while the three "random" spellings, a missing file and "other" all give a colour
    // other than the palette's.
    const Case cases[] = {
        {"random", false}, {"RANDOM", false}, {" ran dom ", false}, {"asUG", true}, {"ASUG", true},
        {" a s U G ", true}, {nullptr, false}, {"other", false},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h);
        if (c.setting) Setting(h, c.setting);
        // Spaces around the first point are tolerated: 128, 64 and 255 divided by 255 give the
        // expected "0.502 0.251 1.000".
        Palette(h, "128 . 64.255");
        // Each script opens the part, runs the command once and then prints appearances and the
        // view counters.
        Session r = h.play("click OK\nopen paint.prt\npress BatchColor\nshow appearance\nshow view\n");
        ASSERT_EQ(r.status, 0) << r.text();
        auto look = Appearance(r, "PAINT.PRT");
        // Surface 102's own look is gone: the whole part shows the new colour.
        ASSERT_EQ(look.size(), 1u) << r.text();
        // Apart from colour the new look is fixed: ambient 0.6, diffuse 0.9, highlight 0.6,
        // shininess 0.6, fully opaque, reflection 0.3.
        EXPECT_EQ(look[0].rfind("ambient 0.600 diffuse 0.900 highlight 0.600 shininess 0.600 transparency 0.000 colour ", 0),
                  0u)
            << r.text();
        EXPECT_NE(look[0].find("highlight-colour 1.000 1.000 1.000 reflection 0.300"), std::string::npos);
        if (c.palette) EXPECT_EQ(ColourOf(look[0]), "0.502 0.251 1.000") << (c.setting ? c.setting : "none");
        else EXPECT_NE(ColourOf(look[0]), "0.502 0.251 1.000") << (c.setting ? c.setting : "none");
        // The colour change costs one repaint and no refresh, and no message box is shown.
        EXPECT_EQ(Repaints(r), "repaints 1 refreshes 0") << r.text();
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        NoLeak(r);
    }
}

TEST_P(Colors, BatchColorReadsThePaletteValueByItsPoints) {
    struct Case {
        const char* value;  // nullptr: no palette file
        const char* colour;
    };
    // Values are divided by 255. With two points the parts are red, green and blue ("0.255.51"
    // gives 0, 1, 0.2); with one point the first part is red, the rest blue and green 0 ("12.34"
    // gives 0.047 0 0.133); with none the whole is blue ("200" gives 0.784). Unreadable text gives
    // 0. "-5.1e9.inf" clamps to 0, 255, 255. In "1.2..9" blue is ".9", so 0.9/255 rounds to 0.004.
    const Case cases[] = {
        {"0.255.51", "0.000 1.000 0.200"}, {"12.34", "0.047 0.000 0.133"}, {"200", "0.000 0.000 0.784"},
        {"", "0.000 0.000 0.000"},         {"x.y.z", "0.000 0.000 0.000"}, {nullptr, "0.000 0.000 0.000"},
        // Values typed beyond 0-255 are taken at the nearer end.
        {"300.128.0", "1.000 0.502 0.000"}, {"-5.1e9.inf", "0.000 1.000 1.000"}, {"nan.256.-0", "0.000 1.000 0.000"},
        // Blue is all that follows the second point, whatever follows it.
        {"128.64.255.", "0.502 0.251 1.000"}, {"1.2.3.4", "0.004 0.008 0.013"}, {"1.2..9", "0.004 0.008 0.004"},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h);
        Setting(h, "asUG");
        if (c.value) Palette(h, c.value);
        else h.write("plugin/text/BWconfig/BwUGColor.ini", "");
        Session r = h.play("click OK\nopen paint.prt\npress BatchColor\nshow appearance\n");
        ASSERT_EQ(r.status, 0) << r.text();
        auto look = Appearance(r, "PAINT.PRT");
        ASSERT_FALSE(look.empty()) << r.text();
        EXPECT_EQ(ColourOf(look[0]), c.colour) << (c.value ? c.value : "no file");
        NoLeak(r);
    }
}

TEST_P(Colors, TheShippedPaletteHas217Colours) {
    Host h(GetParam());
    // The shipped palette is UTF-16 text; Utf16FileText turns it into a std::string so sections
    // can be searched.
    std::string text = bwtest::Utf16FileText(h.read("plugin/text/BWconfig/BwUGColor.ini"));
    for (int i = 0; i < 217; ++i)
        EXPECT_NE(text.find("[" + std::to_string(i) + "]\r\nvalue="), std::string::npos) << i;
    // Exactly 217 sections: [0] to [216] are present and [217] is absent.
    EXPECT_EQ(text.find("[217]"), std::string::npos);
}

TEST_P(Colors, BatchColorGivesEachDistinctComponentModelItsOwnColour) {
    // The same check runs on the assembly and on the manufacturing model that wraps it.
    for (const char* top : {"box.asm", "cell.mfg"}) {
        Host h(GetParam());
        Models(h);
        Setting(h, "random");
        Session r = h.play(std::string("click OK\nopen ") + top +
                           "\npress BatchColor\nshow appearance PAINT.PRT\nshow appearance SUB.ASM\n"
                           "show appearance BOX.ASM\nshow view\n");
        ASSERT_EQ(r.status, 0) << r.text();
        auto paint = Appearance(r, "PAINT.PRT");
        auto sub = Appearance(r, "SUB.ASM");
        ASSERT_EQ(paint.size(), 1u) << r.text();
        ASSERT_EQ(sub.size(), 1u) << r.text();
        EXPECT_NE(ColourOf(paint[0]), "") << r.text();
        // PAINT and SUB are colored separately, while BOX itself keeps no look; the whole batch is
        // still one repaint.
        EXPECT_NE(ColourOf(paint[0]), ColourOf(sub[0])) << r.text();
        EXPECT_EQ(Appearance(r, "BOX.ASM"), std::vector<std::string>{kNoLook}) << r.text();
        EXPECT_EQ(Repaints(r), "repaints 1 refreshes 0") << r.text();
        NoLeak(r);
    }
}

TEST_P(Colors, BatchColorOnAnAssemblyWithoutComponentsSaysSo) {
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen empty.asm\npress BatchColor\nshow appearance\nshow view\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // With no component feature the command only shows a plain message box and repaints nothing.
    EXPECT_TRUE(r.has("box plain \"当前模型中没有子零件/组件\"")) << r.text();
    EXPECT_EQ(Repaints(r), "repaints 0 refreshes 0") << r.text();
    NoLeak(r);
}

TEST_P(Colors, BatchColorSurvivesHostFailures) {
    struct Case {
        const char* fail;
        const char* open;
    };
    const Case cases[] = {
        {"ProArrayAlloc -1", "box.asm"},
        {"ProArrayAlloc -1", "paint.prt"},
        {"ProSolidFeatVisit -1", "box.asm"},
        {"ProSolidSurfaceVisit -1", "paint.prt"},
        {"ProMdlCurrentGet -1", "paint.prt"},
        {"ProSurfaceSideAppearancepropsSet -1", "box.asm"},
        {"ProSurfaceAppearancepropsSet -1", "box.asm"},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h);
        // "fail NAME -1" makes that host call return -1 from then on; the command must still
        // finish with status 0, leave PAINT's appearance readable and leak nothing.
        Session r = h.play(std::string("click OK\nopen ") + c.open + "\nfail " + c.fail +
                           "\npress BatchColor\nshow appearance PAINT.PRT\n");
        ASSERT_EQ(r.status, 0) << c.fail << "\n" << r.text();
        EXPECT_FALSE(Appearance(r, "PAINT.PRT").empty()) << r.text();
        NoLeak(r);
    }
}

// ---- BwClearAllColor ----------------------------------------------------------

TEST_P(Colors, ClearAllColorQueuesTheMacroThatClearsEveryAppearance) {
    // The queued macro must match this exact text, spacing included; the host then reports playing
    // it.
    const std::string macro =
        "macro queued \"~ Select `main_dlg_cur` `ProCmdViewGallery.view`; ~ Select `main_dlg_cur` "
        "`ProCmdViewGallery_layoutph.palette_holder.clearAppearance`; ~ Close `main_dlg_cur`  "
        "`ProCmdViewGallery_layoutph.palette_holder.clearAppearance`; ~ Activate `main_dlg_cur` "
        "`clearAllAppearance`;~ Close `main_dlg_cur`  `ProCmdViewGallery_layoutph.palette_holder.clearAppearance`; ~ "
        "Close `main_dlg_cur` `ProCmdViewGallery.view`; ~ FocusIn `UI Message Dialog` `yes`;~ Activate `UI Message "
        "Dialog` `yes`;\"";
    Host h(GetParam());
    // PAINT starts with look 0.1 and is recolored before the clear, so the clear has looks to
    // remove on both PAINT and SUB, including surface 102's.
    Models(h, Look("0.1"));
    Session r = h.play(
        "click OK\nopen box.asm\npress BatchColor\npress BwClearAllColor\nshow appearance PAINT.PRT\n"
        "show appearance SUB.ASM\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has(macro)) << r.text();
    EXPECT_TRUE(r.has("macro played: appearances of BOX.ASM cleared")) << r.text();
    EXPECT_EQ(Appearance(r, "PAINT.PRT"), std::vector<std::string>{kNoLook}) << r.text();
    EXPECT_EQ(Appearance(r, "SUB.ASM"), std::vector<std::string>{kNoLook}) << r.text();
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    NoLeak(r);
}

// ---- BwTransparent --------------------------------------------------------------

TEST_P(Colors, TransparentTogglesThePart) {
    struct Case {
        const char* before;  // "" for a part without a look of its own
        const char* after;
    };
    // Tested values of 0.1 and below become 0.618, while 0.2 and above, 0.618 itself included,
    // become fully opaque.
    const Case cases[] = {{"0.1", "0.618"}, {"0.618", "0.000"}, {"0.2", "0.000"}, {"-0.1", "0.618"},
                          {"1", "0.000"}};
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h, Look(c.before));
        Session r = h.play("click OK\nopen paint.prt\npress BwTransparent\nshow appearance\nshow view\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Colour and the other values are kept and only transparency changes; the single line
        // shows surface 102's look was dropped too.
        EXPECT_EQ(Appearance(r, "PAINT.PRT"), std::vector<std::string>{LookText(c.after)}) << c.before << r.text();
        EXPECT_EQ(Repaints(r), "repaints 1 refreshes 0") << r.text();
        NoLeak(r);
    }
    // A part without a look of its own starts from the host's opaque grey.
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen paint.prt\npress BwTransparent\nshow appearance\n");
    auto look = Appearance(r, "PAINT.PRT");
    ASSERT_EQ(look.size(), 1u) << r.text();
    EXPECT_NE(look[0].find("transparency 0.618"), std::string::npos) << r.text();
}

TEST_P(Colors, TransparentInAnAssemblyTogglesThePickedModels) {
    struct Case {
        const char* open;
        const char* answer;
        const char* paint;  // look of PAINT.PRT afterwards
        const char* sub;
        const char* repaints;
    };
    const std::string opaque = LookText("0.100");
    const std::string clear = LookText("0.618");
    // "#n" names an occurrence and "A/B" a path through SUB. The sub field is a substring of SUB's
    // line: picking SUB itself gives SUB a look at 0.618, while picking PAINT through SUB toggles
    // only PAINT.PRT. Cancel or an empty pick changes nothing and repaints nothing.
    const Case cases[] = {
        {"box.asm", "pick PAINT#2 SUB", clear.c_str(), "transparency 0.618", "repaints 1 refreshes 0"},
        {"box.asm", "pick SUB/PAINT", clear.c_str(), kNoLook, "repaints 1 refreshes 0"},
        {"cell.mfg", "pick PAINT", clear.c_str(), kNoLook, "repaints 1 refreshes 0"},
        // Occurrences of one model share its look: it is toggled once, however often picked.
        {"box.asm", "pick PAINT#1 PAINT#2", clear.c_str(), kNoLook, "repaints 1 refreshes 0"},
        {"box.asm", "pick PAINT#1 SUB SUB/PAINT#2 PAINT#3 SUB", clear.c_str(), "transparency 0.618",
         "repaints 1 refreshes 0"},
        {"box.asm", "cancel", opaque.c_str(), kNoLook, "repaints 0 refreshes 0"},
        {"box.asm", "pick", opaque.c_str(), kNoLook, "repaints 0 refreshes 0"},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h, Look("0.1"));
        Session r = h.play(std::string("click OK\nopen ") + c.open + "\npress BwTransparent\n" + c.answer +
                           "\nshow appearance PAINT.PRT\nshow appearance SUB.ASM\nshow view\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Either prompt wording is accepted, as builds may show English or Chinese.
        EXPECT_TRUE(r.has("message \"Select the parts to make transparent:\"") ||
                    r.has("message \"请选择要透明显示的零件：\""))
            << r.text();
        EXPECT_TRUE(r.has("select prt_or_asm")) << r.text();
        auto paint = Appearance(r, "PAINT.PRT");
        ASSERT_FALSE(paint.empty()) << r.text();
        EXPECT_EQ(paint[0], c.paint) << c.answer;
        // Surface looks go only where a model was toggled.
        EXPECT_EQ(paint.size(), std::string(c.paint) == opaque ? 2u : 1u) << c.answer;
        auto sub = Appearance(r, "SUB.ASM");
        ASSERT_EQ(sub.size(), 1u) << r.text();
        EXPECT_NE(sub[0].find(c.sub), std::string::npos) << c.answer << "\n" << r.text();
        EXPECT_EQ(Repaints(r), c.repaints) << r.text();
        NoLeak(r);
    }
}

TEST_P(Colors, TransparentKeepsAModelWhoseLookCannotBeHad) {
    Host h(GetParam());
    Models(h, Look("0.1"));
    // Both surface look reads fail only while the command runs and are switched off before the
    // appearance is printed.
    Session r = h.play(
        "click OK\nopen paint.prt\nfail ProSurfaceSideAppearancepropsGet -1\nfail ProSurfaceAppearancepropsGet -1\n"
        "press BwTransparent\nfail ProSurfaceSideAppearancepropsGet off\nfail ProSurfaceAppearancepropsGet off\n"
        "show appearance\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto look = Appearance(r, "PAINT.PRT");
    // PAINT is left exactly as it was: look 0.1 plus surface 102's line.
    ASSERT_EQ(look.size(), 2u) << r.text();
    EXPECT_EQ(look[0], LookText("0.100"));
    NoLeak(r);
}

// ---- SurfTransparent -------------------------------------------------------------

TEST_P(Colors, SurfTransparentTogglesThePickedSurfaces) {
    struct Case {
        const char* surface;  // transparency of surface 102's own look
        const char* after;
    };
    const Case cases[] = {{"0.96", "1.000"}, {"0.94", "0.000"}, {"1", "1.000"}, {"0", "0.000"}};
    for (const Case& c : cases) {
        Host h(GetParam());
        // Surface 102's own look is all zeros except its transparency, yet the results show the
        // model's values, so a toggled surface takes the model look with the new transparency.
        Models(h, Look("0.1"), "[0,0,0,0," + std::string(c.surface) + ",0,0,0,0,0,0,0]");
        Session r = h.play(
            "click OK\nopen box.asm\npress SurfTransparent\npick PAINT#1/surface:102 SUB/PAINT/surface:101\n"
            "show appearance PAINT.PRT\nshow view\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("select surface,sldface,qltface (at most 30)")) << r.text();
        // The new transparency is 1 unless the surface was near 1; 101 had none.
        std::string expected_102 = std::string(c.after) == "1.000" ? "0.000" : "1.000";
        auto look = Appearance(r, "PAINT.PRT");
        std::vector<std::string> want = {LookText("0.100"), "surface 101 " + LookText("1.000"),
                                         "surface 102 " + LookText(expected_102)};
        EXPECT_EQ(look, want) << c.surface << "\n" << r.text();
        EXPECT_EQ(Repaints(r), "repaints 1 refreshes 0") << r.text();
        NoLeak(r);
    }
}

// One surface reached through several occurrences of its part is toggled once.
TEST_P(Colors, SurfTransparentTogglesASurfacePickedTwiceOnce) {
    Host h(GetParam());
    Models(h, Look("0.1"));
    // Surface 102 through PAINT#1 and PAINT#2 and surface 101 through both SUB occurrences are one
    // surface each, so each ends at 1.000 instead of toggling back.
    Session r = h.play(
        "click OK\nopen box.asm\npress SurfTransparent\n"
        "pick PAINT#1/surface:102 PAINT#2/surface:102 SUB/PAINT#1/surface:101 SUB/PAINT#2/surface:101 "
        "SUB/PAINT#2/surface:103\nshow appearance PAINT.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::vector<std::string> want = {LookText("0.100"), "surface 101 " + LookText("1.000"),
                                     "surface 102 " + LookText("1.000"), "surface 103 " + LookText("1.000")};
    EXPECT_EQ(Appearance(r, "PAINT.PRT"), want) << r.text();
    NoLeak(r);
}

TEST_P(Colors, SurfTransparentStopsAt30Surfaces) {
    Host h(GetParam());
    std::string surfaces, picks;
    for (int i = 1; i <= 31; ++i) {
        // Builds surfaces 1 to 31 as a JSON list, with a comma before every entry but the first,
        // and picks each of them.
        surfaces += std::string(i > 1 ? "," : "") + "{\"id\":" + std::to_string(i) + ",\"min\":[0,0,0],\"max\":[1,1,1]}";
        picks += " surface:" + std::to_string(i);
    }
    h.write("work/many.prt.1", "{\"surfaces\":[" + surfaces + "]}");
    Session r = h.play("click OK\nopen many.prt\npress SurfTransparent\npick" + picks + "\nshow appearance\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("select stopped at 30")) << r.text();
    auto look = Appearance(r, "MANY.PRT");
    EXPECT_EQ(look.size(), 31u) << r.text();  // the model's line and 30 surfaces
    // Only the first 30 picks take effect, so surface 31 appears nowhere in the output.
    EXPECT_EQ(r.containing("surface 31 ").size(), 0u) << r.text();
    NoLeak(r);
}

TEST_P(Colors, SurfTransparentEndsWithoutSurfacesOrSolid) {
    struct Case {
        const char* trail;
        bool refused;
    };
    // Cancel, an empty pick or no answer leaves paint.prt unchanged without a message. After "mode
    // 2" with nothing opened, only SurfTransparent shows the message; with the drawing open, both
    // commands do.
    const Case cases[] = {
        {"open paint.prt\npress SurfTransparent\ncancel\n", false},
        {"open paint.prt\npress SurfTransparent\npick\n", false},
        {"open paint.prt\npress SurfTransparent\n", false},
        {"mode 2\npress SurfTransparent\n", true},
        {"mode 2\npress BwTransparent\n", false},
        {"open sheet.drw\nmode 2\npress SurfTransparent\n", true},
        {"open sheet.drw\nmode 2\npress BwTransparent\n", true},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h);
        h.write("work/sheet.drw.1", "{}");
        Session r = h.play(std::string("click OK\n") + c.trail + "show appearance PAINT.PRT\n");
        ASSERT_EQ(r.status, 0) << c.trail << r.text();
        EXPECT_EQ(r.has("box plain \"当前无组件/零件模型！\""), c.refused) << c.trail << r.text();
        if (std::string(c.trail).find("paint.prt") != std::string::npos) {
            // When paint.prt was opened it must still show its untouched two lines.
            EXPECT_EQ(Appearance(r, "PAINT.PRT").size(), 2u) << r.text();
        }
        NoLeak(r);
    }
}

// ---- BoxSel and BwBoxSelSur --------------------------------------------------------

TEST_P(Colors, BoxSelectionFillsTheSelectionBuffer) {
    struct Case {
        const char* command;
        const char* answer;
        const char* filter;
        const char* selection;
    };
    // A pick replaces the earlier "select SUB", with PAINT#1 printed as "PAINT"; an empty pick
    // leaves the buffer empty, and cancel keeps SUB.
    const Case cases[] = {
        {"BoxSel", "pick SUB/PAINT#2 PAINT#1", "select part", "selection SUB/PAINT#2 PAINT"},
        {"BoxSel", "pick", "select part", "selection empty"},
        {"BoxSel", "cancel", "select part", "selection SUB"},
        {"BwBoxSelSur", "pick PAINT#3/surface:103 SUB/PAINT/surface:101", "select surface",
         "selection PAINT#3/surface:103 SUB/PAINT/surface:101"},
        {"BwBoxSelSur", "cancel", "select surface", "selection SUB"},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nopen box.asm\nselect SUB\npress ") + c.command + "\n" + c.answer +
                           "\nshow selection\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has(c.filter)) << r.text();
        auto sel = r.starting("selection ");
        ASSERT_FALSE(sel.empty()) << r.text();
        // The last "selection " line is the one printed after the command.
        EXPECT_EQ(sel.back(), c.selection) << c.command << " " << c.answer;
        NoLeak(r);
    }
}

TEST_P(Colors, BoxSelectionWithoutEnvironmentPicksNothing) {
    Host h(GetParam());
    Models(h);
    // When the selection environment cannot be allocated, no box prompt appears and the earlier
    // selection stays.
    Session r = h.play("click OK\nopen box.asm\nselect SUB\nfail ProSelectionEnvAlloc -1\npress BoxSel\nshow selection\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.containing("select part").empty()) << r.text();
    EXPECT_TRUE(r.has("selection SUB")) << r.text();
    NoLeak(r);
}

// ---- ForTest -----------------------------------------------------------------------

TEST_P(Colors, ForTestRemovesOnlyTheSurfaceLooks) {
    struct Case {
        const char* open;
        const char* show;
        size_t lines;
    };
    // ForTest acts on the current model: with paint.prt current its surface look goes (one line
    // left), but after box.asm or the drawing is opened PAINT keeps surface 102. The model look
    // stays 0.1 in every case, with no message box.
    const Case cases[] = {{"paint.prt", "PAINT.PRT", 1}, {"box.asm", "PAINT.PRT", 2}, {"sheet.drw", "PAINT.PRT", 2}};
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h, Look("0.1"));
        h.write("work/sheet.drw.1", "{}");
        Session r = h.play(std::string("click OK\nopen paint.prt\nopen ") + c.open + "\npress ForTest\nshow appearance " +
                           c.show + "\n");
        ASSERT_EQ(r.status, 0) << r.text();
        auto look = Appearance(r, c.show);
        ASSERT_EQ(look.size(), c.lines) << c.open << "\n" << r.text();
        EXPECT_EQ(look[0], LookText("0.100"));
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        NoLeak(r);
    }
}

// Instantiates every Colors test once for each deliverable build.
INSTANTIATE_TEST_SUITE_P(Builds, Colors, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
