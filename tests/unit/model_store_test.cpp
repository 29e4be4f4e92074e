// Model files: round trips, versions, bad files, components without a model,
// names and the mode that follows from the current window.
#include <ProAsmcomp.h>
#include <ProAsmcompAssemble.h>
#include <ProSolidCreate.h>
#include <ProMdl.h>
#include <ProMdlBackup.h>
#include <ProMdlCopy.h>
#include <ProMfg.h>
#include <ProParameter.h>

#include "model_fixture.h"
#include "winsim.h"

namespace {

using modeltest::ModelDir;

// A part using each section a file may have: non-ASCII text, a parameter key the reader does not
// know ("locked"), a numeric feature type, a three-number csys matrix, a null appearance and an
// unknown top-level key. All of these must survive a save.
const char* kFullPart = R"({
  "subtype": "sheetmetal",
  "parameters": [
    {"name":"mass","type":"real","value":1.25},
    {"name":"描述","type":"string","value":"法兰盘 DN50"},
    {"name":"QTY","type":"integer","value":-3},
    {"name":"BOUGHT","type":"boolean","value":true,"locked":true}
  ],
  "features": [
    {"id":1,"type":"datum-plane","name":"RIGHT"},
    {"id":4,"type":"csys","name":"CS0","matrix":[1,2,3]},
    {"id":7,"type":1104,"status":"suppressed","flags":130,"visible":false,"hidden":true,"parents":[1,4],"color":"red"}
  ],
  "surfaces": [
    {"id":101,"feature":7,"min":[0,0,0],"max":[10,20,30.5],"appearance":null}
  ],
  "owner":"later layers"
})";

// Traced: "mass" is stored as MASS, sheetmetal becomes subtype 4, and csys feature 4 gives csys id
// 5. The three matrix numbers land in row 3, so matrix[3][2] is 3. The save writes version 2, and
// after the session is cleared the reread model serializes exactly like a direct parse of the same
// text.
TEST_F(ModelDir, SaveThenRetrieveKeepsEverything) {
    write("flange.prt.1", kFullPart);
    ProMdl h = load("flange.prt");
    ASSERT_NE(h, nullptr);
    sim::Model* m = sim::model_of(h);
    EXPECT_EQ(m->name, L"FLANGE");
    EXPECT_EQ(m->subtype, 4);
    ASSERT_EQ(m->params.size(), 4u);
    EXPECT_EQ(m->params[0].name, L"MASS");
    EXPECT_EQ(m->params[1].text, L"法兰盘 DN50");
    ASSERT_EQ(m->csys.size(), 1u);
    EXPECT_EQ(m->csys[0].id, 5);  // feature id + 1
    EXPECT_EQ(m->csys[0].matrix[3][2], 3.0);

    // mark() records the transcript position, and since() returns only the lines written after it.
    size_t at = mark();
    ASSERT_EQ(ProMdlSave(h), PRO_TK_NO_ERROR);
    EXPECT_EQ(since(at), std::vector<std::string>{"file written flange.prt.2"});
    EXPECT_EQ(m->version, 2);

    // Empties the session, so the next load must read the file from disk.
    sim::reset_all();
    ProMdl again = load("flange.prt");
    ASSERT_NE(again, nullptr);
    sim::Model* r = sim::model_of(again);
    EXPECT_EQ(r->version, 2);
    // Everything read comes back the same, later layers' keys included.
    sim::Model first;
    first.type = sim::kPart;
    std::string error;
    ASSERT_TRUE(sim::model_from_json(sim::Json::parse(kFullPart), first, &error)) << error;
    EXPECT_EQ(sim::model_to_json(*r), sim::model_to_json(first));
    const sim::Feature* f = r->feature(7);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, 1104);
    EXPECT_EQ(f->status, 5);
    EXPECT_EQ(f->flags, 130);
    EXPECT_FALSE(f->visible);
    EXPECT_TRUE(f->hidden);
    EXPECT_EQ(f->parents, (std::vector<int>{1, 4}));
    EXPECT_EQ(r->params[3].extra["locked"], true);
    EXPECT_EQ(r->extra["owner"], "later layers");
    EXPECT_EQ(r->surfaces[0].max[2], 30.5);
}

// Versions are compared among files of this name and type only, with the name matched regardless
// of case. BOLT.PRT.10 wins over 2 and 9, and bolt.asm.11 does not count. Each save then writes
// one past the highest version: 11, then 12.
TEST_F(ModelDir, RetrieveTakesTheHighestVersionAndSaveWritesTheNext) {
    write("bolt.prt", R"({"parameters":[{"name":"V","type":"integer","value":0}]})");
    write("bolt.prt.2", R"({"parameters":[{"name":"V","type":"integer","value":2}]})");
    write("BOLT.PRT.10", R"({"parameters":[{"name":"V","type":"integer","value":10}]})");
    write("bolt.prt.9", R"({"parameters":[{"name":"V","type":"integer","value":9}]})");
    write("bolt.asm.11", R"({})");
    ProMdl h = load("bolt.prt");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(sim::model_of(h)->params[0].integer, 10);
    // Already in session: the same handle, the file is not read again.
    ProMdl again = nullptr;
    // A lookup by name in another case returns the handle already in session.
    EXPECT_EQ(ProMdlnameRetrieve(L"Bolt", PRO_PART, &again), PRO_TK_NO_ERROR);
    EXPECT_EQ(again, h);
    ASSERT_EQ(ProMdlSave(h), PRO_TK_NO_ERROR);
    EXPECT_TRUE(exists("bolt.prt.11"));
    ASSERT_EQ(ProMdlSave(h), PRO_TK_NO_ERROR);
    EXPECT_TRUE(exists("bolt.prt.12"));

    // A named version is read as it is.
    sim::reset_all();
    ASSERT_EQ(sim::retrieve(L"bolt.prt.2", sim::kPart, &h), 0);
    EXPECT_EQ(sim::model_of(h)->params[0].integer, 2);
}

// The host keeps an index of each folder's model files between calls: its
// own saves, renames and backups and files changed behind its back must all
// show in the next call.
TEST_F(ModelDir, FolderIndexFollowsEveryChange) {
    namespace fs = std::filesystem;
    // Clears the session before each retrieve, so the answer reflects the folder as it is now, or
    // -1 when nothing retrieves.
    auto version = [&](const wchar_t* name) {
        sim::reset_all();
        ProMdl h = nullptr;
        return sim::retrieve(name, sim::kPart, &h) == 0 ? sim::model_of(h)->version : -1;
    };
    write("bolt.prt.1", "{}");
    ProMdl h = load("bolt.prt");
    ASSERT_EQ(ProMdlSave(h), PRO_TK_NO_ERROR);
    // The save made version 2. A file written from outside then makes it 5; removing that file and
    // adding a directory named like version 9 makes it 2 again, since a directory is no model
    // file.
    EXPECT_EQ(version(L"bolt"), 2);
    write("bolt.prt.5", "{}");
    EXPECT_EQ(version(L"bolt"), 5);
    fs::remove(dir + "/bolt.prt.5");
    fs::create_directory(dir + "/bolt.prt.9");  // no model file
    EXPECT_EQ(version(L"bolt"), 2);

    // Renamed by the host: the folder is no file of either name.
    h = load("bolt.prt");
    // The rename leaves both versions under the new name and no bolt model file, while the
    // bolt.prt.9 directory stays where it was.
    ASSERT_EQ(ProMdlnameRename(h, L"nut"), PRO_TK_NO_ERROR);
    EXPECT_TRUE(exists("nut.prt.1") && exists("nut.prt.2") && exists("bolt.prt.9"));
    EXPECT_EQ(version(L"nut"), 2);
    size_t at = mark();
    EXPECT_EQ(version(L"bolt"), -1);
    EXPECT_EQ(since(at), std::vector<std::string>{"retrieve bolt.prt: no model file"});
    h = load("nut.prt");
    write("washer.prt.3", "{}");
    // A name already taken by a file of the same type in the folder is refused with
    // PRO_TK_E_FOUND.
    EXPECT_EQ(ProMdlnameRename(h, L"washer"), PRO_TK_E_FOUND) << "a name the folder holds";

    // Backups go after whatever the folder holds under the name, folders too.
    fs::create_directories(dir + "/bak/nut.prt.7");
    write("bak/NUT.PRT.3", "{}");
    std::wstring bak = winsim::to_windows(dir + "/bak");
    ASSERT_EQ(ProMdlnameBackup(h, bak.c_str()), PRO_TK_NO_ERROR);
    ASSERT_EQ(ProMdlnameBackup(h, bak.c_str()), PRO_TK_NO_ERROR);
    EXPECT_TRUE(exists("bak/nut.prt.8") && exists("bak/nut.prt.9"));
    fs::remove_all(dir + "/bak/nut.prt.7");
    fs::remove(dir + "/bak/nut.prt.8");
    fs::remove(dir + "/bak/nut.prt.9");
    ASSERT_EQ(ProMdlnameBackup(h, bak.c_str()), PRO_TK_NO_ERROR);
    EXPECT_TRUE(exists("bak/nut.prt.4"));
}

// The name is stored upper case but written to a lower-case file name, starting at version 1.
TEST_F(ModelDir, NewModelIsSavedIntoTheWorkingDirectory) {
    ProMdl h = sim::create_model(L"trial", sim::kPart);
    EXPECT_EQ(sim::model_of(h)->name, L"TRIAL");
    ASSERT_EQ(ProMdlSave(h), PRO_TK_NO_ERROR);
    EXPECT_TRUE(exists("trial.prt.1"));
}

// One unreadable model file and the start of the single transcript line its retrieve must write.
struct BadFile {
    const char* name;
    const char* text;
    const char* fault;  // the transcript line after "retrieve <file>: "
};

// The fault is cut to 48 characters to keep case names short.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name << " " << std::string(c.fault).substr(0, 48); }

class BadModelFile : public ModelDir, public ::testing::WithParamInterface<BadFile> {};

// The file name is split into name, extension and version, and the model is retrieved by name and
// type only. The retrieve must fail, return a null handle, write exactly one line and leave the
// session empty.
TEST_P(BadModelFile, FailsWithOneLineNamingFileAndFault) {
    const BadFile& c = GetParam();
    write(c.name, c.text);
    std::string base, ext;
    int ver = 0;
    sim::split_file_name(c.name, &base, &ext, &ver);
    size_t at = mark();
    ProMdl h = nullptr;
    int status = sim::retrieve(sim::wide(base), sim::type_of_extension(ext), &h);
    EXPECT_NE(status, 0);
    EXPECT_EQ(h, nullptr);
    auto lines = since(at);
    ASSERT_EQ(lines.size(), 1u) << transcript_text();
    std::string want = "retrieve " + std::string(c.name) + ": " + c.fault;
    EXPECT_EQ(lines[0].substr(0, want.size()), want) << lines[0];
    EXPECT_TRUE(sim::session_models().empty());
}

// The unclosed text is 14 characters long, so the parse error points one column past its end.
// Parameter names are compared upper case, so x and X clash. The name of 33 characters exceeds 31.
// 99999999999 does not fit an int. A csys feature with the largest int is refused because its csys
// id would be one more.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadModelFile,
    ::testing::Values(
        BadFile{"a.prt.1", "{\"features\": [", "parse error at line 1, column 15"},
        BadFile{"a.prt.1", "[1, 2]", "model: not a JSON object"},
        BadFile{"a.prt.1", "", "parse error"},
        BadFile{"a.prt.1", R"({"parameters":[{"name":"X","type":"complex","value":1}]})",
                "parameters[0].type: not one of real, string, integer, boolean"},
        BadFile{"a.prt.1", R"({"parameters":[{"name":"X","type":"integer","value":1.5}]})",
                "parameters[0].value: not a whole number"},
        BadFile{"a.prt.1",
                R"({"parameters":[{"name":"X","type":"string","value":"0123456789012345678901234567890123456789012345678901234567890123456789012345678901"}]})",
                "parameters[0].value: longer than 80 characters"},
        BadFile{"a.prt.1", R"({"parameters":[{"name":"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456","type":"integer","value":1}]})",
                "parameters[0].name: longer than 31 characters"},
        BadFile{"a.prt.1", R"({"parameters":[{"name":"x","type":"integer","value":1},{"name":"X","type":"integer","value":2}]})",
                "parameters[1].name: parameter X twice"},
        BadFile{"a.prt.1", R"({"features":[{"id":1,"type":"csys"},{"id":1,"type":"cut"}]})",
                "features[1].id: feature 1 twice"},
        BadFile{"a.prt.1", R"({"features":[{"id":1,"type":"component","model":"b.prt"}]})",
                "features[0]: components belong in an assembly"},
        BadFile{"a.asm.1", R"({"features":[{"id":1,"type":"component","model":"b"}]})",
                "features[0].model: not a model name with extension .prt or .asm"},
        BadFile{"a.prt.1", R"({"features":[{"id":1,"type":"widget"}]})",
                "features[0].type: unknown feature type \"widget\""},
        BadFile{"a.prt.1", R"({"features":[{"id":3,"type":"cut","parents":[2]}]})",
                "features[0].parents: no feature 2"},
        BadFile{"a.prt.1", R"({"features":[{"id":99999999999,"type":"cut"}]})", "features[0].id: number out of range"},
        // Its coordinate system would take the identifier after the last an int holds.
        BadFile{"a.prt.1", R"({"features":[{"id":2147483647,"type":"csys"}]})",
                "features[0].id: a coordinate system feature's id is at most 2147483646"},
        BadFile{"a.prt.1", R"({"surfaces":[{"id":0,"min":[0,0,0],"max":[1,1,1]}]})",
                "surfaces[0].id: not a positive number"},
        BadFile{"a.prt.1", R"({"surfaces":[{"id":-7,"min":[0,0,0],"max":[1,1,1]}]})",
                "surfaces[0].id: not a positive number"},
        BadFile{"a.asm.1", R"({"features":[{"id":1,"type":"component","model":"b.prt","placement":[[1,0],[0,1]]}]})",
                "features[0].placement: neither [x, y, z] nor four rows of four numbers"},
        BadFile{"a.prt.1", R"({"surfaces":[{"id":1,"min":[0,0,0]}]})", "surfaces[0]: needs \"min\" and \"max\""},
        BadFile{"a.asm.1", R"({"subtype":"sheetmetal"})", "subtype: only a part is sheet metal"},
        BadFile{"a.prt.1", R"({"assembly":"b.asm"})", "assembly: only a manufacturing model has an assembly"}));

// The largest identifiers a file may give: each item keeps its own.
TEST_F(ModelDir, LargestIdentifiersAreKept) {
    // Coordinate system feature 2147483646 gets csys id 2147483647, the same number as the cut
    // feature and the surface, and each keeps it.
    write("a.prt.1", R"({"features":[{"id":2147483646,"type":"csys","name":"TOP"},{"id":2147483647,"type":"cut"}],)"
                     R"("surfaces":[{"id":2147483647,"min":[0,0,0],"max":[1,1,1]}]})");
    ProMdl h = nullptr;
    ASSERT_EQ(sim::retrieve(L"a", sim::type_of_extension("prt"), &h), 0) << transcript_text();
    const sim::Model* m = sim::model_of(h);
    ASSERT_EQ(m->csys.size(), 1u);
    EXPECT_EQ(m->csys[0].id, 2147483647);
    EXPECT_EQ(m->features[1].id, 2147483647);
    EXPECT_EQ(m->surfaces[0].id, 2147483647);
}

// Both a part and a drawing fail with the depth fault and PRO_TK_GENERAL_ERROR rather than a crash
// or a parse error. The flat file afterwards shows the reader still works.
TEST_F(ModelDir, DeeplyNestedFileIsRefusedAsMalformed) {
    // 100,000 levels: deeper than any stack would carry through a copy of the value.
    std::string deep = "{\"parameters\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const char* name : {"deep.prt.1", "deep.drw.1"}) {
        write(name, deep);
        std::string base, ext;
        int ver = 0;
        sim::split_file_name(name, &base, &ext, &ver);
        size_t at = mark();
        ProMdl h = nullptr;
        EXPECT_EQ(sim::retrieve(sim::wide(base), sim::type_of_extension(ext), &h), PRO_TK_GENERAL_ERROR);
        EXPECT_EQ(since(at), std::vector<std::string>{"retrieve " + std::string(name) + ": nested deeper than 128 levels"});
    }
    // Depth itself is no fault: a file well within the limit reads.
    write("flat.prt.1", "{\"features\":[{\"id\":1,\"type\":\"cut\",\"parents\":[]}]}");
    ProMdl h = nullptr;
    EXPECT_EQ(ProMdlnameRetrieve(L"flat", PRO_PART, &h), PRO_TK_NO_ERROR) << transcript_text();
}

TEST_F(ModelDir, DepthLimitSitsAt128LevelsBelowTheFile) {
    // The file's object is level 0: a list 128 levels below it may exist but
    // hold nothing, a value or key one level deeper is refused.
    auto nest = [](int levels, const std::string& inner) {
        // Wraps inner in the given number of lists under key "x". With n lists the innermost list
        // sits at level n and whatever it holds at level n+1.
        return "{\"x\":" + std::string(levels, '[') + inner + std::string(levels, ']') + "}";
    };
    const std::string deep = "nested deeper than 128 levels";
    struct Case {
        std::string text, fault;  // fault "" when the file reads
    };
    // Traced: 128 empty lists read, as do 127 lists holding 1 or {}, both at level 128. A key
    // inside {} at level 128 sits at 129 and is refused. With 200 unclosed brackets the depth
    // fault comes first. In "{"x":1,," the syntax error at column 8 comes before any depth is
    // reached.
    const std::vector<Case> cases = {
        {nest(128, ""), ""},
        {nest(127, "1"), ""},
        {nest(127, "{}"), ""},
        {nest(129, ""), deep},
        {nest(128, "1"), deep},
        {nest(127, "{\"k\":1}"), deep},
        {nest(128, "{}"), deep},
        // The fault met first is the one told.
        {"{\"x\":" + std::string(200, '[') + "}", deep},
        {"{\"x\":1,," + std::string(200, '['), "parse error at line 1, column 8: syntax error while parsing object key - "
                                                "unexpected ','; expected string literal"},
    };
    // Each case gets its own model name, so a model left in session by an earlier case is not
    // returned instead of the file.
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "d" + std::to_string(++n);
        write(name + ".prt.1", c.text);
        size_t at = mark();
        ProMdl h = nullptr;
        int status = sim::retrieve(sim::wide(name), sim::kPart, &h);
        if (c.fault.empty()) {
            EXPECT_EQ(status, PRO_TK_NO_ERROR) << c.text << "\n" << transcript_text();
        } else {
            EXPECT_EQ(status, PRO_TK_GENERAL_ERROR) << c.text;
            EXPECT_EQ(since(at), std::vector<std::string>{"retrieve " + name + ".prt.1: " + c.fault}) << c.text;
        }
    }
}

// A missing drawing answers PRO_TK_E_NOT_FOUND with one line naming name and extension. A
// 33-character name answers PRO_TK_BAD_INPUTS, also with one line.
TEST_F(ModelDir, MissingFileAndOverlongNameFailWithOneLine) {
    size_t at = mark();
    ProMdl h = nullptr;
    EXPECT_EQ(ProMdlnameRetrieve(L"nothere", PRO_DRAWING, &h), PRO_TK_E_NOT_FOUND);
    EXPECT_EQ(since(at), std::vector<std::string>{"retrieve nothere.drw: no model file"});
    at = mark();
    EXPECT_EQ(ProMdlnameRetrieve(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", PRO_PART, &h), PRO_TK_BAD_INPUTS);
    ASSERT_EQ(since(at).size(), 1u);
    EXPECT_NE(since(at)[0].find("not a model name of 1 to 31 characters"), std::string::npos);
}

// The session lookup finds only what is loaded, and says nothing.
TEST_F(ModelDir, InSessionLookupNeitherRetrievesNorSpeaks) {
    // Only bolt.prt is loaded. bolt.drw exists on disk only, and the lookups below must not read
    // it.
    write("bolt.prt.1", "{}");
    write("bolt.drw.1", "{}");
    ProMdl h = load("bolt.prt");
    ASSERT_NE(h, nullptr);
    size_t at = mark();
    ProMdl found = nullptr;
    // Both lookups match the name regardless of case and return the handle already in session.
    EXPECT_EQ(ProMdlnameInit(L"Bolt", PRO_PART, &found), PRO_TK_NO_ERROR);
    EXPECT_EQ(found, h);
    found = nullptr;
    EXPECT_EQ(ProMdlInit(L"BOLT", PRO_PART, &found), PRO_TK_NO_ERROR);
    EXPECT_EQ(found, h);
    // On disk only, another type, or no file at all.
    for (int type : {PRO_DRAWING, PRO_ASSEMBLY})
        EXPECT_EQ(ProMdlnameInit(L"bolt", static_cast<ProMdlfileType>(type), &found), PRO_TK_E_NOT_FOUND) << type;
    EXPECT_EQ(ProMdlInit(L"nothere", PRO_PART, &found), PRO_TK_E_NOT_FOUND);
    // A name with a dot, or a null result pointer, is refused as bad input, and found keeps its
    // last value.
    EXPECT_EQ(ProMdlnameInit(L"A.B", PRO_PART, &found), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(ProMdlnameInit(L"bolt", PRO_PART, nullptr), PRO_TK_BAD_INPUTS);
    EXPECT_EQ(found, h);
    EXPECT_TRUE(since(at).empty()) << transcript_text();
    EXPECT_EQ(sim::session_models().size(), 1u);
}

TEST_F(ModelDir, ComponentWithoutModelStaysInItsAssembly) {
    // Two components name the same missing file and one names an unparsable file. The assembly
    // still loads, and exactly two lines are written, so the second reference to gone.prt is not
    // retried.
    write("top.asm.1", R"({"features":[
        {"id":1,"type":"component","model":"gone.prt"},
        {"id":2,"type":"component","model":"good.prt"},
        {"id":3,"type":"component","model":"gone.prt"},
        {"id":4,"type":"component","model":"broken.prt"}]})");
    write("good.prt.1", "{}");
    write("broken.prt.1", "{oops}");
    size_t at = mark();
    ProMdl top = load("top.asm");
    ASSERT_NE(top, nullptr);
    auto lines = since(at);
    ASSERT_EQ(lines.size(), 2u) << transcript_text();  // each faulty model once
    EXPECT_EQ(lines[0], "retrieve gone.prt: no model file");
    EXPECT_EQ(lines[1].rfind("retrieve broken.prt.1: parse error", 0), 0u);

    sim::Model* m = sim::model_of(top);
    ASSERT_EQ(m->features.size(), 4u);
    // Components 1, 3 and 4 have no model, so only component 2 gives one.
    int expected[] = {PRO_TK_E_NOT_FOUND, PRO_TK_NO_ERROR, PRO_TK_E_NOT_FOUND, PRO_TK_E_NOT_FOUND};
    for (int i = 0; i < 4; ++i) {
        ProAsmcomp c{PRO_FEATURE, i + 1, top};
        ProMdl model = nullptr;
        EXPECT_EQ(ProAsmcompMdlGet(&c, &model), expected[i]) << "component " << i + 1;
    }
    // Saved back, the missing component keeps its reference.
    ASSERT_EQ(ProMdlSave(top), 0);
    // The reference to the missing model is written back as it was read.
    EXPECT_NE(read("top.asm.2").find("\"model\":\"gone.prt\""), std::string::npos);
}

// A model stays in session while a component or a manufacturing model uses
// it, however it came to be used.
TEST_F(ModelDir, EraseRefusesAModelInUse) {
    // p, sub, assembled and shown are each kept in use in a different way: a component in a file,
    // a manufacturing model's assembly, a component added at run time, and a shown window. UNUSED
    // is the control case.
    write("top.asm.1", R"({"features":[{"id":1,"type":"component","model":"p.prt"}]})");
    write("p.prt.1", "{}");
    write("cell.mfg.1", R"({"assembly":"sub.asm"})");
    write("sub.asm.1", "{}");
    ProMdl p = load("p.prt");  // in session before the assembly that uses it
    ProMdl top = load("top.asm");
    ProMdl sub = load("sub.asm");
    load("cell.mfg");
    ProMdl assembled = sim::create_model(L"ASSEMBLED", sim::kPart);
    // Without a place for the new component, the call is refused with PRO_TK_BAD_INPUTS.
    ASSERT_EQ(ProAsmcompAssemble(static_cast<ProAssembly>(top), static_cast<ProSolid>(assembled), nullptr, nullptr),
              PRO_TK_BAD_INPUTS);
    ProAsmcomp comp;
    ASSERT_EQ(ProAsmcompAssemble(static_cast<ProAssembly>(top), static_cast<ProSolid>(assembled), nullptr, &comp),
              PRO_TK_NO_ERROR);
    ProMdl shown = sim::create_model(L"SHOWN", sim::kPart);
    sim::show_model(shown, true);
    ProMdl unused = sim::create_model(L"UNUSED", sim::kPart);
    for (ProMdl used : {p, sub, assembled, shown}) EXPECT_EQ(ProMdlErase(used), PRO_TK_BAD_CONTEXT);
    // The one unused model erases and is then gone from the session.
    EXPECT_EQ(ProMdlErase(unused), PRO_TK_NO_ERROR);
    EXPECT_EQ(sim::find_model(L"UNUSED", sim::kPart), nullptr);
}

// A renamed model is named anew by every model in session that uses it,
// however it came to be used; other components keep their names.
TEST_F(ModelDir, RenameIsFollowedByEveryUser) {
    // top uses p twice and q once, cell.mfg names top as its assembly, COPY is a copy of top, and
    // MADE gets p assembled at run time.
    write("top.asm.1", R"({"features":[{"id":1,"type":"component","model":"p.prt"},
                                      {"id":2,"type":"component","model":"q.prt"},
                                      {"id":3,"type":"component","model":"p.prt"}]})");
    write("p.prt.1", "{}");
    write("q.prt.1", "{}");
    write("cell.mfg.1", R"({"assembly":"top.asm"})");
    ProMdl top = load("top.asm");
    ProMdl cell = load("cell.mfg");
    ProMdl p = sim::find_model(L"P", sim::kPart);
    ProMdl copy = nullptr;
    ASSERT_EQ(ProMdlCopy(top, L"COPY", &copy), PRO_TK_NO_ERROR);
    ProMdl made = sim::create_model(L"MADE", sim::kAssembly);
    ProAsmcomp comp;
    ASSERT_EQ(ProAsmcompAssemble(static_cast<ProAssembly>(made), static_cast<ProSolid>(p), nullptr, &comp),
              PRO_TK_NO_ERROR);
    // A use since removed: the feature no longer exists.
    ProMdl gone = sim::create_model(L"GONE", sim::kAssembly);
    ASSERT_EQ(ProAsmcompAssemble(static_cast<ProAssembly>(gone), static_cast<ProSolid>(p), nullptr, &comp),
              PRO_TK_NO_ERROR);
    sim::model_of(gone)->features.clear();
    sim::model_of(gone)->reindex();

    ASSERT_EQ(ProMdlnameRename(p, L"renamed"), PRO_TK_NO_ERROR);
    auto names = [](ProMdl h) {
        std::vector<std::wstring> out;
        for (auto& f : sim::model_of(h)->features)
            if (f.is_component()) out.push_back(f.comp_name);
        return out;
    };
    // Both uses of p in top and in its copy take the new name, q keeps Q, and each model whose
    // component names changed is marked modified.
    std::vector<std::wstring> both = {L"RENAMED", L"Q", L"RENAMED"};
    EXPECT_EQ(names(top), both);
    EXPECT_EQ(names(copy), both);
    EXPECT_EQ(names(made), std::vector<std::wstring>{L"RENAMED"});
    EXPECT_TRUE(names(gone).empty());
    EXPECT_TRUE(sim::model_of(top)->modified && sim::model_of(copy)->modified && sim::model_of(made)->modified);

    // Renaming the assembly updates the manufacturing model's assembly name, which is saved lower
    // case with its extension.
    ASSERT_EQ(ProMdlnameRename(top, L"TOP2"), PRO_TK_NO_ERROR);
    EXPECT_EQ(sim::model_of(cell)->mfg_asm_name, L"TOP2");
    ASSERT_EQ(ProMdlSave(cell), PRO_TK_NO_ERROR);
    EXPECT_NE(read("cell.mfg.2").find("\"top2.asm\""), std::string::npos) << read("cell.mfg.2");
}

TEST_F(ModelDir, AssemblyThatContainsItselfIsCut) {
    // a.asm uses b.asm and b.asm uses a.asm. Loading a cuts the cycle at b's component 5 with one
    // line naming b's file. b stays in session, but that component gives no model.
    write("a.asm.1", R"({"features":[{"id":1,"type":"component","model":"b.asm"}]})");
    write("b.asm.1", R"({"features":[{"id":5,"type":"component","model":"a.asm"}]})");
    size_t at = mark();
    ProMdl a = load("a.asm");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(since(at), std::vector<std::string>{"retrieve b.asm.1: component 5 refers back to A.ASM"});
    ProMdl b = sim::find_model(L"B", sim::kAssembly);
    ProAsmcomp c{PRO_FEATURE, 5, b};
    ProMdl model;
    EXPECT_EQ(ProAsmcompMdlGet(&c, &model), PRO_TK_E_NOT_FOUND);
}

TEST_F(ModelDir, NamesTypesAndTheOlderModelRecord) {
    // Loaded from version 3, a sheet-metal skeleton part. The checks read it back through each
    // name, type and data call.
    write("base_plate.prt.3", R"({"subtype":"sheetmetal","skeleton":true})");
    write("cell.mfg.1", R"({"assembly":"cell_asm.asm"})");
    write("cell_asm.asm.1", "{}");
    ProMdl h = nullptr;
    ASSERT_EQ(ProMdlnameRetrieve(L"BASE_PLATE", PRO_PART, &h), 0);
    ProName name;
    ProMdlExtension ext;
    ProMdlType type;
    ProMdlsubtype sub;
    ProBoolean skel;
    ASSERT_EQ(ProMdlNameGet(h, name), 0);
    EXPECT_STREQ(name, L"BASE_PLATE");
    ASSERT_EQ(ProMdlExtensionGet(h, ext), 0);
    EXPECT_STREQ(ext, L"PRT");
    ASSERT_EQ(ProMdlTypeGet(h, &type), 0);
    EXPECT_EQ(type, PRO_PART);
    ASSERT_EQ(ProMdlSubtypeGet(h, &sub), 0);
    EXPECT_EQ(sub, PRO_MDL_SHEETMETAL_SUBTYPE);
    ASSERT_EQ(ProMdlIsSkeleton(h, &skel), 0);
    EXPECT_EQ(skel, PRO_B_TRUE);
    ProMdldata data;
    ASSERT_EQ(ProMdlDataGet(h, &data), 0);
    EXPECT_STREQ(data.name, L"BASE_PLATE");
    EXPECT_STREQ(data.type, L"PRT");
    EXPECT_EQ(data.version, 3);
    // The data path ends in a backslash, Windows style.
    EXPECT_EQ(std::wstring(data.path).back(), L'\\');

    ProModelitem item;
    ASSERT_EQ(ProMdlToModelitem(h, &item), 0);
    EXPECT_EQ(item.type, PRO_PART);
    EXPECT_EQ(item.owner, h);

    // The older retrieve, by a Windows path of the file.
    ProMdl mfg = nullptr, assembly = nullptr;
    // The older call takes a full path with a Z: drive, backslashes and a name whose case differs
    // from the file on disk.
    std::wstring path = L"Z:" + sim::wide(dir) + L"/CELL.mfg";
    for (auto& c : path)
        if (c == L'/') c = L'\\';
    ASSERT_EQ(ProMdlRetrieve(path.c_str(), PRO_MFG, &mfg), 0) << transcript_text();
    ASSERT_EQ(ProMfgAssemGet(mfg, &assembly), 0);
    ASSERT_EQ(ProMdlNameGet(assembly, name), 0);
    EXPECT_STREQ(name, L"CELL_ASM");
    // Asking a part for its manufacturing assembly is bad input.
    EXPECT_EQ(ProMfgAssemGet(h, &assembly), PRO_TK_BAD_INPUTS);
    EXPECT_LT(h, mfg);  // handles order as models came into session
}

TEST_F(ModelDir, ModeFollowsTheCurrentWindow) {
    // Opens one model of each kind, each in a new window. The windows are numbered from 0 in
    // opening order, so P.PRT is window 0 and M.MFG window 5.
    write("p.prt.1", "{}");
    write("s.prt.1", R"({"subtype":"sheetmetal"})");
    write("a.asm.1", "{}");
    write("d.drw.1", "{}");
    write("f.frm.1", "{}");
    write("m.mfg.1", R"({"assembly":"a.asm"})");
    std::string error;
    ASSERT_EQ(play("show mode\nopen p.prt\nshow mode\nopen s.prt\nopen a.asm\nopen d.drw\nopen f.frm\n"
                   "open m.mfg\nshow mode\nwindow S.PRT\nshow mode\nwindow p\nshow mode\n",
                   &error),
              0)
        << error;
    std::vector<std::string> modes;
    for (auto& l : sim::transcript())
        if (l.rfind("mode ", 0) == 0) modes.push_back(l);
    // Traced: no window gives 0, p.prt gives 2, and after all six opens the current window shows
    // m.mfg and gives 8. Switching to the sheet-metal part gives 5, and back to p gives 2.
    EXPECT_EQ(modes, (std::vector<std::string>{"mode 0", "mode 2", "mode 8", "mode 5", "mode 2"}));
    EXPECT_TRUE(has_line("window 0 shows P.PRT"));
    EXPECT_TRUE(has_line("window 5 shows M.MFG"));
    EXPECT_TRUE(has_line("window 1 current"));

    ProMdl cur = nullptr;
    ASSERT_EQ(ProMdlCurrentGet(&cur), 0);
    EXPECT_EQ(cur, sim::find_model(L"P", sim::kPart));
}

TEST_F(ModelDir, ModeOfDrawingAndFormat) {
    write("d.drw.1", "{}");
    write("f.frm.1", "{}");
    // Mode after opening a drawing, then a format, each in its own play.
    for (auto [file, mode] : {std::pair{"d.drw", 6}, std::pair{"f.frm", 3}}) {
        std::string error;
        ASSERT_EQ(play(std::string("open ") + file + "\n", &error), 0) << error;
        EXPECT_EQ(sim::current_mode(), mode) << file;
    }
}

// A missing file is reported in the transcript but does not fail the play. No window opens, so the
// mode stays 0 and there is no current model. A name without an extension is a trail error.
TEST_F(ModelDir, OpenOfAMissingFileIsReportedNotFatal) {
    std::string error;
    EXPECT_EQ(play("open ghost.prt\nshow mode\n", &error), 0) << error;
    EXPECT_TRUE(has_line("retrieve ghost.prt: no model file"));
    EXPECT_TRUE(has_line("mode 0"));
    ProMdl cur;
    EXPECT_EQ(ProMdlCurrentGet(&cur), PRO_TK_BAD_CONTEXT);
    EXPECT_NE(play("open ghost\n", &error), 0);
    EXPECT_NE(error.find("has no model extension"), std::string::npos) << error;
}

// A name longer than a parameter name can be finds nothing, not the
// parameter its first 31 characters name.
TEST_F(ModelDir, ParameterLookupByAnOverlongNameFindsNothing) {
    // The stored name is 31 characters, the longest a parameter name may be.
    write("p.prt.1", R"({"parameters":[{"name":"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345","type":"string","value":"WRONG"}]})");
    ProMdl h = load("p.prt");
    ASSERT_NE(h, nullptr);
    ProModelitem item;
    ASSERT_EQ(ProMdlToModelitem(h, &item), 0);
    ProParameter param;
    // A lower-case name finds the parameter. One more character finds nothing rather than being
    // cut to 31, and the value lookup afterwards also answers not found.
    EXPECT_EQ(ProParameterInit(&item, L"abcdefghijklmnopqrstuvwxyz12345", &param), PRO_TK_NO_ERROR);
    EXPECT_EQ(ProParameterInit(&item, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ123456", &param), PRO_TK_E_NOT_FOUND);
    ProParamvalue value;
    EXPECT_EQ(ProParameterValueWithUnitsGet(&param, &value, nullptr), PRO_TK_E_NOT_FOUND);
}

}  // namespace
