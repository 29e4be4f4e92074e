// Random user sessions on the example assembly, made of scenes a user could
// play in any order: whatever the order, the host answers with a transcript,
// never a crash, and nothing is left unreleased.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "bwtest.h"

namespace fs = std::filesystem;

namespace {

// The generator and the export counter live across all sessions of one test run. This keeps export
// names b0.xlsx, b1.xlsx and so on distinct within the run.
struct Scenes {
    std::mt19937 rng;
    int exports = 0;

    // Deduces N from the array, so the modulo always stays inside the list.
    template <size_t N>
    const char* Pick(const char* const (&options)[N]) { return options[rng() % N]; }

    std::string Bom() {
        static const char* const events[] = {"radio BomRadio LevelBom\n", "radio BomRadio SumBom\n",
                                             "option-menu LevelOption 1\n", "option-menu LevelOption 4\n",
                                             "click BwLoadBom\n",
                                             "click BwUpdateBomIni\n", "click BwOpenBomIni\n", "show table bom_list\n"};
        std::string s = "mode auto\nwindow PUMP.ASM\npress BwBom\n";
        // Adds between 0 and 5 events, drawn with repeats allowed.
        for (int i = static_cast<int>(rng() % 6); i > 0; --i) s += Pick(events);
        // Opening a row shows its model, so the list is not reloaded after it.
        if (rng() % 3 == 0) s += rng() % 2 ? "click BwLoadBom\nrows bom_list 1\n" : "click BwLoadBom\nrows bom_list 2\n";
        // The counter grows only when a file is chosen; a cancel leaves it as it was.
        if (rng() % 3 == 0) s += "click BwExportBom\n" + (rng() % 2 ? "choose b" + std::to_string(exports++) + ".xlsx\n" : std::string("cancel\n"));
        // The dialog is left either through the window's close or through its Close button.
        return s + (rng() % 2 ? "close\n" : "click Close\n");
    }
    std::string Config() {
        static const char* const events[] = {"radio SetLastDir 1\n", "radio CompCopyAutoNum byUser\n",
                                             "radio RmbDisable 1\n", "set A0Asmpath \"Z:\\\\t a.drw\"\n",
                                             "click SelA3Asm\nchoose a3.drw\n", "click SelA4HPrt\ncancel\n",
                                             "click save\n", "show dialog\n"};
        std::string s = "press BwConfig\n";
        // Adds between 0 and 4 config events before the dialog is closed.
        for (int i = static_cast<int>(rng() % 5); i > 0; --i) s += Pick(events);
        return s + "close\n";
    }
    std::string Idle() {
        static const char* const lines[] = {"open pump.asm\n", "open bolt.prt\n", "open housing_mfg.mfg\n",
                                            "window PUMP.ASM\n", "window PUMP.ASM\nselect HOUSING\n",
                                            "window PUMP.ASM\nselect MOTOR_MOUNT BOLT#1\n",
                                            "select none\n", "popup\n", "popup\npopup\n", "press BwVersion\n",
                                            "press BwOpenDir\n", "press AboutBw\nclick OK\n",
                                            "press BwQQGroup\nclose\n", "wait 2500\n", "mode 6\n", "mode auto\n",
                                            "press BwMdlCount\n"};
        return Pick(lines);
    }
    std::string Session() {
        std::string s = "click OK\nopen pump.asm\n";
        // Plays 3 to 10 scenes. Of the four switch values, 0 plays a BOM scene, 1 plays a config
        // scene, and 2 and 3 play an idle line. Idle lines therefore come up about half the time.
        for (int i = 3 + static_cast<int>(rng() % 8); i > 0; --i) {
            switch (rng() % 4) {
            case 0: s += Bom(); break;
            case 1: s += Config(); break;
            default: s += Idle(); break;
            }
        }
        return s;
    }
};

class RandomSession : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomSession, AnyOrderOfScenesPlaysCleanly) {
    // The fixed seed makes the 20 trails the same on every run and for every build parameter. The
    // sessions still differ from one another.
    Scenes scenes{std::mt19937(4711)};
    for (int session = 0; session < 20; ++session) {
        // Each session gets a fresh host with its own copy of the examples.
        bwtest::Host h(GetParam());
        for (auto& e : fs::directory_iterator(std::string(BW_SOURCE_DIR) + "/examples"))
            fs::copy(e.path(), h.workdir + "/" + e.path().filename().string());
        std::string trail = scenes.Session();
        bwtest::Session r = h.play(trail);
        // The trail is printed on failure, so the exact session can be played again.
        ASSERT_EQ(r.status, 0) << trail << "\n" << r.text();
        // Each line is checked on its own, so a failure shows the offending leak line next to the
        // trail.
        for (auto& l : r.lines) EXPECT_EQ(l.rfind("leak", 0), std::string::npos) << trail << "\n" << l;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, RandomSession, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
