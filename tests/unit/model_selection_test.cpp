// Item paths, the selection buffer, picks from the trail, and the tree.
#include <ProArray.h>
#include <ProMdl.h>
#include <ProSelection.h>

#include "model_fixture.h"

namespace {

using modeltest::ModelDir;

// Fixture whose setup writes three model files: pump.asm holds a coordinate system and four
// components, two of frame.asm and two of bolt.prt. The second bolt is suppressed, the second
// frame is invisible and the last bolt is hidden with flags 130. frame.asm holds two bolts and a
// component whose model has no file, and bolt.prt has one surface.
class Selecting : public ModelDir {
protected:
    void SetUp() override {
        ModelDir::SetUp();
        write("pump.asm.1", R"({"features":[
            {"id":4,"type":"csys","name":"ASM_DEF_CSYS"},
            {"id":10,"type":"component","model":"frame.asm"},
            {"id":11,"type":"component","model":"bolt.prt","status":"suppressed"},
            {"id":12,"type":"component","model":"frame.asm","visible":false},
            {"id":13,"type":"component","model":"bolt.prt","hidden":true,"flags":130}]})");
        write("frame.asm.1", R"({"features":[
            {"id":40,"type":"component","model":"bolt.prt"},
            {"id":41,"type":"component","model":"bolt.prt"},
            {"id":42,"type":"component","model":"lost.prt"}]})");
        write("bolt.prt.1", R"({"surfaces":[{"id":7,"min":[0,0,0],"max":[1,1,1]}]})");
    }
    // Resolves with the assembly shown.
    void show_pump() {
        ProMdl h = load("pump.asm");
        ASSERT_NE(h, nullptr);
        sim::show_model(h, true);
    }
};

// One item path with its expected outcome: the component ids from the top assembly down to the
// item's owner, or the error it must give.
struct ItemCase {
    const char* text;
    int type;                 // item type, 0: the path names nothing
    std::vector<int> ids;     // component path
    // The reason is compared as a prefix, so a case may give only the first words of the message.
    const char* why = "";     // start of the reason when it names nothing
};

// Prints only the path text, so a failing case is named by its path and not by the raw bytes of
// the struct.
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.text; }

class ItemPaths : public Selecting, public ::testing::WithParamInterface<ItemCase> {};

// For an expected failure, only the prefix of the reason is checked. For a success, the path must
// hold exactly the expected ids followed by -1, and the model the path reaches must be the item's
// owner.
TEST_P(ItemPaths, NameComponentsAndItems) {
    show_pump();
    const ItemCase& c = GetParam();
    sim_selection s;
    std::string why;
    bool ok = sim::resolve_item(c.text, s, &why);
    if (!c.type) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        return;
    }
    ASSERT_TRUE(ok) << why;
    EXPECT_EQ(s.item.type, c.type);
    ASSERT_EQ(s.path.table_num, static_cast<int>(c.ids.size()));
    for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(s.path.comp_id_table[i], c.ids[i]);
    // The id table ends with -1 just past the last id, so for "." the first slot already holds -1.
    EXPECT_EQ(s.path.comp_id_table[c.ids.size()], -1);
    EXPECT_EQ(sim::path_model(s.path), s.item.owner);
}

// Names are matched without regard to case, and "#n" counts from 1 among components with that
// model, hidden or not: "frame.asm#2" is id 12 even though 12 is invisible. "BOLT" takes id 11
// although it is suppressed. "@id" steps by component id, and a surface resolves to the path of
// its part, 10 then 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemPaths,
    ::testing::Values(ItemCase{".", PRO_ASSEMBLY, {}}, ItemCase{"FRAME", PRO_ASSEMBLY, {10}},
                      ItemCase{"frame.asm#2", PRO_ASSEMBLY, {12}}, ItemCase{"FRAME/BOLT#2", PRO_PART, {10, 41}},
                      ItemCase{"@12/@40", PRO_PART, {12, 40}}, ItemCase{"BOLT", PRO_PART, {11}},
                      ItemCase{"FRAME/BOLT/surface:7", PRO_SURFACE, {10, 40}},
                      ItemCase{"csys:ASM_DEF_CSYS", PRO_CSYS, {}}, ItemCase{"feature:13", PRO_FEATURE, {}},
                      ItemCase{"FRAME#3", 0, {}, "PUMP.ASM has no component FRAME#3"},
                      ItemCase{"BOLT.ASM", 0, {}, "PUMP.ASM has no component BOLT.ASM"},
                      ItemCase{"FRAME/LOST", 0, {}, "component 42 (LOST) has no model"},
                      ItemCase{"FRAME/BOLT#0", 0, {}, "'BOLT#0': a count after # is 1 or more"},
                      ItemCase{"BOLT/surface:8", 0, {}, "BOLT.PRT has no surface 8"},
                      ItemCase{"surface:7/BOLT", 0, {}, "'surface:7' must end the item"},
                      ItemCase{"FRAME/gear:1", 0, {}, "unknown item kind 'gear'"},
                      ItemCase{"FRAME/BOLT/BOLT", 0, {}, "'BOLT': BOLT.PRT has no components"}));

// The buffer is first queried empty, then filled with two resolved items. Each round gets a fresh
// array, so the second round shows that the first free did not touch what the buffer holds.
TEST_F(Selecting, BufferGivesCopiesAndAnswersNotFoundWhenEmpty) {
    show_pump();
    ProSelection* sels = nullptr;
    EXPECT_EQ(ProSelbufferSelectionsGet(&sels), PRO_TK_E_NOT_FOUND);

    sim::selection_buffer().clear();
    for (const char* text : {"FRAME/BOLT#2", "FRAME/BOLT/surface:7"}) {
        sim_selection s;
        ASSERT_TRUE(sim::resolve_item(text, s, nullptr));
        sim::selection_buffer().push_back(s);
    }
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(ProSelbufferSelectionsGet(&sels), 0);
        int n = 0;
        ProArraySizeGet(sels, &n);
        ASSERT_EQ(n, 2);
        ProModelitem item;
        ASSERT_EQ(ProSelectionModelitemGet(sels[0], &item), 0);
        EXPECT_EQ(item.type, PRO_PART);
        // sels[0] is FRAME/BOLT#2: a part item owned by the BOLT model. sels[1] is the surface,
        // whose path runs 10 then 40.
        EXPECT_EQ(item.owner, sim::find_model(L"BOLT", sim::kPart));
        ProAsmcomppath path;
        ASSERT_EQ(ProSelectionAsmcomppathGet(sels[1], &path), 0);
        EXPECT_EQ(path.table_num, 2);
        EXPECT_EQ(path.comp_id_table[1], 40);
        // live_counts maps each handle kind to the number not yet freed. Two here means one handle
        // per returned selection, and the empty map after the free shows the array free releases
        // both.
        EXPECT_EQ(sim::live_counts()["ProSelection"], 2);
        ASSERT_EQ(ProSelectionarrayFree(sels), 0);
        EXPECT_TRUE(sim::live_counts().empty());
    }
    ASSERT_EQ(ProSelbufferClear(), 0);
    EXPECT_EQ(ProSelbufferSelectionsGet(&sels), PRO_TK_E_NOT_FOUND);
}

// The selection is built without a path, so asking for its path answers not found. Adding it to
// the buffer does not raise the live count. Freeing clears the caller's handle, and a second free
// through a stale copy is refused rather than run twice.
TEST_F(Selecting, AllocatedSelectionsAreCountedAndFreedOnce) {
    ProMdl pump = load("pump.asm");
    ProModelitem item{PRO_FEATURE, 10, pump};
    ProSelection s = nullptr;
    ASSERT_EQ(ProSelectionAlloc(nullptr, &item, &s), 0);
    ProAsmcomppath path;
    EXPECT_EQ(ProSelectionAsmcomppathGet(s, &path), PRO_TK_E_NOT_FOUND);
    ASSERT_EQ(ProSelbufferSelectionAdd(s), 0);
    EXPECT_EQ(sim::live_counts()["ProSelection"], 1);
    ProSelection copy = s;
    ASSERT_EQ(ProSelectionFree(&s), 0);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(ProSelectionFree(&copy), PRO_TK_BAD_INPUTS);
    EXPECT_TRUE(sim::live_counts().empty());
    EXPECT_EQ(sim::selection_buffer().size(), 1u);  // the buffer keeps its own copy
}

// A test verb that picks like a tool and writes what it got.
struct PickVerb {
    // Registers the verb when the program starts. Its first argument is the filter and its second
    // is the largest count, where the cases use -1 to mean no limit. It writes one line with the
    // status, the count and model:type for each pick.
    PickVerb() {
        sim::register_verb("test-pick", [](const std::vector<std::string>& a) {
            ProSelection* sels = nullptr;
            // n starts at -1, yet every expected line shows 0 or more, so ProSelect sets the count
            // even when it returns -3.
            int n = -1;
            std::string filter = a.at(0);
            ProError st = ProSelect(filter.data(), std::stoi(a.at(1)), nullptr, nullptr, nullptr, nullptr, &sels, &n);
            std::string line = "picked status " + std::to_string(st) + " count " + std::to_string(n);
            for (int i = 0; i < n; ++i) {
                ProModelitem item;
                ProSelectionModelitemGet(sels[i], &item);
                line += " " + sim::utf8(sim::model_of(item.owner)->name) + ":" + std::to_string(item.type);
            }
            sim::say(line);
            // The array is freed only when ProSelect gave one. The test then checks that no
            // transcript line starts with "leak".
            if (sels) ProSelectionarrayFree(sels);
        });
    }
} pick_verb;

// One trail played after the assembly is opened and FRAME is selected, with the line the pick verb
// must write.
struct PickCase {
    const char* trail;   // after "open pump.asm"
    const char* result;  // "picked ..." line, or "" when the trail fails
    const char* extra;   // another line expected, or the trail error
};

// Turns newlines into ';' so a multi-line trail names its case on one line.
void PrintTo(const PickCase& c, std::ostream* os) {
    std::string t = c.trail;
    for (auto& ch : t)
        if (ch == '\n') ch = ';';
    *os << t;
}

class Picks : public Selecting, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Picks, ComeFromTheTrail) {
    const PickCase& c = GetParam();
    std::string error;
    // "select FRAME" fills the buffer first. The checks at the end show a pick leaves that buffer
    // as it was.
    int status = play(std::string("open pump.asm\nselect FRAME\n") + c.trail, &error);
    // An empty result means the trail must fail, and extra then holds text the error must contain.
    if (!*c.result) {
        EXPECT_NE(status, 0);
        EXPECT_NE(error.find(c.extra), std::string::npos) << error;
        return;
    }
    ASSERT_EQ(status, 0) << error;
    EXPECT_TRUE(has_line(c.result)) << transcript_text();
    if (*c.extra) {
        EXPECT_TRUE(has_line(c.extra)) << transcript_text();
    }
    // The buffer is as it was, and nothing is left over.
    ASSERT_EQ(sim::selection_buffer().size(), 1u);
    EXPECT_EQ(sim::item_text(sim::selection_buffer()[0]), "FRAME");
    for (auto& l : sim::transcript()) EXPECT_EQ(l.rfind("leak", 0), std::string::npos) << l;
}

// With a limit of 1, only FRAME is taken from the two picks and the trail notes where select
// stopped. "pick" with nothing after it returns status 0 and no items. "cancel", or a trail that
// ends before any pick, returns -3. A pick that does not fit the filter, names no component or is
// not a pick line fails the trail.
INSTANTIATE_TEST_SUITE_P(
    Cases, Picks,
    ::testing::Values(
        PickCase{"test-pick part -1\npick FRAME/BOLT FRAME#2/BOLT#2\n", "picked status 0 count 2 BOLT:2 BOLT:2",
                 "select part"},
        PickCase{"test-pick prt_or_asm 1\npick FRAME BOLT\n", "picked status 0 count 1 FRAME:1", "select stopped at 1"},
        PickCase{"test-pick surface,sldface -1\npick FRAME/BOLT/surface:7\n", "picked status 0 count 1 BOLT:5", ""},
        PickCase{"test-pick part -1\npick\n", "picked status 0 count 0", ""},
        PickCase{"test-pick part -1\ncancel\n", "picked status -3 count 0", ""},
        PickCase{"test-pick part -1\n", "picked status -3 count 0", "select cancelled: the trail has no pick"},
        PickCase{"test-pick part -1\npick FRAME\n", "", "pick: FRAME is no part"},
        PickCase{"test-pick part -1\npick FRAME/NUT\n", "", "pick: FRAME.ASM has no component NUT"},
        PickCase{"test-pick part -1\nclick OK\n", "", "'click' does not fit"}));

// Gathers the lines after the "tree PUMP.ASM" heading up to the next line starting "> ". Each
// level of depth adds two spaces of indent. Subassemblies are expanded even when invisible, a
// component without a model is marked no-model, and flags are shown only where the file gave them.
TEST_F(Selecting, TreeShowsEveryComponentIndented) {
    std::string error;
    ASSERT_EQ(play("open pump.asm\nshow tree\nshow tree FRAME.ASM\n", &error), 0) << error;
    std::vector<std::string> tree;
    bool in = false;
    for (auto& l : sim::transcript()) {
        if (l == "tree PUMP.ASM") in = true;
        else if (l.rfind("> ", 0) == 0) in = false;
        else if (in) tree.push_back(l);
    }
    EXPECT_EQ(tree, (std::vector<std::string>{
                        "  10 FRAME.ASM active visible shown",
                        "    40 BOLT.PRT active visible shown",
                        "    41 BOLT.PRT active visible shown",
                        "    42 LOST.PRT active visible shown no-model",
                        "  11 BOLT.PRT suppressed visible shown",
                        "  12 FRAME.ASM active invisible shown",
                        "    40 BOLT.PRT active visible shown",
                        "    41 BOLT.PRT active visible shown",
                        "    42 LOST.PRT active visible shown no-model",
                        "  13 BOLT.PRT active visible hidden flags 130",
                    }))
        << transcript_text();
    EXPECT_TRUE(has_line("tree FRAME.ASM"));
}

// FRAME#2/BOLT is component 12 then 40, so the active model becomes BOLT while the current model,
// the one in the window, stays PUMP. The third play opens nothing and is refused, so no window is
// left shown from the play before it.
TEST_F(Selecting, ActivateSetsTheActiveModel) {
    std::string error;
    ASSERT_EQ(play("open pump.asm\nactivate FRAME#2/BOLT\nshow windows\nshow mode\n", &error), 0) << error;
    ProMdl active = nullptr, current = nullptr;
    ASSERT_EQ(ProMdlActiveGet(&active), 0);
    ASSERT_EQ(ProMdlCurrentGet(&current), 0);
    EXPECT_EQ(active, sim::find_model(L"BOLT", sim::kPart));
    EXPECT_EQ(current, sim::find_model(L"PUMP", sim::kAssembly));
    EXPECT_TRUE(has_line("active BOLT.PRT"));
    EXPECT_TRUE(has_line("mode 1"));  // the window still shows the assembly

    EXPECT_NE(play("open pump.asm\nactivate feature:4\n", &error), 0);
    EXPECT_NE(error.find("activate: feature:4 is not a component"), std::string::npos) << error;
    EXPECT_NE(play("activate FRAME\n", &error), 0);
    EXPECT_NE(error.find("activate: no model is shown"), std::string::npos) << error;
}

}  // namespace
