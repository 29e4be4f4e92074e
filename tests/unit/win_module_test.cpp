// Module file names: a buffer too small for the path gets the path cut and
// terminated, the buffer's size as the answer and ERROR_INSUFFICIENT_BUFFER,
// so that a caller knows to grow it.
#include "win_test_util.h"

#include <cwchar>
#include <vector>

namespace {

class ModuleTest : public wintest::WinTest {};

TEST_F(ModuleTest, ABufferTooSmallCutsThePathAndAnswersItsSize) {
    // A plug-in file deeper than MAX_PATH characters.
    std::string folder = dir;
    while (folder.size() < 300) folder += "/" + std::string(40, 'd');
    sim::modules().push_back({folder + "/Brasswork5.0C9.dll", nullptr});
    HMODULE module = GetModuleHandleW(L"BRASSWORK5.0C9.DLL");
    ASSERT_NE(module, nullptr);
    const std::wstring whole = winsim::to_windows(folder + "/Brasswork5.0C9.dll");
    ASSERT_GT(whole.size(), static_cast<size_t>(MAX_PATH));
    const DWORD length = static_cast<DWORD>(whole.size());

    struct Case {
        const char* what;
        DWORD size;
        DWORD answer;
        DWORD error;  // 0: not looked at (the path fit)
    };
    const Case cases[] = {
        {"MAX_PATH", MAX_PATH, MAX_PATH, 122},
        {"one short of the terminator", length, length, 122},
        {"only the terminator", 1, 1, 122},
        {"no room at all", 0, 0, 122},
        {"the path and its terminator", length + 1, length, 0},
        {"more than enough", length + 100, length, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<wchar_t> buffer(c.size + 1, L'#');
        winsim::set_last_error(7);
        DWORD answer = GetModuleFileNameW(module, buffer.data(), c.size);
        EXPECT_EQ(answer, c.answer);
        if (c.error) {
            EXPECT_EQ(GetLastError(), c.error);
        }
        if (c.size == 0) {
            EXPECT_EQ(buffer[0], L'#');  // nothing written
            continue;
        }
        size_t kept = std::min<size_t>(whole.size(), c.size - 1);
        EXPECT_EQ(std::wstring(buffer.data()), whole.substr(0, kept));
        EXPECT_EQ(buffer[c.size], L'#');  // nothing past the buffer
    }
}

}  // namespace
