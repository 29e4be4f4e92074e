// Dialog resources, message files and message formatting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/resources.h"

namespace {

using sim::MessageArg;
using sim::ResourceError;

// Runs `f` and answers the ResourceError text ("" when nothing was thrown).
template <class F>
std::string error_of(F f) {
    try {
        f();
    } catch (const ResourceError& e) {
        return e.what();
    }
    return "";
}

// ---- dialog resources --------------------------------------------------------

TEST(DialogResource, ReadsComponentsLayoutsAndAttributes) {
    const std::string text = R"(! dialog used by the tests
(Dialog BwBom                        ! trailing comment
    (Components
        (RadioGroup   BomRadio)
        (Layout       Buttons)
        (Table        bom_list))
    (Resources
        (.Label              "清单 \"BOM\"\tA\\B\nC")
        (.Layout             (Grid (Rows 1 1) (Cols 1) BomRadio "a b"))
        (BomRadio.Names      "SumBom" LevelBom)
        (BomRadio.Names      "SumBom" "LevelBom")
        (bom_list.ColumnNames "num")
        (bom_list.Width      12)
        (BomRadio.Sensitive  False))
    (Layout Buttons
        (Components
            (PushButton BwLoadBom)
            (Layout     Inner))
        (Resources
            (.Label          "外层")
            (BwLoadBom.Label "加载"))
        (Layout Inner
            (Components (PushButton Close))
            (Resources  (Close.Label "关闭")))))
)";
    sim::ResDialog d = sim::parse_dialog_resource(text);
    EXPECT_EQ(d.name, "BwBom");

    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& c : d.components) got.emplace_back(c.kind, c.name);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"RadioGroup", "BomRadio"}, {"Layout", "Buttons"},     {"Table", "bom_list"},
        {"PushButton", "BwLoadBom"}, {"Layout", "Inner"}, {"PushButton", "Close"}};
    EXPECT_EQ(got, want);

    using V = std::vector<std::string>;
    EXPECT_EQ(d.attr("", "Label"), V{"清单 \"BOM\"\tA\\B\nC"});
    EXPECT_EQ(d.attr("", "Layout"), V{"(Grid (Rows 1 1) (Cols 1) BomRadio \"a b\")"});
    EXPECT_EQ(d.attr("BomRadio", "Names"), (V{"SumBom", "LevelBom"}));  // the later setting wins
    EXPECT_EQ(d.attr("bom_list", "Width"), V{"12"});
    EXPECT_EQ(d.attr("BomRadio", "Sensitive"), V{"False"});
    EXPECT_EQ(d.attr("Buttons", "Label"), V{"外层"});  // a layout's own attribute
    EXPECT_EQ(d.attr("BwLoadBom", "Label"), V{"加载"});
    EXPECT_EQ(d.attr("Close", "Label"), V{"关闭"});
    EXPECT_TRUE(d.attr("BomRadio", "names").empty());  // names are case-sensitive
    EXPECT_TRUE(d.attr("Close", "Names").empty());

    ASSERT_NE(d.find("Close"), nullptr);
    EXPECT_EQ(d.find("Close")->kind, "PushButton");
    EXPECT_EQ(d.find("close"), nullptr);
}

TEST(DialogResource, DeepButLegalLayoutNesting) {
    const int levels = 150;
    std::string text = "(Dialog D\n";
    for (int k = 0; k < levels; ++k) text += "(Layout L" + std::to_string(k) + "\n";
    text += "(Components (PushButton OK))";
    text += std::string(levels, ')') + ")";
    sim::ResDialog d = sim::parse_dialog_resource(text);
    ASSERT_EQ(d.components.size(), static_cast<size_t>(levels + 1));
    EXPECT_EQ(d.components.front().name, "L0");
    EXPECT_EQ(d.components.back().name, "OK");
}

struct BadResource {
    const char* what;
    std::string text;
    std::string error;  // expected beginning of what(): "line N: reason"
};

TEST(DialogResource, MalformedInputIsReportedWithItsLine) {
    const std::vector<BadResource> cases = {
        {"empty", "", "line 1: no (Dialog"},
        {"comment only", "! nothing\n", "line 1: no (Dialog"},
        {"not a dialog", "\n(Dlg X)", "line 2: the resource must start with (Dialog"},
        {"atom at top", "Dialog X", "line 1: the resource must start with (Dialog"},
        {"no name", "(Dialog)", "line 1: dialog without a name"},
        {"unclosed", "(Dialog X\n  (Components (PushButton A))\n", "line 1: unbalanced '('"},
        {"extra ')'", "(Dialog X)\n\n)", "line 3: unbalanced ')'"},
        {"second dialog", "(Dialog X)\n(Dialog Y)", "line 2: text after the dialog"},
        {"unterminated string", "(Dialog X\n (Resources (.Label \"abc)))\n", "line 2: unterminated string"},
        {"string across lines", "(Dialog X\n (Resources (.Label \"ab\ncd\")))", "line 2: unterminated string"},
        {"string at end", "(Dialog X (Resources (.Label \"ab\\", "line 1: unterminated string"},
        {"bad escape", "(Dialog X (Resources (.Label \"a\\qb\")))", "line 1: unknown escape"},
        {"invalid UTF-8", "(Dialog X\n(Resources (.Label \"\xff\")))", "line 2: invalid UTF-8"},
        {"overlong UTF-8", "(Dialog X (Resources (.Label \"\xc0\xaf\")))", "line 1: invalid UTF-8"},
        {"truncated UTF-8", "(Dialog X\xe4\xb8)", "line 1: invalid UTF-8"},
        {"control character", "(Dialog X\x01)", "line 1: control character"},
        {"unknown section", "(Dialog X\n  (Compnents (PushButton A)))", "line 2: unknown section 'Compnents'"},
        {"section not a list", "(Dialog X Components)", "line 1: expected (Components"},
        {"component without name", "(Dialog X (Components (PushButton)))", "line 1: expected (KIND NAME)"},
        {"component with extra", "(Dialog X (Components (PushButton A B)))", "line 1: unexpected text"},
        {"duplicate component", "(Dialog X (Components\n(PushButton A)\n(Label A)))", "line 3: component 'A' declared twice"},
        {"layout defined twice",
         "(Dialog X (Layout L (Components (Label A)))\n(Layout L (Components (Label B))))",
         "line 2: layout 'L' defined twice"},
        {"attribute without dot", "(Dialog X (Resources (Label \"x\")))", "line 1: 'Label' is not of the form"},
        {"attribute without name", "(Dialog X (Resources (A. \"x\")))", "line 1: 'A.' is not of the form"},
        {"unknown component", "(Dialog X (Components (PushButton A))\n(Resources (B.Label \"x\")))",
         "line 2: attribute 'B.Label' names no component"},
        {"deep nesting", std::string(100000, '('), "line 1: nesting deeper than 200"},
    };
    for (const auto& c : cases) {
        std::string err = error_of([&] { sim::parse_dialog_resource(c.text); });
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.what << ": got \"" << err << "\"";
    }
}

// ---- layouts -------------------------------------------------------------------

// Sub-layouts declared among the components and defined after the dialog.
const std::string kLaidOut = R"((Dialog D
    (Components
        (Label      Title)
        (SubLayout  Buttons))
    (Resources
        (.Layout (Grid (Rows 1 0) (Cols 1) Title Buttons))))
(Layout Buttons
    (Components
        (PushButton OK)
        (PushButton Cancel))
    (Resources
        (.Label "actions")
        (.Layout (Grid (Rows 0) (Cols 1 1) OK Cancel))))
)";

TEST(DialogLayout, SubLayoutsDefinedAfterTheDialogAreRead) {
    sim::ResDialog d = sim::read_dialog_resource(kLaidOut);
    ASSERT_EQ(d.layouts.size(), 2u);
    EXPECT_EQ(d.layouts[0].name, "");
    EXPECT_EQ(d.layouts[1].name, "Buttons");
    EXPECT_EQ(d.layouts[1].line, 4);
    const sim::ResGrid& g = d.layouts[1].grid;
    EXPECT_EQ(g.line, 13);
    EXPECT_EQ(g.rows, std::vector<double>{0});
    EXPECT_EQ(g.cols, (std::vector<double>{1, 1}));
    ASSERT_EQ(g.children.size(), 2u);
    EXPECT_EQ(g.children[1].name, "Cancel");
    ASSERT_NE(d.find("Buttons"), nullptr);
    EXPECT_EQ(d.find("Buttons")->kind, "Layout");  // what the dialog's components see
    EXPECT_EQ(d.find("Cancel")->kind, "PushButton");
    EXPECT_EQ(d.attr("Buttons", "Label"), std::vector<std::string>{"actions"});

    // A dialog without any grid is read as it is: the host stacks its components.
    EXPECT_EQ(sim::read_dialog_resource("(Dialog E (Components (Label A) (PushButton B)))").components.size(), 2u);
}

// Replaces the first `from` of kLaidOut by `to`.
std::string laid_out_with(const std::string& from, const std::string& to) {
    std::string t = kLaidOut;
    size_t at = t.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) t.replace(at, from.size(), to);
    return t;
}

TEST(DialogLayout, FaultsAreRefusedWithTheirLine) {
    const std::vector<BadResource> cases = {
        {"component left out", laid_out_with("(Cols 1 1) OK Cancel", "(Cols 1 1) OK"),
         "line 13: the grid of layout 'Buttons' leaves out 'Cancel' (line 10)"},
        {"sub-layout left out", laid_out_with("(Cols 1) Title Buttons", "(Cols 1) Title"),
         "line 6: the grid of the dialog leaves out 'Buttons' (line 4)"},
        {"placed twice", laid_out_with("(Cols 1 1) OK Cancel", "(Cols 1 1)\n OK Cancel\n OK"),
         "line 15: 'OK' is placed twice in the grid of layout 'Buttons'"},
        {"more than rows x cols", laid_out_with("(Rows 1 0) (Cols 1) Title Buttons", "(Rows 1) (Cols 1) Title Buttons"),
         "line 6: the grid of the dialog has 1 rows and 1 columns: room for 1, not 2"},
        {"unknown child", laid_out_with("OK Cancel)", "OK Cancel Help)"),
         "line 13: grid child 'Help' is no component of layout 'Buttons'"},
        {"child of another layout", laid_out_with("Title Buttons)", "Title OK)"),
         "line 6: grid child 'OK' is no component of the dialog"},
        {"sub-layout never defined", laid_out_with("(Layout Buttons", "(Layout Other"),
         "line 4: sub-layout 'Buttons' is declared but not defined by (Layout Buttons ...)"},
        {"sub-layout without a grid", laid_out_with("(.Layout (Grid (Rows 0) (Cols 1 1) OK Cancel))", ""),
         "line 4: layout 'Buttons' has no (.Layout (Grid ...))"},
        {"not a grid", laid_out_with("(Grid (Rows 0) (Cols 1 1) OK Cancel)", "(Box OK Cancel)"),
         "line 13: expected (Grid (Rows ...) (Cols ...) CHILD ...)"},
        {"cols missing", laid_out_with("(Cols 1 1) OK", "OK"), "line 13: grid without (Cols ...)"},
        {"negative weight", laid_out_with("(Rows 1 0)", "(Rows 1 -1)"), "line 6: Rows weights are numbers from 0"},
        {"no weight", laid_out_with("(Rows 0)", "(Rows)"), "line 13: (Rows) without a weight"},
        {"nested list as child", laid_out_with("OK Cancel)", "OK (Cancel))"),
         "line 13: a grid child is the name of a component or a sub-layout"},
        {"text after the layouts", kLaidOut + "(Dialog F)", "line 14: text after the dialog"},
    };
    for (const auto& c : cases) {
        std::string err = error_of([&] { sim::read_dialog_resource(c.text); });
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << c.what << ": got \"" << err << "\"";
    }
}

// ---- message files -----------------------------------------------------------

TEST(MessageFile, ReadsEntries) {
    const std::string text =
        "\xEF\xBB\xBF"
        "Plain\nPlain text\n#\n#\n"
        "\n  \n"
        "USER Enter a new name: \r\nEnter a new name:\r\n输入新名称：\r\n#\r\n"
        "USER Enter a new name:|||%0w\nEnter:|||%0w\n输入：|||%0w\n#\n"
        "Plain\nSecond copy\n#\n#\n"
        "Empty\n\n#\n#";
    sim::MessageFile f = sim::parse_message_file(text);
    const std::map<std::string, std::wstring> want = {
        {"Plain", L"Plain text"},
        {"USER Enter a new name: ", L"输入新名称："},
        {"USER Enter a new name:|||%0w", L"输入：|||%0w"},
        {"Empty", L""},
    };
    EXPECT_EQ(f.texts, want);
    EXPECT_TRUE(sim::parse_message_file("").texts.empty());
    EXPECT_TRUE(sim::parse_message_file("\n\n").texts.empty());
}

TEST(MessageFile, MalformedInputIsReportedWithItsLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A\na\n#\n#\nB\nb\n#\n", "line 5: incomplete entry for key 'B'"},
        {"A\na\n#\n#\n\nB\n", "line 6: incomplete entry for key 'B'"},
        {"A\na\n#\nnot a hash\n", "line 4: entry of key 'A' must end with a '#' line"},
        {"A\na\nb\nc\n#\n", "line 4: entry of key 'A' must end with a '#' line"},
        {"A\na\n#\n#\n#\n", "line 5: '#' where a key is expected"},
        {"A\n\xff\n#\n#\n", "line 2: invalid UTF-8"},
        {"A\na\n\xe4\xb8\n#\n", "line 3: invalid UTF-8"},
        {"\xc3\n\na\n#\n#\n", "line 1: invalid UTF-8"},
    };
    for (const auto& [text, error] : cases) {
        const std::string& input = text;  // a lambda cannot capture a structured binding before clang 16
        std::string err = error_of([&] { sim::parse_message_file(input); });
        EXPECT_EQ(err.rfind(error, 0), 0u) << "got \"" << err << "\" for " << ::testing::PrintToString(text);
    }
}

// ---- formatting -------------------------------------------------------------

struct FormatCase {
    std::wstring text;
    std::vector<MessageArg> args;
    std::wstring want;
};

TEST(FormatMessage, SubstitutesTypedNumberedArguments) {
    const std::vector<FormatCase> cases = {
        {L"no placeholders", {}, L"no placeholders"},
        {L"输入新名称：|||%0w", {L"PRT0001"}, L"输入新名称：|||PRT0001"},
        {L"%0s", {std::string("零件")}, L"零件"},
        {L"%0s", {std::string("a\xff" "b")}, L"a\uFFFDb"},
        {L"%0d items", {42}, L"42 items"},
        {L"%0d", {-7}, L"-7"},
        {L"%0d", {3.9}, L"3"},
        {L"%0f", {2.5}, L"2.5"},
        {L"%0f", {0.1}, L"0.1"},
        {L"%0f", {1e20}, L"1e+20"},
        {L"%0f", {3}, L"3"},
        {L"%1w then %0w", {L"a", L"b"}, L"b then a"},
        {L"%0w%0w", {L"x"}, L"xx"},
        {L"%10d", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, L"10"},
        {L"[%1w]", {L"only one"}, L"[]"},
        {L"[%0w]", {}, L"[]"},
        {L"100%%", {}, L"100%"},
        {L"%%0w", {L"x"}, L"%0w"},
        {L"50% off", {}, L"50% off"},
        {L"%w %x %0 %0q", {L"x"}, L"%w %x %0 %0q"},
        {L"end %", {}, L"end %"},
        {L"%99999999999999999999w", {L"x"}, L""},
    };
    for (size_t k = 0; k < cases.size(); ++k)
        EXPECT_EQ(sim::format_message(cases[k].text, cases[k].args), cases[k].want) << "case " << k;
}

}  // namespace
