// End-to-end cases written as trail files (tests/trails/*.trail) that carry
// their expected transcript in comments:
//   #> LINE           the transcript holds this line, after the previous #> line
//   #! TEXT           no transcript line contains this text
//   #@ examples       the working directory starts as a copy of examples/
//   #@ only 5.0C9     the case runs for one deliverable only
//   #@ status N       the run ends with this exit status (default 0)
//   #@ error TEXT     the error message starts with this text
// Each file runs once per deliverable, with a fresh profile and plug-in folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bwtest.h"

namespace fs = std::filesystem;

namespace {

struct TrailCase {
    std::string file;
    std::string deliverable;
};

std::vector<TrailCase> AllCases() {
    std::vector<TrailCase> out;
    std::vector<std::string> files;
    for (auto& e : fs::directory_iterator(std::string(BW_SOURCE_DIR) + "/tests/trails"))
        if (e.path().extension() == ".trail") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::ifstream in(f);
        std::string line, only;
        while (std::getline(in, line))
            if (line.rfind("#@ only ", 0) == 0) only = line.substr(8);
        for (auto& d : bwtest::deliverables())
            if (only.empty() || only == d) out.push_back({f, d});
    }
    return out;
}

std::string Directive(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string("\x01");
}

class TrailFile : public ::testing::TestWithParam<TrailCase> {};

TEST_P(TrailFile, TranscriptHoldsTheExpectedLines) {
    const TrailCase& c = GetParam();
    std::ifstream in(c.file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();

    std::vector<std::string> expected, forbidden;
    bool examples = false;
    int status = 0;
    std::string error;
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string v;
        if ((v = Directive(line, "#> ")) != "\x01") expected.push_back(v);
        else if ((v = Directive(line, "#! ")) != "\x01") forbidden.push_back(v);
        else if (line == "#@ examples") examples = true;
        else if ((v = Directive(line, "#@ status ")) != "\x01") status = std::stoi(v);
        else if ((v = Directive(line, "#@ error ")) != "\x01") error = v;
    }

    bwtest::Host h(c.deliverable);
    if (examples)
        for (auto& e : fs::directory_iterator(std::string(BW_SOURCE_DIR) + "/examples"))
            fs::copy(e.path(), h.workdir + "/" + e.path().filename().string(), fs::copy_options::recursive);
    bwtest::Session r = h.play(text.str(), fs::path(c.file).filename().string());
    EXPECT_EQ(r.status, status) << r.text();
    if (!error.empty()) {
        EXPECT_EQ(r.error.rfind(error, 0), 0u) << r.error;
    }

    size_t at = 0;
    for (auto& want : expected) {
        size_t i = at;
        while (i < r.lines.size() && r.lines[i] != want) ++i;
        ASSERT_LT(i, r.lines.size()) << "missing, in order: " << want << "\n" << r.text();
        at = i + 1;
    }
    for (auto& bad : forbidden)
        for (auto& l : r.lines) EXPECT_EQ(l.find(bad), std::string::npos) << l;
}

std::string CaseName(const ::testing::TestParamInfo<TrailCase>& info) {
    std::string name = fs::path(info.param.file).stem().string() + "_" + info.param.deliverable;
    for (auto& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Trails, TrailFile, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
