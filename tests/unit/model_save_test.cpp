// Save as the host's save does: the model with the models it depends on, by
// the configuration option save_objects, and the trail's File > Save.
#include <ProMdl.h>
#include <ProParameter.h>

#include <functional>
#include <sstream>

#include "model_fixture.h"

namespace {

using modeltest::ModelDir;

// Three sessions of the three kinds of dependent: an assembly whose
// sub-assembly a rename changed, a manufacturing model whose assembly a
// rename changed, a drawing whose part got a parameter. In each the saved
// model itself stays unchanged, so the three options tell apart.
struct Kind {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    std::vector<const char*> loaded;  // retrieved in this order; the last is saved
    std::function<void(ModelDir&)> change;
};

ProMdl in_session(const wchar_t* name, int type) {
    ProMdl h = sim::find_model(name, type);
    EXPECT_NE(h, nullptr);
    return h;
}

const Kind kAssembly{
    "assembly",
    {{"top.asm.1", R"({"features":[{"id":1,"type":"component","model":"sub.asm"},
                                   {"id":2,"type":"component","model":"p.prt"}]})"},
     {"sub.asm.1", R"({"features":[{"id":1,"type":"component","model":"q.prt"},
                                   {"id":2,"type":"component","model":"r.prt"},
                                   {"id":3,"type":"component","model":"p.prt"}]})"},
     {"q.prt.1", "{}"},
     {"r.prt.1", "{}"},
     {"p.prt.1", "{}"}},
    {"top.asm"},
    [](ModelDir&) { ASSERT_EQ(ProMdlnameRename(in_session(L"Q", sim::kPart), L"Q2"), PRO_TK_NO_ERROR); }};

const Kind kManufacturing{
    "manufacturing",
    {{"cell.mfg.1", R"({"assembly":"cell.asm"})"},
     {"cell.asm.1", R"({"features":[{"id":1,"type":"component","model":"w.prt"},
                                    {"id":2,"type":"component","model":"x.prt"}]})"},
     {"w.prt.1", "{}"},
     {"x.prt.1", "{}"}},
    {"cell.mfg"},
    [](ModelDir&) { ASSERT_EQ(ProMdlnameRename(in_session(L"W", sim::kPart), L"W2"), PRO_TK_NO_ERROR); }};

const Kind kDrawing{
    "drawing",
    {{"b3.drw.1", R"({"models":["B3.PRT","C3.PRT"],"sheets":[{"size":"A3"}],
                      "views":[{"id":1,"type":"general","sheet":1,"model":"B3.PRT"}]})"},
     {"b3.prt.1", "{}"},
     {"c3.prt.1", "{}"}},
    {"b3.prt", "c3.prt", "b3.drw"},
    [](ModelDir&) {
        ProModelitem owner;
        ASSERT_EQ(ProMdlToModelitem(in_session(L"B3", sim::kPart), &owner), PRO_TK_NO_ERROR);
        ProParamvalue v{};
        v.type = PRO_PARAM_DOUBLE;
        v.value.d_val = 2.5;
        ProParameter p;
        ASSERT_EQ(ProParameterCreate(&owner, L"T", &v, &p), PRO_TK_NO_ERROR);
    }};

struct SaveCase {
    const Kind* kind;
    const char* option;  // nullptr: the default
    std::vector<std::string> written;
    size_t again;  // files a second save writes, with nothing changed
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.kind->name << " " << (c.option ? c.option : "default"); }

class SaveObjects : public ModelDir, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveObjects, WritesTheModelAndTheDependentsTheOptionTakes) {
    const SaveCase& c = GetParam();
    for (auto& [file, text] : c.kind->files) write(file, text);
    if (c.option) sim::config_options()["save_objects"] = {sim::wide(c.option)};
    ProMdl saved = nullptr;
    for (const char* file : c.kind->loaded) saved = load(file);
    ASSERT_NE(saved, nullptr);
    c.kind->change(*this);
    bool was_modified = sim::model_of(saved)->modified;
    EXPECT_FALSE(was_modified) << "the saved model itself is unchanged in every kind";

    size_t at = mark();
    ASSERT_EQ(ProMdlSave(saved), PRO_TK_NO_ERROR);
    std::vector<std::string> expected;
    for (auto& f : c.written) expected.push_back("file written " + f);
    EXPECT_EQ(since(at), expected);
    // Nothing is left modified: what was changed went with the save.
    for (ProMdl h : sim::session_models())
        EXPECT_FALSE(sim::model_of(h)->modified) << sim::utf8(sim::model_of(h)->display_name());
    for (auto& f : c.written) EXPECT_TRUE(exists(f)) << f;

    // Saved again: only what the option takes without a change.
    at = mark();
    ASSERT_EQ(ProMdlSave(saved), PRO_TK_NO_ERROR);
    EXPECT_EQ(since(at).size(), c.again) << transcript_text();
}

std::string CaseName(const ::testing::TestParamInfo<SaveCase>& info) {
    return std::string(info.param.kind->name) + "_" + (info.param.option ? info.param.option : "default");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveObjects,
    ::testing::Values(
        // Dependents first, each before the model that uses it; the saved model last.
        SaveCase{&kAssembly, nullptr, {"q2.prt.2", "sub.asm.2", "top.asm.2"}, 1},
        SaveCase{&kAssembly, "changed_and_specified", {"q2.prt.2", "sub.asm.2", "top.asm.2"}, 1},
        // P is used in both assemblies and written once.
        SaveCase{&kAssembly, "all", {"q2.prt.2", "r.prt.2", "p.prt.2", "sub.asm.2", "top.asm.2"}, 5},
        SaveCase{&kAssembly, "changed", {"q2.prt.2", "sub.asm.2"}, 0},
        SaveCase{&kManufacturing, "changed_and_specified", {"w2.prt.2", "cell.asm.2", "cell.mfg.2"}, 1},
        SaveCase{&kManufacturing, "all", {"w2.prt.2", "x.prt.2", "cell.asm.2", "cell.mfg.2"}, 4},
        SaveCase{&kManufacturing, "changed", {"w2.prt.2", "cell.asm.2"}, 0},
        SaveCase{&kDrawing, "changed_and_specified", {"b3.prt.2", "b3.drw.2"}, 1},
        SaveCase{&kDrawing, "all", {"b3.prt.2", "c3.prt.2", "b3.drw.2"}, 3},
        SaveCase{&kDrawing, "changed", {"b3.prt.2"}, 0},
        // A value the host does not know leaves the default; letter case does not matter.
        SaveCase{&kDrawing, "everything", {"b3.prt.2", "b3.drw.2"}, 1},
        SaveCase{&kDrawing, "ALL", {"b3.prt.2", "c3.prt.2", "b3.drw.2"}, 3}),
    CaseName);

// The issue's day: a part used in the top assembly and inside a sub-assembly
// is renamed and saved, then the current assembly; the next day the
// sub-assembly comes with its part under the new name.
TEST_F(ModelDir, RenamedPartIsFoundTheNextDayInEveryAssembly) {
    write("plant.asm.1", R"({"features":[{"id":1,"type":"component","model":"line.asm"},
                                         {"id":2,"type":"component","model":"nut.prt"}]})");
    write("line.asm.1", R"({"features":[{"id":1,"type":"component","model":"nut.prt"}]})");
    write("nut.prt.1", "{}");
    ProMdl plant = load("plant.asm");
    ProMdl nut = in_session(L"NUT", sim::kPart);
    ASSERT_EQ(ProMdlnameRename(nut, L"螺母"), PRO_TK_NO_ERROR);
    size_t at = mark();
    ASSERT_EQ(ProMdlSave(nut), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProMdlSave(plant), PRO_TK_NO_ERROR);
    EXPECT_EQ(since(at), (std::vector<std::string>{"file written 螺母.prt.2", "file written line.asm.2",
                                                   "file written plant.asm.2"}));
    for (ProMdl h : sim::session_models()) EXPECT_FALSE(sim::model_of(h)->modified);

    sim::reset_all();
    ASSERT_TRUE(sim::change_workdir(dir));
    at = mark();
    ProMdl line = load("line.asm");
    EXPECT_TRUE(since(at).empty()) << transcript_text();
    ProMdl part = sim::model_of(line)->features[0].comp;
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(sim::model_of(part)->name, L"螺母");
}

// A dependent that cannot be written does not stop the others; the save
// answers the failure and the model stays modified.
TEST_F(ModelDir, SaveGoesOnPastADependentThatCannotBeWritten) {
    write("top.asm.1", R"({"features":[{"id":1,"type":"component","model":"q.prt"}]})");
    write("q.prt.1", "{}");
    ProMdl top = load("top.asm");
    ProMdl q = in_session(L"Q", sim::kPart);
    sim::model_of(q)->modified = true;
    // A folder where the next version would go: it cannot be written.
    std::filesystem::create_directory(dir + "/q.prt.2");
    size_t at = mark();
    EXPECT_EQ(ProMdlSave(top), PRO_TK_CANT_WRITE);
    // The folder counts as no version: the save aims at it and fails.
    std::vector<std::string> lines = since(at);
    ASSERT_EQ(lines.size(), 2u) << transcript_text();
    EXPECT_EQ(lines[0].rfind("file not written q.prt.", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "file written top.asm.2");
    EXPECT_TRUE(sim::model_of(q)->modified);
    EXPECT_FALSE(sim::model_of(top)->modified);
}

// The trail's save: File > Save of the current window's model.
struct ActionCase {
    const char* name;
    std::string config;  // config.pro text, "" for none
    std::string trail;
    int status;
    std::vector<std::string> lines;  // in order, among the transcript
    std::string error;               // start of the error of a stopped trail
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class SaveAction : public ModelDir, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(SaveAction, SavesTheCurrentModel) {
    const ActionCase& c = GetParam();
    write("top.asm.1", R"({"features":[{"id":1,"type":"component","model":"p.prt"}]})");
    write("p.prt.1", "{}");
    write("other.prt.1", "{}");
    sim::HostOptions o;
    o.workdir = dir;
    if (!c.config.empty()) {
        write("config.pro", c.config);
        o.config = dir + "/config.pro";
    }
    std::ostringstream err;
    int status = 2;
    try {
        status = sim::run_session(o, sim::parse_trail(c.trail, "t"), err);
    } catch (const sim::TrailError& e) {
        err << e.what();
    }
    EXPECT_EQ(status, c.status) << err.str() << transcript_text();
    EXPECT_EQ(err.str().rfind(c.error, 0), 0u) << err.str();
    const auto& t = sim::transcript();
    size_t i = 0;
    for (const std::string& want : c.lines) {
        while (i < t.size() && t[i] != want) ++i;
        EXPECT_LT(i, t.size()) << "missing, in order: " << want << "\n" << transcript_text();
    }
    // What a save wrote is no longer modified.
    for (const std::string& line : t) {
        if (line.rfind("model ", 0) == 0) {
            EXPECT_EQ(line.find(" modified"), std::string::npos) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAction,
    ::testing::Values(
        ActionCase{"unchanged_default", "", "open top.asm\nsave\nshow models\n", 0,
                   {"> save", "file written top.asm.2", "model TOP.ASM version 2", "model P.PRT version 1"}, ""},
        ActionCase{"unchanged_changed", "", "option save_objects changed\nopen top.asm\nsave\nshow files\n", 0,
                   {"> save", "save TOP.ASM: nothing modified", "files \".\": other.prt.1 p.prt.1 top.asm.1"}, ""},
        ActionCase{"all_by_option", "", "option save_objects all\nopen top.asm\nsave\n", 0,
                   {"> save", "file written p.prt.2", "file written top.asm.2"}, ""},
        ActionCase{"all_by_config", "save_objects all  ! every model\n", "open top.asm\nsave\n", 0,
                   {"> save", "file written p.prt.2", "file written top.asm.2"}, ""},
        ActionCase{"trail_option_over_config", "save_objects all\n", "option save_objects changed\nopen top.asm\nsave\n",
                   0, {"save TOP.ASM: nothing modified"}, ""},
        ActionCase{"current_window", "", "open top.asm\nopen other.prt\nsave\nwindow TOP.ASM\nsave\n", 0,
                   {"file written other.prt.2", "file written top.asm.2"}, ""},
        ActionCase{"no_model", "", "save\nshow workdir\n", 2, {}, "t:1: save: no model is shown"},
        ActionCase{"words_after", "", "open top.asm\nsave top.asm\n", 2, {}, "t:2: save takes nothing"}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

}  // namespace
