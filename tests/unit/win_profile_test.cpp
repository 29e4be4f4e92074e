// Profile (INI) files: Windows' reading rules, encodings, and writes that
// leave the rest of the file alone.
#include <sys/stat.h>

#include <optional>

#include "win_test_util.h"

namespace {

using wintest::read_bytes;
using wintest::write_bytes;

// Paths are given relative to the test folder and passed in Windows form through win().
class ProfileTest : public wintest::WinTest {
protected:
    std::wstring read(const wchar_t* section, const wchar_t* key, const std::string& rel = "BwConfig.ini",
                      DWORD size = 255, const wchar_t* def = L"", DWORD* count = nullptr) {
        // Filling the buffer with '#' means the terminator check below cannot pass on a zero left
        // over in memory.
        std::vector<wchar_t> buf(size + 1, L'#');
        DWORD n = GetPrivateProfileStringW(section, key, def, buf.data(), size, win(rel).c_str());
        if (count) *count = n;
        // For key and section lists, the returned count leaves out the list's last terminator. In
        // that case buf[n] is the second of the two closing zeros.
        EXPECT_EQ(buf[n], L'\0');
        // The result is built from the count rather than cut at the first zero, so the separators
        // inside a list are kept.
        return std::wstring(buf.data(), n);
    }
    BOOL write(const wchar_t* section, const wchar_t* key, const wchar_t* value, const std::string& rel = "a.ini") {
        return WritePrivateProfileStringW(section, key, value, win(rel).c_str());
    }
};

// Blanks and tabs around section names, keys and unquoted values are dropped. A lone opening quote
// without its partner stays part of the value.
TEST_F(ProfileTest, ReadsLikeWindows) {
    write_bytes(at("BwConfig.ini"),
                "; settings\r\n"
                "[CompCopyAutoNum]\r\n"
                "value = byAsm \r\n"
                "Quoted=\" byAsm \"\r\n"
                "single=' x '\r\n"
                "half=\"x\r\n"
                "Empty=\r\n"
                "  [ RmbDisable ]  \r\n"
                "\tvalue\t=\t0\t\r\n");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        DWORD size;
        std::wstring expected;
    } cases[] = {
        {L"CompCopyAutoNum", L"value", 255, L"byAsm"},
        {L"COMPCOPYAUTONUM", L"VALUE", 255, L"byAsm"},
        {L"CompCopyAutoNum", L"Quoted", 255, L" byAsm "},  // one pair of quotes goes
        {L"CompCopyAutoNum", L"single", 255, L" x "},
        {L"CompCopyAutoNum", L"half", 255, L"\"x"},
        {L"CompCopyAutoNum", L"Empty", 255, L""},
        {L"RmbDisable", L"value", 255, L"0"},
        {L"CompCopyAutoNum", L"missing", 255, L"dflt"},
        {L"NoSection", L"value", 255, L"dflt"},
        {L"CompCopyAutoNum", L"value", 4, L"byA"},  // cut to size - 1
        {L"CompCopyAutoNum", L"value", 1, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sim::utf8(std::wstring(c.section) + L"/" + c.key));
        // The count starts at 99 so that a call which never sets it fails the check.
        DWORD n = 99;
        EXPECT_EQ(read(c.section, c.key, "BwConfig.ini", c.size, L"dflt", &n), c.expected);
        EXPECT_EQ(n, c.expected.size());
    }
}

TEST_F(ProfileTest, LongValuesAreCutTo254Characters) {
    // The 300-character value is read with the default 255-wide buffer, so 255 - 1 = 254
    // characters come back.
    write_bytes(at("BwRename.ini"), "[RenameFilter]\ncontent=" + std::string(300, 'A') + "\n");
    EXPECT_EQ(read(L"RenameFilter", L"content", "BwRename.ini"), std::wstring(254, L'A'));
}

TEST_F(ProfileTest, MissingFileReadsTheDefaultWithoutTrailingBlanks) {
    // A missing file returns the default without its trailing blanks. A null default reads as
    // empty, and a missing folder is no error for reading.
    EXPECT_EQ(read(L"A", L"b", "none.ini", 255, L"d  "), L"d");
    EXPECT_EQ(read(L"A", L"b", "nofolder/none.ini", 255, nullptr), L"");
}

TEST_F(ProfileTest, NullKeyListsKeysAndNullSectionListsSections) {
    // ";c=3" is a comment, not a key. [one] repeats [One] in a different case.
    write_bytes(at("BwConfig.ini"), "[One]\na=1\nB=2\n;c=3\n[Two]\n[one]\nd=4\n");
    // The keys come only from the first matching header, [One], so d from the later [one] is not
    // listed.
    EXPECT_EQ(read(L"one", nullptr), std::wstring(L"a\0B\0", 4));
    EXPECT_EQ(read(nullptr, nullptr), std::wstring(L"One\0Two\0one\0", 12));  // duplicates listed
    // With a size of 6 the list cannot hold "One\0Two\0" plus a final zero. The count comes back
    // as 6 - 2 = 4.
    EXPECT_EQ(read(nullptr, nullptr, "BwConfig.ini", 6), std::wstring(L"One\0", 4));  // cut, two terminators
    EXPECT_EQ(read(L"none", nullptr), L"");
}

TEST_F(ProfileTest, Utf16FileWithByteOrderMark) {
    std::wstring text = L"[tableCols]\r\ncontent=序号,名称，数量\r\n";
    // FF FE is the UTF-16LE byte-order mark. The write must keep both the mark and the encoding,
    // and append the key to its section with CRLF.
    write_bytes(at("BwDrawingsIni.ini"), "\xFF\xFE" + winsim::to_utf16le(text));
    EXPECT_EQ(read(L"TABLECOLS", L"content", "BwDrawingsIni.ini"), L"序号,名称，数量");

    EXPECT_TRUE(write(L"tableCols", L"drwNames", L"图纸名称", "BwDrawingsIni.ini"));
    std::string bytes = read_bytes(at("BwDrawingsIni.ini"));
    EXPECT_EQ(bytes, "\xFF\xFE" + winsim::to_utf16le(text + L"drwNames=图纸名称\r\n"));
}

TEST_F(ProfileTest, WriteToUtf16FileOfOddLengthReadsBack) {
    // Each pass after the first starts from the file that the end of the previous pass built.
    std::string bytes = "\xFF\xFE" + winsim::to_utf16le(L"[s]\r\nk=v\r\n") + "x";  // a stray last byte
    for (const char* other : {"\xFF\xFE", "\xFE\xFF", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(other);
        write_bytes(at("odd.ini"), bytes);
        EXPECT_TRUE(write(L"s", L"new", L"数量", "odd.ini"));
        EXPECT_EQ(read(L"s", L"new", "odd.ini"), L"数量");
        EXPECT_EQ(read(L"s", L"k", "odd.ini"), L"v");
        // A section appended to a file in that encoding must read back as well.
        EXPECT_TRUE(write(L"t", L"k2", L"w", "odd.ini"));
        EXPECT_EQ(read(L"t", L"k2", "odd.ini"), L"w");
        // The other byte-order marks keep their encoding when written.
        std::wstring text = L"[s]\r\nk=v\r\n";
        std::string le = winsim::to_utf16le(text), be = le;
        // Swapping each byte pair turns UTF-16LE into UTF-16BE.
        for (size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
        std::string mark = other;
        bytes = mark + (mark == "\xFE\xFF" ? be : mark == "\xFF\xFE" ? le : sim::utf8(text));
    }
}

// A key whose bytes the code page does not map both ways ("\xBC\xFF" is no
// GBK character and reads as "?"): a value written to it keeps the name's
// bytes, so the key read from the list still finds it.
TEST_F(ProfileTest, WriteKeepsTheBytesOfTheKeyName) {
    write_bytes(at("lossy.ini"), "[m]\r\n \xBC\xFF\xFFk = old\r\nnext=1\r\n");
    std::wstring list = read(L"m", nullptr, "lossy.ini");
    ASSERT_EQ(list, std::wstring(L"?\xF8F5k\0next\0", 9));
    // The first three characters are the key exactly as the list returned it.
    std::wstring name = list.substr(0, 3);
    EXPECT_EQ(read(L"m", name.c_str(), "lossy.ini"), L"old");
    EXPECT_TRUE(write(L"m", name.c_str(), L"new", "lossy.ini"));
    EXPECT_EQ(read(L"m", name.c_str(), "lossy.ini"), L"new");
    // The new line keeps the key's original bytes but drops the blank before the name and the
    // blanks around '='. The next line stays untouched.
    EXPECT_EQ(read_bytes(at("lossy.ini")), "[m]\r\n\xBC\xFF\xFFk=new\r\nnext=1\r\n");
}

TEST_F(ProfileTest, AnsiFileInTheSystemCodePage) {
    // The file has no byte-order mark, so reading decodes it with the system code page from the
    // settings.
    std::string gbk = winsim::to_codepage(L"[tableCols_sum]\r\ncontent=序号,名称,数量\r\n", 936);
    write_bytes(at("BwBom.ini"), gbk);
    EXPECT_EQ(read(L"tableCols_sum", L"content", "BwBom.ini"), L"序号,名称,数量");
    // Only system_acp changes here, yet the same bytes now decode to something else.
    sim::settings().system_acp = 1252;  // the same bytes on a Western system
    EXPECT_NE(read(L"tableCols_sum", L"content", "BwBom.ini"), L"序号,名称,数量");
}

// Each case removes a.ini, rewrites it unless before is "-", makes one write and compares every
// byte. Existing files keep their own line endings, while new ones use CRLF.
TEST_F(ProfileTest, WritesChangeOnlyWhatTheyMust) {
    struct Case {
        const char* what;
        std::string before;  // std::nullopt-like: "-" for no file
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
        std::string after;
    } cases[] = {
        {"new file", "-", L"SetLastDir", L"value", L"1", "[SetLastDir]\r\nvalue=1\r\n"},
        {"replace in place", "; c\n[A]\nk = 1\nother=2\n\n[B]\nx=1\n", L"a", L"K", L"5",
         "; c\n[A]\nk=5\nother=2\n\n[B]\nx=1\n"},
        {"append to its section", "; c\n[A]\nk=1\nother=2\n\n[B]\nx=1\n", L"A", L"new", L"7",
         "; c\n[A]\nk=1\nother=2\nnew=7\n\n[B]\nx=1\n"},
        {"append a section", "[A]\nk=1", L"C", L"z", L"1", "[A]\nk=1\n[C]\nz=1\n"},
        {"empty value is written, not deleted", "[A]\r\nk=1\r\n", L"A", L"k", L"", "[A]\r\nk=\r\n"},
        {"value kept as given", "[A]\r\n", L"A", L"k", L" byAsm ", "[A]\r\nk= byAsm \r\n"},
        {"delete a key", "[A]\r\nk=1\r\nj=2\r\n", L"A", L"K", nullptr, "[A]\r\nj=2\r\n"},
        {"delete a section", "[A]\r\nk=1\r\n[B]\r\nj=2\r\n", L"a", nullptr, nullptr, "[B]\r\nj=2\r\n"},
        {"delete what is not there", "[A]\r\nk=1\r\n", L"X", L"k", nullptr, "[A]\r\nk=1\r\n"},
        {"other bytes untouched", "[A]\n\xFF\xFE junk\nk=1\n", L"A", L"k", L"2", "[A]\n\xFF\xFE junk\nk=2\n"},
        {"Chinese value in code page 936", "-", L"InputKeyWords", L"content", L"数量",
         "[InputKeyWords]\r\ncontent=\xCA\xFD\xC1\xBF\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(at("a.ini"));
        if (c.before != "-") write_bytes(at("a.ini"), c.before);
        // Every case must report success, including deletes of entries that are absent.
        EXPECT_TRUE(write(c.section, c.key, c.value));
        EXPECT_EQ(read_bytes(at("a.ini")), c.after);
    }
}

// Both spellings of the path, one with a doubled backslash, must reach one file. The second write
// replaces the value under the first header's spelling.
TEST_F(ProfileTest, OneFileWhateverTheSpelling) {
    std::filesystem::create_directories(at("BWconfig"));
    EXPECT_TRUE(write(L"BwOutlineNum", L"content", L"2", "bwconfig\\BwParams.ini"));
    EXPECT_TRUE(write(L"bwoutlinenum", L"content", L"3", "BWconfig\\\\bwparams.ini"));
    EXPECT_EQ(read(L"BwOutlineNum", L"content", "BWconfig\\BwParams.ini"), L"3");
    EXPECT_EQ(read_bytes(at("BWconfig/BwParams.ini")), "[BwOutlineNum]\r\ncontent=3\r\n");
}

TEST_F(ProfileTest, WriteFailures) {
    // A failed write must not create the missing folder.
    EXPECT_FALSE(write(L"A", L"k", L"1", "nofolder\\a.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(wintest::exists(at("nofolder")));

    write_bytes(at("ro.ini"), "[A]\r\nk=1\r\n");
    // The read-only file is refused with access denied, and its bytes stay as they were.
    chmod(at("ro.ini").c_str(), 0444);
    EXPECT_FALSE(write(L"A", L"k", L"2", "ro.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(read_bytes(at("ro.ini")), "[A]\r\nk=1\r\n");

    write_bytes(at("held.ini"), "[A]\r\nk=1\r\n");
    // The locked file blocks reads too, so the read returns the default.
    winsim::lock_file(at("held.ini"));
    EXPECT_FALSE(write(L"A", L"k", L"2", "held.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(read(L"A", L"k", "held.ini", 255, L"d"), L"d");

    // The injected status makes the write fail at once, without ever creating a.ini.
    sim::inject("WritePrivateProfileStringW", ERROR_ACCESS_DENIED);
    EXPECT_FALSE(write(L"A", L"k", L"1"));
    EXPECT_FALSE(wintest::exists(at("a.ini")));
}

}  // namespace
