// Option menus, check buttons, text areas, lists, drawing areas, and the
// user's events on an open dialog played from trails ("rows", "cell",
// "option-menu", "check", "list", "show table", "show dialog").
#include "ui_test_util.h"

namespace {

using namespace uitest;

// D and T name the dialog and table that every verb and test here addresses. D is also passed as
// the resource name, so ProUIDialogCreate(D, D) builds the dialog from the resource/Tools.res that
// DialogTest::SetUp writes.
const char* D = "Tools";
const char* T = "bom_list";

// The callbacks below append one line each here. open_tools clears it at its start, so after a
// trail the vector holds only the events of that trail's dialog.
std::vector<std::string> g_events;  // callbacks seen, in order

// Puts single spaces between items with none in front, so {"1", "num", "3", "num"} gives "1 num 3
// num" and an empty vector gives "".
std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

// Reads the table's focus cell as "row col", for example "2 num". On any error status it returns
// "no focus" without touching row or col. On success it releases both host strings, so nothing it
// reads stays live.
std::string focus_of(const char* dialog) {
    char* row = nullptr;
    char* col = nullptr;
    if (ProUITableFocusCellGet(dialog, T, &row, &col) != PRO_TK_NO_ERROR) return "no focus";
    std::string s = std::string(row) + " " + col;
    ProStringFree(row);
    ProStringFree(col);
    return s;
}

// The expected "arm bom_list 2 num" shows that the focus cell is already set to the clicked row
// when the arm callback runs.
extern "C" void on_arm(char* d, char* c, void*) { g_events.push_back(std::string("arm ") + c + " " + focus_of(d)); }
// Logs the table's selected names at activation. Under extended row and column policies these come
// back as row and column pairs, giving "activate 1 num 3 num". take_names releases the array.
extern "C" void on_activate(char* d, char* c, void*) {
    int n = 0;
    char** names = nullptr;
    ProUITableSelectednamesGet(d, c, &n, &names);
    g_events.push_back("activate " + join(take_names(n, names)));
}
// Registered on the copied panel input3, so c is that panel's name while the focus read is the
// table's. Typing into cell 3 new_name therefore logs "focus-in input3 3 new_name".
extern "C" void on_focus_in(char* d, char* c, void*) {
    g_events.push_back(std::string("focus-in ") + c + " " + focus_of(d));
}
// Logs the menu's value after the user picks an item, as in "level 2". A disabled menu refuses the
// pick, so then nothing is logged.
extern "C" void on_level(char* d, char* c, void*) {
    int n = 0;
    char** names = nullptr;
    ProUIOptionmenuValueGet(d, c, &n, &names);
    g_events.push_back("level " + join(take_names(n, names)));
}
// Runs on the drawing area's post-manage notify. It registers one image and then draws it at (2,
// 2). The image name sits in writable arrays because both calls take char**.
// DrawingAreaDrawsItsImageWhenShown reads the line this produces right after "dialog Tools
// opened".
extern "C" void on_draw(char* d, char* c, void*) {
    char image[] = "BwQQ2.gif";
    char* images[] = {image};
    ProUIPoint at{2, 2};
    ProUIDrawingareaImagesSet(d, c, 1, images);
    ProUIDrawingareaImagesDraw(d, c, 1, images, &at);
}
// The Close button exits with status 1, which the transcript shows as "dialog Tools exit 1". The
// window's close action, on the next line, exits with 0.
extern "C" void on_ok(char* d, char*, void*) { ProUIDialogExit(d, 1); }
extern "C" void on_close(char* d, void*) { ProUIDialogExit(d, 0); }

// "open-tools [multi] [disable-level]": the dialog the tools build, run modally.
// Rows 1 to 3; row 2 is an assembly row (shaded 17); row 3 holds input3.
sim::VerbRegistrar open_tools("open-tools", [](const std::vector<std::string>& a) {
    // Clearing here rather than in SetUp gives each open-tools run a fresh event list, even when a
    // test plays several trails in a loop.
    g_events.clear();
    // Looks for an exact word among the verb's arguments, so "multi" and "disable-level" may come
    // in either order or not at all.
    auto has = [&](const char* w) { return std::find(a.begin(), a.end(), w) != a.end(); };
    // ASSERT_EQ returns from this void lambda. If creation fails, no handler is set and the dialog
    // is never activated.
    ASSERT_EQ(ProUIDialogCreate(D, D), PRO_TK_NO_ERROR);
    // All handlers are set before ProUIDialogActivate, because events arrive only while the dialog
    // runs modally.
    ProUIDialogCloseActionSet(D, on_close, nullptr);
    ProUIPushbuttonActivateActionSet(D, "Close", on_ok, nullptr);
    ProUITableArmActionSet(D, T, on_arm, nullptr);
    ProUITableActivateActionSet(D, T, on_activate, nullptr);
    ProUIOptionmenuSelectActionSet(D, "LevelOption", on_level, nullptr);
    ProUIDrawingareaPostmanagenotifyActionSet(D, "DrawingArea", on_draw, nullptr);
    // "multi" sets both the row and the column policy to extended. Selected names then come back
    // as row and column pairs, which RowsUnderARowAndColumnPolicyAnswerPairs expects.
    if (has("multi")) {
        ProUITableSelectionpolicySet(D, T, PROUISELPOLICY_EXTENDED);
        ProUITableColumnselectionpolicySet(D, T, PROUISELPOLICY_EXTENDED);
    }
    // The menu is disabled before activation, so the trail's option-menu verb meets a refused menu
    // whose value stays "0".
    if (has("disable-level")) ProUIOptionmenuDisable(D, "LevelOption");
    const wchar_t* names[] = {L"BOLT", L"FRAME", L"NUT"};
    const wchar_t* types[] = {L"prt", L"asm", L"prt"};
    // Each row goes in after the previous one. last starts empty, and an empty anchor puts a row
    // first. Rows 1, 2 and 3 therefore end up in that order.
    std::string last;
    for (int i = 1; i <= 3; ++i) {
        std::string row = std::to_string(i);
        // row.data() supplies the char* the insert takes. row lives to the end of the iteration,
        // and last keeps a copy of it for the next anchor.
        char* p = row.data();
        ProUITableRowsInsert(D, T, last.c_str(), 1, &p);
        // The num cell holds the row number as wide text. names and types are indexed from 0,
        // hence i - 1.
        ProUITableCellLabelSet(D, T, p, "num", std::to_wstring(i).c_str());
        ProUITableCellLabelSet(D, T, p, "old_name", names[i - 1]);
        ProUITableCellLabelSet(D, T, p, "type", types[i - 1]);
        last = row;
    }
    // Colours all four columns of row 2 with 17. show table reports this as "shaded 17" at the end
    // of that row.
    for (const char* col : {"num", "old_name", "type", "new_name"}) ProUITableCellBackgroundColorSet(D, T, "2", col, 17);
    // Copies the name_input template into cell 3 new_name as input3. show table then renders that
    // cell as [input3 "tmpl"], carrying the template's value.
    ProUITableCellComponentCopy(D, T, "3", "new_name", D, "name_input", "input3");
    // The focus-in handler can only be attached once the copy exists, and it goes on input3, not
    // on the template.
    ProUIInputpanelFocusinActionSet(D, "input3", on_focus_in, nullptr);
    int status = 0;
    // Blocks until a handler calls ProUIDialogExit. The exit status is not read here, because the
    // transcript already records it.
    ProUIDialogActivate(D, &status);
    ProUIDialogDestroy(D);
});

TEST_F(DialogTest, ShowTableAsTheUserSeesIt) {
    std::string err;
    // play returns 0 for a finished trail and puts the host's error text in err, which is printed
    // if the assertion fails.
    ASSERT_EQ(play("open-tools\n"
                   "show table bom_list\n"
                   "rows bom_list 2\n"
                   "cell bom_list 3 new_name \"NEW NAME\"\n"
                   "show table\n"
                   "click Close\n",
                   &err),
              0)
        << err;
    const std::vector<std::string> want = {
        "> show table bom_list",
        "table bom_list: \"序号\" \"原名称\" \"类型\" \"新名称\"",
        "row 1: \"1\" \"BOLT\" \"prt\" \"\"",
        "row 2: \"2\" \"FRAME\" \"asm\" \"\" shaded 17",
        "row 3: \"3\" \"NUT\" \"prt\" [input3 \"tmpl\"]",
        "> rows bom_list 2",
        "> cell bom_list 3 new_name \"NEW NAME\"",
        "> show table",
        "table bom_list: \"序号\" \"原名称\" \"类型\" \"新名称\"",
        "row 1: \"1\" \"BOLT\" \"prt\" \"\"",
        "row 2: \"2\" \"FRAME\" \"asm\" \"\" shaded 17 selected",
        "row 3: \"3\" \"NUT\" \"prt\" [input3 \"NEW NAME\"]",
        "> click Close",
        "dialog Tools exit 1",
    };
    // The comparison starts at the first "> show table bom_list". Row 2 gains "selected" only
    // after "rows bom_list 2", and typing through the cell changes input3's value to "NEW NAME".
    EXPECT_EQ(lines_from("> show table bom_list"), want);
    // A click arms the row, then activates it; typing into the cell's input focuses it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"arm bom_list 2 num", "activate 2", "focus-in input3 3 new_name"}));
}

// The names rows and cell take, which the table on screen does not show.
TEST_F(DialogTest, ShowTableNamesListsWhatRowsAndCellTake) {
    std::string err;
    // The first show table-names runs before open-tools. It is answered with the "no dialog is
    // running" line and does not stop the trail.
    ASSERT_EQ(play("show table-names\nopen-tools\nshow table-names\nshow table-names bom_list\nclick Close\n", &err), 0)
        << err;
    const std::string names = "table-names bom_list columns num old_name type new_name rows 1 2 3";
    EXPECT_EQ(lines_from("> show table-names").at(1), "table-names: no dialog is running");
    EXPECT_EQ(lines_from("> show table-names bom_list").at(1), names);
    const std::vector<std::string> after_open = lines_from("> open-tools");
    // After open-tools the names line appears twice. The bare show table-names and the form naming
    // bom_list both answer with it.
    EXPECT_EQ(std::count(after_open.begin(), after_open.end(), names), 2);
}

TEST_F(DialogTest, RowsUnderARowAndColumnPolicyAnswerPairs) {
    std::string err;
    // Under "multi", both rows 1 and 3 are selected. Arm reports the last clicked row, 3, with
    // focus in num, while activate lists both rows as pairs.
    ASSERT_EQ(play("open-tools multi\nrows bom_list 1 3\nclick Close\n", &err), 0) << err;
    EXPECT_EQ(g_events, (std::vector<std::string>{"arm bom_list 3 num", "activate 1 num 3 num"}));
}

TEST_F(DialogTest, DisabledOptionMenuRefusesTheUser) {
    struct Case {
        const char* open;
        std::vector<std::string> events;
        bool refused;
        const char* shown;
    };
    // Both cases play the same pick of item 2. Enabled, the handler logs "level 2" and show dialog
    // shows "2". Disabled, the verb is refused, nothing is logged, and the value stays "0" with
    // "disabled".
    for (auto& c : {Case{"open-tools", {"level 2"}, false, "OptionMenu LevelOption selected \"2\""},
                    Case{"open-tools disable-level", {}, true, "OptionMenu LevelOption selected \"0\" disabled"}}) {
        SCOPED_TRACE(c.open);
        std::string err;
        ASSERT_EQ(play(std::string(c.open) + "\noption-menu LevelOption 2\nshow dialog\nclick Close\n", &err), 0)
            << err;
        EXPECT_EQ(g_events, c.events);
        // after[0] is the echoed verb itself, so after[1] is its answer, or the next echoed line
        // if it had none.
        auto after = lines_from("> option-menu LevelOption 2");
        ASSERT_GE(after.size(), 2u);
        EXPECT_EQ(after[1] == "option menu LevelOption is not available", c.refused) << after[1];
        // The expected menu line is searched for anywhere after the verb, since show dialog prints
        // it some lines later.
        EXPECT_NE(std::find(after.begin(), after.end(), c.shown), after.end());
    }
}

TEST_F(DialogTest, ShowDialogListsComponentValues) {
    std::string err;
    // Each kind of component is changed through its own verb. show dialog is then expected to list
    // components in resource order, with the copied input3 coming last.
    ASSERT_EQ(play("open-tools\n"
                   "check ExportCheck off\n"
                   "check PlainCheck on\n"
                   "list Items a c\n"
                   "set RelTxtarea \"a\\nb\"\n"
                   "rows bom_list 1\n"
                   "show dialog\n"
                   "click Close\n",
                   &err),
              0)
        << err;
    const std::vector<std::string> want = {
        "> show dialog",
        "dialog Tools",
        "Table bom_list columns 4 rows 3 selected 1",
        "InputPanel name_input \"tmpl\"",
        "OptionMenu LevelOption selected \"0\"",
        "OptionMenu PtypeOption selected \"整数\"",
        "CheckButton ExportCheck off",
        "CheckButton PlainCheck on",
        "TextArea RelTxtarea \"a\\nb\"",
        "DrawingArea DrawingArea images \"BwQQ2.gif\"",
        "List Items selected \"a\" \"c\"",
        "PushButton Close",
        "InputPanel input3 \"tmpl\"",
        "> click Close",
    };
    auto got = lines_from("> show dialog");
    // got also holds every line after "> click Close", so only its first want.size() lines are
    // compared.
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(want.size())), want);
}

TEST_F(DialogTest, DrawingAreaDrawsItsImageWhenShown) {
    struct Where {
        const char* file;  // nullptr: nowhere
        const char* line;
    };
    // Covers three cases for the image: under resource/, directly in the work directory, and
    // nowhere. The first two draw it, and the third logs it as missing.
    for (auto& w : {Where{"resource/BwQQ2.gif", "image BwQQ2.gif drawn in Tools.DrawingArea"},
                    Where{"BwQQ2.gif", "image BwQQ2.gif drawn in Tools.DrawingArea"},
                    Where{nullptr, "image BwQQ2.gif missing for Tools.DrawingArea"}}) {
        SCOPED_TRACE(w.file ? w.file : "nowhere");
        // Both places are emptied first, since SetUp always writes resource/BwQQ2.gif and an
        // earlier case may have written the other file.
        std::filesystem::remove(dir / "resource/BwQQ2.gif");
        std::filesystem::remove(dir / "BwQQ2.gif");
        if (w.file) write(w.file, "GIF89a");
        std::string err;
        ASSERT_EQ(play("open-tools\nclick Close\n", &err), 0) << err;
        // The drawing area's notify fires when the dialog is shown, so its line is the one
        // directly after "dialog Tools opened".
        auto after = lines_from("dialog Tools opened");
        ASSERT_GE(after.size(), 2u);
        EXPECT_EQ(after[1], w.line);
    }
}

struct BadEvent {
    const char* line;
    const char* error;
};
class BadDialogEvent : public DialogTest, public ::testing::WithParamInterface<BadEvent> {};

TEST_P(BadDialogEvent, StopsTheTrailWithItsLine) {
    std::string err;
    // A bad verb stops the trail with status 2, where a finished trail gives 0.
    EXPECT_EQ(play(std::string("open-tools\n") + GetParam().line + "\n", &err), 2);
    EXPECT_EQ(err.rfind(std::string("t:2: ") + GetParam().error, 0), 0u) << err;
}

// Two rows are refused because no "multi" was given. Cell 1 new_name holds no panel because
// open-tools copies one only into row 3. ExportCheck needs on or off.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDialogEvent,
    ::testing::Values(BadEvent{"rows bom_list 9", "table bom_list has no row '9'"},
                      BadEvent{"rows bom_list 1 2", "table bom_list selects one row at a time"},
                      BadEvent{"rows name_input 1", "dialog Tools has no table 'name_input'"},
                      BadEvent{"cell bom_list 1 new_name x", "cell 1 new_name of table bom_list holds no input panel"},
                      BadEvent{"cell bom_list 1 nope x", "table bom_list has no column 'nope'"},
                      BadEvent{"option-menu Nope 1", "dialog Tools has no option menu 'Nope'"},
                      BadEvent{"option-menu LevelOption 7", "option menu LevelOption has no item '7'"},
                      BadEvent{"check ExportCheck maybe", "check takes a check button and on or off"},
                      BadEvent{"list Items z", "list Items has no item 'z'"},
                      BadEvent{"show table nope", "dialog Tools has no table 'nope'"}));

// ---- direct calls ------------------------------------------------------------------------

class ComponentTest : public DialogTest {
protected:
    // The dialog is created but never activated, so components are read and written by direct
    // calls with no user events.
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(ProUIDialogCreate(D, D), PRO_TK_NO_ERROR);
    }
    void TearDown() override {
        // After destroy, sim::live_counts() must be empty. Every array and string a test reads
        // therefore has to pass through the take_ helpers.
        EXPECT_EQ(ProUIDialogDestroy(D), PRO_TK_NO_ERROR);
        EXPECT_TRUE(sim::live_counts().empty());
        DialogTest::TearDown();
    }
    static std::vector<std::string> menu_value(const char* menu) {
        int n = 0;
        char** names = nullptr;
        // take_names releases the array even when the status check fails, as long as names is not
        // null.
        EXPECT_EQ(ProUIOptionmenuValueGet(D, menu, &n, &names), PRO_TK_NO_ERROR);
        return take_names(n, names);
    }
};

TEST_F(ComponentTest, OptionMenuItemsCrossInTheAnsiCodePage) {
    // The two narrow names are compared as raw bytes in the thread's ANSI code page, and zhengshu
    // is expected as the default first item.
    const std::string zhengshu = "\xD5\xFB\xCA\xFD", shishu = "\xCA\xB5\xCA\xFD";  // GBK
    EXPECT_EQ(menu_value("PtypeOption"), std::vector<std::string>{zhengshu});     // the first item by default
    std::string s = shishu;
    char* p = s.data();
    // Setting by shishu's bytes selects the other item of PtypeOption.
    EXPECT_EQ(ProUIOptionmenuValueSet(D, "PtypeOption", 1, &p), PRO_TK_NO_ERROR);
    EXPECT_EQ(menu_value("PtypeOption"), std::vector<std::string>{shishu});
    char seven[] = "7";
    char* bad = seven;
    // "7" is not a LevelOption item, so the call returns PRO_TK_E_NOT_FOUND and the menu keeps
    // "0".
    EXPECT_EQ(ProUIOptionmenuValueSet(D, "LevelOption", 1, &bad), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(menu_value("LevelOption"), std::vector<std::string>{"0"});
    int n = 0;
    char** names = nullptr;
    EXPECT_EQ(ProUIOptionmenuValueGet(D, "Items", &n, &names), PRO_TK_GENERAL_ERROR);  // a list, not a menu
}

// The wide selection is whole where the narrow one is not: on code page 1252
// both Chinese items come over as "??", as wide text each keeps its name.
TEST_F(ComponentTest, OptionMenuSelectionAsWideTextIsWholeOnEveryCodePage) {
    // Switching the code page to 1252 changes only the narrow reads. The wide call that follows
    // still returns the full default name.
    sim::settings().thread_acp = 1252;
    EXPECT_EQ(menu_value("PtypeOption"), std::vector<std::string>{"??"});
    int n = 0;
    wchar_t** names = nullptr;
    EXPECT_EQ(ProUIOptionmenuSelectedWnamesGet(D, "PtypeOption", &n, &names), PRO_TK_NO_ERROR);
    EXPECT_EQ(take_labels(n, names), std::vector<std::wstring>{L"整数"});  // the first item by default
    // The set happens under 936, where shishu's bytes are read as GBK. The code page then goes
    // back to 1252 to show that the narrow read of the new value degrades too.
    sim::settings().thread_acp = 936;
    std::string shishu = "\xCA\xB5\xCA\xFD";  // GBK
    char* p = shishu.data();
    EXPECT_EQ(ProUIOptionmenuValueSet(D, "PtypeOption", 1, &p), PRO_TK_NO_ERROR);
    sim::settings().thread_acp = 1252;
    EXPECT_EQ(menu_value("PtypeOption"), std::vector<std::string>{"??"});
    EXPECT_EQ(ProUIOptionmenuSelectedWnamesGet(D, "PtypeOption", &n, &names), PRO_TK_NO_ERROR);
    EXPECT_EQ(take_labels(n, names), std::vector<std::wstring>{L"实数"});
    EXPECT_EQ(ProUIOptionmenuSelectedWnamesGet(D, "LevelOption", &n, &names), PRO_TK_NO_ERROR);
    EXPECT_EQ(take_labels(n, names), std::vector<std::wstring>{L"0"});

    // A null count or a null array gives PRO_TK_BAD_INPUTS. A list, an unknown component or an
    // unknown dialog gives PRO_TK_GENERAL_ERROR.
    EXPECT_EQ(ProUIOptionmenuSelectedWnamesGet(D, "PtypeOption", nullptr, &names), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(ProUIOptionmenuSelectedWnamesGet(D, "PtypeOption", &n, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(ProUIOptionmenuSelectedWnamesGet(D, "Items", &n, &names), PRO_TK_GENERAL_ERROR);  // a list, not a menu
    EXPECT_EQ(ProUIOptionmenuSelectedWnamesGet(D, "Nope", &n, &names), PRO_TK_GENERAL_ERROR);
    EXPECT_EQ(ProUIOptionmenuSelectedWnamesGet("NoDialog", "PtypeOption", &n, &names), PRO_TK_GENERAL_ERROR);
}

TEST_F(ComponentTest, CheckButtonsTextAreasAndLists) {
    ProBoolean state = PRO_B_FALSE;
    EXPECT_EQ(ProUICheckbuttonGetState(D, "ExportCheck", &state), PRO_TK_NO_ERROR);
    // The resource sets ExportCheck.Set True, so the state is already true before any call.
    // PlainCheck starts unset and is set directly.
    EXPECT_EQ(state, PRO_B_TRUE);  // set by the resource
    EXPECT_EQ(ProUICheckbuttonUnset(D, "ExportCheck"), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProUICheckbuttonGetState(D, "ExportCheck", &state), PRO_TK_NO_ERROR);
    EXPECT_EQ(state, PRO_B_FALSE);
    EXPECT_EQ(ProUICheckbuttonSet(D, "PlainCheck"), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProUICheckbuttonGetState(D, "PlainCheck", &state), PRO_TK_NO_ERROR);
    EXPECT_EQ(state, PRO_B_TRUE);
    EXPECT_EQ(ProUICheckbuttonGetState(D, "Nope", &state), PRO_TK_GENERAL_ERROR);

    wchar_t* w = nullptr;
    EXPECT_EQ(ProUITextareaValueGet(D, "RelTxtarea", &w), PRO_TK_NO_ERROR);
    // A text area the resource gives no value reads back as empty. The value set next round-trips
    // with its embedded newline.
    EXPECT_EQ(take_text(w), L"");
    EXPECT_EQ(ProUITextareaValueSet(D, "RelTxtarea", L"d1=2\nd2=3"), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProUITextareaValueGet(D, "RelTxtarea", &w), PRO_TK_NO_ERROR);
    EXPECT_EQ(take_text(w), L"d1=2\nd2=3");

    char a[] = "a", z[] = "z";
    char* good[] = {a};
    char* bad[] = {a, z};
    // The pair holding the unknown "z" returns PRO_TK_E_NOT_FOUND. The next call selects "a"
    // alone.
    EXPECT_EQ(ProUIListSelectednamesSet(D, "Items", 2, bad), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(ProUIListSelectednamesSet(D, "Items", 1, good), PRO_TK_NO_ERROR);
    int n = 0;
    char** names = nullptr;
    EXPECT_EQ(ProUIListSelectednamesGet(D, "Items", &n, &names), PRO_TK_NO_ERROR);
    EXPECT_EQ(take_names(n, names), std::vector<std::string>{"a"});
    // ListNamesGet returns all items in resource order, whatever is selected.
    EXPECT_EQ(ProUIListNamesGet(D, "Items", &n, &names), PRO_TK_NO_ERROR);
    EXPECT_EQ(take_names(n, names), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
