// Drawing upkeep through the host: SameScale on the current drawing, the
// scale check and the format replacement over the working directory.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Expected line of a product box with the given text and the fixed caption. The "\\t" and "\\n" in
// expected texts are literal backslash sequences, not tabs or newlines.
std::string Box(const std::string& text) { return "box product \"" + text + "\" caption \"Brasswork 设计工具\""; }
// Plain boxes are compared whole and carry no caption.
const std::string kNoViews = "box plain \"当前无视图\"";
const std::string kNoDrawings = "box plain \"当前工作目录下无工程图\"";
const std::string kHeading = "以下工程图中存在主视图比例与页面比例不符，请检查：";
const std::string kViewsUnread = "以下工程图的视图未能读取，未作检查";
const std::string kAllClear = Box("当前工作目录中工程图已检查完毕，不存在主视图比例与页面比例不符情况。");
const std::string kReplaced = Box("当前工作目录中工程图图框已批量替换完毕！");
// The file chooser the replacement opens, filtered to format files.
const std::string kChooser = "chooser open \"请选择需要替换的新图框\" filter \"*.frm\"";

void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// P is an empty part and A an assembly whose only component (id 10) is P, both at version 1.
void Solids(Host& h) {
    h.write("work/p.prt.1", "{}");
    h.write("work/a.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"}]}");
}

// Two sheets: a user-scaled and a plain view of P on sheet 1, a projection
// of it, and a user-scaled view of A with a representation on sheet 2.
const char* const kScaled =
    "{\"sheets\":[{\"size\":\"A3\"},{\"size\":\"A3\"}],\"models\":[\"P.PRT\",\"A.ASM\"],"
    "\"views\":[{\"id\":1,\"type\":\"general\",\"sheet\":1,\"model\":\"P.PRT\",\"scale\":2.0,\"user_scale\":true},"
    "{\"id\":2,\"type\":\"projection\",\"sheet\":1,\"model\":\"P.PRT\",\"scale\":1.0},"
    "{\"id\":3,\"type\":\"general\",\"sheet\":1,\"model\":\"P.PRT\",\"scale\":1.0},"
    "{\"id\":4,\"type\":\"general\",\"sheet\":2,\"model\":\"A.ASM\",\"scale\":3.0,\"user_scale\":true,\"simprep\":7}]}";

class SameScale : public ::testing::TestWithParam<std::string> {};

TEST_P(SameScale, GivesUserScaledViewsAndTheirModelsTheScale) {
    Host h(GetParam());
    Solids(h);
    h.write("work/d.drw.1", kScaled);
    // The prompt's answer, 0.5, comes from the type line after the press.
    Session r = h.play("click OK\nopen d.drw\npress SameScale\ntype 0.5\nshow drawing\nshow drawing-state\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Only views with user_scale take the new scale. Each model's drawing scale becomes 0.5 on
    // sheet 1, A.ASM included though its view sits on sheet 2. Simplified rep 7 of A.ASM survives.
    const char* const expected[] = {
        "view 1 general sheet 1 model P.PRT scale 0.500000 user-scale",
        "view 2 projection sheet 1 model P.PRT scale 1.000000",  // not set one by one
        "view 3 general sheet 1 model P.PRT scale 1.000000",
        "view 4 general sheet 2 model A.ASM scale 0.500000 user-scale",  // sheet 2 too
        "scale P.PRT sheet 1 0.500000",
        "scale A.ASM sheet 1 0.500000",
        "drawing-state D.DRW current-model none simpreps A.ASM:7",
        "sheet 1 of D.DRW regenerated",
    };
    for (const char* line : expected) EXPECT_TRUE(r.has(line)) << line << "\n" << r.text();
    EXPECT_TRUE(r.containing("regenerated").size() == 1u) << r.text();  // sheet 1 only
    // The drawing changes only in session and is not saved.
    EXPECT_TRUE(r.starting("file written").empty()) << r.text();
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    NoLeak(r);
}

TEST_P(SameScale, EndsQuietlyOrTellsOfMissingViews) {
    struct Case {
        const char* name;
        const char* drawing;
        const char* answer;
        std::string box;  // "" none
    };
    // A quit or any answer that is not a decimal within a double's range leaves everything
    // unchanged without a box. A valid number on a drawing without views is answered with
    // kNoViews.
    const Case cases[] = {
        {"prompt quit", kScaled, "quit", ""},
        {"not a number", kScaled, "type half", ""},
        // No number either: the prompt takes decimal numbers within a double's range.
        {"infinite", kScaled, "type inf", ""},
        {"beyond a double", kScaled, "type 1e309", ""},
        {"not a number by name", kScaled, "type nan", ""},
        {"hexadecimal", kScaled, "type 0x10", ""},
        {"drawing without views", "{\"sheets\":1,\"models\":[\"P.PRT\"]}", "type 0.5", kNoViews},
        {"empty view list", "{\"sheets\":1,\"views\":[]}", "type 0.5", kNoViews},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Solids(h);
        h.write("work/d.drw.1", c.drawing);
        Session r = h.play(std::string("click OK\nopen d.drw\npress SameScale\n") + c.answer + "\nshow drawing\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.containing("regenerated").empty()) << r.text();
        EXPECT_TRUE(r.starting("scale ").empty()) << r.text();
        // Compares pointers, so this is true only for cases built with kScaled itself, whose view
        // 1 must keep its scale of 2.
        if (c.drawing == kScaled) {
            EXPECT_TRUE(r.has("view 1 general sheet 1 model P.PRT scale 2.000000 user-scale")) << r.text();
        }
        if (c.box.empty()) {
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        } else {
            // Exactly one box, equal to the expected one.
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << r.text();
        }
        NoLeak(r);
    }
}

TEST_P(SameScale, IsForDrawingsOnly) {
    Host h(GetParam());
    Solids(h);
    Session r = h.play("click OK\nopen p.prt\npress SameScale\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // On a part the host refuses the command itself.
    EXPECT_TRUE(r.has("command SameScale is not available")) << r.text();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, SameScale, ::testing::ValuesIn(bwtest::deliverables()));

// Scale check drawings: A offends on sheet 1; B on sheet 2 twice (sheet 1
// differs by 1e-8 only); C differs in projected and detail views only; E has
// no views; F cannot be read; G has its views out of sheet order: sheet 3
// offends first, sheet 1 after a fitting view, sheet 2 fits, and a view on
// sheet 5 of three offends on no sheet.
void CheckDrawings(Host& h) {
    // A: one user-scaled view at 0.5 against P's scale of 1.0 on sheet 1, so sheet 1 offends. The
    // view has no sheet key.
    h.write("work/a.drw.1",
            "{\"sheets\":1,\"views\":[{\"id\":1,\"type\":\"general\",\"model\":\"P.PRT\",\"scale\":0.5,\"user_scale\":true}],"
            "\"scales\":[{\"model\":\"P.PRT\",\"sheet\":1,\"scale\":1.0}]}");
    // B: the sheet 1 view is off by only 1e-8 and passes. Sheet 2 has two user-scaled views at 2.0
    // and 3.0, yet it is listed once.
    h.write("work/b.drw.1",
            "{\"sheets\":2,\"views\":["
            "{\"id\":1,\"type\":\"general\",\"sheet\":1,\"model\":\"P.PRT\",\"scale\":1.00000001,\"user_scale\":true},"
            "{\"id\":2,\"type\":\"general\",\"sheet\":2,\"model\":\"P.PRT\",\"scale\":2.0,\"user_scale\":true},"
            "{\"id\":3,\"type\":\"general\",\"sheet\":2,\"model\":\"A.ASM\",\"scale\":3.0,\"user_scale\":true}]}");
    // C: the general view fits at 1.0. The projection at 4.0 and the detail at 5.0 are not judged,
    // so C is never listed.
    h.write("work/c.drw.1",
            "{\"sheets\":1,\"views\":[{\"id\":1,\"type\":\"general\",\"model\":\"P.PRT\",\"scale\":1.0,\"user_scale\":true},"
            "{\"id\":2,\"type\":\"projection\",\"model\":\"P.PRT\",\"scale\":4.0,\"user_scale\":true},"
            "{\"id\":3,\"type\":\"detail\",\"model\":\"P.PRT\",\"scale\":5.0,\"user_scale\":true}]}");
    h.write("work/e.drw.1", "{\"sheets\":1}");
    // G: view 1 makes sheet 3 offend first. View 2 names sheet 5 of three and is listed nowhere.
    // Sheet 1 offends only through view 5, after view 3 has fitted.
    h.write("work/g.drw.1",
            "{\"sheets\":3,\"views\":["
            "{\"id\":1,\"type\":\"general\",\"sheet\":3,\"model\":\"P.PRT\",\"scale\":2.0,\"user_scale\":true},"
            "{\"id\":2,\"type\":\"general\",\"sheet\":5,\"model\":\"P.PRT\",\"scale\":2.0,\"user_scale\":true},"
            "{\"id\":3,\"type\":\"general\",\"sheet\":1,\"model\":\"P.PRT\",\"scale\":1.0},"
            "{\"id\":4,\"type\":\"general\",\"sheet\":2,\"model\":\"P.PRT\",\"scale\":1.0},"
            "{\"id\":5,\"type\":\"general\",\"sheet\":1,\"model\":\"P.PRT\",\"scale\":3.0,\"user_scale\":true}]}");
    // F is not JSON, so it cannot be retrieved.
    h.write("work/f.drw.1", "not json");
}

class ScaleCheck : public ::testing::TestWithParam<std::string> {};

TEST_P(ScaleCheck, ListsEachOffendingSheetOnce) {
    struct Case {
        const char* name;
        std::vector<const char*> keep;  // drawings left in the working directory
        std::vector<std::string> boxes;
    };
    // F cannot be read: it is named after the list (it was passed over
    // without a word, as if it had been checked).
    const Case cases[] = {
        {"offending sheets", {"a", "b", "c", "e", "f"},
         {Box(kHeading + "\\n图纸'A' 第1页\\n图纸'B' 第2页"), Box("\\t" + kViewsUnread + "：\\nf.drw\\t")}},
        {"only other view types differ", {"c", "e"}, {kAllClear}},
        {"a tiny difference only", {"b"}, {Box(kHeading + "\\n图纸'B' 第2页")}},
        {"views out of sheet order", {"g"}, {Box(kHeading + "\\n图纸'G' 第1页\\n图纸'G' 第3页")}},
    };
    // Each case keeps only its listed drawings. For example, "a tiny difference only" keeps B
    // alone and expects the heading with B's sheet 2 only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Solids(h);
        CheckDrawings(h);
        // Removes the version-1 file of every drawing not in keep; std::remove's result is
        // ignored.
        for (const char* n : {"a", "b", "c", "e", "f", "g"}) {
            bool keep = false;
            // keep becomes true if n matches any name in c.keep.
            for (const char* k : c.keep) keep = keep || std::string(k) == n;
            if (!keep) std::remove((h.root + "/work/" + n + ".drw.1").c_str());
        }
        // Nothing is opened first: the check works through the working directory on its own.
        Session r = h.play("click OK\npress BwDrwScaleCheck\nshow drawing B.DRW\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Boxes are compared in order, offenders first, then the unread list. In "views out of
        // sheet order", G's sheets come out as 1 then 3.
        EXPECT_EQ(r.starting("box "), c.boxes) << r.text();
        // The check never saves a drawing.
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        NoLeak(r);
    }
}

// Views the host does not hand over are not taken for none: the drawing
// is named and no all-clear stands alone; a drawing read whole is still
// checked and listed.
TEST_P(ScaleCheck, DrawingsWhoseViewsCannotBeReadAreNamed) {
    struct Case {
        std::string fail;
        std::vector<const char*> keep;
        std::vector<std::string> boxes;
    };
    const std::string unread_a = Box("\\t" + kViewsUnread + "：\\na.drw\\t");
    const std::string unread_c = Box("\\t" + kViewsUnread + "：\\nc.drw\\t");
    // Each case makes one host call fail with -1 and keeps one drawing. The expected list holds
    // only the unread box, so neither the heading nor the all-clear may appear.
    const Case cases[] = {
        {"ProDrawingViewsCollect", {"a"}, {unread_a}},
        {"ProDrawingViewSheetGet", {"a"}, {unread_a}},
        {"ProDrawingViewTypeGet", {"c"}, {unread_c}},
        {"ProDrawingViewScaleGet", {"a"}, {unread_a}},
        {"ProDrawingSheetsCount", {"a"}, {unread_a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        Host h(GetParam());
        Solids(h);
        CheckDrawings(h);
        // Same pruning as in the previous test: only the case's drawings remain.
        for (const char* n : {"a", "b", "c", "e", "f", "g"}) {
            bool keep = false;
            for (const char* k : c.keep) keep = keep || std::string(k) == n;
            if (!keep) std::remove((h.root + "/work/" + n + ".drw.1").c_str());
        }
        // The failure is switched on just before the press and off right after it.
        Session r = h.play("click OK\nfail " + c.fail + " -1\npress BwDrwScaleCheck\nfail " + c.fail + " off\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "), c.boxes) << r.text();
        NoLeak(r);
    }
}

TEST_P(ScaleCheck, LeavesTheDrawingsOpenOnTheirLastSheet) {
    Host h(GetParam());
    Solids(h);
    CheckDrawings(h);
    Session r = h.play("click OK\npress BwDrwScaleCheck\nshow drawing B.DRW\nshow drawing E.DRW\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // B ends on its last sheet, 2; E, with one sheet, ends on sheet 1.
    EXPECT_TRUE(r.has("drawing B.DRW models none current-sheet 2")) << r.text();
    EXPECT_TRUE(r.has("drawing E.DRW models none current-sheet 1")) << r.text();
    // F must be reported as unreadable or at least named somewhere in the transcript.
    EXPECT_TRUE(r.has("retrieve f.drw: cannot be read") || !r.containing("f.drw").empty()) << r.text();
    NoLeak(r);
}

TEST_P(ScaleCheck, EmptyWorkingDirectory) {
    Host h(GetParam());
    h.write("work/p.prt.1", "{}");
    Session r = h.play("click OK\npress BwDrwScaleCheck\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // With only a part in the directory, the single box is kNoDrawings.
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{kNoDrawings}) << r.text();
    NoLeak(r);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, ScaleCheck, ::testing::ValuesIn(bwtest::deliverables()));

// D has two sheets with a view of P each, old format tables on both and a
// table of its own; E has no views.
void ReplaceDrawings(Host& h) {
    // D: two A4 sheets with format OLD, from-format tables 1 and 2 (one per sheet), its own table
    // 3 on sheet 1, and one view of P per sheet.
    h.write("work/d.drw.1",
            "{\"sheets\":[{\"size\":\"A4\",\"format\":\"OLD\"},{\"size\":\"A4\",\"format\":\"OLD\"}],"
            "\"models\":[\"P.PRT\"],"
            "\"tables\":[{\"id\":1,\"sheet\":1,\"from_format\":true},{\"id\":2,\"sheet\":2,\"from_format\":true},"
            "{\"id\":3,\"sheet\":1}],"
            "\"views\":[{\"id\":10,\"sheet\":1,\"model\":\"P.PRT\"},{\"id\":11,\"sheet\":2,\"model\":\"P.PRT\"}]}");
    // E has a sheet with a format but no views.
    h.write("work/e.drw.1", "{\"sheets\":[{\"size\":\"A4\",\"format\":\"OLD\"}]}");
    // The new format has size A2 and one table.
    h.write("src/new_frm.frm", "{\"size\":\"A2\",\"tables\":[{\"id\":1}]}");
}

class FrmReplace : public ::testing::TestWithParam<std::string> {};

TEST_P(FrmReplace, PutsTheFormatOnEverySheetAndSaves) {
    struct Case {
        const char* name;
        const char* option;   // trail line setting pro_format_dir, or ""
        const char* size;     // size the sheets take
        const char* copy;     // where the chosen format is copied
    };
    const Case cases[] = {
        {"no format folder: copied into the working directory", "", "A2", "work/new_frm.frm"},
        {"format folder without that format", "option pro_format_dir fmt\n", "A2", "work/fmt/new_frm.frm"},
        {"format folder already holding it: kept and used", "option pro_format_dir fmt\n", "A1",
         "work/fmt/new_frm.frm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Solids(h);
        ReplaceDrawings(h);
        // Writing a file inside creates work/fmt, so the folder exists in every case.
        h.write("work/fmt/keep.txt", "");
        // A format already in work/fmt, with size A1 and two tables; only the third case writes
        // it.
        const std::string kept = "{\"size\":\"A1\",\"tables\":[{\"id\":1},{\"id\":2}]}";
        bool existing = std::string(c.size) == "A1";
        if (existing) h.write("work/fmt/new_frm.frm", kept);
        // Opens the dialog, clicks its action, picks the new format in the chooser and closes the
        // dialog, then dumps D.
        Session r = h.play(std::string("click OK\n") + c.option + "press BwFrmReplace\nclick BwFrmReplaceAct\nchoose " +
                           h.root + "/src/new_frm.frm\nclose\nshow drawing D.DRW\nshow drawing-state D.DRW\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_FALSE(r.containing(kChooser).empty()) << r.text();
        EXPECT_TRUE(r.has(std::string("sheet 1 size ") + c.size + " format NEW_FRM")) << r.text();
        EXPECT_TRUE(r.has(std::string("sheet 2 size ") + c.size + " format NEW_FRM")) << r.text();
        EXPECT_TRUE(r.has("table 3 sheet 1")) << r.text();  // the drawing's own table stays
        // The old from-format tables 1 and 2 are gone from both sheets.
        EXPECT_FALSE(r.has("table 1 sheet 1 from-format")) << r.text();
        EXPECT_FALSE(r.has("table 2 sheet 2 from-format")) << r.text();
        // The kept format brings two tables per sheet and the source format one, so the count
        // shows which file was applied: 2 in the third case, 1 otherwise.
        size_t per_sheet = existing ? 2u : 1u;
        EXPECT_EQ(r.containing("sheet 1 from-format").size(), per_sheet) << r.text();
        EXPECT_EQ(r.containing("sheet 2 from-format").size(), per_sheet) << r.text();
        // D ends on sheet 2 with P current and no simplified reps.
        EXPECT_TRUE(r.has("drawing D.DRW models P.PRT current-sheet 2")) << r.text();
        EXPECT_TRUE(r.has("drawing-state D.DRW current-model P.PRT simpreps none")) << r.text();
        auto written = r.starting("file written");
        ASSERT_EQ(written.size(), 1u) << r.text();  // D only: E has no views
        // The save writes version 2 of d.drw.
        EXPECT_NE(written[0].find("d.drw.2"), std::string::npos) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{kReplaced}) << r.text();
        EXPECT_TRUE(r.has("dialog BwFrmReplace opened")) << r.text();
        EXPECT_TRUE(h.exists(c.copy));
        // The copy holds the kept format when one was already there, otherwise exactly the chosen
        // file.
        EXPECT_EQ(h.read(c.copy), existing ? kept : h.read("src/new_frm.frm"));
        // With a format folder set, nothing is copied into the working directory itself.
        if (*c.option) {
            EXPECT_FALSE(h.exists("work/new_frm.frm"));
        }
        NoLeak(r);
    }
}

TEST_P(FrmReplace, StopsWithoutChangesWhenThereIsNothingToDo) {
    struct Case {
        const char* name;
        bool drawings;
        const char* answer;
        std::string box;
    };
    const Case cases[] = {
        {"no drawings", false, "", kNoDrawings},
        {"chooser cancelled", true, "cancel\n", ""},
        {"format that cannot be had", true, "choose gone.frm\n", "box plain \"新图框无法检索，工程图未作更改。\""},
    };
    // Without drawings the command stops before the chooser. A cancel, or a format that cannot be
    // retrieved, stops after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Solids(h);
        // Without ReplaceDrawings the directory holds only P and A.
        if (c.drawings) ReplaceDrawings(h);
        Session r = h.play(std::string("click OK\npress BwFrmReplace\nclick BwFrmReplaceAct\n") + c.answer +
                           "close\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // The chooser opens only when there are drawings to change.
        EXPECT_EQ(r.containing(kChooser).size(), c.drawings ? 1u : 0u) << r.text();
        if (c.box.empty()) {
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        } else {
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << r.text();
        }
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        // The dialog opens in every case, even when nothing is done.
        EXPECT_TRUE(r.has("dialog BwFrmReplace opened")) << r.text();
        NoLeak(r);
    }
}

// A drawing that cannot have the new format keeps its tables, is not saved
// and is named in the end; the others are replaced as before.
TEST_P(FrmReplace, DrawingsNotReplacedKeepTheirFileAndAreNamed) {
    struct Case {
        const char* name;
        const char* fail;  // refused call and status; "" none
        bool unreadable;   // an unreadable f.drw beside D and E
        bool d_saved;
        const char* missed;  // lines of the final box
    };
    // fail names the host call refused from before the press to the end. Missed drawings are
    // joined into one box with a literal "\\n" between names.
    const Case cases[] = {
        {"format refused", "ProDrawingFormatAdd -1", false, false, "d.drw"},
        {"save refused", "ProMdlSave -1", false, false, "d.drw"},
        {"views refused: no drawing can be judged", "ProDrawingViewsCollect -1", false, false, "d.drw\\ne.drw"},
        {"a drawing that cannot be read", "", true, true, "f.drw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Solids(h);
        ReplaceDrawings(h);
        if (c.unreadable) h.write("work/f.drw.1", "not json");
        // D's first version must stay byte for byte the same in every case.
        const std::string before = h.read("work/d.drw.1");
        // No fail line at all when fail is empty.
        std::string fail = *c.fail ? std::string("fail ") + c.fail + "\n" : "";
        Session r = h.play("click OK\n" + fail + "press BwFrmReplace\nclick BwFrmReplaceAct\nchoose " + h.root +
                           "/src/new_frm.frm\nclose\nshow drawing D.DRW\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{Box(std::string("\\t以下工程图图框未能替换：\\n") +
                                                                   c.missed + "\\t")})
            << r.text();
        EXPECT_EQ(h.read("work/d.drw.1"), before);
        // Only the unreadable-F case saves D as version 2. A refused format, save or view list
        // leaves no d.drw.2.
        EXPECT_EQ(h.exists("work/d.drw.2"), c.d_saved) << r.text();
        if (std::string(c.fail) == "ProDrawingFormatAdd -1") {
            // In session too: the old format and every table stay.
            for (const char* line : {"sheet 1 size A4 format OLD", "sheet 2 size A4 format OLD",
                                     "table 1 sheet 1 from-format", "table 2 sheet 2 from-format", "table 3 sheet 1"})
                EXPECT_TRUE(r.has(line)) << line << "\n" << r.text();
        }
        NoLeak(r);
    }
}

// A drawing whose own file was written has its new format, though the host's
// save answers a failure for a modified model it took along and could not
// write (a folder holds BOLT's next version): no drawing is named for it.
TEST_P(FrmReplace, ADrawingWhoseOwnFileWasWrittenIsNotNamed) {
    Host h(GetParam());
    // TOP has BOLT as its only component.
    h.write("work/top.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"bolt.prt\"}]}");
    h.write("work/bolt.prt.1", "{}");
    // A folder named bolt.prt.2 takes the place of BOLT's next version file.
    h.write("work/bolt.prt.2/note.txt", "");
    // One drawing per model, with one OLD-format sheet and one view of that model. "TOP.ASM"
    // lowercases to "top.asm", whose stem gives work/top.drw.1.
    for (const char* model : {"BOLT.PRT", "TOP.ASM"}) {
        std::string name(model);
        // Goes through unsigned char because std::tolower is undefined for negative char values
        // other than EOF.
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        h.write("work/" + name.substr(0, name.find('.')) + ".drw.1",
                std::string("{\"sheets\":[{\"size\":\"A4\",\"format\":\"OLD\"}],\"models\":[\"") + model +
                    "\"],\"views\":[{\"id\":1,\"sheet\":1,\"model\":\"" + model + "\"}]}");
    }
    h.write("src/new_frm.frm", "{\"size\":\"A2\",\"tables\":[{\"id\":1}]}");
    // The user changes BOLT (and TOP) first: a quantity parameter.
    Session r = h.play("click OK\nopen top.asm\npress BwMdlCount\npress BwFrmReplace\nclick BwFrmReplaceAct\nchoose " +
                       h.root + "/src/new_frm.frm\nclose\nshow models\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Each drawing's save takes BOLT along and fails on bolt.prt.2, once per drawing, so twice.
    EXPECT_EQ(r.containing("file not written bolt.prt.2").size(), 2u) << r.text();
    // Both drawings still reach version 2.
    EXPECT_TRUE(h.exists("work/bolt.drw.2") && h.exists("work/top.drw.2")) << r.text();
    EXPECT_NE(h.read("work/top.drw.2").find("NEW_FRM"), std::string::npos) << h.read("work/top.drw.2");
    // Only the last box line is compared: the success message, naming no drawing.
    EXPECT_EQ(r.starting("box ").back(), kReplaced) << r.text();
    // BOLT stays modified at version 1 in session.
    EXPECT_TRUE(r.has("model BOLT.PRT version 1 modified")) << r.text();
    NoLeak(r);
    // A drawing whose own file cannot be written is named as ever.
    h.write("work/top.drw.3/note.txt", "");
    Session again = h.play("click OK\nopen top.asm\npress BwMdlCount\npress BwFrmReplace\nclick BwFrmReplaceAct\nchoose " +
                           h.root + "/src/new_frm.frm\nclose\n");
    ASSERT_EQ(again.status, 0) << again.text();
    EXPECT_EQ(again.starting("box ").back(), Box("\\t以下工程图图框未能替换：\\ntop.drw\\t")) << again.text();
    NoLeak(again);
}

// A format whose name does not fit the name the path is split into is not
// copied anywhere; one character less is copied, applied and saved once.
TEST_P(FrmReplace, FormatNameOfThirtyTwoCharactersIsNotCopied) {
    struct Case {
        size_t length;
        bool replaced;
    };
    // 32 characters fail; 31 succeed.
    const Case cases[] = {{32, false}, {31, true}};
    for (const Case& c : cases) {
        // The stem is all 'f', e.g. 31 of them before ".frm".
        const std::string name(c.length, 'f');
        SCOPED_TRACE(name.size());
        Host h(GetParam());
        Solids(h);
        ReplaceDrawings(h);
        h.write("src/" + name + ".frm", "{\"size\":\"A2\",\"tables\":[{\"id\":1}]}");
        const std::string before = h.read("work/d.drw.1");
        Session r = h.play("click OK\npress BwFrmReplace\nclick BwFrmReplaceAct\nchoose " + h.root + "/src/" + name +
                           ".frm\nclose\nshow drawing D.DRW\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Neither length leaves a nameless format file behind.
        EXPECT_FALSE(h.exists("work/.frm")) << r.text();
        // Only the 31-character format reaches the working directory.
        EXPECT_EQ(h.exists("work/" + name + ".frm"), c.replaced) << r.text();
        if (c.replaced) {
            EXPECT_EQ(r.starting("file written"), std::vector<std::string>{"file written d.drw.2"}) << r.text();
            std::string upper = name;
            // Sheet formats are listed upper-cased. The cast through unsigned char keeps
            // std::toupper defined.
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            EXPECT_TRUE(r.has("sheet 1 size A2 format " + upper)) << r.text();
            EXPECT_TRUE(r.has("sheet 2 size A2 format " + upper)) << r.text();
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{kReplaced}) << r.text();
        } else {
            EXPECT_TRUE(r.starting("file written").empty()) << r.text();
            EXPECT_FALSE(h.exists("work/d.drw.2"));
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box plain \"新图框无法检索，工程图未作更改。\""})
                << r.text();
            // The 32-character format is not even retrieved.
            EXPECT_TRUE(r.containing("retrieve ").empty()) << r.text();
        }
        // The original drawing file is untouched for both lengths.
        EXPECT_EQ(h.read("work/d.drw.1"), before);
        NoLeak(r);
    }
}

// The old format's table has the drawing's highest id: the new format's
// tables, added after it is gone, stay.
TEST_P(FrmReplace, TheNewFormatKeepsItsTables) {
    Host h(GetParam());
    Solids(h);
    // G: one A4 sheet whose only table, id 2, comes from the old format and is the highest id in
    // the drawing.
    h.write("work/g.drw.1",
            "{\"sheets\":[{\"size\":\"A4\",\"format\":\"OLD\"}],\"models\":[\"P.PRT\"],"
            "\"tables\":[{\"id\":2,\"sheet\":1,\"from_format\":true}],"
            "\"views\":[{\"id\":1,\"sheet\":1,\"model\":\"P.PRT\"}]}");
    // The new format brings tables 1 and 2, so one of them shares the old table's id.
    h.write("src/new_frm.frm", "{\"size\":\"A2\",\"tables\":[{\"id\":1},{\"id\":2}]}");
    Session r = h.play("click OK\npress BwFrmReplace\nclick BwFrmReplaceAct\nchoose " + h.root +
                       "/src/new_frm.frm\nclose\nshow drawing G.DRW\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("sheet 1 size A2 format NEW_FRM")) << r.text();
    // Both new tables remain on sheet 1 after the old one is removed.
    EXPECT_EQ(r.containing("sheet 1 from-format").size(), 2u) << r.text();
    // None of them is listed as table 2 from-format.
    EXPECT_FALSE(r.has("table 2 sheet 1 from-format")) << r.text();
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{kReplaced}) << r.text();
    NoLeak(r);
}

// Every TEST_P of FrmReplace runs once for each deliverable.
INSTANTIATE_TEST_SUITE_P(Deliverables, FrmReplace, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
