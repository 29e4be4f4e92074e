// The process's environment variables: one set for every plug-in file the
// host loads, names without regard to case, and the sizes Windows answers.
#include "win_test_util.h"

#include <cwchar>

namespace {

class EnvironmentTest : public wintest::WinTest {};

TEST_F(EnvironmentTest, SetReadAndRemove) {
    wchar_t buffer[8] = {0};
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariableW(L"BW_COUNT", buffer, 8), 0u);
    EXPECT_EQ(GetLastError(), 203u);  // ERROR_ENVVAR_NOT_FOUND

    ASSERT_TRUE(SetEnvironmentVariableW(L"BW_COUNT", L"12"));
    EXPECT_EQ(GetEnvironmentVariableW(L"bw_count", buffer, 8), 2u);
    EXPECT_STREQ(buffer, L"12");
    // Too small a buffer: the size needed with the terminator.
    EXPECT_EQ(GetEnvironmentVariableW(L"BW_COUNT", buffer, 2), 3u);
    EXPECT_EQ(GetEnvironmentVariableW(L"BW_COUNT", NULL, 0), 3u);

    ASSERT_TRUE(SetEnvironmentVariableW(L"Bw_Count", NULL));
    EXPECT_EQ(GetEnvironmentVariableW(L"BW_COUNT", buffer, 8), 0u);
    EXPECT_TRUE(SetEnvironmentVariableW(L"BW_COUNT", NULL));  // already gone
}

TEST_F(EnvironmentTest, NamesWindowsRefuses) {
    for (const wchar_t* name : {L"", L"A=B"}) {
        SetLastError(0);
        EXPECT_FALSE(SetEnvironmentVariableW(name, L"1"));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(SetEnvironmentVariableW(NULL, L"1"));
}

TEST_F(EnvironmentTest, EachSessionStartsEmpty) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"BW_COUNT", L"1"));
    sim::reset_all();
    wchar_t buffer[8] = {0};
    EXPECT_EQ(GetEnvironmentVariableW(L"BW_COUNT", buffer, 8), 0u);
}

}  // namespace
