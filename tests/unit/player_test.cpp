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
                      BadTrail{"fail ProMdlSave soon\n", "t.trail:1: fail: 'soon' is not a status"}));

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

TEST(Trail, TimePassesOnlyWithWait) {
    sim::HostOptions o;
    o.workdir = "/tmp";
    std::ostringstream err;
    auto lines = sim::parse_trail("wait 250\nwait 750\n", "t");
    ASSERT_EQ(sim::run_session(o, lines, err), 0) << err.str();
    EXPECT_EQ(sim::now_ms(), 1000u);
}

}  // namespace
