// Clone component and clone-and-replace, through the host.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Product boxes carry the fixed caption. The expected texts keep the tab padding as the two
// characters backslash and t.
std::string Box(const std::string& text) {
    return "box product \"" + text + "\" caption \"Brasswork 设计工具\"";
}
// This box is shown each time a typed name is refused; the tests count it.
const std::string kRetry = Box("\\t名称已存在或输入非法，请重新输入\\t");
// The default offered is BOLT, the name of the component these tests select.
const char* const kPrompt = "prompt \"输入新名称：\" default \"BOLT\"";

// The command form opens the replace command directly and adds a Trail step before picking from
// the file list. The popup form goes through the right-click menu. Both heads end just before the
// file name, and kTail follows it.
const char* const kCommandHead =
    "~ Command `ProCmdReplace` ;~ Select `gen_repl_dlg` `ByCompPH.rpl_method_radio`1  `Unrelated Component`;"
    "~ Activate `gen_repl_dlg` `PB_NewComp`;~ Trail `UI Desktop` `DLG_PREVIEW_POST` `file_open`;"
    "`file_open:Ph_list.Filelist:<NULL>`;~ Activate `file_open` `Current Dir`;"
    "~ Activate `file_open` `Ph_list.Filelist`1  `";
const char* const kPopupHead =
    "~`rmb_popup` `PopupMenu`;~ Command `ProCmdReplComp@PopupMenuGraphicWinStack` ;"
    "~ Select `gen_repl_dlg` `ByCompPH.rpl_method_radio` 1 `Unrelated Component`;"
    "~ Activate `gen_repl_dlg` `PB_NewComp`;~ Activate `file_open` `Current Dir`;"
    "~ Activate `file_open` `Ph_list.Filelist` 1 `";
const char* const kTail = "`;~ Activate `gen_repl_dlg` `DoneBtn`;";

// PUMP_00: BOLT (10) and FRAME (11) holding BOLT (5). BOLT-1 and the part
// FRAME-1 are only on disk; M is a manufacturing model on PUMP_00.
void Models(Host& h, const std::string& mode) {
    // BOLT is both component 10 of PUMP_00 and component 5 inside FRAME. bolt.prt's parameter D
    // and surface 101 let tests check the copy's content and select a surface.
    h.write("work/pump_00.asm.1",
            "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"bolt.prt\"},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"frame.asm\"}]}");
    h.write("work/frame.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"bolt.prt\"}]}");
    h.write("work/bolt.prt.1",
            "{\"parameters\":[{\"name\":\"D\",\"type\":\"real\",\"value\":8}],"
            "\"features\":[{\"id\":1,\"type\":\"protrusion\"}],"
            "\"surfaces\":[{\"id\":101,\"feature\":1,\"min\":[0,0,0],\"max\":[1,1,1]}]}");
    // These files only exist on disk. BOLT-1 is already taken, so byComp gives BOLT-2. FRAME-1 is
    // a part, so it does not block FRAME-1.ASM.
    h.write("work/bolt-1.prt.1", "{}");
    h.write("work/frame-1.prt.1", "{}");
    h.write("work/m.mfg.1", "{\"assembly\":\"pump_00.asm\"}");
    // An empty mode writes no BwConfig.ini at all; this is the "no settings file" case.
    if (!mode.empty()) h.write("plugin/BWconfig/BwConfig.ini", "[CompCopyAutoNum]\r\nvalue=" + mode + "\r\n");
}

// Any line containing "leak" fails the test, wherever the word appears on the line.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

class Clone : public ::testing::TestWithParam<std::string> {};

// The copy is named by the setting, saved, assembled at the top level of the
// receiving assembly and handed to the interactive placement.
TEST_P(Clone, CopyAssembledForPlacement) {
    struct Case {
        const char* name;
        const char* mode;
        const char* trail;   // after "click OK"
        const char* copy;    // display name of the copy
        const char* file;    // file written
        const char* into;    // receiving assembly
    };
    // Under byComp the copy takes the first free suffix number. The setting is read without regard
    // to blanks and case. A component selected deep inside FRAME is still copied into the top
    // level.
    const Case cases[] = {
        {"byComp: next free number", "byComp", "open pump_00.asm\nselect BOLT\n", "BOLT-2.PRT", "bolt-2.prt.1",
         "PUMP_00.ASM"},
        {"byComp: a part of the name does not count for an assembly", "byComp", "open pump_00.asm\nselect FRAME\n",
         "FRAME-1.ASM", "frame-1.asm.1", "PUMP_00.ASM"},
        {"byComp: setting with blanks and other case", " BY comp ", "open pump_00.asm\nselect BOLT\n", "BOLT-2.PRT",
         "bolt-2.prt.1", "PUMP_00.ASM"},
        {"byComp: a deep component goes to the top level", "byComp", "open pump_00.asm\nselect FRAME/BOLT\n",
         "BOLT-2.PRT", "bolt-2.prt.1", "PUMP_00.ASM"},
        {"byAsm: part counter, _00 cut", "byAsm", "open pump_00.asm\nselect BOLT\n", "PUMP-1.PRT", "pump-1.prt.1",
         "PUMP_00.ASM"},
        {"byAsm: sub-assembly counter", "byAsm", "open pump_00.asm\nselect FRAME\n", "PUMP_01.ASM",
         "pump_01.asm.1", "PUMP_00.ASM"},
        {"byAsm: manufacturing model uses its assembly", "byasm", "open m.mfg\nselect BOLT\n", "PUMP-1.PRT",
         "pump-1.prt.1", "PUMP_00.ASM"},
        {"byUser: typed name", "byUser", "open pump_00.asm\nselect BOLT\npress CloneComp\ntype Nut\n", "NUT.PRT",
         "nut.prt.1", "PUMP_00.ASM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h, c.mode);
        std::string trail = std::string("click OK\n") + c.trail;
        // The command is added unless the trail already has it, because byUser needs the typed
        // answer after the press.
        if (trail.find("press CloneComp") == std::string::npos) trail += "press CloneComp\n";
        Session r = h.play(trail + "show tree pump_00.asm\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Only one model line may appear, so exactly one copy is made.
        EXPECT_EQ(r.starting("model ").size(), 1u) << r.text();
        EXPECT_TRUE(r.has("file written " + std::string(c.file))) << r.text();
        // The new component gets id 12, after the top-level ids 10 and 11.
        EXPECT_TRUE(r.has("component 12 " + std::string(c.copy) + " assembled into " + c.into)) << r.text();
        EXPECT_TRUE(r.has("placement of component 12 " + std::string(c.copy) + " of " + c.into + " opened"))
            << r.text();
        // The two-space indent in the tree places the copy at the top level of PUMP_00.
        EXPECT_TRUE(r.has("  12 " + std::string(c.copy) + " active visible shown")) << r.text();
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        EXPECT_TRUE(r.starting("macro ").empty()) << r.text();
        NoLeak(r);
    }
}

// The copy keeps the source's content.
TEST_P(Clone, CopyHasTheSourceContent) {
    Host h(GetParam());
    Models(h, "byComp");
    // No show tree is needed here; the content is checked on the written file, bolt-2.prt.1.
    Session r = h.play("click OK\nopen pump_00.asm\nselect BOLT\npress CloneComp\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::string file = h.read("work/bolt-2.prt.1");
    EXPECT_NE(file.find("\"D\""), std::string::npos) << file;
    EXPECT_NE(file.find("101"), std::string::npos) << file;
    NoLeak(r);
}

TEST_P(Clone, WrongSelectionOrEnvironment) {
    struct Case {
        const char* name;
        const char* mode;
        const char* trail;  // after "click OK", before the command
        std::string box;
    };
    // Each case stops before anything is copied. "select ." picks the open part itself, and
    // "activate BOLT" makes a part the active model inside the assembly. An unknown mode gives the
    // same box as a missing settings file.
    const Case cases[] = {
        {"nothing preselected", "byComp", "open pump_00.asm\n", Box("\\t请先选择需要克隆的元件\\t")},
        {"two preselected", "byComp", "open pump_00.asm\nselect BOLT FRAME\n", Box("\\t当前模式只能选择1个元件\\t")},
        {"a surface", "byComp", "open pump_00.asm\nselect BOLT/surface:101\n",
         Box("\\t当前模式只能选择零件或组件\\t")},
        {"a part on its own", "byComp", "open bolt.prt\nselect .\n",
         Box("\\t当前被激活的模型不是组件/制造,无法克隆装配\\t")},
        {"an activated part", "byComp", "open pump_00.asm\nactivate BOLT\nselect BOLT\n",
         Box("\\t当前被激活的模型不是组件/制造,无法克隆装配\\t")},
        {"no settings file", "", "open pump_00.asm\nselect BOLT\n", Box("\\t未设置复制元件命名方式，请在设置中选择\\t")},
        {"unknown naming mode", "byPart", "open pump_00.asm\nselect BOLT\n",
         Box("\\t未设置复制元件命名方式，请在设置中选择\\t")},
    };
    // Both commands are checked against every case, and each must show exactly the one expected
    // box.
    for (const char* command : {"CloneComp", "CloneAndReplace"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + ": " + c.name);
            Host h(GetParam());
            Models(h, c.mode);
            Session r = h.play(std::string("click OK\n") + c.trail + "press " + command + "\n");
            ASSERT_EQ(r.status, 0) << r.text();
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << r.text();
            EXPECT_TRUE(r.starting("model ").empty()) << r.text();
            EXPECT_TRUE(r.starting("file written").empty()) << r.text();
            EXPECT_TRUE(r.starting("component ").empty()) << r.text();
            EXPECT_TRUE(r.starting("macro ").empty()) << r.text();
            NoLeak(r);
        }
    }
}

// A generated name the host refuses (too long) ends the command: nothing is
// assembled or replaced.
TEST_P(Clone, RefusedGeneratedNameEndsTheCommand) {
    // Under byAsm the name is the assembly name plus "-1". With no "_00" to cut, that is 32
    // characters, and the host refuses it.
    const std::string longname(30, 'A');  // "-1" makes 32 characters
    for (const char* command : {"CloneComp", "CloneAndReplace"}) {
        SCOPED_TRACE(command);
        Host h(GetParam());
        Models(h, "byAsm");
        // The long-named assembly holds BOLT as component 3, so selecting BOLT works inside it.
        h.write("work/" + longname + ".asm.1", "{\"features\":[{\"id\":3,\"type\":\"component\",\"model\":\"bolt.prt\"}]}");
        Session r = h.play("click OK\nopen " + longname + ".asm\nselect BOLT\npress " + command + "\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // The box quotes the refused name, and no file, component or macro follows for either
        // command.
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{Box("\\t无法复制模型为 " + longname + "-1\\t")})
            << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        EXPECT_TRUE(r.starting("component ").empty()) << r.text();
        EXPECT_TRUE(r.starting("macro ").empty()) << r.text();
        NoLeak(r);
    }
}

TEST_P(Clone, TypedNameAsksAgainUntilFreeOrQuit) {
    struct Case {
        const char* name;
        const char* answers;
        size_t prompts;
        size_t retries;
        const char* copy;  // nullptr: nothing copied
    };
    // bolt-1 is taken on disk and "a b" has a blank, so both are refused before 螺栓 is accepted: 3
    // prompts and 2 retries. An empty answer takes the default BOLT, the source itself, which is
    // refused. A trail that ends at the prompt counts as quitting.
    const Case cases[] = {
        {"taken on disk, invalid, then free", "type bolt-1\ntype \"a b\"\ntype 螺栓\n", 3, 2, "螺栓.PRT"},
        {"default is the source itself", "type \"\"\ntype nut\n", 2, 1, "NUT.PRT"},
        {"quit", "quit\n", 1, 0, nullptr},
        {"taken, then quit", "type bolt-1\ntype bolt\nquit\n", 3, 2, nullptr},
        {"trail ends at the prompt", "", 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h, "byUser");
        Session r = h.play(std::string("click OK\nopen pump_00.asm\nselect BOLT\npress CloneComp\n") + c.answers);
        ASSERT_EQ(r.status, 0) << r.text();
        // Prompts are counted by lines starting with the prompt text; retries are counted by lines
        // containing the box.
        EXPECT_EQ(r.starting(kPrompt).size(), c.prompts) << r.text();
        EXPECT_EQ(r.containing(kRetry).size(), c.retries) << r.text();
        if (c.copy) {
            EXPECT_EQ(r.containing("model " + std::string(c.copy) + " copied from BOLT.PRT").size(), 1u) << r.text();
            EXPECT_EQ(r.containing(std::string(c.copy) + " assembled into PUMP_00.ASM").size(), 1u) << r.text();
        } else {
            EXPECT_TRUE(r.starting("model ").empty()) << r.text();
            EXPECT_TRUE(r.starting("component ").empty()) << r.text();
            EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        }
        NoLeak(r);
    }
}

// The macro form follows the host's version text exactly; the host plays it
// after the command and the selected component then uses the copy.
TEST_P(Clone, ReplaceMacroByHostVersion) {
    struct Case {
        const char* version;
        bool command_form;
    };
    // Only the exact texts "5.0", "Creo 1.0" and "Creo 2.0" choose the command form. A suffix,
    // lower case, a later version or an empty text all choose the popup form.
    const Case cases[] = {
        {"5.0", true},          {"Creo 1.0", true},  {"Creo 2.0", true},
        {"Creo 2.0 M060", false}, {"creo 2.0", false}, {"Creo 4.0", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("version \"") + c.version + "\"");
        Host h(GetParam());
        // The version text is set before the session starts, so the command reads it when run.
        h.options.version = c.version;
        Models(h, "byComp");
        Session r = h.play("click OK\nopen pump_00.asm\nselect BOLT\npress CloneAndReplace\nshow tree\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // The file name placed between head and tail is the lower-case copy name with its
        // extension.
        std::string macro = std::string(c.command_form ? kCommandHead : kPopupHead) + "bolt-2.prt" + kTail;
        // Exactly one macro is queued, and the played line shows the form the host recognized.
        EXPECT_EQ(r.starting("macro queued "), std::vector<std::string>{"macro queued \"" + macro + "\""})
            << r.text();
        EXPECT_TRUE(r.has(std::string("macro played: replace (") + (c.command_form ? "command" : "popup") +
                          " form): BOLT replaced by BOLT-2.PRT"))
            << r.text();
        EXPECT_TRUE(r.has("file written bolt-2.prt.1")) << r.text();
        // The copy takes the place of component 10, so no new component is assembled and no
        // placement opens.
        EXPECT_TRUE(r.has("  10 BOLT-2.PRT active visible shown")) << r.text();
        EXPECT_TRUE(r.starting("component ").empty()) << r.text();
        EXPECT_TRUE(r.starting("placement ").empty()) << r.text();
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        NoLeak(r);
    }
}

// The file name is lower case with the extension of the copy's type; a deep
// component is replaced where it is.
TEST_P(Clone, ReplaceFileNameAndDeepComponent) {
    struct Case {
        const char* mode;
        const char* select;
        const char* answers;
        const char* file;
        const char* played;
        const char* tree;
    };
    // With the default host version the popup form is expected. The byAsm copy of FRAME is written
    // as pump_01.asm. The typed NUT_A for the deep BOLT becomes nut_a.prt and replaces component 5
    // inside FRAME, at four-space indent.
    const Case cases[] = {
        {"byAsm", "FRAME", "", "pump_01.asm", "FRAME replaced by PUMP_01.ASM", "  11 PUMP_01.ASM active visible shown"},
        {"byUser", "FRAME/BOLT", "type NUT_A\n", "nut_a.prt", "FRAME/BOLT replaced by NUT_A.PRT",
         "    5 NUT_A.PRT active visible shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Host h(GetParam());
        Models(h, c.mode);
        Session r = h.play(std::string("click OK\nopen pump_00.asm\nselect ") + c.select +
                           "\npress CloneAndReplace\n" + c.answers + "show tree\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("macro queued "),
                  std::vector<std::string>{"macro queued \"" + std::string(kPopupHead) + c.file + kTail + "\""})
            << r.text();
        EXPECT_TRUE(r.has(std::string("macro played: replace (popup form): ") + c.played)) << r.text();
        EXPECT_TRUE(r.has(c.tree)) << r.text();
        NoLeak(r);
    }
}

// The assembly names the replacing model anew when that model is renamed
// afterwards.
TEST_P(Clone, AReplacingModelRenamedLaterStaysInTheAssembly) {
    Host h(GetParam());
    Models(h, "byAsm");
    // PUMP_01 replaces FRAME and is then renamed to pump_02 with BwMdlRename. Component 11 must
    // then show the new name.
    Session r = h.play("click OK\nopen pump_00.asm\nselect FRAME\npress CloneAndReplace\nselect PUMP_01\n"
                       "press BwMdlRename\ntype pump_02\nshow tree\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("macro played: replace (popup form): FRAME replaced by PUMP_01.ASM")) << r.text();
    EXPECT_TRUE(r.has("  11 PUMP_02.ASM active visible shown")) << r.text();
    NoLeak(r);
}

// Statuses after the copy are not examined: a refused assembly or macro
// leaves the saved copy and nothing else.
TEST_P(Clone, RefusedAssemblyOrMacroKeepsTheCopy) {
    // failing names the host call that is made to fail with status -1. A failed assemble names the
    // saved copy in a plain box; a failed macro load shows no box and no macro lines.
    struct Case {
        const char* command;
        const char* failing;
        std::vector<std::string> boxes;
    };
    // A copy the assembly refuses is named: it is on disk but placed nowhere.
    const Case cases[] = {
        {"CloneComp", "ProAsmcompAssemble", {"box plain \"新建模型“BOLT-2.PRT”已保存，但无法装配到组件中\""}},
        {"CloneAndReplace", "ProMacroLoad", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        Host h(GetParam());
        Models(h, "byComp");
        Session r = h.play(std::string("click OK\nopen pump_00.asm\nselect BOLT\nfail ") + c.failing +
                           " -1\npress " + c.command + "\nshow tree\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("file written bolt-2.prt.1")) << r.text();
        EXPECT_TRUE(r.starting("component ").empty()) << r.text();
        EXPECT_TRUE(r.starting("placement ").empty()) << r.text();
        EXPECT_TRUE(r.starting("macro ").empty()) << r.text();
        EXPECT_EQ(r.starting("box "), c.boxes) << r.text();
        // BOLT stays component 10 in both cases, so only the saved file remains from the command.
        EXPECT_TRUE(r.has("  10 BOLT.PRT active visible shown")) << r.text();
        NoLeak(r);
    }
}

// A copy whose file cannot be written (a folder holds its name) is neither
// assembled nor put in place: a plain box names it, and it leaves the
// session, so the next free name is the same one.
TEST_P(Clone, UnsavedCopyIsNamedNotUsed) {
    for (const char* command : {"CloneComp", "CloneAndReplace"}) {
        SCOPED_TRACE(command);
        Host h(GetParam());
        Models(h, "byComp");
        // A folder with the copy's file name makes the write fail.
        std::filesystem::create_directories(h.workdir + "/bolt-2.prt.1");
        Session r = h.play(std::string("click OK\nopen pump_00.asm\nselect BOLT\npress ") + command +
                           "\nshow tree\nshow models\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("file not written bolt-2.prt.1")) << r.text();
        EXPECT_EQ(r.starting("box "),
                  std::vector<std::string>{"box plain \"新建模型“BOLT-2.PRT”无法保存，未装配到组件中\""})
            << r.text();
        EXPECT_TRUE(r.starting("component ").empty()) << r.text();
        EXPECT_TRUE(r.starting("placement ").empty()) << r.text();
        EXPECT_TRUE(r.starting("macro ").empty()) << r.text();
        // The copy is erased from the session, so the next free byComp name is BOLT-2 again.
        EXPECT_TRUE(r.has("model BOLT-2.PRT erased")) << r.text();
        NoLeak(r);
    }
}

// An assembly cloned into one of its own sub-assemblies: the host refuses
// the component, the saved copy stays, and the session goes on with a plain
// clone and a tool that walks the whole tree.
TEST_P(Clone, CloneIntoItsOwnSubAssemblyIsRefused) {
    Host h(GetParam());
    h.write("work/top.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"frame.asm\"}]}");
    h.write("work/frame.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"sub.asm\"}]}");
    h.write("work/sub.asm.1", "{\"features\":[{\"id\":3,\"type\":\"component\",\"model\":\"pin.prt\"}]}");
    h.write("work/pin.prt.1", "{}");
    h.write("plugin/BWconfig/BwConfig.ini", "[CompCopyAutoNum]\r\nvalue=byComp\r\n");
    // With FRAME/SUB active, cloning FRAME would put a copy holding SUB inside SUB. The host
    // refuses it, the copy is still saved, and the next clone targets the top level again.
    // BwShowAllComp is pressed with nothing selected.
    Session r = h.play(
        "click OK\nopen top.asm\nactivate FRAME/SUB\nselect FRAME\npress CloneComp\nshow tree\n"
        "activate .\nselect FRAME/SUB/PIN\npress CloneComp\nselect none\npress BwShowAllComp\nshow tree\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(r.containing(" copied from "), (std::vector<std::string>{"model FRAME-1.ASM copied from FRAME.ASM",
                                                              "model PIN-1.PRT copied from PIN.PRT"}))
        << r.text();
    EXPECT_EQ(r.starting("file written "),
              (std::vector<std::string>{"file written frame-1.asm.1", "file written pin-1.prt.1"}))
        << r.text();
    // The saved FRAME-1 still refers to sub.asm, so the copy keeps its content even though it is
    // not assembled.
    EXPECT_NE(h.read("work/frame-1.asm.1").find("\"sub.asm\""), std::string::npos);
    EXPECT_TRUE(r.has("assemble refused: FRAME-1.ASM would make SUB.ASM contain itself")) << r.text();
    // Only PIN-1 is assembled, as component 11 of TOP, the id after 10.
    EXPECT_EQ(r.starting("component "), std::vector<std::string>{"component 11 PIN-1.PRT assembled into TOP.ASM"})
        << r.text();
    EXPECT_EQ(r.starting("placement "),
              std::vector<std::string>{"placement of component 11 PIN-1.PRT of TOP.ASM opened"})
        << r.text();
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box plain \"新建模型“FRAME-1.ASM”已保存，但无法装配到组件中\""})
        << r.text();
    EXPECT_TRUE(r.has("model tree refreshed TOP.ASM")) << r.text();
    const std::vector<std::string> before = {"tree TOP.ASM", "  10 FRAME.ASM active visible shown",
                                             "    5 SUB.ASM active visible shown",
                                             "      3 PIN.PRT active visible shown"};
    std::vector<std::string> after = before;
    after.push_back("  11 PIN-1.PRT active visible shown");
    std::vector<std::string> trees;
    // Tree output is gathered from the header lines and the indented lines. The first show tree
    // must match before, and the second must add PIN-1 at the end.
    for (const std::string& line : r.lines)
        if (line.rfind("tree ", 0) == 0 || line.rfind("  ", 0) == 0) trees.push_back(line);
    std::vector<std::string> both = before;
    both.insert(both.end(), after.begin(), after.end());
    EXPECT_EQ(trees, both) << r.text();
    NoLeak(r);
}

// Every test in Clone runs once for each deliverable.
INSTANTIATE_TEST_SUITE_P(Deliverables, Clone, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
