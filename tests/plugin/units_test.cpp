// Principal unit systems through the dialog SetUnit, through the host.
#include <gtest/gtest.h>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// The box every successful apply must produce: a product box whose text runs from one tab to the
// next, with the plug-in's caption.
const char* const kDone =
    "box product \"\\t模型批量单位设置完成|欢迎加入 Brasswork 用户交流群\\t\" caption \"Brasswork 设计工具\"";

// A: P, S(Q, P). With `own`, every model already has a system "MMGS".
void Models(Host& h, bool own = false) {
    // The units fragment begins with a comma so it can follow the features array inside an
    // assembly's object; P appears under both A and S, so the tree holds it twice.
    std::string units = own ? ",\"units\":{\"systems\":[{\"name\":\"MMGS\",\"type\":1,\"units\":[\"mm\",\"g\",\"sec\",\"C\"]}]}"
                            : "";
    h.write("work/a.asm.1", "{\"features\":[{\"id\":10,\"type\":\"component\",\"model\":\"p.prt\"},"
                            "{\"id\":11,\"type\":\"component\",\"model\":\"s.asm\"}]" + units + "}");
    h.write("work/s.asm.1", "{\"features\":[{\"id\":5,\"type\":\"component\",\"model\":\"q.prt\"},"
                            "{\"id\":6,\"type\":\"component\",\"model\":\"p.prt\"}]" + units + "}");
    // Parts have no other keys, so the leading comma is dropped: no units gives "{}", otherwise
    // "{\"units\":...}".
    h.write("work/p.prt.1", "{" + units.substr(units.empty() ? 0 : 1) + "}");
    h.write("work/q.prt.1", "{" + units.substr(units.empty() ? 0 : 1) + "}");
}

// Any transcript line containing "leak" fails the case, with the whole transcript shown.
void NoLeak(const Session& r) { EXPECT_TRUE(r.containing("leak").empty()) << r.text(); }

// The parameter is a deliverable name, and each case builds a fresh Host for it.
class Units : public ::testing::TestWithParam<std::string> {};

// Each radio button must lead to exactly one principal-system line for P.PRT, with the system's
// full name and "same-dims" from the SAME_DIMS option; "show units" then confirms the model kept
// it.
TEST_P(Units, EachButtonNamesItsSystem) {
    struct Case {
        const char* button;
        const char* system;
    };
    const Case cases[] = {
        {"mmKs", "millimeter Kilogram Sec (mmKs)"}, {"CGS", "Centimeter Gram Second (CGS)"},
        {"mmNs", "Millimeter Newton Second (mmNs)"}, {"MKS", "Meter Kilogram Second (MKS)"},
        {"IPS", "Inch Pound Second (IPS)"},          {"FPS", "Foot Pound Second (FPS)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nopen p.prt\npress SetUnit\nradio UnitRadio ") + c.button +
                           "\nradio OptionRadio SAME_DIMS\nclick ApplyBt\nshow units\nclick Close\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("principal unit system"),
                  std::vector<std::string>{"principal unit system of P.PRT \"" + std::string(c.system) + "\" same-dims"})
            << r.text();
        EXPECT_TRUE(r.has("units P.PRT: principal \"" + std::string(c.system) + "\"")) << r.text();
        EXPECT_TRUE(r.has(kDone)) << r.text();
        EXPECT_TRUE(r.has("dialog SetUnit exit 0")) << r.text();
        NoLeak(r);
    }
}

// Apply is pressed twice before the dialog is closed. P is listed once per apply although both A
// and S hold it, so four models give eight lines in the order A, P, S, Q. Applying writes no file.
TEST_P(Units, EveryModelOnceAndTheDialogStaysOpen) {
    Host h(GetParam());
    Models(h);
    // The resource's defaults: mmKs, keeping the size.
    Session r = h.play("click OK\nopen a.asm\npress SetUnit\nclick ApplyBt\nradio UnitRadio IPS\n"
                       "radio OptionRadio SAME_SIZE\nclick ApplyBt\nclose\n");
    ASSERT_EQ(r.status, 0) << r.text();
    const std::vector<std::string> expected = {
        "principal unit system of A.ASM \"millimeter Kilogram Sec (mmKs)\" same-size",
        "principal unit system of P.PRT \"millimeter Kilogram Sec (mmKs)\" same-size",
        "principal unit system of S.ASM \"millimeter Kilogram Sec (mmKs)\" same-size",
        "principal unit system of Q.PRT \"millimeter Kilogram Sec (mmKs)\" same-size",
        "principal unit system of A.ASM \"Inch Pound Second (IPS)\" same-size",
        "principal unit system of P.PRT \"Inch Pound Second (IPS)\" same-size",
        "principal unit system of S.ASM \"Inch Pound Second (IPS)\" same-size",
        "principal unit system of Q.PRT \"Inch Pound Second (IPS)\" same-size",
    };
    EXPECT_EQ(r.starting("principal unit system"), expected) << r.text();
    EXPECT_EQ(r.containing("模型批量单位设置完成").size(), 2u) << r.text();
    EXPECT_TRUE(r.has("dialog SetUnit exit 0")) << r.text();
    EXPECT_TRUE(r.starting("file written").empty()) << r.text();
    NoLeak(r);
}

// The mmgs button uses a system made in the model itself rather than one of the named ones.
TEST_P(Units, OwnSystemIsCreatedOrFound) {
    struct Case {
        const char* name;
        bool own;
        std::vector<std::string> lines;  // creations and principal sets of P.PRT
    };
    const Case cases[] = {
        {"created, made principal, found again", false,
         {"unit system \"mmgs\" created in P.PRT", "principal unit system of P.PRT \"mmgs\" same-dims",
          "principal unit system of P.PRT \"mmgs\" same-dims"}},
        {"already there: the creation fails, the one found is made principal", true,
         {"principal unit system of P.PRT \"MMGS\" same-dims"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        Models(h, c.own);
        Session r = h.play("click OK\nopen a.asm\npress SetUnit\nradio UnitRadio mmgs\nradio OptionRadio SAME_DIMS\n"
                           "click ApplyBt\nshow units Q.PRT\nclick Close\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::vector<std::string> lines;
        for (auto& l : r.lines)
            if (l.find(" P.PRT") != std::string::npos && l.rfind("> ", 0) != 0) lines.push_back(l);
        EXPECT_EQ(lines, c.lines) << r.text();
        // When the system is created, 4*3-4 gives 8 principal lines over the whole tree; when it
        // is found, 4*1 gives 4.
        EXPECT_EQ(r.starting("principal unit system").size(), 4 * c.lines.size() - (c.own ? 0 : 4)) << r.text();
        // Q.PRT must both own the system and have it as principal, with the name spelled as it was
        // made or found.
        EXPECT_TRUE(r.has(std::string("units Q.PRT: principal ") + (c.own ? "\"MMGS\" own \"MMGS\"" : "\"mmgs\" own \"mmgs\"")))
            << r.text();
        NoLeak(r);
    }
}

// Each case sets a failure before the dialog opens and lifts it after Close, so "show units" runs
// without the failure.
TEST_P(Units, ModelsNotSetAreNamed) {
    struct Case {
        const char* name;
        const char* open;
        const char* button;
        const char* fail;
        std::vector<std::string> principal;  // "principal unit system" lines the run still writes
        const char* box;
    };
    const Case cases[] = {
        {"part, the principal system refused", "p.prt", "IPS", "ProMdlPrincipalunitsystemSet",
         {}, "\\t以下模型未能设置单位：\\nP.PRT\\t"},
        {"every model of the assembly", "a.asm", "IPS", "ProMdlPrincipalunitsystemSet", {},
         "\\t以下模型未能设置单位：\\nA.ASM\\nP.PRT\\nS.ASM\\nQ.PRT\\t"},
        {"the systems can't be collected", "a.asm", "MKS", "ProMdlUnitsystemsCollect", {},
         "\\t以下模型未能设置单位：\\nA.ASM\\nP.PRT\\nS.ASM\\nQ.PRT\\t"},
        {"own system refused where the model lacks it: only P is set",
         "a.asm", "mmgs", "ProMdlUnitsystemCreate",
         {"principal unit system of P.PRT \"MMGS\" same-dims"}, "\\t以下模型未能设置单位：\\nA.ASM\\nS.ASM\\nQ.PRT\\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h(GetParam());
        // The models are written again with P alone holding MMGS, so a refused creation affects
        // only A, S and Q.
        Models(h);
        // P alone has the own system already.
        h.write("work/p.prt.1",
                "{\"units\":{\"systems\":[{\"name\":\"MMGS\",\"type\":1,\"units\":[\"mm\",\"g\",\"sec\",\"C\"]}]}}");
        // The error status -1 is given to the named host function until the "off" line.
        Session r = h.play(std::string("click OK\nopen ") + c.open + "\nfail " + c.fail + " -1\npress SetUnit\nradio UnitRadio " +
                           c.button + "\nradio OptionRadio SAME_DIMS\nclick ApplyBt\nclick Close\nfail " + c.fail +
                           " off\nshow units\n");
        ASSERT_EQ(r.status, 0) << r.text();
        // The listed lines are those still written despite the failure; only the last case expects
        // one.
        EXPECT_EQ(r.starting("principal unit system"), c.principal) << r.text();
        // The box lists the models left unset, one per line, in the order A, P, S, Q.
        EXPECT_EQ(r.starting("box "),
                  std::vector<std::string>{"box product \"" + std::string(c.box) + "\" caption \"Brasswork 设计工具\""})
            << r.text();
        // The current model, named in each case, keeps its system.
        EXPECT_EQ(r.containing("principal \"Millimeter Newton Second (mmNs)\"").size(), 1u) << r.text();
        EXPECT_TRUE(r.has("dialog SetUnit exit 0")) << r.text();
        NoLeak(r);
    }
}

// A refused component array must stop the run before any model is touched.
TEST_P(Units, ComponentArrayRefusedChangesNothing) {
    Host h(GetParam());
    Models(h);
    Session r = h.play("click OK\nopen a.asm\nfail ProArrayAlloc -1\npress SetUnit\nradio UnitRadio IPS\nclick ApplyBt\n"
                       "click Close\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // This prefix matches both "principal unit system" lines and the "units ...: principal" lines
    // of "show units".
    EXPECT_TRUE(r.starting("principal").empty()) << r.text();
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box plain \"ProArray Alloc error\""}) << r.text();
    EXPECT_TRUE(r.has("dialog SetUnit exit 0")) << r.text();
    NoLeak(r);
}

// A dialog that cannot be created or activated gives a plain box and sets nothing.
TEST_P(Units, DialogFailuresAreReported) {
    struct Case {
        const char* function;
        const char* box;
    };
    const Case cases[] = {
        {"ProUIDialogCreate", "box plain \"UIDialog Create error!\""},
        {"ProUIDialogActivate", "box plain \"UIDialog Activate error!\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        Host h(GetParam());
        Models(h);
        Session r = h.play(std::string("click OK\nopen p.prt\nfail ") + c.function + " -1\npress SetUnit\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.has(c.box)) << r.text();
        EXPECT_TRUE(r.starting("principal").empty()) << r.text();
        NoLeak(r);
    }
}

// Every test above runs once for each deliverable.
INSTANTIATE_TEST_SUITE_P(Deliverables, Units, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
