// Isolate, hide-reverse, show-all and the normal view, from the menu and
// from the selection popup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Copies every entry of the source tree's examples folder into the host's work directory under its
// own file name. std::filesystem::copy with default options reports an error for a target that
// already exists, so a second call on the same Host would fail.
void CopyExamples(Host& h) {
    for (auto& e : std::filesystem::directory_iterator(std::string(BW_SOURCE_DIR) + "/examples"))
        std::filesystem::copy(e.path(), h.workdir + "/" + e.path().filename().string());
}

// Popup buttons need the popup switched on in the settings.
void PopupOn(Host& h) { h.write("plugin/text/BWconfig/BwConfig.ini", "[RmbDisable]\r\nvalue=\" 0 \"\r\n"); }

// Lines of the last `show tree` in the transcript, head included.
std::vector<std::string> LastTree(const Session& r) {
    // Each "tree " head starts the list afresh, so only the last tree survives. Lines before any
    // head are ignored. Once a head has been seen, any line indented by two spaces is appended,
    // even with other transcript lines in between.
    std::vector<std::string> tree;
    for (auto& l : r.lines) {
        // rfind with start position 0 can only match at index 0, so this is a starts-with test.
        if (l.rfind("tree ", 0) == 0) tree = {l};
        else if (!tree.empty() && l.rfind("  ", 0) == 0) tree.push_back(l);
    }
    // Empty when the transcript holds no tree head.
    return tree;
}

// The hidden word of each component line, joined: "s h s ..." in tree order.
std::string HiddenStates(const std::vector<std::string>& tree) {
    // Skips index 0, the head. Example: {"tree A.ASM", "  P1", "  P2 hidden"} gives "s h", and a
    // tree with only its head gives "". A line counts as hidden whenever " hidden" appears
    // anywhere in it.
    std::string s;
    for (size_t i = 1; i < tree.size(); ++i) {
        bool hidden = tree[i].find(" hidden") != std::string::npos;
        s += (s.empty() ? "" : " ") + std::string(hidden ? "h" : "s");
    }
    return s;
}

// Every tree in the transcript is turned into one HiddenStates line ended by a newline, in
// transcript order. Three "show tree" commands therefore give three lines.
std::string Trees(const Session& r) {
    std::string s;
    std::vector<std::string> tree;
    for (auto& l : r.lines) {
        if (l.rfind("tree ", 0) == 0) {
            // A new head closes the tree gathered so far before the next one starts.
            if (!tree.empty()) s += HiddenStates(tree) + "\n";
            tree = {l};
        } else if (!tree.empty() && l.rfind("  ", 0) == 0) {
            tree.push_back(l);
        }
    }
    // The last tree has no following head to close it, so it is flushed here.
    if (!tree.empty()) s += HiddenStates(tree) + "\n";
    return s;
}

// Returns an empty string when there is no view line, so a missing view fails the comparisons
// instead of reading back() of an empty vector.
std::string LastView(const Session& r) {
    auto v = r.starting("view ");
    return v.empty() ? "" : v.back();
}

// Any transcript line mentioning "leak" fails the test, and the whole transcript is printed.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// Pump tree order (show tree): PUMP_SKEL HOUSING COVER GASKET MOTOR_MOUNT#1
// [BRACKET MOTOR BOLT BOLT NUT NUT] MOTOR_MOUNT#2 [same] BOLT x4 BASE_PLATE
// GUARD (suppressed) SENSOR (invisible) NAMEPLATE (hidden from the start).
const char* const kPumpStart = "s s s s s s s s s s s s s s s s s s s s s s s s s h";
// Isolating MOTOR_MOUNT#2/MOTOR shows positions 5 and 12 (both mount occurrences) and 7 and 14
// (MOTOR in each). Every other component is hidden, except GUARD and SENSOR (24, 25), which stay
// "s". NAMEPLATE stays hidden.
const char* const kIsolateMotor = "h h h h s h s h h h h s h s h h h h h h h h h s s h";
// Isolating MOTOR_MOUNT#1 shows both mount occurrences, positions 5 to 18, each with all six
// children. The rest matches kIsolateMotor.
const char* const kIsolateMount = "h h h h s s s s s s s s s s s s s s h h h h h s s h";
// All 26 component lines shown, NAMEPLATE included.
const char* const kAllShown = "s s s s s s s s s s s s s s s s s s s s s s s s s s";

// Takes one deliverable string per run, which each Host is built from; the suite runs once per
// entry of bwtest::deliverables().
class DisplayTools : public ::testing::TestWithParam<std::string> {};

// How a command is started: the menu button, or the popup button after a
// first popup (which the popup extension only learns from).
std::string Start(const std::string& how, const std::string& command) {
    // The menu path is a single press line.
    if (how == "menu") return "press " + command + "\n";
    // The popup path opens the popup twice before pressing the command in it.
    return "popup\npopup\npopup-press " + command + "\n";
}

TEST_P(DisplayTools, IsolateShowsThePreselectedComponents) {
    struct Case {
        const char* how;
        const char* select;
        const char* states;
    };
    // Every case starts on a fresh host, so no state carries over. Selecting two paths separated
    // by a space isolates both: the third menu case is kIsolateMotor with HOUSING (position 2)
    // shown as well.
    const Case cases[] = {
        // A part deep in a sub-assembly used twice: its component shows in
        // the sub-assembly, so in both occurrences.
        {"menu", "MOTOR_MOUNT#2/MOTOR", kIsolateMotor},
        {"popup", "MOTOR_MOUNT#2/MOTOR", kIsolateMotor},
        {"menu", "MOTOR_MOUNT#1", kIsolateMount},
        {"popup", "MOTOR_MOUNT#1", kIsolateMount},
        {"menu", "MOTOR_MOUNT#1/MOTOR HOUSING", "h s h h s h s h h h h s h s h h h h h h h h h s s h"},
        // The assembly itself: everything below it.
        {"menu", ".", kAllShown},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        CopyExamples(h);
        PopupOn(h);
        // Dismisses the start dialog, opens the pump, preselects, runs the command, then dumps
        // tree, view and windows.
        Session r = h.play(std::string("click OK\nopen pump.asm\nselect ") + c.select + "\n" +
                           Start(c.how, "BwIsolate") + "show tree\nshow view\nshow windows\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(HiddenStates(LastTree(r)), c.states) << c.how << " " << c.select << "\n" << r.text();
        // Isolating leaves the view matrix at identity and repaints and refreshes exactly once.
        EXPECT_EQ(LastView(r), "view 0: 1 0 0 0 | 0 1 0 0 | 0 0 1 0 | 0 0 0 1 repaints 1 refreshes 1") << r.text();
        EXPECT_TRUE(r.has("window 0 PUMP.ASM current")) << r.text();
        // No message box at all, since each refusal shows one.
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        NoLeak(r);
    }
}

TEST_P(DisplayTools, IsolateInAManufacturingModelWorksOnItsAssembly) {
    Host h(GetParam());
    CopyExamples(h);
    Session r = h.play("click OK\nopen housing_mfg.mfg\nselect WORKPIECE\npress BwIsolate\nshow tree\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Of the two component lines the manufacturing model's tree shows, the first ends hidden and
    // the second shown.
    EXPECT_EQ(HiddenStates(LastTree(r)), "h s") << r.text();
    NoLeak(r);
}

TEST_P(DisplayTools, RefusalsLeaveTheModelAlone) {
    struct Case {
        const char* open;
        const char* select;  // "" for none
        const char* command;
        const char* box;
    };
    const Case cases[] = {
        {"pump.asm", "", "BwIsolate", "box product \"\\t请先选择需要独立显示的模型\\t\" caption"},
        {"bolt.prt", ".", "BwIsolate", "box product \"\\t当前模型不是组件/制造,无法执行此操作\\t\" caption"},
        {"bolt.prt", "", "BwShowAllComp", "box product \"\\t当前模型不是组件/制造,无法执行此操作\\t\" caption"},
        {"bolt.prt", "", "BwHideReverse", "box plain \"当前模型中没有合适的子零/ 组件\""},
        {"empty.asm", ".", "BwIsolate", "box plain \"当前模型中没有合适的子零/组件\""},
        {"empty.asm", "", "BwShowAllComp", "box plain \"当前模型中没有合适的子零/组件\""},
        {"empty.asm", "", "BwHideReverse", "box plain \"当前模型中没有合适的子零/ 组件\""},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        CopyExamples(h);
        // empty.asm holds a single datum plane and no component, so every command finds nothing to
        // act on.
        h.write("work/empty.asm.1", "{\"features\":[{\"id\":1,\"type\":\"datum-plane\",\"name\":\"ASM_TOP\"}]}");
        std::string trail = std::string("click OK\nopen ") + c.open + "\n";
        // An empty select string means no select line at all.
        if (*c.select) trail += std::string("select ") + c.select + "\n";
        trail += std::string("press ") + c.command + "\nshow view\n";
        // Only the pump is dumped, so its tree can be compared with kPumpStart afterwards.
        if (std::string(c.open) == "pump.asm") trail += "show tree\n";
        Session r = h.play(trail);
        ASSERT_EQ(r.status, 0) << r.text();
        auto boxes = r.starting("box ");
        // Each refusal shows exactly one box.
        ASSERT_EQ(boxes.size(), 1u) << c.command << " " << c.open << "\n" << r.text();
        // A prefix match: the box line may go on past the expected text.
        EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        // A refusal neither repaints nor refreshes the view, and the model tree is not refreshed
        // either.
        EXPECT_NE(LastView(r).find("repaints 0 refreshes 0"), std::string::npos) << r.text();
        EXPECT_TRUE(r.starting("model tree refreshed").empty()) << r.text();
        if (std::string(c.open) == "pump.asm") {
            EXPECT_EQ(HiddenStates(LastTree(r)), kPumpStart);
        }
        NoLeak(r);
    }
}

// A: parts P1, P2 (hidden), sub-assembly S hidden, used twice; S holds Q1
// and Q2 (hidden).
void HiddenAssembly(Host& h) {
    // Tree order of A is P1, P2, S (id 3), Q1, Q2, S (id 4), Q1, Q2, giving the starting states "s
    // h h s h s s h".
    h.write("work/a.asm.1",
            "{\"features\":["
            "{\"id\":1,\"type\":\"component\",\"model\":\"p1.prt\"},"
            "{\"id\":2,\"type\":\"component\",\"model\":\"p2.prt\",\"hidden\":true},"
            "{\"id\":3,\"type\":\"component\",\"model\":\"s.asm\",\"hidden\":true},"
            "{\"id\":4,\"type\":\"component\",\"model\":\"s.asm\"}]}");
    h.write("work/s.asm.1",
            "{\"features\":["
            "{\"id\":7,\"type\":\"component\",\"model\":\"q1.prt\"},"
            "{\"id\":8,\"type\":\"component\",\"model\":\"q2.prt\",\"hidden\":true}]}");
    // The parts are empty models, one version each.
    for (const char* p : {"p1", "p2", "q1", "q2"}) h.write(std::string("work/") + p + ".prt.1", "{}");
}

TEST_P(DisplayTools, HideReverseTwiceRestoresThePartsAndShowsSubassemblies) {
    for (const std::string how : {"menu", "popup"}) {
        Host h(GetParam());
        HiddenAssembly(h);
        PopupOn(h);
        // Three trees are dumped: before the first hide-reverse, after it, and after the second.
        Session r = h.play("click OK\nopen a.asm\nselect P1\nshow tree\n" + Start(how, "BwHideReverse") + "show tree\n" +
                           Start(how, "BwHideReverse") + "show tree\nshow view\n");
        // Trace: the first hide-reverse flips P1, P2 and both Q pairs and shows both S lines,
        // giving "h s s h s s h s". The second flips the parts back while S stays shown, giving "s
        // h s s h s s h".
        ASSERT_EQ(r.status, 0) << r.text();
        // Each occurrence of S shows the same new state: toggled once.
        EXPECT_EQ(Trees(r), "s h h s h s s h\nh s s h s s h s\ns h s s h s s h\n") << how << "\n" << r.text();
        // One model tree refresh per command; the view is repainted twice and never refreshed.
        EXPECT_EQ(r.starting("model tree refreshed A.ASM").size(), 2u) << r.text();
        EXPECT_NE(LastView(r).find("repaints 2 refreshes 0"), std::string::npos) << r.text();
        NoLeak(r);
    }
}

TEST_P(DisplayTools, ShowAllShowsEveryLevel) {
    for (const std::string how : {"menu", "popup"}) {
        Host h(GetParam());
        HiddenAssembly(h);
        PopupOn(h);
        Session r = h.play("click OK\nopen a.asm\nselect P1\n" + Start(how, "BwShowAllComp") + "show tree\nshow view\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Every level ends shown: both parts, both S occurrences and the Q parts inside each.
        EXPECT_EQ(HiddenStates(LastTree(r)), "s s s s s s s s") << how << "\n" << r.text();
        EXPECT_TRUE(r.has("model tree refreshed A.ASM")) << r.text();
        EXPECT_NE(LastView(r).find("repaints 1 refreshes 0"), std::string::npos) << r.text();
        NoLeak(r);
    }
}

TEST_P(DisplayTools, IsolateOnHiddenPumpThenShowAll) {
    Host h(GetParam());
    CopyExamples(h);
    // The selection is cleared before show-all, so show-all runs with nothing selected.
    Session r = h.play("click OK\nopen pump.asm\nselect MOTOR_MOUNT#2/MOTOR\npress BwIsolate\nshow tree\n"
                       "select none\npress BwShowAllComp\nshow tree\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The isolation is fully undone, NAMEPLATE included, though it was hidden from the start.
    EXPECT_EQ(Trees(r), std::string(kIsolateMotor) + "\n" + kAllShown + "\n") << r.text();
    EXPECT_TRUE(r.has("model tree refreshed PUMP.ASM")) << r.text();
    NoLeak(r);
}

// ---- normal view -----------------------------------------------------------

std::string Num(double v) {
    char buf[40];
    // %.17g prints enough significant digits for any double to read back as the same value, so the
    // matrix reaches the host unchanged.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Builds a trail line of "view" followed by the 16 entries row by row. The identity gives "view 1
// 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1".
std::string ViewLine(const double m[4][4]) {
    std::string s = "view";
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) s += " " + Num(m[i][j]);
    return s + "\n";
}

TEST_P(DisplayTools, NormalViewSnapsToTheNearestAxes) {
    const double k45 = std::sqrt(0.5);
    // Folding k45 into s40 and s50 keeps rows 0 and 1 of lean at unit length: 2·(0.643·0.707)² +
    // 0.766² = 1. On column 2, row 0 has 0.766 and row 1 only 0.643.
    const double s40 = std::sin(40 * M_PI / 180) * k45, c40 = std::cos(40 * M_PI / 180);
    const double s50 = std::sin(50 * M_PI / 180) * k45, c50 = std::cos(50 * M_PI / 180);
    const double c10 = std::cos(10 * M_PI / 180), s10 = std::sin(10 * M_PI / 180);
    struct Case {
        const char* name;
        std::string set;
        const char* result;
    };
    // A 10° turn about y, scaled by 2.5 and translated by (10, 20, 30). The result drops both the
    // scale and the translation.
    const double scaled[4][4] = {{2.5 * c10, 0, -2.5 * s10, 0}, {0, 2.5, 0, 0}, {2.5 * s10, 0, 2.5 * c10, 0}, {10, 20, 30, 1}};
    // Row 0 leans most on -x, row 1 on -y and row 2 on +z, and the snapped axes keep those signs.
    const double back[4][4] = {{-c10, 0, s10, 0}, {0, -1, 0, 0}, {s10, 0, c10, 0}, {0, 0, 0, 1}};
    // Each row splits evenly between columns 0 and 1, so both pick column 0. Row 0 then moves to
    // the free column 1 as +1, and row 1 keeps column 0 with its sign, -1.
    const double tie45[4][4] = {{k45, k45, 0, 0}, {-k45, k45, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // Rows 0 and 1 both lean most on column 2; row 2 sits on column 0.
    const double lean[4][4] = {
        {s40, s40, c40, 0}, {s50, s50, -c50, 0}, {s40 * -c50 - c40 * s50, c40 * s50 + s40 * c50, 0, 0}, {0, 0, 0, 1}};
    // Rows 0 and 1 tie at 0.707 on column 2. Row 1 keeps it with its sign (-1) and row 0 moves to
    // column 1. Row 2's tie between -0.707 and 0.707 goes to column 0 as -1.
    const double lean_tie[4][4] = {{0.5, 0.5, k45, 0}, {0.5, 0.5, -k45, 0}, {-k45, k45, 0, 0}, {0, 0, 0, 1}};
    // In lean, row 2 comes to about (-0.707, 0.707, 0), so its tie gives column 0 as -1. Row 0
    // keeps column 2 as +1 since 0.766 > 0.643, and row 1 takes the remaining column 1 as +1.
    const Case cases[] = {
        {"front turned 10 degrees", "view rotate y 10\n", "1 0 0 0 | 0 1 0 0 | 0 0 1 0 | 0 0 0 1"},
        {"rows of length 2.5 and a translation", ViewLine(scaled), "1 0 0 0 | 0 1 0 0 | 0 0 1 0 | 0 0 0 1"},
        {"signs kept", ViewLine(back), "-1 0 0 0 | 0 -1 0 0 | 0 0 1 0 | 0 0 0 1"},
        {"tie within a row goes to the lower column, then row 0 moves", ViewLine(tie45),
         "0 1 0 0 | -1 0 0 0 | 0 0 1 0 | 0 0 0 1"},
        {"the row leaning less moves", ViewLine(lean), "0 0 1 0 | 0 1 0 0 | -1 0 0 0 | 0 0 0 1"},
        {"equal lean: the lower row moves", ViewLine(lean_tie), "0 1 0 0 | 0 0 -1 0 | -1 0 0 0 | 0 0 0 1"},
        {"already normal", "", "1 0 0 0 | 0 1 0 0 | 0 0 1 0 | 0 0 0 1"},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        CopyExamples(h);
        // Each case sets the bolt's view, if it has a set line, before pressing the command.
        Session r = h.play("click OK\nopen bolt.prt\n" + c.set + "press BwNormalView\nshow view\n");
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.text();
        // The snapped rotation is shown with no translation, repainted once and not refreshed.
        EXPECT_EQ(LastView(r), std::string("view 0: ") + c.result + " repaints 1 refreshes 0") << c.name;
        NoLeak(r);
    }
}

TEST_P(DisplayTools, NormalViewWorksInEveryModeAndOnAnUnreadableView) {
    Host h(GetParam());
    CopyExamples(h);
    // No model shown: the base window's view; then a view that can't be read
    // is left as it is.
    Session r = h.play("click OK\nview rotate z 30\npress BwNormalView\nshow view\nopen pump.asm\n"
                       "view rotate x 20\nfail ProViewMatrixGet -1\npress BwNormalView\nshow view\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto views = r.starting("view 0:");
    // One view line per show view: the base window's, then the pump's.
    ASSERT_EQ(views.size(), 2u) << r.text();
    EXPECT_EQ(views[0], "view 0: 1 0 0 0 | 0 1 0 0 | 0 0 1 0 | 0 0 0 1 repaints 1 refreshes 0");
    // The second view still holds the x rotation of 20° (cos 20° ≈ 0.939693, sin 20° ≈ 0.34202),
    // since its matrix could not be read, yet it is still repainted once.
    EXPECT_EQ(views[1].rfind("view 0: 1 0 0 0 | 0 0.939693 0.34202 0 |", 0), 0u) << views[1];
    EXPECT_NE(views[1].find("repaints 1 refreshes 0"), std::string::npos) << views[1];
    // Both presses are accepted: the transcript holds no "command " line.
    EXPECT_TRUE(r.starting("command ").empty()) << r.text();
    NoLeak(r);
}

// Every TEST_P above runs once for each deliverable.
INSTANTIATE_TEST_SUITE_P(Builds, DisplayTools, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
