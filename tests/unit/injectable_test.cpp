// The functions a trail can make fail are those the stand-in checks: every
// check in the host's sources names its function so that the host knows it,
// and no check reads an injection by a name the host does not know.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "sim/host.h"

namespace fs = std::filesystem;

namespace {

std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> HostSources() {
    std::vector<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(std::string(BW_SOURCE_DIR) + "/host"))
        if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h"))
            out.push_back(e.path());
    return out;
}

TEST(Injectable, EveryCheckInTheSourcesIsKnown) {
    const std::regex named(R"re((SIM_INJECT|SIM_INJECTABLE)\("([^"]+)"\))re");
    int checks = 0;
    for (const fs::path& p : HostSources()) {
        const std::string text = FileText(p);
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it) {
            ++checks;
            EXPECT_TRUE(sim::injectable((*it)[2])) << p << ": " << (*it)[2];
            // Toolkit functions can also be made to answer "done".
            if ((*it)[1] == "SIM_INJECT") {
                EXPECT_TRUE(sim::answers_done((*it)[2])) << p << ": " << (*it)[2];
            }
        }
    }
    EXPECT_GT(checks, 300);
    // The toolkit, Windows (the new case mapping among them) and Excel stand-ins.
    for (const char* name : {"ProUIDialogCreate", "ProMdlSave", "LCMapStringW", "GetModuleFileNameW", "CreateFileW",
                             "CLSIDFromProgID", "SaveCopyAs", "Workbook.SaveCopyAs"})
        EXPECT_TRUE(sim::injectable(name)) << name;
    for (const char* name : {"", "ProMdlSaev", "Workbook.Nothing", "SaveCopyAs ", "lcmapstringw"})
        EXPECT_FALSE(sim::injectable(name)) << name;
    for (const char* name : {"LCMapStringW", "CreateFileW", "SaveCopyAs"}) EXPECT_FALSE(sim::answers_done(name)) << name;
}

// A check that reads an injection by a bare name would be one the host does
// not know: every literal name passes through SIM_INJECTABLE.
TEST(Injectable, NoCheckBypassesTheRegistry) {
    const std::regex bare(R"re((injected_failure|injected_hresult|injected)\(")re");
    for (const fs::path& p : HostSources()) {
        const std::string text = FileText(p);
        std::istringstream lines(text);
        int n = 0;
        for (std::string line; std::getline(lines, line);) {
            ++n;
            if (std::regex_search(line, bare)) ADD_FAILURE() << p << ":" << n << ": " << line;
        }
    }
}

}  // namespace
