// Dialog pictures: every shipped dialog draws to a PNG of a plausible size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/dialog_picture.h"
#include "sim/resources.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

unsigned be32(const std::string& s, size_t at) {
    unsigned v = 0;
    for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(s[at + k]);
    return v;
}

class DialogPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sim::dialog_pictures_available()) GTEST_SKIP() << "built without cairo and pango";
        // Each test runs in its own process, several at once: a folder of its own.
        std::string pattern = (fs::temp_directory_path() / "bwpicture-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Draws and answers the PNG's width and height (0, 0 when none was written).
    std::pair<unsigned, unsigned> draw(const sim::ResDialog& d, const std::string& name) {
        fs::path out = dir_ / (name + ".png");
        std::string error = sim::draw_dialog_picture(d, out.string());
        EXPECT_EQ(error, "") << name;
        std::string png = read_file(out);
        if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
            ADD_FAILURE() << name << ": no PNG written";
            return {0, 0};
        }
        return {be32(png, 16), be32(png, 20)};
    }
    fs::path dir_;
};

TEST_F(DialogPicture, EveryShippedDialogDraws) {
    int count = 0;
    for (const auto& e : fs::directory_iterator(fs::path(BW_SOURCE_DIR) / "text" / "resource")) {
        if (e.path().extension() != ".res") continue;
        ++count;
        sim::ResDialog d = sim::read_dialog_resource(read_file(e.path()));
        auto [w, h] = draw(d, d.name);
        // Big enough for a title and a button, small enough for a screen.
        EXPECT_GE(w, 150u) << d.name;
        EXPECT_GE(h, 90u) << d.name;
        EXPECT_LE(w, 1600u) << d.name;
        EXPECT_LE(h, 1000u) << d.name;
    }
    EXPECT_EQ(count, 16);
}

TEST_F(DialogPicture, MoreComponentsNeedMoreRoom) {
    auto one = draw(sim::read_dialog_resource("(Dialog A (Components (PushButton OK)))"), "one");
    // Without a grid the components are stacked.
    auto stacked = draw(sim::read_dialog_resource("(Dialog A (Components (PushButton OK) (TextArea T)))"), "stacked");
    auto side = draw(sim::read_dialog_resource(
                         "(Dialog A (Components (PushButton OK) (TextArea T))"
                         " (Resources (.Layout (Grid (Rows 1) (Cols 1 1) OK T))))"),
                     "side");
    EXPECT_GT(stacked.second, one.second);
    EXPECT_GT(side.first, one.first);
    EXPECT_LT(side.second, stacked.second);
}

TEST_F(DialogPicture, AnUnwritablePathIsReported) {
    sim::ResDialog d = sim::read_dialog_resource("(Dialog A (Components (PushButton OK)))");
    std::string error = sim::draw_dialog_picture(d, (dir_ / "no such folder" / "a.png").string());
    EXPECT_EQ(error.rfind("cannot write ", 0), 0u) << error;
}

}  // namespace
