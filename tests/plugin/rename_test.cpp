// The rename table dialog, its batch rename and its Excel exchange, through
// the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace {

const std::string kCaption = " caption \"Brasswork 设计工具\"";
const std::string kDone = "box product \"\\t批量重命名操作已完成|欢迎加入 Brasswork 用户交流群\\t\"" + kCaption;

std::string Asm(const std::vector<std::string>& models) {
    std::string s = "{\"features\":[";
    int id = 10;
    for (size_t i = 0; i < models.size(); ++i)
        s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(id++) + ",\"type\":\"component\",\"model\":\"" +
             models[i] + "\"}";
    return s + "]}";
}

// A: P, P, S(Q, P); the drawing of P.
void Models(Host& h) {
    h.write("work/a.asm.1", Asm({"p.prt", "p.prt", "s.asm"}));
    h.write("work/s.asm.1", Asm({"q.prt", "p.prt"}));
    h.write("work/p.prt.1", "{}");
    h.write("work/q.prt.1", "{}");
    h.write("work/p.drw.1", "{}");
}

// BwRename.ini as Notepad saves it on a Chinese system.
void Filter(Host& h, const std::string& content) {
    h.write("plugin/BWconfig/BwRename.ini",
            winsim::to_codepage(sim::wide("[RenameFilter]\r\ncontent=" + content + "\r\n"), 936));
}

Session Play(Host& h, const std::string& trail) { return h.play("click OK\n" + trail); }

// Rows of the last "show table" of the transcript.
std::vector<std::string> TableRows(const Session& r) { return r.table_rows("mdl_list"); }

std::vector<std::string> Of(std::initializer_list<std::string> l) { return l; }

void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

class Rename : public ::testing::TestWithParam<std::string> {};

// ---- the dialog ---------------------------------------------------------------

TEST_P(Rename, RowsAreTheDistinctModelsLessTheFilteredOnes) {
    struct Case {
        std::string filter, shown;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"", "", {"row 1: \"1\" \"A\" \"asm\" [input1 \"A\"]", "row 2: \"2\" \"P\" \"prt\" [input2 \"P\"]",
                  "row 3: \"3\" \"S\" \"asm\" [input3 \"S\"]", "row 4: \"4\" \"Q\" \"prt\" [input4 \"Q\"]"}},
        // Items upper-cased; the sub-assembly's components stay.
        {"s", "s", {"row 1: \"1\" \"A\" \"asm\" [input1 \"A\"]", "row 2: \"2\" \"P\" \"prt\" [input2 \"P\"]",
                    "row 3: \"3\" \"Q\" \"prt\" [input3 \"Q\"]"}},
        // The assembly itself filtered: the first component gets number 1.
        {"a，q  ,,", "a,q,,", {"row 1: \"1\" \"P\" \"prt\" [input1 \"P\"]", "row 2: \"2\" \"S\" \"asm\" [input2 \"S\"]"}},
        {"x y", "xy", {"row 1: \"1\" \"A\" \"asm\" [input1 \"A\"]", "row 2: \"2\" \"P\" \"prt\" [input2 \"P\"]",
                       "row 3: \"3\" \"S\" \"asm\" [input3 \"S\"]", "row 4: \"4\" \"Q\" \"prt\" [input4 \"Q\"]"}},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h);
        Filter(h, c.filter);
        Session r = Play(h, "open a.asm\npress BwRename\nshow dialog\nshow table mdl_list\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("InputPanel RenameFilter " + sim::q(c.shown))) << c.filter << r.text();
        EXPECT_EQ(TableRows(r), c.rows) << c.filter;
        NoLeak(r);
    }
}

// Filter items set letter case aside as Windows does, over all of Unicode:
// "φ" leaves Φ20 out and "ｓｔｄ" leaves ＳＴＤ1 out.
TEST_P(Rename, FilterItemsInGreekAndFullWidthLettersIgnoreCase) {
    Host h(GetParam());
    h.write("work/top.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"Φ20.prt\"},"
                              "{\"id\":11,\"type\":\"component\",\"model\":\"ＳＴＤ1.prt\"},"
                              "{\"id\":12,\"type\":\"component\",\"model\":\"ok.prt\"}]}");
    for (const char* part : {"Φ20", "ＳＴＤ1", "ok"}) h.write(std::string("work/") + part + ".prt.1", "{}");
    Filter(h, "φ,ｓｔｄ");
    Session r = Play(h, "open top.asm\npress BwRename\nshow table mdl_list\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(TableRows(r), Of({"row 1: \"1\" \"TOP\" \"asm\" [input1 \"TOP\"]",
                                "row 2: \"2\" \"OK\" \"prt\" [input2 \"OK\"]"}))
        << r.text();
    NoLeak(r);
}

TEST_P(Rename, OpensOnlyForAnAssemblyWithComponents) {
    Host h(GetParam());
    Models(h);
    h.write("work/e.asm.1", "{}");
    Session r = Play(h, "open p.prt\npress BwRename\nopen e.asm\npress BwRename\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box plain \"此功能仅组件/制造环境可用！\"")) << r.text();
    EXPECT_TRUE(r.starting("dialog BwRename opened").empty()) << r.text();
    NoLeak(r);
}

TEST_P(Rename, ArmingARowDisplaysItsModelAndClosingTheStartModel) {
    Host h(GetParam());
    Models(h);
    Session r = Play(h, "open a.asm\npress BwRename\nrows mdl_list 3\nrows mdl_list 4\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto shows = r.containing(" shows ");
    ASSERT_EQ(shows.size(), 4u) << r.text();
    EXPECT_NE(shows[1].find("S.ASM"), std::string::npos);
    EXPECT_NE(shows[2].find("Q.PRT"), std::string::npos);
    EXPECT_NE(shows[3].find("A.ASM"), std::string::npos);
    NoLeak(r);
}

TEST_P(Rename, UpdateRereadsTheFilterFromTheCurrentModel) {
    Host h(GetParam());
    Models(h);
    Filter(h, "");
    Session r = Play(h, "open a.asm\npress BwRename\nset RenameFilter Q\nclick UpdateRenameIni\nshow dialog\n"
                        "rows mdl_list 3\nclick UpdateRenameIni\nshow table mdl_list\nclick OpenRenameIni\n"
                        "rows mdl_list 3\nclick UpdateRenameIni\nshow table mdl_list\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Typed text is overwritten by the file's filter.
    EXPECT_TRUE(r.has("InputPanel RenameFilter \"\"")) << r.text();
    // After arming S, the list is S's: S, Q, P, each with a fresh input; after
    // arming P the reload refuses and keeps the rows.
    EXPECT_EQ(TableRows(r), Of({"row 1: \"1\" \"S\" \"asm\" [input1 \"S\"]", "row 2: \"2\" \"Q\" \"prt\" [input2 \"Q\"]",
                                "row 3: \"3\" \"P\" \"prt\" [input3 \"P\"] selected"}))
        << r.text();
    EXPECT_EQ(r.containing("box plain \"此功能仅组件/制造环境可用！\"").size(), 1u) << r.text();
    std::string ini = sim::utf8(winsim::to_windows(h.plugin_dir + "/BWconfig/BwRename.ini"));
    EXPECT_TRUE(r.has("exec " + sim::q("notepad.exe " + ini) + " show 5")) << r.text();
    NoLeak(r);
}

// ---- the batch rename ---------------------------------------------------------

TEST_P(Rename, RenamesModelAndDrawingAndRestoresTheOption) {
    Host h(GetParam());
    Models(h);
    Session r = Play(h, "option override_store_back no_way\nopen a.asm\npress BwRename\n"
                        "cell mdl_list 2 new_name \" P 2 \"\ncell mdl_list 3 new_name \" S \"\n"
                        "cell mdl_list 4 new_name NEWQ\nclick StartRename\nshow table mdl_list\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::vector<std::string> order;
    for (auto& l : r.lines)
        if (l.rfind("model ", 0) == 0 || l.rfind("file written", 0) == 0 || l.rfind("option ", 0) == 0 ||
            l.rfind("box ", 0) == 0)
            order.push_back(l);
    EXPECT_EQ(order, Of({"option override_store_back \"yes\"", "model P2.PRT created", "file written p2.prt.1",
                         "model P2.PRT erased", "model NEWQ.PRT created", "file written newq.prt.1",
                         "model NEWQ.PRT erased", "model P.PRT renamed P2.PRT", "model P.DRW renamed P2.DRW",
                         "file written p2.drw.2", "file written p2.prt.2", "model Q.PRT renamed NEWQ.PRT",
                         "file written newq.prt.2", "option override_store_back \"no_way\"", kDone}))
        << r.text();
    EXPECT_TRUE(h.exists("work/p2.prt.1") && h.exists("work/p2.drw.2") && h.exists("work/s.asm.1"));
    // The table keeps the names before the rename.
    EXPECT_TRUE(r.has("row 2: \"2\" \"P\" \"prt\" [input2 \" P 2 \"]")) << r.text();
    NoLeak(r);
}

// The drawing renamed with its model names the model by its new name, in
// session and in its saved file, so that it finds its model again.
TEST_P(Rename, TheDrawingNamesTheRenamedModel) {
    Host h(GetParam());
    Models(h);
    h.write("work/p.drw.1", R"({"sheets": 1, "models": ["P.PRT"],
        "views": [{"id": 1, "type": "general", "sheet": 1, "model": "P.PRT", "scale": 1}]})");
    Session r = Play(h, "open a.asm\npress BwRename\ncell mdl_list 2 new_name P9\nclick StartRename\nclose\n"
                        "show drawing P9.DRW\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has(kDone)) << r.text();
    EXPECT_TRUE(r.has("drawing P9.DRW models P9.PRT current-sheet 1")) << r.text();
    EXPECT_TRUE(r.has("view 1 general sheet 1 model P9.PRT scale 1.000000")) << r.text();
    ASSERT_TRUE(r.has("file written p9.drw.2")) << r.text();
    auto saved = nlohmann::json::parse(h.read("work/p9.drw.2"));
    EXPECT_EQ(saved["models"], nlohmann::json::parse(R"(["P9.PRT"])")) << saved.dump();
    EXPECT_EQ(saved["views"][0]["model"], "P9.PRT") << saved.dump();
    NoLeak(r);
}

TEST_P(Rename, OneRefusedNameStopsTheRunBeforeAnyRename) {
    const std::string name32(32, 'N'), name33(33, 'N');
    struct Case {
        std::string name, box;
    };
    const std::vector<Case> cases = {
        {name33, "无法执行重命名操作！\\n新名称“" + name33 + "”长度大于32位，名称无效，请修改后再操作"},
        // 32 characters pass the length test; the host refuses such a part.
        {name32, "无法执行重命名操作！\\n新名称“" + name32 + "”非法，请修改后再试！"},
        {"P", "无法执行重命名操作！\\n新名称“P”在当前会话或工作目录中已存在，请修改后再试！"},
        {"ON_DISK", "无法执行重命名操作！\\n新名称“ON_DISK”在当前会话或工作目录中已存在，请修改后再试！"},
        {"A.B", "无法执行重命名操作！\\n新名称“A.B”非法，请修改后再试！"},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h);
        h.write("work/on_disk.prt.3", "{}");
        // Row 2 passes its trial first; row 4 is refused.
        Session r = Play(h, "option override_store_back no\nopen a.asm\npress BwRename\ncell mdl_list 2 new_name P2\n"
                            "cell mdl_list 4 new_name " + sim::q(c.name) + "\nclick StartRename\nclose\nshow files\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("box product \"" + c.box + "\"" + kCaption)) << c.name << r.text();
        EXPECT_TRUE(r.containing("renamed").empty()) << r.text();
        EXPECT_EQ(r.starting("option override_store_back").back(), "option override_store_back \"no\"");
        EXPECT_FALSE(h.exists("work/p2.prt.1")) << r.text();  // the trial file of row 2
        EXPECT_TRUE(h.exists("work/on_disk.prt.3"));
        EXPECT_TRUE(r.starting("box product \"\\t批量").empty());
        NoLeak(r);
    }
}

TEST_P(Rename, TrialPartLeavesAUsersPartFileAlone) {
    // An assembly may take the name of a part; the trial part of that name
    // must not delete the part's first version.
    Host h(GetParam());
    Models(h);
    h.write("work/q2.prt.1", "{\"parameters\":[]}");
    Session r = Play(h, "open a.asm\npress BwRename\ncell mdl_list 3 new_name Q2\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("model S.ASM renamed Q2.ASM")) << r.text();
    EXPECT_EQ(h.read("work/q2.prt.1"), "{\"parameters\":[]}");
    EXPECT_TRUE(r.has(kDone)) << r.text();
    NoLeak(r);
}

// The trial part is saved as the next version; when the folder holds the
// name's first version already, that next one is what must go again.
TEST_P(Rename, TrialPartRemovesTheVersionItWrote) {
    Host h(GetParam());
    Models(h);
    h.write("work/p9.prt.1", "{\"parameters\":[]}");
    Session r = Play(h, "open a.asm\npress BwRename\ncell mdl_list 3 new_name P9\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("file written p9.prt.2")) << r.text();  // the trial's save
    EXPECT_FALSE(h.exists("work/p9.prt.2")) << r.text();
    EXPECT_EQ(h.read("work/p9.prt.1"), "{\"parameters\":[]}");
    EXPECT_TRUE(r.has("model S.ASM renamed P9.ASM")) << r.text();
    EXPECT_TRUE(r.has(kDone)) << r.text();
    NoLeak(r);
}

// Two rows may not give their models one name: the second rename could only
// fail and its drawing would take the first model's name.
TEST_P(Rename, TwoRowsWithOneNewNameAreRefused) {
    for (const char* second : {"PX", "px"}) {
        SCOPED_TRACE(second);
        Host h(GetParam());
        Models(h);
        Session r = Play(h, std::string("option override_store_back no\nopen a.asm\npress BwRename\n"
                                        "cell mdl_list 2 new_name PX\ncell mdl_list 4 new_name ") +
                                second + "\nclick StartRename\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("box product \"无法执行重命名操作！\\n第2行与第4行的新名称“" + std::string(second) +
                          "”相同，请修改后再试！\"" + kCaption))
            << r.text();
        EXPECT_TRUE(r.containing("renamed").empty()) << r.text();
        EXPECT_FALSE(r.has(kDone)) << r.text();
        EXPECT_EQ(r.starting("option override_store_back").back(), "option override_store_back \"no\"");
        EXPECT_FALSE(h.exists("work/px.prt.1")) << r.text();  // row 2's trial file
        EXPECT_TRUE(h.exists("work/p.drw.1") && h.exists("work/q.prt.1"));
        NoLeak(r);
    }
}

// A rename the host refuses is reported and ends the run; a drawing follows
// only a model that took the new name.
TEST_P(Rename, FailedRenamesAreReported) {
    const std::string rename = GetParam() == "5.0C3" ? "ProMdlRename" : "ProMdlnameRename";
    struct Case {
        const char* name;
        std::string before, box;
        bool model_renamed;
    } cases[] = {
        {"model refused", "fail " + rename + " -1\n", "批量重命名未完成！\\n“P”无法重命名为“P2”", false},
        // A folder holds the drawing's new file name (someone else's drawing
        // is refused before anything is renamed).
        {"drawing refused", "", "批量重命名未完成！\\n“P”已重命名为“P2”，其工程图无法重命名", true},
        // ... and the renamed model's next version too: both are told.
        {"drawing refused, model not saved", "",
         "批量重命名未完成！\\n“P”已重命名为“P2”，其工程图无法重命名\\n“P”已重命名为“P2”，但无法保存", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        h.write("work/p2.drw.1/note.txt", "{\"sheets\":1}");
        bool unsaved = std::string(c.name) == "drawing refused, model not saved";
        if (unsaved) h.write("work/p2.prt.2/note.txt", "");
        Session r = Play(h, c.before + "open a.asm\npress BwRename\ncell mdl_list 2 new_name P2\n"
                                       "cell mdl_list 4 new_name Q2\nclick StartRename\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("box product \"" + c.box + "\"" + kCaption)) << r.text();
        EXPECT_FALSE(r.has(kDone)) << r.text();
        EXPECT_EQ(r.has("model P.PRT renamed P2.PRT"), c.model_renamed) << r.text();
        EXPECT_TRUE(r.containing("P.DRW renamed").empty()) << r.text();
        EXPECT_TRUE(r.containing("Q.PRT renamed").empty()) << r.text();  // the run ended at row 2
        EXPECT_EQ(h.read("work/p2.drw.1/note.txt"), "{\"sheets\":1}");
        EXPECT_TRUE(h.exists("work/p.drw.1"));
        NoLeak(r);
    }
}

// Writes a sheet with openpyxl (below, with the Excel tests).
void WriteWorkbook(const std::string& path, const std::vector<std::string>& rows);

// The table keeps its old names after a run: a row pressed again names a
// model that is gone. It renames nothing, the other rows are renamed, and the
// run names it instead of calling itself complete.
TEST_P(Rename, RowsWhoseModelIsGoneAreNamed) {
    const std::string missed = "box product \"\\t以下模型未能重命名：\\n第2行 P.prt → P3\\t\"" + kCaption;
    const std::string drawing_refused = "box product \"批量重命名未完成！\\n“Q”已重命名为“Q2”，其工程图无法重命名\"" + kCaption;
    struct Case {
        const char* name;
        bool q_drawing_taken;       // Q's drawing cannot take Q2: the run stops at row 4
        std::vector<std::string> boxes;  // the boxes of the second run, in order
    } cases[] = {
        {"pressed again", false, {missed}},
        {"stopped after the gone row", true, {drawing_refused, missed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        if (c.q_drawing_taken) {
            h.write("work/q.drw.1", "{}");
            h.write("work/q2.drw.1/note.txt", "{\"sheets\":1}");
        }
        Session r = Play(h, "option override_store_back no\nopen a.asm\npress BwRename\n"
                            "cell mdl_list 2 new_name P2\nclick StartRename\n"
                            "cell mdl_list 2 new_name P3\ncell mdl_list 4 new_name Q2\nclick StartRename\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("model P.PRT renamed P2.PRT")) << r.text();
        EXPECT_TRUE(r.has("model Q.PRT renamed Q2.PRT")) << r.text();
        EXPECT_TRUE(r.containing("renamed P3").empty()) << r.text();
        EXPECT_FALSE(h.exists("work/p3.prt.1"));  // its trial file went
        EXPECT_TRUE(h.exists("work/p2.prt.2") && h.exists("work/p2.drw.2"));
        std::vector<std::string> boxes = r.starting("box ");
        ASSERT_EQ(boxes.size(), 1 + c.boxes.size()) << r.text();
        EXPECT_EQ(boxes[0], kDone);  // the first run
        EXPECT_EQ(std::vector<std::string>(boxes.begin() + 1, boxes.end()), c.boxes) << r.text();
        EXPECT_EQ(r.starting("option override_store_back").back(), "option override_store_back \"no\"");
        NoLeak(r);
    }
    // An imported row may name a model no file holds; a row that keeps its
    // name is not named.
    Host h(GetParam());
    Models(h);
    std::string book = h.root + "/in.xlsx";
    WriteWorkbook(book, {"'t'", "'h'", "1,'GONE','prt','GONE'", "2,'P','prt','P5'", "3,'LOST','asm','L2'"});
    Session r = Play(h, "open a.asm\npress BwRename\nclick BwLoadTab\nchoose " + sim::q(book) +
                        "\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("model P.PRT renamed P5.PRT")) << r.text();
    EXPECT_EQ(r.starting("box "), Of({"box product \"\\t以下模型未能重命名：\\n第3行 LOST.asm → L2\\t\"" + kCaption}))
        << r.text();
    NoLeak(r);
}

// A new name may hold a character the ANSI code page lacks (a non-breaking
// space pasted from a workbook, Ø; Chinese on an English system): its trial
// files go all the same, and nothing stands in the way of the rename.
TEST_P(Rename, TrialFilesGoWhateverTheNameHolds) {
    struct Case {
        unsigned codepage;
        std::string name, file;  // the typed name; its files' name
    } cases[] = {
        {936, "P2\u00a0NB", "p2\u00a0nb"},
        {936, "P2\u00d8", "p2\u00d8"},
        {1252, "P2螺栓", "p2螺栓"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        h.options.codepage = c.codepage;
        h.write("work/a.asm.1", Asm({"p1.prt", "p2.prt", "p3.prt"}));
        for (const char* part : {"p1", "p2", "p3"}) h.write("work/" + std::string(part) + ".prt.1", "{}");
        Session r = Play(h, "open a.asm\npress BwRename\ncell mdl_list 2 new_name P1_OK\ncell mdl_list 3 new_name " +
                                sim::q(c.name) + "\ncell mdl_list 4 new_name P3_OK\nclick StartRename\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("model P2.PRT renamed " + c.name + ".PRT")) << r.text();
        EXPECT_TRUE(r.has("model P3.PRT renamed P3_OK.PRT")) << r.text();
        EXPECT_EQ(r.starting("box "), Of({kDone})) << r.text();
        // The renamed models' files and nothing of the trials.
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(h.workdir))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files, std::set<std::string>({"a.asm.1", "p1_ok.prt.1", "p1_ok.prt.2", c.file + ".prt.1",
                                                c.file + ".prt.2", "p3_ok.prt.1", "p3_ok.prt.2"}));
        NoLeak(r);
    }
}

// A drawing file that shows one model; NAME.EXT as the host writes it.
std::string DrawingOf(const std::string& model) {
    return R"({"sheets": 1, "models": [")" + model + R"("], "views": [{"id": 1, "type": "general", "sheet": 1, "model": ")" +
           model + R"(", "scale": 1}]})";
}

// Every row renames the model and the drawing it named when the run began:
// a name that an earlier row of the run gives away or takes is not followed.
TEST_P(Rename, ARowRenamesTheModelItNamedWhenTheRunBegan) {
    {
        SCOPED_TRACE("a freed name given to another row");
        Host h(GetParam());
        h.write("work/a.asm.1", Asm({"bolt.prt", "nut.prt"}));
        h.write("work/bolt.prt.1", "{}");
        h.write("work/nut.prt.1", "{}");
        // Run 1: NUT -> NUT2. Run 2: BOLT takes the freed NUT; row 3 still says NUT.
        Session r = Play(h, "open a.asm\npress BwRename\ncell mdl_list 3 new_name NUT2\nclick StartRename\n"
                            "cell mdl_list 2 new_name NUT\ncell mdl_list 3 new_name NUT3\nclick StartRename\nclose\n"
                            "show tree\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.containing(" renamed "), Of({"model NUT.PRT renamed NUT2.PRT", "file renamed nut.prt.1 nut2.prt.1",
                                                 "model BOLT.PRT renamed NUT.PRT", "file renamed bolt.prt.1 nut.prt.1"}))
            << r.text();
        EXPECT_EQ(r.starting("box "), Of({kDone, "box product \"\\t以下模型未能重命名：\\n第3行 NUT.prt → NUT3\\t\"" + kCaption}))
            << r.text();
        EXPECT_TRUE(r.has("  10 NUT.PRT active visible shown")) << r.text();
        EXPECT_TRUE(r.has("  11 NUT2.PRT active visible shown")) << r.text();
        EXPECT_TRUE(h.exists("work/nut2.prt.2") && h.exists("work/nut.prt.2"));
        EXPECT_FALSE(h.exists("work/nut3.prt.1") || h.exists("work/nut3.prt.2"));
        NoLeak(r);
    }
    {
        SCOPED_TRACE("a part takes an assembly's old name");
        Host h(GetParam());
        h.write("work/top.asm.1", Asm({"p.prt", "q.asm"}));
        h.write("work/q.asm.1", Asm({"x.prt"}));
        h.write("work/p.prt.1", "{}");
        h.write("work/x.prt.1", "{}");
        h.write("work/p.drw.1", DrawingOf("P.PRT"));
        Session r = Play(h, "open top.asm\npress BwRename\nshow table mdl_list\ncell mdl_list 2 new_name Q\n"
                            "cell mdl_list 3 new_name R\nclick StartRename\nclose\nshow drawing Q.DRW\n");
        ASSERT_EQ(r.status, 0) << r.text();
        ASSERT_TRUE(r.has("row 2: \"2\" \"P\" \"prt\" [input2 \"P\"]") && r.has("row 3: \"3\" \"Q\" \"asm\" [input3 \"Q\"]"))
            << r.text();
        EXPECT_EQ(r.starting("model "), Of({"model Q.PRT created", "model Q.PRT erased", "model R.PRT created",
                                            "model R.PRT erased", "model P.PRT renamed Q.PRT",
                                            "model P.DRW renamed Q.DRW", "model Q.ASM renamed R.ASM"}))
            << r.text();
        // The part keeps its drawing; the assembly had none and gets none.
        EXPECT_TRUE(r.has("drawing Q.DRW models Q.PRT current-sheet 1")) << r.text();
        // Rows that share no model are saved row by row, as ever.
        auto from = std::find(r.lines.begin(), r.lines.end(), "model P.PRT renamed Q.PRT");
        EXPECT_EQ(std::vector<std::string>(from, std::find(from, r.lines.end(), kDone)),
                  Of({"model P.PRT renamed Q.PRT", "file renamed p.prt.1 q.prt.1", "model P.DRW renamed Q.DRW",
                      "file renamed p.drw.1 q.drw.1", "file written q.prt.2", "file written q.drw.2",
                      "file written q.prt.3",
                      "model Q.ASM renamed R.ASM", "file renamed q.asm.1 r.asm.1", "file written r.asm.2",
                      "option override_store_back \"no\""}))
            << r.text();
        EXPECT_EQ(nlohmann::json::parse(h.read("work/q.drw.2"))["models"], nlohmann::json::parse(R"(["Q.PRT"])"));
        EXPECT_FALSE(h.exists("work/r.drw.1") || h.exists("work/r.drw.2"));
        EXPECT_EQ(r.starting("box "), Of({kDone})) << r.text();
        NoLeak(r);
    }
}

// A parent renamed before its components is written once they have their
// new names: the files the run wrote open whole the next day.
TEST_P(Rename, TheFilesARunWritesNameTheNewNames) {
    Host h(GetParam());
    h.write("work/pump.asm.1", Asm({"motor_mount.asm", "bolt.prt", "bolt.prt"}));
    h.write("work/motor_mount.asm.1", Asm({"bolt.prt"}));
    h.write("work/bolt.prt.1", "{}");
    h.write("work/pump.drw.1", DrawingOf("PUMP.ASM"));
    h.write("work/motor_mount.drw.1", DrawingOf("MOTOR_MOUNT.ASM"));
    h.write("work/bolt.drw.1", DrawingOf("BOLT.PRT"));
    Session r = Play(h, "open pump.asm\npress BwRename\nshow table mdl_list\ncell mdl_list 1 new_name PUMP_B\n"
                        "cell mdl_list 2 new_name MM_B\ncell mdl_list 3 new_name BOLT_B\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    ASSERT_EQ(TableRows(r), Of({"row 1: \"1\" \"PUMP\" \"asm\" [input1 \"PUMP\"]",
                                "row 2: \"2\" \"MOTOR_MOUNT\" \"asm\" [input2 \"MOTOR_MOUNT\"]",
                                "row 3: \"3\" \"BOLT\" \"prt\" [input3 \"BOLT\"]"}));
    // Each renamed model and drawing is written after the last rename; the
    // host writes a drawing's modified models with it, and the model saved
    // after its drawing again.
    std::vector<std::string> order;
    for (auto& l : r.lines)
        if (l.rfind("model ", 0) == 0 && l.find(" renamed ") != std::string::npos) order.push_back(l);
        else if (l.rfind("file written", 0) == 0 && l.find(".prt.1") == std::string::npos) order.push_back(l);
    EXPECT_EQ(order, Of({"model PUMP.ASM renamed PUMP_B.ASM", "model PUMP.DRW renamed PUMP_B.DRW",
                         "model MOTOR_MOUNT.ASM renamed MM_B.ASM", "model MOTOR_MOUNT.DRW renamed MM_B.DRW",
                         "model BOLT.PRT renamed BOLT_B.PRT", "model BOLT.DRW renamed BOLT_B.DRW",
                         "file written bolt_b.prt.2", "file written mm_b.asm.2", "file written pump_b.asm.2",
                         "file written pump_b.drw.2", "file written pump_b.asm.3", "file written mm_b.drw.2",
                         "file written mm_b.asm.3", "file written bolt_b.drw.2", "file written bolt_b.prt.3"}))
        << r.text();
    EXPECT_EQ(r.starting("box "), Of({kDone})) << r.text();
    NoLeak(r);

    // The next day, from disk.
    Session next = h.play("click OK\nopen pump_b.asm\nshow tree\nopen mm_b.drw\nshow drawing\nopen pump_b.drw\n"
                          "show drawing\nopen bolt_b.drw\nshow drawing\n");
    ASSERT_EQ(next.status, 0) << next.text();
    EXPECT_TRUE(next.starting("retrieve ").empty()) << next.text();
    EXPECT_EQ(next.starting("  "), Of({"  10 MM_B.ASM active visible shown", "    10 BOLT_B.PRT active visible shown",
                                       "  11 BOLT_B.PRT active visible shown", "  12 BOLT_B.PRT active visible shown"}))
        << next.text();
    for (const char* model : {"MM_B.ASM", "PUMP_B.ASM", "BOLT_B.PRT"}) {
        std::string drawing = std::string(model).substr(0, std::string(model).find('.')) + ".DRW";
        EXPECT_TRUE(next.has("drawing " + drawing + " models " + model + " current-sheet 1")) << next.text();
        EXPECT_TRUE(next.has("view 1 general sheet 1 model " + std::string(model) + " scale 1.000000")) << next.text();
    }
    NoLeak(next);
}

// A save that fails is named by its own row, also when the row waited for
// later rows; the others are renamed and saved. A row whose own files were
// written is not named for a renamed model its save took along.
TEST_P(Rename, ASaveThatFailsIsNamedByItsRow) {
    Host h(GetParam());
    h.write("work/pump.asm.1", Asm({"motor_mount.asm", "bolt.prt"}));
    h.write("work/motor_mount.asm.1", Asm({"bolt.prt"}));
    h.write("work/bolt.prt.1", "{}");
    // The motor mount's next version cannot be written: a folder holds its name.
    h.write("work/mm_b.asm.2/note.txt", "");
    Session r = Play(h, "option override_store_back no\nopen pump.asm\npress BwRename\ncell mdl_list 1 new_name PUMP_B\n"
                        "cell mdl_list 2 new_name MM_B\ncell mdl_list 3 new_name BOLT_B\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("model BOLT.PRT renamed BOLT_B.PRT")) << r.text();
    EXPECT_TRUE(h.exists("work/pump_b.asm.2") && h.exists("work/bolt_b.prt.2")) << r.text();
    // The pump's save takes its modified motor mount along and the host
    // answers a failure, but the pump's own file is written: only the motor
    // mount's row is named.
    EXPECT_TRUE(r.has("file written pump_b.asm.2")) << r.text();
    EXPECT_EQ(r.starting("box "), Of({"box product \"批量重命名未完成！\\n“MOTOR_MOUNT”已重命名为“MM_B”，但无法保存\"" + kCaption}))
        << r.text();
    EXPECT_EQ(r.starting("option override_store_back").back(), "option override_store_back \"no\"");
    NoLeak(r);
}

// A row whose drawing would follow its model onto a name a drawing already
// has is refused before anything is renamed.
TEST_P(Rename, ANewNameADrawingHoldsIsRefused) {
    const std::string refused = "box product \"无法执行重命名操作！\\n第3行：工程图“DQ”在当前会话或工作目录中已存在，请修改后再试！\"" + kCaption;
    struct Case {
        const char* name;
        std::string before;     // trail lines before the rename
        bool p1_has_drawing;
        bool refused;
    } cases[] = {
        {"in the folder, its part gone", "", true, true},
        {"in session only", "open other/dq.drw\n", true, true},
        {"the row moves no drawing", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        h.write("work/a.asm.1", Asm({"p2.prt", "p1.prt", "p3.prt"}));
        for (const char* part : {"p1", "p2", "p3"}) h.write("work/" + std::string(part) + ".prt.1", "{}");
        if (c.p1_has_drawing) h.write("work/p1.drw.1", DrawingOf("P1.PRT"));
        if (c.before.empty()) h.write("work/dq.drw.1", DrawingOf("DQ.PRT"));
        else h.write("work/other/dq.drw.1", "{\"sheets\":1}");
        Session r = Play(h, "option override_store_back no\n" + c.before +
                                "open a.asm\npress BwRename\nshow table mdl_list\ncell mdl_list 2 new_name P2B\n"
                                "cell mdl_list 3 new_name DQ\ncell mdl_list 4 new_name P3B\nclick StartRename\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        ASSERT_TRUE(r.has("row 3: \"3\" \"P1\" \"prt\" [input3 \"P1\"]")) << r.text();
        if (c.refused) {
            EXPECT_EQ(r.starting("box "), Of({refused})) << r.text();
            EXPECT_TRUE(r.containing(" renamed ").empty()) << r.text();
            EXPECT_EQ(r.starting("option override_store_back").back(), "option override_store_back \"no\"");
            EXPECT_FALSE(h.exists("work/p2b.prt.1") || h.exists("work/dq.prt.1")) << r.text();  // trial files
            EXPECT_TRUE(h.exists("work/p1.prt.1") && h.exists("work/p1.drw.1"));
        } else {
            EXPECT_EQ(r.starting("box "), Of({kDone})) << r.text();
            EXPECT_TRUE(r.has("model P1.PRT renamed DQ.PRT")) << r.text();
            EXPECT_TRUE(r.has("model P3.PRT renamed P3B.PRT")) << r.text();
        }
        if (c.before.empty()) {
            EXPECT_EQ(h.read("work/dq.drw.1"), DrawingOf("DQ.PRT"));
        }
        NoLeak(r);
    }
    // A part taking the name of an assembly that has its own drawing.
    Host h(GetParam());
    h.write("work/top.asm.1", Asm({"p.prt", "q.asm"}));
    h.write("work/q.asm.1", Asm({"x.prt"}));
    h.write("work/p.prt.1", "{}");
    h.write("work/x.prt.1", "{}");
    h.write("work/p.drw.1", DrawingOf("P.PRT"));
    h.write("work/q.drw.1", DrawingOf("Q.ASM"));
    Session r = Play(h, "open top.asm\npress BwRename\ncell mdl_list 2 new_name Q\ncell mdl_list 3 new_name R\n"
                        "click StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(r.starting("box "),
              Of({"box product \"无法执行重命名操作！\\n第2行：工程图“Q”在当前会话或工作目录中已存在，请修改后再试！\"" + kCaption}))
        << r.text();
    EXPECT_TRUE(r.containing(" renamed ").empty()) << r.text();
    NoLeak(r);
}

// The folder, Windows form with its closing backslash, of exactly `length`
// characters, made below the host's root.
std::string FolderOfLength(const Host& h, size_t length) {
    std::string dir = h.root + "/w";
    size_t segment = 1, now;
    while ((now = winsim::to_windows(dir).size() + 1) < length) {
        if (segment < 100 || now + 2 > length) {
            dir += 'd';
            ++segment;
        } else {
            dir += "/d";
            segment = 1;
        }
    }
    std::filesystem::create_directories(dir);
    return dir;
}

// A working directory the host cannot hand over (longer than its paths)
// ends the run before anything changes; one that just fits renames.
TEST_P(Rename, AWorkingDirectoryTheHostCannotHandOverEndsTheRun) {
    for (size_t length : {size_t(262), size_t(261), size_t(260)}) {
        SCOPED_TRACE(length);
        Host h(GetParam());
        std::string dir = FolderOfLength(h, length);
        std::string rel = dir.substr(h.root.size() + 1);
        h.options.workdir = dir;
        h.write(rel + "/a.asm.1", Asm({"p.prt", "q.prt"}));
        h.write(rel + "/p.prt.1", "{}");
        h.write(rel + "/q.prt.1", "{}");
        h.write(rel + "/p.drw.1", "{}");
        Session r = Play(h, "option override_store_back no\nopen a.asm\npress BwRename\ncell mdl_list 2 new_name P2\n"
                            "cell mdl_list 3 new_name Q2\nclick StartRename\nclose\nshow workdir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) files.insert(entry.path().filename().string());
        if (length > 260) {
            EXPECT_EQ(r.starting("box "), Of({"box plain \"无法获取当前工作目录，操作已取消\""})) << r.text();
            EXPECT_TRUE(r.starting("option ").empty()) << r.text();
            EXPECT_TRUE(r.containing(" created").empty() && r.containing(" renamed ").empty()) << r.text();
            EXPECT_TRUE(r.starting("file ").empty()) << r.text();
            EXPECT_EQ(files, std::set<std::string>({"a.asm.1", "p.prt.1", "q.prt.1", "p.drw.1"}));
        } else {
            EXPECT_EQ(r.starting("box "), Of({kDone})) << r.text();
            EXPECT_TRUE(r.has("model P.PRT renamed P2.PRT") && r.has("model Q.PRT renamed Q2.PRT")) << r.text();
            EXPECT_EQ(files, std::set<std::string>({"a.asm.1", "p2.prt.1", "p2.prt.2", "p2.drw.1", "p2.drw.2", "q2.prt.1",
                                                    "q2.prt.2"}));
        }
        NoLeak(r);
    }
}

// A drawing that is not in session and shows a model of an earlier row is
// read before the first rename, so every rename of the run reaches it: read
// back the next day, it names the final names.
TEST_P(Rename, EveryDrawingIsReadBeforeTheFirstRename) {
    Host h(GetParam());
    h.write("work/top.asm.1", Asm({"pin.prt", "sub.asm", "plate.prt"}));
    h.write("work/sub.asm.1", Asm({"pin.prt", "plate.prt"}));
    h.write("work/pin.prt.1", "{}");
    h.write("work/plate.prt.1", "{}");
    h.write("work/plate.drw.1", R"({"sheets": 1, "models": ["PLATE.PRT", "PIN.PRT"], "views": [
        {"id": 1, "type": "general", "sheet": 1, "model": "PLATE.PRT", "scale": 1},
        {"id": 2, "type": "general", "sheet": 1, "model": "PIN.PRT", "scale": 1}]})");
    Session r = Play(h, "open top.asm\npress BwRename\nshow table mdl_list\ncell mdl_list 2 new_name PIN_B\n"
                        "cell mdl_list 3 new_name SUB_B\ncell mdl_list 4 new_name PLATE_B\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    ASSERT_EQ(TableRows(r), Of({"row 1: \"1\" \"TOP\" \"asm\" [input1 \"TOP\"]", "row 2: \"2\" \"PIN\" \"prt\" [input2 \"PIN\"]",
                                "row 3: \"3\" \"SUB\" \"asm\" [input3 \"SUB\"]",
                                "row 4: \"4\" \"PLATE\" \"prt\" [input4 \"PLATE\"]"}));
    EXPECT_EQ(r.starting("box "), Of({kDone})) << r.text();
    ASSERT_TRUE(h.exists("work/plate_b.drw.2")) << r.text();
    EXPECT_EQ(nlohmann::json::parse(h.read("work/plate_b.drw.2"))["models"],
              nlohmann::json::parse(R"(["PLATE_B.PRT", "PIN_B.PRT"])"));
    NoLeak(r);

    Session next = h.play("click OK\nopen plate_b.drw\nshow drawing\nopen sub_b.asm\nshow tree\n");
    ASSERT_EQ(next.status, 0) << next.text();
    EXPECT_TRUE(next.starting("retrieve ").empty()) << next.text();
    EXPECT_TRUE(next.has("view 2 general sheet 1 model PIN_B.PRT scale 1.000000")) << next.text();
    EXPECT_EQ(next.starting("  "), Of({"  10 PIN_B.PRT active visible shown", "  11 PLATE_B.PRT active visible shown"}))
        << next.text();
    NoLeak(next);
}

// Part P and assembly P in one table: the drawing P that shows the assembly
// follows the assembly's row, not the part's that comes first.
TEST_P(Rename, ARowsDrawingIsItsModelsDrawing) {
    Host h(GetParam());
    h.write("work/top.asm.1", Asm({"p.prt", "p.asm"}));
    h.write("work/p.asm.1", Asm({"x.prt"}));
    h.write("work/p.prt.1", "{}");
    h.write("work/x.prt.1", "{}");
    h.write("work/p.drw.1", DrawingOf("P.ASM"));
    Session r = Play(h, "open top.asm\npress BwRename\nshow table mdl_list\ncell mdl_list 2 new_name Q\n"
                        "cell mdl_list 3 new_name R\nclick StartRename\nclose\nshow drawing R.DRW\n");
    ASSERT_EQ(r.status, 0) << r.text();
    ASSERT_TRUE(r.has("row 2: \"2\" \"P\" \"prt\" [input2 \"P\"]") && r.has("row 3: \"3\" \"P\" \"asm\" [input3 \"P\"]"))
        << r.text();
    EXPECT_EQ(r.containing(" renamed "),
              Of({"model P.PRT renamed Q.PRT", "file renamed p.prt.1 q.prt.1", "model P.ASM renamed R.ASM",
                  "file renamed p.asm.1 r.asm.1", "model P.DRW renamed R.DRW", "file renamed p.drw.1 r.drw.1"}))
        << r.text();
    EXPECT_TRUE(r.has("drawing R.DRW models R.ASM current-sheet 1")) << r.text();
    EXPECT_EQ(nlohmann::json::parse(h.read("work/r.drw.2"))["models"], nlohmann::json::parse(R"(["R.ASM"])"));
    EXPECT_FALSE(h.exists("work/q.drw.1") || h.exists("work/q.drw.2"));
    EXPECT_EQ(r.starting("box "), Of({kDone})) << r.text();
    NoLeak(r);
}

// A trial part whose file cannot be written (a folder holds it) is found in
// session only: the name is refused before anything is renamed.
TEST_P(Rename, ATrialPartThatCannotBeSavedRefusesItsName) {
    Host h(GetParam());
    h.write("work/top.asm.1", Asm({"sub.asm", "nut.prt"}));
    h.write("work/sub.asm.1", Asm({"bolt.prt"}));
    h.write("work/bolt.prt.1", "{}");
    h.write("work/nut.prt.1", "{}");
    h.write("work/n2.prt.1/note.txt", "mine");
    Session r = Play(h, "option override_store_back no\nopen top.asm\npress BwRename\nshow table mdl_list\n"
                        "cell mdl_list 2 new_name S2\ncell mdl_list 4 new_name N2\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    ASSERT_TRUE(r.has("row 2: \"2\" \"SUB\" \"asm\" [input2 \"SUB\"]") && r.has("row 4: \"4\" \"NUT\" \"prt\" [input4 \"NUT\"]"))
        << r.text();
    EXPECT_EQ(r.starting("box "), Of({"box product \"无法执行重命名操作！\\n新名称“N2”非法，请修改后再试！\"" + kCaption}))
        << r.text();
    EXPECT_TRUE(r.containing(" renamed ").empty()) << r.text();
    EXPECT_EQ(r.starting("option override_store_back").back(), "option override_store_back \"no\"");
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(h.workdir)) files.insert(entry.path().filename().string());
    EXPECT_EQ(files, std::set<std::string>({"top.asm.1", "sub.asm.1", "bolt.prt.1", "nut.prt.1", "n2.prt.1"}));
    EXPECT_EQ(h.read("work/n2.prt.1/note.txt"), "mine");
    NoLeak(r);
}

// A new name that differs from a file of the working directory only in the
// case of a letter beyond A-Z is one Windows takes for that file, though the
// host does not: it is refused, and the file keeps its bytes.
TEST_P(Rename, ATrialNeverTouchesAFileWindowsTakesForItsName) {
    struct Case {
        const char* name;
        int row;
        std::string typed;
    } cases[] = {
        {"a part takes the name of a user's file", 2, "\u03c68A"},
        {"an assembly takes the name of a user's part file", 4, "\u03c68A"},
        {"the diameter sign's case corrected", 3, "\u03c69A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        h.write("work/a.asm.1", Asm({"p.prt", "\u03a69a.prt", "s.asm"}));
        h.write("work/s.asm.1", Asm({"q.prt"}));
        for (const char* part : {"p", "q", "\u03a69a"}) h.write("work/" + std::string(part) + ".prt.1", "{}");
        h.write("work/\u03a68a.prt.1", "{\"parameters\":[]}");
        Session r = Play(h, "open a.asm\npress BwRename\nshow table mdl_list\ncell mdl_list " + std::to_string(c.row) +
                                " new_name " + c.typed + "\nclick StartRename\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        ASSERT_TRUE(r.has("row 2: \"2\" \"P\" \"prt\" [input2 \"P\"]") &&
                    r.has("row 3: \"3\" \"\u03a69A\" \"prt\" [input3 \"\u03a69A\"]") &&
                    r.has("row 4: \"4\" \"S\" \"asm\" [input4 \"S\"]"))
            << r.text();
        EXPECT_EQ(r.starting("box "), Of({"box product \"无法执行重命名操作！\\n新名称“" + c.typed +
                                          "”在当前会话或工作目录中已存在，请修改后再试！\"" + kCaption}))
            << r.text();
        EXPECT_TRUE(r.containing(" renamed ").empty() && r.containing(" created").empty()) << r.text();
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(h.workdir))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files, std::set<std::string>({"a.asm.1", "s.asm.1", "p.prt.1", "q.prt.1", "\u03a69a.prt.1",
                                                "\u03a68a.prt.1"}));
        EXPECT_EQ(h.read("work/\u03a68a.prt.1"), "{\"parameters\":[]}");
        EXPECT_EQ(h.read("work/\u03a69a.prt.1"), "{}");
        NoLeak(r);
    }
}

// The drawing check finds a drawing of the new name in a working directory
// whose full file paths the host's file list cannot hold, as in a short one:
// the row is refused before anything is renamed.
TEST_P(Rename, ADrawingOfTheNewNameIsFoundInALongWorkingDirectory) {
    for (size_t length : {size_t(0), size_t(252), size_t(255), size_t(259)}) {
        SCOPED_TRACE(length);
        Host h(GetParam());
        std::string rel = "work";
        if (length) {
            std::string dir = FolderOfLength(h, length);
            rel = dir.substr(h.root.size() + 1);
            h.options.workdir = dir;
        }
        h.write(rel + "/a.asm.1", Asm({"p1.prt", "q.prt"}));
        h.write(rel + "/p1.prt.1", "{}");
        h.write(rel + "/q.prt.1", "{}");
        h.write(rel + "/p1.drw.1", DrawingOf("P1.PRT"));
        h.write(rel + "/p2.drw.1", DrawingOf("P2.PRT"));
        Session r = Play(h, "option override_store_back no\nopen a.asm\npress BwRename\ncell mdl_list 2 new_name P2\n"
                            "cell mdl_list 3 new_name Q2\nclick StartRename\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "),
                  Of({"box product \"无法执行重命名操作！\\n第2行：工程图“P2”在当前会话或工作目录中已存在，请修改后再试！\"" +
                      kCaption}))
            << r.text();
        EXPECT_TRUE(r.containing(" renamed ").empty()) << r.text();
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(h.root + "/" + rel))
            files.insert(entry.path().filename().string());
        EXPECT_EQ(files, std::set<std::string>({"a.asm.1", "p1.prt.1", "q.prt.1", "p1.drw.1", "p2.drw.1"}));
        EXPECT_EQ(h.read(rel + "/p2.drw.1"), DrawingOf("P2.PRT"));
        NoLeak(r);
    }
}

// A save that writes the row's own files but not a modified model the host
// takes along (a folder holds that model's next version) is no failure of
// the row: the run goes on, and the files it wrote open whole.
TEST_P(Rename, ARowWhoseOwnFilesWereWrittenDoesNotStopTheRun) {
    Host h(GetParam());
    h.write("work/top.asm.1", Asm({"sub.asm", "nut.prt"}));
    h.write("work/sub.asm.1", Asm({"bolt.prt"}));
    h.write("work/bolt.prt.1", "{}");
    h.write("work/nut.prt.1", "{}");
    h.write("work/bolt.prt.2/note.txt", "");
    // The user changes every model (a quantity parameter), BOLT too.
    Session r = Play(h, "open top.asm\npress BwMdlCount\npress BwRename\nshow table mdl_list\n"
                        "cell mdl_list 2 new_name S2\ncell mdl_list 4 new_name N2\nclick StartRename\nclose\n"
                        "show models\n");
    ASSERT_EQ(r.status, 0) << r.text();
    ASSERT_TRUE(r.has("row 2: \"2\" \"SUB\" \"asm\" [input2 \"SUB\"]") && r.has("row 4: \"4\" \"NUT\" \"prt\" [input4 \"NUT\"]"))
        << r.text();
    EXPECT_TRUE(r.has("file not written bolt.prt.2")) << r.text();
    EXPECT_TRUE(r.has("model SUB.ASM renamed S2.ASM") && r.has("model NUT.PRT renamed N2.PRT")) << r.text();
    EXPECT_TRUE(h.exists("work/s2.asm.2") && h.exists("work/n2.prt.2")) << r.text();
    EXPECT_EQ(r.starting("box ").back(), kDone) << r.text();
    // The user's change of BOLT stays in session, to be saved.
    EXPECT_TRUE(r.has("model BOLT.PRT version 1 modified")) << r.text();
    NoLeak(r);

    Session next = h.play("click OK\nopen s2.asm\nshow tree\n");
    ASSERT_EQ(next.status, 0) << next.text();
    EXPECT_TRUE(next.starting("retrieve ").empty()) << next.text();
    EXPECT_EQ(next.starting("  "), Of({"  10 BOLT.PRT active visible shown"})) << next.text();
    NoLeak(next);
}

TEST_P(Rename, EmptyTableIsRefusedWithoutTouchingTheOption) {
    Host h(GetParam());
    Models(h);
    Session r = Play(h, "open a.asm\npress BwRename\nclick BwLoadTab\ncancel\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box product \"\\t\\t重命名表格为空\\t\\t\"" + kCaption)) << r.text();
    EXPECT_TRUE(r.starting("option ").empty()) << r.text();
    NoLeak(r);
}

// ---- Excel ----------------------------------------------------------------------

std::string Run(const std::string& cmd) { return bwtest::CommandOutput(cmd); }

// openpyxl goes by the extension; the export's ".xls" holds an .xlsx workbook.
std::string ReadWorkbook(const std::string& path) {
    std::string copy = path + ".xlsx";
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    return Run("/usr/bin/python3 '" + std::string(BW_SOURCE_DIR) + "/tests/support/read_xlsx.py' '" + copy + "'");
}

// Writes a sheet with openpyxl: rows of Python literals from row 1.
void WriteWorkbook(const std::string& path, const std::vector<std::string>& rows) {
    std::string script = "import openpyxl,sys\nwb=openpyxl.Workbook()\nws=wb.active\n";
    for (auto& row : rows) script += "ws.append([" + row + "])\n";
    script += "wb.save(sys.argv[1])\n";
    std::string py = path + ".py";
    FILE* f = std::fopen(py.c_str(), "w");
    std::fputs(script.c_str(), f);
    std::fclose(f);
    Run("/usr/bin/python3 '" + py + "' '" + path + "'");
}

TEST_P(Rename, ExportThenImportGivesBackTheRows) {
    Host h(GetParam());
    Models(h);
    Session r = Play(h, "open a.asm\npress BwRename\ncell mdl_list 2 new_name TYPED\nclick BwExportTab\nchoose t.xls\n"
                        "click BwLoadTab\nchoose " + sim::q(h.profile + "/Desktop/t.xls") +
                        "\nshow table mdl_list\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("chooser save \"导出表格\" filter \"*.xls\" folder " +
                      sim::q(winsim::to_windows(h.profile + "/Desktop")) + " (ProFileMdlnameSave)") ||
                r.has("chooser save \"导出表格\" filter \"*.xls\" folder " +
                      sim::q(winsim::to_windows(h.profile + "/Desktop")) + " (ProFileSave)"))
        << r.text();
    EXPECT_TRUE(r.has("chooser open \"请选择需要加载的批量重命名表格文件\" filter "
                      "\"Microsoft Excel 2000(*.xls)|*.xls|所有文件(*.*)\" default-ext \"xls\" flags 6 (CFileDialog)"))
        << r.text();
    EXPECT_EQ(ReadWorkbook(h.profile + "/Desktop/t.xls"),
              "merged A1:D1\n"
              "A1 \"A 重命名\" bold size16 fill=FFFF00\n"
              "A2 \"序号\" bold\nB2 \"原名称\" bold\nC2 \"类型\" bold\nD2 \"新名称\" bold\n"
              "A3 \"1\"\nB3 \"A\"\nC3 \"asm\"\nA4 \"2\"\nB4 \"P\"\nC4 \"prt\"\n"
              "A5 \"3\"\nB5 \"S\"\nC5 \"asm\"\nA6 \"4\"\nB6 \"Q\"\nC6 \"prt\"\n");
    // Column D carries the cell's own label, not the typed name: nothing is renamed.
    EXPECT_EQ(TableRows(r), Of({"row 1: \"1\" \"A\" \"asm\" [inputImport1 \"\"]", "row 2: \"2\" \"P\" \"prt\" [inputImport2 \"\"]",
                                "row 3: \"3\" \"S\" \"asm\" [inputImport3 \"\"]", "row 4: \"4\" \"Q\" \"prt\" [inputImport4 \"\"]"}))
        << r.text();
    EXPECT_TRUE(r.containing("renamed").empty()) << r.text();
    EXPECT_TRUE(r.has(kDone)) << r.text();
    EXPECT_EQ(r.starting("shell open").size(), 1u);
    NoLeak(r);
}

TEST_P(Rename, ImportReadsTextsAndNumbersAndRenamesByThem) {
    Host h(GetParam());
    Models(h);
    std::string book = h.root + "/in.xlsx";
    WriteWorkbook(book, {"'title'", "'序号','原名称','类型','新名称'", "1,'P','prt',1234", "2,'Q','prt',12.75",
                         "3,'S','xyz','S'"});
    Session r = Play(h, "open a.asm\npress BwRename\nclick BwLoadTab\nchoose " + sim::q(book) +
                        "\nshow table mdl_list\ncell mdl_list 2 new_name NEWQ\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(TableRows(r), Of({"row 1: \"1\" \"P\" \"prt\" [inputImport1 \"1234\"]",
                                "row 2: \"2\" \"Q\" \"prt\" [inputImport2 \"12\"]",
                                "row 3: \"3\" \"S\" \"xyz\" [inputImport3 \"S\"]"}))
        << r.text();
    // Clicking into an imported name displays the row's model.
    EXPECT_FALSE(r.containing("shows Q.PRT").empty()) << r.text();
    EXPECT_TRUE(r.has("model P.PRT renamed 1234.PRT")) << r.text();
    EXPECT_TRUE(r.has("model Q.PRT renamed NEWQ.PRT")) << r.text();
    EXPECT_TRUE(r.has(kDone)) << r.text();
    NoLeak(r);
}

TEST_P(Rename, ImportStopsAtALongTextAndRefusesUntypedRows) {
    const std::string t32(32, 'K'), t33(33, 'K');
    struct Case {
        std::string row3, row4;
        size_t rows;
        bool stopped;
    };
    const std::vector<Case> cases = {
        {"1,'P','prt','" + t32 + "'", "2,'Q','',''", 2, false},
        {"1,'P','prt','P'", "2,'" + t33 + "','prt','X'", 2, true},
        {"1,'P','prt','" + t33 + "'", "2,'Q','prt','X'", 1, true},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Models(h);
        std::string book = h.root + "/in.xlsx";
        WriteWorkbook(book, {"'t'", "'h'", c.row3, c.row4});
        Session r = Play(h, "open a.asm\npress BwRename\nclick BwLoadTab\nchoose " + sim::q(book) +
                            "\nshow table mdl_list\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(TableRows(r).size(), c.rows) << r.text();
        EXPECT_EQ(r.containing("长度大于32位").size(), c.stopped ? 1u : 0u) << r.text();
        if (c.stopped) {
            EXPECT_TRUE(r.has("box product \"新名称 " + t33 + " 长度大于32位，名称无效，请修改后再操作\"" + kCaption))
                << r.text();
        }
        EXPECT_TRUE(r.has("excel quit")) << r.text();
        NoLeak(r);
    }
    // An untyped row is refused once its name changes.
    Host h(GetParam());
    Models(h);
    std::string book = h.root + "/in.xlsx";
    WriteWorkbook(book, {"'t'", "'h'", "1,'Q','','Q'", "2,'P','xyz','P3'"});
    Session r = Play(h, "open a.asm\npress BwRename\nclick BwLoadTab\nchoose " + sim::q(book) + "\nclick StartRename\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box product \"无法执行重命名操作！\\n新名称“P3”在当前会话或工作目录中已存在，请修改后再试！\"" + kCaption))
        << r.text();
    NoLeak(r);
}

TEST_P(Rename, ExcelFailuresAndHeldFiles) {
    Host h(GetParam());
    Models(h);
    h.write("profile/Desktop/held.xls", "held");
    std::string held = sim::utf8(winsim::to_windows(h.profile + "/Desktop/held.xls"));
    std::string book = h.root + "/in.xlsx";
    WriteWorkbook(book, {"'t'", "'h'", "1,'P','prt','P'"});
    Session r = Play(h, "lock " + sim::q(held) + "\nopen a.asm\npress BwRename\nclick BwExportTab\ncancel\n"
                        "click BwExportTab\nchoose held.xls\nclose\nexcel missing\npress BwRename\nclick BwExportTab\nchoose new.xls\n"
                        "click BwLoadTab\nchoose " + sim::q(book) + "\nshow table mdl_list\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box product " + sim::q(held + "文件已在excel打开，请关闭后重试") + kCaption)) << r.text();
    EXPECT_EQ(h.read("profile/Desktop/held.xls"), "held");
    EXPECT_TRUE(r.has("box plain \"创建Excel失败\"")) << r.text();
    EXPECT_TRUE(r.has("box plain \"无法启动Excel服务器!\"")) << r.text();
    EXPECT_FALSE(h.exists("profile/Desktop/new.xls"));
    EXPECT_EQ(TableRows(r), Of({"rows: none"}));
    NoLeak(r);
}

// The rename table's export keeps an existing file until the new workbook is
// saved, and names a read-only file as such.
TEST_P(Rename, ExportKeepsTheOldFile) {
    struct Case {
        const char* name;
        std::string before;
        bool read_only;
    } cases[] = {{"read-only", "readonly OLD\n", true}, {"save refused", "fail SaveCopyAs 1\n", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        h.write("profile/Desktop/t.xls", "old table");
        std::string old = sim::utf8(winsim::to_windows(h.profile + "/Desktop/t.xls"));
        std::string before = c.before;
        if (before.find("OLD") != std::string::npos) before.replace(before.find("OLD"), 3, sim::q(old));
        Session r = Play(h, before + "open a.asm\npress BwRename\nclick BwExportTab\nchoose t.xls\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(h.read("profile/Desktop/t.xls"), "old table");
        std::string box = c.read_only ? "box product " + sim::q(old + "文件为只读，请取消只读属性后重试") + kCaption
                                      : std::string("box plain \"导出Excel失败\"");
        EXPECT_TRUE(r.has(box)) << r.text();
        EXPECT_TRUE(r.containing("文件已在excel打开").empty()) << r.text();
        EXPECT_TRUE(r.containing("asks to save").empty()) << r.text();
        NoLeak(r);
    }
}

// Excel gone in the middle of an import raises the class library's general
// OLE exception: caught, reported, Excel quit, nothing left.
TEST_P(Rename, ImportSurvivesExcelGoingAway) {
    Host h(GetParam());
    Models(h);
    std::string book = h.root + "/in.xlsx";
    WriteWorkbook(book, {"'t'", "'h'", "1,'P','prt','P2'"});
    Session r = Play(h, "fail Workbooks.Open -2147417848\nopen a.asm\npress BwRename\nclick BwLoadTab\nchoose " +
                            sim::q(book) + "\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box plain \"导入Excel失败\"")) << r.text();
    EXPECT_TRUE(r.has("excel quit")) << r.text();
    NoLeak(r);
}

// Writes a workbook with openpyxl from statements on its sheet `ws`.
void WriteSheet(const std::string& path, const std::string& statements) {
    std::string py = path + ".py";
    FILE* f = std::fopen(py.c_str(), "w");
    std::fputs(("import openpyxl,sys\nfrom openpyxl.styles import Font\nwb=openpyxl.Workbook()\nws=wb.active\n" +
                statements + "wb.save(sys.argv[1])\n").c_str(), f);
    std::fclose(f);
    Run("/usr/bin/python3 '" + py + "' '" + path + "'");
}

// Every row up to the last one holding a value in columns A to D is read:
// empty rows above the values do not shorten the import, and a format far
// below them does not lengthen it.
TEST_P(Rename, ImportReadsUpToTheLastValue) {
    struct Case {
        const char* name;
        std::string sheet;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"two empty top rows",
         "ws['A3']=1\nws['B3']='P'\nws['C3']='prt'\nws['D3']='N1'\n"
         "ws['A4']=2\nws['B4']='Q'\nws['C4']='prt'\nws['D4']='N2'\n"
         "ws['A5']=3\nws['B5']='S'\nws['C5']='asm'\nws['D5']='N3'\n",
         {"row 1: \"1\" \"P\" \"prt\" [inputImport1 \"N1\"]", "row 2: \"2\" \"Q\" \"prt\" [inputImport2 \"N2\"]",
          "row 3: \"3\" \"S\" \"asm\" [inputImport3 \"N3\"]"}},
        {"a formatted cell at the sheet's last row",
         "ws['A1']='t'\nws['A2']='h'\nws['A3']=1\nws['B3']='P'\nws['C3']='prt'\nws['D3']='N1'\n"
         "ws['D5']='late'\nws['A1048576'].font=Font(bold=True)\n",
         {"row 1: \"1\" \"P\" \"prt\" [inputImport1 \"N1\"]", "row 2: \"\" \"\" \"\" [inputImport2 \"\"]",
          "row 3: \"\" \"\" \"\" [inputImport3 \"late\"]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        std::string book = h.root + "/in.xlsx";
        WriteSheet(book, c.sheet);
        Session r = Play(h, "open a.asm\npress BwRename\nclick BwLoadTab\nchoose " + sim::q(book) +
                            "\nshow table mdl_list\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(TableRows(r), c.rows) << r.text();
        EXPECT_TRUE(r.has("excel quit")) << r.text();
        NoLeak(r);
    }
}


INSTANTIATE_TEST_SUITE_P(Builds, Rename, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
