// The batch drawing export dialog: table, settings and export name inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace {

std::string Part(const std::string& params = "") { return "{\"parameters\":[" + params + "]}"; }

std::string Param(const std::string& name, const std::string& type, const std::string& value) {
    return "{\"name\":\"" + name + "\",\"type\":\"" + type + "\",\"value\":" + value + "}";
}

// A drawing of the given sheet sizes showing the model.
std::string Drawing(const std::vector<std::string>& sizes, const std::string& model) {
    std::string s = "{\"sheets\":[";
    for (size_t i = 0; i < sizes.size(); ++i) s += (i ? "," : "") + std::string("{\"size\":\"") + sizes[i] + "\"}";
    return s + "],\"models\":[\"" + model + "\"]}";
}

// BwDrawingsIni.ini as Notepad saves it on a Chinese system (code page 936).
void Ini(Host& h, const std::string& cols, const std::string& names, const std::string& separator) {
    std::string text = "[tableCols]\r\ncontent=" + cols + "\r\n[drwNames]\r\ncontent=" + names +
                       "\r\n[Separator]\r\ncontent=" + separator + "\r\n";
    h.write("plugin/BWconfig/BwDrawingsIni.ini", winsim::to_codepage(sim::wide(text), 936));
}

Session Start(Host& h, const std::string& trail) { return h.play("click OK\n" + trail); }

std::vector<std::string> Rows(const Session& r, const std::string& prefix = "row ") {
    std::vector<std::string> rows;
    for (auto& l : r.lines) {
        if (l.rfind("table drw_list:", 0) == 0) rows.clear();
        if (l.rfind(prefix, 0) == 0) rows.push_back(l);
    }
    return rows;
}

// Two drawings of two parts with parameters of every kind.
void Shop(Host& h) {
    h.write("work/a.prt.1", Part(Param("DWGNO", "string", "\"A-01\"") + "," + Param("MASS", "real", "12.5") + "," +
                                 Param("STD", "boolean", "true")));
    h.write("work/b.prt.1", Part(Param("DWGNO", "integer", "7") + "," + Param("STD", "boolean", "false")));
    h.write("work/a.drw.1", Drawing({"A3"}, "A.PRT"));
    h.write("work/b.drw.1", Drawing({"A1", "A2", "A2"}, "B.PRT"));
}

class BatchExport : public ::testing::TestWithParam<std::string> {};

TEST_P(BatchExport, OpensWithColumnsRowsAndInputs) {
    Host h(GetParam());
    Shop(h);
    Ini(h, "DWGNO， MASS,,STD", "图纸名称, sheetsize", " _ ");
    Session r = Start(h, "press BwExport\nshow table drw_list\nshow dialog\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("table drw_list: \"序号\" \"图纸名称\" \"DWGNO\" \"MASS\" \"STD\" \"图幅大小\" \"页数\"")) << r.text();
    EXPECT_EQ(Rows(r), (std::vector<std::string>{"row 1: \"1\" \"a\" \"\" \"\" \"\" \"\" \"\"",
                                                 "row 2: \"2\" \"b\" \"\" \"\" \"\" \"\" \"\""}))
        << r.text();
    EXPECT_TRUE(r.has("InputPanel Export_name \"图纸名称,sheetsize\"")) << r.text();
    EXPECT_TRUE(r.has("InputPanel separator \"_\"")) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(BatchExport, LoadsSheetsAndParameters) {
    Host h(GetParam());
    Shop(h);
    Ini(h, "DWGNO,MASS,STD", "", "");
    Session r = Start(h, "press BwExport\nclick BwLoadDrwInfo\nclick BwLoadParams\nshow table drw_list\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(Rows(r), (std::vector<std::string>{"row 1: \"1\" \"a\" \"A-01\" \"12.500\" \"是\" \"A3\" \"1\"",
                                                 "row 2: \"2\" \"b\" \"7\" \"\" \"否\" \"A1,A2,A2\" \"3\""}))
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(BatchExport, MissingSettingsGiveFixedColumnsOnly) {
    Host h(GetParam());
    Shop(h);
    Ini(h, "", "", "");
    Session r = Start(h, "press BwExport\nclick BwLoadParams\nshow table drw_list\nshow dialog\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("table drw_list: \"序号\" \"图纸名称\" \"图幅大小\" \"页数\"")) << r.text();
    EXPECT_TRUE(r.has("InputPanel Export_name \"\"")) << r.text();
}

TEST_P(BatchExport, UpdateReplacesParameterColumnsAndKeepsRows) {
    Host h(GetParam());
    Shop(h);
    Ini(h, "DWGNO,STD", "图纸名称", "-");
    Session r = Start(h, "press BwExport\nclick BwLoadDrwInfo\nclick BwLoadParams\nset separator x\nclick BwUpdateIni\n"
                         "show table drw_list\nshow dialog\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("table drw_list: \"序号\" \"图纸名称\" \"DWGNO\" \"STD\" \"图幅大小\" \"页数\"")) << r.text();
    EXPECT_EQ(Rows(r), (std::vector<std::string>{"row 1: \"1\" \"a\" \"\" \"\" \"A3\" \"1\"",
                                                 "row 2: \"2\" \"b\" \"\" \"\" \"A1,A2,A2\" \"3\""}))
        << r.text();
    EXPECT_TRUE(r.has("InputPanel separator \"-\"")) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(BatchExport, SelectionButtons) {
    Host h(GetParam());
    Shop(h);
    h.write("work/c.drw.1", Drawing({"A4"}, "A.PRT"));
    h.write("work/d.drw.1", Drawing({"A4"}, "A.PRT"));
    Session r = Start(h, "press BwExport\nrows drw_list 1 3\nclick reverseSel\nshow dialog\n"
                         "click selAll\nshow dialog\nclick selAll\nshow dialog\nclick selAll\nshow dialog\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto tables = r.starting("Table drw_list");
    ASSERT_EQ(tables.size(), 4u) << r.text();
    EXPECT_NE(tables[0].find("selected 2 4"), std::string::npos) << tables[0];
    EXPECT_NE(tables[1].find("selected none"), std::string::npos) << tables[1];
    EXPECT_NE(tables[2].find("selected 1 2 3 4"), std::string::npos) << tables[2];
    EXPECT_NE(tables[3].find("selected none"), std::string::npos) << tables[3];
}

TEST_P(BatchExport, NothingToListShowsPlainMessages) {
    struct Case {
        bool drawing, model;
        const char* box;
    } cases[] = {{false, true, "box plain \"当前工作目录下无工程图\""},
                 {true, false, "box plain \"当前工作目录下无模型\""}};
    for (auto& c : cases) {
        Host h(GetParam());
        if (c.drawing) h.write("work/a.drw.1", Drawing({"A3"}, "A.PRT"));
        if (c.model) h.write("work/a.prt.1", Part());
        Session r = Start(h, "press BwExport\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has(c.box)) << r.text();
        EXPECT_TRUE(r.containing("dialog BwExport").empty()) << r.text();
    }
}

TEST_P(BatchExport, CurrentModelListsSameNameDrawings) {
    Host h(GetParam());
    Shop(h);
    h.write("work/top.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"a.prt\"},"
                              "{\"id\":11,\"type\":\"component\",\"model\":\"c.prt\"}]}");
    h.write("work/c.prt.1", Part());
    h.write("work/top.drw.1", Drawing({"A0"}, "TOP.ASM"));
    Session r = Start(h, "open top.asm\npress BwExport\nradio SelDirRadio curMdl\nshow table drw_list\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto rows = Rows(r);
    ASSERT_EQ(rows.size(), 2u) << r.text();
    EXPECT_EQ(rows[0].substr(0, 11), "row 1: \"1\" ");
    EXPECT_EQ(rows[1].substr(0, 11), "row 2: \"2\" ");
    EXPECT_TRUE(r.containing("\"b\"").empty()) << r.text();
}

// ---- the run -------------------------------------------------------------

const std::string kDone = "box product \"\\t工程图批量导出已完成|欢迎加入 Brasswork 用户交流群\\t\" caption \"Brasswork 设计工具\"";

// A drawing of three sheets, one view per sheet showing the models given.
std::string ThreeSheets(const std::vector<std::string>& models) {
    std::string s = "{\"sheets\":[{\"size\":\"A1\"},{\"size\":\"A2\"},{\"size\":\"A3\"}],\"models\":[\"" + models[0] +
                    "\"],\"views\":[";
    for (int i = 0; i < 3; ++i)
        s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i + 1) +
             ",\"type\":\"general\",\"sheet\":" + std::to_string(i + 1) + ",\"model\":\"" + models[i] +
             "\",\"scale\":1.0}";
    return s + "]}";
}

TEST_P(BatchExport, FileNamesAreComposed) {
    struct Case {
        const char* parts;
        const char* separator;
        const char* file;
    } cases[] = {
        {"图纸名称,sheetsize,DWGNO", "_", "work/DWG/a_A3_A-01.dwg"},
        {"图纸名称,sheetsize,DWGNO", "--", "work/DWG/a--A3--A-01.dwg"},
        {"图纸名称，STD,MASS", "", "work/DWG/a 是 12.500.dwg"},
        {"图纸名称,NOPARAM,DWGNO", "nUlL", "work/DWG/aA-01.dwg"},
    };
    for (auto& c : cases) {
        Host h(GetParam());
        Shop(h);
        Ini(h, "", c.parts, c.separator);
        Session r = Start(h, "press BwExport\nrows drw_list 1\ncheck DWGCheck on\ncheck STPCheck on\nclick ApplyBt\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(h.exists(c.file)) << c.file << "\n" << r.text();
        EXPECT_FALSE(h.exists("work/DWG/a.dwg")) << r.text();
        std::string stp = std::string(c.file).replace(5, 3, "STP");
        stp.replace(stp.size() - 3, 3, "stp");
        EXPECT_TRUE(h.exists(stp)) << stp << "\n" << r.text();
        EXPECT_TRUE(r.has(kDone)) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

TEST_P(BatchExport, ExportsInCodeUnitOrderAndErasesFromTheFirst) {
    Host h(GetParam());
    h.write("work/a.prt.1", Part());
    for (const char* d : {"B", "a", "C"}) h.write(std::string("work/") + d + ".drw.1", Drawing({"A4"}, "A.PRT"));
    Ini(h, "", "图纸名称", "_");
    Session r = Start(h, "press BwExport\nclick selAll\ncheck DXFCheck on\nclick ApplyBt\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto written = r.containing("(DXF of");
    ASSERT_EQ(written.size(), 3u) << r.text();
    EXPECT_NE(written[0].find("B.DRW"), std::string::npos) << r.text();
    EXPECT_NE(written[1].find("C.DRW"), std::string::npos) << r.text();
    EXPECT_NE(written[2].find("A.DRW"), std::string::npos) << r.text();
    EXPECT_EQ(r.starting("erased not displayed").size(), 1u) << r.text();
    EXPECT_TRUE(r.has(kDone)) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(BatchExport, NoSelectionAsksForOne) {
    Host h(GetParam());
    Shop(h);
    Session r = Start(h, "press BwExport\ncheck DWGCheck on\nclick ApplyBt\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box product \"\\t\\t请先选择需要导出的工程图\\t\\t\" caption \"Brasswork 设计工具\"")) << r.text();
    EXPECT_FALSE(h.exists("work/DWG")) << r.text();
}

TEST_P(BatchExport, SeveralSheets) {
    struct Case {
        bool multi;
        std::vector<std::string> files;
    } cases[] = {
        {false, {"work/DWG/m_A1-1.dwg", "work/DWG/m_A1-2.dwg", "work/DWG/m_A1-3.dwg", "work/PDF/m_A1.pdf"}},
        {true, {"work/DWG/A_A1.dwg", "work/DWG/B_A2.dwg", "work/DWG/A_A3.dwg", "work/PDF/A_A1.pdf", "work/PDF/B_A2.pdf",
                "work/PDF/A_A3.pdf", "work/bwdop.dop"}},
    };
    for (auto& c : cases) {
        Host h(GetParam());
        Shop(h);
        h.write("work/m.drw.1", ThreeSheets({"A.PRT", "B.PRT", "A.PRT"}));
        Ini(h, "", "图纸名称,sheetsize", "_");
        Session r = Start(h, std::string("press BwExport\nrows drw_list 3\ncheck DWGCheck on\ncheck PDFCheck on\n") +
                                 (c.multi ? "check MultiSheetCheck on\n" : "") +
                                 "click ApplyBt\nclose\nshow drawing M.DRW\n");
        ASSERT_EQ(r.status, 0) << r.text();
        for (auto& f : c.files) EXPECT_TRUE(h.exists(f)) << f << "\n" << r.text();
        EXPECT_FALSE(h.exists("work/DWG/m.dwg")) << r.text();
        EXPECT_FALSE(h.exists("work/PDF/m.pdf")) << r.text();
        EXPECT_EQ(r.starting("2d export data model-space sheet").size(), 3u) << r.text();
        if (c.multi) {
            EXPECT_FALSE(r.containing("current-sheet 3").empty()) << r.text();
        }
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// A drawing of several sheets without a single view exports no DWG or DXF
// sheet, and the run goes on with the drawing's other formats and the erase
// step.
TEST_P(BatchExport, SheetsWithoutViewsSkipOnlyTheirFormat) {
    Host h(GetParam());
    Shop(h);
    h.write("work/nv.drw.1", "{\"sheets\":[{\"size\":\"A1\"},{\"size\":\"A2\"}],\"models\":[\"A.PRT\"]}");
    Ini(h, "", "图纸名称,sheetsize", "_");
    Session r = Start(h, "press BwExport\nrows drw_list 3\ncheck DWGCheck on\ncheck DXFCheck on\ncheck STPCheck on\n"
                         "check MultiSheetCheck on\nclick ApplyBt\nclose\nshow files DWG\nshow files DXF\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("files \"DWG\":")) << r.text();
    EXPECT_TRUE(r.has("files \"DXF\":")) << r.text();
    EXPECT_TRUE(h.exists("work/STP/nv_A1.stp")) << r.text();
    EXPECT_EQ(r.starting("erased not displayed").size(), 1u) << r.text();
    EXPECT_TRUE(r.has(kDone)) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// Drawings of one part compose the same sheet names. Every sheet is written
// to the drawing's name first; one whose name is taken is kept under the next
// free numbered name, which the final message lists, so no sheet is lost.
TEST_P(BatchExport, TakenSheetNamesKeepEverySheet) {
    auto two_sheets = [](const std::string& model) {
        std::string s = "{\"sheets\":[{\"size\":\"A1\"},{\"size\":\"A2\"}],\"models\":[\"" + model + "\"],\"views\":[";
        for (int i = 1; i <= 2; ++i)
            s += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"type\":\"general\",\"sheet\":" +
                 std::to_string(i) + ",\"model\":\"" + model + "\",\"scale\":1.0}";
        return s + "]}";
    };
    struct Case {
        bool multi;
        std::vector<std::string> files;
    } cases[] = {
        {true, {"A_A1(2).dwg", "A_A1(3).dwg", "A_A1(4).dwg", "A_A1.dwg", "A_A2(2).dwg", "A_A2(3).dwg", "A_A2(4).dwg",
                "A_A2.dwg"}},
        // Numbered by sheet: the second run finds its names taken.
        {false, {"x_A1-1(2).dwg", "x_A1-1.dwg", "x_A1-2(2).dwg", "x_A1-2.dwg", "y_A1-1(2).dwg", "y_A1-1.dwg",
                 "y_A1-2(2).dwg", "y_A1-2.dwg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multi);
        Host h(GetParam());
        Shop(h);
        h.write("work/x.drw.1", two_sheets("A.PRT"));
        h.write("work/y.drw.1", two_sheets("A.PRT"));
        Ini(h, "", "图纸名称,sheetsize", "_");
        // The listing: a, b, x, y; x and y are rows 3 and 4.
        Session r = Start(h, std::string("press BwExport\nrows drw_list 3 4\ncheck DWGCheck on\n") +
                                 (c.multi ? "check MultiSheetCheck on\n" : "") +
                                 "click ApplyBt\nclick ApplyBt\nclose\nshow files DWG\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::string listed = "files \"DWG\":";
        for (const std::string& f : c.files) listed += " " + f;
        EXPECT_TRUE(r.has(listed)) << listed << "\n" << r.text();
        // Every kept file is named in its run's final message.
        std::vector<std::string> boxes = r.starting("box product \"\\t工程图批量导出已完成");
        ASSERT_EQ(boxes.size(), 2u) << r.text();
        std::string kept = boxes[0] + boxes[1];
        for (const std::string& f : c.files)
            if (f.find('(') != std::string::npos) {
                EXPECT_NE(kept.find("DWG\\\\" + f), std::string::npos) << f << "\n" << r.text();
            }
        EXPECT_NE(boxes[1].find("\\n以下文件的名称已被占用，已另存为：\\n"), std::string::npos) << r.text();
        EXPECT_NE(boxes[1].find("|欢迎加入 Brasswork 用户交流群\\t\""), std::string::npos) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// A file the host refuses or does not write, and a drawing that cannot be
// had, are named in the end instead of the success text; nothing else is
// claimed and nothing left from an earlier run is moved in their place.
TEST_P(BatchExport, WhatIsNotWrittenIsNamed) {
    // The older toolkit writes STEP and IGES through the older call.
    const std::string writer = GetParam() == "5.0C3" ? "ProOutputFileWrite" : "ProOutputFileMdlnameWrite";
    struct Case {
        const char* name;
        std::string fail;    // refused call and status
        const char* rows;    // a = 1, b = 2, m = 3
        std::vector<std::string> checks;  // check buttons turned on
        std::vector<std::string> files;  // format folders as listed afterwards
        const char* missed;  // lines of the final box
    };
    const Case cases[] = {
        {"DWG refused", "Pro2dExport -1", "1", {"DWGCheck"}, {"DWG\": a.dwg"}, "DWG\\\\a_A3.dwg"},
        {"DXF said written, nothing there", "Pro2dExport done", "1", {"DXFCheck"}, {"DXF\":"}, "DXF\\\\a_A3.dxf"},
        {"export data refused", "Pro2dExportdataAlloc -1", "2", {"DXFCheck"}, {"DXF\":"},
         "DXF\\\\b_A1-1.dxf\\nDXF\\\\b_A1-2.dxf\\nDXF\\\\b_A1-3.dxf"},
        {"PDF refused", "ProPDFExport -1", "1 2", {"PDFCheck"}, {"PDF\":"}, "PDF\\\\a_A3.pdf\\nPDF\\\\b_A1.pdf"},
        {"PDF by sheet refused", "ProPDFWithProfileExport -1", "3", {"PDFCheck", "MultiSheetCheck"}, {"PDF\":"},
         "PDF\\\\A_A1.pdf\\nPDF\\\\B_A2.pdf\\nPDF\\\\A_A3.pdf"},
        {"STEP and IGES refused", writer + " -1", "1", {"STPCheck", "IGSCheck"}, {"STP\":", "IGS\":"},
         "STP\\\\a_A3.stp\\nIGS\\\\a_A3.igs"},
        {"models refused", "ProDrawingSolidsCollect -1", "1 2", {"DWGCheck"}, {"DWG\": a.dwg"}, "a.drw\\nb.drw"},
        {"sheets not counted", "ProDrawingSheetsCount -1", "1", {"DWGCheck", "DXFCheck"},
         {"DWG\": a.dwg", "DXF\":"}, "a.drw"},
        {"views refused", "ProDrawingViewsCollect -1", "3", {"DWGCheck", "STPCheck", "MultiSheetCheck"},
         {"DWG\": a.dwg"}, "m.drw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Shop(h);
        h.write("work/m.drw.1", ThreeSheets({"A.PRT", "B.PRT", "A.PRT"}));
        // Left by an earlier run whose move failed: a refused export does not
        // move it in place of its own file.
        h.write("work/DWG/a.dwg", "DWG export of A.DRW views 0\n");
        Ini(h, "", "图纸名称,sheetsize", "_");
        // Set before the dialog opens: it waits for its own events only.
        std::string trail = "fail " + c.fail + "\npress BwExport\nrows drw_list " + std::string(c.rows) + "\n";
        for (const std::string& check : c.checks) trail += "check " + check + " on\n";
        trail += "click ApplyBt\nclose\n";
        for (const char* folder : {"DWG", "DXF", "PDF", "STP", "IGS"}) trail += std::string("show files ") + folder + "\n";
        Session r = Start(h, trail);
        ASSERT_EQ(r.status, 0) << r.text();
        std::vector<std::string> expected_boxes = {
            "box product \"\\t以下工程图或文件未能导出：\\n" + std::string(c.missed) + "\\t\" caption \"Brasswork 设计工具\""};
        EXPECT_EQ(r.starting("box "), expected_boxes) << r.text();
        for (const std::string& f : c.files) EXPECT_TRUE(r.has("files \"" + f)) << f << "\n" << r.text();
        EXPECT_EQ(h.read("work/DWG/a.dwg"), "DWG export of A.DRW views 0\n");
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// What was written is moved as before; only what was not is named. A folder
// holding a drawing's name is no file to write over: that drawing's export
// is written beside it and moved as well.
TEST_P(BatchExport, OneDrawingNotWrittenLeavesTheOthersDone) {
    Host h(GetParam());
    Shop(h);
    h.write("work/c.drw.1", Drawing({"A3"}, "C.PRT"));  // its model cannot be had
    h.write("work/DWG/b.dwg/.keep", "");
    Ini(h, "", "图纸名称,sheetsize", "_");
    Session r = Start(h, "press BwExport\nrows drw_list 1 2 3\ncheck DWGCheck on\nclick ApplyBt\nclose\nshow files DWG\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("files \"DWG\": a_A3.dwg b.dwg/ b_A1-1.dwg b_A1-2.dwg b_A1-3.dwg")) << r.text();
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box product \"\\t以下工程图或文件未能导出：\\nc.drw\\t\" caption "
                                                            "\"Brasswork 设计工具\""})
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// Files kept under another name are still told when something is missing.
TEST_P(BatchExport, MissingAndKeptFilesAreBothTold) {
    const std::string writer = GetParam() == "5.0C3" ? "ProOutputFileWrite" : "ProOutputFileMdlnameWrite";
    Host h(GetParam());
    Shop(h);
    // x and y compose the same sheet names; the listing is a, b, x, y.
    h.write("work/x.drw.1", ThreeSheets({"A.PRT", "A.PRT", "A.PRT"}));
    h.write("work/y.drw.1", ThreeSheets({"A.PRT", "A.PRT", "A.PRT"}));
    Ini(h, "", "图纸名称,sheetsize", "_");
    Session r = Start(h, "fail " + writer + " -1\npress BwExport\nrows drw_list 3 4\ncheck DWGCheck on\n"
                         "check STPCheck on\ncheck MultiSheetCheck on\nclick ApplyBt\nclose\nshow files STP\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("files \"STP\":")) << r.text();
    EXPECT_EQ(r.starting("box "),
              std::vector<std::string>{"box product \"\\t以下工程图或文件未能导出：\\nSTP\\\\x_A1.stp\\nSTP\\\\y_A1.stp"
                                       "\\n以下文件的名称已被占用，已另存为：\\nDWG\\\\A_A1(2).dwg\\nDWG\\\\A_A2(2).dwg\\n"
                                       "DWG\\\\A_A3(2).dwg\\t\" caption \"Brasswork 设计工具\""})
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// ---- the user's windows and the names the run may use --------------------

// A drawing of one A3 sheet with one user-scaled view of the model.
std::string ScaledDrawing(const std::string& model) {
    return "{\"sheets\":[{\"size\":\"A3\"}],\"models\":[\"" + model + "\"],\"views\":[{\"id\":1,\"type\":\"general\","
           "\"sheet\":1,\"model\":\"" + model + "\",\"scale\":1.0,\"user_scale\":true}]}";
}

// The lines a "show" trail line wrote.
std::vector<std::string> Shown(const Session& r, const std::string& show) {
    std::vector<std::string> lines;
    bool in = false;
    for (const std::string& l : r.lines) {
        if (l.rfind("> ", 0) == 0) in = l == "> " + show;
        else if (in) lines.push_back(l);
    }
    return lines;
}

// A drawing the user has open, with a change not saved, keeps its window and
// its change through a whole-drawing PDF export: the run closes only the
// window it opened itself, so the erase step after the first drawing passes
// over the user's drawing. The other drawing's window is the run's own and
// goes.
TEST_P(BatchExport, UsersWindowAndUnsavedChangeSurvive) {
    struct Case {
        const char* where;
        const char* before;  // before the change
        const char* after;   // after it
        std::vector<std::string> windows;
    } cases[] = {
        {"base window", "", "", {"window 0 BOX.DRW current"}},
        {"second window", "open a.prt\n", "window A.PRT\n", {"window 0 A.PRT current", "window 1 BOX.DRW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Host h(GetParam());
        Shop(h);
        h.write("work/box.drw.1", ScaledDrawing("A.PRT"));
        h.write("work/g.drw.1", Drawing({"A4"}, "B.PRT"));
        Ini(h, "", "图纸名称,sheetsize", "_");
        // The listing: a, b, box, g; box is exported first, then the erase step runs.
        Session r = Start(h, std::string(c.before) + "open box.drw\npress SameScale\ntype 2\n" + c.after +
                                 "press BwExport\nrows drw_list 3 4\ncheck PDFCheck on\nclick ApplyBt\nclose\n"
                                 "show windows\nshow drawing BOX.DRW\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(Shown(r, "show windows"), c.windows) << r.text();
        EXPECT_TRUE(r.has("window 1 closed") || r.has("window 2 closed")) << r.text();  // the run's own, for g
        EXPECT_TRUE(r.has("view 1 general sheet 1 model A.PRT scale 2.000000 user-scale")) << r.text();
        EXPECT_TRUE(r.containing("not in session").empty()) << r.text();
        EXPECT_EQ(r.starting("erased not displayed").size(), 1u) << r.text();
        EXPECT_TRUE(h.exists("work/PDF/box_A3.pdf")) << r.text();
        EXPECT_TRUE(h.exists("work/PDF/g_A4.pdf")) << r.text();
        EXPECT_TRUE(r.has(kDone)) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// A host that cannot say whether the drawing is shown leaves the window the
// export used open rather than risk the user's.
TEST_P(BatchExport, WindowOfUnknownStandingStaysOpen) {
    Host h(GetParam());
    Shop(h);
    Ini(h, "", "图纸名称,sheetsize", "_");
    Session r = Start(h, "fail ProMdlWindowGet -1\nopen a.prt\npress BwExport\nrows drw_list 1\ncheck PDFCheck on\n"
                         "click ApplyBt\nclose\nshow windows\nshow workdir\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(Shown(r, "show windows"), (std::vector<std::string>{"window 0 A.PRT", "window 1 A.DRW current"})) << r.text();
    EXPECT_TRUE(h.exists("work/PDF/a_A3.pdf")) << r.text();
}

const std::string kUnusable =
    "\\n以下文件的导出名称无法使用（含文件夹分隔符或文件名不允许的字符，或已被仅大小写不同的文件占用），"
    "已按工程图名称保存：\\n";

// A name part that holds a folder separator, a character Windows refuses in
// a file name or a device name is never used as a path: the export stays in
// its folder under the drawing's name, and the final message names it. A
// drawing of numbered sheets moves on to the drawing's numbered name.
TEST_P(BatchExport, ComposedNameThatIsNoFileNameStaysInItsFolder) {
    Host h(GetParam());
    struct Case {
        const char* drawing;
        const char* value;  // JSON text of the drawing number
    } cases[] = {
        {"c", "..\\\\x"}, {"e", "A:B"}, {"f", "GB/T 5782"}, {"k", "CON"}, {"n", "tab\\tin"},
    };
    for (const Case& c : cases) {
        h.write(std::string("work/") + c.drawing + ".prt.1", Part(Param("DWGNO", "string", std::string("\"") + c.value + "\"")));
        h.write(std::string("work/") + c.drawing + ".drw.1", Drawing({"A3"}, std::string(c.drawing) + ".PRT"));
    }
    h.write("work/m.prt.1", Part(Param("DWGNO", "string", "\"..\\\\..\\\\m\"")));
    h.write("work/m.drw.1", Drawing({"A1", "A2"}, "M.PRT"));
    // With "." between the parts, k's name is the console: CON.k.dwg.
    Ini(h, "", "DWGNO,图纸名称", ".");
    Session r = Start(h, "press BwExport\nclick selAll\ncheck DWGCheck on\ncheck PDFCheck on\ncheck STPCheck on\n"
                         "click ApplyBt\nclose\nshow files DWG\nshow files PDF\nshow files STP\nshow files\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("files \"DWG\": c.dwg e.dwg f.dwg k.dwg m(2).dwg m(3).dwg n.dwg")) << r.text();
    EXPECT_TRUE(r.has("files \"PDF\": c.pdf e.pdf f.pdf k.pdf m.pdf n.pdf")) << r.text();
    EXPECT_TRUE(r.has("files \"STP\": c.stp e.stp f.stp k.stp m.stp n.stp")) << r.text();
    EXPECT_FALSE(h.exists("work/x.c.dwg")) << r.text();
    EXPECT_FALSE(h.exists("m.m-1.dwg")) << r.text();
    std::string named;
    for (const char* f : {"DWG\\\\c.dwg", "PDF\\\\c.pdf", "STP\\\\c.stp", "DWG\\\\e.dwg", "PDF\\\\e.pdf", "STP\\\\e.stp",
                          "DWG\\\\f.dwg", "PDF\\\\f.pdf", "STP\\\\f.stp", "DWG\\\\k.dwg", "PDF\\\\k.pdf", "STP\\\\k.stp",
                          "DWG\\\\m(2).dwg", "DWG\\\\m(3).dwg", "PDF\\\\m.pdf", "STP\\\\m.stp", "DWG\\\\n.dwg",
                          "PDF\\\\n.pdf", "STP\\\\n.stp"})
        named += (named.empty() ? "" : "\\n") + std::string(f);
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box product \"\\t工程图批量导出已完成" + kUnusable + named +
                                                           "|欢迎加入 Brasswork 用户交流群\\t\" caption \"Brasswork 设计工具\""})
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// A name a user's file holds in another letter case cannot be had either:
// a single file stays under the drawing's name and is named, as a numbered
// sheet moves on and is named. An earlier export under exactly the name
// keeps it without a word, as ever.
TEST_P(BatchExport, NameHeldInAnotherCaseIsTold) {
    Host h(GetParam());
    h.write("work/g6.prt.1", Part(Param("KIND", "string", "\"Normal\"")));
    h.write("work/g6.drw.1", Drawing({"A3"}, "G6.PRT"));
    h.write("work/g7.drw.1", Drawing({"A3"}, "G6.PRT"));
    h.write("work/m.drw.1", Drawing({"A1", "A2"}, "G6.PRT"));
    h.write("work/DWG/Normal_G6.DWG", "user's");
    h.write("work/DWG/Normal_g7.dwg", "earlier");
    h.write("work/DWG/normal_m-1.dwg", "user's");
    Ini(h, "", "KIND,图纸名称", "_");
    Session r = Start(h, "press BwExport\nclick selAll\ncheck DWGCheck on\nclick ApplyBt\nclose\nshow files DWG\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("files \"DWG\": Normal_G6.DWG Normal_g7.dwg Normal_m-1(2).dwg Normal_m-2.dwg g6.dwg g7.dwg "
                      "normal_m-1.dwg"))
        << r.text();
    EXPECT_EQ(h.read("work/DWG/Normal_G6.DWG"), "user's");
    EXPECT_EQ(r.starting("box "),
              std::vector<std::string>{"box product \"\\t工程图批量导出已完成\\n以下文件的名称已被占用，已另存为：\\n"
                                       "DWG\\\\Normal_m-1(2).dwg" + kUnusable + "DWG\\\\g6.dwg|欢迎加入 Brasswork "
                                       "用户交流群\\t\" caption \"Brasswork 设计工具\""})
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// Files are moved by their wide path: a name part holding characters the
// ANSI code page lacks still names the file.
TEST_P(BatchExport, NamesOutsideTheCodePageAreMoved) {
    Host h(GetParam());
    struct Case {
        const char* drawing;
        const char* value;
        const char* file;
    } cases[] = {
        {"p", "P\\u00a0NB", "P\xc2\xa0NB_p"},  // a non-breaking space pasted from a workbook
        {"q", "\\u00d820", "\xc3\x98" "20_q"},
        {"s", "m\\u00b2", "m\xc2\xb2_s"},
    };
    for (const Case& c : cases) {
        h.write(std::string("work/") + c.drawing + ".prt.1", Part(Param("DWGNO", "string", std::string("\"") + c.value + "\"")));
        h.write(std::string("work/") + c.drawing + ".drw.1", Drawing({"A3"}, std::string(c.drawing) + ".PRT"));
    }
    Ini(h, "", "DWGNO,图纸名称", "_");
    Session r = Start(h, "press BwExport\nclick selAll\ncheck DWGCheck on\ncheck PDFCheck on\nclick ApplyBt\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    for (const Case& c : cases) {
        EXPECT_TRUE(h.exists(std::string("work/DWG/") + c.file + ".dwg")) << c.file << "\n" << r.text();
        EXPECT_TRUE(h.exists(std::string("work/PDF/") + c.file + ".pdf")) << c.file << "\n" << r.text();
        EXPECT_FALSE(h.exists(std::string("work/DWG/") + c.drawing + ".dwg")) << r.text();
    }
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{kDone}) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// The final message of a run that kept files under other names.
std::string DoneWith(const std::vector<std::string>& kept, const std::vector<std::string>& unusable) {
    auto lines = [](const std::vector<std::string>& stems) {
        std::string s;
        for (const std::string& stem : stems)
            s += (s.empty() ? "" : "\\n") + std::string("DWG\\\\") + stem + ".dwg\\nPDF\\\\" + stem + ".pdf";
        return s;
    };
    std::string text = "box product \"\\t工程图批量导出已完成";
    if (!kept.empty()) text += "\\n以下文件的名称已被占用，已另存为：\\n" + lines(kept);
    if (!unusable.empty()) text += kUnusable + lines(unusable);
    return text + "|欢迎加入 Brasswork 用户交流群\\t\" caption \"Brasswork 设计工具\"";
}

std::vector<std::string> FolderFiles(const Host& h, const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(h.workdir + "/" + folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Two drawings never end on one file: a composed name that another drawing
// of the run is first written under (in any letter case), or that a file
// this run has put in place holds, is not used, nor is an empty one. The
// export keeps its drawing's name and the final message names it.
TEST_P(BatchExport, EveryDrawingKeepsItsOwnFile) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> drawings;  // drawing, its drawing number ("" none)
        std::vector<std::pair<std::string, std::string>> files;     // file stem in DWG and PDF, the drawing it holds
        std::vector<std::string> kept, unusable;                    // stems named in the final message
    };
    const Case cases[] = {
        {"each other's names", {{"p1", "P2"}, {"p2", "P1"}}, {{"p1", "P1"}, {"p2", "P2"}}, {"p1", "p2"}, {}},
        {"a later drawing's name", {{"p1", "P2"}, {"p2", "Q2"}}, {{"Q2", "P2"}, {"p1", "P1"}}, {"p1"}, {}},
        {"an earlier drawing's name", {{"p1", "Q1"}, {"p2", "P1"}}, {{"Q1", "P1"}, {"p2", "P2"}}, {"p2"}, {}},
        {"a file this run wrote", {{"p1", "Q"}, {"p2", "q"}}, {{"Q", "P1"}, {"p2", "P2"}}, {"p2"}, {}},
        {"an empty name beside a usable one", {{"d1", ""}, {"d2", "X"}}, {{"X", "D2"}, {"d1", "D1"}}, {}, {"d1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h(GetParam());
        for (const auto& [d, number] : c.drawings) {
            h.write("work/" + d + ".prt.1", Part(number.empty() ? "" : Param("DWGNO", "string", "\"" + number + "\"")));
            h.write("work/" + d + ".drw.1", Drawing({"A3"}, d + ".PRT"));
        }
        Ini(h, "", "DWGNO", "_");
        Session r = Start(h, "press BwExport\nclick selAll\ncheck DWGCheck on\ncheck PDFCheck on\nclick ApplyBt\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::vector<std::string> dwg, pdf;
        for (const auto& [stem, drawing] : c.files) {
            dwg.push_back(stem + ".dwg");
            pdf.push_back(stem + ".pdf");
            EXPECT_EQ(h.read("work/DWG/" + stem + ".dwg").rfind("DWG export of " + drawing + ".DRW", 0), 0u) << stem;
            EXPECT_EQ(h.read("work/PDF/" + stem + ".pdf").rfind("PDF of " + drawing + ".DRW", 0), 0u) << stem;
        }
        EXPECT_EQ(FolderFiles(h, "DWG"), dwg) << r.text();
        EXPECT_EQ(FolderFiles(h, "PDF"), pdf) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{DoneWith(c.kept, c.unusable)}) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// A refused export whose composed name is empty is named by the drawing's
// name, not by an extension alone.
TEST_P(BatchExport, RefusedExportOfAnEmptyNameIsNamedByItsDrawing) {
    Host h(GetParam());
    h.write("work/d1.prt.1", Part());
    h.write("work/d1.drw.1", Drawing({"A3"}, "D1.PRT"));
    h.write("work/d2.prt.1", Part(Param("DWGNO", "string", "\"X\"")));
    h.write("work/d2.drw.1", Drawing({"A3"}, "D2.PRT"));
    Ini(h, "", "DWGNO", "_");
    Session r = Start(h, "fail Pro2dExport -1\npress BwExport\nclick selAll\ncheck DWGCheck on\nclick ApplyBt\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box product \"\\t以下工程图或文件未能导出：\\nDWG\\\\d1.dwg\\n"
                                                            "DWG\\\\X.dwg\\t\" caption \"Brasswork 设计工具\""})
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// Sheet by sheet, a sheet named like its own drawing is not left where the
// next sheet is written: each sheet keeps a file.
TEST_P(BatchExport, SheetNamedLikeItsDrawingKeepsItsFile) {
    Host h(GetParam());
    h.write("work/a.prt.1", Part());
    h.write("work/a.drw.1", ThreeSheets({"A.PRT", "A.PRT", "A.PRT"}));
    Ini(h, "", "图纸名称", "_");
    Session r = Start(h, "press BwExport\nrows drw_list 1\ncheck DWGCheck on\ncheck MultiSheetCheck on\nclick ApplyBt\n"
                         "close\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(FolderFiles(h, "DWG"), (std::vector<std::string>{"A(2).dwg", "A(3).dwg", "A(4).dwg"})) << r.text();
    EXPECT_EQ(r.starting("box "),
              std::vector<std::string>{"box product \"\\t工程图批量导出已完成\\n以下文件的名称已被占用，已另存为：\\n"
                                       "DWG\\\\A(2).dwg\\nDWG\\\\A(3).dwg\\nDWG\\\\A(4).dwg|欢迎加入 Brasswork "
                                       "用户交流群\\t\" caption \"Brasswork 设计工具\""})
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// A later run never writes where an earlier run put another drawing's file:
// P1 composed as "P2" keeps its files when P2 itself is exported the next
// day, because the host writes P2's export at a path no file holds.
TEST_P(BatchExport, ALaterRunKeepsAnotherDrawingsFiles) {
    Host h(GetParam());
    h.write("work/p1.prt.1", Part(Param("DWGNO", "string", "\"P2\"")));
    h.write("work/p1.drw.1", Drawing({"A3"}, "P1.PRT"));
    h.write("work/p2.prt.1", Part(Param("DWGNO", "string", "\"two\"")));
    h.write("work/p2.drw.1", Drawing({"A3"}, "P2.PRT"));
    Ini(h, "", "DWGNO", "_");
    for (const char* row : {"1", "2"}) {
        Session r = Start(h, std::string("press BwExport\nrows drw_list ") + row +
                                 "\ncheck DWGCheck on\ncheck PDFCheck on\ncheck STPCheck on\nclick ApplyBt\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{kDone}) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
    EXPECT_EQ(FolderFiles(h, "DWG"), (std::vector<std::string>{"P2.dwg", "two.dwg"}));
    EXPECT_EQ(FolderFiles(h, "PDF"), (std::vector<std::string>{"P2.pdf", "two.pdf"}));
    EXPECT_EQ(FolderFiles(h, "STP"), (std::vector<std::string>{"P2.stp", "two.stp"}));
    EXPECT_EQ(h.read("work/DWG/P2.dwg").rfind("DWG export of P1.DRW", 0), 0u);
    EXPECT_EQ(h.read("work/PDF/P2.pdf").rfind("PDF of P1.DRW", 0), 0u);
    EXPECT_EQ(h.read("work/STP/P2.stp").rfind("STEP export of P1.PRT", 0), 0u);
    EXPECT_EQ(h.read("work/DWG/two.dwg").rfind("DWG export of P2.DRW", 0), 0u);
    EXPECT_EQ(h.read("work/PDF/two.pdf").rfind("PDF of P2.DRW", 0), 0u);
}

// φ20 and Φ20 are one file name to Windows, as p2 and P2 are: the export of
// p1 composed as "φ20" does not take the name the drawing Φ20 is written
// under, and neither is overwritten.
TEST_P(BatchExport, NamesDifferingInGreekCaseAreOneName) {
    Host h(GetParam());
    h.write("work/p1.prt.1", Part(Param("DWGNO", "string", "\"\\u03c620\"")));
    h.write("work/p1.drw.1", Drawing({"A3"}, "P1.PRT"));
    h.write("work/\xce\xa6" "20.prt.1", Part(Param("DWGNO", "string", "\"\\u03a620\"")));
    h.write("work/\xce\xa6" "20.drw.1", Drawing({"A3"}, "\xce\xa6" "20.PRT"));
    Ini(h, "", "DWGNO", "_");
    Session r = Start(h, "press BwExport\nclick selAll\ncheck DWGCheck on\ncheck PDFCheck on\nclick ApplyBt\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(FolderFiles(h, "DWG"), (std::vector<std::string>{"p1.dwg", "\xce\xa6" "20.dwg"})) << r.text();
    EXPECT_EQ(FolderFiles(h, "PDF"), (std::vector<std::string>{"p1.pdf", "\xce\xa6" "20.pdf"})) << r.text();
    EXPECT_EQ(h.read("work/DWG/p1.dwg").rfind("DWG export of P1.DRW", 0), 0u);
    EXPECT_EQ(h.read("work/PDF/p1.pdf").rfind("PDF of P1.DRW", 0), 0u);
    EXPECT_EQ(h.read("work/DWG/\xce\xa6" "20.dwg").find("P1.DRW"), std::string::npos);
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{DoneWith({"p1"}, {})}) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// The name-part keywords are compared as typed: on a Western system a
// Chinese parameter name is not taken for "图纸名称".
TEST_P(BatchExport, ChineseNamePartIsNoKeywordOnCodePage1252) {
    Host h(GetParam());
    h.options.codepage = 1252;
    h.write("work/a.prt.1", Part(Param("\\u96f6\\u4ef6\\u540d\\u79f0", "string", "\"BOLT\"")));
    h.write("work/a.drw.1", Drawing({"A3"}, "A.PRT"));
    // Code page 936 would not be read back on 1252: the file is UTF-16LE.
    std::string text = "\xff\xfe" + winsim::to_utf16le(sim::wide("[drwNames]\r\ncontent=零件名称,图纸名称\r\n"
                                                                  "[Separator]\r\ncontent=_\r\n"));
    h.write("plugin/BWconfig/BwDrawingsIni.ini", text);
    Session r = Start(h, "press BwExport\nrows drw_list 1\ncheck DWGCheck on\nclick ApplyBt\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(FolderFiles(h, "DWG"), (std::vector<std::string>{"BOLT_a.dwg"})) << r.text();
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{kDone}) << r.text();
}

// An empty composition names no sheet file "-1.dwg": numbered sheets take
// their drawing's name and are named with the other unusable names.
TEST_P(BatchExport, EmptyCompositionNumbersTheDrawingsName) {
    Host h(GetParam());
    h.write("work/d1.prt.1", Part());
    h.write("work/d1.drw.1", Drawing({"A1", "A2"}, "D1.PRT"));
    h.write("work/d2.prt.1", Part());
    h.write("work/d2.drw.1", Drawing({"A1", "A2"}, "D2.PRT"));
    Ini(h, "", "DWGNO", "_");
    Session r = Start(h, "press BwExport\nclick selAll\ncheck DWGCheck on\nclick ApplyBt\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(FolderFiles(h, "DWG"), (std::vector<std::string>{"d1-1.dwg", "d1-2.dwg", "d2-1.dwg", "d2-2.dwg"}))
        << r.text();
    EXPECT_EQ(r.starting("box "),
              std::vector<std::string>{"box product \"\\t工程图批量导出已完成" + kUnusable +
                                       "DWG\\\\d1-1.dwg\\nDWG\\\\d1-2.dwg\\nDWG\\\\d2-1.dwg\\nDWG\\\\d2-2.dwg|欢迎加入 "
                                       "Brasswork 用户交流群\\t\" caption \"Brasswork 设计工具\""})
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// In a folder where files may be written but not renamed, no sheet is
// written over the last: each stays where it was written and is named as
// not exported, without the success text.
TEST_P(BatchExport, RefusedMovesLoseNoSheet) {
    struct Case {
        bool multi;
        const char* folder;
        std::vector<std::string> files;
        const char* missed;
    } cases[] = {
        {false, "DWG", {"m.dwg", "m~2.dwg", "m~3.dwg"}, "DWG\\\\m_A1-1.dwg\\nDWG\\\\m_A1-2.dwg\\nDWG\\\\m_A1-3.dwg"},
        {true, "PDF", {"m.pdf", "m~2.pdf", "m~3.pdf"}, "PDF\\\\A_A1.pdf\\nPDF\\\\B_A2.pdf\\nPDF\\\\A_A3.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        Host h(GetParam());
        Shop(h);
        h.write("work/m.drw.1", ThreeSheets({"A.PRT", "B.PRT", "A.PRT"}));
        Ini(h, "", "图纸名称,sheetsize", "_");
        Session r = Start(h, std::string("fail MoveFileW 5\npress BwExport\nrows drw_list 3\ncheck ") +
                                 (c.multi ? "PDFCheck on\ncheck MultiSheetCheck on\n" : "DWGCheck on\n") +
                                 "click ApplyBt\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(FolderFiles(h, c.folder), c.files) << r.text();
        if (c.multi) {
            for (int i = 0; i < 3; ++i)
                EXPECT_NE(h.read(std::string("work/PDF/") + c.files[i]).find("current sheet " + std::to_string(i + 1)),
                          std::string::npos)
                    << c.files[i];
        }
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box product \"\\t以下工程图或文件未能导出：\\n" +
                                                                std::string(c.missed) +
                                                                "\\t\" caption \"Brasswork 设计工具\""})
            << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// A sheet the host will not make current is not exported as another sheet:
// its file is named as not exported. Sheet 1, current already, is written.
TEST_P(BatchExport, SheetThatCannotBeMadeCurrentIsNotExported) {
    Host h(GetParam());
    Shop(h);
    h.write("work/m.drw.1", ThreeSheets({"A.PRT", "B.PRT", "A.PRT"}));
    Ini(h, "", "图纸名称,sheetsize", "_");
    Session r = Start(h, "fail ProDrawingCurrentSheetSet -1\npress BwExport\nrows drw_list 3\ncheck DWGCheck on\n"
                         "check PDFCheck on\ncheck MultiSheetCheck on\nclick ApplyBt\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(FolderFiles(h, "DWG"), (std::vector<std::string>{"A_A1.dwg"})) << r.text();
    EXPECT_EQ(FolderFiles(h, "PDF"), (std::vector<std::string>{"A_A1.pdf"})) << r.text();
    EXPECT_NE(h.read("work/PDF/A_A1.pdf").find("current sheet 1"), std::string::npos);
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box product \"\\t以下工程图或文件未能导出：\\nDWG\\\\B_A2.dwg\\n"
                                                            "DWG\\\\A_A3.dwg\\nPDF\\\\B_A2.pdf\\nPDF\\\\A_A3.pdf\\t\" "
                                                            "caption \"Brasswork 设计工具\""})
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, BatchExport, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
