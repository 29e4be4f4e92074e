// The plug-in's buttons in the popup menu of selected objects.
#include <gtest/gtest.h>

#include <filesystem>

#include "bwtest.h"
#include "sim/model.h"

using bwtest::Host;
using bwtest::Session;

namespace {

// Items no model layer has yet: a test kind that selects an item of any type
// ("itemtype:4" is a drawing item, "itemtype:8" a dimension).
void RegisterTestItems() {
    // The flag makes registration happen on the first call only, so every test instance that calls
    // this function shares one registered kind.
    static bool once = false;
    if (once) return;
    once = true;
    // The handler turns the key into an integer item type with std::stoi, so a key that is not a
    // number throws. It sets id 1 and the given model as owner, and returns true for every key.
    // For example, "itemtype:8" gives type 8.
    sim::register_item_kind("itemtype", [](ProMdl model, const std::string& key, sim_selection& out, std::string*) {
        out.item.type = static_cast<ProType>(std::stoi(key));
        out.item.id = 1;
        out.item.owner = model;
        return true;
    });
}

// Writes the config file with an RmbDisable value of " 0 ", padding and CRLF line ends included.
// It then copies each example file flat into the host's work directory. The same host is returned
// so that calls can chain.
Host& WithPopup(Host& h) {
    h.write("plugin/text/BWconfig/BwConfig.ini", "[RmbDisable]\r\nvalue=\" 0 \"\r\n");
    for (auto& e : std::filesystem::directory_iterator(std::string(BW_SOURCE_DIR) + "/examples"))
        std::filesystem::copy(e.path(), h.workdir + "/" + e.path().filename().string());
    return h;
}

// Splits the transcript into popups. Each line starting with `popup "` opens a group, and each
// `popup-button ` line joins the latest group. Button lines seen before any header are dropped.
// The which-th group (0-based) is returned, or an empty vector if there are fewer groups.
std::vector<std::string> PopupLines(const Session& r, size_t which) {
    std::vector<std::vector<std::string>> popups;
    for (auto& l : r.lines) {
        if (l.rfind("popup \"", 0) == 0) popups.push_back({l});
        else if (l.rfind("popup-button ", 0) == 0 && !popups.empty()) popups.back().push_back(l);
    }
    return which < popups.size() ? popups[which] : std::vector<std::string>{};
}

// The state word at the end of each button line, in order.
std::string States(const std::vector<std::string>& popup) {
    // Index 0 is the header, so the loop starts at 1. For buttons ending "available" and "hidden",
    // the result is "available hidden".
    std::string s;
    for (size_t i = 1; i < popup.size(); ++i) {
        auto sp = popup[i].rfind(' ');
        s += (s.empty() ? "" : " ") + popup[i].substr(sp + 1);
    }
    return s;
}

class Popup : public ::testing::TestWithParam<std::string> {};

// The first popup of a session lists no buttons. The second lists all six. A popup under another
// name gets none. A fourth popup repeats the second.
TEST_P(Popup, FirstPopupGetsNothingLaterOnesSixButtons) {
    Host h(GetParam());
    WithPopup(h);
    Session r = h.play("click OK\nopen pump.asm\nselect HOUSING\npopup\npopup\npopup \"Other Menu\"\npopup\n"
                       "show menu ActionMenu\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(PopupLines(r, 0), std::vector<std::string>{"popup \"Sel Obj Menu\":"});
    auto second = PopupLines(r, 1);
    // Seven lines: the header plus six buttons.
    ASSERT_EQ(second.size(), 7u) << r.text();
    EXPECT_EQ(second[0], "popup \"Sel Obj Menu\": BwIsolate BwHideReverse BwShowAllComp BwMdlNameCopy BwMdlRename BwOpenDrw");
    EXPECT_EQ(second[1].rfind("popup-button BwIsolate label \"独立显示(bw)\" help \"", 0), 0u) << second[1];
    EXPECT_EQ(second[2].rfind("popup-button BwHideReverse label \"反转显示(bw)\"", 0), 0u) << second[2];
    EXPECT_EQ(second[4].rfind("popup-button BwMdlNameCopy label \"复制模型名称(bw)\"", 0), 0u) << second[4];
    EXPECT_EQ(PopupLines(r, 2), std::vector<std::string>{"popup \"Other Menu\":"});
    EXPECT_EQ(PopupLines(r, 3), second);  // BwOpenDrw is asked for again and not doubled
    EXPECT_TRUE(r.has("menu ActionMenu \"ActionMenu\": 独立显示 反向隐藏 全部显示 复制模型名称(bw) 快速重命名(bw) BwOpenDrw"))
        << r.text();
    // Any transcript line starting with "leak" means something was left unreleased.
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(Popup, ButtonsFollowTheSelection) {
    RegisterTestItems();
    struct Case {
        const char* select;
        const char* states;
    };
    // Each case pairs a selection with the six state words, in the header's button order. "none"
    // clears the selection.
    const Case cases[] = {
        {"HOUSING BOLT#1", "available available available hidden hidden hidden"},
        {"MOTOR_MOUNT", "available available available available available available"},
        {"HOUSING/surface:201", "hidden hidden hidden available available available"},
        {"itemtype:4", "hidden hidden hidden hidden hidden hidden"},
        {"itemtype:8", "hidden hidden hidden hidden hidden hidden"},
        {"HOUSING itemtype:4", "available available available hidden hidden hidden"},
        {"none", "unavailable unavailable unavailable unavailable unavailable unavailable"},
    };
    for (const Case& c : cases) {
        Host h(GetParam());
        WithPopup(h);
        // A popup is played before the selection because the first popup of a session carries no
        // buttons. Index 1 is therefore the popup after the select.
        Session r = h.play(std::string("click OK\nopen pump.asm\npopup\nselect ") + c.select + "\npopup\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(States(PopupLines(r, 1)), c.states) << c.select;
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

TEST_P(Popup, AButtonRunsItsCommand) {
    Host h(GetParam());
    WithPopup(h);
    Session r = h.play("click OK\nopen pump.asm\nselect HOUSING\npopup\npopup\npopup-press BwOpenDrw\n");
    ASSERT_EQ(r.status, 0) << r.text();
    // The host echoes the pressed button as a "> " line.
    EXPECT_TRUE(r.has("> popup-press BwOpenDrw")) << r.text();
}

// Each test runs once for every build that bwtest::deliverables() returns.
INSTANTIATE_TEST_SUITE_P(Builds, Popup, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
