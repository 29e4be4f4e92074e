// Bounding box (BwBox): the group "bwbox" placed around a part's geometry or
// around picked parts inside a new part of the assembly, through the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

std::string Box(const std::string& text) { return "box product \"" + text + "\" caption \"Brasswork 设计工具\""; }

const char* const kNoCsys = "box plain \"当前所选模型无坐标系。\"";

// Maps a path under the host root to the Z: drive form the plug-in sees, e.g. "/tmp/h/groups"
// becomes "Z:\tmp\h\groups"; every '/' is replaced, including the leading one.
std::string Windows(const std::string& linux_path) {
    std::string w = "Z:" + linux_path;
    std::replace(w.begin(), w.end(), '/', '\\');
    return w;
}

// Fails if any transcript line mentions "leak", and prints the whole transcript so the failing
// session can be read.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// The only coordinate system of most test models; it is spliced first into their "features"
// arrays.
const char* const kCsys = "{\"id\":1,\"type\":\"csys\",\"name\":\"CS0\"}";

// Parts for the part case; an assembly A (placing P at x + 100 and Q) for the assembly case.
void Models(Host& h) {
    // Two surfaces whose union spans x -10..30, y 0..20, z 5..15: the box the first part case
    // expects.
    h.write("work/b.prt.1", std::string("{\"features\":[") + kCsys +
                                "],\"surfaces\":[{\"id\":1,\"min\":[-10,0,5],\"max\":[0,20,15]},"
                                "{\"id\":2,\"min\":[0,5,6],\"max\":[30,6,7]}]}");
    h.write("work/flat.prt.1", std::string("{\"features\":[") + kCsys +
                                   "],\"surfaces\":[{\"id\":1,\"min\":[0,0,0],\"max\":[8,4,0]}]}");
    // Three coordinate systems, two of them children of the datum plane; only CS2 (id 4) has no
    // parent, so the case expects the group to reference that one.
    h.write("work/three.prt.1",
            "{\"features\":[{\"id\":1,\"type\":\"datum-plane\",\"name\":\"TOP\"},"
            "{\"id\":2,\"type\":\"csys\",\"name\":\"CS1\",\"parents\":[1]},"
            "{\"id\":4,\"type\":\"csys\",\"name\":\"CS2\"},"
            "{\"id\":6,\"type\":\"csys\",\"name\":\"CS3\",\"parents\":[1]}],"
            "\"surfaces\":[{\"id\":1,\"min\":[0,0,0],\"max\":[2,2,2]}]}");
    h.write("work/nocsys.prt.1", "{\"surfaces\":[{\"id\":1,\"min\":[0,0,0],\"max\":[1,1,1]}]}");
    h.write("work/empty.prt.1", std::string("{\"features\":[") + kCsys + "]}");
    h.write("work/a.asm.1", std::string("{\"features\":[") + kCsys +
                                ",{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\",\"placement\":[100,0,0]},"
                                "{\"id\":11,\"type\":\"component\",\"model\":\"q.prt\"}]}");
    h.write("work/p.prt.1", "{\"surfaces\":[{\"id\":1,\"min\":[0,0,0],\"max\":[10,10,10]}]}");
    h.write("work/q.prt.1", "{\"surfaces\":[{\"id\":1,\"min\":[-20,-5,0],\"max\":[0,5,2]}]}");
    // With A-1 and A-2 already present, the part made inside A.ASM has to take the next free name,
    // A-3.
    h.write("work/a-1.prt.1", "{}");
    h.write("work/a-2.prt.1", "{}");
    // The template for new parts carries one coordinate system (id 4); bare.prt has none, for the
    // refusal case.
    h.write("tpl/start.prt.1", "{\"features\":[{\"id\":4,\"type\":\"csys\",\"name\":\"PRT_CSYS_DEF\"}]}");
    h.write("tpl/bare.prt.1", "{}");
}

// Each test runs once per deliverable returned by bwtest::deliverables(), with the deliverable
// passed to Host.
class BoundingBox : public ::testing::TestWithParam<std::string> {};

TEST_P(BoundingBox, PartBoxDimensionsAndReference) {
    struct Case {
        const char* name;
        const char* file;
        std::string placed;  // the group line, "" for none
        std::vector<std::string> boxes;
    };
    // The dimensions are the box centre (x, y, z), half the x extent (x2), the full z extent
    // (yval) and the full y extent (zval); for b.prt that is centre 10,10,10, x2 = 40/2 = 20, yval
    // = 15-5 = 10, zval = 20-0 = 20.
    const Case cases[] = {
        {"box from x -10 to 30, y 0 to 20, z 5 to 15", "b.prt",
         "group bwbox placed in B.PRT as feature 3: csys csys:2; x 10 y 10 z 10 x2 20 yval 10 zval 20", {}},
        {"flat in z = 0: yval 0, zval the y extent", "flat.prt",
         "group bwbox placed in FLAT.PRT as feature 3: csys csys:2; x 4 y 2 z 0 x2 4 yval 0 zval 4", {}},
        {"the one coordinate system without a parent", "three.prt",
         "group bwbox placed in THREE.PRT as feature 8: csys csys:5; x 1 y 1 z 1 x2 1 yval 2 zval 2", {}},
        {"no coordinate system", "nocsys.prt", "", {kNoCsys}},
        {"no surfaces", "empty.prt", "", {Box("\\t当前模型非实体模型。\\t")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host per case, so placed groups and copied files never carry over between cases.
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nopen ") + c.file + "\npress BwBox\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::vector<std::string> placed = r.starting("group bwbox");
        // A refused case must neither place a group nor regenerate the model.
        if (c.placed.empty()) {
            EXPECT_TRUE(placed.empty()) << r.text();
            EXPECT_TRUE(r.starting("regenerated").empty()) << r.text();
        } else {
            EXPECT_EQ(placed, std::vector<std::string>{c.placed}) << r.text();
            EXPECT_EQ(r.starting("regenerated").size(), 1u) << r.text();
        }
        EXPECT_EQ(r.starting("box "), c.boxes) << r.text();
        // Without a group folder the option points at the shipped one.
        EXPECT_EQ(r.starting("option pro_group_dir").size(), 1u) << r.text();
        // The part is modified in session but never saved.
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        NoLeak(r);
    }
}

// The plug-in copies its shipped bwbox.gph into the configured group folder only when the folder
// lacks one; an existing file with other contents must survive unchanged.
TEST_P(BoundingBox, GroupFolderReceivesTheFileOnlyWhenMissing) {
    struct Case {
        const char* name;
        bool existing;
    };
    for (const Case& c : {Case{"missing: copied", false}, Case{"present: left alone", true}}) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        // Creates the group folder without a bwbox.gph, so the "missing" case still has a folder
        // to copy into.
        h.write("groups/keep.txt", "x");
        std::string own = "{\"group\":\"bwbox\",\"references\":[\"csys\"],"
                          "\"dimensions\":[\"x\",\"y\",\"z\",\"x2\",\"yval\",\"zval\"],"
                          "\"feature\":{\"type\":\"protrusion\",\"name\":\"MY_BOX\"}}";
        // Only the "present" case gets the user's own group file, which differs from the shipped
        // one in its feature name.
        if (c.existing) h.write("groups/bwbox.gph", own);
        Session r = h.play("click OK\noption pro_group_dir " + Windows(h.root + "/groups") +
                           "\nopen b.prt\npress BwBox\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // Once pro_group_dir is set by the user, the plug-in must not set the option itself.
        EXPECT_TRUE(r.starting("option pro_group_dir").empty()) << r.text();
        ASSERT_TRUE(h.exists("groups/bwbox.gph"));
        if (c.existing)
            EXPECT_EQ(h.read("groups/bwbox.gph"), own);
        else
            EXPECT_EQ(h.read("groups/bwbox.gph"), h.read(h.plugin_dir.substr(h.root.size() + 1) + "/bwudf/bwbox.gph"));
        EXPECT_EQ(r.starting("group bwbox placed in B.PRT").size(), 1u) << r.text();
        NoLeak(r);
    }
}

// A group folder whose path does not fit the narrow buffer of the plug-in's
// file check (Chinese names under the UTF-8 code page: three bytes each): the
// check is skipped, never read past its buffer, and the file is still
// copied only when missing.
TEST_P(BoundingBox, AGroupFolderTooLongForTheNarrowCheckStillGetsTheFileOnce) {
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        Host h(GetParam());
        h.options.codepage = 65001;
        Models(h);
        std::string rel = "groups";
        // Three segments of 60 such characters give 540 bytes of folder names alone, so the full
        // file path exceeds the 520 asserted below.
        for (int i = 0; i < 3; ++i) {
            rel += "/";
            for (int j = 0; j < 60; ++j) rel += "组";
        }
        std::string own = "{\"group\":\"bwbox\",\"references\":[\"csys\"],"
                          "\"dimensions\":[\"x\",\"y\",\"z\",\"x2\",\"yval\",\"zval\"],"
                          "\"feature\":{\"type\":\"protrusion\",\"name\":\"MY_BOX\"}}";
        h.write(rel + "/keep.txt", "x");
        if (existing) h.write(rel + "/bwbox.gph", own);
        // Guards the premise: if the path were shorter, the test would no longer exercise the
        // skipped check.
        ASSERT_GT((Windows(h.root + "/" + rel) + "\\bwbox.gph").size(), 520u);
        Session r = h.play("click OK\noption pro_group_dir " + Windows(h.root + "/" + rel) +
                           "\nopen b.prt\npress BwBox\n");
        ASSERT_EQ(r.status, 0) << r.text();
        ASSERT_TRUE(h.exists(rel + "/bwbox.gph"));
        if (existing)
            EXPECT_EQ(h.read(rel + "/bwbox.gph"), own);
        else
            EXPECT_EQ(h.read(rel + "/bwbox.gph"), h.read(h.plugin_dir.substr(h.root.size() + 1) + "/bwudf/bwbox.gph"));
        EXPECT_EQ(r.starting("group bwbox placed in B.PRT").size(), 1u) << r.text();
        NoLeak(r);
    }
}

// Picking P and Q in the assembly creates a new part from the template and boxes both parts in
// assembly coordinates.
TEST_P(BoundingBox, AssemblyBoxInANewPart) {
    Host h(GetParam());
    Models(h);
    // The script also asks the host to list A.ASM's constraints, so the transcript records how the
    // new component was assembled.
    Session r = h.play("click OK\noption template_solidpart " + Windows(h.root + "/tpl/start.prt") +
                       "\nopen a.asm\npress BwBox\npick P Q\nshow constraints A.ASM\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.has("select part")) << r.text();
    // exist: the new part is A-3, assembled by coordinate systems, not saved.
    EXPECT_TRUE(r.has("model A-3.PRT copied from START.PRT")) << r.text();
    EXPECT_TRUE(r.has("component 12 A-3: 6")) << r.text();
    // P moved to x 100..110 and Q give x -20..110 (centre 45, half 65), y -5..10 (centre 2.5,
    // extent 15 as zval) and z 0..10 (centre 5, extent 10 as yval).
    EXPECT_TRUE(r.has("group bwbox placed in A-3.PRT as feature 6: csys csys:5; "
                      "x 45 y 2.5 z 5 x2 65 yval 10 zval 15"))
        << r.text();
    // Only the new part is regenerated, not the assembly.
    EXPECT_EQ(r.starting("regenerated "), std::vector<std::string>{"regenerated A-3.PRT"}) << r.text();
    // A successful run shows no message box.
    EXPECT_TRUE(r.starting("box ").empty()) << r.text();
    EXPECT_TRUE(r.starting("file written").empty()) << r.text();
    NoLeak(r);
}

// A part turned at any angle is boxed by all the corners of its surfaces'
// boxes; quarter turns box as they always did.
TEST_P(BoundingBox, AssemblyBoxHoldsPartsTurnedAtAnyAngle) {
    // A turn about z by the angle (row vectors), then a move, as a placement.
    auto turn = [](double c, double s, double dx) {
        // %.17g keeps every digit of the cosine and sine, so the 45 degree case sees exactly
        // sqrt(0.5).
        char buf[200];
        std::snprintf(buf, sizeof buf, "[[%.17g,%.17g,0,0],[%.17g,%.17g,0,0],[0,0,1,0],[%.17g,0,0,1]]", c, s, -s, c,
                      dx);
        return std::string(buf);
    };
    const double r45 = std::sqrt(0.5);
    struct Case {
        const char* name;
        const char* part;  // cube: 10 about the z axis, base at z 0; slab: 30 x 10 x 2 from the origin
        std::string placement;
        const char* dimensions;
    };
    const Case cases[] = {
        {"cube at 45 degrees", "cube", turn(r45, r45, 0), "x 0 y 0 z 5 x2 7.07107 yval 10 zval 14.1421"},
        {"cube unturned", "cube", turn(1, 0, 0), "x 0 y 0 z 5 x2 5 yval 10 zval 10"},
        {"slab at 90 degrees, moved", "slab", turn(0, 1, 100), "x 95 y 15 z 1 x2 5 yval 2 zval 30"},
        {"slab at 180 degrees", "slab", turn(-1, 0, 0), "x -15 y -5 z 1 x2 15 yval 2 zval 10"},
        {"slab at 270 degrees", "slab", turn(0, -1, 0), "x 5 y -15 z 1 x2 5 yval 2 zval 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        h.write("work/cube.prt.1", "{\"surfaces\":[{\"id\":1,\"min\":[-5,-5,0],\"max\":[5,5,10]}]}");
        h.write("work/slab.prt.1", "{\"surfaces\":[{\"id\":1,\"min\":[0,0,0],\"max\":[30,10,2]}]}");
        // r.asm has no R-* parts beside it, so the new part is R-1.
        h.write("work/r.asm.1", std::string("{\"features\":[") + kCsys +
                                    ",{\"id\":10,\"type\":\"component\",\"model\":\"" + c.part +
                                    ".prt\",\"placement\":" + c.placement + "}]}");
        Session r = h.play("click OK\noption template_solidpart " + Windows(h.root + "/tpl/start.prt") +
                           "\nopen r.asm\npress BwBox\npick " + c.part + "\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.containing("group bwbox placed"),
                  std::vector<std::string>{"group bwbox placed in R-1.PRT as feature 6: csys csys:5; " +
                                           std::string(c.dimensions)})
            << r.text();
        EXPECT_TRUE(r.starting("box ").empty()) << r.text();
        NoLeak(r);
    }
}

// Each refusal shows its message box and leaves the assembly without a group; only a template
// lacking coordinate systems still gets as far as creating the part.
TEST_P(BoundingBox, AssemblyRefusalsAndMissingCoordinateSystems) {
    struct Case {
        const char* name;
        std::string template_file;  // "" leaves the option unset
        std::string answer;
        std::vector<std::string> boxes;
        bool part_made;
        bool placed;
    };
    const Case cases[] = {
        {"pick cancelled", "start.prt", "cancel", {}, false, false},
        {"no template option", "", "pick P",
         {Box("\\t请先正确配置零件模板选项“template_solidpart”\\t")}, false, false},
        {"template file missing", "gone.prt", "pick P",
         {Box("\\t零件模板加载失败，请确认template_solidpart选项是否配置正确\\t")}, false, false},
        {"template without coordinate systems: two messages, no group", "bare.prt", "pick P",
         {Box("零件A-3无坐标系,无法完成装配"), kNoCsys}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h);
        std::string option =
            c.template_file.empty() ? "" : "option template_solidpart " + Windows(h.root + "/tpl/" + c.template_file) + "\n";
        Session r = h.play("click OK\n" + option + "open a.asm\npress BwBox\n" + c.answer + "\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "), c.boxes) << r.text();
        // "copied from" marks that the new part was made from the template.
        EXPECT_EQ(r.containing("copied from").size(), c.part_made ? 1u : 0u) << r.text();
        EXPECT_EQ(r.starting("group bwbox placed").size(), c.placed ? 1u : 0u) << r.text();
        NoLeak(r);
    }
}

// Instantiates every BoundingBox test once for each deliverable.
INSTANTIATE_TEST_SUITE_P(Deliverables, BoundingBox, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
