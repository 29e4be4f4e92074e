// New part, sub-assembly and sheet-metal part from the host's templates,
// through the host.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Every expected box line ends with this caption, and Box prefixes the "box product" kind, so each
// expected line matches the whole trail line. The doubled backslashes leave a literal backslash-t
// in the string, which is how the trail prints the tab markers.
const std::string kCaption = " caption \"Brasswork 设计工具\"";
std::string Box(const std::string& text) { return "box product \"" + text + "\"" + kCaption; }

// Each constant is one full expected box line. The tests compare r.starting("box ") against a
// one-element vector, so a second box, a different kind or a different caption fails the check.
const std::string kWrongEnv = Box("\\t当前激活元件不是组件/制造,无法进行新建装配操作\\t");
const std::string kTooLong = Box("新建模型名称长度不能超过32位");
const std::string kAsmNoCsys = Box("\\t当前组件无坐标系,无法缺省装配新零件\\t");
const std::string kPartTemplate = Box("\\t零件模板加载失败，请确认template_solidpart选项是否配置正确\\t");
const std::string kAsmTemplate = Box("\\t组件模板加载失败，请确认template_designasm选项是否配置正确\\t");
const std::string kSmtTemplate = Box("\\t钣金件模板加载失败，请确认template_sheetmetalpart选项是否配置正确\\t");
const std::string kPartNoCsys = Box("\\t零件模板无坐标系,无法缺省装配新零件\\t");
const std::string kAsmTemplateNoCsys = Box("\\t组件模板无坐标系,无法缺省装配新零件\\t");

// These lines point the three template options at the files Models writes. Cases that test
// template failures leave kOptions out and give at most one option line of their own, sometimes
// naming a none file that is never written.
const char* const kOptions =
    "option template_solidpart ../templates/start.prt\n"
    "option template_designasm ../templates/start.asm\n"
    "option template_sheetmetalpart ../templates/sheet.prt\n";

// Templates with coordinate systems (PART and SHEET), an assembly template,
// and an assembly with one component and a coordinate system.
void Models(Host& h, const std::string& assembly = "pump_00") {
    // The ".1" suffix is the file version. Each template gets a coordinate system with its own
    // name, so the constraint checks can tell which template a new model was copied from. Only the
    // sheet template carries the sheetmetal subtype.
    h.write("templates/start.prt.1", "{\"features\":[{\"id\":1,\"type\":\"csys\",\"name\":\"PRT_CSYS_DEF\"}]}");
    h.write("templates/start.asm.1", "{\"features\":[{\"id\":1,\"type\":\"csys\",\"name\":\"ASM_DEF_CSYS\"}]}");
    h.write("templates/sheet.prt.1",
            "{\"subtype\":\"sheetmetal\",\"features\":[{\"id\":1,\"type\":\"csys\",\"name\":\"SMT_CSYS\"}]}");
    // The assembly's highest feature id is 5 (csys 1, component 5). The tests expect the new
    // component as id 6, one past it.
    h.write("work/" + assembly + ".asm.1",
            "{\"features\":[{\"id\":1,\"type\":\"csys\",\"name\":\"ASM_DEF_CSYS\"},"
            "{\"id\":5,\"type\":\"component\",\"model\":\"bolt.prt\"}]}");
    h.write("work/bolt.prt.1", "{}");
    // The manufacturing model names the assembly it works on.
    // ManufacturingModelAndActivatedSubassembly rewrites it to point at line.asm instead.
    h.write("work/cell.mfg.1", "{\"assembly\":\"" + assembly + ".asm\"}");
}

// This overwrites the whole settings file with a single section holding a single value key, using
// CRLF line ends. A host therefore carries one setting at a time, and the last call wins.
void Setting(Host& h, const std::string& section, const std::string& value) {
    h.write("plugin/BWconfig/BwConfig.ini", "[" + section + "]\r\nvalue=" + value + "\r\n");
}

// Any trail line containing "leak" fails the check. The full trail text is printed so the failure
// can be diagnosed.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

class NewModels : public ::testing::TestWithParam<std::string> {};

TEST_P(NewModels, NamesAfterTheActiveModelAndTheFirstFreeCounter) {
    struct Case {
        const char* name;
        const char* assembly;        // file name without extension
        std::vector<std::string> existing;  // files in the working directory
        const char* presses;
        std::vector<std::string> created;   // "model X copied from T" lines, in order
        const char* file;            // the last saved file
    };
    // Worked names: pump_00 loses its trailing _00, so a part becomes PUMP-1.PRT and a
    // sub-assembly keeps the base as PUMP_01.ASM. A pump-1.prt file at any version, here .3, takes
    // counter 1, so the next part is PUMP-2. Nine sub-assemblies push the counter to two digits,
    // giving _10. A file of the other type with the same base never blocks the counter. A name
    // that is only _00 leaves an empty base, giving -1.PRT. An _00 inside a name is kept.
    const std::vector<Case> cases = {
        {"part: _00 is cut", "pump_00", {}, "press NewPart\n", {"PUMP-1.PRT"}, "work/pump-1.prt.1"},
        {"two parts in a row", "pump_00", {}, "press NewPart\npress NewPart\n", {"PUMP-1.PRT", "PUMP-2.PRT"},
         "work/pump-2.prt.1"},
        {"part on disk is skipped", "pump_00", {"pump-1.prt.3"}, "press NewPart\n", {"PUMP-2.PRT"},
         "work/pump-2.prt.1"},
        {"an assembly of the part's name does not count", "pump", {"pump-1.asm.1"}, "press NewPart\n",
         {"PUMP-1.PRT"}, "work/pump-1.prt.1"},
        {"sub-assembly", "pump_00", {}, "press NewAsm\n", {"PUMP_01.ASM"}, "work/pump_01.asm.1"},
        {"sub-assembly after nine", "pump_00",
         {"pump_01.asm.1", "pump_02.asm.1", "pump_03.asm.1", "pump_04.asm.1", "pump_05.asm.1", "pump_06.asm.1",
          "pump_07.asm.1", "pump_08.asm.1", "pump_09.asm.1"},
         "press NewAsm\n", {"PUMP_10.ASM"}, "work/pump_10.asm.1"},
        {"a part of the sub-assembly's name does not count", "pump_00", {"pump_01.prt.1"}, "press NewAsm\n",
         {"PUMP_01.ASM"}, "work/pump_01.asm.1"},
        {"sheet metal", "pump", {}, "press NewSmt\n", {"PUMP-1.PRT"}, "work/pump-1.prt.1"},
        {"name that is just _00", "_00", {}, "press NewPart\n", {"-1.PRT"}, "work/-1.prt.1"},
        {"_00 inside the name stays", "a_00b", {}, "press NewPart\n", {"A_00B-1.PRT"}, "work/a_00b-1.prt.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h, c.assembly);
        // Only the names of these files matter to the counter, so they get placeholder content.
        for (auto& f : c.existing) h.write("work/" + f, "{}");
        // The trail ends with "show constraints" so the checks below can read the new component's
        // constraint line.
        Session r = h.play(std::string("click OK\n") + kOptions + "open " + c.assembly + ".asm\n" + c.presses +
                           "show constraints " + c.assembly + ".asm\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::vector<std::string> copied;
        // The name sits between the "model " prefix (6 characters) and " copied from ". Lines
        // without that phrase are skipped.
        for (auto& line : r.starting("model ")) {
            auto at = line.find(" copied from ");
            if (at != std::string::npos) copied.push_back(line.substr(6, at - 6));
        }
        EXPECT_EQ(copied, c.created) << r.text();
        EXPECT_TRUE(h.exists(c.file)) << r.text();
        // The host prints model names in upper case, so pump_00 is expected as PUMP_00.ASM.
        std::string upper_asm = c.assembly;
        for (auto& ch : upper_asm) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // Only the first created model is checked as component 6. No settings file is written
        // here, so its short name (label minus the 4-character extension) must show no
        // constraints.
        EXPECT_TRUE(r.has("component 6 " + c.created[0] + " assembled into " + upper_asm + ".ASM")) << r.text();
        EXPECT_TRUE(r.has("component 6 " + c.created[0].substr(0, c.created[0].size() - 4) + ": none")) << r.text();
        // A successful command shows no box. Without constraints it also never refreshes the model
        // tree.
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        EXPECT_TRUE(r.starting("model tree refreshed").empty()) << r.text();
        NoLeak(r);
    }
}

// The sheet-metal command runs first and takes counter 1. The part command then gets PUMP-2 from
// START.PRT. The file checks confirm the sheetmetal subtype and SMT_CSYS reach only the sheet
// copy.
TEST_P(NewModels, CopiesTheTemplateContent) {
    Host h(GetParam());
    Models(h);
    Session r = h.play(std::string("click OK\n") + kOptions + "open pump_00.asm\npress NewSmt\npress NewPart\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("model PUMP-1.PRT copied from SHEET.PRT")) << r.text();
    EXPECT_TRUE(r.has("model PUMP-2.PRT copied from START.PRT")) << r.text();
    EXPECT_NE(h.read("work/pump-1.prt.1").find("sheetmetal"), std::string::npos) << h.read("work/pump-1.prt.1");
    EXPECT_NE(h.read("work/pump-1.prt.1").find("SMT_CSYS"), std::string::npos);
    EXPECT_EQ(h.read("work/pump-2.prt.1").find("sheetmetal"), std::string::npos);
    // The assembly is not saved by the command.
    EXPECT_FALSE(h.exists("work/pump_00.asm.2")) << r.text();
    NoLeak(r);
}

TEST_P(NewModels, NameLengthLimit) {
    struct Case {
        const char* name;
        std::string assembly;
        const char* press;
        std::string box;     // expected box, "" none
        const char* copied;  // "" nothing copied
    };
    // The length rule counts the full new name: base plus "-1" for parts, or "_01" for
    // sub-assemblies. 31+2 and 30+3 give 33, which fails the 32 limit with kTooLong. 30+2 and 29+3
    // give exactly 32, which passes the rule, but the host then refuses the name and a box names
    // it without extension. 29+2 gives 31, which succeeds.
    const std::string n29(29, 'A'), n30(30, 'A'), n31(31, 'A');
    const std::vector<Case> cases = {
        {"part: 31 characters give 33", n31, "press NewPart\n", kTooLong, ""},
        {"sub-assembly: 30 characters give 33", n30, "press NewAsm\n", kTooLong, ""},
        {"part: 32 characters pass the rule; the host refuses the name", n30, "press NewPart\n",
         Box("\\t无法新建模型 " + n30 + "-1\\t"), ""},
        {"sub-assembly: 29 characters give 32", n29, "press NewAsm\n", Box("\\t无法新建模型 " + n29 + "_01\\t"), ""},
        {"part: 29 characters give 31", n29, "press NewPart\n", "", "-1.PRT copied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h, c.assembly);
        Session r = h.play(std::string("click OK\n") + kOptions + "open " + c.assembly + ".asm\n" + c.press);
        ASSERT_EQ(r.status, 0) << r.text();
        // An empty expected box means no box line may appear at all.
        if (c.box.empty()) {
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        } else {
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << r.text();
        }
        // An empty copied string means the command must stop before copying, assembling or writing
        // any file.
        if (c.copied[0]) {
            EXPECT_FALSE(r.containing(c.copied).empty()) << r.text();
        } else {
            EXPECT_TRUE(r.containing(" copied from ").empty()) << r.text();
            EXPECT_TRUE(r.containing(" assembled into ").empty()) << r.text();
            EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        }
        NoLeak(r);
    }
}

TEST_P(NewModels, TemplateAndEnvironmentFailures) {
    struct Case {
        const char* name;
        const char* setup;  // trail lines before the press
        const char* press;
        std::string box;
    };
    // The checks run in a different order per command. A part command checks the environment
    // before the template, so a part active with a missing part template shows kWrongEnv. A
    // sub-assembly command checks the template first, so a part active with a missing assembly
    // template shows kAsmTemplate. Failing ProConfigoptArrayGet with -1 yields the same box as an
    // unset part option.
    const std::vector<Case> cases = {
        {"part option not set", "open pump_00.asm\n", "press NewPart\n", kPartTemplate},
        {"assembly option not set", "open pump_00.asm\n", "press NewAsm\n", kAsmTemplate},
        {"sheet-metal option not set", "open pump_00.asm\n", "press NewSmt\n", kSmtTemplate},
        {"option unreadable", "fail ProConfigoptArrayGet -1\nopen pump_00.asm\n", "press NewPart\n", kPartTemplate},
        {"part template file missing", "option template_solidpart ../templates/none.prt\nopen pump_00.asm\n",
         "press NewPart\n", kPartTemplate},
        {"assembly template file missing", "option template_designasm ../templates/none.asm\nopen pump_00.asm\n",
         "press NewAsm\n", kAsmTemplate},
        {"sheet-metal template file missing",
         "option template_sheetmetalpart ../templates/none.prt\nopen pump_00.asm\n", "press NewSmt\n", kSmtTemplate},
        {"part active", "option template_solidpart ../templates/start.prt\nopen bolt.prt\n", "press NewPart\n",
         kWrongEnv},
        {"part active, sheet metal", "option template_sheetmetalpart ../templates/sheet.prt\nopen bolt.prt\n",
         "press NewSmt\n", kWrongEnv},
        {"part active and part template missing: environment first",
         "option template_solidpart ../templates/none.prt\nopen bolt.prt\n", "press NewPart\n", kWrongEnv},
        {"part active and assembly template missing: template first",
         "option template_designasm ../templates/none.asm\nopen bolt.prt\n", "press NewAsm\n", kAsmTemplate},
        {"part active, assembly template fine", "option template_designasm ../templates/start.asm\nopen bolt.prt\n",
         "press NewAsm\n", kWrongEnv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        // kOptions is left out on purpose. Only the case's setup line sets an option.
        Session r = h.play(std::string("click OK\n") + c.setup + c.press);
        ASSERT_EQ(r.status, 0) << r.text();
        // Exactly one box must appear, and nothing may be copied or written once a check fails.
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << r.text();
        EXPECT_TRUE(r.containing(" copied from ").empty()) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        NoLeak(r);
    }
}

TEST_P(NewModels, ManufacturingModelAndActivatedSubassembly) {
    Host h(GetParam());
    Models(h);
    // The manufacturing model now points at line.asm, whose only component (id 3) is pump_00.asm.
    // A part made while cell.mfg is active is named after cell but placed in LINE.ASM as component
    // 4. NewAsm with PUMP_00 activated inside line.asm is named after and placed into PUMP_00.ASM
    // as component 6.
    h.write("work/cell.mfg.1", "{\"assembly\":\"line.asm\"}");
    h.write("work/line.asm.1", "{\"features\":[{\"id\":3,\"type\":\"component\",\"model\":\"pump_00.asm\"}]}");
    Session r = h.play(std::string("click OK\n") + kOptions +
                       "open cell.mfg\npress NewPart\nopen line.asm\nactivate PUMP_00\npress NewAsm\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The name comes from the manufacturing model, the component goes into its assembly.
    EXPECT_TRUE(r.has("model CELL-1.PRT copied from START.PRT")) << r.text();
    EXPECT_TRUE(r.has("component 4 CELL-1.PRT assembled into LINE.ASM")) << r.text();
    EXPECT_TRUE(r.has("model PUMP_01.ASM copied from START.ASM")) << r.text();
    EXPECT_TRUE(r.has("component 6 PUMP_01.ASM assembled into PUMP_00.ASM")) << r.text();
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    NoLeak(r);
}

TEST_P(NewModels, CoordinateSystemConstraintBySetting) {
    struct Case {
        const char* name;
        const char* press;
        const char* section;
        std::string value;  // "<none>": no settings file
        bool constrained;
        std::string component;  // new model
        std::string comp_ref;   // its coordinate system
    };
    // Each command reads its own section: PrtAssembly, AsmAssembly or SmtAssembly. Only a value of
    // 1 constrains, and surrounding blanks are trimmed. A missing file, 0, another word, or 1
    // under another command's section all leave the component unconstrained.
    const std::vector<Case> cases = {
        {"part, no settings file", "press NewPart\n", "PrtAssembly", "<none>", false, "PUMP-1.PRT", ""},
        {"part, 0", "press NewPart\n", "PrtAssembly", "0", false, "PUMP-1.PRT", ""},
        {"part, another word", "press NewPart\n", "PrtAssembly", "yes", false, "PUMP-1.PRT", ""},
        {"part, 1 of another command", "press NewPart\n", "AsmAssembly", "1", false, "PUMP-1.PRT", ""},
        {"part, 1 with blanks", "press NewPart\n", "PrtAssembly", " 1 ", true, "PUMP-1.PRT", "PRT_CSYS_DEF"},
        {"sub-assembly, 1", "press NewAsm\n", "AsmAssembly", "1", true, "PUMP_01.ASM", "ASM_DEF_CSYS"},
        {"sheet metal, 1", "press NewSmt\n", "SmtAssembly", "1", true, "PUMP-1.PRT", "SMT_CSYS"},
        {"sheet metal, 0", "press NewSmt\n", "SmtAssembly", "0", false, "PUMP-1.PRT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        if (c.value != "<none>") Setting(h, c.section, c.value);
        Session r = h.play(std::string("click OK\n") + kOptions + "open pump_00.asm\n" + c.press +
                           "show constraints pump_00.asm\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("component 6 " + c.component + " assembled into PUMP_00.ASM")) << r.text();
        std::string short_name = c.component.substr(0, c.component.size() - 4);
        if (c.constrained) {
            // Only the 5.0C9 deliverable adds " orientation 1" to each reference line.
            const std::string orient = GetParam() == "5.0C9" ? " orientation 1" : "";
            // Exactly two reference lines are expected. The assembly side always uses
            // ASM_DEF_CSYS, and the component side uses the coordinate system of the template the
            // model came from.
            EXPECT_EQ(r.starting("constraint 6 "),
                      (std::vector<std::string>{
                          "constraint 6 assembly reference PUMP_00.ASM/csys:ASM_DEF_CSYS" + orient,
                          "constraint 6 component reference " + c.component + "/csys:" + c.comp_ref + orient}))
                << r.text();
            // Constrained components show 6 after the colon where unconstrained ones show none.
            // The tree is refreshed exactly once, for the assembly.
            EXPECT_TRUE(r.has("constraints of PUMP_00.ASM component 6: 6")) << r.text();
            EXPECT_TRUE(r.has("component 6 " + short_name + ": 6")) << r.text();
            EXPECT_EQ(r.starting("model tree refreshed"), std::vector<std::string>{"model tree refreshed PUMP_00.ASM"})
                << r.text();
        } else {
            EXPECT_TRUE(r.starting("constraint 6 ").empty()) << r.text();
            EXPECT_TRUE(r.starting("constraints of ").empty()) << r.text();
            EXPECT_TRUE(r.has("component 6 " + short_name + ": none")) << r.text();
            EXPECT_TRUE(r.starting("model tree refreshed").empty()) << r.text();
        }
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        // Neither outcome saves the assembly, so no version .2 appears.
        EXPECT_FALSE(h.exists("work/pump_00.asm.2")) << r.text();
        NoLeak(r);
    }
}

TEST_P(NewModels, MissingCoordinateSystemsLeaveTheComponentUnconstrained) {
    struct Case {
        const char* name;
        bool asm_csys;
        bool template_csys;
        const char* press;
        const char* section;
        std::string box;
    };
    const std::vector<Case> cases = {
        {"assembly without", false, true, "press NewPart\n", "PrtAssembly", kAsmNoCsys},
        {"part template without", true, false, "press NewPart\n", "PrtAssembly", kPartNoCsys},
        {"assembly template without", true, false, "press NewAsm\n", "AsmAssembly", kAsmTemplateNoCsys},
        {"both without: the assembly's text only", false, false, "press NewPart\n", "PrtAssembly", kAsmNoCsys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        // This rewrite drops the csys feature and keeps component 5, so the next id stays 6.
        if (!c.asm_csys) h.write("work/pump_00.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"bolt.prt\"}]}");
        // Both start templates are emptied, so one flag covers the part case and the sub-assembly
        // case.
        if (!c.template_csys) {
            h.write("templates/start.prt.1", "{}");
            h.write("templates/start.asm.1", "{}");
        }
        Setting(h, c.section, "1");
        Session r = h.play(std::string("click OK\n") + kOptions + "open pump_00.asm\n" + c.press +
                           "show constraints pump_00.asm\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // With the setting on, a missing coordinate system gives one box. The assembly's box wins
        // when both are missing. The new model is still written and assembled, only without
        // constraint or tree refresh.
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << r.text();
        EXPECT_FALSE(r.containing(" assembled into PUMP_00.ASM").empty()) << r.text();
        EXPECT_FALSE(r.starting("file written").empty()) << r.text();
        EXPECT_TRUE(r.starting("constraint 6 ").empty()) << r.text();
            EXPECT_TRUE(r.starting("constraints of ").empty()) << r.text();
        EXPECT_TRUE(r.starting("model tree refreshed").empty()) << r.text();
        NoLeak(r);
    }
}

// The references the command sets stay with the new component: the backup
// copy of the assembly names both coordinate systems, and reading that copy and saving it again keeps
// them. The older component without constraints keeps none.
TEST_P(NewModels, ConstraintReferencesAreSavedWithTheAssembly) {
    struct Case {
        const char* press;
        const char* section;
        const char* comp_ref;
    };
    const Case cases[] = {{"press NewPart\n", "PrtAssembly", "PRT_CSYS_DEF"},
                          {"press NewAsm\n", "AsmAssembly", "ASM_DEF_CSYS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        Host h(GetParam());
        Models(h);
        // The backup command writes into an existing folder, so both folders are made under the
        // host root before the trails run.
        for (const char* folder : {"/bak", "/bak2"}) std::filesystem::create_directories(h.root + folder);
        Setting(h, c.section, "1");
        // After the new model is made, BwBackup with ../bak writes a copy of the assembly there.
        Session r = h.play(std::string("click OK\n") + kOptions + "open pump_00.asm\n" + c.press +
                           "press BwBackup\nchoose ../bak\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // A second session opens that copy, shows its constraints and backs it up again into bak2.
        // This checks that a read and a resave round-trip the references.
        Session again = h.play("click OK\nopen ../bak/pump_00.asm\nshow constraints\npress BwBackup\nchoose ../bak2\n");
        ASSERT_EQ(again.status, 0) << again.text();
        // The section's first letter picks the expected short name: P for PrtAssembly gives
        // PUMP-1, otherwise PUMP_01.
        EXPECT_TRUE(again.has("component 6 " + std::string(c.section[0] == 'P' ? "PUMP-1" : "PUMP_01") + ": 6"))
            << again.text();
        for (const char* copy : {"bak/pump_00.asm.1", "bak2/pump_00.asm.1"}) {
            SCOPED_TRACE(copy);
            // Parsing without exceptions yields a non-object on bad text, which the next assertion
            // reports along with the raw file.
            nlohmann::json saved = nlohmann::json::parse(h.read(copy), nullptr, false);
            ASSERT_TRUE(saved.is_object()) << h.read(copy);
            const nlohmann::json& features = saved["features"];
            // The three features are the csys (1), the bolt component (5) and the new component
            // (6). The bolt must carry no constraints key.
            ASSERT_EQ(features.size(), 3u) << saved.dump();
            EXPECT_FALSE(features[1].contains("constraints")) << saved.dump();
            EXPECT_EQ(features[2]["id"], 6) << saved.dump();
            // The new component must hold exactly one constraint of type 6, pairing the assembly's
            // ASM_DEF_CSYS with the template's coordinate system.
            EXPECT_EQ(features[2]["constraints"],
                      nlohmann::json::parse(std::string("[{\"type\":6,\"asm_ref\":\"ASM_DEF_CSYS\",\"comp_ref\":\"") +
                                            c.comp_ref + "\"}]"))
                << saved.dump();
        }
        NoLeak(r);
        NoLeak(again);
    }
}

// A new model whose file cannot be written (a folder holds its name) is not
// assembled: a plain box names it and it leaves the session.
TEST_P(NewModels, UnsavedNewModelIsNamedNotAssembled) {
    struct Case {
        const char* command;
        const char* blocked;  // folder in the working directory
        const char* label;
    };
    // The folder takes the exact file name, version suffix included, that the command would write.
    // This makes the save fail.
    const Case cases[] = {{"NewPart", "pump-1.prt.1", "PUMP-1.PRT"},
                          {"NewAsm", "pump_01.asm.1", "PUMP_01.ASM"},
                          {"NewSmt", "pump-1.prt.1", "PUMP-1.PRT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Host h(GetParam());
        Models(h);
        // PrtAssembly is set for all three commands. The expected outcome is the same whether or
        // not a command reads that section.
        Setting(h, "PrtAssembly", "1");
        std::filesystem::create_directories(h.workdir + "/" + c.blocked);
        Session r = h.play(std::string("click OK\n") + kOptions + "open pump_00.asm\npress " + c.command +
                           "\nshow tree\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // The host reports the failed write, the plain box quotes the full label, nothing is
        // assembled or constrained, and the model is erased from the session.
        EXPECT_TRUE(r.has(std::string("file not written ") + c.blocked)) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{std::string("box plain \"新建模型“") + c.label +
                                                                "”无法保存，未装配到组件中\""})
            << r.text();
        EXPECT_TRUE(r.containing("assembled into").empty()) << r.text();
        EXPECT_TRUE(r.starting("constraints of ").empty()) << r.text();
        EXPECT_TRUE(r.has(std::string("model ") + c.label + " erased")) << r.text();
        NoLeak(r);
    }
}

// A new model the assembly refuses is saved but placed nowhere: a plain box
// names it.
TEST_P(NewModels, ANewModelTheAssemblyRefusesIsNamed) {
    Host h(GetParam());
    Models(h);
    Setting(h, "PrtAssembly", "1");
    // Failing ProAsmcompAssemble with -1 makes placement fail after the save has succeeded. The
    // file is expected on disk, and the plain box names the model.
    Session r = h.play(std::string("click OK\n") + kOptions +
                       "open pump_00.asm\nfail ProAsmcompAssemble -1\npress NewPart\nshow tree\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("file written pump-1.prt.1")) << r.text();
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box plain \"新建模型“PUMP-1.PRT”已保存，但无法装配到组件中\""})
        << r.text();
    EXPECT_TRUE(r.containing("assembled into").empty()) << r.text();
    EXPECT_TRUE(r.starting("constraints of ").empty()) << r.text();
    NoLeak(r);
}

// One instantiation per deliverable string returned by bwtest::deliverables().
INSTANTIATE_TEST_SUITE_P(Deliverables, NewModels, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
