// The host program's command lines as docs/trails.md writes them: the usage
// lines are read from the document, every placeholder gets a value, and the
// lines built from them run the host program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "bwtest.h"

namespace fs = std::filesystem;
using bwtest::Host;

namespace {

// One word of a usage line: an option with its placeholders, or a
// positional (no option, one placeholder).
struct Word {
    std::string option;
    std::vector<std::string> placeholders;
    bool optional = false;
    bool repeatable = false;  // "[...]..."
};
using Usage = std::vector<Word>;

// The usage lines of the "Running" section: "bwhost ..." and the lines
// indented below it.
std::vector<Usage> DocumentedUsages() {
    std::ifstream in(std::string(BW_SOURCE_DIR) + "/docs/trails.md");
    std::vector<std::string> texts;
    std::string line;
    bool running = false, block = false;
    while (std::getline(in, line)) {
        if (line == "## Running") running = true;
        else if (running && line.rfind("```", 0) == 0) {
            if (block) break;
            block = true;
        } else if (block && line.rfind("bwhost ", 0) == 0) texts.push_back(line.substr(7));
        else if (block && !texts.empty() && !line.empty() && line[0] == ' ') texts.back() += " " + line;
    }
    std::vector<Usage> out;
    for (auto& text : texts) {
        Usage u;
        // Words are "[--opt VALUE]", "[--opt VALUE]..." or a bare word.
        for (size_t at = 0; at < text.size();) {
            if (text[at] == ' ') {
                ++at;
                continue;
            }
            if (text[at] == '[' && text.find(']', at) != std::string::npos) {
                size_t close = text.find(']', at);
                std::istringstream parts(text.substr(at + 1, close - at - 1));
                Word w;
                parts >> w.option;
                for (std::string p; parts >> p;) w.placeholders.push_back(p);
                w.optional = true;
                at = close + 1;
                w.repeatable = text.compare(at, 3, "...") == 0;
                if (w.repeatable) at += 3;
                u.push_back(w);
                continue;
            }
            size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            std::string t = text.substr(at, end - at);
            at = end;
            if (t.rfind("--", 0) == 0) {
                u.push_back({t, {}, false, false});
            } else if (!u.empty() && !u.back().optional && !u.back().option.empty()) {
                u.back().placeholders.push_back(t);  // "--picture RES OUT.png"
            } else {
                u.push_back({"", {t}, false, false});
            }
        }
        out.push_back(u);
    }
    return out;
}

// A command line built from a usage: which options it gives, and how.
struct Line {
    std::vector<std::string> args;
    std::set<std::string> options;
    int repeats = 1;
    bool stdin_trail = false;
    std::string text() const {
        std::string s = "bwhost";
        for (auto& a : args) s += " " + a;
        return s + (stdin_trail ? " < TRAIL" : "");
    }
};

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class HostCommandLine : public ::testing::TestWithParam<std::string> {};

// Each documented usage runs: the options alone, each right before the trail
// (the repeatable ones too), all of them, the repeatable ones twice, with
// "--" before the trail, and the trail from standard input.
TEST_P(HostCommandLine, DocumentedUsageLinesRun) {
    const std::vector<Usage> usages = DocumentedUsages();
    ASSERT_EQ(usages.size(), 2u) << "docs/trails.md, Running: the usage lines were not found";

    Host h(GetParam());
    const std::string level = GetParam() == "5.0C3" ? "503" : "509";
    // The program is copied with a 5.0C9 plug-in folder beside it for its
    // default registration, so that no run writes into the build's folders.
    std::optional<Host> newer;
    if (GetParam() != "5.0C9") newer.emplace("5.0C9");
    const std::string bin = h.root + "/bin/bwhost";
    fs::create_directories(h.root + "/bin");
    fs::create_directories(h.root + "/plugins");
    fs::copy_file(std::string(BW_BUILD_DIR) + "/bin/bwhost", bin);
    fs::permissions(bin, fs::perms::owner_all);
    fs::create_directory_symlink(newer ? newer->plugin_dir : h.plugin_dir, h.root + "/plugins/Brasswork5.0C9");

    // Started in "start"; the working directory of --workdir is "work".
    h.write("start/p.prt.1", "{}");
    h.write("work/p.prt.1", "{}");
    h.write("session.trail", "click OK\nshow workdir\nopen p.prt\npress BwMdlNameCopy\n");
    h.write("config.pro", "! no options\n");
    h.write("probe/protk.dat", "name LevelProbe\nexec_file " + std::string(BW_BUILD_DIR) +
                                   "/lib/bw_level_probe.dll\ntext_dir " + h.plugin_dir + "/text\nstartup dll\nend\n");

    // Values of each placeholder, one per occurrence.
    const std::map<std::string, std::vector<std::string>> values = {
        {"--plugin REGISTRATION", {h.plugin_dir + "/protk.dat", h.root + "/probe/protk.dat"}},
        {"--workdir DIR", {h.workdir}},
        {"--profile DIR", {h.profile}},
        {"--config FILE", {h.root + "/config.pro"}},
        {"--version TEXT", {"Creo 7.0"}},
        {"--toolkit-level 509|503", {level}},
        {"--codepage N", {"936"}},
        {"--thread-codepage N", {"936"}},
        {"--fail FUNCTION=STATUS", {"OpenClipboard=5", "GlobalAlloc=5"}},
        {" TRAIL", {h.root + "/session.trail"}},
        {"--picture RES", {h.plugin_dir + "/text/resource/BwNewDrw.res"}},
        {"--picture OUT.png", {h.root + "/new.png"}},
    };
    auto value = [&](const Word& w, const std::string& placeholder, int occurrence) {
        auto it = values.find(w.option + " " + placeholder);
        if (it == values.end()) {
            ADD_FAILURE() << "docs/trails.md: no value for " << w.option << " " << placeholder;
            return std::string();
        }
        if (placeholder.find('|') != std::string::npos) {  // one of the alternatives written
            EXPECT_NE(("|" + placeholder + "|").find("|" + it->second[0] + "|"), std::string::npos) << placeholder;
        }
        return it->second[std::min<size_t>(occurrence, it->second.size() - 1)];
    };

    for (const Usage& usage : usages) {
        std::vector<const Word*> optional;
        for (auto& w : usage)
            if (w.optional) optional.push_back(&w);
        auto build = [&](size_t count, int repeats, bool dashes, bool from_stdin) {
            Line l;
            l.repeats = repeats;
            std::set<const Word*> given(optional.begin(), optional.begin() + count);
            for (auto& w : usage) {
                if (w.optional && !given.count(&w)) continue;
                if (w.option.empty()) {
                    if (dashes) l.args.push_back("--");
                    l.stdin_trail = from_stdin;
                    l.args.push_back(from_stdin ? "-" : Quoted(value(w, w.placeholders[0], 0)));
                    continue;
                }
                l.options.insert(w.option);
                for (int k = 0; k < (w.repeatable ? repeats : 1); ++k) {
                    l.args.push_back(w.option);
                    for (auto& p : w.placeholders) l.args.push_back(Quoted(value(w, p, k)));
                }
            }
            return l;
        };
        std::vector<Line> lines;
        for (size_t n = 0; n <= optional.size(); ++n) lines.push_back(build(n, 1, false, false));
        if (!optional.empty()) {
            lines.push_back(build(optional.size(), 2, false, false));
            lines.push_back(build(optional.size(), 2, true, false));
            lines.push_back(build(optional.size(), 2, false, true));
        }

        for (const Line& l : lines) {
            SCOPED_TRACE(l.text());
            // Each run starts on a fresh profile; the default one is $HOME/.bwhost.
            fs::remove_all(h.profile);
            fs::remove_all(h.root + "/.bwhost");
            fs::remove(h.root + "/new.png");
            std::string command = "cd " + Quoted(h.root + "/start") + " && HOME=" + Quoted(h.root) + " " + bin;
            for (auto& a : l.args) command += " " + a;
            if (l.stdin_trail) command += " < " + Quoted(h.root + "/session.trail");
            int status = -1;
            std::string out = bwtest::CommandOutput(command, &status);

            if (l.options.count("--picture")) {
                if (status == 3) {  // a host built without cairo says so
                    EXPECT_NE(out.find("without cairo"), std::string::npos) << out;
                    continue;
                }
                EXPECT_EQ(status, 0) << out;
                EXPECT_EQ(h.read("new.png").substr(1, 3), "PNG") << out;
                continue;
            }
            ASSERT_EQ(status, 0) << out;
            EXPECT_NE(out.find("application Brasswork started\n"), std::string::npos) << out;
            EXPECT_EQ(out.find("application LevelProbe") != std::string::npos,
                      l.options.count("--plugin") && l.repeats == 2)
                << out;
            std::string folder = l.options.count("--workdir") ? "work" : "start";
            // Backslashes are doubled in the quoted path.
            EXPECT_NE(out.find("\nworkdir \"Z:\\\\"), std::string::npos) << out;
            EXPECT_NE(out.find("\\\\" + folder + "\\\\\"\n"), std::string::npos) << out;
            EXPECT_NE(out.find(" shows P.PRT\n"), std::string::npos) << out;
            EXPECT_EQ(out.find("clipboard \"P\"") != std::string::npos, !l.options.count("--fail")) << out;
            EXPECT_TRUE(fs::exists(l.options.count("--profile") ? h.profile : h.root + "/.bwhost")) << out;
            EXPECT_EQ(out.find("leak"), std::string::npos) << out;
        }
    }
}

// A repeatable option without its value, or with two, is an error that says
// so; the trail is never taken for the option's value.
TEST_P(HostCommandLine, RepeatableOptionsTakeOneValueEach) {
    Host h(GetParam());
    h.write("session.trail", "show workdir\n");
    const std::string bin = std::string(BW_BUILD_DIR) + "/bin/bwhost";
    const std::string plugin = h.plugin_dir + "/protk.dat", trail = h.root + "/session.trail";
    struct Case {
        std::string args, error;
    } cases[] = {
        {"--plugin", "--plugin: 1 required TEXT missing"},
        {"--fail", "--fail: 1 required TEXT missing"},
        {"--plugin " + plugin + " " + plugin + " " + trail, "The following argument was not expected: " + trail},
        {"--fail OpenClipboard=5 GlobalAlloc=5 " + trail, "The following argument was not expected: " + trail},
        {"--fail OpenClipboard " + trail, "bwhost: --fail takes FUNCTION=STATUS, not 'OpenClipboard'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        int status = -1;
        std::string out = bwtest::CommandOutput(bin + " --profile " + h.profile + " " + c.args, &status);
        EXPECT_NE(status, 0) << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << out;
        EXPECT_EQ(out.find("application"), std::string::npos) << out;
    }
}

// A command line or registration the host cannot run with: one line that
// names what is wrong, with its status, and nothing run before it. A bad
// plug-in file is left to the loader, as a missing one, and the run goes on.
TEST_P(HostCommandLine, BadCommandLinesAndRegistrations) {
    Host h(GetParam());
    const std::string bin = std::string(BW_BUILD_DIR) + "/bin/bwhost";
    const std::string plugin = h.plugin_dir + "/protk.dat";
    fs::create_directories(h.root + "/folder");
    h.write("t.trail", "show workdir\n");
    const char controls[] = "wait 1\nfr\x1Bob\rx\x01y\0z\n";  // a NUL among them
    h.write("controls.trail", std::string(controls, sizeof controls - 1));
    h.write("folder.dat", "name Folder\nexec_file folder\nstartup dll\nend\n");
    h.write("missing.dat", "name Missing\nexec_file nothing.dll\nstartup dll\nend\n");
    h.write("keyword.dat", "name K\nexec_file x.dll\nstartdup dll\nend\n");
    struct Case {
        std::string args;
        int status;
        std::string first_line;  // of standard error and output, "ROOT" for the test's folder
    } cases[] = {
        {"--plugin PLUGIN ROOT/folder", 2, "bwhost: ROOT/folder: a folder, not a trail file"},
        {"--plugin PLUGIN --config ROOT/folder ROOT/t.trail", 2, "bwhost: --config ROOT/folder: a folder, not a file"},
        {"--plugin PLUGIN --config ROOT/none.pro ROOT/t.trail", 2, "bwhost: --config ROOT/none.pro: no such file"},
        {"--plugin ROOT/folder ROOT/t.trail", 2, "bwhost: --plugin ROOT/folder: a folder, not a file"},
        {"--plugin ROOT/none.dat ROOT/t.trail", 2, "bwhost: --plugin ROOT/none.dat: no such file"},
        {"--plugin PLUGIN --codepage 99999 ROOT/t.trail", 2,
         "bwhost: --codepage 99999: not a code page the host knows (437, 737, "},
        {"--plugin PLUGIN --thread-codepage 99999 ROOT/t.trail", 2,
         "bwhost: --thread-codepage 99999: not a code page the host knows (437, 737, "},
        {"--plugin PLUGIN --fail ProUIDialogCreat=-1 ROOT/t.trail", 2,
         "bwhost: --fail ProUIDialogCreat=-1: the host has no function ProUIDialogCreat to make fail"},
        {"--plugin PLUGIN --fail ProUIDialogCreate=4294967296 ROOT/t.trail", 2,
         "bwhost: --fail takes FUNCTION=STATUS, not 'ProUIDialogCreate=4294967296'"},
        {"--plugin PLUGIN --fail ProUIDialogCreate=-4294967297 ROOT/t.trail", 2,
         "bwhost: --fail takes FUNCTION=STATUS, not 'ProUIDialogCreate=-4294967297'"},
        {"--plugin PLUGIN --fail $'A\\x1b\\r=1' ROOT/t.trail", 2,
         "bwhost: --fail A\\x1B\\r=1: the host has no function A\\x1B\\r to make fail"},
        {"--plugin PLUGIN ROOT/controls.trail", 2, "ROOT/controls.trail:2: unknown verb 'fr\\x1Bob\\rx\\x01y\\x00z'"},
        {"--plugin ROOT/keyword.dat ROOT/t.trail", 2, "trail: ROOT/keyword.dat:3: unknown keyword 'startdup'"},
        {"--plugin ROOT/folder.dat ROOT/t.trail", 0,
         "application Folder failed to load: ROOT/folder: cannot read file data: Is a directory"},
        {"--plugin ROOT/missing.dat ROOT/t.trail", 0,
         "application Missing failed to load: ROOT/nothing.dll: cannot open shared object file: No such file or "
         "directory"},
    };
    auto fill = [&](std::string text) {
        for (auto [from, to] : {std::pair<std::string, std::string>{"PLUGIN", plugin}, {"ROOT", h.root}})
            for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove_all(h.profile);
        int status = -1;
        std::string out = bwtest::CommandOutput("cd " + Quoted(h.root) + " && /bin/bash -c " +
                                                    Quoted(bin + " --profile " + h.profile + " " + fill(c.args)),
                                                &status);
        EXPECT_EQ(status, c.status) << out;
        EXPECT_EQ(out.substr(0, out.find('\n')).rfind(fill(c.first_line), 0), 0u) << out;
        if (c.status != 0) {
            EXPECT_EQ(out.find("application"), std::string::npos) << out;
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        }
        if (c.first_line.rfind("bwhost:", 0) == 0) {
            EXPECT_FALSE(fs::exists(h.profile)) << out;
        }
    }
}

// exec_file and text_dir given as relative Windows paths, in another letter
// case than the folders have, load the plug-in and its texts.
TEST_P(HostCommandLine, RelativeWindowsPathsInARegistration) {
    Host h(GetParam());
    const std::string dll = "Brasswork" + GetParam() + ".dll";
    h.write("reg/protk.dat", "name Brasswork\nexec_file ..\\PLUGIN\\" + dll + "\ntext_dir ..\\Plugin\\text\n" +
                                 "startup dll\nend\n");
    h.options.registrations = {h.root + "/reg/protk.dat"};
    bwtest::Session r = h.play("click OK\nshow workdir\n");
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_TRUE(r.has("dialog BwInit.res opened")) << r.text();
    EXPECT_TRUE(r.has("application Brasswork started")) << r.text();
    EXPECT_TRUE(r.containing("failed").empty()) << r.text();
}

// A relative profile is the folder where it was given, though the session's
// working directory is elsewhere: the first-use counter advances from run to
// run, and nothing lands in the working directory.
TEST_P(HostCommandLine, RelativeProfileStaysWhereItWasGiven) {
    Host h(GetParam());
    fs::create_directories(h.root + "/start");
    h.write("session.trail", "click OK\nshow registry Software\\PTC\\Creo_Parametric BwReg\nshow workdir\n");
    const std::string command = "cd " + Quoted(h.root + "/start") + " && " + std::string(BW_BUILD_DIR) +
                                "/bin/bwhost --plugin " + Quoted(h.plugin_dir + "/protk.dat") +
                                " --workdir ../work --profile prof " + Quoted(h.root + "/session.trail");
    for (const char* counter : {"501", "502"}) {
        SCOPED_TRACE(counter);
        int status = -1;
        std::string out = bwtest::CommandOutput(command, &status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_NE(out.find("dialog BwInit.res opened"), std::string::npos) << out;
        EXPECT_NE(out.find("BwReg = \"" + std::string(counter) + "\""), std::string::npos) << out;
        EXPECT_NE(out.find("\\\\work\\\\\"\n"), std::string::npos) << out;
        EXPECT_TRUE(fs::exists(h.root + "/start/prof/registry.json")) << out;
        EXPECT_FALSE(fs::exists(h.root + "/work/prof")) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, HostCommandLine, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
