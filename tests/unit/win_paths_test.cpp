// Windows paths over the Linux file system.
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "win_test_util.h"

namespace {

// Every file SetUp writes also creates its parent folders, so Data, Data/Sub, BWconfig and Twins
// exist before each test. Twins holds two names that differ only in case, so the tests can check
// which one a lookup picks.
class PathTest : public wintest::WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        wintest::write_bytes(at("BWconfig/BwParams.ini"), "");
        wintest::write_bytes(at("Data/Sub/File.TXT"), "");
        // The folder name mixes CJK characters with an uppercase Ä. The lookup with a lowercase ä
        // below only finds it if case folding goes beyond ASCII.
        wintest::write_bytes(at("图纸Ä/x"), "");
        wintest::write_bytes(at("Twins/Case.txt"), "");
        wintest::write_bytes(at("Twins/case.txt"), "");
    }
};

TEST_F(PathTest, FindsNamesWithoutRegardToCase) {
    struct Case {
        std::string windows;  // below the test folder
        std::string linux;    // expected, below the test folder
    } cases[] = {
        {"\\bwconfig\\BwParams.ini", "/BWconfig/BwParams.ini"},
        {"\\BWCONFIG\\bwparams.INI", "/BWconfig/BwParams.ini"},
        {"\\\\data\\sub\\\\file.txt", "/Data/Sub/File.TXT"},  // doubled separators
        {"/Data/Sub/file.txt", "/Data/Sub/File.TXT"},
        {"\\Data\\.\\Sub\\..\\SUB\\file.txt", "/Data/Sub/File.TXT"},
        {"\\data\\sub\\", "/Data/Sub"},
        {"\\data\\NewFile.Txt", "/Data/NewFile.Txt"},  // a missing name keeps its spelling
        {"\\missing\\Sub\\x", "/missing/Sub/x"},
        {"\\图纸ä\\X", "/图纸Ä/x"},
        {"\\Twins\\case.txt", "/Twins/case.txt"},  // the exact spelling wins
        {"\\Twins\\Case.txt", "/Twins/Case.txt"},
        {"\\Twins\\CASE.TXT", "/Twins/Case.txt"},  // else the first in byte order
    };
    // Each case appends its path to the test folder's Windows spelling. A name that does not exist
    // is no failure: it keeps its own spelling, and the error still comes back 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windows);
        // The error starts at 1 so that the check below proves to_linux wrote 0, rather than
        // leaving the value untouched.
        DWORD error = 1;
        EXPECT_EQ(winsim::to_linux(win() + sim::wide(c.windows), &error), dir + c.linux);
        EXPECT_EQ(error, 0u);
    }
}

// Listings are kept between lookups: every change to the folder, by whatever
// means, must show in the next lookup.
TEST_F(PathTest, LookupsFollowChangesToTheFolder) {
    namespace fs = std::filesystem;
    // look strips the test folder's prefix, so each expectation compares only the part below that
    // folder.
    auto look = [&](const std::string& windows) {
        return winsim::to_linux(win() + sim::wide(windows)).substr(dir.size());
    };
    // This first lookup reads Data's listing while NEW.TXT is absent. The later lookups show that
    // this listing is not reused once the folder changes.
    EXPECT_EQ(look("\\data\\NEW.TXT"), "/Data/NEW.TXT");  // lists Data
    wintest::write_bytes(at("Data/New.txt"), "");
    EXPECT_EQ(look("\\data\\NEW.TXT"), "/Data/New.txt");  // created after the listing
    wintest::write_bytes(at("Data/Anew.txt"), "");
    // Anew.txt appears just before the rename, so Data changes twice between lookups. New.txt must
    // still drop out of the answer.
    fs::rename(at("Data/New.txt"), at("Data/Renamed.txt"));
    EXPECT_EQ(look("\\data\\NEW.TXT"), "/Data/NEW.TXT");
    EXPECT_EQ(look("\\data\\RENAMED.txt"), "/Data/Renamed.txt");
    fs::remove(at("Data/Renamed.txt"));
    EXPECT_EQ(look("\\data\\RENAMED.txt"), "/Data/RENAMED.txt");
    // The folder itself replaced by another of the same name.
    fs::rename(at("Data"), at("Old"));
    wintest::write_bytes(at("Data/Other.txt"), "");
    EXPECT_EQ(look("\\data\\sub\\FILE.txt"), "/Data/sub/FILE.txt");
    EXPECT_EQ(look("\\data\\OTHER.TXT"), "/Data/Other.txt");
    EXPECT_EQ(look("\\old\\sub\\FILE.txt"), "/Old/Sub/File.TXT");
}

// An index over a folder learns what changed name by name, and reads every
// name again only when the changes are not known one by one.
TEST_F(PathTest, FolderChangesComeNameByName) {
    namespace fs = std::filesystem;
    // Sorting and removing duplicates makes the name lists comparable even if a name is reported
    // more than once. A missing generation turns into 0.
    auto changes = [&](uint64_t known, bool* all) {
        std::vector<std::string> names;
        std::optional<uint64_t> generation = winsim::folder_changes(at("Data"), known, &names, all);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return std::make_pair(generation.value_or(0), names);
    };
    using Names = std::vector<std::string>;
    bool all = false;
    // Generation 0 means nothing is known, so the answer is the whole listing with all set. Data
    // holds only Sub at this point.
    auto [listed, first] = changes(0, &all);
    EXPECT_TRUE(all);
    EXPECT_EQ(first, Names{"Sub"});
    // Asking again with the generation just returned gives the same generation, no names, and all
    // cleared.
    auto [same, none] = changes(listed, &all);
    EXPECT_EQ(same, listed);
    EXPECT_FALSE(all);
    EXPECT_TRUE(none.empty());

    wintest::write_bytes(at("Data/New.txt"), "");
    // The rename reports both the old and the new name, alongside the created file, still name by
    // name.
    fs::rename(at("Data/Sub"), at("Data/Sub2"));
    auto [later, changed] = changes(listed, &all);
    EXPECT_NE(later, listed);
    EXPECT_FALSE(all);
    EXPECT_EQ(changed, (Names{"New.txt", "Sub", "Sub2"}));

    // Further behind than the changes kept: every name.
    for (int i = 0; i < 1100; ++i) {
        wintest::write_bytes(at("Data/t"), "");
        fs::remove(at("Data/t"));
    }
    auto [behind, every] = changes(later, &all);
    EXPECT_TRUE(all);
    EXPECT_EQ(every, (Names{"New.txt", "Sub2"}));
    EXPECT_TRUE(changes(behind, &all).second.empty());

    // Another folder under the same name.
    fs::rename(at("Data"), at("Old"));
    wintest::write_bytes(at("Data/Other.txt"), "");
    // A generation from the old folder means nothing for the new one, so its whole listing comes
    // back.
    EXPECT_EQ(changes(behind, &all).second, Names{"Other.txt"});
    EXPECT_TRUE(all);
    fs::remove_all(at("Data"));
    std::vector<std::string> names;
    // Once the folder is gone, no generation is returned.
    EXPECT_FALSE(winsim::folder_changes(at("Data"), behind, &names, &all));
}

TEST_F(PathTest, RelativePathsStartAtTheCurrentDirectory) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // chdir changes the whole process's current directory. It is restored before the checks, so a
    // failing expectation cannot leave later tests in Data.
    ASSERT_EQ(chdir(at("Data").c_str()), 0);
    std::string plain = winsim::to_linux(L"sub\\FILE.txt");
    // A drive-relative "Z:" path resolves against the current directory, just like the plain
    // relative path.
    std::string drive = winsim::to_linux(L"Z:sub\\file.txt");
    std::string up = winsim::to_linux(L"..\\bwconfig");
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(plain, at("Data/Sub/File.TXT"));
    EXPECT_EQ(drive, at("Data/Sub/File.TXT"));
    EXPECT_EQ(up, at("BWconfig"));
}

// Each path must map to an empty string with its listed error. Other drives and server shares
// count as not found, while ? or : inside a name counts as an invalid name.
TEST_F(PathTest, RefusesPathsThatCannotBeMapped) {
    struct Case {
        std::wstring path;
        DWORD error;
    } cases[] = {
        {L"", ERROR_PATH_NOT_FOUND},
        {L"C:\\Windows", ERROR_PATH_NOT_FOUND},
        {L"\\\\server\\share\\a", ERROR_PATH_NOT_FOUND},
        {L"Z:\\tmp\\a?b", ERROR_INVALID_NAME},
        {L"Z:\\tmp\\a:b", ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::utf8(c.path));
        DWORD error = 0;
        EXPECT_EQ(winsim::to_linux(c.path, &error), "");
        EXPECT_EQ(error, c.error);
    }
}

// A trailing Linux slash is dropped unless trailing asks for one. Doubled slashes collapse, and
// the root is always exactly "Z:\".
TEST_F(PathTest, LinuxPathsBecomeDriveZ) {
    struct Case {
        std::string linux;
        bool trailing;
        std::wstring windows;
    } cases[] = {
        {"/", false, L"Z:\\"},
        {"/", true, L"Z:\\"},
        {"/work/a/", false, L"Z:\\work\\a"},
        {"/work/a", true, L"Z:\\work\\a\\"},
        {"//work//a", false, L"Z:\\work\\a"},
        {"/work/模型", false, L"Z:\\work\\模型"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linux);
        EXPECT_EQ(winsim::to_windows(c.linux, c.trailing), c.windows);
    }
    // The Windows form of an existing folder maps back to the same Linux path.
    EXPECT_EQ(winsim::to_linux(winsim::to_windows(at("Data/Sub"))), at("Data/Sub"));
}

}  // namespace
