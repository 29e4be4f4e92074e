// The quantity parameter written into every model of an assembly.
#include <gtest/gtest.h>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// params is pasted raw between the brackets, so Part() gives {"parameters":[]}.
std::string Part(const std::string& params = "") { return "{\"parameters\":[" + params + "]}"; }

// Components by model file name; "!" before a name suppresses it, "~" hides it.
std::string Asm(const std::vector<std::string>& models) {
    // Ids count up from 10, one per component, in list order.
    std::string s = "{\"features\":[";
    int id = 10;
    for (size_t i = 0; i < models.size(); ++i) {
        std::string m = models[i], extra;
        // Only the first character is checked, so a name carries at most one marker, and the
        // marker is stripped before the name is written.
        if (m[0] == '!') extra = ",\"status\":\"suppressed\"", m = m.substr(1);
        else if (m[0] == '~') extra = ",\"visible\":false", m = m.substr(1);
        s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(id++) +
             ",\"type\":\"component\",\"model\":\"" + m + "\"" + extra + "}";
    }
    return s + "]}";
}

const std::string kCount = "\xE6\x95\xB0\xE9\x87\x8F";  // 数量

// Walks the transcript. Each params header opens or closes the block for the named model, and
// inside it the last count line's final word is kept. A model without such a line yields "none".
std::string CountOf(const Session& r, const std::string& model) {
    bool in = false;
    std::string value = "none";
    for (auto& l : r.lines) {
        // Matching includes the colon, so P.PRT cannot also match a longer model name that starts
        // the same way.
        if (l.rfind("params ", 0) == 0) in = l.rfind("params " + model + ":", 0) == 0;
        else if (in && l.rfind("param " + kCount + " integer ", 0) == 0) value = l.substr(l.rfind(' ') + 1);
    }
    return value;
}

class ModelCount : public ::testing::TestWithParam<std::string> {};

// In the first pass, P is listed as p.prt and P.prt and counts 2, while Q counts 2 from its two
// uses in S. In the second pass, S is listed twice, so S counts 2 and Q counts 2 × 2 = 4. The top
// assembly counts 1.
TEST_P(ModelCount, CountsEveryLevelOncePerModel) {
    for (bool twice : {false, true}) {
        Host h(GetParam());
        h.write("work/a.asm.1", Asm(twice ? std::vector<std::string>{"p.prt", "p.prt", "s.asm", "s.asm", "!x.prt", "~y.prt"}
                                          : std::vector<std::string>{"p.prt", "P.prt", "s.asm", "!x.prt", "~y.prt"}));
        h.write("work/s.asm.1", Asm({"q.prt", "q.prt", "s2.prt"}));
        h.write("work/s2.prt.1", Part());  // a part named like nothing else
        h.write("work/p.prt.1", Part("{\"name\":\"" + kCount + "\",\"type\":\"integer\",\"value\":99}"));
        h.write("work/q.prt.1", Part());
        h.write("work/x.prt.1", Part());
        h.write("work/y.prt.1", Part());
        // The command runs twice to show that counts are replaced rather than added. The second
        // run also gives the second done box.
        Session r = h.play("click OK\nopen a.asm\npress BwMdlCount\npress BwMdlCount\nshow params A.ASM\n"
                           "show params P.PRT\nshow params S.ASM\nshow params Q.PRT\nshow params X.PRT\nshow params Y.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(CountOf(r, "A.ASM"), "1");
        // P's preset 99 is overwritten by the counted 2.
        EXPECT_EQ(CountOf(r, "P.PRT"), "2");
        EXPECT_EQ(CountOf(r, "S.ASM"), twice ? "2" : "1");
        EXPECT_EQ(CountOf(r, "Q.PRT"), twice ? "4" : "2") << r.text();
        EXPECT_EQ(CountOf(r, "X.PRT"), "none");  // suppressed
        EXPECT_EQ(CountOf(r, "Y.PRT"), "none");  // not visible
        // One done box for each of the two presses.
        EXPECT_EQ(r.starting("box product \"\\t批量数量参数创建/更新完毕。\\t\"").size(), 2u) << r.text();
        EXPECT_TRUE(r.containing("参数创建/更新失败").empty()) << r.text();
        EXPECT_TRUE(r.has("model tree refreshed A.ASM")) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// x.prt is used once and x.asm twice. Sharing the name X, they still count apart as 1 and 2.
TEST_P(ModelCount, APartAndAnAssemblyOfOneNameCountApart) {
    Host h(GetParam());
    h.write("work/top.asm.1", Asm({"x.prt", "x.asm", "x.asm"}));
    h.write("work/x.prt.1", Part());
    h.write("work/x.asm.1", Asm({}));
    Session r = h.play("click OK\nopen top.asm\npress BwMdlCount\nshow params X.PRT\nshow params X.ASM\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(CountOf(r, "X.PRT"), "1");
    EXPECT_EQ(CountOf(r, "X.ASM"), "2");
}

// B and D hold a driven count and are refused. They are listed in component order in a failure box
// that precedes the done box. D keeps its 7, while C gains a count of 1.
TEST_P(ModelCount, RefusedParametersAreListedInOrder) {
    Host h(GetParam());
    std::string driven = "{\"name\":\"" + kCount + "\",\"type\":\"integer\",\"value\":7,\"driven\":true}";
    h.write("work/a.asm.1", Asm({"b.prt", "c.prt", "d.prt"}));
    h.write("work/b.prt.1", Part(driven));
    h.write("work/c.prt.1", Part());
    h.write("work/d.prt.1", Part(driven));
    Session r = h.play("click OK\nopen a.asm\npress BwMdlCount\nshow params C.PRT\nshow params D.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    auto boxes = r.starting("box product ");
    ASSERT_EQ(boxes.size(), 2u) << r.text();
    EXPECT_EQ(boxes[0].rfind("box product \"以下模型“数量”参数创建/更新失败，请检查参数是否存在关系锁定等原因，需手动处理：\\nB\\nD\\n\"", 0), 0u)
        << boxes[0];
    EXPECT_EQ(boxes[1].rfind("box product \"\\t批量数量参数创建/更新完毕。\\t\"", 0), 0u);
    EXPECT_EQ(CountOf(r, "C.PRT"), "1");
    EXPECT_EQ(CountOf(r, "D.PRT"), "7");
}

// Opened from a part, the command shows the plain box and writes no count.
TEST_P(ModelCount, OnlyAssembliesAndManufacturingModels) {
    Host h(GetParam());
    h.write("work/p.prt.1", Part());
    Session r = h.play("click OK\nopen p.prt\npress BwMdlCount\nshow params P.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box plain \"此功能仅组件/制造环境可用！\"")) << r.text();
    EXPECT_EQ(CountOf(r, "P.PRT"), "none");
}

INSTANTIATE_TEST_SUITE_P(Builds, ModelCount, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
