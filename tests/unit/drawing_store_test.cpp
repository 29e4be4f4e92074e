// Drawing and format files: a file written before the drawing layer kept
// typed records loads, answers the toolkit calls and is written back with
// nothing lost; values of the wrong kind count as missing.
#include <ProArray.h>
#include <ProDimension.h>
#include <ProDrawing.h>
#include <ProDrawingScale.h>
#include <ProDrawingView.h>
#include <ProMdl.h>

#include "model_fixture.h"
#include "sim/drawing.h"

namespace {

using modeltest::ModelDir;

// Hand-written, in the form of older drawing files: the number of sheets,
// keys of later layers at every level, an entry of the wrong kind in lists.
const char* kOlderDrawing = R"({
  "revision": "B",
  "sheets": 2,
  "models": ["BOLT.PRT", 7],
  "current_sheet": 2,
  "tables": [{"id": 1, "sheet": 1, "from_format": true, "rows": 3}, "junk"],
  "views": [
    {"id": 3, "type": "general", "sheet": 1, "model": "BOLT.PRT", "scale": 0.5, "user_scale": true, "label": "A"},
    {"id": 4, "type": "detail", "sheet": 2, "model": "BOLT.PRT", "scale": "big", "simprep": 7}
  ],
  "scales": [{"model": "BOLT.PRT", "sheet": 2, "scale": 2}],
  "simpreps": [{"model": "A.ASM", "id": 7}],
  "current_model": "BOLT.PRT",
  "dimensions": [{"id": 1, "value": 10, "text": ["@D", 5], "note": "x"}, {"value": 5}]
})";

ProView View(int id) { return sim::view_handle(id); }

TEST_F(ModelDir, OlderDrawingFileLoadsAndIsWrittenBackWithNothingLost) {
    write("bolt.prt.1", "{}");
    write("d.drw.1", kOlderDrawing);
    ProMdl d = load("d.drw");
    ASSERT_NE(d, nullptr);

    int count = 0, current = 0;
    EXPECT_EQ(ProDrawingSheetsCount(d, &count), PRO_TK_NO_ERROR);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ProDrawingCurrentSheetGet(d, &current), PRO_TK_NO_ERROR);
    EXPECT_EQ(current, 2);
    ProView* views = nullptr;
    ASSERT_EQ(ProDrawingViewsCollect(d, &views), PRO_TK_NO_ERROR);
    int n = 0;
    ProArraySizeGet(views, &n);
    EXPECT_EQ(n, 2);
    ProArrayFree(reinterpret_cast<ProArray*>(&views));
    // A user scale is the view's own; another view takes its model's drawing
    // scale on its sheet ("big" is no scale).
    double scale = 0;
    EXPECT_EQ(ProDrawingViewScaleGet(d, View(3), &scale), PRO_TK_NO_ERROR);
    EXPECT_EQ(scale, 0.5);
    EXPECT_EQ(ProDrawingViewScaleGet(d, View(4), &scale), PRO_TK_NO_ERROR);
    EXPECT_EQ(scale, 2.0);
    ProViewType type{};
    EXPECT_EQ(ProDrawingViewTypeGet(d, View(4), &type), PRO_TK_NO_ERROR);
    EXPECT_EQ(type, PRO_VIEW_DETAIL);
    ProSimprep rep{};
    EXPECT_EQ(ProDrawingViewSimplifiedGet(d, View(4), &rep), PRO_TK_NO_ERROR);
    EXPECT_EQ(rep.id, 7);
    ProDwgtable* tables = nullptr;
    ASSERT_EQ(ProDrawingTablesCollect(d, &tables), PRO_TK_NO_ERROR);
    ProArraySizeGet(tables, &n);
    EXPECT_EQ(n, 1);
    ProArrayFree(reinterpret_cast<ProArray*>(&tables));
    ProDimension dim{PRO_DIMENSION, 1, d};
    ProLine* lines = nullptr;
    ASSERT_EQ(ProDimensionTextGet(&dim, &lines), PRO_TK_NO_ERROR);
    ProArraySizeGet(lines, &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(std::wstring(lines[0]), L"@D");
    ProArrayFree(reinterpret_cast<ProArray*>(&lines));

    // Saved as it came: the number of sheets, every key of later layers.
    ASSERT_EQ(ProMdlSave(d), PRO_TK_NO_ERROR);
    sim::Json saved = sim::Json::parse(read("d.drw.2"));
    EXPECT_EQ(saved["sheets"], 2);
    EXPECT_EQ(saved["revision"], "B");
    EXPECT_EQ(saved["models"], sim::Json::array({"BOLT.PRT"}));
    EXPECT_EQ(saved["current_sheet"], 2);
    EXPECT_EQ(saved["tables"][0]["rows"], 3);
    EXPECT_EQ(saved["views"][0]["label"], "A");
    EXPECT_EQ(saved["views"][1]["simprep"], 7);
    EXPECT_EQ(saved["scales"][0]["scale"], 2.0);
    EXPECT_EQ(saved["simpreps"][0]["id"], 7);
    EXPECT_EQ(saved["current_model"], "BOLT.PRT");
    EXPECT_EQ(saved["dimensions"][0]["note"], "x");
    EXPECT_EQ(saved["dimensions"][1], (sim::Json{{"value", 5.0}}));

    // Read again, it is the same drawing.
    sim::Json first = sim::model_to_json(*sim::model_of(d));
    sim::reset_all();
    ProMdl again = load("d.drw");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(sim::model_to_json(*sim::model_of(again)), first);

    // A sheet with something of its own makes the list form.
    EXPECT_EQ(ProDrawingSheetFormatHide(again, 1), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProMdlSave(again), PRO_TK_NO_ERROR);
    EXPECT_EQ(sim::Json::parse(read("d.drw.3"))["sheets"],
              sim::Json::parse(R"([{"format_hidden": true}, {}])"));
}

// Renaming a part or assembly renames it wherever a drawing in session
// names it, in any letter case, and marks that drawing modified; other
// drawings, and a refused rename, change nothing.
TEST_F(ModelDir, DrawingsInSessionFollowARenamedModel) {
    write("bolt.prt.1", "{}");
    write("a.asm.1", "{}");
    write("nut.prt.1", "{}");
    write("d.drw.1", kOlderDrawing);
    write("e.drw.1", R"({"sheets": 1, "models": ["nut.prt"], "views": [{"id": 1, "model": "NUT.PRT"}]})");
    ProMdl d = load("d.drw"), e = load("e.drw"), bolt = load("bolt.prt"), a = load("a.asm"), nut = load("nut.prt");
    ASSERT_TRUE(d && e && bolt && a && nut);

    EXPECT_EQ(ProMdlnameRename(nut, L"BOLT"), PRO_TK_E_FOUND);  // the bolt has that name
    EXPECT_EQ(sim::drawing_of(e)->models, std::vector<std::string>{"nut.prt"});
    EXPECT_FALSE(sim::model_of(e)->modified);

    ASSERT_EQ(ProMdlnameRename(bolt, L"m10"), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProMdlnameRename(a, L"B"), PRO_TK_NO_ERROR);
    EXPECT_TRUE(sim::model_of(d)->modified);
    EXPECT_FALSE(sim::model_of(e)->modified);
    ASSERT_EQ(ProMdlSave(d), PRO_TK_NO_ERROR);
    sim::Json saved = sim::Json::parse(read("d.drw.2"));
    EXPECT_EQ(saved["models"], sim::Json::array({"M10.PRT"}));
    EXPECT_EQ(saved["views"][0]["model"], "M10.PRT");
    EXPECT_EQ(saved["views"][0]["label"], "A");
    EXPECT_EQ(saved["views"][1]["model"], "M10.PRT");
    EXPECT_EQ(saved["scales"][0]["model"], "M10.PRT");
    EXPECT_EQ(saved["simpreps"][0]["model"], "B.ASM");
    EXPECT_EQ(saved["current_model"], "M10.PRT");

    ASSERT_EQ(ProMdlnameRename(nut, L"nut2"), PRO_TK_NO_ERROR);
    EXPECT_EQ(sim::drawing_of(e)->models, std::vector<std::string>{"NUT2.PRT"});
    EXPECT_EQ(sim::drawing_of(e)->views[0].model, "NUT2.PRT");
}

// Keys of the wrong kind never stop a drawing from loading; they count as
// missing (and a cycle of projection parents ends).
TEST_F(ModelDir, DrawingKeysOfTheWrongKindCountAsMissing) {
    write("d.drw.1", R"({"sheets": "two", "models": "BOLT.PRT", "current_sheet": 1.5, "tables": {"id": 1},
                         "views": [{"id": 2, "type": 7, "x": "left"},
                                   {"id": 5, "type": "projection", "parent": 6, "direction": "below"},
                                   {"id": 6, "type": "projection", "parent": 5, "direction": "left"}],
                         "dimensions": 3})");
    ProMdl d = load("d.drw");
    ASSERT_NE(d, nullptr);
    const sim::Drawing& dr = *sim::drawing_of(d);
    EXPECT_TRUE(dr.sheets.empty());
    EXPECT_TRUE(dr.models.empty());
    EXPECT_EQ(dr.current_sheet, 1);
    EXPECT_TRUE(dr.tables.empty());
    ASSERT_EQ(dr.views.size(), 3u);
    EXPECT_EQ(dr.views[0].type, "general");
    EXPECT_EQ(dr.views[0].x, 0.0);
    ProPoint3d outline[2];
    EXPECT_EQ(ProDrawingViewOutlineGet(d, View(5), outline), PRO_TK_NO_ERROR);
    EXPECT_TRUE(dr.dimensions.empty());
}

// A format's size and tables (a list or their number) reach the sheet it is
// put on, and the format file keeps its form.
TEST_F(ModelDir, FormatTablesByNumberOrList) {
    write("d.drw.1", R"({"sheets": [{"size": "A4"}], "tables": [{"id": 1, "sheet": 1, "from_format": true}, {"id": 2}]})");
    write("a3.frm.1", R"({"size": "A3", "tables": 2, "maker": "x"})");
    write("a2.frm.1", R"({"size": "A2", "tables": [{"id": 1}]})");
    ProMdl d = load("d.drw");
    ProMdl a3 = load("a3.frm");
    ProMdl a2 = load("a2.frm");
    ASSERT_TRUE(d && a3 && a2);
    ASSERT_EQ(ProDrawingFormatAdd(d, 1, nullptr, a3, 0), PRO_TK_NO_ERROR);
    const sim::Drawing& dr = *sim::drawing_of(d);
    EXPECT_EQ(dr.sheets[0].size, "A3");
    EXPECT_EQ(dr.sheets[0].format, "A3");
    // The old format's table gives way; the drawing's own stays.
    ASSERT_EQ(dr.tables.size(), 3u);
    EXPECT_EQ(dr.tables[0].id, 2);
    EXPECT_EQ(dr.tables[1].id, 3);
    EXPECT_TRUE(dr.tables[2].from_format);
    ASSERT_EQ(ProDrawingFormatAdd(d, 1, nullptr, a2, 1), PRO_TK_NO_ERROR);
    EXPECT_EQ(dr.tables.size(), 2u);
    EXPECT_EQ(ProDrawingFormatAdd(d, 2, nullptr, a2, 1), PRO_TK_BAD_INPUTS);

    ASSERT_EQ(ProMdlSave(a3), PRO_TK_NO_ERROR);
    EXPECT_EQ(sim::Json::parse(read("a3.frm.2")), sim::Json::parse(R"({"size": "A3", "tables": 2, "maker": "x"})"));
    ASSERT_EQ(ProMdlSave(a2), PRO_TK_NO_ERROR);
    EXPECT_EQ(sim::Json::parse(read("a2.frm.2")), sim::Json::parse(R"({"size": "A2", "tables": [{"id": 1}]})"));
}

}  // namespace
