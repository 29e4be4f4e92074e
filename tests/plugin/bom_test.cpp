// The bill of materials dialog and its Excel export, through the host.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// ---- small model files ----------------------------------------------------

std::string Part(const std::string& params = "", bool skeleton = false) {
    // The skeleton flag, when set, comes before the parameter list; Part() alone gives
    // {"parameters":[]}, a part with no parameters.
    return std::string("{") + (skeleton ? "\"skeleton\":true," : "") + "\"parameters\":[" + params + "]}";
}

// Components by model file name, ids from 10.
std::string Asm(const std::vector<std::string>& models, const std::string& params = "") {
    // Each component gets the next id from 10 on, and a comma goes before every entry but the
    // first. Asm({"p.prt","s.asm"}) gives ids 10 and 11; an empty list gives "features":[] with no
    // components.
    std::string s = "{\"parameters\":[" + params + "],\"features\":[";
    int id = 10;
    for (size_t i = 0; i < models.size(); ++i)
        s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(id++) + ",\"type\":\"component\",\"model\":\"" +
             models[i] + "\"}";
    return s + "]}";
}

// The value goes in unquoted, so numbers and booleans are written as they are, and a string value
// must carry its own quotes, as "\"轻\"" does in PumpLike.
std::string Param(const std::string& name, const std::string& type, const std::string& value) {
    return "{\"name\":\"" + name + "\",\"type\":\"" + type + "\",\"value\":" + value + "}";
}

// BwBom.ini as Notepad would save it on a Chinese system (code page 936).
void BomIni(Host& h, const std::string& sum, const std::string& level) {
    // Two sections, one with the summary column titles and one with the indented-list titles, each
    // under a content key, with CRLF line ends.
    std::string text = "[tableCols_sum]\r\ncontent=" + sum + "\r\n[tableCols_level]\r\ncontent=" + level + "\r\n";
    // The text is converted to code page 936 before writing, so the plugin reads bytes in that
    // code page, not UTF-8.
    h.write("plugin/BWconfig/BwBom.ini", winsim::to_codepage(sim::wide(text), 936));
}

std::vector<std::string> TableRows(const Session& r) {
    // The last "show table" of the transcript: its rows.
    std::vector<std::string> rows;
    for (auto& l : r.lines) {
        // Each table header clears what was gathered, so only the rows printed after the last
        // header remain.
        if (l.rfind("table bom_list:", 0) == 0) rows.clear();
        if (l.rfind("row ", 0) == 0) rows.push_back(l);
    }
    return rows;
}

// A: P, P, S(Q, Q) — and S once more when asked.
void PumpLike(Host& h, bool s_twice) {
    // S appears once or twice in A, and S holds Q twice, so the summary count of Q is 2 or 4. MASS
    // has a different type in each model (real, integer, string), which tests how each type is
    // formatted.
    h.write("work/a.asm.1", Asm(s_twice ? std::vector<std::string>{"p.prt", "p.prt", "s.asm", "s.asm"}
                                        : std::vector<std::string>{"p.prt", "p.prt", "s.asm"}));
    h.write("work/p.prt.1", Part(Param("MASS", "real", "2.5") + "," + Param("STD", "boolean", "true")));
    h.write("work/s.asm.1", Asm({"q.prt", "q.prt"}, Param("MASS", "integer", "3")));
    h.write("work/q.prt.1", Part(Param("MASS", "string", "\"轻\"")));
}

// Every session begins by clicking OK before the given trail runs.
Session Start(Host& h, const std::string& trail) { return h.play("click OK\n" + trail); }

// The parameter is a deliverable from bwtest::deliverables(), and each Host is built from it, so
// every test runs once per deliverable.
class Bom : public ::testing::TestWithParam<std::string> {};

TEST_P(Bom, TitlesAreParsedFromTheSettings) {
    Host h(GetParam());
    PumpLike(h, false);
    // The settings use a full-width comma, blanks, an empty entry and a blank inside MASS. The
    // expected header shows that the split accepts both commas, drops the empty entries and
    // removes blanks inside a title, and that "序号" comes first.
    BomIni(h, "模型名称， 模型数量,,MA SS ,", "");
    Session r = Start(h, "open a.asm\npress BwBom\nshow table bom_list\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("table bom_list: \"序号\" \"模型名称\" \"模型数量\" \"MASS\"")) << r.text();
}

TEST_P(Bom, SummaryCountsEveryLevel) {
    // The same tree runs with S once and with S twice, so the counts of S and of its Q rows must
    // follow the number of S instances.
    for (bool twice : {false, true}) {
        Host h(GetParam());
        PumpLike(h, twice);
        BomIni(h, "模型名称,模型数量,MASS,STD", "");
        Session r = Start(h, "open a.asm\npress BwBom\nshow table bom_list\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Assembly rows end in "shaded 17". The real 2.5 prints with three decimals, the boolean
        // true prints as "是", the integer prints as "3" and the string as it is. A parameter a
        // model lacks leaves an empty cell.
        std::vector<std::string> expected = {
            "row 1: \"1\" \"A\" \"1\" \"\" \"\" shaded 17",
            "row 2: \"2\" \"P\" \"2\" \"2.500\" \"是\"",
            std::string("row 3: \"3\" \"S\" \"") + (twice ? "2" : "1") + "\" \"3\" \"\" shaded 17",
            std::string("row 4: \"4\" \"Q\" \"") + (twice ? "4" : "2") + "\" \"轻\" \"\"",
        };
        EXPECT_EQ(TableRows(r), expected) << r.text();
        // Any transcript line starting with "leak" fails the test; this check comes after nearly
        // every session in these tests.
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

TEST_P(Bom, SameNamesAndSkeletons) {
    Host h(GetParam());
    // A part and an assembly named X; two parts whose names differ in case; a skeleton.
    h.write("work/top.asm.1", Asm({"x.prt", "x.asm", "Bolt.prt", "skel.prt", "nut.prt"}));
    h.write("work/x.prt.1", Part());
    h.write("work/x.asm.1", Asm({"nut.prt"}));
    h.write("work/bolt.prt.1", Part());
    h.write("work/skel.prt.1", Part("", true));
    h.write("work/nut.prt.1", Part());
    BomIni(h, "模型名称,模型数量", "层级2,模型名称,模型数量");
    // The second half switches to the indented list, picks option 5 from LevelOption and reloads
    // with BwLoadBom before showing the table again.
    Session r = Start(h, "open top.asm\npress BwBom\nshow table bom_list\n"
                         "radio BomRadio LevelBom\noption-menu LevelOption 5\nclick BwLoadBom\nshow table bom_list\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::vector<std::string> summary, indented;
    // A header only starts the second list once rows are already gathered, because the first
    // header comes before any row.
    bool second = false;
    for (auto& l : r.lines) {
        if (l.rfind("table bom_list:", 0) == 0 && !summary.empty()) second = true;
        if (l.rfind("row ", 0) == 0) (second ? indented : summary).push_back(l);
    }
    // Rows follow first appearance, depth first: NUT comes right after the X assembly that holds
    // it, before BOLT. Its count of 2 adds the NUT inside X.asm to the NUT directly in TOP.
    EXPECT_EQ(summary, (std::vector<std::string>{
                           "row 1: \"1\" \"TOP\" \"1\" shaded 17", "row 2: \"2\" \"X\" \"1\"",
                           "row 3: \"3\" \"X\" \"1\" shaded 17", "row 4: \"4\" \"NUT\" \"2\"",
                           "row 5: \"5\" \"BOLT\" \"1\""}))
        << r.text();
    // In the indented list too the part and the assembly named X are two
    // rows, the assembly with its own component under it.
    EXPECT_EQ(indented, (std::vector<std::string>{"row 1: \"1\" \"0\" \"TOP\" \"1\" shaded 17",
                                                  "row 2: \"2\" \"1\" \"X\" \"1\"",
                                                  "row 3: \"3\" \"2\" \"X\" \"1\" shaded 17",
                                                  "row 4: \"4\" \"2.1\" \"NUT\" \"1\"", "row 5: \"5\" \"3\" \"BOLT\" \"1\"",
                                                  "row 6: \"6\" \"5\" \"NUT\" \"1\""}))
        << r.text();
}

TEST_P(Bom, IndentedListNumbersMergesAndStopsAtTheDepth) {
    struct Case {
        const char* depth;
        std::vector<std::string> rows;
    };
    // The first level column holds the depth and the second holds the dotted number. The two p.prt
    // at top level merge into number 1 with count 2, q gets 2 and the two s.asm get 3, so numbers
    // count the merged entries, not the component positions. P inside S becomes 3.1.
    const std::vector<std::string> all = {
        "row 1: \"1\" \"0\" \"0\" \"A\" \"1\" shaded 17", "row 2: \"2\" \"1\" \"1\" \"P\" \"2\"",
        "row 3: \"3\" \"1\" \"2\" \"Q\" \"1\"",           "row 4: \"4\" \"1\" \"3\" \"S\" \"2\" shaded 17",
        "row 5: \"5\" \"2\" \"3.1\" \"P\" \"2\""};
    // With depth 1 the level-2 row under S is cut off, and the other four rows stay as they are.
    const Case cases[] = {
        {"5", all},
        {"1", {all[0], all[1], all[2], all[3]}},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        h.write("work/a.asm.1", Asm({"p.prt", "q.prt", "p.prt", "s.asm", "s.asm"}));
        h.write("work/s.asm.1", Asm({"p.prt", "p.prt"}));
        h.write("work/p.prt.1", Part());
        h.write("work/q.prt.1", Part());
        BomIni(h, "模型名称", "层级1,层级2,模型名称,模型数量");
        Session r = Start(h, std::string("open a.asm\npress BwBom\nradio BomRadio LevelBom\noption-menu LevelOption ") +
                                 c.depth + "\nclick BwLoadBom\nshow table bom_list\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(TableRows(r), c.rows) << "depth " << c.depth << "\n" << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// Components c1 to c9 are parts and c10 and c11 are assemblies that each hold leaf.prt, so the
// numbers go past nine and still have children.
TEST_P(Bom, EleventhChildKeepsItsNumber) {
    Host h(GetParam());
    std::vector<std::string> comps;
    for (int i = 1; i <= 11; ++i) {
        std::string name = "c" + std::to_string(i);
        comps.push_back(name + (i >= 10 ? ".asm" : ".prt"));
        if (i >= 10) h.write("work/" + name + ".asm.1", Asm({"leaf.prt"}));
        else h.write("work/" + name + ".prt.1", Part());
    }
    h.write("work/leaf.prt.1", Part());
    h.write("work/top.asm.1", Asm(comps));
    // No option-menu step runs, so the default depth must already reach the leaf rows at level 2.
    BomIni(h, "", "层级2,模型名称");
    Session r = Start(h, "open top.asm\npress BwBom\nradio BomRadio LevelBom\nclick BwLoadBom\nshow table bom_list\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto rows = TableRows(r);
    // There are 14 rows: the top assembly, its 11 components and one leaf under each of the two
    // sub-assemblies.
    ASSERT_EQ(rows.size(), 14u) << r.text();
    // C10 and C11 stay after the nine parts in component order, and their children take the
    // two-digit numbers as a prefix, 10.1 and 11.1.
    EXPECT_EQ(rows[10], "row 11: \"11\" \"10\" \"C10\" shaded 17");
    EXPECT_EQ(rows[11], "row 12: \"12\" \"10.1\" \"LEAF\"");
    EXPECT_EQ(rows[12], "row 13: \"13\" \"11\" \"C11\" shaded 17");
    EXPECT_EQ(rows[13], "row 14: \"14\" \"11.1\" \"LEAF\"");
}

TEST_P(Bom, WrongEnvironmentAndEmptyAssembly) {
    Host h(GetParam());
    h.write("work/p.prt.1", Part());
    h.write("work/empty.asm.1", Asm({}));
    // BwBom is pressed with a part open and then with an assembly that has no components. Neither
    // opens the dialog, and the part case shows the environment box.
    Session r = Start(h, "open p.prt\npress BwBom\nopen empty.asm\npress BwBom\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box plain \"此功能仅组件/制造环境可用！\"")) << r.text();
    EXPECT_TRUE(r.starting("dialog BwBom").empty()) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(Bom, ActivatingARowDisplaysItsModel) {
    Host h(GetParam());
    PumpLike(h, false);
    BomIni(h, "模型名称,模型数量", "");
    // Activating rows 2 and 3 shows P.PRT and then S.ASM. After close, the last " shows " line
    // must name A.ASM again.
    Session r = Start(h, "open a.asm\npress BwBom\nrows bom_list 2\nrows bom_list 3\nclose\nshow windows\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_FALSE(r.containing("shows P.PRT").empty()) << r.text();
    EXPECT_FALSE(r.containing("shows S.ASM").empty()) << r.text();
    // After closing, the model current at the start is shown again.
    auto shows = r.containing(" shows ");
    ASSERT_FALSE(shows.empty());
    EXPECT_NE(shows.back().find("A.ASM"), std::string::npos) << r.text();
}

// ---- export -----------------------------------------------------------------

// Reads a workbook with an independent reader and prints what matters.
std::string ReadWorkbook(const std::string& path) {
    // The script path comes from BW_SOURCE_DIR, and both paths are single-quoted for the shell.
    // The script's printed text is what the tests compare.
    std::string script = std::string(BW_SOURCE_DIR) + "/tests/support/read_xlsx.py";
    return bwtest::CommandOutput("/usr/bin/python3 '" + script + "' '" + path + "'");
}

TEST_P(Bom, ExportWritesTheTableAsTheDialogShowsIt) {
    Host h(GetParam());
    PumpLike(h, false);
    BomIni(h, "模型名称,模型数量,MASS", "");
    // The chosen file lands in the profile's Desktop folder.
    Session r = Start(h, "open a.asm\npress BwBom\nclick BwExportBom\nchoose bom.xlsx\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::string file = h.profile + "/Desktop/bom.xlsx";
    ASSERT_TRUE(std::filesystem::exists(file)) << r.text();
    // Row 1 is the title: the top model name plus " BOM", merged across all four columns. Row 2
    // holds the bold labels, and data starts at row 3. Rows shaded in the dialog carry index35 in
    // the book. The empty MASS of A stays an empty cell.
    EXPECT_EQ(ReadWorkbook(file),
              "merged A1:D1\n"
              "A1 \"A BOM\" bold size16 fill=FFFF00\n"
              "A2 \"序号\" bold\nB2 \"模型名称\" bold\nC2 \"模型数量\" bold\nD2 \"MASS\" bold\n"
              "A3 \"1\" index35\nB3 \"A\" index35\nC3 \"1\" index35\nD3 \"\" index35\n"
              "A4 \"2\"\nB4 \"P\"\nC4 \"2\"\nD4 \"2.500\"\n"
              "A5 \"3\" index35\nB5 \"S\" index35\nC5 \"1\" index35\nD5 \"3\" index35\n"
              "A6 \"4\"\nB6 \"Q\"\nC6 \"2\"\nD6 \"轻\"\n");
    // After a successful save the workbook is opened exactly once through the shell.
    EXPECT_EQ(r.starting("shell open").size(), 1u) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(Bom, ExportColumnLimitAndEmptyTable) {
    // The titles are 模型名称 plus T2 up to T(columns-1), and the 序号 column brings the total to
    // columns. 26 gives A to Z, merged as A1:Z1; 27 is refused before any file is written.
    for (int columns : {26, 27}) {
        Host h(GetParam());
        PumpLike(h, false);
        std::string titles = "模型名称";
        for (int i = 2; i < columns; ++i) titles += ",T" + std::to_string(i);
        BomIni(h, titles, "");
        // The indented form right after the switch has no rows.
        Session r = Start(h, "open a.asm\npress BwBom\nradio BomRadio SumBom\nclick BwExportBom\nchoose wide.xlsx\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::string file = h.profile + "/Desktop/wide.xlsx";
        if (columns == 26) {
            ASSERT_TRUE(std::filesystem::exists(file)) << r.text();
            std::string book = ReadWorkbook(file);
            EXPECT_NE(book.find("merged A1:Z1"), std::string::npos) << book;
            // The radio switch comes without a BwLoadBom, so the exported table has no data rows
            // and row 3 never appears.
            EXPECT_EQ(book.find("A3 "), std::string::npos) << book;  // title and labels only
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
            EXPECT_TRUE(r.has("box plain \"bom表格列数不得大于26列\"")) << r.text();
        }
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

TEST_P(Bom, ExportReplacesRefusesHeldFilesAndNeedsExcel) {
    Host h(GetParam());
    PumpLike(h, false);
    BomIni(h, "模型名称", "");
    h.write("profile/Desktop/old.xlsx", "old content");
    h.write("profile/Desktop/held.xlsx", "held content");
    // The lock is placed on the Windows form of the path, turned into UTF-8, which is also the
    // form the box text quotes.
    std::string held_path = sim::utf8(winsim::to_windows(h.profile + "/Desktop/held.xlsx"));
    // The file dialog asks before an existing file is chosen; the user confirms.
    Session r = Start(h, "lock " + sim::q(held_path) + "\nopen a.asm\npress BwBom\nclick BwExportBom\nchoose old.xlsx\n"
                         "answer yes\nclick BwExportBom\nchoose held.xlsx\nanswer yes\nclose\n"
                         "excel missing\npress BwBom\nclick BwExportBom\nchoose new.xlsx\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Only the first two characters are checked: a workbook replaced the text file, so it no
    // longer starts with the old text.
    EXPECT_NE(h.read("profile/Desktop/old.xlsx").substr(0, 2), "ol");  // replaced by a workbook
    EXPECT_EQ(h.read("profile/Desktop/held.xlsx"), "held content");
    std::string held = sim::utf8(winsim::to_windows(h.profile + "/Desktop/held.xlsx"));
    EXPECT_TRUE(r.has("box product " + sim::q(held + "文件已在excel打开，请关闭后重试") + " caption \"Brasswork 设计工具\""))
        << r.text();
    EXPECT_TRUE(r.has("box plain \"创建Excel失败\"")) << r.text();
    EXPECT_FALSE(h.exists("profile/Desktop/new.xlsx"));
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// The workbook the user chose stays as it was, byte for byte, until a new
// one is saved in its place: no failure before that costs the old file.
TEST_P(Bom, ExportKeepsTheOldWorkbookOnEveryFailure) {
    // The loop adds T2 to T26, 25 names, so with 模型名称 there are 26 titles and with 序号 27 columns,
    // one over the limit.
    std::string wide = "模型名称";
    for (int i = 2; i < 27; ++i) wide += ",T" + std::to_string(i);
    struct Case {
        const char* name;
        std::string titles, before, box;
    };
    const std::string failed = "box plain \"导出Excel失败\"";
    // Each case's before text is a trail line that sets up its failure ahead of the session. The
    // read-only box begins with OLD, which becomes the quoted path of the file.
    const std::vector<Case> cases = {
        {"27 columns", wide, "", "box plain \"bom表格列数不得大于26列\""},
        {"Excel missing", "模型名称", "excel missing\n", "box plain \"创建Excel失败\""},
        {"read-only file", "模型名称", "readonly OLD\n", "OLD文件为只读，请取消只读属性后重试"},
        {"save refused", "模型名称", "fail SaveCopyAs 1\n", failed},
        {"merge refused", "模型名称", "fail Merge 1\n", failed},
        // A status of the RPC layer comes as the class library's general OLE exception.
        {"Excel gone during the save", "模型名称", "fail SaveCopyAs -2147417848\n", failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        PumpLike(h, false);
        BomIni(h, c.titles, "");
        // The content mixes CRLF and the bytes 1 and 2, so any rewrite, even a text-mode one,
        // would show in the byte comparison.
        h.write("profile/Desktop/old.xlsx", "old workbook\r\n\x01\x02");
        std::string old = sim::utf8(winsim::to_windows(h.profile + "/Desktop/old.xlsx"));
        std::string before = c.before, box = c.box;
        // OLD in the trail is replaced by the quoted Windows path, so the read-only mark lands on
        // the same file the dialog chooses.
        if (before.find("OLD") != std::string::npos) before.replace(before.find("OLD"), 3, sim::q(old));
        if (box.rfind("OLD", 0) == 0)
            box = "box product " + sim::q(old + box.substr(3)) + " caption \"Brasswork 设计工具\"";
        Session r = Start(h, before + "open a.asm\npress BwBom\nradio BomRadio SumBom\nclick BwExportBom\n"
                                              "choose old.xlsx\nanswer yes\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(h.read("profile/Desktop/old.xlsx"), "old workbook\r\n\x01\x02") << r.text();
        EXPECT_TRUE(r.has(box)) << box << "\n" << r.text();
        // None of the failure paths may show a save prompt, open anything through the shell, or
        // print a line with "without quit".
        EXPECT_TRUE(r.containing("asks to save").empty()) << r.text();
        EXPECT_TRUE(r.starting("shell").empty()) << r.text();
        EXPECT_TRUE(r.containing("without quit").empty()) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// The workbook lines from row 3 on that a table's rows give ("shaded 17"
// becomes the workbook's shade).
std::string WorkbookRows(const std::vector<std::string>& rows) {
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& row = rows[i];
        bool shaded = row.find("\" shaded 17") != std::string::npos;
        // Starts after "row N: " so the row number is not read as a field.
        size_t at = row.find(": ") + 2;
        char column = 'A';
        // Each field runs from one quote to the next, and the search goes on after the closing
        // quote.
        while ((at = row.find('"', at)) != std::string::npos) {
            size_t end = row.find('"', at + 1);
            out += std::string(1, column++) + std::to_string(i + 3) + " " + row.substr(at, end - at + 1) +
                   (shaded ? " index35" : "") + "\n";
            at = end + 1;
        }
    }
    return out;
}

// A part and an assembly of one name are two models: the indented list shows
// each in its own row, with its own number, count and components, in the
// dialog and in the workbook.
TEST_P(Bom, IndentedListKeepsAPartAndAnAssemblyOfOneNameApart) {
    struct Case {
        const char* name;
        std::vector<std::string> top;
        std::vector<std::string> rows;
    };
    // If the part comes first it is number 1 with count 2, and the assembly is number 2 with count
    // 2. NUT is listed once under the merged assembly, with its count inside one assembly.
    const Case cases[] = {
        {"part first",
         {"bolt.prt", "bolt.asm", "bolt.prt", "bolt.asm"},
         {"row 1: \"1\" \"0\" \"A\" \"1\" shaded 17", "row 2: \"2\" \"1\" \"BOLT\" \"2\"",
          "row 3: \"3\" \"2\" \"BOLT\" \"2\" shaded 17", "row 4: \"4\" \"2.1\" \"NUT\" \"1\""}},
        {"assembly first",
         {"bolt.asm", "bolt.prt", "bolt.prt"},
         {"row 1: \"1\" \"0\" \"A\" \"1\" shaded 17", "row 2: \"2\" \"1\" \"BOLT\" \"1\" shaded 17",
          "row 3: \"3\" \"1.1\" \"NUT\" \"1\"", "row 4: \"4\" \"2\" \"BOLT\" \"2\""}},
        // The skeleton part gets no row but keeps its number; the assembly of
        // its name and everything in it are listed.
        {"skeleton before its assembly",
         {"frame.prt", "frame.asm"},
         {"row 1: \"1\" \"0\" \"A\" \"1\" shaded 17", "row 2: \"2\" \"2\" \"FRAME\" \"1\" shaded 17",
          "row 3: \"3\" \"2.1\" \"BEAM\" \"2\"", "row 4: \"4\" \"2.2\" \"SUB\" \"1\" shaded 17",
          "row 5: \"5\" \"2.2.1\" \"PIN\" \"1\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        h.write("work/a.asm.1", Asm(c.top));
        h.write("work/bolt.prt.1", Part());
        h.write("work/bolt.asm.1", Asm({"nut.prt"}));
        h.write("work/nut.prt.1", Part());
        h.write("work/frame.prt.1", Part("", true));
        h.write("work/frame.asm.1", Asm({"beam.prt", "sub.asm", "beam.prt"}));
        h.write("work/sub.asm.1", Asm({"pin.prt"}));
        h.write("work/beam.prt.1", Part());
        h.write("work/pin.prt.1", Part());
        BomIni(h, "模型名称", "层级2,模型名称,模型数量");
        Session r = Start(h, "open a.asm\npress BwBom\nradio BomRadio LevelBom\noption-menu LevelOption 5\n"
                             "click BwLoadBom\nshow table bom_list\nclick BwExportBom\nchoose bom.xlsx\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(TableRows(r), c.rows) << r.text();
        std::string file = h.profile + "/Desktop/bom.xlsx";
        ASSERT_TRUE(std::filesystem::exists(file)) << r.text();
        std::string book = ReadWorkbook(file);
        // The comparison starts at the first data cell, so the title and label rows are left out.
        size_t rows_at = book.find("A3 ");
        ASSERT_NE(rows_at, std::string::npos) << book;
        // The same expected rows check both the dialog and the workbook, through WorkbookRows.
        EXPECT_EQ(book.substr(rows_at), WorkbookRows(c.rows)) << book;
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, Bom, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
