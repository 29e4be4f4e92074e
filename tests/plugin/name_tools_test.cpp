// Model name copy and quick rename, through the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// The whole box line the plugin shows when more than one component is preselected. Tests compare
// complete session lines, so the escaped \t markers and the caption must match the output exactly.
const char* const kOneOnly = "box product \"\\t当前模式只能选择1个元件\\t\" caption \"Brasswork 设计工具\"";
// The box line for a refused new name. The rename tests expect it once for each refusal, and a
// second prompt follows it.
const char* const kRetry = "box product \"\\t名称已存在或输入非法，请重新输入\\t\" caption \"Brasswork 设计工具\"";
// The confirmation that follows a copy. Its presence must agree with there being exactly one
// "clipboard" line.
const char* const kCopied = "message \"模型名称已复制到剪贴板\"";
// The prompt exactly as it appears when BOLT is the model being renamed. The default it offers is
// the model's own name, so counting this line counts how often the user was asked.
const char* const kRenamePrompt = "prompt \"输入新名称：\" default \"BOLT\"";

// A: P, S(Q); D is P's drawing; O only on disk.
void Models(Host& h, bool with_drawing = true) {
    // Files are named base.type.version. P has versions 1 and 2, the later one upper-case and
    // holding parameter V, so a rename must carry version 2's content and save as version 3. O
    // exists only on disk and is never opened, which lets the refused-name cases test a conflict
    // with a file that is not in session.
    h.write("work/a.asm.1",
            "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"s.asm\"}]}");
    h.write("work/s.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"q.prt\"}]}");
    h.write("work/p.prt.1", "{}");
    h.write("work/P.PRT.2", "{\"parameters\":[{\"name\":\"V\",\"type\":\"integer\",\"value\":2}]}");
    h.write("work/q.prt.1", "{}");
    h.write("work/o.prt.1", "{}");
    // Passing false leaves out P's drawing, for tests that expect no drawing file and no drawing
    // save.
    if (with_drawing) h.write("work/p.drw.1", "{\"sheets\":1}");
}

// Returns the file names of the working directory, sorted, so a test can compare the whole
// directory with one vector. The listing is flat: a sub-folder appears only as its own name.
std::vector<std::string> Files(const Host& h) {
    std::vector<std::string> out;
    // directory_iterator yields entries in no particular order, hence the sort that follows.
    for (auto& e : std::filesystem::directory_iterator(h.workdir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Any session line containing "leak" fails the test, and the full session text is printed with the
// failure.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// Parameterised by build name. Each test runs once per entry of bwtest::deliverables(), through
// the instantiations at the end of the namespace.
class NameCopy : public ::testing::TestWithParam<std::string> {};

TEST_P(NameCopy, NameOfTheChosenModel) {
    struct Case {
        const char* name;
        const char* trail;     // after "click OK"
        const char* clipboard; // nullptr: nothing copied
        const char* box;       // nullptr: no box
    };
    // "select" preselects before the command, while "pick" answers the command's own selection
    // request. S/Q names Q inside sub-assembly S, and "." names the current model itself. A trail
    // that stops at the pick leaves the command waiting until the session ends, and that case must
    // copy nothing.
    const Case cases[] = {
        {"part current, nothing selected", "open p.prt\npress BwMdlNameCopy\n", "P", nullptr},
        {"component of a sub-assembly", "open a.asm\nselect S/Q\npress BwMdlNameCopy\n", "Q", nullptr},
        {"a sub-assembly component", "open a.asm\nselect S\npress BwMdlNameCopy\n", "S", nullptr},
        {"two preselected", "open a.asm\nselect S/Q P\npress BwMdlNameCopy\n", nullptr, kOneOnly},
        {"picked", "open a.asm\npress BwMdlNameCopy\npick S/Q\n", "Q", nullptr},
        {"pick of the assembly itself", "open a.asm\npress BwMdlNameCopy\npick .\n", "A", nullptr},
        {"pick cancelled", "open a.asm\npress BwMdlNameCopy\ncancel\n", nullptr, nullptr},
        {"pick of nothing", "open a.asm\npress BwMdlNameCopy\npick\n", nullptr, nullptr},
        {"trail ends at the pick", "open a.asm\npress BwMdlNameCopy\n", nullptr, nullptr},
        {"no current model", "mode 1\npress BwMdlNameCopy\n", nullptr, nullptr},
    };
    // Each case gets a fresh host and fresh model files, so one case's clipboard or session state
    // cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string trail = c.trail;
        Host h(GetParam());
        Models(h);
        // Every trail is prefixed with "click OK", as in all sessions in these tests, and then
        // runs the case's own steps.
        Session r = h.play(std::string("click OK\n") + trail);
        ASSERT_EQ(r.status, 0) << r.text();
        if (c.clipboard) {
            // A copy must produce exactly one clipboard line. It holds the model name without
            // extension and in upper case, as the session shows it: p.prt gives P.
            EXPECT_EQ(r.starting("clipboard "), std::vector<std::string>{"clipboard \"" + std::string(c.clipboard) + "\""})
                << r.text();
            EXPECT_TRUE(r.has(kCopied)) << r.text();
        } else {
            EXPECT_TRUE(r.starting("clipboard ").empty()) << r.text();
            EXPECT_FALSE(r.has(kCopied)) << r.text();
        }
        // The one-only box appears exactly in the cases that name it and in no other.
        EXPECT_EQ(r.has(kOneOnly), c.box != nullptr) << r.text();
        // Copying a name never produces a "file" line, so no model is written.
        EXPECT_TRUE(r.starting("file ").empty()) << r.text();
        NoLeak(r);
    }
}

TEST_P(NameCopy, PartCurrentIgnoresTheSelection) {
    Host h(GetParam());
    Models(h);
    // With a part current, neither the assembly opened earlier nor the preselection of "." is
    // used. The command copies the part's name at once.
    Session r = h.play("click OK\nopen a.asm\nopen p.prt\nselect .\npress BwMdlNameCopy\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("clipboard \"P\"")) << r.text();
    // No "select" line means the command never asked the user to pick.
    EXPECT_TRUE(r.starting("select ").empty()) << r.text();  // no pick asked
}

TEST_P(NameCopy, PickPromptComesFirst) {
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen a.asm\npress BwMdlNameCopy\npick P\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // Both lines are found by exact match. The prompt must be present, and it must come before the
    // selection request.
    auto prompt = std::find(r.lines.begin(), r.lines.end(), "message \"请选择要复制名称的零件或装配\"");
    auto select = std::find(r.lines.begin(), r.lines.end(), "select prt_or_asm (at most 1)");
    ASSERT_NE(prompt, r.lines.end()) << r.text();
    // Iterators into the same vector compare by position, so this checks the order of the two
    // lines in the session.
    EXPECT_LT(prompt, select) << r.text();
}

// A clipboard that refuses at any step: no confirmation, nothing left open
// or unreleased, and the next copy works.
TEST_P(NameCopy, ClipboardFailuresAreSilent) {
    // Each clipboard step is made to fail in turn for the first press, and the failure is switched
    // off before the second. Across both presses there must be exactly one clipboard line and one
    // confirmation, so the failed copy produced neither.
    for (const char* function : {"OpenClipboard", "GlobalAlloc", "GlobalLock", "SetClipboardData"}) {
        SCOPED_TRACE(function);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nopen p.prt\nfail ") + function +
                           " 5\npress BwMdlNameCopy\nfail " + function + " off\npress BwMdlNameCopy\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("clipboard "), std::vector<std::string>{"clipboard \"P\""}) << r.text();
        // This counts lines containing the confirmation text rather than exact lines, so any
        // second confirmation is caught.
        EXPECT_EQ(r.containing("模型名称已复制到剪贴板").size(), 1u) << r.text();
        NoLeak(r);
    }
}

TEST_P(NameCopy, ChineseNameAsUnicodeText) {
    Host h(GetParam());
    // A model whose file name is Chinese and has no other models around it, so it opens as the
    // current part.
    h.write("work/底板.prt.1", "{}");
    Session r = h.play("click OK\nopen 底板.prt\npress BwMdlNameCopy\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The clipboard line shows the Chinese name unchanged, so the name survives the copy as text.
    EXPECT_TRUE(r.has("clipboard \"底板\"")) << r.text();
}

class QuickRename : public ::testing::TestWithParam<std::string> {};

TEST_P(QuickRename, PartWithDrawingInAnAssembly) {
    Host h(GetParam());
    Models(h);
    // "type newp" answers the rename prompt for the preselected P.
    Session r = h.play("click OK\nopen a.asm\nselect P\npress BwMdlRename\ntype newp\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The prompt offers the model's current name as its default.
    EXPECT_TRUE(r.has("prompt \"输入新名称：\" default \"P\"")) << r.text();
    // Every version keeps its number under the new name; then the saves.
    EXPECT_EQ(Files(h), (std::vector<std::string>{"a.asm.1", "a.asm.2", "newp.drw.1", "newp.drw.2", "newp.prt.1",
                                                 "newp.prt.2", "newp.prt.3", "o.prt.1", "q.prt.1", "s.asm.1"}))
        << r.text();
    // Saves come in this order: the renamed part, then its drawing, then the assembly that
    // references the part. Each save goes one version above the highest existing one. P had
    // versions 1 and 2, so it writes 3; the drawing had 1, so it writes 2.
    std::vector<std::string> written = r.starting("file written ");
    EXPECT_EQ(written, (std::vector<std::string>{"file written newp.prt.3", "file written newp.drw.2",
                                                 "file written a.asm.2"}))
        << r.text();
    // Only the version-2 file held parameter V, so the rename kept the latest version's content
    // and not version 1's.
    EXPECT_NE(h.read("work/newp.prt.3").find("\"V\""), std::string::npos);  // content of the latest version
    EXPECT_NE(h.read("work/newp.drw.2").find("\"sheets\""), std::string::npos);
    // The assembly's new file refers to the part by its new file name.
    EXPECT_NE(h.read("work/a.asm.2").find("\"newp.prt\""), std::string::npos) << h.read("work/a.asm.2");
    // A rename with no trouble shows no box at all.
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    NoLeak(r);
}

TEST_P(QuickRename, RenamedModelsAreFoundByTheirNewNames) {
    Host h(GetParam());
    Models(h);
    // After Q becomes Q2, opening q2.prt finds the model in session. Opening q.prt fails, because
    // no file under the old name is left.
    Session r = h.play("click OK\nopen a.asm\nselect S/Q\npress BwMdlRename\ntype q2\nopen q2.prt\nopen q.prt\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("window 1 shows Q2.PRT")) << r.text();
    EXPECT_TRUE(r.has("retrieve q.prt: no model file")) << r.text();
    EXPECT_TRUE(r.has("retrieve q.drw: no model file")) << r.text();  // the drawing lookup
    // Without a drawing: the model and the current assembly, whose save takes
    // along the sub-assembly the rename changed (it names Q2 now).
    EXPECT_EQ(r.starting("file written "), (std::vector<std::string>{"file written q2.prt.2", "file written s.asm.2",
                                                                     "file written a.asm.2"}))
        << r.text();
    // s.asm is not the current model, but it is saved because its component reference changed. Its
    // new version names q2.prt.
    EXPECT_NE(h.read("work/s.asm.2").find("\"q2.prt\""), std::string::npos) << h.read("work/s.asm.2");
}

TEST_P(QuickRename, RefusedNamesAskAgainWithTheOldName) {
    struct Case {
        const char* name;
        const char* typed;
    };
    // Each case types one name for BOLT, which was picked as the current model. The names are one
    // already in session, one only on disk, empty input (the default, its own name), its own name
    // in lower case, a blank, a dot and 32 characters.
    const Case cases[] = {
        {"name of a model in session", "q"},
        {"name of a file on disk only", "o"},
        {"own name (the default)", "\"\""},
        {"own name in other letter case", "bolt"},
        {"a blank", "\"new p\""},
        {"a dot", "p.1"},
        {"32 characters", "abcdefghijabcdefghijabcdefghijab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        // bolt.prt makes the prompt's default BOLT, which is the line kRenamePrompt spells out.
        h.write("work/bolt.prt.1", "{}");
        // The trail ends with quit at the second prompt. A single refusal therefore gives exactly
        // one retry box and two prompts.
        Session r = h.play(std::string("click OK\nopen a.asm\nopen bolt.prt\npress BwMdlRename\npick .\ntype ") +
                           c.typed + "\nquit\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.containing("名称已存在或输入非法").size(), 1u) << r.text();
        // std::count of the exact prompt line: the first prompt and the one after the refusal.
        EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), kRenamePrompt), 2) << r.text();
        EXPECT_TRUE(r.starting("file ").empty()) << r.text();
        // Every model involved still has its file, so a refused name renamed nothing.
        EXPECT_TRUE(h.exists("work/bolt.prt.1") && h.exists("work/o.prt.1") && h.exists("work/q.prt.1"));
        NoLeak(r);
    }
}

TEST_P(QuickRename, RetryThenSuccess) {
    Host h(GetParam());
    Models(h);
    // The first answer, q, clashes with Q in session. The second, p3, succeeds and carries on from
    // P's versions: p3.prt.3, then p3.drw.2.
    Session r = h.play("click OK\nopen a.asm\nselect P\npress BwMdlRename\ntype q\ntype p3\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(r.containing("名称已存在或输入非法").size(), 1u) << r.text();
    EXPECT_EQ(r.starting("file written "), (std::vector<std::string>{"file written p3.prt.3", "file written p3.drw.2",
                                                                    "file written a.asm.2"}))
        << r.text();
}

TEST_P(QuickRename, EndsSilently) {
    struct Case {
        const char* name;
        const char* trail;
        bool box;
    };
    // Each way of leaving before a name is accepted: quitting the prompt, a trail that ends at it,
    // a cancelled pick, and two preselected models. Only the last one shows the one-only box.
    const Case cases[] = {
        {"quit at the prompt", "select P\npress BwMdlRename\nquit\n", false},
        {"trail ends at the prompt", "select P\npress BwMdlRename\n", false},
        {"pick cancelled", "press BwMdlRename\ncancel\n", false},
        {"two preselected", "select P S\npress BwMdlRename\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nopen a.asm\n") + c.trail);
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.has(kOneOnly), c.box) << r.text();
        EXPECT_TRUE(r.starting("file ").empty()) << r.text();
        // No "model" line means no model in session changed its name.
        EXPECT_TRUE(r.starting("model ").empty()) << r.text();
        NoLeak(r);
    }
}

// The current part is renamed only when picked, and saved twice: as the
// renamed model and as the current one.
TEST_P(QuickRename, CurrentPartPicked) {
    Host h(GetParam());
    // P's drawing is left out. Q has no drawing either way, so only part files are expected to be
    // written.
    Models(h, false);
    Session r = h.play("click OK\nopen q.prt\npress BwMdlRename\npick .\ntype q9\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("prompt \"输入新名称：\" default \"Q\"")) << r.text();
    // q.prt had only version 1. The renamed model is therefore saved as q9.prt.2, and its save as
    // the current model as q9.prt.3.
    EXPECT_EQ(r.starting("file written "), (std::vector<std::string>{"file written q9.prt.2", "file written q9.prt.3"}))
        << r.text();
    // The old name's file is gone after the rename.
    EXPECT_FALSE(h.exists("work/q.prt.1"));
}

TEST_P(QuickRename, FromThePopup) {
    Host h(GetParam());
    Models(h);
    // Sets RmbDisable to 0 before the session, as every popup test in these files does.
    h.write("plugin/text/BWconfig/BwConfig.ini", "[RmbDisable]\r\nvalue=0\r\n");
    // Two "popup" steps come before "popup-press", the sequence these tests use to reach the
    // command in the popup.
    Session r = h.play("click OK\nopen a.asm\nselect S\npopup\npopup\npopup-press BwMdlRename\ntype s1\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("file written s1.asm.2")) << r.text();
    // S's version 1 is kept under the new name as s1.asm.1, beside the new s1.asm.2.
    EXPECT_TRUE(h.exists("work/s1.asm.1"));
}

// A model read from another folder is renamed there; a file without version
// keeps having none.
TEST_P(QuickRename, FilesInTheModelsOwnFolder) {
    Host h(GetParam());
    h.write("work/sub/k.asm.1", "{\"features\":[{\"id\":3,\"type\":\"component\",\"model\":\"x.prt\"}]}");
    // The component file has no version suffix and is upper-case. After the rename it is y.prt,
    // still without a version, and the save writes y.prt.1 beside it.
    h.write("work/sub/X.PRT", "{}");
    h.write("work/y.prt.1", "{}");  // another folder: no conflict
    // Renaming X to y succeeds although y.prt.1 exists in the working directory, because the name
    // is checked in the part's own folder.
    Session r = h.play("click OK\nopen sub/k.asm\nselect X\npress BwMdlRename\ntype y\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(h.exists("work/sub/y.prt") && h.exists("work/sub/y.prt.1") && h.exists("work/y.prt.1")) << r.text();
    EXPECT_FALSE(h.exists("work/sub/X.PRT"));
    // The assembly is saved in sub as version 2 and names y.prt.
    EXPECT_NE(h.read("work/sub/k.asm.2").find("\"y.prt\""), std::string::npos) << r.text();
    NoLeak(r);
}

// The drawing looked up before the rename follows its model: in session and
// in the file it is saved to, the renamed model has its new name; another
// model of the drawing keeps its own.
TEST_P(QuickRename, TheDrawingNamesTheRenamedModel) {
    Host h(GetParam());
    h.write("work/p1.prt.1", "{}");
    h.write("work/q.prt.1", "{}");
    // The drawing names its model in four places: the models list, each view, the scales and
    // current_model. Every P1.PRT reference must follow the rename, and every Q.PRT reference must
    // stay.
    h.write("work/p1.drw.1", R"({"sheets": 1, "models": ["P1.PRT", "Q.PRT"],
        "views": [{"id": 1, "type": "general", "sheet": 1, "model": "P1.PRT", "scale": 1},
                  {"id": 2, "type": "general", "sheet": 1, "model": "Q.PRT", "scale": 1}],
        "scales": [{"model": "P1.PRT", "sheet": 1, "scale": 0.5}], "current_model": "P1.PRT"})");
    // Renaming the current part P1 to p9 also renames its drawing P1.DRW. "show drawing P9.DRW"
    // then prints the drawing as held in session.
    Session r = h.play("click OK\nopen p1.prt\npress BwMdlRename\npick .\ntype p9\nshow drawing P9.DRW\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("model P1.DRW renamed P9.DRW")) << r.text();
    EXPECT_TRUE(r.has("drawing P9.DRW models P9.PRT Q.PRT current-sheet 1")) << r.text();
    EXPECT_TRUE(r.has("view 1 general sheet 1 model P9.PRT scale 1.000000")) << r.text();
    EXPECT_TRUE(r.has("view 2 general sheet 1 model Q.PRT scale 1.000000")) << r.text();
    // The per-model scale of 0.5 survives, printed with six decimals.
    EXPECT_TRUE(r.has("scale P9.PRT sheet 1 0.500000")) << r.text();
    ASSERT_TRUE(r.has("file written p9.drw.2")) << r.text();
    // The saved file is parsed as JSON, so the written drawing is checked as well as the session
    // copy.
    auto saved = nlohmann::json::parse(h.read("work/p9.drw.2"));
    EXPECT_EQ(saved["models"], nlohmann::json::parse(R"(["P9.PRT", "Q.PRT"])")) << saved.dump();
    EXPECT_EQ(saved["views"][0]["model"], "P9.PRT") << saved.dump();
    EXPECT_EQ(saved["views"][1]["model"], "Q.PRT") << saved.dump();
    EXPECT_EQ(saved["scales"][0]["model"], "P9.PRT") << saved.dump();
    EXPECT_EQ(saved["current_model"], "P9.PRT") << saved.dump();
    NoLeak(r);
}

// A name the model's drawing could not follow (a drawing of that name is in
// the folder, whatever its letter case or version) is refused before
// anything is renamed, with the retry text; the user's drawing keeps its bytes.
TEST_P(QuickRename, ANameTheDrawingCannotFollowIsRefusedFirst) {
    struct Case {
        const char* name;
        const char* dir;   // where the part and its drawing lie, below the working directory
        const char* file;  // the other model's drawing
    };
    // Each case places a drawing of the wanted name lever9 so that the check must find it: exact
    // name, other case, only a later version, no version, in the drawing's own folder, or in the
    // working directory while the drawing lies in parts/.
    const Case cases[] = {
        {"first version", "", "lever9.drw.1"},
        {"other letter case", "", "LEVER9.DRW.1"},
        {"a later version only", "", "lever9.drw.4"},
        {"no version", "", "lever9.drw"},
        {"a later version only, in the drawing's own folder", "parts/", "parts/lever9.drw.3"},
        {"in the working directory, the drawing elsewhere", "parts/", "lever9.drw.2"},
    };
    // The other drawing's exact bytes. They are compared after the session to show that file was
    // not written.
    const std::string other = R"({"sheets": 1, "models": ["ARM.PRT"]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        // c.dir is either empty or "parts/", so the part and its drawing lie in the working
        // directory or in parts/ under it.
        const std::string dir = std::string("work/") + c.dir;
        h.write(dir + "rod7.prt.1", "{}");
        h.write("work/arm.prt.1", "{}");
        h.write(dir + "rod7.drw.1", R"({"sheets": 1, "models": ["ROD7.PRT"]})");
        h.write(std::string("work/") + c.file, other);
        // A drawing outside the working directory is found when it is open.
        std::string open = *c.dir ? std::string("open ") + c.dir + "rod7.drw\n" : std::string();
        // The trail ends with quit at the second prompt, after lever9 was refused once.
        Session r = h.play("click OK\n" + open + "open " + c.dir +
                           "rod7.prt\npress BwMdlRename\npick .\ntype lever9\nquit\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.containing("名称已存在或输入非法").size(), 1u) << r.text();
        // Both prompts offer ROD7 as the default: the original and the retry after the refusal.
        EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "prompt \"输入新名称：\" default \"ROD7\""), 2)
            << r.text();
        // No session line reporting a rename, so neither the part nor its drawing changed name.
        EXPECT_TRUE(r.containing(" renamed ").empty()) << r.text();
        EXPECT_TRUE(r.starting("file ").empty()) << r.text();
        EXPECT_EQ(h.read(std::string("work/") + c.file), other);
        // The part's and the drawing's own files are still in place.
        EXPECT_TRUE(h.exists(dir + "rod7.prt.1") && h.exists(dir + "rod7.drw.1"));
        NoLeak(r);
    }
}

// A drawing of the new name in session holds the name as well.
TEST_P(QuickRename, ADrawingOfTheNewNameInSessionHoldsTheName) {
    Host h(GetParam());
    h.write("work/rod7.prt.1", "{}");
    h.write("work/rod7.drw.1", R"({"sheets": 1, "models": ["ROD7.PRT"]})");
    // The drawing of the wanted name lies in another folder, but it is open in session, so lever9
    // is refused even though ROD7's folder has no such file.
    h.write("work/other/lever9.drw.1", R"({"sheets": 1})");
    Session r = h.play("click OK\nopen other/lever9.drw\nopen rod7.prt\npress BwMdlRename\npick .\ntype lever9\n"
                       "type lever8\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(r.containing("名称已存在或输入非法").size(), 1u) << r.text();
    EXPECT_TRUE(r.has("model ROD7.DRW renamed LEVER8.DRW")) << r.text();
    EXPECT_TRUE(r.has("file written lever8.drw.2")) << r.text();
}

// A model's save that did not write its file is named, by the model whose
// file is missing: the assembly saved after it was written.
TEST_P(QuickRename, ASaveThatFailedIsNamed) {
    Host h(GetParam());
    h.write("work/a.asm.1", R"({"features":[{"id":10,"type":"component","model":"pin3.prt"}]})");
    h.write("work/pin3.prt.1", "{}");
    // A directory stands where the renamed part's file would be written, so its save cannot create
    // the file and the session reports it as not written.
    std::filesystem::create_directories(h.workdir + "/pin8.prt.2");
    Session r = h.play("click OK\nopen a.asm\nselect PIN3\npress BwMdlRename\ntype pin8\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("file not written pin8.prt.2")) << r.text();
    // The assembly is still saved after the part's failed save.
    EXPECT_TRUE(r.has("file written a.asm.2")) << r.text();
    // One plain box names the old and new names and lists the model whose file is missing. \\n is
    // the newline as escaped in the session line.
    EXPECT_EQ(r.starting("box "),
              std::vector<std::string>{"box plain \"“PIN3”已重命名为“PIN8”，但以下模型无法保存：\\nPIN8.PRT\""})
        << r.text();
    NoLeak(r);
}

// Part and assembly of one name, the drawing showing the assembly: the
// part's rename leaves the assembly's drawing where it is.
TEST_P(QuickRename, TheDrawingOfAnotherModelOfTheNameStays) {
    Host h(GetParam());
    h.write("work/bolt7.asm.1", R"({"features":[{"id":10,"type":"component","model":"bolt7.prt"}]})");
    h.write("work/bolt7.prt.1", "{}");
    // BOLT7.DRW shows BOLT7.ASM, not the part. Renaming the part BOLT7 to M7 therefore leaves that
    // drawing under its own name.
    h.write("work/bolt7.drw.1", R"({"sheets": 1, "models": ["BOLT7.ASM"]})");
    Session r = h.play("click OK\nopen bolt7.asm\nselect BOLT7\npress BwMdlRename\ntype m7\nshow drawing BOLT7.DRW\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("model BOLT7.PRT renamed M7.PRT")) << r.text();
    EXPECT_TRUE(r.containing("BOLT7.DRW renamed").empty()) << r.text();
    // Only the part and the assembly are written; there is no drawing save.
    EXPECT_EQ(r.starting("file written "),
              (std::vector<std::string>{"file written m7.prt.2", "file written bolt7.asm.2"}))
        << r.text();
    EXPECT_TRUE(h.exists("work/bolt7.drw.1"));
    // No drawing under the new name was made or copied.
    EXPECT_FALSE(h.exists("work/m7.drw.1"));
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    NoLeak(r);
}

// Each suite runs once for every build returned by bwtest::deliverables(). The shared prefix
// Builds names these instantiations.
INSTANTIATE_TEST_SUITE_P(Builds, NameCopy, ::testing::ValuesIn(bwtest::deliverables()));
INSTANTIATE_TEST_SUITE_P(Builds, QuickRename, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
