// Parameter value texts where the bill of materials and the batch export
// show them: every real whole, whatever its size, and no title that could
// name another parameter. The sanitizer build runs these too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// The row text expected for a MASS of 1e100: every whole digit of the stored real followed by
// three decimals, so a cut or exponent form of the value shows up as a mismatch.
const std::string kHuge =
    "10000000000000000159028911097599180468360808563945281389781327557747838772170381060813469985856815104.000";
// The row text expected for the MASS of -1e60 in part Q, with its sign and all of its whole
// digits.
const std::string kNegative = "-999999999999999949387135297074018866963645011013410073083904.000";
// A parameter name as long as a name can be, and a title one longer.
const std::string kName31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345";
// At 32 characters this title is one longer than any name, so cutting it to the name length would
// match kName31; the expected rows therefore hold an empty cell in its column.
const std::string kTitle32 = kName31 + "6";

// The value goes into the JSON unquoted, so a string value must carry its own quotes, as in
// "\"WRONG\"", while a real is passed as its literal, such as 1e100.
std::string Param(const std::string& name, const std::string& type, const std::string& value) {
    return "{\"name\":\"" + name + "\",\"type\":\"" + type + "\",\"value\":" + value + "}";
}

std::string Part(const std::string& params) { return "{\"parameters\":[" + params + "]}"; }

// Components get ids from 10 upward in list order, so p.prt becomes feature 10 and q.prt feature
// 11; the assembly itself has no parameters.
std::string Asm(const std::vector<std::string>& models) {
    std::string s = "{\"parameters\":[],\"features\":[";
    int id = 10;
    for (size_t i = 0; i < models.size(); ++i)
        s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(id++) + ",\"type\":\"component\",\"model\":\"" +
             models[i] + "\"}";
    return s + "]}";
}

std::string Drawing(const std::string& model) {
    return "{\"sheets\":[{\"size\":\"A4\"}],\"models\":[\"" + model + "\"]}";
}

// Settings files go into the BWconfig folder of the host's plug-in copy as code page 936 bytes;
// callers supply the \r\n line ends.
void Ini(Host& h, const std::string& file, const std::string& text) {
    h.write("plugin/BWconfig/" + file, winsim::to_codepage(sim::wide(text), 936));
}

// P holds the huge real, Q the negative one; both hold the 31-character
// parameter, which the 32-character title must not find.
void Models(Host& h) {
    h.write("work/a.asm.1", Asm({"p.prt", "q.prt"}));
    h.write("work/p.prt.1", Part(Param("MASS", "real", "1e100") + "," + Param(kName31, "string", "\"WRONG\"")));
    h.write("work/q.prt.1", Part(Param("MASS", "real", "-1e60") + "," + Param(kName31, "string", "\"WRONG\"")));
}

// Keeps the "row " lines after the last header of this table, since each such header clears what
// came before; unlike Session::table_rows, a "rows: none" line is not kept.
std::vector<std::string> Rows(const Session& r, const std::string& table) {
    std::vector<std::string> rows;
    for (auto& l : r.lines) {
        if (l.rfind("table " + table + ":", 0) == 0) rows.clear();
        if (l.rfind("row ", 0) == 0) rows.push_back(l);
    }
    return rows;
}

class ValueTexts : public ::testing::TestWithParam<std::string> {};

TEST_P(ValueTexts, BillOfMaterialsShowsEveryRealWholeAndNoCutTitle) {
    struct Case {
        const char* form;
        std::string trail;
        std::vector<std::string> rows;
    };
    // Both BOM forms get these titles, so a row holds a number, the model name and one cell per
    // later title: P reads "2", "P", the huge MASS, an empty cell for the 32-character title and
    // "WRONG" for the real name.
    const std::string titles = "模型名称,MASS," + kTitle32 + "," + kName31;
    const Case cases[] = {
        {"summary", "",
         {"row 1: \"1\" \"A\" \"\" \"\" \"\" shaded 17", "row 2: \"2\" \"P\" \"" + kHuge + "\" \"\" \"WRONG\"",
          "row 3: \"3\" \"Q\" \"" + kNegative + "\" \"\" \"WRONG\""}},
        {"indented", "radio BomRadio LevelBom\noption-menu LevelOption 5\nclick BwLoadBom\n",
         {"row 1: \"1\" \"A\" \"\" \"\" \"\" shaded 17", "row 2: \"2\" \"P\" \"" + kHuge + "\" \"\" \"WRONG\"",
          "row 3: \"3\" \"Q\" \"" + kNegative + "\" \"\" \"WRONG\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // Each case gets its own temporary folder tree, so settings and models from one form never
        // reach the other.
        Host h(GetParam());
        Models(h);
        Ini(h, "BwBom.ini", "[tableCols_sum]\r\ncontent=" + titles + "\r\n[tableCols_level]\r\ncontent=" + titles + "\r\n");
        // The indented form adds its radio, option and load steps between opening the BOM dialog
        // and showing the table; the summary form shows the table directly.
        Session r = h.play("click OK\nopen a.asm\npress BwBom\n" + c.trail + "show table bom_list\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(Rows(r, "bom_list"), c.rows) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// drwNames joins the drawing name, MASS and the 32-character title with the "_" separator; the
// title finds nothing, so p.drw exports as "p_" followed by the huge value.
TEST_P(ValueTexts, BatchExportShowsAndNamesEveryRealWhole) {
    Host h(GetParam());
    Models(h);
    h.write("work/p.drw.1", Drawing("P.PRT"));
    h.write("work/q.drw.1", Drawing("Q.PRT"));
    Ini(h, "BwDrawingsIni.ini",
        "[tableCols]\r\ncontent=MASS," + kTitle32 + "," + kName31 + "\r\n[drwNames]\r\ncontent=图纸名称,MASS," +
            kTitle32 + "\r\n[Separator]\r\ncontent=_\r\n");
    // Loads the parameters, selects every drawing, ticks DWG output and applies; the checks below
    // then expect one file per drawing under work/DWG.
    Session r = h.play("click OK\npress BwExport\nclick BwLoadParams\nshow table drw_list\nclick selAll\n"
                       "check DWGCheck on\nclick ApplyBt\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(Rows(r, "drw_list"),
              (std::vector<std::string>{"row 1: \"1\" \"p\" \"" + kHuge + "\" \"\" \"WRONG\" \"\" \"\"",
                                        "row 2: \"2\" \"q\" \"" + kNegative + "\" \"\" \"WRONG\" \"\" \"\""}))
        << r.text();
    // The 32-character part names nothing, so it adds nothing to the names.
    EXPECT_TRUE(h.exists("work/DWG/p_" + kHuge + ".dwg")) << r.text();
    EXPECT_TRUE(h.exists("work/DWG/q_" + kNegative + ".dwg")) << r.text();
    EXPECT_FALSE(r.starting("box product \"\\t工程图批量导出已完成").empty()) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// Each test runs once for each deliverable, "5.0C9" and "5.0C3", the latter against an older host.
INSTANTIATE_TEST_SUITE_P(Builds, ValueTexts, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
