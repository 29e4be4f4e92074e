// Shared fixture of the Windows stand-in tests: a fresh folder under /tmp
// holding the simulated profile, and a clean host state before and after.
#pragma once

#include <gtest/gtest.h>
#include <sim/host.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "winsim.h"

namespace wintest {

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

class WinTest : public ::testing::Test {
protected:
    std::string dir;  // Linux path of the test's folder

    void SetUp() override {
        sim::reset_all();
        char tmpl[] = "/tmp/bw-win-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        sim::settings().profile_dir = dir + "/profile";
        winsim::set_last_error(0);
    }

    void TearDown() override {
        sim::reset_all();
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The Windows path of a file in the test's folder ("a/b" -> "Z:\tmp\bw-win-...\a\b").
    std::wstring win(const std::string& rel = "") const {
        std::wstring w = winsim::to_windows(dir);
        return rel.empty() ? w : w + L"\\" + sim::wide(rel);
    }
    std::string at(const std::string& rel) const { return dir + "/" + rel; }
};

}  // namespace wintest
