// Toolkit levels through the host: an older host (toolkit level 503) refuses
// a plug-in file that calls a function of the newer level, naming it, and
// loads the older deliverable; the newer host loads both levels.
#include <gtest/gtest.h>

#include <algorithm>

#include "bwtest.h"
#include "sim/levels.h"

using bwtest::Host;
using bwtest::Session;

namespace {

const std::string kProbe = std::string(BW_BUILD_DIR) + "/lib/bw_level_probe.dll";

// Registers the probe, built at level 503 with its own declaration of
// ProConfigoptArrayGet, as the only application.
void ProbeOnly(Host& h) {
    h.write("probe/protk.dat", "name LevelProbe\nexec_file " + kProbe + "\ntext_dir " + h.plugin_dir +
                                   "/text\nstartup dll\nend\n");
    h.options.registrations = {h.root + "/probe/protk.dat"};
}

TEST(Levels, WhoLoadsWhat) {
    struct Case {
        const char* name;
        const char* deliverable;  // whose folder the host gets
        bool probe;               // the probe instead of the deliverable
        int level;                // the host's toolkit level
        const char* line;         // what the host says about the application
    };
    const Case cases[] = {
        {"older deliverable, older host", "5.0C3", false, 503, "application Brasswork started"},
        {"older deliverable, newer host", "5.0C3", false, 509, "application Brasswork started"},
        {"newer deliverable, newer host", "5.0C9", false, 509, "application Brasswork started"},
        {"call past the headers, newer host", "5.0C3", true, 509, "application LevelProbe started"},
        {"call past the headers, older host", "5.0C3", true, 503,
         "application LevelProbe failed to load: toolkit level 503 lacks ProConfigoptArrayGet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(c.deliverable);
        h.options.toolkit_level = c.level;
        if (c.probe) ProbeOnly(h);
        Session r = h.play(c.probe ? "show workdir\n" : "click OK\n");
        EXPECT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has(c.line)) << r.text();
        EXPECT_TRUE(r.containing("leak").empty()) << r.text();
    }
}

TEST(Levels, OlderHostNamesEveryNewerFunctionOfTheNewerDeliverable) {
    Host h("5.0C9");
    h.options.toolkit_level = 503;
    Session r = h.play("click OK\n");
    auto refused = r.starting("application Brasswork failed to load: toolkit level 503 lacks ");
    ASSERT_EQ(refused.size(), 1u) << r.text();
    for (const char* f : {"ProConfigoptArrayGet", "ProConfigoptionGet", "ProFileMdlnameOpen", "ProMdlnameRetrieve",
                          "ProParameterWithUnitsCreate", "ProSurfaceSideAppearancepropsSet"})
        EXPECT_NE(refused[0].find(f), std::string::npos) << f << "\n" << r.text();
    // Nothing of the file ran: no notice, no menu.
    EXPECT_TRUE(r.starting("dialog BwInit.res").empty()) << r.text();
    EXPECT_TRUE(r.starting("application Brasswork started").empty()) << r.text();
}

TEST(Levels, UnknownLevelIsATrailError) {
    Host h("5.0C3");
    h.options.toolkit_level = 600;
    Session r = h.play("click OK\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.error.find("toolkit level 600 is neither 503 nor 509"), std::string::npos) << r.error;
}

TEST(Levels, SymbolsOfFilesThatAreNoPluginAreEmpty) {
    Host h("5.0C3");
    std::string elf = h.read("plugin/Brasswork5.0C3.dll");
    ASSERT_GT(elf.size(), 4096u);
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"text", "name Brasswork\n"},
        {"ELF header only", elf.substr(0, 64)},
        {"cut after the section table", elf.substr(0, elf.size() / 2)},
    };
    for (auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        h.write("bad.dll", bytes);
        EXPECT_TRUE(sim::functions_missing_at(h.root + "/bad.dll", 503).empty());
    }
    EXPECT_TRUE(sim::undefined_symbols(h.root + "/missing.dll").empty());
    // The whole file: its toolkit imports are those of its own level.
    auto symbols = sim::undefined_symbols(h.root + "/plugin/Brasswork5.0C3.dll");
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), "ProConfigoptGet"), symbols.end());
    EXPECT_TRUE(sim::functions_missing_at(h.root + "/plugin/Brasswork5.0C3.dll", 503).empty());
    EXPECT_EQ(sim::functions_missing_at(kProbe, 503), std::vector<std::string>{"ProConfigoptArrayGet"});
}

}  // namespace
