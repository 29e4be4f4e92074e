// No assembly comes to contain itself: a component whose model holds the
// assembly it would go into is refused, whichever way it is added, and the
// host's own tree listing stops at a loop however it was made.
#include <ProAsmcomp.h>
#include <ProAsmcompAssemble.h>
#include <ProCore.h>
#include <ProMdl.h>
#include <ProMdlCopy.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model_fixture.h"

namespace {

using modeltest::ModelDir;

class AssemblyLoop : public ModelDir {
protected:
    // Each model file holds one component feature, ids 1 to 4 down the chain; loading A brings in
    // the whole chain, so model() can then find each model by name.
    void SetUp() override {
        ModelDir::SetUp();
        // A > B > C > D > PIN, each one component of the next.
        write("a.asm.1", R"({"features":[{"id":1,"type":"component","model":"b.asm"}]})");
        write("b.asm.1", R"({"features":[{"id":2,"type":"component","model":"c.asm"}]})");
        write("c.asm.1", R"({"features":[{"id":3,"type":"component","model":"d.asm"}]})");
        write("d.asm.1", R"({"features":[{"id":4,"type":"component","model":"pin.prt"}]})");
        write("pin.prt.1", "{}");
        a = load("a.asm");
    }
    // Tries the assembly type before the part type, so L"PIN" falls through to the part.
    ProMdl model(const wchar_t* name) const {
        ProMdl h = sim::find_model(name, sim::kAssembly);
        return h ? h : sim::find_model(name, sim::kPart);
    }
    // Calls the host's "tree" show handler with the model name and answers only the lines it
    // printed.
    std::vector<std::string> tree(const std::string& of) {
        size_t at = mark();
        (*sim::find_show("tree"))({of});
        return since(at);
    }
    ProMdl a = nullptr;
};

TEST_F(AssemblyLoop, ComponentHoldingItsAssemblyIsRefused) {
    struct Case {
        const char* name;
        const wchar_t* into;
        const wchar_t* model;
        ProError status;
        const char* line;  // nullptr: none
    };
    // The cases run in order on the same models and the two sound additions stay, so A ends up
    // holding B and D, and B holding C and PIN, the tree checked at the end. Each refused case
    // would put a model into an assembly that it already contains; C into C is rejected as bad
    // input and prints nothing.
    const Case cases[] = {
        {"one level: B holds C", L"C", L"B", PRO_TK_BAD_CONTEXT, "assemble refused: B.ASM would make C.ASM contain itself"},
        {"three levels: A holds D", L"D", L"A", PRO_TK_BAD_CONTEXT,
         "assemble refused: A.ASM would make D.ASM contain itself"},
        {"the assembly itself", L"C", L"C", PRO_TK_BAD_INPUTS, nullptr},
        {"a model already deeper in is no loop", L"A", L"D", PRO_TK_NO_ERROR, "component 2 D.ASM assembled into A.ASM"},
        {"a part below is no loop", L"B", L"PIN", PRO_TK_NO_ERROR, "component 3 PIN.PRT assembled into B.ASM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProMdl into = model(c.into);
        ProMdl what = model(c.model);
        ASSERT_TRUE(into && what);
        sim::Model* m = sim::model_of(into);
        // Feature count and modified flag are taken before the call, so a refusal can be shown to
        // leave the model as it was.
        size_t features = m->features.size();
        bool modified = m->modified;
        size_t at = mark();
        // Zero-initialized, so a refused call can be seen to leave owner null.
        ProAsmcomp comp{};
        EXPECT_EQ(ProAsmcompAssemble(static_cast<ProAssembly>(into), static_cast<ProSolid>(what), nullptr, &comp),
                  c.status);
        auto lines = since(at);
        if (c.line)
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        else
            EXPECT_TRUE(lines.empty());
        // A sound addition appends one feature; in the expected lines its id is 2 in A and 3 in B,
        // one past the id each already held.
        if (c.status == PRO_TK_NO_ERROR) {
            EXPECT_EQ(m->features.size(), features + 1);
            EXPECT_EQ(comp.owner, into);
        } else {
            EXPECT_EQ(m->features.size(), features);
            EXPECT_EQ(m->modified, modified);
            EXPECT_EQ(comp.owner, nullptr);
        }
    }
    // The tree after the sound additions is finite and plain.
    EXPECT_EQ(tree("A.ASM"),
              (std::vector<std::string>{"tree A.ASM", "  1 B.ASM active visible shown",
                                        "    2 C.ASM active visible shown", "      3 D.ASM active visible shown",
                                        "        4 PIN.PRT active visible shown",
                                        "    3 PIN.PRT active visible shown", "  2 D.ASM active visible shown",
                                        "    4 PIN.PRT active visible shown"}));
}

// The clone of an assembly into one of its own sub-assemblies: the copy of B
// holds C as B does.
TEST_F(AssemblyLoop, CopyOfAHolderIsRefusedToo) {
    ProMdl copy = nullptr;
    // The copy B-1 holds C as B does, and C holds D, so putting it into D would close a loop just
    // as B would.
    ASSERT_EQ(ProMdlnameCopy(model(L"B"), L"B-1", &copy), PRO_TK_NO_ERROR);
    ProAsmcomp comp{};
    EXPECT_EQ(ProAsmcompAssemble(static_cast<ProAssembly>(model(L"D")), static_cast<ProSolid>(copy), nullptr, &comp),
              PRO_TK_BAD_CONTEXT);
    // D still holds only its PIN component.
    EXPECT_EQ(sim::model_of(model(L"D"))->features.size(), 1u);
    // The comp left empty by the refusal is rejected here too.
    EXPECT_EQ(ProAsmcompConstrRedefUI(&comp), PRO_TK_BAD_INPUTS);
}

// The replace macro puts no model in place that holds the component's owner.
TEST_F(AssemblyLoop, ReplaceRefusesAModelThatHoldsTheOwner) {
    sim::show_model(a, true);
    struct Case {
        const char* name;
        const char* select;
        const wchar_t* file;
        const char* line;
        const char* tree_line;  // in the tree of A afterwards
    };
    const Case cases[] = {
        {"B/C by a.asm: A holds B", "B/C", L"a.asm",
         "macro played: replace (popup form): A.ASM would make B.ASM contain itself",
         "    2 C.ASM active visible shown"},
        {"B/C by b.asm: the owner itself", "B/C", L"b.asm",
         "macro played: replace (popup form): B.ASM would make B.ASM contain itself",
         "    2 C.ASM active visible shown"},
        {"B/C/D by pin.prt: sound", "B/C/D", L"pin.prt", "macro played: replace (popup form): B/C/D replaced by PIN.PRT",
         "      3 PIN.PRT active visible shown"},
    };
    const std::wstring head =
        L"~`rmb_popup` `PopupMenu`;~ Command `ProCmdReplComp@PopupMenuGraphicWinStack` ;"
        L"~ Select `gen_repl_dlg` `ByCompPH.rpl_method_radio` 1 `Unrelated Component`;"
        L"~ Activate `gen_repl_dlg` `PB_NewComp`;~ Activate `file_open` `Current Dir`;"
        L"~ Activate `file_open` `Ph_list.Filelist` 1 `";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim_selection sel;
        std::string why;
        // Selects the component at the given path; the queued macro then acts on this single
        // selection.
        ASSERT_TRUE(sim::resolve_item(c.select, sel, &why)) << why;
        sim::selection_buffer() = {sel};
        // The file picked in the open dialog is the candidate model, and DoneBtn ends the replace.
        std::wstring macro = head + c.file + L"`;~ Activate `gen_repl_dlg` `DoneBtn`;";
        ASSERT_EQ(ProMacroLoad(macro.c_str()), PRO_TK_NO_ERROR);
        size_t at = mark();
        sim::play_queued_macros();
        // The cases share the models in order: the two refusals find C still under B, and the
        // sound case replaces D, feature 3 inside C, by PIN, which keeps id 3 at D's depth.
        EXPECT_EQ(since(at), std::vector<std::string>{c.line});
        auto lines = tree("A.ASM");
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.tree_line), lines.end()) << transcript_text();
    }
}

// However a loop came about, the tree lists the component that closes it and
// does not enter it.
TEST_F(AssemblyLoop, TreeStopsAtALoop) {
    sim::Model* d = sim::model_of(model(L"D"));
    sim::Feature f;
    f.id = 9;
    f.type = sim::kFeatComponent;
    f.comp_name = L"B";
    f.comp_type = sim::kAssembly;
    f.comp = model(L"B");
    // add_feature does not pass through ProAsmcompAssemble and its check, so D now holds B and the
    // chain B, C, D closes on itself.
    d->add_feature(f);
    // From A, B turns up below D while B is already on the path; that line is marked "loop" and
    // its contents are not listed again.
    EXPECT_EQ(tree("A.ASM"),
              (std::vector<std::string>{"tree A.ASM", "  1 B.ASM active visible shown",
                                        "    2 C.ASM active visible shown", "      3 D.ASM active visible shown",
                                        "        4 PIN.PRT active visible shown",
                                        "        9 B.ASM active visible shown loop"}));
    // From D the model that closes the loop is D itself, three levels down.
    EXPECT_EQ(tree("D.ASM"),
              (std::vector<std::string>{"tree D.ASM", "  4 PIN.PRT active visible shown",
                                        "  9 B.ASM active visible shown", "    2 C.ASM active visible shown",
                                        "      3 D.ASM active visible shown loop"}));
}

}  // namespace
