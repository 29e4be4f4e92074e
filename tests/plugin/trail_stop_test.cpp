// A trail line that does not fit while the plug-in waits: the wait is answered
// as at the trail's end (cancel, quit, close), the command returns and cleans
// up, and only then does the run stop with the line's error (exit 2).
#include <gtest/gtest.h>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

class TrailStop : public ::testing::TestWithParam<std::string> {};

TEST_P(TrailStop, WaitingPlugInReturnsBeforeTheRunStops) {
    struct Case {
        const char* what;
        const char* trail;       // after "click OK"; the faulty line is line 4
        const char* ended;       // the transcript line of the wait answered as at the trail's end
        const char* error;       // after "test.trail:4: "
    } cases[] = {
        {"dialog", "press BwExport\nshow dialog\ntype x\n", "dialog BwExport closed: the trail has ended",
         "'type' does not fit: the host waits for an event in dialog BwExport"},
        {"dialog event that does not fit the dialog", "press BwExport\nshow dialog\nclick NoSuchButton\n",
         "dialog BwExport closed: the trail has ended", ""},
        {"prompt", "open a.asm\npress BwSimRep\npick P\n", "prompt quit: the trail has ended",
         "'pick' does not fit: the host waits for text in the message area"},
        {"prompt given two texts", "open a.asm\npress BwSimRep\ntype a b\n", "prompt quit: the trail has ended",
         "type takes one text"},
        {"pick", "open a.asm\npress BwSimRep\ntype lite\nclick OK\n", "select cancelled: the trail has no pick",
         "'click' does not fit: the host waits for a pick of prt_or_asm"},
        {"pick of nothing there", "open a.asm\npress BwSimRep\ntype lite\npick NOSUCH\n",
         "select cancelled: the trail has no pick", "pick: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Host h(GetParam());
        h.write("work/a.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"}]}");
        h.write("work/p.prt.1", "{}");
        h.write("work/p.drw.1", "{\"sheets\":[{\"size\":\"A3\"}],\"models\":[\"P.PRT\"]}");
        // Three lines before the faulty one: "click OK", the command and what leads to the wait.
        std::string trail = std::string("click OK\n") + c.trail + "show workdir\n";
        Session r = h.play(trail);
        EXPECT_EQ(r.status, 2) << r.text();
        std::string want = "test.trail:" + std::to_string(std::count(trail.begin(), trail.end(), '\n') - 1) + ": ";
        EXPECT_EQ(r.error.rfind(want + c.error, 0), 0u) << r.error;
        EXPECT_TRUE(r.has(c.ended)) << r.text();
        EXPECT_TRUE(r.starting("> show workdir").empty()) << r.text();  // nothing after the faulty line is played
        EXPECT_TRUE(r.containing("leak").empty()) << r.text();
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, TrailStop, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
