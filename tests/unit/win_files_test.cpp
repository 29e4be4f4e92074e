// Files: sharing, creation rules, copy and move that never replace, folders.
#include <shlwapi.h>
#include <sys/stat.h>

#include <vector>

#include "win_test_util.h"

namespace {

using wintest::read_bytes;
using wintest::write_bytes;

// open passes a name through win(), the spelling the Windows API takes, while the checks reach the
// same files through at(); creation defaults to OPEN_EXISTING and attributes to normal.
class FileTest : public wintest::WinTest {
protected:
    HANDLE open(const std::string& rel, DWORD access, DWORD share, DWORD creation = OPEN_EXISTING) {
        return CreateFileW(win(rel).c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};

// lock_file stands for another program holding the file and sharing only lock_share. An open needs
// the holder to share what it asks for, and must itself share what the holder does: the holder
// writes, so the reader that shares writes opens while the writer sharing only reads does not.
// Asking no access opens even past an exclusive hold, and BOOK.XLSX finds book.xlsx.
TEST_F(FileTest, AnotherProgramsHoldFollowsShareModes) {
    struct Case {
        const char* what;
        DWORD lock_share;
        DWORD access;
        DWORD share;
        bool opens;
    } cases[] = {
        {"exclusive lock, reader", 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"open in Excel, the probe", FILE_SHARE_READ, FILE_ALL_ACCESS, FILE_SHARE_READ, false},
        {"open in Excel, reader sharing writes", FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
         true},
        {"open in Excel, writer", FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, false},
        {"attributes only", 0, 0, 0, true},
    };
    write_bytes(at("book.xlsx"), "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        winsim::lock_file(at("book.xlsx"), c.lock_share);
        HANDLE h = open("BOOK.XLSX", c.access, c.share);
        if (c.opens) {
            EXPECT_NE(h, INVALID_HANDLE_VALUE);
            EXPECT_TRUE(CloseHandle(h));
        } else {
            EXPECT_EQ(h, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        }
        // Each case releases its hold, so the next case meets only its own.
        EXPECT_TRUE(winsim::unlock_file(at("book.xlsx")));
    }
    HANDLE h = open("book.xlsx", FILE_ALL_ACCESS, FILE_SHARE_READ);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);  // free again
    CloseHandle(h);
}

// A held file cannot be deleted, whether another program or an own handle not sharing deletion
// holds it; once closed it goes under another spelling, and a second delete finds nothing.
TEST_F(FileTest, DeleteFailsWhileTheFileIsHeld) {
    write_bytes(at("book.xlsx"), "x");
    winsim::lock_file(at("book.xlsx"), FILE_SHARE_READ);
    EXPECT_FALSE(DeleteFileW(win("book.xlsx").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(wintest::exists(at("book.xlsx")));
    winsim::unlock_file(at("book.xlsx"));

    HANDLE h = open("book.xlsx", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileW(win("book.xlsx").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(h);
    EXPECT_TRUE(DeleteFileW(win("Book.xlsx").c_str()));
    EXPECT_FALSE(wintest::exists(at("book.xlsx")));
    EXPECT_FALSE(DeleteFileW(win("book.xlsx").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// An own handle sharing nothing blocks a second open of the same file in any spelling. Closing
// ends the handle in the simulation's tracking, so a second close fails.
TEST_F(FileTest, OwnHandlesShareLikeOtherPrograms) {
    write_bytes(at("Brasswork.ini"), "x");
    HANDLE first = open("Brasswork.ini", GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(sim::is_live("HANDLE", first));
    EXPECT_EQ(open("brasswork.INI", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_FALSE(sim::is_live("HANDLE", first));
    EXPECT_FALSE(CloseHandle(first));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(FileTest, CreationDispositions) {
    struct Case {
        const char* what;
        const char* name;
        DWORD creation;
        bool opens;
        DWORD error;          // last error afterwards
        std::string content;  // afterwards; "-" for no file
    } cases[] = {
        {"create new over a file", "old.txt", CREATE_NEW, false, ERROR_FILE_EXISTS, "old"},
        {"create new", "new.txt", CREATE_NEW, true, 0, ""},
        {"open a missing file", "none.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, "-"},
        {"open in a missing folder", "nofolder/a.txt", OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND, "-"},
        {"create always over a file", "old.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {"open always, missing", "fresh.txt", OPEN_ALWAYS, true, 0, ""},
        {"open always, existing", "old.txt", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "old"},
        {"truncate existing", "old.txt", TRUNCATE_EXISTING, true, 0, ""},
    };
    // Every case starts from the same state: old.txt holding "old", new.txt and fresh.txt absent.
    // Last error is set to a value no case expects, so an expected 0 shows that a successful call
    // cleared it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(at("old.txt"), "old");
        std::filesystem::remove(at("new.txt"));
        std::filesystem::remove(at("fresh.txt"));
        SetLastError(12345);
        // CREATE_ALWAYS and OPEN_ALWAYS succeed over an existing file yet set
        // ERROR_ALREADY_EXISTS; of the cases on old.txt, only CREATE_ALWAYS and TRUNCATE_EXISTING
        // empty it.
        HANDLE h = open(c.name, GENERIC_READ | GENERIC_WRITE, 0, c.creation);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
        EXPECT_EQ(GetLastError(), c.error);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        if (c.content == "-")
            EXPECT_FALSE(wintest::exists(at(c.name)));
        else
            EXPECT_EQ(read_bytes(at(c.name)), c.content);
    }
}

TEST_F(FileTest, WritesAndReadsThroughHandles) {
    HANDLE h = open("data.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "hello", 5, &n, nullptr));
    EXPECT_EQ(n, 5u);
    char buf[16];
    EXPECT_FALSE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // opened for writing only
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(h);

    h = open("DATA.bin", GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Pre-set so the check shows GetFileSize wrote the high half.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 5u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "hello");
    // A read at the end succeeds rather than failing; only the count tells.
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 0u);  // end of file
    CloseHandle(h);
}

TEST_F(FileTest, CopyNeverOverwritesWhenAskedNotTo) {
    struct Case {
        const char* what;
        bool target_exists;
        const char* target;  // spelling used
        BOOL fail_if_exists;
        BOOL result;
        DWORD error;
        std::string after;
    } cases[] = {
        {"new target", false, "to.txt", TRUE, TRUE, 0, "new"},
        {"existing target kept", true, "to.txt", TRUE, FALSE, ERROR_FILE_EXISTS, "old"},
        {"existing target in another case kept", true, "TO.TXT", TRUE, FALSE, ERROR_FILE_EXISTS, "old"},
        {"overwrite allowed", true, "to.txt", FALSE, TRUE, 0, "new"},
    };
    // Each case rewrites from.txt and creates to.txt only when the target should exist. With
    // fail_if_exists a target found in any spelling is kept and the copy fails with
    // ERROR_FILE_EXISTS; the file is still read back as to.txt.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(at("from.txt"), "new");
        std::filesystem::remove(at("to.txt"));
        if (c.target_exists) write_bytes(at("to.txt"), "old");
        SetLastError(0);
        EXPECT_EQ(CopyFileW(win("from.txt").c_str(), win(c.target).c_str(), c.fail_if_exists), c.result);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(read_bytes(at("to.txt")), c.after);
    }
    // A missing source fails without creating anything at the target.
    EXPECT_FALSE(CopyFileW(win("none.txt").c_str(), win("x.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(wintest::exists(at("x.txt")));
}

TEST_F(FileTest, MoveNeverReplacesAndMovesBetweenFolders) {
    write_bytes(at("temp.pdf"), "pdf");
    write_bytes(at("out/a.pdf"), "older");
    // MoveFileW never replaces: the target in another spelling counts as existing and fails with
    // ERROR_ALREADY_EXISTS, not the ERROR_FILE_EXISTS that CopyFileW answers.
    EXPECT_FALSE(MoveFileW(win("temp.pdf").c_str(), win("OUT/A.pdf").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(read_bytes(at("out/a.pdf")), "older");
    // Backslashes and a differently spelled folder still reach out/, and the source is gone
    // afterwards.
    EXPECT_TRUE(MoveFileW(win("temp.pdf").c_str(), win("Out\\b.pdf").c_str()));
    EXPECT_EQ(read_bytes(at("out/b.pdf")), "pdf");
    EXPECT_FALSE(wintest::exists(at("temp.pdf")));
    // Another spelling of the same file changes its letter case.
    EXPECT_TRUE(MoveFileW(win("out\\b.pdf").c_str(), win("out\\B.PDF").c_str()));
    EXPECT_TRUE(wintest::exists(at("out/B.PDF")));
    EXPECT_FALSE(wintest::exists(at("out/b.pdf")));
}

TEST_F(FileTest, MoveExReplacesOnlyWhenAskedAndAllowed) {
    struct Case {
        const char* what;
        DWORD flags;
        int hold;  // 0 none, 1 another program, 2 a handle of ours that shares everything
        bool read_only;
        BOOL result;
        DWORD error;
        const char* after;  // the target's bytes
    } cases[] = {
        {"replace", MOVEFILE_REPLACE_EXISTING, 0, false, TRUE, 0, "new"},
        {"replace, may copy", MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH, 0, false,
         TRUE, 0, "new"},
        {"no replace without the flag", MOVEFILE_COPY_ALLOWED, 0, false, FALSE, ERROR_ALREADY_EXISTS, "old"},
        {"read-only target", MOVEFILE_REPLACE_EXISTING, 0, true, FALSE, ERROR_ACCESS_DENIED, "old"},
        {"target held by another program", MOVEFILE_REPLACE_EXISTING, 1, false, FALSE, ERROR_ACCESS_DENIED, "old"},
        {"target open, sharing everything", MOVEFILE_REPLACE_EXISTING, 2, false, FALSE, ERROR_ACCESS_DENIED, "old"},
        {"delayed moves are not offered", MOVEFILE_REPLACE_EXISTING | 0x4, 0, false, FALSE, ERROR_INVALID_PARAMETER,
         "old"},
    };
    // Each case rewrites both files, then adds at most one obstacle: a read-only target, another
    // program's hold sharing everything, or an own handle sharing everything. Even a holder that
    // shares deletion blocks the replace. Success removes temp.pdf and failure keeps it, which the
    // exists check compares with the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes(at("temp.pdf"), "new");
        write_bytes(at("out/a.pdf"), "old");
        if (c.read_only) chmod(at("out/a.pdf").c_str(), 0444);
        HANDLE h = INVALID_HANDLE_VALUE;
        if (c.hold == 1) winsim::lock_file(at("out/a.pdf"), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        if (c.hold == 2) h = open("out/a.pdf", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        SetLastError(0);
        EXPECT_EQ(MoveFileExW(win("temp.pdf").c_str(), win("OUT\\A.PDF").c_str(), c.flags), c.result);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(read_bytes(at("out/a.pdf")), c.after);
        EXPECT_EQ(wintest::exists(at("temp.pdf")), !c.result);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        // Holds are cleared and write permission restored after each case, so the next case can
        // rewrite the target.
        winsim::unlock_all_files();
        chmod(at("out/a.pdf").c_str(), 0644);
    }
    // A new target needs no flag; a folder is never replaced.
    write_bytes(at("temp.pdf"), "pdf");
    EXPECT_TRUE(MoveFileExW(win("temp.pdf").c_str(), win("out\\b.pdf").c_str(), 0));
    EXPECT_EQ(read_bytes(at("out/b.pdf")), "pdf");
    // A folder under the target's name is refused with ERROR_ACCESS_DENIED even with
    // MOVEFILE_REPLACE_EXISTING, and the source stays.
    std::filesystem::create_directories(at("out/c.pdf"));
    EXPECT_FALSE(MoveFileExW(win("out\\b.pdf").c_str(), win("out\\c.pdf").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(wintest::exists(at("out/b.pdf")));
    // A source another program holds without sharing its deletion stays.
    winsim::lock_file(at("out/b.pdf"), FILE_SHARE_READ);
    EXPECT_FALSE(MoveFileExW(win("out\\b.pdf").c_str(), win("out\\a.pdf").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(read_bytes(at("out/a.pdf")), "old");
}

TEST_F(FileTest, MoveWorksAcrossFileSystems) {
    struct stat here, shm;
    // Needs /dev/shm on a device other than the test folder's; otherwise both paths would be on
    // one file system, so the test is skipped.
    if (stat("/dev/shm", &shm) != 0 || stat(dir.c_str(), &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system";
    char tmpl[] = "/dev/shm/bw-win-XXXXXX";
    // mkdtemp replaces the X's in tmpl with a unique name and creates that folder.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string other = tmpl;
    write_bytes(at("temp.pdf"), "pdf");
    // MoveFileW succeeds across file systems, copying the bytes and removing the source.
    EXPECT_TRUE(MoveFileW(win("temp.pdf").c_str(), (winsim::to_windows(other) + L"\\x.pdf").c_str()));
    EXPECT_EQ(read_bytes(other + "/x.pdf"), "pdf");
    EXPECT_FALSE(wintest::exists(at("temp.pdf")));
    // MoveFileExW copies only when allowed to, and then may replace.
    write_bytes(at("temp.pdf"), "newer");
    std::wstring x = winsim::to_windows(other) + L"\\x.pdf";
    // Without MOVEFILE_COPY_ALLOWED the move across devices fails with ERROR_NOT_SAME_DEVICE and
    // leaves temp.pdf for the next call.
    EXPECT_FALSE(MoveFileExW(win("temp.pdf").c_str(), x.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
    EXPECT_TRUE(MoveFileExW(win("temp.pdf").c_str(), x.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
    EXPECT_EQ(read_bytes(other + "/x.pdf"), "newer");
    EXPECT_FALSE(wintest::exists(at("temp.pdf")));
    std::filesystem::remove_all(other);
}

TEST_F(FileTest, FoldersAndAttributes) {
    EXPECT_TRUE(CreateDirectoryW(win("W").c_str(), nullptr));
    // A trailing backslash is accepted, and W and w are one folder, so DWG lands inside W.
    EXPECT_TRUE(CreateDirectoryW(win("w\\DWG\\").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(win("w\\dwg").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Missing parent folders are not created.
    EXPECT_FALSE(CreateDirectoryW(win("none\\DWG").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    write_bytes(at("W/file.txt"), "x");
    EXPECT_EQ(GetFileAttributesW(win("w").c_str()) & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributesW(win("w\\FILE.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesW(win("w\\none.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(PathFileExistsW(win("W\\File.TXT").c_str()));
    EXPECT_FALSE(PathFileExistsW(win("W\\none.txt").c_str()));

    // Removing write permission on the host makes the file read-only here: GetFileAttributesW
    // reports FILE_ATTRIBUTE_READONLY and DeleteFileW refuses it.
    chmod(at("W/file.txt").c_str(), 0444);
    EXPECT_NE(GetFileAttributesW(win("w\\file.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FALSE(DeleteFileW(win("w\\file.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(FileTest, InjectedFailures) {
    write_bytes(at("a.txt"), "x");
    // Each injected status fails the named call with that error, and the file system is left as it
    // was: a.txt stays in place.
    sim::inject("CreateFileW", ERROR_ACCESS_DENIED);
    EXPECT_EQ(open("a.txt", GENERIC_READ, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    sim::inject("DeleteFileW", ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(DeleteFileW(win("a.txt").c_str()));
    EXPECT_TRUE(wintest::exists(at("a.txt")));
    sim::inject("MoveFileExW", ERROR_ACCESS_DENIED);
    EXPECT_FALSE(MoveFileExW(win("a.txt").c_str(), win("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(wintest::exists(at("a.txt")));
}


// A name is found without regard to case and answered as the folder spells
// it.
TEST_F(FileTest, FindAnswersNamesAsTheFolderSpellsThem) {
    // b.dwg and the folder sub share DWG with the searched file, so a search by its exact name
    // must return that one entry only.
    write_bytes(at("DWG/Normal_G6.DWG"), "user's");
    write_bytes(at("DWG/b.dwg"), "12345");
    std::filesystem::create_directories(at("DWG/sub"));
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(win("dwg\\normal_g6.dwg").c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(found.cFileName), L"Normal_G6.DWG");
    // 6 is the length of "user's"; a regular file reports FILE_ATTRIBUTE_ARCHIVE, not
    // FILE_ATTRIBUTE_NORMAL.
    EXPECT_EQ(found.nFileSizeLow, 6u);
    EXPECT_EQ(found.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
    // A name without wildcards matches one entry, so the next call fails with ERROR_NO_MORE_FILES.
    EXPECT_FALSE(FindNextFileW(h, &found));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(h));
    EXPECT_FALSE(FindClose(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // A folder found by name reports only FILE_ATTRIBUTE_DIRECTORY.
    h = FindFirstFileW(win("DWG\\sub").c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(found.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    FindClose(h);

    struct Miss {
        const char* path;
        DWORD error;
    } misses[] = {
        {"DWG\\none.dwg", ERROR_FILE_NOT_FOUND},
        {"DWG\\*.pdf", ERROR_FILE_NOT_FOUND},
        {"DWG\\??.dwg", ERROR_FILE_NOT_FOUND},
        {"none\\a.dwg", ERROR_PATH_NOT_FOUND},
        {"DWG\\A:B.dwg", ERROR_INVALID_NAME},
        {"DWG\\", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& m : misses) {
        SCOPED_TRACE(m.path);
        EXPECT_EQ(FindFirstFileW(win(m.path).c_str(), &found), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), m.error);
    }
    // No find handle outlives the test, the failed searches included.
    EXPECT_TRUE(sim::live_counts().empty());
}

// A pattern finds every entry it matches, letter case aside (all of
// Unicode's case pairs), as the folder spells them and in byte order; "*"
// finds "." and ".." too, as below a drive's root on Windows.
TEST_F(FileTest, FindGivesEveryEntryAPatternMatches) {
    // The names mix upper and lower case, a Greek capital and a folder named like a file, so the
    // patterns test case folding and that folders are found too.
    write_bytes(at("w/Normal_G6.DWG"), "");
    write_bytes(at("w/b.dwg.2"), "");
    write_bytes(at("w/\u03a68a.prt.1"), "");
    write_bytes(at("w/x.txt"), "");
    std::filesystem::create_directories(at("w/b.dwg.3"));
    // find collects every name from FindFirstFileW through FindNextFileW until a call fails, and
    // checks that the end was ERROR_NO_MORE_FILES and not another error; a failed first call gives
    // an empty list.
    auto find = [&](const std::string& pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAW found;
        HANDLE h = FindFirstFileW(win("w\\" + pattern).c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return names;
        do names.push_back(sim::utf8(found.cFileName));
        while (FindNextFileW(h, &found));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    };
    using Names = std::vector<std::string>;
    // *.dwg* matches the folder b.dwg.3 as well as the files, and N sorts before b in byte order.
    EXPECT_EQ(find("*.dwg*"), Names({"Normal_G6.DWG", "b.dwg.2", "b.dwg.3"}));
    // ? stands for exactly one character, here the final 2 or 3.
    EXPECT_EQ(find("B.DWG.?"), Names({"b.dwg.2", "b.dwg.3"}));
    // The lowercase φ in the pattern matches the capital Φ in the name.
    EXPECT_EQ(find("\u03c68A.prt*"), Names({"\u03a68a.prt.1"}));
    // Byte order of the UTF-8 names: . and .. first, then N before b, and the Greek name last
    // because its first UTF-8 byte is above every ASCII byte.
    EXPECT_EQ(find("*"), Names({".", "..", "Normal_G6.DWG", "b.dwg.2", "b.dwg.3", "x.txt", "\u03a68a.prt.1"}));
    // *.* gives the same list as *, . and .. included.
    EXPECT_EQ(find("*.*"), find("*"));
    EXPECT_TRUE(find("*.pdf").empty());
    EXPECT_TRUE(sim::live_counts().empty());
}

}  // namespace
