// Dialog tables through the toolkit calls: row and column order, labels,
// colours, embedded components, selection, and what the plug-in must release.
#include "ui_test_util.h"

namespace {

using namespace uitest;

// The same dialog and table names as the component tests, against the same resource.
const char* D = "Tools";
const char* T = "bom_list";

// Each reader below fetches a host array and releases it through a take_ helper, so
// TableTest::TearDown finds nothing live.
std::vector<std::string> rows() {
    int n = 0;
    char** names = nullptr;
    EXPECT_EQ(ProUITableRownamesGet(D, T, &n, &names), PRO_TK_NO_ERROR);
    return take_names(n, names);
}

std::vector<std::string> columns() {
    int n = 0;
    char** names = nullptr;
    EXPECT_EQ(ProUITableColumnnamesGet(D, T, &n, &names), PRO_TK_NO_ERROR);
    return take_names(n, names);
}

std::vector<std::wstring> column_labels() {
    int n = 0;
    wchar_t** labels = nullptr;
    EXPECT_EQ(ProUITableColumnlabelsGet(D, T, &n, &labels), PRO_TK_NO_ERROR);
    return take_labels(n, labels);
}

std::vector<std::string> selected() {
    int n = 0;
    char** names = nullptr;
    EXPECT_EQ(ProUITableSelectednamesGet(D, T, &n, &names), PRO_TK_NO_ERROR);
    return take_names(n, names);
}

// names is taken by value, so s.data() yields the writable char* the insert takes. after is passed
// through unchanged and may be null or empty.
ProError insert(const char* after, std::vector<std::string> names) {
    std::vector<char*> p;
    for (auto& s : names) p.push_back(s.data());
    return ProUITableRowsInsert(D, T, after, static_cast<int>(p.size()), p.data());
}

// Deletion is by name, in the order given. An unknown name among them is reported in the returned
// status.
ProError del_rows(std::vector<std::string> names) {
    std::vector<char*> p;
    for (auto& s : names) p.push_back(s.data());
    return ProUITableRowsDelete(D, T, static_cast<int>(p.size()), p.data());
}

std::wstring cell_label(const char* row, const char* col) {
    wchar_t* w = nullptr;
    EXPECT_EQ(ProUITableCellLabelGet(D, T, row, col, &w), PRO_TK_NO_ERROR);
    return take_text(w);
}

// want lets a test expect a failed read, for example for a panel removed with its row. take_text
// turns a null result into "".
std::wstring input_value(const char* name, ProError want = PRO_TK_NO_ERROR) {
    wchar_t* w = nullptr;
    EXPECT_EQ(ProUIInputpanelValueGet(D, name, &w), want) << name;
    return take_text(w);
}

// Every test opens the dialog and ends with it destroyed and everything the
// host handed out released.
class TableTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(ProUIDialogCreate(D, D), PRO_TK_NO_ERROR);
    }
    void TearDown() override {
        EXPECT_EQ(ProUIDialogDestroy(D), PRO_TK_NO_ERROR);
        EXPECT_TRUE(sim::live_counts().empty());
        DialogTest::TearDown();
    }
};

// ---- row order ----------------------------------------------------------------------

struct InsertStep {
    // A null anchor is passed straight to the insert, as is an empty string.
    const char* after;  // nullptr = no anchor
    std::vector<std::string> names;
    ProError want;
};
struct InsertCase {
    const char* title;
    std::vector<InsertStep> steps;
    std::vector<std::string> order;
};

class RowInsert : public TableTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(RowInsert, KeepsOrder) {
    // Every step's status is checked, and the final order is checked after all steps. A null
    // anchor is printed as "NULL".
    for (auto& s : GetParam().steps) EXPECT_EQ(insert(s.after, s.names), s.want) << (s.after ? s.after : "NULL");
    EXPECT_EQ(rows(), GetParam().order);
}

// OK shortens the expected statuses in the cases below.
const ProError OK = PRO_TK_NO_ERROR;
// In AfterAMiddleRow, a new row lands right after its anchor, so 2 ends up between 1 and 3. In
// EmptyOrNullAfterGoesFirst, each row goes to the front: 3, then 2 3, then 1 2 3. The refused
// cases cover an unknown anchor, an existing name, a duplicate within one call and an empty name,
// and they leave only "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, RowInsert,
    ::testing::Values(
        InsertCase{"AfterTheLastRow", {{"", {"1"}, OK}, {"1", {"2"}, OK}, {"2", {"3"}, OK}}, {"1", "2", "3"}},
        InsertCase{"AfterAMiddleRow", {{nullptr, {"1"}, OK}, {"1", {"3"}, OK}, {"1", {"2"}, OK}}, {"1", "2", "3"}},
        InsertCase{"EmptyOrNullAfterGoesFirst", {{"", {"3"}, OK}, {nullptr, {"2"}, OK}, {"", {"1"}, OK}},
                   {"1", "2", "3"}},
        InsertCase{"SeveralNamesKeepTheirOrder", {{"", {"1", "4"}, OK}, {"1", {"2", "3"}, OK}}, {"1", "2", "3", "4"}},
        InsertCase{"RefusedInsertsChangeNothing",
                   {{"", {"1"}, OK},
                    {"9", {"2"}, PRO_TK_E_NOT_FOUND},
                    {"1", {"1"}, PRO_TK_E_FOUND},
                    {"1", {"2", "2"}, PRO_TK_E_FOUND},
                    {"1", {""}, PRO_TK_BAD_INPUTS}},
                   {"1"}}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(TableTest, DeleteRemovesRowsAndTheirCellComponents) {
    ASSERT_EQ(insert("", {"1", "2", "3", "4"}), OK);
    ASSERT_EQ(ProUITableCellComponentCopy(D, T, "3", "new_name", D, "name_input", "input3"), OK);
    // Row 9 makes the status PRO_TK_E_NOT_FOUND, yet rows 2 and 3 are still removed. input3 goes
    // with row 3, so reading it fails.
    EXPECT_EQ(del_rows({"2", "9", "3"}), PRO_TK_E_NOT_FOUND);  // the known ones still go
    EXPECT_EQ(rows(), (std::vector<std::string>{"1", "4"}));
    input_value("input3", PRO_TK_GENERAL_ERROR);
    // A deleted name is free again, also for the component.
    ASSERT_EQ(insert("1", {"3"}), OK);
    EXPECT_EQ(ProUITableCellComponentCopy(D, T, "3", "new_name", D, "name_input", "input3"), OK);
    EXPECT_EQ(rows(), (std::vector<std::string>{"1", "3", "4"}));
    // rows() supplies every name, so everything is deleted and the status is OK.
    EXPECT_EQ(del_rows(rows()), OK);
    EXPECT_TRUE(rows().empty());
}

// ---- columns and labels --------------------------------------------------------------

TEST_F(TableTest, ColumnsInsertAfterANameAndLabelsGoByPosition) {
    const std::vector<std::string> resource = {"num", "old_name", "type", "new_name"};
    EXPECT_EQ(columns(), resource);
    EXPECT_EQ(column_labels(), (std::vector<std::wstring>{L"序号", L"原名称", L"类型", L"新名称"}));

    char p1[] = "param1", p2[] = "param2";
    char* params[] = {p1, p2};
    // param1 and param2 land after num in the order given.
    ASSERT_EQ(ProUITableColumnsInsert(D, T, "num", 2, params), OK);
    EXPECT_EQ(columns(), (std::vector<std::string>{"num", "param1", "param2", "old_name", "type", "new_name"}));
    // An unknown anchor gives PRO_TK_E_NOT_FOUND. The next call fails with PRO_TK_E_FOUND because
    // param1 already exists.
    EXPECT_EQ(ProUITableColumnsInsert(D, T, "nope", 1, params), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(ProUITableColumnsInsert(D, T, "", 1, params), PRO_TK_E_FOUND);

    wchar_t l0[] = L"序号", l1[] = L"模型名称", l2[] = L"模型数量";
    wchar_t* labels[] = {l0, l1, l2};
    // Labels go by position. Three labels replace the first three headers, and the other three
    // keep theirs. Seven labels for six columns are refused.
    ASSERT_EQ(ProUITableColumnlabelsSet(D, T, 3, labels), OK);
    EXPECT_EQ(column_labels(),
              (std::vector<std::wstring>{L"序号", L"模型名称", L"模型数量", L"原名称", L"类型", L"新名称"}));
    wchar_t* too_many[7] = {l0, l0, l0, l0, l0, l0, l0};
    EXPECT_EQ(ProUITableColumnlabelsSet(D, T, 7, too_many), PRO_TK_BAD_INPUTS);

    // Cells of a deleted column go with it.
    ASSERT_EQ(insert("", {"1"}), OK);
    ASSERT_EQ(ProUITableCellLabelSet(D, T, "1", "param1", L"x"), OK);
    EXPECT_EQ(ProUITableColumnsDelete(D, T, 2, params), OK);
    EXPECT_EQ(columns(), resource);
    ASSERT_EQ(ProUITableColumnsInsert(D, T, "num", 1, params), OK);
    // The re-inserted param1 starts with an empty cell, and its header falls back to its name.
    EXPECT_EQ(cell_label("1", "param1"), L"");
    EXPECT_EQ(column_labels()[1], L"param1");  // a new column's label is its name
}

TEST_F(TableTest, RowLabelsAreTheNamesUntilSet) {
    ASSERT_EQ(insert("", {"1", "2"}), OK);
    int n = 0;
    wchar_t** labels = nullptr;
    ASSERT_EQ(ProUITableRowlabelsGet(D, T, &n, &labels), OK);
    // Until set, row labels are the row names. Setting one label changes only the first row.
    EXPECT_EQ(take_labels(n, labels), (std::vector<std::wstring>{L"1", L"2"}));
    wchar_t first[] = L"第一";
    wchar_t* set[] = {first};
    ASSERT_EQ(ProUITableRowlabelsSet(D, T, 1, set), OK);
    ASSERT_EQ(ProUITableRowlabelsGet(D, T, &n, &labels), OK);
    EXPECT_EQ(take_labels(n, labels), (std::vector<std::wstring>{L"第一", L"2"}));
}

// ---- cells -------------------------------------------------------------------------

TEST_F(TableTest, CellLabelsAndColoursRoundTrip) {
    ASSERT_EQ(insert("", {"1", "2"}), OK);
    // A tab and double quotes are kept as written. Row 2's cell was never written, so it reads "".
    EXPECT_EQ(ProUITableCellLabelSet(D, T, "1", "old_name", L"螺栓 M8\t\"x\""), OK);
    EXPECT_EQ(cell_label("1", "old_name"), L"螺栓 M8\t\"x\"");
    EXPECT_EQ(cell_label("2", "old_name"), L"");  // never written

    ProUIColor colour = -1;
    EXPECT_EQ(ProUITableCellBackgroundColorGet(D, T, "1", "num", &colour), OK);
    // Cells start at PRO_UI_COLOR_DEFAULT. Setting one cell leaves row 2 unchanged.
    EXPECT_EQ(colour, PRO_UI_COLOR_DEFAULT);
    EXPECT_EQ(ProUITableCellBackgroundColorSet(D, T, "1", "num", 17), OK);
    EXPECT_EQ(ProUITableCellBackgroundColorGet(D, T, "1", "num", &colour), OK);
    EXPECT_EQ(colour, 17);
    EXPECT_EQ(ProUITableCellBackgroundColorGet(D, T, "2", "num", &colour), OK);
    EXPECT_EQ(colour, PRO_UI_COLOR_DEFAULT);

    wchar_t* w = nullptr;
    struct Bad {
        const char* table;
        const char* row;
        const char* col;
        ProError want;
    };
    // An unknown row or column gives PRO_TK_E_NOT_FOUND, and a null row gives PRO_TK_BAD_INPUTS.
    // An unknown table, or a component that is not a table, gives PRO_TK_GENERAL_ERROR. All three
    // calls share these answers.
    for (auto& b : {Bad{T, "9", "num", PRO_TK_E_NOT_FOUND}, Bad{T, "1", "nope", PRO_TK_E_NOT_FOUND},
                    Bad{T, nullptr, "num", PRO_TK_BAD_INPUTS}, Bad{"nope", "1", "num", PRO_TK_GENERAL_ERROR},
                    Bad{"name_input", "1", "num", PRO_TK_GENERAL_ERROR}}) {
        EXPECT_EQ(ProUITableCellLabelSet(D, b.table, b.row, b.col, L"x"), b.want);
        EXPECT_EQ(ProUITableCellLabelGet(D, b.table, b.row, b.col, &w), b.want);
        EXPECT_EQ(ProUITableCellBackgroundColorSet(D, b.table, b.row, b.col, 17), b.want);
    }
}

TEST_F(TableTest, CopiedComponentIsAddressableByItsNewName) {
    ASSERT_EQ(insert("", {"1", "2"}), OK);
    ASSERT_EQ(ProUITableCellComponentCopy(D, T, "1", "new_name", D, "name_input", "input1"), OK);
    // The copy starts with the template's value but changes on its own afterwards. The template
    // and the cell's label stay as they were.
    EXPECT_EQ(input_value("input1"), L"tmpl");  // takes over the template's value
    ASSERT_EQ(ProUIInputpanelValueSet(D, "input1", L"BOLT_NEW"), OK);
    EXPECT_EQ(input_value("input1"), L"BOLT_NEW");
    EXPECT_EQ(input_value("name_input"), L"tmpl");
    EXPECT_EQ(cell_label("1", "new_name"), L"");  // the cell's own label, never set

    // A second component in an occupied cell, or a panel name already in use, gives
    // PRO_TK_E_FOUND. An unknown template or row gives PRO_TK_E_NOT_FOUND.
    EXPECT_EQ(ProUITableCellComponentCopy(D, T, "1", "new_name", D, "name_input", "other"), PRO_TK_E_FOUND);
    EXPECT_EQ(ProUITableCellComponentCopy(D, T, "2", "new_name", D, "name_input", "input1"), PRO_TK_E_FOUND);
    EXPECT_EQ(ProUITableCellComponentCopy(D, T, "2", "new_name", D, "missing", "input2"), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(ProUITableCellComponentCopy(D, T, "9", "new_name", D, "name_input", "input9"), PRO_TK_E_NOT_FOUND);

    EXPECT_EQ(ProUITableCellComponentDelete(D, T, "1", "new_name"), OK);
    input_value("input1", PRO_TK_GENERAL_ERROR);
    // The cell is empty after the first delete, so a second delete gives PRO_TK_E_NOT_FOUND.
    EXPECT_EQ(ProUITableCellComponentDelete(D, T, "1", "new_name"), PRO_TK_E_NOT_FOUND);
    // The import replaces the component under a new name.
    ASSERT_EQ(ProUITableCellComponentCopy(D, T, "1", "new_name", D, "name_input", "inputImport1"), OK);
    EXPECT_EQ(input_value("inputImport1"), L"tmpl");
}

// ---- selection -----------------------------------------------------------------------

struct SelectCase {
    ProUISelectionpolicy rows;
    ProUISelectionpolicy columns;
    std::vector<std::string> want;  // after selecting 1, then 3
};

TEST_F(TableTest, SelectedNamesFollowThePolicies) {
    ASSERT_EQ(insert("", {"1", "2", "3"}), OK);
    // In each case both rows are selected after clearing. Single keeps only the last. Extended
    // keeps both. With an extended column policy, each row also comes back paired with "num".
    for (auto& c : {SelectCase{PROUISELPOLICY_SINGLE, PROUISELPOLICY_NONE, {"3"}},
                    SelectCase{PROUISELPOLICY_EXTENDED, PROUISELPOLICY_NONE, {"1", "3"}},
                    SelectCase{PROUISELPOLICY_EXTENDED, PROUISELPOLICY_EXTENDED, {"1", "num", "3", "num"}}}) {
        SCOPED_TRACE(std::to_string(c.rows) + "/" + std::to_string(c.columns));
        ASSERT_EQ(ProUITableSelectionpolicySet(D, T, c.rows), OK);
        ASSERT_EQ(ProUITableColumnselectionpolicySet(D, T, c.columns), OK);
        // Deselect statuses are not checked here, because the next line checks the result.
        for (auto& r : rows()) ProUITableRowCellsDeselect(D, T, r.c_str());
        EXPECT_TRUE(selected().empty());
        EXPECT_EQ(ProUITableRowCellsSelect(D, T, "1"), OK);
        EXPECT_EQ(ProUITableRowCellsSelect(D, T, "3"), OK);
        EXPECT_EQ(selected(), c.want);
        // Deselecting every name answered: the column names fail harmlessly.
        for (auto& n : selected())
            EXPECT_EQ(ProUITableRowCellsDeselect(D, T, n.c_str()), n == "num" ? PRO_TK_E_NOT_FOUND : OK);
        EXPECT_TRUE(selected().empty());
    }
    EXPECT_EQ(ProUITableRowCellsSelect(D, T, "9"), PRO_TK_E_NOT_FOUND);
    // Policy value 7 is refused with PRO_TK_BAD_INPUTS.
    EXPECT_EQ(ProUITableSelectionpolicySet(D, T, 7), PRO_TK_BAD_INPUTS);
    char* row = nullptr;
    char* col = nullptr;
    // No user event ran in these direct calls, so there is no focus cell and row stays null.
    EXPECT_EQ(ProUITableFocusCellGet(D, T, &row, &col), PRO_TK_E_NOT_FOUND);  // nobody clicked
    EXPECT_EQ(row, nullptr);
}

// ---- scale ----------------------------------------------------------------------------

TEST_F(TableTest, HundredThousandRowsInsertedAfterTheLast) {
    const int n = 100000;
    std::string last;
    // Each name goes in after the previous one, and the anchor string copies the last name so the
    // next insert can find it.
    for (int i = 1; i <= n; ++i) {
        std::string name = std::to_string(i);
        ASSERT_EQ(insert(last.c_str(), {name}), OK);
        last = name;
    }
    auto all = rows();
    ASSERT_EQ(all.size(), static_cast<size_t>(n));
    EXPECT_EQ(all.front(), "1");
    // Index 0 holds "1", so index 50000 holds "50001".
    EXPECT_EQ(all[n / 2], std::to_string(n / 2 + 1));
    EXPECT_EQ(all.back(), std::to_string(n));
    // The whole list goes in one call. The next line checks that no row is left.
    EXPECT_EQ(del_rows(all), OK);
    EXPECT_TRUE(rows().empty());
}

}  // namespace
