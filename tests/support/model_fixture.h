// Tests of the model layer: a temporary working directory with model files
// written by the test, the host's session reset around each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/player.h"
#include "sim/session.h"

namespace modeltest {

class ModelDir : public ::testing::Test {
protected:
    // The current directory is saved before the session is reset and moved into the new folder, so
    // TearDown can return to it.
    void SetUp() override {
        saved_cwd_ = std::filesystem::current_path().string();
        std::string tmpl = (std::filesystem::temp_directory_path() / "bwmodel-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        ASSERT_NE(made, nullptr);
        dir = made;
        // Resetting before changing the working directory clears host session state left by an
        // earlier test.
        sim::reset_all();
        ASSERT_TRUE(sim::change_workdir(dir));
    }
    void TearDown() override {
        sim::reset_all();
        // Returning before the folder is removed keeps the process out of a deleted directory.
        if (::chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << saved_cwd_;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void write(const std::string& file, const std::string& text) const {
        std::ofstream out(dir + "/" + file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string read(const std::string& file) const {
        std::ifstream in(dir + "/" + file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& file) const { return std::filesystem::exists(dir + "/" + file); }

    // Retrieves by file name ("pump.asm"); fails the test when it fails.
    ProMdl load(const std::string& file) {
        std::string base, ext;
        int ver = 0;
        // Only the extension is used, to choose the model type that retrieve expects; a failure is
        // recorded with EXPECT, so the test continues with a null handle.
        sim::split_file_name(file, &base, &ext, &ver);
        ProMdl h = nullptr;
        int status = sim::retrieve(sim::wide(file), sim::type_of_extension(ext), &h);
        EXPECT_EQ(status, 0) << file << "\n" << transcript_text();
        return h;
    }

    // Transcript lines written since the mark.
    size_t mark() const { return sim::transcript().size(); }
    std::vector<std::string> since(size_t m) const {
        const auto& t = sim::transcript();
        // A mark beyond the current transcript, as after a reset, is clamped and yields no lines.
        return std::vector<std::string>(t.begin() + static_cast<long>(std::min(m, t.size())), t.end());
    }
    static std::string transcript_text() {
        std::string s;
        for (auto& l : sim::transcript()) s += l + "\n";
        return s;
    }

    // Plays trail lines in this working directory (the session starts anew).
    int play(const std::string& trail, std::string* error = nullptr) {
        // Fresh options with only the working directory set, so each call starts a new session
        // with otherwise default settings.
        sim::HostOptions o;
        o.workdir = dir;
        std::ostringstream err;
        // Stays 2 when the trail fails to parse and run_session is never reached.
        int status = 2;
        try {
            status = sim::run_session(o, sim::parse_trail(trail, "t"), err);
        } catch (const sim::TrailError& e) {
            err << e.what();
        }
        if (error) *error = err.str();
        return status;
    }
    bool has_line(const std::string& line) const {
        for (auto& l : sim::transcript())
            if (l == line) return true;
        return false;
    }

    std::string dir;

private:
    std::string saved_cwd_;
};

}  // namespace modeltest
