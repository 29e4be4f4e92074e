// Global memory and the clipboard.
#include <cwchar>

#include "win_test_util.h"

namespace {

class ClipboardTest : public wintest::WinTest {};

// The plug-in's sequence: open, empty, allocate (length + 1) x 2 bytes, copy
// the wchar_t text with its terminator, hand the block over, close.
BOOL copy_text(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) return FALSE;
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_DDESHARE, (text.size() + 1) * 2);
    if (!mem) {
        CloseClipboard();
        return FALSE;
    }
    auto* p = static_cast<wchar_t*>(GlobalLock(mem));
    std::wcscpy(p, text.c_str());
    GlobalUnlock(mem);
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
    return TRUE;
}

TEST_F(ClipboardTest, TextReachesTheClipboardAndTheTranscript) {
    const std::wstring texts[] = {L"BOLT", L"模型名称-01", L"", std::wstring(1000, L'x')};
    for (const auto& text : texts) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(copy_text(text));
        EXPECT_EQ(winsim::clipboard_text(), text);
        EXPECT_EQ(sim::transcript().back(), "clipboard " + sim::q(text));
        EXPECT_TRUE(sim::live_counts().empty());  // the block belongs to the clipboard
    }
}

TEST_F(ClipboardTest, ClipboardMustBeOpen) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 4);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, mem), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_TRUE(sim::is_live("HGLOBAL", mem));  // still the caller's
    EXPECT_EQ(GlobalFree(mem), nullptr);
    EXPECT_FALSE(sim::is_live("HGLOBAL", mem));

    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));  // a forgotten CloseClipboard shows
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, EmptyingClearsEvenWhenTheCopyThenFails) {
    ASSERT_TRUE(copy_text(L"BOLT"));
    sim::inject("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_FALSE(copy_text(L"NUT"));
    EXPECT_EQ(winsim::clipboard_text(), std::nullopt);
    EXPECT_TRUE(OpenClipboard(nullptr));  // closed again by the failed copy
    CloseClipboard();
}

TEST_F(ClipboardTest, LockCountsAndFree) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 10);
    ASSERT_NE(mem, nullptr);
    EXPECT_NE(GlobalLock(mem), nullptr);
    EXPECT_NE(GlobalLock(mem), nullptr);
    EXPECT_TRUE(GlobalUnlock(mem));
    SetLastError(99);
    EXPECT_FALSE(GlobalUnlock(mem));  // now unlocked: FALSE with no error
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(GlobalFree(mem), nullptr);
    EXPECT_EQ(GlobalLock(mem), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalFree(mem), mem);
}

}  // namespace
