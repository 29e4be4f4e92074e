// Materials and bend tables, through the host.
#include <gtest/gtest.h>

#include <algorithm>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// The exact transcript line of the product box SetMat shows when it finishes; each case's done
// flag is compared with whether this line appears, so a run that assigns nothing must not show it.
const char* const kMatDone =
    "box product \"\\t材料设置完成|欢迎加入 Brasswork 用户交流群\\t\" caption \"Brasswork 设计工具\"";
// The same for SetBendTable, compared with the done flag of BendTableGoesToSheetMetalParts.
const char* const kBendDone =
    "box product \"\\t钣金件批量折弯表设置完成|欢迎加入 Brasswork 用户交流群\\t\" caption \"Brasswork 设计工具\"";

// A: P, S(Q, SM2, P), SM1, E (no components); B: P, Q. SM1 and SM2 are sheet metal.
void Models(Host& h) {
    // A holds P, S, SM1 and E in id order, and S holds Q, SM2 and P again, so P sits at two
    // levels: a depth-first walk of A yields P, Q, SM2, P, SM1, the order the material cases
    // expect.
    h.write("work/a.asm.1",
            "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"s.asm\"},"
            "{\"id\":12,\"type\":\"component\",\"model\":\"sm1.prt\"},"
            "{\"id\":13,\"type\":\"component\",\"model\":\"e.asm\"}]}");
    h.write("work/s.asm.1",
            "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"q.prt\"},"
            "{\"id\":6,\"type\":\"component\",\"model\":\"sm2.prt\"},"
            "{\"id\":7,\"type\":\"component\",\"model\":\"p.prt\"}]}");
    // E has a datum plane but no component, so it is a sub-assembly without parts; selecting it
    // ends SetMat and SetBendTable with their boxes.
    h.write("work/e.asm.1", "{\"features\":[{\"id\":1,\"type\":\"datum-plane\",\"name\":\"ASM_TOP\"}]}");
    // B holds only plain parts, the case where an assembly has no sheet metal at all.
    h.write("work/b.asm.1",
            "{\"features\":[{\"id\":3,\"type\":\"component\",\"model\":\"p.prt\"},"
            "{\"id\":4,\"type\":\"component\",\"model\":\"q.prt\"}]}");
    // Z has no features key, the assembly the cases call "without features".
    h.write("work/z.asm.1", "{}");
    // The manufacturing model refers to A; the refusal tests force mode 1 and expect the "no part"
    // boxes for it.
    h.write("work/m.mfg.1", "{\"assembly\":\"a.asm\"}");
    h.write("work/p.prt.1", "{}");
    h.write("work/q.prt.1", "{}");
    // The sheetmetal subtype marks SM1 and SM2 as sheet metal; P and Q, written as "{}", are plain
    // parts.
    h.write("work/sm1.prt.1", "{\"subtype\":\"sheetmetal\"}");
    h.write("work/sm2.prt.1", "{\"subtype\":\"sheetmetal\"}");
    // steel.mtl and alu.mat cover both extensions of the chooser's filter, and the transcript
    // names the material by the upper-cased stem (STEEL, ALU); bad.mtl has no "=" and is the case
    // where nothing is assigned.
    h.write("lib/steel.mtl", "! structural steel\nDENSITY = 7.85e-9\nPOISSON_RATIO = 0.27\n");
    h.write("lib/alu.mat", "DENSITY = 2.7e-9\n");
    h.write("lib/bad.mtl", "DENSITY 7.85\n");
    // The bend-table trails choose "../lib/t1.bnd" from the bnd folder, so this file is the one
    // applied and lib is the folder the option points at while the command works.
    h.write("lib/t1.bnd", "! bend table\n");
}

std::string Windows(const std::string& linux_path) {
    // Builds the host's view of a Linux path, e.g. "/r/lib" becomes "Z:\r\lib".
    std::string w = "Z:" + linux_path;
    std::replace(w.begin(), w.end(), '/', '\\');
    return w;
}

// A path as the transcript quotes it: backslashes doubled.
std::string Q(const std::string& path) {
    std::string out;
    // Each backslash becomes two, e.g. "Z:\r" becomes "Z:\\r", as the transcript quotes paths.
    for (char c : path) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out;
}

// The start of a trail: notice closed, the library folders as the options.
std::string Start(const Host& h) {
    // pro_sheet_met_dir names bnd, which Models never writes; the bend tests write bnd/t1.bnd
    // themselves, and this value is what those tests expect back at the end.
    return "click OK\noption pro_material_dir " + Windows(h.root + "/lib") + "\noption pro_sheet_met_dir " +
           Windows(h.root + "/bnd") + "\n";
}

// Uses containing, not starting, so a "leak" anywhere in any line fails the run.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

std::vector<std::string> Only(const Session& r, const std::string& prefix) { return r.starting(prefix); }

// Parameterized by deliverable name; Opener gives the function the chooser line reports in
// parentheses: ProFileOpen for 5.0C3, ProFileMdlnameOpen for any other deliverable.
class Materials : public ::testing::TestWithParam<std::string> {
protected:
    // Each deliverable opens the chooser of its own toolkit level.
    std::string Opener() const { return GetParam() == "5.0C3" ? "ProFileOpen" : "ProFileMdlnameOpen"; }
};

TEST_P(Materials, TheChosenMaterialBecomesCurrent) {
    struct Case {
        const char* name;
        const char* trail;  // after the start, up to the choice
        // Not deduplicated: with nothing preselected in A, P is assigned twice, once under A and
        // once under S.
        std::vector<std::string> assigned;  // "material ..." lines in order
        // nullptr means the run must show no plain box at all.
        const char* box;                    // plain box, or nullptr
        bool done;
    };
    // In both cases that select E, even after P, no material line appears, so every selected item
    // is gathered before any material is set.
    const Case cases[] = {
        {"part", "open p.prt\npress SetMat\nchoose steel.mtl\n", {"material STEEL current in P.PRT"}, nullptr, true},
        {"sheet-metal part, .mat file", "open sm1.prt\npress SetMat\nchoose alu.mat\n",
         {"material ALU current in SM1.PRT"}, nullptr, true},
        {"assembly, nothing preselected: every part of every level",
         "open a.asm\npress SetMat\nchoose steel.mtl\n",
         {"material STEEL current in P.PRT", "material STEEL current in Q.PRT", "material STEEL current in SM2.PRT",
          "material STEEL current in P.PRT", "material STEEL current in SM1.PRT"},
         nullptr, true},
        {"a part and a sub-assembly holding it: the part twice",
         "open a.asm\nselect P S\npress SetMat\nchoose steel.mtl\n",
         {"material STEEL current in P.PRT", "material STEEL current in Q.PRT", "material STEEL current in SM2.PRT",
          "material STEEL current in P.PRT"},
         nullptr, true},
        {"a sub-assembly without parts ends the command", "open a.asm\nselect E P\npress SetMat\nchoose steel.mtl\n",
         {}, "box plain \"当前模型中没有零件\"", false},
        {"a part, then a sub-assembly without parts: all found first, nothing changed",
         "open a.asm\nselect P E\npress SetMat\nchoose steel.mtl\n", {}, "box plain \"当前模型中没有零件\"", false},
        {"an assembly without features", "open z.asm\npress SetMat\nchoose steel.mtl\n", {},
         "box plain \"未找到子零件\"", false},
        {"the array can't be had", "open a.asm\nfail ProArrayAlloc -1\npress SetMat\nchoose steel.mtl\n", {},
         "box plain \"ProArray Alloc error\"", false},
        {"a file that is no material file: nothing assigned, the part named",
         "open p.prt\npress SetMat\nchoose bad.mtl\n", {}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        // Shows the working directory after the choice so the check below can see it is the one
        // the command started in.
        Session r = h.play(Start(h) + c.trail + "show workdir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(Only(r, "material "), c.assigned) << r.text();
        // Expected in every case, even those that end with a box or a failed array allocation.
        EXPECT_TRUE(r.has("message \"为钣金件指定材料时请注意折弯表的设置\"")) << r.text();
        // Exactly one chooser per case, also where the command then stops with a box.
        EXPECT_EQ(r.containing("chooser open \"请选择材料\" filter \"*.mtl,*.mat\"").size(), 1u) << r.text();
        EXPECT_EQ(r.has(kMatDone), c.done) << r.text();
        // When no box is expected, any plain box fails the case.
        if (c.box) EXPECT_TRUE(r.has(c.box)) << r.text();
        else EXPECT_TRUE(r.starting("box plain").empty()) << r.text();
        // The working directory is the one the command started in, and nothing is saved.
        EXPECT_TRUE(r.has("workdir \"" + Q(Windows(h.workdir)) + "\\\\\"")) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        NoLeak(r);
    }
}

// Two SetMat runs on P: the part keeps both materials in reading order, and the later one is
// current; Q was never opened, so asking for it answers "no such model".
TEST_P(Materials, PartKeepsWhatItRead) {
    Host h(GetParam());
    Models(h);
    Session r = h.play(Start(h) + "open p.prt\npress SetMat\nchoose alu.mat\npress SetMat\nchoose steel.mtl\n"
                                  "show materials\nshow materials Q.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The chooser starts in the folder of pro_material_dir.
    EXPECT_TRUE(r.has("chooser open \"请选择材料\" filter \"*.mtl,*.mat\" folder \"" + Q(Windows(h.root + "/lib")) +
                      "\" (" + Opener() + ")"))
        << r.text();
    // Read materials are listed first, then the current one.
    EXPECT_TRUE(r.has("materials P.PRT: ALU STEEL current STEEL")) << r.text();
    EXPECT_TRUE(r.has("materials: no such model in session")) << r.text();
    NoLeak(r);
}

// Every case opens A and presses SetMat, then ends the chooser in a different way.
TEST_P(Materials, CancelAndBadChoicesEndQuietly) {
    struct Case {
        const char* name;
        const char* trail;
        const char* box;
    };
    const Case cases[] = {
        {"cancel", "cancel\n", nullptr},
        {"trail ends", "", nullptr},
        {"a name longer than the record", "choose abcdefghijklmnopqrstuvwxyz0123456.mtl\n",
         "box plain \"材料文件名称不能超过31个字符\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        Session r = h.play(Start(h) + "open a.asm\npress SetMat\n" + c.trail);
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.starting("material ").empty()) << r.text();
        EXPECT_FALSE(r.has(kMatDone)) << r.text();
        if (c.box) EXPECT_TRUE(r.has(c.box)) << r.text();
        else EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        NoLeak(r);
    }
}

// The bend table is chosen from the lib folder while pro_sheet_met_dir names bnd, so the run must
// switch the option and put it back.
TEST_P(Materials, BendTableGoesToSheetMetalParts) {
    struct Case {
        const char* name;
        const char* trail;  // up to the press
        // Only these two kinds of line are kept, in transcript order, so the application order and
        // the regeneration order are both checked.
        std::vector<std::string> work;  // "bend table" and "regenerated" lines in order
        const char* box;
        bool done;
    };
    // A part that is not sheet metal is still regenerated, and an assembly is regenerated after
    // its parts; with SM1 P S preselected only SM2 and A are regenerated.
    const Case cases[] = {
        {"sheet-metal part", "open sm1.prt\n",
         {"bend table T1 applied to SM1.PRT", "regenerated SM1.PRT"}, nullptr, true},
        {"a part that is not sheet metal: nothing found, not done", "open p.prt\n", {"regenerated P.PRT"},
         "box plain \"当前模型中没有钣金件\"", false},
        {"assembly, nothing preselected: each distinct sheet-metal part", "open a.asm\n",
         {"bend table T1 applied to SM2.PRT", "regenerated SM2.PRT", "bend table T1 applied to SM1.PRT",
          "regenerated SM1.PRT", "regenerated A.ASM"},
         nullptr, true},
        {"nothing preselected, no sheet metal: the notice alone", "open b.asm\n", {"regenerated B.ASM"},
         "box plain \"当前模型中没有子钣金件\"", false},
        {"preselected part and sub-assembly", "open a.asm\nselect SM1 P S\n",
         {"bend table T1 applied to SM1.PRT", "bend table T1 applied to SM2.PRT", "regenerated SM2.PRT",
          "regenerated A.ASM"},
         nullptr, true},
        {"preselected sub-assembly without sheet metal ends the command", "open b.asm\nopen a.asm\nselect E SM1\n", {},
         "box plain \"当前模型中没有钣金件\"", false},
        {"a sheet-metal part, then a sub-assembly without sheet metal: nothing changed",
         "open b.asm\nopen a.asm\nselect SM1 E\n", {}, "box plain \"当前模型中没有钣金件\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        // The chooser's starting folder holds a table too, but the trail picks the one in lib.
        h.write("bnd/t1.bnd", "! bend table\n");
        // The option's value at the start, as the transcript quotes it: no trailing backslash.
        std::string kept = Q(Windows(h.root + "/bnd"));
        Session r = h.play(Start(h) + c.trail + "press SetBendTable\nchoose ../lib/t1.bnd\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::vector<std::string> work;
        for (auto& l : r.lines)
            if (l.rfind("bend table ", 0) == 0 || l.rfind("regenerated ", 0) == 0) work.push_back(l);
        EXPECT_EQ(work, c.work) << r.text();
        EXPECT_TRUE(r.has("chooser open \"请选择折弯表\" filter \"*.bnd\" folder \"" + kept + "\" (" + Opener() + ")"))
            << r.text();
        // The option points at the table's folder while the command works, then holds its old value.
        std::vector<std::string> options = r.starting("option pro_sheet_met_dir");
        // Exactly two option lines: the chosen table's folder, with a trailing backslash (doubled
        // once quoted), then the restore to kept.
        ASSERT_EQ(options.size(), 2u) << r.text();
        EXPECT_EQ(options[0], "option pro_sheet_met_dir \"" + Q(Windows(h.root + "/lib")) + "\\\\\"") << r.text();
        EXPECT_EQ(options[1], "option pro_sheet_met_dir \"" + kept + "\"") << r.text();
        EXPECT_EQ(r.has(kBendDone), c.done) << r.text();
        if (c.box) EXPECT_TRUE(r.has(c.box)) << r.text();
        else EXPECT_TRUE(r.starting("box plain").empty()) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        NoLeak(r);
    }
}

// The product box naming what a run could not do.
std::string MissedBox(const std::string& header, const std::vector<std::string>& names) {
    // Each name is added as a literal "\n" and the text is framed by literal "\t" marks; with
    // header H and names {"P.PRT"} the result is: box product "\tH：\nP.PRT\t" caption "Brasswork
    // 设计工具".
    std::string text = "\\t" + header + "：";
    for (size_t i = 0; i < names.size(); ++i) text += "\\n" + names[i];
    return "box product \"" + text + "\\t\" caption \"Brasswork 设计工具\"";
}

// One refused or pointless run: nothing set, no success text, only its box;
// the working directory and the option back; nothing left unreleased.
struct Refusal {
    const char* name;
    const char* trail;  // after the start, up to the press
    // The one and only "box " line the run may show.
    std::string box;
};

// A failing host call, an unreadable preselection or a model the tools leave out: no material
// line, only the box naming what was missed, and P never gets STEEL.
TEST_P(Materials, RefusedMaterialsAreNamed) {
    const std::string header = "以下模型未能设置材料";
    const Refusal cases[] = {
        {"part, the file read refused", "open p.prt\nfail ProMaterialfileRead -1\n", MissedBox(header, {"P.PRT"})},
        {"every part of the assembly, each named once", "open a.asm\nfail ProMaterialfileRead -1\n",
         MissedBox(header, {"P.PRT", "Q.PRT", "SM2.PRT", "SM1.PRT"})},
        {"the current-material call refused", "open a.asm\nselect P S\nfail ProMaterialCurrentSet -1\n",
         MissedBox(header, {"P.PRT", "Q.PRT", "SM2.PRT"})},
        {"the preselection can't be read: the assembly named", "open a.asm\nfail ProSelbufferSelectionsGet -1\n",
         MissedBox(header, {"A.ASM"})},
        // The host's mode is forced: a manufacturing model gives one these tools leave out.
        {"manufacturing model: no part", "open m.mfg\nmode 1\n", "box plain \"当前模型中没有零件\""},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        Session r = h.play(Start(h) + c.trail + "press SetMat\nchoose steel.mtl\nshow workdir\nshow materials P.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(Only(r, "material ").empty()) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << r.text();
        // show materials P.PRT must not report STEEL as current, so a refused run leaves P as it
        // was.
        EXPECT_TRUE(r.containing("current STEEL").empty()) << r.text();
        EXPECT_TRUE(r.has("workdir \"" + Q(Windows(h.workdir)) + "\\\\\"")) << r.text();
        NoLeak(r);
    }
}

// Even where there is nothing to apply to, the option is still set and then restored, because each
// case must show two option lines.
TEST_P(Materials, RefusedBendTablesAreNamed) {
    const std::string header = "以下钣金件未能设置折弯表";
    const std::string none = "box plain \"当前模型中没有钣金件\"";
    const Refusal cases[] = {
        {"sheet-metal part", "open sm1.prt\nfail ProSmtPartBendtableApply -1\n", MissedBox(header, {"SM1.PRT"})},
        {"nothing preselected: each distinct sheet-metal part", "open a.asm\nfail ProSmtPartBendtableApply -1\n",
         MissedBox(header, {"SM2.PRT", "SM1.PRT"})},
        {"preselected part and sub-assembly", "open a.asm\nselect SM1 P S\nfail ProSmtPartBendtableApply -1\n",
         MissedBox(header, {"SM1.PRT", "SM2.PRT"})},
        {"only parts that are not sheet metal preselected", "open a.asm\nselect P\n", none},
        {"manufacturing model", "open m.mfg\nmode 1\n", none},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        h.write("bnd/t1.bnd", "! bend table\n");
        Session r = h.play(Start(h) + c.trail + "press SetBendTable\nchoose ../lib/t1.bnd\nshow bendtable SM1.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(Only(r, "bend table ").empty()) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << r.text();
        // After every refusal SM1 still has no bend table.
        EXPECT_TRUE(r.has("bendtable SM1.PRT: none")) << r.text();
        std::vector<std::string> options = r.starting("option pro_sheet_met_dir");
        ASSERT_EQ(options.size(), 2u) << r.text();
        // Only the restore is checked; the first option line depends on the table's folder.
        EXPECT_EQ(options[1], "option pro_sheet_met_dir \"" + Q(Windows(h.root + "/bnd")) + "\"") << r.text();
        NoLeak(r);
    }
}

// Cancelling the chooser writes no option line at all, so the option is changed only once a table
// has been chosen.
TEST_P(Materials, BendTableCancelLeavesTheOptionAlone) {
    Host h(GetParam());
    Models(h);
    Session r = h.play(Start(h) + "open sm1.prt\npress SetBendTable\ncancel\nshow bendtable\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.starting("option pro_sheet_met_dir").empty()) << r.text();
    EXPECT_TRUE(r.has("bendtable SM1.PRT: none")) << r.text();
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    NoLeak(r);
}

// Each test runs once for every deliverable.
INSTANTIATE_TEST_SUITE_P(Deliverables, Materials, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
