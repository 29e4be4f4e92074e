// The relations dialog: typed lines appended to, appended without repeats
// to, or put in place of the relations of a model set, through the host.
#include <gtest/gtest.h>

#include <map>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// A model file; `relations` is a JSON list, or empty for a model without a relation set.
std::string Model(const std::string& relations, const std::vector<std::string>& components = {},
                  const std::string& more = "") {
    // The `more` fields go first, verbatim; commas are added only when something already precedes.
    // For example, Model("[]", {"p.prt"}) gives
    // {"relations":[],"features":[{"id":10,"type":"component","model":"p.prt"}]}, and Model("")
    // gives {}.
    std::string s = "{" + more;
    if (!relations.empty()) s += std::string(more.empty() ? "" : ",") + "\"relations\":" + relations;
    if (!components.empty()) {
        s += std::string(s.size() > 1 ? "," : "") + "\"features\":[";
        // Feature ids start at 10 and rise by one per component, in list order.
        int id = 10;
        for (size_t i = 0; i < components.size(); ++i)
            s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(id++) +
                 ",\"type\":\"component\",\"model\":\"" + components[i] + "\"}";
        s += "]";
    }
    return s + "}";
}

// The lines of the last "show relations MODEL": "none" for no set, else the
// relations joined by "|".
std::string RelationsOf(const Session& r, const std::string& model) {
    // The result stays "?" if the model was never shown. Each matching header resets the result,
    // so the last show wins. Any other relations header switches collection off.
    std::string result = "?";
    bool in = false;
    for (auto& l : r.lines) {
        if (l.rfind("relations ", 0) == 0) {
            in = l.rfind("relations " + model + ":", 0) == 0;
            if (in) result = l.substr(l.find(':') + 2) == "none" ? "none" : "";
        } else if (in && l.rfind("relation ", 0) == 0) {
            // Strips the 10-character `relation "` prefix and the closing quote. For example,
            // `relation "a=b+1"` gives a=b+1.
            std::string line = l.substr(10, l.size() - 11);  // unquoted
            result += (result.empty() ? "" : "|") + line;
        }
    }
    return result;
}

// Prefix of every product-style box the dialog raises. The tests append the case's done word and
// check the text after it.
const std::string kBox = "box product \"\\t批量关系";

// TOP(P, SUB(P, Q)): P carries a=b+1, Q has no relation set.
void Assembly(Host& h, const std::string& top_more = "") {
    // TOP starts with an empty relation set, unlike Q, which has none. Extra fields in top_more go
    // into TOP's file only.
    h.write("work/top.asm.1", Model("[]", {"p.prt", "sub.asm"}, top_more));
    h.write("work/sub.asm.1", Model("[\"d1=2\"]", {"p.prt", "q.prt"}));
    h.write("work/p.prt.1", Model("[\"a=b+1\",\"c=1\"]"));
    h.write("work/q.prt.1", Model(""));
}

class Relations : public ::testing::TestWithParam<std::string> {};

TEST_P(Relations, ButtonsWriteEveryModelOfTheSetOnce) {
    struct Case {
        std::string button, text, done;
        std::map<std::string, std::string> expected;
    };
    // The text is written with escaped line breaks, as the script carries them. The expectations
    // show that blank lines are dropped and that spacing or case variants count as different
    // lines. The repeated x=1 is kept. The no-repeat button skips only lines the model already
    // holds: P keeps a single a=b+1 but still gains "a = b + 1".
    const std::string typed = "a=b+1\\n\\na = b + 1\\nA=B+1\\n\\nx=1\\nx=1\\n";
    const std::vector<Case> cases = {
        {"AddRels", typed, "创建",
         {{"TOP.ASM", "a=b+1|a = b + 1|A=B+1|x=1|x=1"},
          {"SUB.ASM", "d1=2|a=b+1|a = b + 1|A=B+1|x=1|x=1"},
          {"P.PRT", "a=b+1|c=1|a=b+1|a = b + 1|A=B+1|x=1|x=1"},
          {"Q.PRT", "a=b+1|a = b + 1|A=B+1|x=1|x=1"}}},
        {"AddRelsAndNoRepeat", typed, "追加",
         {{"TOP.ASM", "a=b+1|a = b + 1|A=B+1|x=1|x=1"},
          {"SUB.ASM", "d1=2|a=b+1|a = b + 1|A=B+1|x=1|x=1"},
          {"P.PRT", "a=b+1|c=1|a = b + 1|A=B+1|x=1|x=1"},
          {"Q.PRT", "a=b+1|a = b + 1|A=B+1|x=1|x=1"}}},
        {"CoverRels", typed, "覆盖",
         {{"TOP.ASM", "a=b+1|a = b + 1|A=B+1|x=1|x=1"},
          {"SUB.ASM", "a=b+1|a = b + 1|A=B+1|x=1|x=1"},
          {"P.PRT", "a=b+1|a = b + 1|A=B+1|x=1|x=1"},
          {"Q.PRT", "a=b+1|a = b + 1|A=B+1|x=1|x=1"}}},
        // An empty text: written back unchanged, nothing added, everything removed.
        {"AddRels", "", "创建", {{"TOP.ASM", ""}, {"SUB.ASM", "d1=2"}, {"P.PRT", "a=b+1|c=1"}, {"Q.PRT", ""}}},
        {"AddRelsAndNoRepeat", "\\n\\n", "追加", {{"TOP.ASM", ""}, {"SUB.ASM", "d1=2"}, {"P.PRT", "a=b+1|c=1"}, {"Q.PRT", ""}}},
        {"CoverRels", "", "覆盖", {{"TOP.ASM", ""}, {"SUB.ASM", ""}, {"P.PRT", ""}, {"Q.PRT", ""}}},
    };
    // Every case gets a fresh host and assembly, so results never carry over between buttons.
    for (const Case& c : cases) {
        Host h(GetParam());
        Assembly(h);
        // The dialog is opened on TOP and closed before the shows, so the transcript reports the
        // relations after the click.
        Session r = h.play("click OK\nopen top.asm\npress BwRelations\nset RelTxtarea \"" + c.text + "\"\nclick " + c.button +
                           "\nclose\nshow relations TOP.ASM\nshow relations SUB.ASM\nshow relations P.PRT\n"
                           "show relations Q.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        for (auto& [model, lines] : c.expected)
            EXPECT_EQ(RelationsOf(r, model), lines) << c.button << " " << c.text << " " << model << "\n" << r.text();
        // Exactly one product box must appear. It must start with the case's done word followed by
        // the fixed completion text and a bar.
        auto boxes = r.starting(kBox);
        ASSERT_EQ(boxes.size(), 1u) << r.text();
        EXPECT_EQ(boxes[0].rfind(kBox + c.done + "操作已完成|", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find("\\t\" caption "), std::string::npos) << boxes[0];
        EXPECT_TRUE(r.has("model tree refreshed TOP.ASM")) << r.text();
        // The relations change in the session only; no model file is written.
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// The Part radio restricts the set to parts, so TOP stays empty. The two AddRels presses append
// m=1 twice. The no-repeat press then adds nothing, because m=1 is already present. Each of the
// three presses raises its own box.
TEST_P(Relations, PressedTwiceAppendsTwiceAndSaveKeepsTheLines) {
    Host h(GetParam());
    Assembly(h);
    Session r = h.play("click OK\nopen top.asm\npress BwRelations\nradio TypeRadio Part\nset RelTxtarea \"m=1\"\n"
                       "click AddRels\nclick AddRels\nclick AddRelsAndNoRepeat\nclose\nshow relations P.PRT\n"
                       "show relations Q.PRT\nshow relations TOP.ASM\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(RelationsOf(r, "P.PRT"), "a=b+1|c=1|m=1|m=1");
    EXPECT_EQ(RelationsOf(r, "Q.PRT"), "m=1|m=1");
    EXPECT_EQ(RelationsOf(r, "TOP.ASM"), "");  // parts only
    EXPECT_EQ(r.starting(kBox).size(), 3u);
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(Relations, ModelSetsKeywordsAndRefusals) {
    struct Case {
        std::string top, radio, keywords;
        std::string box;                  // "" for the success box
        std::vector<std::string> written; // models that get "k=1" at the end
    };
    // "s，Q" uses a full-width comma and "t,s,p,q" an ASCII one. The expectations show that "s，Q"
    // leaves out SUB.ASM and Q.PRT. With Asm on cell.mfg, only SUB.ASM is written and the top
    // assembly is not. Smt on this sheet-metal-free assembly, and any type on a lone part, give
    // the plain refusal box.
    const std::vector<Case> cases = {
        {"top.asm", "Asm", "", "", {"TOP.ASM", "SUB.ASM"}},
        {"cell.mfg", "Asm", "", "", {"SUB.ASM"}},
        {"top.asm", "AsmAndPart", "s，Q", "", {"TOP.ASM", "P.PRT"}},
        {"top.asm", "AsmAndPart", "t,s,p,q", "", {}},  // every model left out: the success box all the same
        {"top.asm", "Smt", "", "box plain \"当前模型中没有合适的子零件/组件\"", {}},
        {"p.prt", "AsmAndPart", "", "box plain \"当前模型中没有合适的子零件/组件\"", {}},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Assembly(h);
        // The manufacturing model names top.asm as its assembly.
        h.write("work/cell.mfg.1", "{\"assembly\":\"top.asm\"}");
        Session r = h.play("click OK\nopen " + c.top + "\npress BwRelations\nradio TypeRadio " + c.radio +
                           "\nset InputKeyWords \"" + c.keywords +
                           "\"\nset RelTxtarea k=1\nclick AddRels\nclose\nshow relations TOP.ASM\n"
                           "show relations SUB.ASM\nshow relations P.PRT\nshow relations Q.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::string label = c.top + " " + c.radio + " " + c.keywords;
        // A refusal must show the plain box and no product box at all.
        if (c.box.empty()) EXPECT_EQ(r.starting(kBox + "创建操作已完成|").size(), 1u) << label << "\n" << r.text();
        else EXPECT_TRUE(r.has(c.box) && r.starting(kBox).empty()) << label << "\n" << r.text();
        for (std::string m : {"TOP.ASM", "SUB.ASM", "P.PRT", "Q.PRT"}) {
            std::string lines = RelationsOf(r, m);
            // A model counts as written when its joined relations end in "k=1", the line this test
            // types.
            bool written = lines.size() >= 3 && lines.compare(lines.size() - 3, 3, "k=1") == 0;
            bool expected = std::find(c.written.begin(), c.written.end(), m) != c.written.end();
            EXPECT_EQ(written, expected) << label << " " << m << "\n" << r.text();
        }
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// The lock field goes into TOP only. The first press runs with relation-set creation forced to
// fail, so Q cannot get a set. The second press runs after creation is restored.
TEST_P(Relations, RefusedWritesPassTheModelOver) {
    Host h(GetParam());
    Assembly(h, "\"relations_locked\":true");
    // Q has no set and none can be made; TOP refuses its lines; P is written.
    Session r = h.play("click OK\nopen top.asm\nfail ProRelsetCreate -1\npress BwRelations\nset RelTxtarea k=1\n"
                       "click CoverRels\nclose\nshow relations Q.PRT\nfail ProRelsetCreate off\npress BwRelations\n"
                       "set RelTxtarea z=2\nclick AddRels\nclose\nshow relations TOP.ASM\nshow relations P.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(RelationsOf(r, "Q.PRT"), "none");
    EXPECT_EQ(RelationsOf(r, "TOP.ASM"), "");
    EXPECT_EQ(RelationsOf(r, "P.PRT"), "k=1|z=2");
    // No success text over a refused model: each press names its own.
    EXPECT_TRUE(r.starting(kBox).empty()) << r.text();
    // The boxes come in press order. The first names TOP then Q; the second names only TOP, since
    // Q could now get a set.
    EXPECT_EQ(r.starting("box product \"\\t以下模型未能写入关系"),
              (std::vector<std::string>{
                  "box product \"\\t以下模型未能写入关系：\\nTOP.ASM\\nQ.PRT\\t\" caption \"Brasswork 设计工具\"",
                  "box product \"\\t以下模型未能写入关系：\\nTOP.ASM\\t\" caption \"Brasswork 设计工具\""}))
        << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// Relations the host does not hand over are not taken for none: the two
// appending buttons leave the model's own lines as they were and name it;
// the replacing button does not read them and writes as before.
TEST_P(Relations, RelationsThatCannotBeReadAreNotReplacedByAnAppend) {
    // Each button gets a fresh host. Reading relations fails only during the press, and reading is
    // restored before the show.
    for (const char* button : {"AddRels", "AddRelsAndNoRepeat", "CoverRels"}) {
        SCOPED_TRACE(button);
        Host h(GetParam());
        h.write("work/top.asm.1", Model("[]", {"q.prt"}));
        h.write("work/q.prt.1", Model("[\"a=b+1\"]"));
        Session r = h.play(std::string("click OK\nopen top.asm\nfail ProRelsetRelationsGet -1\npress BwRelations\n"
                                       "radio TypeRadio Part\nset RelTxtarea k=1\nclick ") +
                           button + "\nclose\nfail ProRelsetRelationsGet off\nshow relations Q.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Replacing needs no read, so CoverRels writes k=1. The appending buttons leave a=b+1
        // alone and name Q in a box.
        const bool replace = std::string(button) == "CoverRels";
        EXPECT_EQ(RelationsOf(r, "Q.PRT"), replace ? "k=1" : "a=b+1") << r.text();
        if (replace) {
            ASSERT_EQ(r.starting("box ").size(), 1u) << r.text();
            EXPECT_EQ(r.starting("box ")[0].rfind(kBox + "覆盖操作已完成|", 0), 0u) << r.text();
        } else {
            EXPECT_EQ(r.starting("box "), (std::vector<std::string>{"box product \"\\t以下模型未能写入关系：\\nQ.PRT\\t\" "
                                                                    "caption \"Brasswork 设计工具\""}))
                << r.text();
        }
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// A part used six times that refuses new relations is named once, by every
// button; the other models get their lines all the same.
TEST_P(Relations, ARefusingModelUsedSeveralTimesIsNamedOnce) {
    for (const char* button : {"AddRels", "AddRelsAndNoRepeat", "CoverRels"}) {
        SCOPED_TRACE(button);
        Host h(GetParam());
        // sm.prt is listed six times under TOP and once more under SUB. The single name in the box
        // shows that repeats are folded.
        h.write("work/top.asm.1",
                Model("[]", {"sm.prt", "sm.prt", "p.prt", "sm.prt", "sub.asm", "sm.prt", "sm.prt", "sm.prt"}));
        h.write("work/sub.asm.1", Model("[]", {"sm.prt"}));
        // The part is sheet metal, carries t=1, and is locked, so every button is refused on it.
        h.write("work/sm.prt.1", Model("[\"t=1\"]", {}, "\"subtype\":\"sheetmetal\",\"relations_locked\":true"));
        h.write("work/p.prt.1", Model(""));
        Session r = h.play(std::string("click OK\nopen top.asm\npress BwRelations\nradio TypeRadio Part\n"
                                       "set RelTxtarea k=1\nclick ") +
                           button + "\nclose\nshow relations SM.PRT\nshow relations P.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(RelationsOf(r, "SM.PRT"), "t=1");
        EXPECT_EQ(RelationsOf(r, "P.PRT"), "k=1");
        EXPECT_EQ(r.starting("box "), (std::vector<std::string>{"box product \"\\t以下模型未能写入关系：\\nSM.PRT\\t\" "
                                                                "caption \"Brasswork 设计工具\""}))
            << r.text();
        // The model tree is refreshed even though one model was refused.
        EXPECT_TRUE(r.has("model tree refreshed TOP.ASM")) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

TEST_P(Relations, DialogCreateFailure) {
    Host h(GetParam());
    Assembly(h);
    // Dialog creation is forced to fail. The plain error box must appear and nothing may be left
    // unreleased.
    Session r = h.play("click OK\nopen top.asm\nfail ProUIDialogCreate -1\npress BwRelations\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box plain \"UIDialog Create error!\"")) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

INSTANTIATE_TEST_SUITE_P(Builds, Relations, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
