// Global memory blocks and the clipboard. What the plug-in puts on the
// clipboard goes into the transcript; nothing reaches a real desktop.
#include "winsim.h"

#include <sim/host.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace winsim {
namespace {

// The largest request GlobalAlloc accepts, 256 MiB; anything larger fails with
// ERROR_NOT_ENOUGH_MEMORY before any allocation.
constexpr size_t kMaxBlock = size_t{256} << 20;
constexpr DWORD kErrorNotLocked = 158;

// One global memory block: asked is the byte count the caller requested, capacity what was
// allocated, locks the nesting depth of GlobalLock.
struct Block {
    size_t asked;
    size_t capacity;
    std::unique_ptr<char[]> data;
    int locks = 0;
};

// text is the decoded text of the last text-format block set; data owns the last block handed
// over, of any format.
struct Clipboard {
    bool open = false;
    std::optional<std::wstring> text;
    std::unique_ptr<Block> data;  // the clipboard owns what it was given
};

// Guards the block table and the clipboard together.
std::mutex g_mutex;
// Keyed by the handle, which is the Block's own address.
std::map<HGLOBAL, std::unique_ptr<Block>> g_blocks;  // blocks the plug-in owns
Clipboard g_clipboard;

// Built once at static initialisation; its callback drops every block and empties the clipboard
// whenever the simulation resets.
struct Reset {
    Reset() {
        sim::register_reset([] {
            std::lock_guard<std::mutex> hold(g_mutex);
            g_blocks.clear();
            g_clipboard = Clipboard{};
        });
    }
} reset_clipboard;

// Callers hold g_mutex; answers null for a handle not in the table, including one already freed or
// given to the clipboard.
Block* find_block(HGLOBAL h) {
    auto it = g_blocks.find(h);
    return it == g_blocks.end() ? nullptr : it->second.get();
}

template <typename R>
R fail(R answer, DWORD error) {
    set_last_error(error);
    return answer;
}

// The text of a block, up to its first terminator and never past what the
// caller asked for.
std::wstring block_text(const Block& b, UINT format) {
    if (format == CF_UNICODETEXT) {
        // With a four-byte wchar_t and asked = 6: (6 + 1) / 2 = 3 units, while a capacity of 16
        // holds 4, so 3 are read; the min keeps reads inside the allocation.
        size_t n = std::min((b.asked + 1) / 2, b.capacity / sizeof(wchar_t));
        std::wstring w(n, L'\0');
        std::memcpy(w.data(), b.data.get(), n * sizeof(wchar_t));
        return w.substr(0, w.find(L'\0'));
    }
    // For CF_TEXT, the bytes up to the first NUL, decoded with the thread's ANSI page.
    std::string s(b.data.get(), b.asked);
    return from_codepage(s.substr(0, s.find('\0')), thread_acp());
}

}  // namespace

std::optional<std::wstring> clipboard_text() {
    std::lock_guard<std::mutex> hold(g_mutex);
    return g_clipboard.text;
}

void clipboard_reset() {
    std::lock_guard<std::mutex> hold(g_mutex);
    g_clipboard = Clipboard{};
}

}  // namespace winsim

using namespace winsim;

extern "C" {

// The flags are ignored; make_unique<char[]> zero-fills, so every block starts zeroed.
HGLOBAL GlobalAlloc(UINT, size_t bytes) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("GlobalAlloc"), &s)) return fail<HGLOBAL>(nullptr, s);
    if (bytes > kMaxBlock) return fail<HGLOBAL>(nullptr, ERROR_NOT_ENOUGH_MEMORY);
    return guarded<HGLOBAL>(nullptr, [&]() -> HGLOBAL {
        // Room for the bytes asked for and for as many wchar_t as UTF-16 units
        // fit in them, plus a terminator: see winsim.h.
        size_t capacity = std::max(bytes, (bytes + 1) / 2 * sizeof(wchar_t)) + sizeof(wchar_t);
        auto block = std::make_unique<Block>(Block{bytes, capacity, std::make_unique<char[]>(capacity)});
        HGLOBAL h = block.get();
        std::lock_guard<std::mutex> hold(g_mutex);
        g_blocks.emplace(h, std::move(block));
        // Each handle acquired here is released either by GlobalFree or by SetClipboardData,
        // whichever takes it.
        sim::acquire("HGLOBAL", h);
        return h;
    });
}

LPVOID GlobalLock(HGLOBAL memory) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("GlobalLock"), &s)) return fail<LPVOID>(nullptr, s);
    std::lock_guard<std::mutex> hold(g_mutex);
    Block* b = find_block(memory);
    if (!b) return fail<LPVOID>(nullptr, ERROR_INVALID_HANDLE);
    ++b->locks;
    return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("GlobalUnlock"), &s)) return fail(FALSE, s);
    std::lock_guard<std::mutex> hold(g_mutex);
    Block* b = find_block(memory);
    if (!b) return fail(FALSE, ERROR_INVALID_HANDLE);
    if (b->locks == 0) return fail(FALSE, kErrorNotLocked);
    // Unlocking an outer nesting level answers TRUE; the last unlock answers FALSE with error
    // NO_ERROR, so callers tell it from failure by GetLastError.
    if (--b->locks > 0) return TRUE;
    return fail(FALSE, NO_ERROR);  // Windows' way of saying "now unlocked"
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    DWORD s;
    // Failure answers the handle itself, Windows' failure value for GlobalFree; a null handle is
    // accepted and answers null.
    if (injected_failure(SIM_INJECTABLE("GlobalFree"), &s)) return fail(memory, s);
    if (!memory) return nullptr;
    std::lock_guard<std::mutex> hold(g_mutex);
    auto it = g_blocks.find(memory);
    if (it == g_blocks.end()) return fail(memory, ERROR_INVALID_HANDLE);
    g_blocks.erase(it);
    sim::release("HGLOBAL", memory);
    return nullptr;
}

BOOL OpenClipboard(HWND) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("OpenClipboard"), &s)) return fail(FALSE, s);
    std::lock_guard<std::mutex> hold(g_mutex);
    // A second open before CloseClipboard fails with ERROR_ACCESS_DENIED; the owner window is not
    // tracked.
    if (g_clipboard.open) return fail(FALSE, ERROR_ACCESS_DENIED);
    g_clipboard.open = true;
    return TRUE;
}

BOOL EmptyClipboard(void) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("EmptyClipboard"), &s)) return fail(FALSE, s);
    std::lock_guard<std::mutex> hold(g_mutex);
    if (!g_clipboard.open) return fail(FALSE, ERROR_CLIPBOARD_NOT_OPEN);
    g_clipboard.text.reset();
    g_clipboard.data.reset();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("SetClipboardData"), &s)) return fail<HANDLE>(nullptr, s);
    return guarded<HANDLE>(nullptr, [&]() -> HANDLE {
        std::unique_lock<std::mutex> hold(g_mutex);
        if (!g_clipboard.open) return fail<HANDLE>(nullptr, ERROR_CLIPBOARD_NOT_OPEN);
        if (!memory) return fail<HANDLE>(nullptr, ERROR_INVALID_PARAMETER);  // no delayed rendering here
        auto it = g_blocks.find(memory);
        if (it == g_blocks.end()) return fail<HANDLE>(nullptr, ERROR_INVALID_HANDLE);
        std::optional<std::wstring> text;
        // Decoded before the block moves; any other format leaves the previously stored text in
        // place.
        if (format == CF_UNICODETEXT || format == CF_TEXT) text = block_text(*it->second, format);
        // Ownership passes to the clipboard: the handle leaves the table, so a later GlobalFree of
        // it fails with ERROR_INVALID_HANDLE.
        g_clipboard.data = std::move(it->second);
        g_blocks.erase(it);
        sim::release("HGLOBAL", memory);
        if (text) {
            g_clipboard.text = text;
            // The mutex is released before writing to the transcript, so sim::say runs without it
            // held.
            hold.unlock();
            sim::say("clipboard " + sim::q(*text));
        }
        return memory;
    });
}

BOOL CloseClipboard(void) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("CloseClipboard"), &s)) return fail(FALSE, s);
    std::lock_guard<std::mutex> hold(g_mutex);
    if (!g_clipboard.open) return fail(FALSE, ERROR_CLIPBOARD_NOT_OPEN);
    g_clipboard.open = false;
    return TRUE;
}

}  // extern "C"
