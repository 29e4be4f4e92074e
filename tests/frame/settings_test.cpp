// The settings reading convention every tool uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Brasswork.h"
#include "sim/host.h"
#include "winsim.h"

// The client library linked here starts no plug-in.
extern "C" int user_initialize(int, char*[], char*, char*, wchar_t[80]) { return 0; }
extern "C" void user_terminate(void) {}

namespace {

// Each test gets a fresh folder from mkdtemp. The file member holds the Windows form of the
// BwConfig.ini path in that folder, which is what the setting readers take, and TearDown removes
// the whole folder.
class SettingsFile : public ::testing::Test {
protected:
    std::string dir;
    CString file;
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bwset-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        file = CString(winsim::to_windows(dir + "/BwConfig.ini").c_str());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& utf8) {
        // The text is stored in code page 936, so the Chinese items below check the conversion
        // back to wide text.
        std::ofstream(dir + "/BwConfig.ini", std::ios::binary) << winsim::to_codepage(sim::wide(utf8), 936);
    }
};

TEST_F(SettingsFile, ToolsReadValuesWithoutBlanksTheDialogAsStored) {
    Write("[CompCopyAutoNum]\r\nvalue=\" byAsm \"\r\n[A3Prtpath]\r\npath=Z:\\my templates\\a3 part.drw\r\n");
    // SettingRead drops the quotes but keeps the blanks inside them. SettingValue also trims those
    // blanks, and a missing section gives an empty string.
    EXPECT_EQ(SettingRead(file, L"CompCopyAutoNum", L"value"), L" byAsm ");
    EXPECT_EQ(SettingValue(file, L"CompCopyAutoNum", L"value"), L"byAsm");
    EXPECT_EQ(SettingRead(file, L"A3Prtpath", L"path"), L"Z:\\my templates\\a3 part.drw");
    EXPECT_EQ(SettingValue(file, L"Missing", L"value"), L"");
}

TEST_F(SettingsFile, ListsTakeFullWidthCommasAndDropEmptyItems) {
    Write("[tableCols_sum]\r\ncontent=模型名称， 模型数量,,材 料 ,\r\n");
    CStringArray items;
    // Both the full-width and the ASCII comma split the list, and blanks inside an item go too, so
    // " 材 料 " becomes 材料. The two empty pieces are dropped: five pieces give three.
    SettingList(file, L"tableCols_sum", L"content", items);
    ASSERT_EQ(items.GetSize(), 3);
    EXPECT_EQ(items[0], L"模型名称");
    EXPECT_EQ(items[1], L"模型数量");
    EXPECT_EQ(items[2], L"材料");
    // A missing section leaves the array empty even though it held three items.
    SettingList(file, L"nothing", L"content", items);
    EXPECT_EQ(items.GetSize(), 0);
}

// Read with a buffer that grows until the value fits: a path as long as
// Windows paths go, or longer, comes back whole.
TEST_F(SettingsFile, AValueComesBackWhole) {
    for (int length : {254, 255, 259, 260, 261, 300, 5000}) {
        Write("[A0Asmpath]\r\npath=" + std::string(static_cast<size_t>(length), 'x') + "\r\n");
        EXPECT_EQ(SettingRead(file, L"A0Asmpath", L"path").GetLength(), length);
    }
}

}  // namespace
