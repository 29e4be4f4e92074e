// The plug-in's settings files as files: a value never breaks its file, the
// shipped files read and save alike on every system code page, and a plug-in
// installed however deep takes no other folder's files for its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace fs = std::filesystem;

namespace {

const char* const kConfig = "plugin/BWconfig/BwConfig.ini";
const char* const kParams = "plugin/text/BWconfig/BwParams.ini";

Session Start(Host& h, const std::string& trail) { return h.play("click OK\n" + trail); }

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// A trail's quoted word: "\r" and "\n" as escapes.
std::string Quoted(const std::string& text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '\n') q += "\\n";
        else if (c == '\r') q += "\\r";
        else if (c == '\\') q += "\\\\";
        else q += c;
    }
    return q + "\"";
}

struct Break {
    const char* what;
    const char* text;
};
const Break kBreaks[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};

class SettingsFiles : public ::testing::TestWithParam<std::string> {};

// Saved twice, a value typed with a line break keeps the file to one
// section and key a setting; the value is cut at the break, and the next
// start reads what was kept.
TEST_P(SettingsFiles, AValueWithALineBreakIsWrittenAsOneLine) {
    for (const Break& b : kBreaks) {
        SCOPED_TRACE(b.what);
        Host h(GetParam());
        const std::string typed = std::string("C:\\tp\\a1.drw") + b.text + "[RmbDisable]" + b.text + "value=1";
        Session r = Start(h, "press BwConfig\nset A0Asmpath " + Quoted(typed) + "\nclick save\nclick save\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.starting("box").empty()) << r.text();
        std::string ini = bwtest::Utf16FileText(h.read(kConfig));
        EXPECT_EQ(Count(ini, "[RmbDisable]"), 1) << ini;
        EXPECT_EQ(Count(ini, "[A0Asmpath]"), 1) << ini;
        EXPECT_EQ(Count(ini, "\r\nvalue=") + Count(ini, "\r\npath="), 22) << ini;
        EXPECT_NE(ini.find("[A0Asmpath]\r\npath=C:\\tp\\a1.drw\r\n[A0Prtpath]"), std::string::npos) << ini;
        EXPECT_NE(ini.find("[RmbDisable]\r\nvalue=0\r\n"), std::string::npos) << ini;

        r = Start(h, "press BwConfig\nshow dialog\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("InputPanel A0Asmpath \"C:\\\\tp\\\\a1.drw\"")) << r.text();
        EXPECT_TRUE(r.has("RadioGroup RmbDisable selected \"0\"")) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// The same for the parameter dialog's settings, saved by each working button
// into the shipped file (which keeps its encoding).
TEST_P(SettingsFiles, AParameterSettingWithALineBreakIsWrittenAsOneLine) {
    for (const Break& b : kBreaks) {
        SCOPED_TRACE(b.what);
        Host h(GetParam());
        h.write("work/p.prt.1", "{\"parameters\":[]}");
        const std::string typed = std::string("外形尺寸") + b.text + "[InputKeyWords]" + b.text + "content=std";
        Session r = Start(h, "open p.prt\npress BwParams\nset outlinePname " + Quoted(typed) +
                                 "\nclick BwOutline\nclick BwOutline\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::string ini = bwtest::Utf16FileText(h.read(kParams));
        for (const char* section : {"[InputKeyWords]", "[BwOutlineOrder]", "[BwOutlineNum]", "[outlinePname]", "[shSizePname]"})
            EXPECT_EQ(Count(ini, section), 1) << section << "\n" << ini;
        EXPECT_EQ(Count(ini, "content="), 5) << ini;
        EXPECT_NE(ini.find("[outlinePname]\r\ncontent=外形尺寸\r\n[shSizePname]"), std::string::npos) << ini;

        r = Start(h, "open p.prt\npress BwParams\nshow dialog\nclick Close\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("InputPanel outlinePname \"外形尺寸\"")) << r.text();
        EXPECT_TRUE(r.has("InputPanel InputKeyWords \"\"")) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// The shipped settings name their parameters in Chinese on a system set to
// UTF-8 and on a Western one, and a save writes them back as they were; a
// file the user keeps in the Chinese code page stays in it.
TEST_P(SettingsFiles, ChineseSettingsSurviveTheSystemCodePage) {
    struct Case {
        const char* what;
        unsigned codepage;
        bool users_own_file;  // the user's BwParams.ini in code page 936
    };
    const Case cases[] = {
        {"shipped, UTF-8 system", 65001, false},
        {"shipped, Western system", 1252, false},
        {"user's own file, Chinese system", 936, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h(GetParam());
        h.options.codepage = c.codepage;
        h.write("work/a.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"}]}");
        h.write("work/p.prt.1", "{\"parameters\":[],\"surfaces\":[{\"id\":1,\"min\":[0,0,0],\"max\":[3,2,1]}]}");
        h.write("work/p.drw.1", "{\"sheets\":[{\"size\":\"A4\"}],\"models\":[\"P.PRT\"]}");
        if (c.users_own_file)
            h.write(kParams, winsim::to_codepage(sim::wide("[InputKeyWords]\r\ncontent=\r\n[BwOutlineOrder]\r\ncontent=1\r\n"
                                                           "[BwOutlineNum]\r\ncontent=0\r\n[outlinePname]\r\n"
                                                           "content=外形尺寸\r\n[shSizePname]\r\ncontent=图幅\r\n"),
                                                936));
        const std::string before = h.read(kParams);
        Session r = Start(h, "open a.asm\npress BwParams\nshow dialog\nradio TypeRadio2 Part\nclick BwOutline\n"
                             "click BwSheetSize\nclose\nshow params P.PRT\npress BwBom\nshow table bom_list\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("InputPanel outlinePname \"外形尺寸\"")) << r.text();
        EXPECT_TRUE(r.has("InputPanel shSizePname \"图幅\"")) << r.text();
        EXPECT_TRUE(r.has("param 外形尺寸 string \"3×2×1\"")) << r.text();
        EXPECT_TRUE(r.has("param 图幅 string \"A4\"")) << r.text();
        if (!c.users_own_file) {
            EXPECT_TRUE(r.has("table bom_list: \"序号\" \"模型名称\" \"模型数量\" \"DESCRIPTION\" \"MATERIAL\" \"MASS\""))
                << r.text();
        }
        EXPECT_EQ(h.read(kParams), before);  // written back as it was, in its own encoding
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// Template paths as long as Windows paths go come back whole: saved,
// shown at the next opening and saved again unchanged.
TEST_P(SettingsFiles, LongTemplatePathsComeBackWhole) {
    for (size_t length : {255u, 259u}) {
        SCOPED_TRACE(length);
        Host h(GetParam());
        std::string head = "C:\\模板\\";
        std::string tail = "\\A0.drw";
        const std::wstring wide_head = sim::wide(head), wide_tail = sim::wide(tail);
        const std::string path = head + std::string(length - wide_head.size() - wide_tail.size(), 'x') + tail;
        ASSERT_EQ(sim::wide(path).size(), length);
        Session r = Start(h, "press BwConfig\nset A0Asmpath " + Quoted(path) + "\nset A4HPrtpath " + Quoted(path) +
                                 "\nclick save\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        for (int round = 0; round < 2; ++round) {
            r = Start(h, "press BwConfig\nshow dialog\nclick save\nclose\n");
            ASSERT_EQ(r.status, 0) << r.text();
            EXPECT_TRUE(r.has("InputPanel A0Asmpath " + sim::q(path))) << r.text();
            EXPECT_TRUE(r.has("InputPanel A4HPrtpath " + sim::q(path))) << r.text();
            std::string ini = bwtest::Utf16FileText(h.read(kConfig));
            EXPECT_NE(ini.find("[A0Asmpath]\r\npath=" + path + "\r\n"), std::string::npos) << ini;
            EXPECT_NE(ini.find("[A4HPrtpath]\r\npath=" + path + "\r\n"), std::string::npos) << ini;
            EXPECT_TRUE(r.starting("leak").empty()) << r.text();
        }
    }
}

// BwNewDrw takes a template path of 259 characters as stored; one longer
// than the host's paths names no template it can open and is told so.
TEST_P(SettingsFiles, BwNewDrwUsesALongTemplatePathWhole) {
    Host h(GetParam());
    h.write("work/p.prt.1", "{}");
    const std::string folder = h.root + "/t/";
    const std::string file = "/a4h_prt.drw";
    const size_t used = winsim::to_windows(folder + "x" + file).size() - 1;
    ASSERT_LT(used, 259u);
    const std::string deep = folder + std::string(259 - used, 'x');
    h.write(deep.substr(h.root.size() + 1) + file + ".1", "{\"sheets\":[{\"size\":\"A4H\"}]}");
    const std::string path = sim::utf8(winsim::to_windows(deep + file));
    ASSERT_EQ(sim::wide(path).size(), 259u);
    const std::string too_long = path.substr(0, path.size() - file.size()) + "\\" + std::string(40, 'y') + "\\a4h_prt.drw";
    Session r = Start(h, "press BwConfig\nset A4HPrtpath " + Quoted(path) + "\nset A3Prtpath " + Quoted(too_long) +
                             "\nclick save\nclose\nopen p.prt\npress BwNewDrw\nradio RadioSize A3\nradio RadioType prt\n"
                             "click BwCreateDrw\nradio RadioSize A4H\nclick BwCreateDrw\nshow drawing\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    std::string escaped;
    for (char ch : too_long) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box product \"当前模板无法检索，请检查模板设置是否正确。\\n" +
                                                           escaped + "\" caption \"Brasswork 设计工具\""})
        << r.text();
    EXPECT_TRUE(r.has("drawing P.DRW models P.PRT current-sheet 1")) << r.text();
    EXPECT_TRUE(r.has("sheet 1 size A4H format none")) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// The first save makes BwConfig.ini as the shipped files are, UTF-16LE with
// its mark, so a Chinese template path typed on a Western system comes back
// as typed; a file the user already has keeps its encoding.
TEST_P(SettingsFiles, TheFirstSaveKeepsEveryCharacter) {
    const std::string path = "C:\\图框\\a1 装配.drw";
    for (bool users_own_file : {false, true}) {
        SCOPED_TRACE(users_own_file ? "user's own ANSI file" : "first save");
        Host h(GetParam());
        h.options.codepage = 1252;
        ASSERT_FALSE(h.exists(kConfig));
        const std::string own = "[SetLastDir]\r\nvalue=0\r\n";
        if (users_own_file) h.write(kConfig, own);
        Session r = Start(h, "press BwConfig\nset A1Asmpath " + Quoted(path) + "\nset A1Prtpath " + Quoted("C:\\tp\\a1.drw") +
                                 "\nclick save\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.starting("box").empty()) << r.text();
        std::string bytes = h.read(kConfig);
        if (users_own_file) {
            // Still ANSI: what code page 1252 lacks is lost, as Windows loses it.
            EXPECT_EQ(bytes.rfind(own, 0), 0u) << bytes;
            EXPECT_NE(bytes.find("[A1Prtpath]\r\npath=C:\\tp\\a1.drw\r\n"), std::string::npos) << bytes;
            continue;
        }
        std::string ini = bwtest::Utf16FileText(bytes);
        EXPECT_EQ(ini.rfind("[SetLastDir]\r\nvalue=", 0), 0u) << ini;
        EXPECT_NE(ini.find("[A1Asmpath]\r\npath=" + path + "\r\n"), std::string::npos) << ini;
        r = Start(h, "press BwConfig\nshow dialog\nclose\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("InputPanel A1Asmpath " + sim::q(path))) << r.text();
        EXPECT_TRUE(r.has("InputPanel A1Prtpath " + sim::q("C:\\tp\\a1.drw"))) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// Every settings file the plug-in ships is UTF-16LE with its byte-order mark.
TEST_P(SettingsFiles, ShippedSettingsAreUtf16WithTheirMark) {
    Host h(GetParam());
    for (const char* file : {"plugin/BWconfig/BwBom.ini", "plugin/BWconfig/BwDrawingsIni.ini",
                             "plugin/BWconfig/BwRename.ini", "plugin/text/BWconfig/BwConfig.ini", kParams,
                             "plugin/text/BWconfig/BwUGColor.ini"}) {
        std::string text = bwtest::Utf16FileText(h.read(file));
        EXPECT_EQ(text.rfind("[", 0), 0u) << file << ": " << text.substr(0, 60);
    }
    EXPECT_NE(bwtest::Utf16FileText(h.read("plugin/BWconfig/BwDrawingsIni.ini")).find("content=图号,名称"),
              std::string::npos);
}

// The plug-in installed under a path longer than MAX_PATH: its own folder
// is found, and no folder above it (each with settings of its own) is shown
// or changed, at start-up, in the settings dialog or at shut-down.
TEST_P(SettingsFiles, APluginFolderDeeperThanMaxPathUsesOnlyItsOwnFiles) {
    for (size_t depth : {300u, 1000u}) {
        SCOPED_TRACE(depth);
        Host h(GetParam());
        std::string folder = h.root + "/parent";
        std::vector<std::string> above;
        while (winsim::to_windows(folder + "/plugin/Brasswork5.0C9.dll").size() < depth) {
            above.push_back(folder);
            folder += "/" + std::string(37, 'd');
        }
        above.push_back(folder);
        const std::string plugin = folder + "/plugin";
        fs::create_directories(folder);
        fs::rename(h.plugin_dir, plugin);
        h.options.registrations = {plugin + "/protk.dat"};
        // Settings of their own in every folder above: a template path, the
        // last directory kept, and where that directory was.
        fs::create_directories(h.root + "/elsewhere");
        const std::string elsewhere = sim::utf8(winsim::to_windows(h.root + "/elsewhere"));
        for (const std::string& f : above) {
            fs::create_directories(f + "/BWconfig");
            std::ofstream(f + "/BWconfig/BwConfig.ini", std::ios::binary)
                << "[A0Asmpath]\r\npath=PARENT\r\n[SetLastDir]\r\nvalue=1\r\n";
            std::ofstream(f + "/BWconfig/Brasswork.ini", std::ios::binary) << elsewhere;
        }
        auto snapshot = [&] {
            std::string all;
            for (const std::string& f : above)
                for (const char* rel : {"/BWconfig/BwConfig.ini", "/BWconfig/Brasswork.ini"})
                    all += h.read(f.substr(h.root.size() + 1) + rel) + "|";
            return all;
        };
        const std::string before = snapshot();

        Session r = Start(h, "press BwConfig\nshow dialog\nradio SetLastDir 1\nclick save\nclose\nwait 2000\n"
                             "show workdir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("InputPanel A0Asmpath \"\"")) << r.text();
        EXPECT_TRUE(r.has("RadioGroup SetLastDir selected \"0\"")) << r.text();
        EXPECT_TRUE(r.starting("box").empty()) << r.text();
        EXPECT_TRUE(r.has("workdir " + sim::q(sim::utf8(winsim::to_windows(h.workdir, true))))) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
        // The plug-in's own folder holds what it saved and the directory it kept.
        std::string own = bwtest::Utf16FileText(h.read(plugin.substr(h.root.size() + 1) + "/BWconfig/BwConfig.ini"));
        EXPECT_NE(own.find("[SetLastDir]\r\nvalue=1\r\n"), std::string::npos) << own;
        EXPECT_EQ(h.read(plugin.substr(h.root.size() + 1) + "/BWconfig/Brasswork.ini"),
                  sim::utf8(winsim::to_windows(h.workdir, true)));
        EXPECT_EQ(snapshot(), before);
    }
}

// A plug-in that can't learn its folder reads no settings and writes none,
// anywhere, and says that it could not save.
TEST_P(SettingsFiles, APluginThatCannotLearnItsFolderUsesNoOtherFiles) {
    Host h(GetParam());
    h.write(kConfig, "[A0Asmpath]\r\npath=OWN\r\n");
    Session r = Start(h, "fail GetModuleFileNameW 5\npress BwConfig\nshow dialog\nclick save\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("InputPanel A0Asmpath \"\"")) << r.text();
    EXPECT_EQ(r.starting("box"), std::vector<std::string>{"box plain \"无法确定插件的设置文件夹，设置未保存\""}) << r.text();
    EXPECT_EQ(h.read(kConfig), "[A0Asmpath]\r\npath=OWN\r\n");
    EXPECT_FALSE(h.exists("plugin/BWconfig/Brasswork.ini"));
    EXPECT_FALSE(h.exists("work/BWconfig"));
    EXPECT_FALSE(fs::exists("/BWconfig"));  // a folder-less path would have been the drive's root
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

INSTANTIATE_TEST_SUITE_P(Builds, SettingsFiles, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
