// Code pages, UTF-16 counting, last error and the C runtime's locale.
#include <clocale>
#include <cstring>
#include <thread>
#include <vector>

#include "win_test_util.h"

namespace {

using wintest::WinTest;

// Two passes: the first call, with no buffer, answers the bytes needed, terminator included
// because the length is -1; the second must fill exactly that many. The terminator is then
// dropped. used_default goes to both calls, so it ends with the second call's report.
std::string narrow(unsigned cp, const std::wstring& w, BOOL* used_default = nullptr) {
    int n = WideCharToMultiByte(cp, 0, w.c_str(), -1, nullptr, 0, nullptr, used_default);
    EXPECT_GT(n, 0);
    std::string s(static_cast<size_t>(n), '\0');
    EXPECT_EQ(WideCharToMultiByte(cp, 0, w.c_str(), -1, s.data(), n, nullptr, used_default), n);
    s.pop_back();  // the terminator counted by length -1
    return s;
}

// Same two passes, counted in wchar_t units. Flags are 0, so bytes the page cannot decode do not
// fail the call; the invalid-bytes test relies on that.
std::wstring widen(unsigned cp, const std::string& s) {
    int n = MultiByteToWideChar(cp, 0, s.c_str(), -1, nullptr, 0);
    EXPECT_GT(n, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    EXPECT_EQ(MultiByteToWideChar(cp, 0, s.c_str(), -1, w.data(), n), n);
    w.pop_back();
    return w;
}

struct RoundTrip {
    unsigned cp;
    std::wstring text;
    std::string bytes;  // expected encoding; empty: not checked
};

class CodePageTest : public WinTest {};

TEST_F(CodePageTest, RoundTripsTextThePageHolds) {
    const RoundTrip cases[] = {
        {936, L"中文", "\xD6\xD0\xCE\xC4"},
        {936, L"图纸名称 sheetsize", ""},
        {936, L"€", "\x80"},
        {1252, L"Café", "Caf\xE9"},
        {950, L"繁體", ""},
        {932, L"日本語", ""},
        {CP_UTF8, L"中文😀", "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        // Starts TRUE so the later EXPECT_FALSE shows the call cleared the flag.
        BOOL used = TRUE;
        // UTF-8 gets no flag pointer: with CP_UTF8 the API refuses one, as RefusesBadArguments
        // shows.
        std::string s = narrow(c.cp, c.text, c.cp == CP_UTF8 ? nullptr : &used);
        if (!c.bytes.empty()) {
            EXPECT_EQ(s, c.bytes);
        }
        if (c.cp != CP_UTF8) {
            EXPECT_FALSE(used);
        }
        EXPECT_EQ(widen(c.cp, s), c.text);
    }
}

TEST_F(CodePageTest, CharactersThePageCannotHoldBecomeTheDefaultCharacter) {
    struct Case {
        unsigned cp;
        std::wstring text;
        std::string expected;
    } cases[] = {
        {1252, L"D:\\图纸\\a", "D:\\??\\a"},
        {437, L"x中y", "x?y"},
        {936, L"a😀b", "a?b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        BOOL used = FALSE;
        EXPECT_EQ(narrow(c.cp, c.text, &used), c.expected);
        EXPECT_TRUE(used);
        bool lossy = false;
        // The simulation's own converter must give the same bytes and report the loss.
        EXPECT_EQ(winsim::to_codepage(c.text, c.cp, &lossy), c.expected);
        EXPECT_TRUE(lossy);
    }
    char out[8] = {};
    // An explicit default replaces the unmapped character; an explicit length of 1 counts no
    // terminator, so one byte is answered.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, L"中", 1, out, sizeof out, "*", nullptr), 1);
    EXPECT_EQ(out[0], '*');
}

TEST_F(CodePageTest, SizesFollowWindows) {
    const char* text = "abc";
    // Length -1 counts the terminator; an explicit length does not add one.
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, 3, nullptr, 0), 3);
    // Three units cannot hold the four that length -1 needs, so the call fails with 0 instead of
    // truncating.
    wchar_t small[3];
    winsim::set_last_error(0);
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, -1, small, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Pre-filled so a terminator written past the three counted units would show.
    wchar_t exact[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, 3, exact, 3), 3);
    EXPECT_EQ(exact[3], L'x');  // no terminator written

    // Five bytes: the four the round-trip case shows for these characters, plus the terminator.
    EXPECT_EQ(WideCharToMultiByte(936, 0, L"中文", -1, nullptr, 0, nullptr, nullptr), 5);
    char narrow_small[4];
    EXPECT_EQ(WideCharToMultiByte(936, 0, L"中文", -1, narrow_small, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(CodePageTest, RefusesBadArguments) {
    BOOL used;
    struct Case {
        const char* what;
        int answer;
    } cases[] = {
        {"unknown page", MultiByteToWideChar(12345, 0, "a", -1, nullptr, 0)},
        {"length 0", MultiByteToWideChar(936, 0, "a", 0, nullptr, 0)},
        {"no text", MultiByteToWideChar(936, 0, nullptr, -1, nullptr, 0)},
        {"default with UTF-8", WideCharToMultiByte(CP_UTF8, 0, L"a", -1, nullptr, 0, nullptr, &used)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.answer, 0);
    }
    // The array's calls all ran before the loop, each overwriting the last one's error, so the
    // unknown page is called again alone, with last error zeroed, to check its status.
    winsim::set_last_error(0);
    EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePageTest, InvalidBytesBecomeReplacementCharacterOrFailOnRequest) {
    // The literal is split because a hex escape takes every hex digit that follows, so "\xFFb"
    // would be one escape. Without flags the bad byte becomes U+FFFD and decoding goes on.
    EXPECT_EQ(widen(CP_UTF8, "a\xFF" "b"), L"a\xFFFD" L"b");
    EXPECT_EQ(widen(936, "a\xFF"), L"a\xFFFD");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST_F(CodePageTest, AnsiPagesComeFromTheSettings) {
    // The two pages differ so each conversion shows which one it read: CP_ACP and GetACP follow
    // system_acp, CP_THREAD_ACP follows thread_acp.
    sim::settings().thread_acp = 1252;
    sim::settings().system_acp = 936;
    EXPECT_EQ(GetACP(), 936u);
    EXPECT_EQ(narrow(CP_ACP, L"中"), "\xD6\xD0");  // the system's page
    EXPECT_EQ(narrow(CP_THREAD_ACP, L"é"), "\xE9");  // the thread's page
    EXPECT_EQ(winsim::to_system_acp(L"中"), "\xD6\xD0");
    EXPECT_EQ(winsim::from_system_acp("\xD6\xD0"), L"中");
    sim::settings().system_acp = 1252;
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(winsim::resolve_codepage(CP_OEMCP), 437u);
}

TEST_F(CodePageTest, Utf16CountsSurrogatePairsAsTwoUnits) {
    const std::wstring text = L"a中😀";
    // Four units: a, 中, and two for the emoji's surrogate pair.
    EXPECT_EQ(winsim::utf16_units(text), 4u);
    EXPECT_EQ(winsim::to_utf16(text), std::u16string(u"a中😀"));
    // Six little-endian bytes, two for a and four for the pair; the explicit length keeps the zero
    // byte.
    EXPECT_EQ(winsim::to_utf16le(L"a😀"), std::string("a\0\x3D\xD8\x00\xDE", 6));
    EXPECT_EQ(winsim::from_utf16le(winsim::to_utf16le(text)), text);
    EXPECT_EQ(winsim::from_utf16(u"\xD800x"), L"\xFFFDx");  // unpaired surrogate
}

TEST_F(CodePageTest, CaseIsIgnoredBeyondAscii) {
    EXPECT_TRUE(winsim::iequal(L"BwParams.ini", L"BWPARAMS.INI"));
    EXPECT_TRUE(winsim::iequal(L"Ärger", L"äRGER"));
    EXPECT_FALSE(winsim::iequal(L"图纸", L"图名"));
}

TEST_F(CodePageTest, InjectedFailureAnswersWithTheStatus) {
    sim::inject("MultiByteToWideChar", ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(MultiByteToWideChar(936, 0, "a", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    sim::inject("GetACP", 1252);
    EXPECT_EQ(GetACP(), 1252u);
}

TEST_F(CodePageTest, LastErrorBelongsToTheThread) {
    SetLastError(ERROR_SHARING_VIOLATION);
    DWORD other = 1;
    // The new thread reads 0 and the caller keeps its error, so last error is kept per thread.
    std::thread([&] { other = GetLastError(); }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

class CrtLocaleTest : public WinTest {};

TEST_F(CrtLocaleTest, ChoosesTheConversionCodePage) {
    sim::settings().system_acp = 1252;
    EXPECT_EQ(winsim::crt_codepage(), 1252u);  // until a locale is chosen
    struct Case {
        const wchar_t* asked;
        const wchar_t* answer;  // nullptr: refused
        unsigned cp;            // afterwards
    } cases[] = {
        {L"chs", L"Chinese_China.936", 936},
        {L"english", L"English_United States.1252", 1252},
        {L"Chinese_China.936", L"Chinese_China.936", 936},
        {L"no-such-place", nullptr, 936},
        {L".65001", L"English_United States.utf8", CP_UTF8},
        {L".936", L"English_United States.936", 936},
        {L"chs.99999", nullptr, 936},
    };
    // Cases build on each other: a refused name answers nullptr and keeps the page of the case
    // before. A name with only a page answers English_United States with that page, though
    // Chinese_China was current before .65001.
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::utf8(c.asked));
        const wchar_t* answer = _wsetlocale(LC_ALL, c.asked);
        if (c.answer)
            EXPECT_STREQ(answer, c.answer);
        else
            EXPECT_EQ(answer, nullptr);
        EXPECT_EQ(winsim::crt_codepage(), c.cp);
    }
    // A null name only queries; the answer is the last accepted name, the one from .936.
    EXPECT_STREQ(_wsetlocale(LC_ALL, nullptr), L"English_United States.936");
    _wsetlocale(LC_NUMERIC, L"english");
    EXPECT_EQ(winsim::crt_codepage(), 936u);  // only LC_CTYPE converts
}

}  // namespace
