// The stand-in's profile reading against Windows' own answers: the case
// program of tests/data/profile runs against the stand-in in an empty folder
// and every case must give Windows' count and buffer (the last error is not
// compared: the reference's is not Windows').
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// BW_SOURCE_DIR comes from the build, so the case data is found no matter where the test runs
// from.
const std::string kData = std::string(BW_SOURCE_DIR) + "/tests/data/profile";

// "name  n=3 [abc<0>] err=0" -> {"name", "n=3 [abc<0>]"}
std::map<std::string, std::string> Answers(std::istream& in, std::vector<std::string>* order = nullptr) {
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        size_t err = line.rfind(" err=");
        // Lines lacking a space or an " err=" field are skipped, which drops headers and blank
        // lines.
        if (space == std::string::npos || err == std::string::npos) continue;
        std::string name = line.substr(0, space);
        size_t at = line.find_first_not_of(' ', space);
        // The value runs from the first non-space after the name up to the last " err=", so the
        // error field and the space before it are left out of the comparison.
        out[name] = line.substr(at, err - at);
        if (order) order->push_back(name);
    }
    return out;
}

// The expected file alone decides the parameter list; if it is missing there are no cases, and the
// size check below fails at 0.
std::vector<std::string> CaseNames() {
    std::ifstream in(kData + "/profile-cases.expected.txt");
    std::vector<std::string> names;
    Answers(in, &names);
    return names;
}

class ProfileCases : public ::testing::TestWithParam<std::string> {
protected:
    // Filled once per suite and shared by every case; run_error lets each case fail with the
    // reason instead of the setup aborting.
    static std::map<std::string, std::string>* expected;
    static std::map<std::string, std::string>* actual;
    static std::string run_error;

    static void SetUpTestSuite() {
        std::ifstream in(kData + "/profile-cases.expected.txt");
        expected = new std::map<std::string, std::string>(Answers(in));
        actual = new std::map<std::string, std::string>();
        char tmpl[] = "/tmp/bw-profile-cases-XXXXXX";
        if (!mkdtemp(tmpl)) {
            run_error = "cannot make a temporary folder";
            return;
        }
        // mkdtemp fills in the XXXXXX in place, so tmpl now names the folder it created.
        std::string dir = tmpl;
        // The case program keeps its buffers to the end, as written for Windows.
        std::string command = "cd '" + dir + "' && ASAN_OPTIONS=detect_leaks=0 '" + std::string(BW_BUILD_DIR) +
                              "/bin/bw_profile_cases'";
        std::string output;
        FILE* p = popen(command.c_str(), "r");
        if (p) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        }
        // A nonzero pclose result (a failed run or a nonzero exit) is recorded, but any output is
        // still parsed.
        if (!p || pclose(p) != 0) run_error = "the case program failed: " + command;
        std::istringstream s(output);
        *actual = Answers(s);
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing during setup.
        std::filesystem::remove_all(dir, ec);
    }
    static void TearDownTestSuite() {
        delete expected;
        delete actual;
    }
};

std::map<std::string, std::string>* ProfileCases::expected = nullptr;
std::map<std::string, std::string>* ProfileCases::actual = nullptr;
std::string ProfileCases::run_error;

TEST(ProfileCaseTable, HoldsEveryCase) { EXPECT_EQ(CaseNames().size(), 96u); }

TEST_P(ProfileCases, CountAndBufferAsWindows) {
    ASSERT_TRUE(run_error.empty()) << run_error;
    // Checked first so that a missing line is reported, rather than at() throwing.
    ASSERT_TRUE(actual->count(GetParam())) << "the case program printed no line for " << GetParam();
    EXPECT_EQ(actual->at(GetParam()), expected->at(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Windows, ProfileCases, ::testing::ValuesIn(CaseNames()),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
