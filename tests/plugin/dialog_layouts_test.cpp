// Every shipped dialog is read (layout included) and opened by the command
// that shows it; a broken layout in a shipped resource stops the dialog.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

namespace fs = std::filesystem;

// An assembly of two parts, one of them with a drawing.
void Shop(Host& h) {
    // Checks the shipped dialog resources of each deliverable: every one must open from its
    // command, and the set of opened dialogs must equal the .res files in the plugin's resource
    // folder. Shop writes the models those commands need. kOpenings pairs each dialog name with
    // the script that reaches and leaves it, and the first test joins all of those scripts into
    // one session. Other tests break a resource to check that the layout error cites the file and
    // line, and drive the host's picture mode both from its command line and from inside a running
    // session.
    h.write("work/a.asm.1",
            "{\"parameters\":[],\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
            "{\"id\":11,\"type\":\"component\",\"model\":\"q.prt\"}]}");
    h.write("work/p.prt.1", "{\"outline\":[[0,0,0],[40,20,10]]}");
    h.write("work/q.prt.1", "{}");
    // p.drw refers to P.PRT and is the drawing that BwDimModify opens.
    h.write("work/p.drw.1", "{\"sheets\":[{\"size\":\"A3\"}],\"models\":[\"P.PRT\"]}");
}

// The dialog name as the host logs it when the dialog opens, paired with the script lines that
// reach and leave it.
struct Opening {
    const char* dialog;
    const char* trail;  // after the start-up notice was closed
};

// Each dialog with the model it needs and the way its user leaves it.
const Opening kOpenings[] = {
    {"BwConfig", "press BwConfig\nclose\n"},
    {"BwQQGroup", "press BwQQGroup\nclick OK\n"},
    {"AboutBw", "press AboutBw\nclick OK\n"},
    {"SetUnit", "open p.prt\npress SetUnit\nclick Close\n"},
    {"BwRemoveCons", "open a.asm\npress BwRemoveCons\nclick Cancel\n"},
    {"BwParams", "open a.asm\npress BwParams\nclick Close\n"},
    {"Relations", "open a.asm\npress BwRelations\nclick Close\n"},
    {"BwBom", "open a.asm\npress BwBom\nclick Close\n"},
    {"BwRename", "open a.asm\npress BwRename\nclose\n"},
    {"BwNewDrw", "open q.prt\npress BwNewDrw\nclose\n"},
    {"TweViews", "open p.prt\npress TweViews\nclick Close\n"},
    {"BwFrmReplace", "press BwFrmReplace\nclose\n"},
    {"BwDimModify", "open p.drw\npress BwDimModify\nclose\n"},
    {"BwExport", "press BwExport\nclick Close\n"},
    {"BwExIgs", "open a.asm\npress BwExIgs\nclose\n"},
};

// Parameterised on the deliverable name, like the other suites.
class ShippedDialogs : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedDialogs, EveryDialogOpens) {
    Host h(GetParam());
    Shop(h);
    // The notice is logged as BwInit.res rather than as a dialog name, so it joins want under that
    // name below.
    std::string trail = "click OK\n";  // the first-use notice, BwInit.res
    // All scripts run in table order in one session, so each entry must close its dialog before
    // the next one starts.
    for (const auto& o : kOpenings) trail += o.trail;
    Session r = h.play(trail);
    ASSERT_EQ(r.status, 0) << r.text();
    std::set<std::string> opened;
    for (const auto& l : r.starting("dialog "))
        if (l.size() > 7 && l.compare(l.size() - 7, 7, " opened") == 0) opened.insert(l.substr(7, l.size() - 14));
    std::set<std::string> want = {"BwInit.res"};
    for (const auto& o : kOpenings) want.insert(o.dialog);
    EXPECT_EQ(opened, want) << r.text();

    // Every shipped resource is one of them.
    std::set<std::string> shipped;
    // Compares file stems, so BwInit.res is swapped for BwInit first. Relations must exist as a
    // file even though its command is BwRelations.
    for (const auto& e : fs::directory_iterator(h.plugin_dir + "/text/resource"))
        if (e.path().extension() == ".res") shipped.insert(e.path().stem().string());
    want.erase("BwInit.res");
    want.insert("BwInit");
    // Equality both ways: no shipped resource may go unopened, and no opened dialog may lack a
    // resource.
    EXPECT_EQ(shipped, want);
    EXPECT_TRUE(r.containing("malformed").empty()) << r.text();
    EXPECT_TRUE(r.containing("error!").empty()) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(ShippedDialogs, ABrokenLayoutStopsTheDialogWithFileAndLine) {
    Host h(GetParam());
    // Takes BwFrmReplaceAct out of the grid's placement while it stays among the declared
    // components.
    std::string res = h.read("plugin/text/resource/BwFrmReplace.res");
    const std::string placed = "FrmReplaceLabel BwFrmReplaceAct))))";
    size_t at = res.find(placed);
    ASSERT_NE(at, std::string::npos) << res;
    res.replace(at, placed.size(), "FrmReplaceLabel))))");
    int line = 1;
    for (size_t k = 0; k < at; ++k) line += res[k] == '\n';
    h.write("plugin/text/resource/BwFrmReplace.res", res);

    Session r = h.play("click OK\npress BwFrmReplace\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The message must name the dialog, the resource file, the computed line of the grid and the
    // component that was left out.
    EXPECT_TRUE(r.has("dialog BwFrmReplace: resource BwFrmReplace.res is malformed: line " + std::to_string(line) +
                      ": the grid of the dialog leaves out 'BwFrmReplaceAct' (line 6)"))
        << r.text();
    EXPECT_TRUE(r.has("box plain \"UIDialog Create error!\"")) << r.text();
    // The dialog never reaches the opened state.
    EXPECT_TRUE(r.containing("dialog BwFrmReplace opened").empty()) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// bwhost --picture RES OUT.png: output and status of the host program.
std::pair<int, std::string> Picture(const std::string& res, const std::string& png) {
    // Pairs the exit status filled in by CommandOutput with the captured output. The paths are
    // single-quoted in the shell command so spaces in them survive.
    int status = -1;
    std::string out =
        bwtest::CommandOutput(std::string(BW_BUILD_DIR) + "/bin/bwhost --picture '" + res + "' '" + png + "'", &status);
    return {status, out};
}

TEST(HostPicture, DrawsAShippedDialogAndRefusesABrokenOne) {
    Host h;
    auto [status, out] = Picture(h.plugin_dir + "/text/resource/BwNewDrw.res", h.root + "/new.png");
    // Status 3 means this host cannot draw pictures at all, so the test is skipped instead of
    // failed.
    if (status == 3) GTEST_SKIP() << out;  // a host built without cairo says so
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "");
    // A PNG file starts with one byte followed by the letters PNG, so substr(1, 3) checks the
    // signature.
    EXPECT_EQ(h.read("new.png").substr(1, 3), "PNG");

    // The grid has one row and one column but places two buttons, which the check must reject.
    h.write("broken.res", "(Dialog X\n (Components (PushButton A) (PushButton B))\n"
                          " (Resources (.Layout (Grid (Rows 1) (Cols 1) A B))))\n");
    std::tie(status, out) = Picture(h.root + "/broken.res", h.root + "/broken.png");
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, h.root + "/broken.res: line 3: the grid of the dialog has 1 rows and 1 columns: room for 1, not 2\n");
    EXPECT_FALSE(h.exists("broken.png"));
}

TEST(HostPicture, ShowPictureDrawsTheRunningDialogAsItIsNow) {
    Host h;
    h.write("work/p.prt.1", "{}");
    // The first picture is asked for before any dialog runs. The last one names a folder that does
    // not exist.
    Session r = h.play("click OK\nshow picture none.png\nopen p.prt\npress BwNewDrw\nradio RadioSize A1\n"
                       "show picture now.png\nshow picture \"no such folder/x.png\"\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("picture: no dialog is running")) << r.text();
    // A host without drawing support reports not available, and the remaining checks are skipped.
    if (!r.containing("not available").empty()) GTEST_SKIP() << r.text();
    EXPECT_TRUE(r.has("picture now.png of dialog BwNewDrw")) << r.text();
    // The relative path lands in the work folder.
    EXPECT_EQ(h.read("work/now.png").substr(1, 3), "PNG");
    // Exactly one error line for the unwritable path, while the session still ends with status 0.
    EXPECT_EQ(r.starting("picture: cannot write no such folder/x.png").size(), 1u) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

INSTANTIATE_TEST_SUITE_P(Deliverables, ShippedDialogs, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
