// Trail parsing and the host's answers to lines that do not fit.
#include <gtest/gtest.h>

#include <sstream>

#include "sim/player.h"

namespace {

struct BadTrail {
    const char* text;
    const char* error;  // expected "file:line: reason" start
};

class MalformedTrail : public ::testing::TestWithParam<BadTrail> {};

TEST_P(MalformedTrail, StopsWithFileAndLine) {
    const BadTrail& c = GetParam();
    std::string error;
    try {
        auto lines = sim::parse_trail(c.text, "t.trail");
        sim::HostOptions o;
        o.workdir = "/tmp";
        std::ostringstream err;
        int status = sim::run_session(o, lines, err);
        EXPECT_NE(status, 0);
        error = err.str();
    } catch (const sim::TrailError& e) {
        error = e.what();
    }
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedTrail,
    ::testing::Values(BadTrail{"show workdir\nfrobnicate now\n", "t.trail:2: unknown verb 'frobnicate'"},
                      BadTrail{"# comment\nset \"unterminated\n", "t.trail:2: unterminated quoted text"},
                      BadTrail{"type \"a\\q\"\n", "t.trail:1: unknown escape"},
                      BadTrail{"click OK\n", "t.trail:1: 'click' does not fit: nothing waits for the user"},
                      BadTrail{"wait soon\n", "t.trail:1: wait takes a whole number"},
                      BadTrail{"wait 99999999999\n", "t.trail:1: wait takes a whole number"},
                      BadTrail{"show nothing-like-this\n", "t.trail:1: cannot show 'nothing-like-this'"},
                      BadTrail{"exit\nshow workdir\n", "t.trail:2: line after exit"},
                      BadTrail{"press NoSuchCommand\n", "t.trail:1: no menu button runs command 'NoSuchCommand'"},
                      BadTrail{"fail ProMdlSave soon\n", "t.trail:1: fail: 'soon' is not a status"},
                      // Cut to 0 or -1 these would inject nothing or another status.
                      BadTrail{"fail ProMdlSave 4294967296\n", "t.trail:1: fail: '4294967296' is not a status"},
                      BadTrail{"fail ProMdlSave -4294967297\n", "t.trail:1: fail: '-4294967297' is not a status"},
                      BadTrail{"fail ProMdlSaev -1\n", "t.trail:1: fail: the host has no function ProMdlSaev to make fail"},
                      BadTrail{"fail ProMdlSaev off\n", "t.trail:1: fail: the host has no function ProMdlSaev to make fail"},
                      BadTrail{"fail CreateFileW done\n", "t.trail:1: fail: CreateFileW is no toolkit function"},
                      // A report is one line: its control characters are escaped, a NUL too.
                      BadTrail{"fr\x1Bob\rx\x01y\n", "t.trail:1: unknown verb 'fr\\x1Bob\\rx\\x01y'"},
                      BadTrail{"fail \"P\\r\x1B\" 1\n", "t.trail:1: fail: the host has no function P\\r\\x1B to make fail\n"}));

TEST(Trail, QuotesEscapesAndComments) {
    auto lines = sim::parse_trail("  set name \"a b\\t\\\"c\\\"\"  # trailing comment\n\n# only a comment\n"
                                  "select FRAME/BOLT#2\r\n",
                                  "t");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].verb, "set");
    ASSERT_EQ(lines[0].args.size(), 2u);
    EXPECT_EQ(lines[0].args[1], "a b\t\"c\"");
    EXPECT_EQ(lines[0].line, 1);
    EXPECT_EQ(lines[1].args[0], "FRAME/BOLT#2");  // '#' inside a word is not a comment
    EXPECT_EQ(lines[1].line, 4);
}

// A NUL no longer ends the report: what follows it is there too.
TEST(Trail, ReportsKeepWhatFollowsANul) {
    const std::string text("wait 1\nab\0cd\n", 13);
    try {
        sim::parse_trail(text, "t.trail");
        ADD_FAILURE() << "no error";
    } catch (const sim::TrailError& e) {
        EXPECT_EQ(std::string(e.what()), "t.trail:2: unknown verb 'ab\\x00cd'");
    }
}

// The topics read as documented: a missing file (or a folder) is "missing",
// and the root is one backslash, as the plug-in sees it.
TEST(Trail, ShowFileAndWorkdirAsDocumented) {
    sim::HostOptions o;
    o.workdir = "/";
    std::ostringstream err;
    auto lines = sim::parse_trail("show file gone.txt\nshow file tmp\nshow workdir\n", "t");
    ASSERT_EQ(sim::run_session(o, lines, err), 0) << err.str();
    EXPECT_EQ(sim::transcript(), (std::vector<std::string>{"> show file gone.txt", "file \"gone.txt\" missing",
                                                           "> show file tmp", "file \"tmp\" missing",
                                                           "> show workdir", "workdir \"Z:\\\\\""}));
}

// Injection forms: 0 injects nothing and ends an injection; a status is any
// whole number of 32 bits, an unsigned one read as its bits; the functions
// of every stand-in can be named.
TEST(Trail, FailureInjectionForms) {
    sim::HostOptions o;
    o.workdir = "/tmp";
    o.failures = {{"ProMdlSave", 0}, {"LCMapStringW", 87}};
    std::ostringstream err;
    auto lines = sim::parse_trail("fail ProUIDialogCreate -1\nfail ProUIDialogCreate 0\n"
                                  "fail GetModuleFileNameW 4294967295\nfail Workbook.SaveCopyAs 1\n"
                                  "fail SaveCopyAs 2147500037\nfail CLSIDFromProgID -2147483648\n"
                                  "fail ProMdlErase done\n",
                                  "t");
    ASSERT_EQ(sim::run_session(o, lines, err), 0) << err.str();
    int status = 0;
    EXPECT_FALSE(sim::injected("ProMdlSave", &status));
    EXPECT_FALSE(sim::injected("ProUIDialogCreate", &status));
    ASSERT_TRUE(sim::injected("LCMapStringW", &status));
    EXPECT_EQ(status, 87);
    ASSERT_TRUE(sim::injected("GetModuleFileNameW", &status));
    EXPECT_EQ(status, -1);
    ASSERT_TRUE(sim::injected("SaveCopyAs", &status));
    EXPECT_EQ(status, -2147467259);
    ASSERT_TRUE(sim::injected("CLSIDFromProgID", &status));
    EXPECT_EQ(status, INT32_MIN);
    ASSERT_TRUE(sim::injected("ProMdlErase", &status));  // answers 0 without doing its work
    EXPECT_EQ(status, 0);

    o.failures = {{"ProUIDialogCreat", -1}};
    auto none = sim::parse_trail("", "t");
    std::ostringstream refused;
    EXPECT_EQ(sim::run_session(o, none, refused), 2);
    EXPECT_EQ(refused.str(), "trail: --fail ProUIDialogCreat=-1: the host has no function ProUIDialogCreat to make fail\n");
}

TEST(Trail, TimePassesOnlyWithWait) {
    sim::HostOptions o;
    o.workdir = "/tmp";
    std::ostringstream err;
    auto lines = sim::parse_trail("wait 250\nwait 750\n", "t");
    ASSERT_EQ(sim::run_session(o, lines, err), 0) << err.str();
    EXPECT_EQ(sim::now_ms(), 1000u);
}

}  // namespace
