// The parameter dialog: add, update and delete one parameter over a model
// set, the keyword exclusion and the stored settings, through the host.
#include <gtest/gtest.h>

#include <map>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// value is inserted as raw JSON. A string value must come with its quotes, as in "\"old\"", while
// numbers are passed bare.
std::string Param(const std::string& name, const std::string& type, const std::string& value, bool driven = false) {
    return "{\"name\":\"" + name + "\",\"type\":\"" + type + "\",\"value\":" + value +
           (driven ? ",\"driven\":true}" : "}");
}
// The part has parameters only and no surfaces. sheetmetal adds the subtype that the Smt choice
// selects.
std::string Part(const std::string& params = "", bool sheetmetal = false) {
    return std::string("{") + (sheetmetal ? "\"subtype\":\"sheetmetal\"," : "") + "\"parameters\":[" + params + "]}";
}
// Components by model file name, ids from 10.
std::string Asm(const std::vector<std::string>& models, const std::string& params = "") {
    std::string s = "{\"parameters\":[" + params + "],\"features\":[";
    int id = 10;
    for (size_t i = 0; i < models.size(); ++i)
        s += (i ? "," : "") + std::string("{\"id\":") + std::to_string(id++) + ",\"type\":\"component\",\"model\":\"" +
             models[i] + "\"}";
    return s + "]}";
}

// The parameter lines of the last "show params MODEL", by name.
std::map<std::string, std::string> ParamsOf(const Session& r, const std::string& model) {
    std::map<std::string, std::string> params;
    bool in = false;
    for (auto& l : r.lines) {
        if (l.rfind("params ", 0) == 0) {
            in = l.rfind("params " + model + ":", 0) == 0;
            if (in) params.clear();
        } else if (in && l.rfind("param ", 0) == 0) {
            auto sp = l.find(' ', 6);
            params[l.substr(6, sp - 6)] = l.substr(sp + 1);
        }
    }
    return params;
}
std::string ValueOf(const Session& r, const std::string& model, const std::string& name) {
    auto params = ParamsOf(r, model);
    auto it = params.find(name);
    // "none" means the model was shown without the parameter, or was never shown.
    return it == params.end() ? "none" : it->second;
}

const std::string kNoModel = "box plain \"当前模型中没有合适的子零件/组件\"";
// The box for a yes/no value the button refuses.
const std::string kBoolRefused = "box plain \"布尔类型参数值只可为'YES'或'NO',请重新输入!\"";

// TOP: SUB(SHARED, STD-001), SHARED, SHEET (sheet metal), asm_frame(my_std).
void Assembly(Host& h) {
    // SHARED.PRT is a component of both TOP and SUB. Only it carries KEEP, as integer 5.
    h.write("work/top.asm.1", Asm({"sub.asm", "shared.prt", "sheet.prt", "asm_frame.asm"}));
    h.write("work/sub.asm.1", Asm({"shared.prt", "std-001.prt"}));
    h.write("work/asm_frame.asm.1", Asm({"my_std.prt"}));
    h.write("work/shared.prt.1", Part(Param("KEEP", "integer", "5")));
    h.write("work/std-001.prt.1", Part());
    h.write("work/my_std.prt.1", Part());
    h.write("work/sheet.prt.1", Part("", true));
}
// Every model Assembly writes, in upper case as the transcript names them; ShowAll prints them in
// this order.
const std::vector<std::string> kModels = {"TOP.ASM",     "SUB.ASM",    "ASM_FRAME.ASM", "SHARED.PRT",
                                          "STD-001.PRT", "MY_STD.PRT", "SHEET.PRT"};
std::string ShowAll() {
    std::string s;
    for (auto& m : kModels) s += "show params " + m + "\n";
    return s;
}

class Params : public ::testing::TestWithParam<std::string> {};

// Traced from the cases: an integer keeps the leading number and drops the rest. "12.9" gives 12,
// "  -7x" gives -7 and "abc" gives 0. A real prints six decimals, so "1e3" gives 1000.000000. A
// string keeps blanks and "=". "yes" and "YeS" give true, while "NO" and empty give false. The
// typed name Val is read back as VAL.
TEST_P(Params, ValueTypesAreReadAsTheirTypeAsks) {
    struct Case {
        std::string type, text, expected;
    };
    const std::vector<Case> cases = {
        {"整数", "12.9", "integer 12"},      {"整数", "abc", "integer 0"},
        {"整数", "  -7x", "integer -7"},     {"实数", "1e3", "real 1000.000000"},
        {"实数", " -2.5mm", "real -2.500000"}, {"实数", "x", "real 0.000000"},
        {"字符串", "底板 t=3", "string \"底板 t=3\""}, {"是/否", "yes", "boolean true"},
        {"是/否", "YeS", "boolean true"},    {"是/否", "NO", "boolean false"},
        {"是/否", "", "boolean false"},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        h.write("work/a.asm.1", Asm({"p.prt"}));
        h.write("work/p.prt.1", Part());
        Session r = h.play("click OK\nopen a.asm\npress BwParams\nset ParaName Val\noption-menu PtypeOption \"" + c.type +
                           "\"\nset ParaValue \"" + c.text + "\"\nclick Add\nclose\nshow params A.ASM\nshow params P.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // With no radio set, both the assembly and its part get the value.
        EXPECT_EQ(ValueOf(r, "A.ASM", "VAL"), c.expected) << c.type << " " << c.text << "\n" << r.text();
        EXPECT_EQ(ValueOf(r, "P.PRT", "VAL"), c.expected) << c.type << " " << c.text;
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        EXPECT_TRUE(r.has("model tree refreshed A.ASM")) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// On a Western system (code page 1252) the four type names have no narrow
// form ("整数" and "实数" both come over as "??"): each is still told apart,
// and Add and Update write the value as its type asks.
TEST_P(Params, EachTypeIsToldApartOnAWesternSystem) {
    struct Case {
        std::string type, text, expected;
    };
    const std::vector<Case> cases = {
        {"整数", "12", "integer 12"},
        {"实数", "2.5", "real 2.500000"},
        {"字符串", "abc", "string \"abc\""},
        {"是/否", "YES", "boolean true"},
    };
    for (const Case& c : cases) {
        for (const char* button : {"Add", "Update"}) {
            SCOPED_TRACE(c.type + " " + button);
            Host h(GetParam());
            // Code page 1252 is set before the script runs, for this host only.
            h.options.codepage = 1252;
            h.write("work/a.asm.1", Asm({"p.prt"}));
            // Update finds a string to change; Add makes the parameter.
            h.write("work/p.prt.1", Part(std::string(button) == "Update" ? Param("VAL", "string", "\"old\"") : ""));
            Session r = h.play("click OK\nopen a.asm\npress BwParams\nradio TypeRadio Part\nset ParaName VAL\n"
                               "option-menu PtypeOption \"" + c.type + "\"\nset ParaValue \"" + c.text + "\"\nclick " +
                               button + "\nclose\nshow params P.PRT\n");
            ASSERT_EQ(r.status, 0) << r.text();
            EXPECT_EQ(ValueOf(r, "P.PRT", "VAL"), c.expected) << r.text();
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
            EXPECT_TRUE(r.has("model tree refreshed A.ASM")) << r.text();
            EXPECT_TRUE(r.starting("leak").empty()) << r.text();
        }
    }
}

// A host without the wide selection (answering -11 or -1) is read through
// the narrow name, which is whole on the Chinese system.
TEST_P(Params, AHostWithoutTheWideSelectionIsReadThroughTheNarrowName) {
    // Value 12 is read as each type: integer 12, real 12.000000, string "12". The yes/no case uses
    // NO, which gives false.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"整数", "integer 12"}, {"实数", "real 12.000000"}, {"字符串", "string \"12\""}, {"是/否", "boolean false"}};
    for (const char* status : {"-11", "-1"}) {
        for (const auto& [type, expected] : cases) {
            SCOPED_TRACE(type + " " + status);
            Host h(GetParam());
            h.write("work/a.asm.1", Asm({"p.prt"}));
            h.write("work/p.prt.1", Part(Param("VAL", "string", "\"old\"")));
            std::string value = type == "是/否" ? "NO" : "12";
            // The fail line makes the host's wide selection call answer the given status for the
            // rest of the script.
            Session r = h.play("click OK\nopen a.asm\nfail ProUIOptionmenuSelectedWnamesGet " + std::string(status) +
                               "\npress BwParams\nradio TypeRadio Part\nset ParaName VAL\noption-menu PtypeOption \"" +
                               type + "\"\nset ParaValue " + value + "\nclick Update\nclose\nshow params P.PRT\n");
            ASSERT_EQ(r.status, 0) << r.text();
            EXPECT_EQ(ValueOf(r, "P.PRT", "VAL"), expected) << r.text();
            EXPECT_TRUE(r.starting("box ").empty()) << r.text();
            EXPECT_TRUE(r.starting("leak").empty()) << r.text();
        }
    }
}

// Each refusal leaves everything as it was: A.ASM gets no parameter, P.PRT keeps integer 3, and no
// tree is refreshed. The name case is 33 characters against the limit of 31, and the string case
// is 81 against 80.
TEST_P(Params, RefusedValuesWriteNothing) {
    struct Case {
        std::string type, name, text, box;
    };
    const std::vector<Case> cases = {
        {"是/否", "Val", "no", kBoolRefused},
        {"是/否", "Val", "No", kBoolRefused},
        {"是/否", "Val", "true", kBoolRefused},
        {"整数", "ABCDEFGHIJKLMNOPQRSTUVWXYZ_ABCDEF", "1", "box plain \"参数名称长度不能超过31个字符,请重新输入!\""},
        {"字符串", "Val", std::string(81, 'x'), "box plain \"字符串类型参数值长度不能超过80个字符,请重新输入!\""},
    };
    for (const Case& c : cases) {
        for (const char* button : {"Add", "Update"}) {
            Host h(GetParam());
            h.write("work/a.asm.1", Asm({"p.prt"}));
            h.write("work/p.prt.1", Part(Param("VAL", "integer", "3")));
            Session r = h.play("click OK\nopen a.asm\npress BwParams\nset ParaName " + c.name +
                               "\noption-menu PtypeOption \"" + c.type + "\"\nset ParaValue \"" + c.text + "\"\nclick " +
                               button + "\nclose\nshow params A.ASM\nshow params P.PRT\n");
            ASSERT_EQ(r.status, 0) << r.text();
            EXPECT_TRUE(r.has(c.box)) << c.text << "\n" << r.text();
            EXPECT_EQ(ParamsOf(r, "A.ASM").size(), 0u) << r.text();
            EXPECT_EQ(ValueOf(r, "P.PRT", "VAL"), "integer 3");
            EXPECT_FALSE(r.has("model tree refreshed A.ASM"));
        }
    }
}

// A name the host refuses (a blank inside or in front, a tab, more than 31
// characters) is refused by each of the three buttons before anything is
// written: the model keeps its parameters and its tree is not refreshed.
TEST_P(Params, NamesTheHostRefusesAreRefusedFirst) {
    const std::string kIllegal = "box plain \"参数名称不合法,请重新输入!\"";
    const std::string kTooLong = "box plain \"参数名称长度不能超过31个字符,请重新输入!\"";
    struct Case {
        std::string name, box;
    };
    const std::vector<Case> cases = {
        {"R A", kIllegal},          {" OUT1", kIllegal},  {"外形 尺寸", kIllegal}, {"A\tB", kIllegal},
        {"A　B", kIllegal}, {std::string(32, 'N'), kTooLong},
    };
    for (const Case& c : cases) {
        // Delete is checked too: a refused name deletes nothing from P.PRT.
        for (const char* button : {"Add", "Update", "Delete"}) {
            Host h(GetParam());
            h.write("work/a.asm.1", Asm({"p.prt"}));
            h.write("work/p.prt.1", Part(Param("KEEP", "integer", "3")));
            Session r = h.play("click OK\nopen a.asm\npress BwParams\nradio TypeRadio AsmAndPart\nset ParaName \"" +
                               c.name + "\"\noption-menu PtypeOption 整数\nset ParaValue 5\nclick " + button +
                               "\nclose\nshow params A.ASM\nshow params P.PRT\n");
            ASSERT_EQ(r.status, 0) << r.text();
            EXPECT_EQ(r.starting("box "), std::vector<std::string>{c.box}) << button << " " << c.name << "\n" << r.text();
            EXPECT_TRUE(r.has("params A.ASM: none")) << r.text();
            EXPECT_EQ(ParamsOf(r, "P.PRT").size(), 1u) << r.text();
            EXPECT_EQ(ValueOf(r, "P.PRT", "KEEP"), "integer 3");
            EXPECT_FALSE(r.has("model tree refreshed A.ASM")) << r.text();
            EXPECT_TRUE(r.starting("leak").empty()) << r.text();
        }
    }
}

// A real is read as decimal digits only: "NaN", "inf" and hexadecimal are
// no number (0), one beyond a double's range is refused, a name of blanks
// is refused; the part then saves and is retrieved whole.
TEST_P(Params, RealsAndNamesAHostCannotKeepAreNotWritten) {
    const std::string kOutOfRange = "box plain \"实数类型参数值超出范围,请重新输入!\"";
    const std::string kNoName = "box plain \"参数名称不能为空,请重新输入!\"";
    struct Case {
        std::string name, type, text, box;  // box: "" for none
    };
    // Traced: "NaN", "inf", "-Infinity" and "0x10" read as 0. "1e-400" is below a double's range
    // and reads as 0, while 1e309 and -1e309 are refused with a box. " +.5e1x" reads as 5. The
    // three names that are empty or blanks are refused with kNoName.
    const std::vector<Case> cases = {
        {"R_NAN", "实数", "NaN", ""},          {"R_INF", "实数", "inf", ""},
        {"R_MINF", "实数", "-Infinity", ""},   {"R_HEX", "实数", "0x10", ""},
        {"R_BIG", "实数", "1e309", kOutOfRange}, {"R_NBIG", "实数", "-1e309", kOutOfRange},
        {"R_TINY", "实数", "1e-400", ""},      {"R_EXP", "实数", " +.5e1x", ""},
        {"  ", "字符串", "x", kNoName},         {"", "整数", "1", kNoName},
        {"\t", "是/否", "YES", kNoName},
    };
    // The six reals written; with the existing KEEP, P.PRT ends with seven parameters.
    const std::map<std::string, std::string> kept = {
        {"R_NAN", "real 0.000000"}, {"R_INF", "real 0.000000"}, {"R_MINF", "real 0.000000"},
        {"R_HEX", "real 0.000000"}, {"R_TINY", "real 0.000000"}, {"R_EXP", "real 5.000000"}};
    Host h(GetParam());
    h.write("work/a.asm.1", Asm({"p.prt"}));
    h.write("work/p.prt.1", Part(Param("KEEP", "real", "2.5")));
    std::string trail = "click OK\nopen a.asm\npress BwParams\nradio TypeRadio Part\n";
    for (const Case& c : cases)
        trail += "set ParaName \"" + c.name + "\"\noption-menu PtypeOption \"" + c.type + "\"\nset ParaValue \"" + c.text +
                 "\"\nclick Add\n";
    // The part is then renamed to p2. No "file not written" line may appear.
    trail += "close\nshow params P.PRT\nselect P\npress BwMdlRename\ntype p2\n";
    Session r = h.play(trail);
    ASSERT_EQ(r.status, 0) << r.text();
    std::vector<std::string> boxes;
    for (const Case& c : cases)
        if (!c.box.empty()) boxes.push_back(c.box);
    EXPECT_EQ(r.starting("box "), boxes) << r.text();
    auto params = ParamsOf(r, "P.PRT");
    EXPECT_EQ(params.size(), kept.size() + 1) << r.text();
    for (const auto& [name, value] : kept) EXPECT_EQ(ValueOf(r, "P.PRT", name), value) << name << "\n" << r.text();
    EXPECT_TRUE(r.has("model P.PRT renamed P2.PRT")) << r.text();
    EXPECT_TRUE(r.containing("file not written").empty()) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();

    // Retrieved again: the part and the assembly's component are whole.
    r = h.play("click OK\nopen a.asm\nshow tree\nshow params P2.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // No transcript line may start with "retrieve" when the assembly is opened again.
    EXPECT_TRUE(r.starting("retrieve").empty()) << r.text();
    EXPECT_EQ(ValueOf(r, "P2.PRT", "KEEP"), "real 2.500000") << r.text();
    for (const auto& [name, value] : kept) EXPECT_EQ(ValueOf(r, "P2.PRT", name), value) << name << "\n" << r.text();
    EXPECT_EQ(ParamsOf(r, "P2.PRT").size(), kept.size() + 1) << r.text();
}

TEST_P(Params, AddUpdateAndDeleteOverTheModelSet) {
    Host h(GetParam());
    Assembly(h);
    // TOP.ASM gets a KEEP that is driven, so every round must leave TOP's value at 1.
    h.write("work/top.asm.1", Asm({"sub.asm", "shared.prt", "sheet.prt", "asm_frame.asm"}, Param("KEEP", "integer", "1", true)));
    Session r = h.play("click OK\nopen top.asm\npress BwParams\nset ParaName keep\noption-menu PtypeOption 整数\n"
                       "set ParaValue 9\nclick Add\n" + ShowAll() + "show files work\nset ParaValue 10\nclick Update\n" +
                       ShowAll() + "click Delete\n" + ShowAll() + "close\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The session's transcript holds three rounds; read them apart.
    std::vector<Session> rounds(3);
    int round = -1;
    for (auto& l : r.lines) {
        if (l == "> show params TOP.ASM") ++round;
        if (round >= 0 && round < 3) rounds[round].lines.push_back(l);
    }
    // Add: an existing parameter keeps its value.
    EXPECT_EQ(ValueOf(rounds[0], "TOP.ASM", "KEEP"), "integer 1");
    EXPECT_EQ(ValueOf(rounds[0], "SHARED.PRT", "KEEP"), "integer 5");
    for (auto m : {"SUB.ASM", "ASM_FRAME.ASM", "STD-001.PRT", "MY_STD.PRT", "SHEET.PRT"})
        EXPECT_EQ(ValueOf(rounds[0], m, "KEEP"), "integer 9") << m << "\n" << r.text();
    // Update: a parameter a relation drives keeps its value, the others change.
    EXPECT_EQ(ValueOf(rounds[1], "TOP.ASM", "KEEP"), "integer 1");
    for (auto m : {"SUB.ASM", "SHARED.PRT", "STD-001.PRT", "SHEET.PRT"})
        EXPECT_EQ(ValueOf(rounds[1], m, "KEEP"), "integer 10") << m;
    // Delete: every one but the driven one.
    EXPECT_EQ(ValueOf(rounds[2], "TOP.ASM", "KEEP"), "integer 1");
    for (auto m : {"SUB.ASM", "SHARED.PRT", "MY_STD.PRT", "SHEET.PRT"}) EXPECT_EQ(ValueOf(rounds[2], m, "KEEP"), "none") << m;
    // Three refreshes, one for each of Add, Update and Delete.
    EXPECT_EQ(r.starting("model tree refreshed TOP.ASM").size(), 3u) << r.text();
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    // No "file written" line appears, even after "show files work".
    EXPECT_TRUE(r.starting("file written").empty()) << r.text();  // nothing saved
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(Params, UpdateAndDeleteLeaveModelsWithoutTheParameterAlone) {
    Host h(GetParam());
    Assembly(h);
    // Update of KEEP changes only SHARED.PRT, the one model that has it. Update and Delete of
    // Other find it nowhere and add nothing.
    Session r = h.play("click OK\nopen top.asm\npress BwParams\nset ParaName Keep\noption-menu PtypeOption 整数\n"
                       "set ParaValue 8\nclick Update\nset ParaName Other\nclick Update\nclick Delete\nclose\n" + ShowAll());
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(ValueOf(r, "SHARED.PRT", "KEEP"), "integer 8");
    for (auto& m : kModels)
        if (m != "SHARED.PRT") {
            EXPECT_TRUE(ParamsOf(r, m).empty()) << m << "\n" << r.text();
        }
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// Keywords set letter case aside as Windows does, over all of Unicode:
// Greek and full-width letters of either case leave their models out.
TEST_P(Params, KeywordsInGreekAndFullWidthLettersIgnoreCase) {
    Host h(GetParam());
    const std::string price = Param("PRICE", "integer", "7");
    // Each part's name begins with one keyword in the other case or width: Φ20 with φ2, φ30 with
    // Φ3, ｓｔｄ1 with ＳＴＤ. ok has no keyword.
    h.write("work/top.asm.1", Asm({"Φ20.prt", "φ30.prt", "ｓｔｄ1.prt", "ok.prt"}));
    for (const char* part : {"Φ20", "φ30", "ｓｔｄ1", "ok"}) h.write(std::string("work/") + part + ".prt.1", Part(price));
    Session r = h.play("click OK\nopen top.asm\npress BwParams\nradio TypeRadio Part\nset InputKeyWords \"φ2,Φ3,ＳＴＤ\"\n"
                       "set ParaName PRICE\nclick Delete\nclose\nshow params Φ20.PRT\nshow params φ30.PRT\n"
                       "show params ｓｔｄ1.PRT\nshow params OK.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    const auto shown = r.starting("params ");
    ASSERT_EQ(shown.size(), 4u) << r.text();
    // The three parts left out still show PRICE; only OK.PRT lost it.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(shown[i].find(": none"), std::string::npos) << r.text();
    EXPECT_EQ(shown[3], "params OK.PRT: none") << r.text();
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(Params, ModelSetsAndKeywords) {
    struct Case {
        std::string top, radio, keywords;
        std::vector<std::string> written;  // models that get the parameter; empty: the no-model box
    };
    // The cases show a keyword leaves out the models whose names begin with it. STD leaves out
    // STD-001 but not MY_STD, and ASM_ leaves out ASM_FRAME while its MY_STD is still written.
    // "s,m" leaves out every part.
    const std::vector<Case> cases = {
        {"top.asm", "AsmAndPart", "", {"TOP.ASM", "SUB.ASM", "ASM_FRAME.ASM", "SHARED.PRT", "STD-001.PRT", "MY_STD.PRT", "SHEET.PRT"}},
        {"top.asm", "Part", "", {"SHARED.PRT", "STD-001.PRT", "MY_STD.PRT", "SHEET.PRT"}},
        {"top.asm", "Asm", "", {"TOP.ASM", "SUB.ASM", "ASM_FRAME.ASM"}},
        {"top.asm", "Smt", "", {"SHEET.PRT"}},
        {"cell.mfg", "Asm", "", {"SUB.ASM", "ASM_FRAME.ASM"}},  // the manufacturing model's assembly is left out
        {"cell.mfg", "AsmAndPart", "std", {"TOP.ASM", "SUB.ASM", "ASM_FRAME.ASM", "SHARED.PRT", "MY_STD.PRT", "SHEET.PRT"}},
        {"top.asm", "AsmAndPart", "std，ASM_", {"TOP.ASM", "SUB.ASM", "SHARED.PRT", "MY_STD.PRT", "SHEET.PRT"}},
        {"top.asm", "Part", ",,STD,,", {"SHARED.PRT", "MY_STD.PRT", "SHEET.PRT"}},
        {"top.asm", "Part", "std, sh", {"SHARED.PRT", "MY_STD.PRT", "SHEET.PRT"}},  // " sh" keeps its space
        {"top.asm", "Part", "s,m", {}},                                              // every model left out: no box
        {"shared.prt", "AsmAndPart", "", {}},
        {"sub.asm", "Smt", "", {}},
        {"empty.asm", "Part", "", {}},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        Assembly(h);
        h.write("work/cell.mfg.1", "{\"assembly\":\"top.asm\"}");
        h.write("work/empty.asm.1", Asm({}));
        Session r = h.play("click OK\nopen " + c.top + "\npress BwParams\nradio TypeRadio " + c.radio +
                           "\nset InputKeyWords \"" + c.keywords +
                           "\"\nset ParaName NEW\noption-menu PtypeOption 字符串\nset ParaValue v\nclick Add\nclose\n" +
                           ShowAll());
        ASSERT_EQ(r.status, 0) << r.text();
        std::string label = c.top + " " + c.radio + " " + c.keywords;
        // The no-model box is expected only when the set is empty before keywords apply. A set
        // that keywords empty gives no box.
        bool none = c.written.empty() && c.keywords.empty();
        EXPECT_EQ(r.has(kNoModel), none) << label << "\n" << r.text();
        for (auto& m : kModels) {
            bool expected = std::find(c.written.begin(), c.written.end(), m) != c.written.end();
            EXPECT_EQ(ValueOf(r, m, "NEW"), expected ? "string \"v\"" : "none") << label << " " << m;
        }
        // Exactly one tree refresh, even when keywords left every model out; none when the
        // no-model box was shown.
        EXPECT_EQ(r.containing("model tree refreshed").size(), none ? 0u : 1u) << label << "\n" << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

TEST_P(Params, SettingsAreSavedByEveryButtonAndLoadedAtOpening) {
    Host h(GetParam());
    Assembly(h);
    h.write("work/p.prt.1", Part());
    // A fresh folder has no settings: the panels open empty. "是/否" refuses
    // the value, and the settings were saved before that.
    Session r = h.play("click OK\nopen top.asm\npress BwParams\nshow dialog\nset InputKeyWords \"a, b\"\n"
                       "set InputKeyWords2 zz\nset outlinePname \"外形 尺寸\"\nset shSizePname TF\ncheck BwOutlineOrder on\n"
                       "option-menu BwOutlineNum 3\nset ParaName X\noption-menu PtypeOption 是/否\nset ParaValue maybe\n"
                       "click Add\nset InputKeyWords changed\nclose\npress BwParams\nshow dialog\nclick Close\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has(kBoolRefused)) << r.text();
    auto panels = r.starting("InputPanel InputKeyWords");
    // Four lines, two from each show dialog: [0] and [1] from the first, [2] and [3] from the
    // second.
    ASSERT_EQ(panels.size(), 4u) << r.text();
    EXPECT_EQ(panels[0], "InputPanel InputKeyWords \"\"");
    EXPECT_EQ(panels[2], "InputPanel InputKeyWords \"a, b\"");   // closing did not save "changed"
    EXPECT_EQ(panels[3], "InputPanel InputKeyWords2 \"a, b\"");  // never stored itself
    // The file stores the name with its blank, as checked below. The dialog shows it without the
    // blank.
    EXPECT_TRUE(r.has("InputPanel outlinePname \"外形尺寸\"")) << r.text();  // stored values lose their spaces
    EXPECT_TRUE(r.has("InputPanel shSizePname \"TF\""));
    EXPECT_EQ(r.starting("CheckButton BwOutlineOrder").back(), "CheckButton BwOutlineOrder on");
    EXPECT_EQ(r.starting("OptionMenu BwOutlineNum").back(), "OptionMenu BwOutlineNum selected \"3\"");
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    // One section a setting, in the order they are written; the shipped file keeps its encoding.
    EXPECT_EQ(bwtest::Utf16FileText(h.read("plugin/text/BWconfig/BwParams.ini")),
              "[InputKeyWords]\r\ncontent=a, b\r\n[BwOutlineOrder]\r\ncontent=1\r\n[BwOutlineNum]\r\ncontent=3\r\n"
              "[outlinePname]\r\ncontent=外形 尺寸\r\n[shSizePname]\r\ncontent=TF\r\n");
}

// A save the settings file refuses is told once a button press (not once a
// key), and the button's own work goes on (the outline button's too); the
// file stays as it was.
TEST_P(Params, ASettingsSaveThatFailsIsToldOnceAPress) {
    // The save is refused in two ways: the settings file is made read-only, or
    // WritePrivateProfileStringW answers 5. In both, the file must stay byte for byte as it was
    // read.
    for (const char* refusal : {"readonly ../plugin/text/BWconfig/BwParams.ini\n", "fail WritePrivateProfileStringW 5\n"}) {
        SCOPED_TRACE(refusal);
        Host h(GetParam());
        Assembly(h);
        std::string before = h.read("plugin/text/BWconfig/BwParams.ini");
        Session r = h.play(std::string("click OK\nopen top.asm\n") + refusal +
                           "press BwParams\nset ParaName NEW\noption-menu PtypeOption 字符串\nset ParaValue v\n"
                           "set outlinePname OUT\nclick Add\nclick BwOutline\nclose\nshow params SHARED.PRT\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // The box names the file as a Z: path under the plugin folder, with bwconfig in lower
        // case.
        std::string path = "Z:" + h.plugin_dir + "/text/bwconfig/BwParams.ini";
        std::string quoted;
        // Each '/' becomes two backslash characters, the escaped form of one backslash in the
        // transcript's quoted box text.
        for (char c : path) quoted += c == '/' ? std::string("\\\\") : std::string(1, c);
        const std::string box = "box plain \"" + quoted + "设置保存失败，请确认该文件不是只读且所在文件夹允许写入\"";
        // Two boxes for two presses (Add and the outline button), although several panels were set
        // before them.
        EXPECT_EQ(r.starting("box plain"), std::vector<std::string>(2, box)) << r.text();
        EXPECT_EQ(r.containing("外形尺寸参数批量创建/更新完成").size(), 1u) << r.text();
        EXPECT_EQ(h.read("plugin/text/BWconfig/BwParams.ini"), before);
        EXPECT_EQ(ValueOf(r, "SHARED.PRT", "NEW"), "string \"v\"") << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

TEST_P(Params, StoredSettingsFillTheDialog) {
    struct Case {
        std::string order, check;
    };
    // "1" checks the order box. " 0 " and "x" both leave it off.
    for (const Case& c : std::vector<Case>{{"1", "on"}, {" 0 ", "off"}, {"x", "off"}}) {
        Host h(GetParam());
        h.write("work/a.asm.1", Asm({"p.prt"}));
        h.write("work/p.prt.1", Part());
        // The file lacks shSizePname, so that panel opens empty. " 2" selects "2", and "OUT LINE"
        // opens as OUTLINE.
        std::string ini = "[InputKeyWords]\r\ncontent=std， x\r\n[BwOutlineOrder]\r\ncontent=" + c.order +
                          "\r\n[BwOutlineNum]\r\ncontent= 2\r\n[outlinePname]\r\ncontent=OUT LINE\r\n";
        // The settings file is written in code page 936 and must still be read correctly.
        h.write("plugin/text/BWconfig/BwParams.ini", winsim::to_codepage(sim::wide(ini), 936));
        Session r = h.play("click OK\nopen a.asm\npress BwParams\nshow dialog\nclick Close\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("InputPanel InputKeyWords \"std， x\"")) << r.text();
        // InputKeyWords2 has no section of its own and shows the InputKeyWords value.
        EXPECT_TRUE(r.has("InputPanel InputKeyWords2 \"std， x\""));
        EXPECT_TRUE(r.has("InputPanel outlinePname \"OUTLINE\""));
        EXPECT_TRUE(r.has("InputPanel shSizePname \"\""));
        EXPECT_TRUE(r.has("CheckButton BwOutlineOrder " + c.check)) << r.text();
        EXPECT_TRUE(r.has("OptionMenu BwOutlineNum selected \"2\"")) << r.text();
    }
}

TEST_P(Params, ShippedSettingsNameTheOutlineAndSheetSizeParameters) {
    Host h(GetParam());
    h.write("work/a.asm.1", Asm({"p.prt"}));
    h.write("work/p.prt.1", Part());
    // The plugin folder's own settings file is left as written, so the dialog shows its values.
    Session r = h.play("click OK\nopen a.asm\npress BwParams\nshow dialog\nclick Close\n");
    ASSERT_EQ(r.status, 0) << r.text();
    for (const char* line : {"InputPanel InputKeyWords \"\"", "InputPanel outlinePname \"外形尺寸\"",
                             "InputPanel shSizePname \"图幅\"", "CheckButton BwOutlineOrder on",
                             "OptionMenu BwOutlineNum selected \"0\""})
        EXPECT_TRUE(r.has(line)) << line << "\n" << r.text();
}

TEST_P(Params, DialogFailures) {
    Host h(GetParam());
    h.write("work/a.asm.1", Asm({"p.prt"}));
    h.write("work/p.prt.1", Part());
    // The first press fails at dialog creation, and the failure is then turned off. With the array
    // allocation failing, Add shows its box once, while Update and Delete show none. P.PRT ends
    // with no parameters.
    Session r = h.play("click OK\nopen a.asm\nfail ProUIDialogCreate -1\npress BwParams\nfail ProUIDialogCreate off\n"
                       "fail ProArrayAlloc -1\npress BwParams\nset ParaName A\nclick Add\nclick Update\nclick Delete\n"
                       "close\nshow params P.PRT\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("box plain \"UIDialog Create error!\"")) << r.text();
    EXPECT_EQ(r.starting("box plain \"ProArray Alloc error\"").size(), 1u) << r.text();  // Add only
    EXPECT_TRUE(ParamsOf(r, "P.PRT").empty());
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// The suite runs once for each value bwtest::deliverables() returns.
INSTANTIATE_TEST_SUITE_P(Builds, Params, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
