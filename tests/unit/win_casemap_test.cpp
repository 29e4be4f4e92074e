// Letter case as Windows maps it for names: every simple case pair of
// Unicode, so φ20 and Φ20 are one name as p2 and P2 are.
#include <string>

#include "win_test_util.h"

namespace {

using wintest::WinTest;

std::wstring mapped(DWORD flags, const std::wstring& text) {
    std::wstring out(text.size(), L'\0');
    int n = static_cast<int>(text.size());
    EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, flags, text.c_str(), n, out.data(), n), n);
    return out;
}

class CaseMapTest : public WinTest {};

TEST_F(CaseMapTest, MapsEveryLetterWithACasePair) {
    struct Case {
        std::wstring text, upper, lower;
    };
    const Case cases[] = {
        {L"p2.drw", L"P2.DRW", L"p2.drw"},
        {L"φ20", L"Φ20", L"φ20"},                 // Greek
        {L"ｓｔｄ1", L"ＳＴＤ1", L"ｓｔｄ1"},     // full-width Latin
        {L"Жук", L"ЖУК", L"жук"},                 // Cyrillic
        {L"零件名称", L"零件名称", L"零件名称"},  // no case
        {L"straße", L"STRAßE", L"straße"},        // no single-letter upper case: kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapped(LCMAP_UPPERCASE, c.text), c.upper);
        EXPECT_EQ(mapped(LCMAP_LOWERCASE, c.upper), c.lower);
    }
}

TEST_F(CaseMapTest, CountsAndRefusesAsWindowsDoes) {
    EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, L"abc", -1, nullptr, 0), 4);  // with the terminator
    wchar_t small[2];
    EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, L"abc", 3, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    wchar_t out[4];
    EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE | LCMAP_LOWERCASE, L"abc", 3, out, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_EQ(LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, L"abc", 0, out, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
