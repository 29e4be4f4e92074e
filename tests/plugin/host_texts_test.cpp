// The host's texts: what users and files bring into a transcript line stays
// in that line, and the files users save in an editor are read as saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bwtest.h"
#include "winsim.h"

using bwtest::Host;
using bwtest::Session;

namespace {

const char* const kBom = "\xEF\xBB\xBF";

std::string Windows(const std::string& linux_path) { return sim::utf8(winsim::to_windows(linux_path)); }

// Lines holding a control character other than a tab: each would be read as
// more than one line, or not as written.
std::vector<std::string> BrokenLines(const Session& r) {
    std::vector<std::string> out;
    for (auto& l : r.lines)
        if (std::any_of(l.begin(), l.end(), [](char c) {
                return c != '\t' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
            }))
            out.push_back(l);
    return out;
}

class HostTexts : public ::testing::TestWithParam<std::string> {};

// Names typed by the user, files on disk and texts of model files are
// written unquoted as before, with their control characters escaped.
TEST_P(HostTexts, ATextWithALineBreakKeepsItsLine) {
    struct Case {
        const char* what;
        std::string trail;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"a new name typed in the rename table",
         "open a.asm\npress BwRename\ncell mdl_list 2 new_name \"P\\nX\"\nclick StartRename\nclose\n",
         "retrieve P\\nX: not a model name of 1 to 31 characters"},
        {"a model opened by a name with a tab", "open \"b\\tc.prt\"\n",
         "retrieve b\\tc.prt: not a model name of 1 to 31 characters"},
        {"a file name on disk", "show files\n", "files \".\": a.asm.1 n.prt.1 p.prt.1 q.prt.1 x\\ny.txt"},
        {"a parameter name in a model file", "open n.prt\nshow params\n", "param A\\nB string \"v\""},
        {"a registry key typed in the trail", "show registry \"Software\\r\\nX\" v",
         "registry HKCU\\Software\\r\\nX v missing"},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        h.write("work/a.asm.1",
                "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
                "{\"id\":11,\"type\":\"component\",\"model\":\"q.prt\"}]}");
        h.write("work/p.prt.1", "{}");
        h.write("work/q.prt.1", "{}");
        h.write("work/n.prt.1", "{\"parameters\":[{\"name\":\"A\\nB\",\"type\":\"string\",\"value\":\"v\"}]}");
        h.write("work/x\ny.txt", "");
        Session r = h.play("click OK\n" + c.trail);
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.text();
        EXPECT_TRUE(r.has(c.line)) << c.what << "\n" << r.text();
        EXPECT_EQ(BrokenLines(r), std::vector<std::string>{}) << c.what;
        EXPECT_TRUE(r.containing("leak").empty()) << r.text();
    }
}

// A trail line is echoed as written: a stray carriage return inside it is
// escaped, the tabs that lay it out stay.
TEST_P(HostTexts, AnEchoedTrailLineStaysOneLine) {
    Host h(GetParam());
    Session r = h.play("click OK\noption\tpro_group_dir x\ry\nshow mode\n");
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_TRUE(r.has("> option\tpro_group_dir x\\ry")) << r.text();
    EXPECT_EQ(BrokenLines(r), std::vector<std::string>{});
}

// The reason of a trail line that does not fit is one line too.
TEST_P(HostTexts, AFaultyTrailLineIsReportedOnOneLine) {
    Host h(GetParam());
    Session r = h.play("click OK\npress \"Bw\\nRename\"\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.error, "test.trail:2: no menu button runs command 'Bw\\nRename'");
}

// Notepad saves with a byte-order mark and CRLF line ends: the registration,
// the host's configuration and the trail are read as if it were not there.
TEST_P(HostTexts, FilesSavedWithAByteOrderMarkAreRead) {
    enum Marked { kRegistration, kConfig, kTrail };
    for (Marked marked : {kRegistration, kConfig, kTrail}) {
        Host h(GetParam());
        auto saved = [&](const std::string& text, Marked file) {
            std::string crlf;
            for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
            return (marked == file ? kBom : "") + crlf;
        };
        h.write("plugin/protk.dat", saved(h.read("plugin/protk.dat"), kRegistration));
        h.write("config.pro", saved("pro_material_dir " + Windows(h.root + "/lib") + "\n", kConfig));
        h.options.config = h.root + "/config.pro";
        h.write("work/p.prt.1", "{}");
        Session r = h.play(saved("click OK\nopen p.prt\npress SetMat\ncancel\n", kTrail));
        ASSERT_EQ(r.status, 0) << marked << ": " << r.error << "\n" << r.text();
        EXPECT_TRUE(r.has("application Brasswork started")) << marked << "\n" << r.text();
        auto chooser = r.starting("chooser open \"请选择材料\"");
        ASSERT_EQ(chooser.size(), 1u) << marked << "\n" << r.text();
        EXPECT_NE(chooser[0].find(" folder " + sim::q(Windows(h.root + "/lib")) + " "), std::string::npos)
            << marked << ": " << chooser[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, HostTexts, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
