// Profile (INI) files: any file reads without a crash and with counts that
// fit the buffer; a value written reads back, and writing one key leaves
// every other value as it read before. Names count as the profile functions
// look them up: without the blanks around them and ASCII case.
//
// Input: one byte choosing the buffer size and the key written, then the file.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_util.h"
#include "winsim.h"

namespace {

constexpr DWORD kFull = 4096;

// Reads through the buffer and checks what Windows promises of it.
std::wstring read(const wchar_t* section, const wchar_t* key, DWORD size, const std::wstring& file) {
    std::vector<wchar_t> buf(size + 2, L'#');
    DWORD n = GetPrivateProfileStringW(section, key, L"dflt", buf.data(), size, file.c_str());
    if (n >= size) fuzz::fail("count not below the buffer size");
    if (buf[n] != L'\0') fuzz::fail("no terminator at the count");
    if (buf[size] != L'#') fuzz::fail("written past the buffer");
    return std::wstring(buf.data(), n);
}

std::vector<std::wstring> split(const std::wstring& list) {
    std::vector<std::wstring> out;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find(L'\0', at);
        if (end == std::wstring::npos) end = list.size();
        out.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Whether a lookup of the one name finds what a lookup of the other does
// (a listed name may end in a blank that a lookup drops).
bool same_lookup(const std::wstring& a, const std::wstring& b) {
    return winsim::profile_same_name(winsim::profile_trim(a), winsim::profile_trim(b));
}

// Values of the first sections and keys, as they read now.
std::map<std::pair<std::wstring, std::wstring>, std::wstring> values(const std::wstring& file) {
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> out;
    auto sections = split(read(nullptr, nullptr, kFull, file));
    if (sections.size() > 8) sections.resize(8);
    for (const auto& s : sections) {
        auto keys = split(read(s.c_str(), nullptr, kFull, file));
        if (keys.size() > 8) keys.resize(8);
        for (const auto& k : keys) out[{s, k}] = read(s.c_str(), k.c_str(), kFull, file);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t pick = data[0];
    std::string path = fuzz::write_file("p.ini", data + 1, size - 1);
    std::wstring file = winsim::to_windows(path);

    static const DWORD kSizes[] = {1, 2, 3, 5, 8, 64};
    DWORD small = kSizes[pick % 6];
    read(nullptr, nullptr, small, file);
    auto before = values(file);
    for (const auto& [at, value] : before) {
        read(at.first.c_str(), nullptr, small, file);
        read(at.first.c_str(), at.second.c_str(), small, file);
    }

    // Into a section the file may already have, under a key it may have.
    std::wstring section = before.empty() || (pick & 0x40) ? L"fz" + std::to_wstring(pick % 3) : before.begin()->first.first;
    std::wstring key = (pick & 0x80) && !before.empty() ? before.begin()->first.second : L"k" + std::to_wstring(pick % 5);
    if (section.empty() || key.empty() || key[0] == L';' || key.find(L'=') != std::wstring::npos ||
        section.find(L']') != std::wstring::npos)
        return 0;  // names that cannot be written back as they read
    std::wstring value = L"v" + std::to_wstring(pick);
    if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str())) return 0;
    // A key the file has keeps its bytes; a new line's names go through the file's code page, which
    // may not hold every character (then Windows writes "?" too).
    bool existed = before.count({section, key}) > 0;
    auto plain = [](const std::wstring& s) {
        for (wchar_t c : s)
            if (c < 0x20 || c > 0x7E) return false;
        return true;
    };
    if ((existed || (plain(section) && plain(key))) && read(section.c_str(), key.c_str(), kFull, file) != value)
        fuzz::fail("the value written does not read back");
    for (const auto& [at, was] : before) {
        if (same_lookup(at.first, section) && same_lookup(at.second, key)) continue;
        if (read(at.first.c_str(), at.second.c_str(), kFull, file) != was) fuzz::fail("a write changed another value");
    }
    return 0;
}
