// Commands that need the working directory, in one the host cannot hand
// over (longer than its paths) and in one that just fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

const char* const kCancelled = "box plain \"无法获取当前工作目录，操作已取消\"";
const char* const kCaption = " caption \"Brasswork 设计工具\"";

// A folder under the host's root whose Windows path, without its closing
// "\", has the given length ("Z:" and the Linux path with "\" for "/");
// the host's working directory from then on. Answers it relative to root.
std::string DeepWorkdir(Host& h, size_t windows_length) {
    size_t linux_length = windows_length - 2;
    size_t rest = linux_length - h.root.size() - 2;  // two separators
    std::string first(120, 'd');
    std::string rel = first + "/" + std::string(rest - first.size(), 'e');
    std::filesystem::create_directories(h.root + "/" + rel);
    h.options.workdir = h.root + "/" + rel;
    EXPECT_EQ(h.options.workdir.size() + 2, windows_length);
    return rel;
}

// A: P and S (S holds Q); drawings of A and P; a material file.
void Models(Host& h, const std::string& rel) {
    auto component = [](int id, const char* model) {
        return "{\"id\":" + std::to_string(id) + ",\"type\":\"component\",\"model\":\"" + model + "\"}";
    };
    h.write(rel + "/a.asm.1", "{\"features\":[" + component(10, "p.prt") + "," + component(11, "s.asm") + "]}");
    h.write(rel + "/s.asm.1", "{\"features\":[" + component(5, "q.prt") + "]}");
    h.write(rel + "/p.prt.1", "{}");
    h.write(rel + "/q.prt.1", "{}");
    h.write(rel + "/a.drw.1", "{\"sheets\":[{\"size\":\"A3\"}],\"models\":[\"A.ASM\"]}");
    h.write(rel + "/s.drw.1", "{\"sheets\":[{\"size\":\"A3\"}],\"models\":[\"S.ASM\"]}");
    std::filesystem::create_directories(h.root + "/out");
    std::filesystem::create_directories(h.root + "/bak");
}

std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

void SameWorkdir(const Session& r) {
    std::vector<std::string> shown = r.starting("workdir ");
    ASSERT_EQ(shown.size(), 2u) << r.text();
    EXPECT_EQ(shown[0], shown[1]) << r.text();
}

class LongWorkdir : public ::testing::TestWithParam<std::string> {};

// 262 characters: every command that needs the directory says so before it
// asks anything, and ends: no chooser, no file, no shell request, and the
// working directory as it was. The tools that start from its drawings ask
// for the directory before they list it.
TEST_P(LongWorkdir, CommandsThatNeedItEndBeforeTheyAsk) {
    struct Case {
        const char* command;
        const char* before;  // trail lines before the working directory is shown
        const char* trail;   // from the press on
    };
    const Case cases[] = {
        {"BwExStp", "open a.asm\n", "press BwExStp\n"},
        {"BwExSat", "open a.asm\n", "press BwExSat\n"},
        {"BwExIgs", "open a.asm\n", "press BwExIgs\nclick BwExIgsAct\nclose\n"},
        {"BwBackup", "open a.asm\n", "press BwBackup\n"},
        {"BwOpenDir", "", "press BwOpenDir\n"},
        {"SetMat", "open p.prt\n", "press SetMat\n"},
        {"NewDraw", "open p.prt\n", "press NewDraw\n"},
        {"TweViews", "open p.prt\n", "press TweViews\nclick ApplyBt\nclose\n"},
        {"BwExport", "", "press BwExport\n"},
        {"BwFrmReplace", "", "press BwFrmReplace\nclick BwFrmReplaceAct\nclose\n"},
        {"BwDrwScaleCheck", "", "press BwDrwScaleCheck\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Host h(GetParam());
        std::string rel = DeepWorkdir(h, 262);
        Models(h, rel);
        std::vector<std::string> files = Files(h.root + "/" + rel);
        Session r = h.play(std::string("click OK\n") + c.before + "show workdir\n" + c.trail + "show workdir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{kCancelled}) << r.text();
        EXPECT_TRUE(r.starting("chooser").empty()) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        EXPECT_TRUE(r.starting("shell").empty()) << r.text();
        EXPECT_TRUE(r.starting("drawing created").empty()) << r.text();
        SameWorkdir(r);
        EXPECT_EQ(Files(h.root + "/" + rel), files) << r.text();
        EXPECT_EQ(Files(h.root + "/out"), std::vector<std::string>{}) << r.text();
        EXPECT_EQ(Files(h.root + "/bak"), std::vector<std::string>{}) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// 258 characters (259 with the closing "\"), the longest the host hands
// over: the export and the backup work as anywhere else.
TEST_P(LongWorkdir, ADirectoryThatJustFitsWorks) {
    {
        Host h(GetParam());
        std::string rel = DeepWorkdir(h, 258);
        Models(h, rel);
        Session r = h.play("click OK\nopen a.asm\nshow workdir\npress BwExStp\nchoose " + h.root +
                           "/out\nshow workdir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(Files(h.root + "/out"), (std::vector<std::string>{"A.stp", "P.stp", "Q.stp", "S.stp"})) << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{std::string("box product \"\\tstp批量导出操作已完成|欢迎加入 "
                                                                           "Brasswork 用户交流群\\t\"") + kCaption})
            << r.text();
        SameWorkdir(r);
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
    {
        Host h(GetParam());
        std::string rel = DeepWorkdir(h, 258);
        Models(h, rel);
        Session r = h.play("click OK\nopen a.asm\nshow workdir\npress BwBackup\nchoose " + h.root +
                           "/bak\nshow workdir\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(Files(h.root + "/bak"),
                  (std::vector<std::string>{"a.asm.1", "a.drw.1", "p.prt.1", "q.prt.1", "s.asm.1", "s.drw.1"}))
            << r.text();
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{std::string("box product \"\\t图纸备份操作已完成|欢迎加入 "
                                                                           "Brasswork 用户交流群\\t\"") + kCaption})
            << r.text();
        SameWorkdir(r);
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// The commands that start from the working directory's drawings, in a
// directory holding P1.DRW and its part: where the host cannot hand the
// directory over (260 characters), and where it hands it over but cannot
// list it (the drawing's path longer than the host's paths), the command
// ends with the refusal, never with "no drawings"; at the longest length
// whose listing fits, each works as anywhere else.
TEST_P(LongWorkdir, DrawingListCommandsTellADirectoryTheHostCannotList) {
    const size_t kLongestListed = 251;  // + "\p1.drw.1": 260 characters
    struct Command {
        const char* name;
        const char* trail;
        const char* works;  // a transcript line that starts so when it works
    };
    const Command commands[] = {
        {"BwDrwScaleCheck", "press BwDrwScaleCheck\n", "box product \"当前工作目录中工程图已检查完毕"},
        // The chooser and the dialogs are closed by the trail's end.
        {"BwFrmReplace", "press BwFrmReplace\nclick BwFrmReplaceAct\n", "chooser open"},
        {"BwExport", "press BwExport\n", "dialog BwExport opened"},
    };
    for (size_t length : {size_t{260}, kLongestListed + 1, kLongestListed}) {
        for (const Command& c : commands) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(length));
            Host h(GetParam());
            std::string rel = DeepWorkdir(h, length);
            h.write(rel + "/p1.drw.1", "{\"sheets\":[{\"size\":\"A3\"}],\"models\":[\"P1.PRT\"]}");
            h.write(rel + "/p1.prt.1", "{}");
            Session r = h.play(std::string("click OK\n") + c.trail);
            ASSERT_EQ(r.status, 0) << r.text();
            if (length == kLongestListed) {
                EXPECT_TRUE(r.starting("box plain").empty()) << r.text();
                EXPECT_FALSE(r.starting(c.works).empty()) << r.text();
            } else {
                EXPECT_EQ(r.starting("box "), std::vector<std::string>{kCancelled}) << r.text();
                EXPECT_TRUE(r.starting("chooser").empty()) << r.text();
                EXPECT_TRUE(r.starting("dialog BwExport").empty()) << r.text();
            }
            EXPECT_TRUE(r.starting("leak").empty()) << r.text();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, LongWorkdir, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
