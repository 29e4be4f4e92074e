// Malformed input of every reader the host has: random mutations of valid
// texts must give a clear error or a result, never a crash (run under the
// sanitizers in CI).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "sim/model.h"
#include "sim/player.h"
#include "sim/resources.h"
#include "winsim.h"

namespace {

// Each constant is a valid input for one reader and is mutated afresh in every round. A mutation
// can yield either a parse error or a usable result.
const char* kTrail = "click OK\nopen pump.asm\nselect \"A B\" FRAME/BOLT#2 # note\nset name \"a\\tb\"\nwait 2000\n";
const char* kResource =
    "(Dialog D (Components (PushButton OK) (Table t) (Layout L (Components (Label x)) (Resources (.Label \"l\"))))\n"
    " (Resources (OK.Label \"确定\") (t.ColumnNames \"num\" \"a\") (.Label \"d\")))\n";
const char* kMessages = "Menu\nBrasswork\n#\n#\nKEY|||%0w\nname %0w|||%0w\n名称 %0w|||%0w\n#\n";
const char* kModel =
    "{\"parameters\":[{\"name\":\"M\",\"type\":\"real\",\"value\":1.5}],\"features\":[{\"id\":1,\"type\":\"csys\"},"
    "{\"id\":2,\"type\":\"component\",\"model\":\"b.prt\",\"placement\":[1,2,3]}]}";
const char* kIni = "[Sec]\r\nvalue=\" 0 \"\r\n[Other]\r\ncontent=a，b,,c\r\n";

// Deletes, duplicates, flips and inserts bytes, a few at a time.
std::string Mutate(const std::string& s, std::mt19937& rng) {
    // Each call applies 1 to 4 edits at random positions. Positions are taken from the current
    // length, so later edits can land inside bytes inserted by earlier ones.
    std::string out = s;
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        // On an empty string the position is 0. Erase and overwrite are then skipped, and
        // duplicating copies nothing, so only the insert case changes anything.
        size_t at = out.empty() ? 0 : rng() % out.size();
        switch (rng() % 4) {
        // erase clamps a count that runs past the end, so removing up to 3 bytes near the end is
        // allowed.
        case 0: if (!out.empty()) out.erase(at, 1 + rng() % 3); break;
        case 1: out.insert(at, out.substr(at, 1 + rng() % 8)); break;
        case 2: if (!out.empty()) out[at] = static_cast<char>(rng() % 256); break;
        // The table has 21 characters and rng() % 21 picks 0..20, so the terminating nul is never
        // inserted.
        default: out.insert(at, 1, "()\"\\#|%{}[],:\n\r\t \xE4\xB8\x80\xFF"[rng() % 21]); break;
        }
    }
    return out;
}

class Garbage : public ::testing::Test {
protected:
    // A fixed seed makes every run mutate the same way, so a failure reproduces.
    std::mt19937 rng{20261212};
    static constexpr int kRounds = 400;
};

TEST_F(Garbage, TrailParser) {
    for (int i = 0; i < kRounds; ++i) {
        try {
            auto lines = sim::parse_trail(Mutate(kTrail, rng), "g");
            // Each line the parser accepts must have a verb. A rejected text must name its source:
            // the error starts with "g:", the name passed in.
            for (auto& l : lines) EXPECT_FALSE(l.verb.empty());
        } catch (const sim::TrailError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("g:", 0), 0u) << e.what();
        }
    }
}

TEST_F(Garbage, DialogResourcesAndMessageFiles) {
    for (int i = 0; i < kRounds; ++i) {
        try {
            // A malformed resource or message file must fail with a ResourceError whose text
            // starts with "line ". Any other exception or crash fails the test.
            sim::parse_dialog_resource(Mutate(kResource, rng));
        } catch (const sim::ResourceError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("line ", 0), 0u) << e.what();
        }
        try {
            auto f = sim::parse_message_file(Mutate(kMessages, rng));
            // Every text the message parser accepted is also formatted with three arguments of
            // different types, which exercises its conversions on mutated text.
            for (auto& [key, text] : f.texts) sim::format_message(text, {L"x", 3, 2.5});
        } catch (const sim::ResourceError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("line ", 0), 0u) << e.what();
        }
    }
}

TEST_F(Garbage, ModelFiles) {
    for (int i = 0; i < kRounds; ++i) {
        // nullptr and false ask the JSON library not to throw: unparsable text comes back
        // discarded and is skipped. Only well-formed JSON reaches the model reader.
        sim::Json j = sim::Json::parse(Mutate(kModel, rng), nullptr, false);
        if (j.is_discarded()) continue;
        sim::Model m;
        std::string error;
        // A refusal must come with an explanation; an accepted model needs no further check.
        if (!sim::model_from_json(j, m, &error)) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(Garbage, ProfileFiles) {
    std::string dir = (std::filesystem::temp_directory_path() / "bwgarbage-ini").string();
    std::filesystem::create_directories(dir);
    std::wstring file = winsim::to_windows(dir + "/g.ini");
    for (int i = 0; i < kRounds; ++i) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read. Binary mode keeps the mutated "\r\n" bytes as they are.
        std::ofstream(dir + "/g.ini", std::ios::binary) << Mutate(kIni, rng);
        wchar_t buf[255];
        for (const wchar_t* section : {L"Sec", L"Other", L"x"}) {
            // "x" is never a section, so its lookup returns the empty default. For all three
            // sections the count must stay below the 255-character buffer, and the text must end
            // exactly at buf[n].
            DWORD n = GetPrivateProfileStringW(section, L"value", L"", buf, 255, file.c_str());
            EXPECT_LT(n, 255u);
            EXPECT_EQ(buf[n], L'\0');
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
