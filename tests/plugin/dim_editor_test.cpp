// The dimension editor (BwDimModify): text prefix and suffix buttons,
// tolerance buttons, preselected and picked targets, through the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Drives the BwDimModify dimension editor through the scripted host, once per deliverable, and
// reads back the dimensions the host prints. Drawing and LongDrawing write the drawing files. Dim
// builds the exact line that 'show dimensions' prints for one dimension, so tests compare value,
// text and tolerance together. Targets come either from a preselection made before the dialog
// opens, which is applied in one pass, or from picks made after a button is clicked, one at a time
// until cancel. Box builds the product message line with the plugin's caption, and NoLeak rejects
// any log line that mentions a leak.
std::string Box(const std::string& text) { return "box product \"" + text + "\" caption \"Brasswork 设计工具\""; }

// Dimension 1 has two lines, 2 a symbol line, 3 no text; 4 lives in another drawing.
void Drawing(Host& h) {
    h.write("work/d.drw.1",
            "{\"sheets\":[{\"size\":\"A3\"},{\"size\":\"A4\"}],\"current_sheet\":2,\"models\":[\"P.PRT\"],"
            "\"dimensions\":[{\"id\":1,\"value\":10,\"text\":[\"@D\",\"second\"]},"
            "{\"id\":2,\"value\":20,\"text\":[\"\\u0001n\\u0002@D\"]},{\"id\":3,\"value\":5}]}");
    h.write("work/p.prt.1", "{}");
}

// Common start: dismiss the notice, open the drawing and open the editor with nothing preselected.
const char* const kOpen = "click OK\nopen d.drw\npress BwDimModify\n";

// value is given as printed, with six decimals. text is one or more quoted lines, or none.
std::string Dim(int id, const std::string& value, const std::string& text,
                const std::string& tolerance = "tolerance none") {
    return "dimension " + std::to_string(id) + " value " + value + " text " + text + " " + tolerance;
}
const std::string kDim1 = Dim(1, "10.000000", "\"@D\" \"second\"");
const std::string kDim2 = Dim(2, "20.000000", "\"\\x01n\\x02@D\"");
// Dimension 3 has no text in the file, so it prints as none.
const std::string kDim3 = Dim(3, "5.000000", "none");

void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

class DimEditor : public ::testing::TestWithParam<std::string> {};

TEST_P(DimEditor, TextButtonsWriteTheDimensionText) {
    struct Case {
        const char* name;
        const char* actions;  // inside the dialog, after "select"
        std::vector<std::string> dims;
        bool buffer_cleared;
    };
    // preBt1 and preBt4 replace the whole text, so dimension 1 loses its second line. preBt11 and
    // the suffix buttons add to the existing text, and a missing text counts as @D, as dimension 3
    // shows. Only preBt11 and the suffix buttons clear the selection afterwards.
    const Case cases[] = {
        {"preBt1 drops the further lines", "click preBt1\n",
         {Dim(1, "10.000000", "\"R@D\""), Dim(2, "20.000000", "\"R@D\""), Dim(3, "5.000000", "\"R@D\"")}, false},
        {"preBt4 symbol prefix", "click preBt4\n",
         {Dim(1, "10.000000", "\"S\\x01n\\x02@D\""), Dim(2, "20.000000", "\"S\\x01n\\x02@D\""),
          Dim(3, "5.000000", "\"S\\x01n\\x02@D\"")},
         false},
        {"preBt11 quantity before each own first line", "set numInput 4\nclick preBt11\n",
         {Dim(1, "10.000000", "\"4×@D\""), Dim(2, "20.000000", "\"4×\\x01n\\x02@D\""),
          Dim(3, "5.000000", "\"4×@D\"")},
         true},
        {"sufBt1 EQS", "click sufBt1\n",
         {Dim(1, "10.000000", "\"@DEQS\""), Dim(2, "20.000000", "\"\\x01n\\x02@DEQS\""),
          Dim(3, "5.000000", "\"@DEQS\"")},
         true},
        {"sufBt2 depth", "set depthInput 12\nclick sufBt2\n",
         {Dim(1, "10.000000", "\"@D\\x01x\\x0212\""), Dim(2, "20.000000", "\"\\x01n\\x02@D\\x01x\\x0212\""),
          Dim(3, "5.000000", "\"@D\\x01x\\x0212\"")},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Drawing(h);
        // The drawing itself is preselected too: not a dimension, passed over.
        Session r = h.play(std::string("click OK\nopen d.drw\nselect dimension:1 . dimension:2 dimension:3\n") +
                           "press BwDimModify\n" + c.actions + "show dimensions\nshow selection\nclose\nshow models\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("dimensions D.DRW: 3")) << r.text();
        for (const std::string& d : c.dims) EXPECT_TRUE(r.has(d)) << d << "\n" << r.text();
        // One regeneration of the current sheet per changed dimension: three targets give three
        // lines.
        EXPECT_EQ(r.containing("sheet 2 of D.DRW regenerated").size(), 3u) << r.text();
        // With a preselection, no pick is asked for.
        EXPECT_TRUE(r.starting("select dimension").empty()) << r.text();
        // The drawing is marked modified at its version 1.
        EXPECT_TRUE(r.has("model D.DRW version 1 modified")) << r.text();
        if (c.buffer_cleared)
            EXPECT_TRUE(r.has("selection empty")) << r.text();
        else
            EXPECT_TRUE(r.has("selection dimension:1 . dimension:2 dimension:3")) << r.text();
        NoLeak(r);
    }
}

TEST_P(DimEditor, ToleranceButtonsSetTypeValuesAndClearLabels) {
    struct Case {
        const char* button;
        const char* tolerance;
    };
    const Case cases[] = {
        {"upTolBt1", "tolerance plus-minus upper 0.010000 lower 0.000000"},
        {"upTolBt11", "tolerance plus-minus upper 5.000000 lower 0.000000"},
        {"upTolBt13", "tolerance plus-minus upper 10.000000 lower 0.000000"},
        {"downTolBt11", "tolerance plus-minus upper 0.000000 lower 6.000000"},
        {"downTolBt13", "tolerance plus-minus upper 0.000000 lower 20.000000"},
        {"MirTolBt7", "tolerance symmetric upper 0.300000 lower 0.300000"},
        {"MirTolBt10", "tolerance symmetric upper 2.000000 lower 2.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Host h(GetParam());
        Drawing(h);
        // Labels from the file are cleared by the button.
        h.write("work/d.drw.1",
                "{\"sheets\":[{\"size\":\"A3\"}],\"dimensions\":[{\"id\":1,\"value\":10,\"text\":[\"@D\"],"
                "\"tol_type\":3,\"upper\":1,\"lower\":1,\"labels\":[\"a\",\"b\",\"\"]},{\"id\":2,\"value\":20}]}");
        Session r = h.play(std::string("click OK\nopen d.drw\nselect dimension:1\npress BwDimModify\nshow dimensions\n") +
                           "click " + c.button + "\nshow dimensions\nshow selection\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // The first show, before the click, prints the file's tolerance with its labels. After the
        // click the line must end at the new tolerance, without labels.
        EXPECT_TRUE(r.has(Dim(1, "10.000000", "\"@D\"", "tolerance limits upper 1.000000 lower 1.000000") +
                          " labels \"a\" \"b\" \"\""))
            << r.text();
        EXPECT_TRUE(r.has(Dim(1, "10.000000", "\"@D\"", c.tolerance))) << r.text();
        // Dimension 2 is not selected and prints the same before and after the click.
        EXPECT_EQ(r.containing("dimension 2 value 20.000000 text none tolerance none").size(), 2u) << r.text();
        // A single regeneration, because only dimension 1 changes.
        EXPECT_EQ(r.containing("sheet 1 of D.DRW regenerated").size(), 1u) << r.text();
        // Tolerance buttons leave the selection in place.
        EXPECT_TRUE(r.has("selection dimension:1")) << r.text();
        NoLeak(r);
    }
}

TEST_P(DimEditor, WithoutPreselectionPicksOneDimensionAfterAnotherUntilCancel) {
    Host h(GetParam());
    Drawing(h);
    // With nothing preselected, preBt11 asks for picks until cancel. upTolBt2 then asks again, and
    // a pick with no target ends that series.
    Session r = h.play(std::string(kOpen) +
                       "set numInput 2\nclick preBt11\npick dimension:3\npick dimension:1\ncancel\n"
                       "click upTolBt2\npick dimension:2\npick\n"
                       "show dimensions\nshow selection\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Five pick prompts: three for preBt11 (two answered, one cancelled) and two for upTolBt2.
    EXPECT_EQ(r.containing("select dimension (at most 1)").size(), 5u) << r.text();
    EXPECT_TRUE(r.has(Dim(3, "5.000000", "\"2×@D\""))) << r.text();
    EXPECT_TRUE(r.has(Dim(1, "10.000000", "\"2×@D\""))) << r.text();
    EXPECT_TRUE(r.has(Dim(2, "20.000000", "\"\\x01n\\x02@D\"", "tolerance plus-minus upper 0.020000 lower 0.000000")))
        << r.text();
    // Three regenerations, one per dimension changed.
    EXPECT_EQ(r.containing("regenerated").size(), 3u) << r.text();
    EXPECT_TRUE(r.has("selection empty")) << r.text();
    NoLeak(r);
}

// Each case leaves the input field unset or sets it empty. Each must show the prompt box and leave
// the selected dimension and the sheet untouched.
TEST_P(DimEditor, EmptyQuantityOrDepthChangesNothing) {
    struct Case {
        const char* actions;
        std::string box;
    };
    const Case cases[] = {
        {"click preBt11\n", Box("\\t请先输入数量\\t")},
        {"set numInput \"\"\nclick preBt11\n", Box("\\t请先输入数量\\t")},
        {"click sufBt2\n", Box("\\t请先输入钻孔深度\\t")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions);
        Host h(GetParam());
        Drawing(h);
        Session r = h.play(std::string("click OK\nopen d.drw\nselect dimension:1\npress BwDimModify\n") + c.actions +
                           "show dimensions\nshow selection\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has(c.box)) << r.text();
        EXPECT_TRUE(r.has(kDim1)) << r.text();
        EXPECT_TRUE(r.containing("regenerated").empty()) << r.text();
        EXPECT_TRUE(r.has("selection dimension:1")) << r.text();
        NoLeak(r);
    }
}

// Lines near the 80 characters of a text line: 1 "@D", 2 of 78 characters, 3 of 75.
const std::string kLine78 = std::string(76, 'A') + "@D";
// kLine78 is 76 letters plus @D, 78 characters; kLine75 is 73 letters plus @D, 75 characters.
const std::string kLine75 = std::string(73, 'B') + "@D";
void LongDrawing(Host& h) {
    // All three dimensions sit on a single sheet, so regeneration lines name sheet 1.
    h.write("work/d.drw.1", "{\"sheets\":[{\"size\":\"A3\"}],\"dimensions\":[{\"id\":1,\"value\":10,\"text\":[\"@D\"]},"
                            "{\"id\":2,\"value\":20,\"text\":[\"" + kLine78 + "\"]},"
                            "{\"id\":3,\"value\":30,\"text\":[\"" + kLine75 + "\"]}]}");
}
const std::string kTooLong = Box("\\t尺寸文本过长，未作修改\\t");

TEST_P(DimEditor, ALineThatWouldNotFitIsRefusedAndOneThatJustFitsApplies) {
    // 100 characters: ten digits, eighty fives, ten digits.
    const std::string digits100 = std::string("1234567890").append(std::string(80, '5')).append("1234567890");
    struct Case {
        const char* name;
        std::string actions;  // after "select dimension:ID"
        int id;
        std::string text;  // shown afterwards
        bool refused;
    };
    // On @D, a 77-digit quantity plus × and @D makes 80 characters and fits, while 78 digits make
    // 81 and are refused. On the 75-character line, \x01x\x02 plus depth 12 makes 80 and fits,
    // while 123 makes 81. EQS on the 78-character line makes 81.
    const Case cases[] = {
        {"100-character quantity on @D", "set numInput " + digits100 + "\nclick preBt11\n", 1, "\"@D\"", true},
        {"depth on a 78-character line", "set depthInput 12\nclick sufBt2\n", 2, "\"" + kLine78 + "\"", true},
        {"EQS on a 78-character line", "click sufBt1\n", 2, "\"" + kLine78 + "\"", true},
        {"quantity one over", "set numInput " + std::string(78, '7') + "\nclick preBt11\n", 1, "\"@D\"", true},
        {"quantity that just fits", "set numInput " + std::string(77, '7') + "\nclick preBt11\n", 1,
         "\"" + std::string(77, '7') + "×@D\"", false},
        {"depth one over", "set depthInput 123\nclick sufBt2\n", 3, "\"" + kLine75 + "\"", true},
        {"depth that just fits", "set depthInput 12\nclick sufBt2\n", 3, "\"" + kLine75 + "\\x01x\\x0212\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        LongDrawing(h);
        Session r = h.play("click OK\nopen d.drw\nselect dimension:" + std::to_string(c.id) + "\npress BwDimModify\n" +
                           c.actions + "show dimensions\nshow selection\nshow models\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Exactly one line for the target, and it carries the expected text.
        EXPECT_EQ(r.containing("dimension " + std::to_string(c.id) + " value").size(), 1u) << r.text();
        EXPECT_EQ(r.containing("text " + c.text + " tolerance none").size(), 1u) << r.text();
        // A refusal shows exactly one box and no regeneration; a change regenerates once.
        EXPECT_EQ(r.containing("尺寸文本过长").size(), c.refused ? 1u : 0u) << r.text();
        EXPECT_EQ(r.has(kTooLong), c.refused) << r.text();
        EXPECT_EQ(r.containing("regenerated").size(), c.refused ? 0u : 1u) << r.text();
        EXPECT_TRUE(r.has(c.refused ? "model D.DRW version 1" : "model D.DRW version 1 modified")) << r.text();
        // Every case ends with an empty selection, whether the change applied or was refused.
        EXPECT_TRUE(r.has("selection empty")) << r.text();
        NoLeak(r);
    }
}

TEST_P(DimEditor, RefusedTargetsKeepTheirTextWhileTheOthersChange) {
    Host h(GetParam());
    LongDrawing(h);
    // Preselected: one box after all targets. Picked: one box per refused pick, before the next pick.
    Session r = h.play("click OK\nopen d.drw\nselect dimension:1 dimension:2 dimension:3\npress BwDimModify\n"
                       "set depthInput 12\nclick sufBt2\nshow dimensions\n"
                       "click sufBt1\npick dimension:2\npick dimension:1\npick dimension:2\ncancel\nshow dimensions\n");
    ASSERT_EQ(r.status, 0) << r.text();
    const std::string line78 = "\"" + kLine78 + "\"";
    EXPECT_TRUE(r.has(Dim(1, "10.000000", "\"@D\\x01x\\x0212\""))) << r.text();
    EXPECT_TRUE(r.has(Dim(3, "30.000000", "\"" + kLine75 + "\\x01x\\x0212\""))) << r.text();
    EXPECT_TRUE(r.has(Dim(1, "10.000000", "\"@D\\x01x\\x0212EQS\""))) << r.text();
    // Dimension 2 prints unchanged at both shows.
    EXPECT_EQ(r.containing(Dim(2, "20.000000", line78)).size(), 2u) << r.text();
    // Dimensions 1 and 3 regenerate in the preselected pass, and dimension 1 once more from the
    // picks.
    EXPECT_EQ(r.containing("regenerated").size(), 3u) << r.text();
    // One box after the preselected pass, then one for each of the two picks of dimension 2.
    EXPECT_EQ(r.containing("尺寸文本过长").size(), 3u) << r.text();
    // The events in order: buffer press, then pick, box, pick, change, pick, box, pick cancelled.
    std::vector<std::string> events;
    for (const std::string& l : r.lines) {
        if (l == "sheet 1 of D.DRW regenerated") events.push_back("regen");
        if (l == "select dimension (at most 1)") events.push_back("pick");
        if (l == kTooLong) events.push_back("box");
    }
    // Preselection: two regenerations, then one box after all targets. Picks: a refused pick's box
    // comes before the next prompt.
    const std::vector<std::string> expected = {"regen", "regen", "box", "pick", "box", "pick",
                                               "regen", "pick", "box", "pick"};
    EXPECT_EQ(events, expected) << r.text();
    NoLeak(r);
}

TEST_P(DimEditor, CancelledFirstPickAndRefusedChangesLeaveDimensionsAsTheyWere) {
    Host h(GetParam());
    Drawing(h);
    // Every text set fails. preBt3 is cancelled at its first prompt, and preBt5 gets two picks
    // before cancel.
    Session r = h.play("click OK\nopen d.drw\nfail ProDimensionTextSet -1\npress BwDimModify\n"
                       "click preBt3\ncancel\n"
                       "click preBt5\npick dimension:1\npick dimension:2\ncancel\nshow dimensions\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has(kDim1)) << r.text();
    EXPECT_TRUE(r.has(kDim2)) << r.text();
    EXPECT_TRUE(r.has(kDim3)) << r.text();
    // A failing host call brings no box at all.
    EXPECT_TRUE(r.starting("box").empty()) << r.text();
    // The refused texts still regenerate the sheet; the cancelled first pick does not.
    EXPECT_EQ(r.containing("regenerated").size(), 2u) << r.text();
    NoLeak(r);
}

TEST_P(DimEditor, ChangesLeaveTheDrawingModifiedAndUnsaved) {
    Host h(GetParam());
    Drawing(h);
    // preBt6 is applied to dimension 2 only, then the dialog is closed.
    Session r = h.play(std::string(kOpen) + "click preBt6\npick dimension:2\ncancel\nclose\nshow models\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("dialog BwDimModify opened")) << r.text();
    EXPECT_TRUE(r.has("model D.DRW version 1 modified")) << r.text();
    // The file on disk never holds the searched text, so the change stays unsaved in the session.
    EXPECT_EQ(h.read("work/d.drw.1").find("t@D"), std::string::npos);
    NoLeak(r);
}

TEST_P(DimEditor, DialogCreateFailureShowsThePlainBox) {
    Host h(GetParam());
    Drawing(h);
    Session r = h.play("click OK\nopen d.drw\nfail ProUIDialogCreate -1\npress BwDimModify\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box plain \"UIDialog Create error!\"")) << r.text();
    // A failed creation never logs the dialog as opened.
    EXPECT_FALSE(r.has("dialog BwDimModify opened")) << r.text();
}

TEST_P(DimEditor, ShowDimensionsTopic) {
    Host h(GetParam());
    Drawing(h);
    // Asks for dimensions with no drawing shown, then with a drawing not in session, then by name
    // while a part window is shown. Selecting a dimension while the part is current ends the
    // script.
    Session r = h.play("click OK\nshow dimensions\nopen p.prt\nshow dimensions\nopen d.drw\nshow dimensions x.drw\n"
                       "window P.PRT\nshow dimensions D.DRW\nselect dimension:1\n");
    EXPECT_TRUE(r.has("dimensions: no drawing shown")) << r.text();
    EXPECT_TRUE(r.has("dimensions: drawing X.DRW not in session")) << r.text();
    EXPECT_TRUE(r.has("dimensions D.DRW: 3")) << r.text();
    EXPECT_TRUE(r.has(kDim3)) << r.text();
    // A part has no dimensions to select in this host.
    EXPECT_EQ(r.status, 2) << r.text();
    // The script stops with status 2 and an error saying the shown model is no drawing.
    EXPECT_NE(r.error.find("is no drawing"), std::string::npos) << r.error;
}

// Hands each deliverable name to every TEST_P of DimEditor.
INSTANTIATE_TEST_SUITE_P(Deliverables, DimEditor, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
