// Start-up of the plug-in through the host: first-use notice and its counter,
// the menu of commands, the popup extension switch.
#include <gtest/gtest.h>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Appended to each trail to print the start counter's key; without it RegistryLine has nothing to
// find.
const char* kRegistryShow = "show registry Software\\PTC\\Creo_Parametric BwReg\n";

// Takes the last "registry " line, so the value read after the start is checked; with no such line
// it returns an empty string, which fails any comparison instead of indexing an empty vector.
std::string RegistryLine(const Session& r) {
    auto lines = r.starting("registry ");
    return lines.empty() ? "" : lines.back();
}

class Startup : public ::testing::TestWithParam<std::string> {};

// Starts one to three each open BwInit.res, close it with exit 1 after "click OK", and raise the
// counter from 501 to 503; the fourth start sees 503 and shows nothing.
TEST_P(Startup, NoticeAtTheFirstThreeStartsOnly) {
    Host h(GetParam());
    const char* expected[] = {"501", "502", "503"};
    for (const char* value : expected) {
        Session r = h.play(std::string("click OK\n") + kRegistryShow);
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("dialog BwInit.res opened")) << r.text();
        EXPECT_TRUE(r.has("dialog BwInit.res exit 1")) << r.text();
        EXPECT_EQ(RegistryLine(r), std::string("registry HKCU\\Software\\PTC\\Creo_Parametric BwReg = \"") + value +
                                       "\"");
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
    // Played without "click OK": had the notice opened, the trail would have nothing to dismiss it
    // with.
    Session fourth = h.play(kRegistryShow);
    ASSERT_EQ(fourth.status, 0) << fourth.error;
    EXPECT_TRUE(fourth.starting("dialog BwInit.res").empty()) << fourth.text();
    EXPECT_EQ(RegistryLine(fourth), "registry HKCU\\Software\\PTC\\Creo_Parametric BwReg = \"503\"");
}

// A value longer than three digits, a hundred digits, or one with a leading blank is taken as no
// counter: the notice shows again and the counter restarts at 501.
TEST_P(Startup, OddCounterValuesCountAsMissing) {
    for (std::string stored : {std::string("5030"), std::string(100, '5'), std::string(" 503")}) {
        Host h(GetParam());
        // Store the value through the host's own registry: a start that writes it.
        Session seed = h.play("click OK\n");
        ASSERT_EQ(seed.status, 0) << seed.text();
        std::string reg = h.read("profile/registry.json");
        ASSERT_NE(reg.find("\"501\""), std::string::npos) << reg;
        // Five is the length of "501" with its two quotes, so only the seeded value is swapped,
        // quotes kept.
        reg.replace(reg.find("\"501\""), 5, "\"" + stored + "\"");
        h.write("profile/registry.json", reg);

        Session r = h.play(std::string("click OK\n") + kRegistryShow);
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has("dialog BwInit.res opened")) << stored;
        EXPECT_EQ(RegistryLine(r), "registry HKCU\\Software\\PTC\\Creo_Parametric BwReg = \"501\"") << stored;
    }
}

struct DialogFailure {
    const char* function;
    const char* text;
};

// Each case pairs a build with the dialog call made to fail and the message it must show.
class NoticeFailure : public ::testing::TestWithParam<std::tuple<std::string, DialogFailure>> {};

TEST_P(NoticeFailure, ShowsTheErrorAndRegistersNothing) {
    auto [deliverable, failure] = GetParam();
    Host h(deliverable);
    h.options.failures = {{failure.function, -1}};
    // Without a notice there is nothing to click, except when only the destroy fails.
    bool opens = std::string(failure.function) == "ProUIDialogDestroy";
    Session r = h.play(std::string(opens ? "click OK\n" : "") + kRegistryShow + "show menu\nshow notifications\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has(std::string("box plain \"") + failure.text + "\"")) << r.text();
    EXPECT_TRUE(r.has("application Brasswork start-up failed: status -1")) << r.text();
    EXPECT_TRUE(r.has("menu Menu: none")) << r.text();
    EXPECT_TRUE(r.has("notifications:")) << r.text();
    EXPECT_EQ(RegistryLine(r), "registry HKCU\\Software\\PTC\\Creo_Parametric BwReg missing");
    // A host that fails to destroy the dialog keeps it.
    EXPECT_EQ(r.starting("leak").size(), opens ? 2u : 0u) << r.text();
}

INSTANTIATE_TEST_SUITE_P(Builds, Startup, ::testing::ValuesIn(bwtest::deliverables()));
// Every build is run against each of the three dialog failures.
INSTANTIATE_TEST_SUITE_P(
    Builds, NoticeFailure,
    ::testing::Combine(::testing::ValuesIn(bwtest::deliverables()),
                       ::testing::Values(DialogFailure{"ProUIDialogCreate", "UIDialog Create error!"},
                                         DialogFailure{"ProUIDialogActivate", "UIDialog Activate error!"},
                                         DialogFailure{"ProUIDialogDestroy", "UIDialog Destroy error!"})));

}  // namespace
