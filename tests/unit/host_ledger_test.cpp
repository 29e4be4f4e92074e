// The host's ledger of handed-out handles and the class library's string
// formatting, against plain references: what is live, what a release
// answers, what a format writes.
#include <afx.h>
#include <gtest/gtest.h>
#include <sim/host.h>

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override { sim::reset_all(); }
    void TearDown() override { sim::reset_all(); }
};

// Handles acquired and released in long interleaved runs over several kinds
// (more than the ledger remembers at once), with addresses that crowd
// together, the null handle, releases of what is not live and of the wrong
// kind: every answer and count is the reference's.
TEST_F(LedgerTest, AnswersAsASetOfHandlesPerKind) {
    const std::vector<std::string> kinds = {"BSTR", "automation", "CException", "ProArray"};
    std::map<std::string, std::set<const void*>> reference;
    std::vector<char> arena(1 << 16);
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int step = 0; step < 200000; ++step) {
        uint32_t r = next();
        const std::string& kind = kinds[r % kinds.size()];
        // Every 16th address of a small area (heap blocks are aligned), now and then null.
        const void* handle = r % 97 == 0 ? nullptr : &arena[(next() % 4096) * 16];
        auto& live = reference[kind];
        if (next() % 3 != 0) {
            sim::acquire(kind, handle);
            live.insert(handle);
        } else {
            ASSERT_EQ(sim::release(kind, handle), live.erase(handle) > 0) << "step " << step;
        }
        if (step % 1000 == 0) {
            std::map<std::string, int> counts;
            for (auto& [k, set] : reference)
                if (!set.empty()) counts[k] = static_cast<int>(set.size());
            ASSERT_EQ(sim::live_counts(), counts) << "step " << step;
            ASSERT_EQ(sim::is_live(kind, handle), live.count(handle) > 0);
        }
    }
    EXPECT_FALSE(sim::release("never acquired", &arena[0]));
    EXPECT_FALSE(sim::is_live("never acquired", &arena[0]));
    // Releasing everything still live empties the ledger.
    for (auto& [kind, live] : reference)
        for (const void* h : live) EXPECT_TRUE(sim::release(kind, h));
    EXPECT_TRUE(sim::live_counts().empty());
}

TEST_F(LedgerTest, ResetForgetsEveryHandle) {
    int a = 0, b = 0;
    sim::acquire("BSTR", &a);
    sim::acquire("HANDLE", &b);
    EXPECT_EQ(sim::live_counts(), (std::map<std::string, int>{{"BSTR", 1}, {"HANDLE", 1}}));
    sim::reset_all();
    EXPECT_TRUE(sim::live_counts().empty());
    EXPECT_FALSE(sim::release("BSTR", &a));
    sim::acquire("BSTR", &a);
    EXPECT_TRUE(sim::is_live("BSTR", &a));
    EXPECT_TRUE(sim::release("BSTR", &a));
}

TEST(CStringFormat, WritesWhatTheCLibraryWrites) {
    std::wstring long_text(300, L'长');
    struct Case {
        const char* what;
        CString got;
        std::wstring want;
    };
    auto make = [](auto... args) {
        CString s;
        s.Format(args...);
        return s;
    };
    const Case cases[] = {
        {"cell name", make(L"%c%d", wchar_t(L'A' + 2), 12), L"C12"},
        {"plain text", make(L"no conversions"), L"no conversions"},
        {"percent", make(L"%d%%", 50), L"50%"},
        {"negative", make(L"%d", -7), L"-7"},
        {"smallest int", make(L"%d", INT_MIN), L"-2147483648"},
        {"wide text", make(L"[%s]", L"名称"), L"[名称]"},
        {"null text", make(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
        {"width", make(L"%5d|%-3d|", 12, 4), L"   12|4  |"},
        {"long result", make(L"%s%d", long_text.c_str(), 1), long_text + L"1"},
        {"unsigned and hex", make(L"%u %x", 3000000000u, 255u), L"3000000000 ff"},
        {"nul character", make(L"a%cb", wchar_t(0)), std::wstring(L"a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::wstring(c.got.GetString(), c.got.GetLength()), c.want);
    }
    CString appended(L"x=");
    appended.AppendFormat(L"%d,%c", 3, wchar_t(L'y'));
    EXPECT_EQ(std::wstring(appended.GetString()), L"x=3,y");
}

}  // namespace
