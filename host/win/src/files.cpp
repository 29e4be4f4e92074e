// Files with Windows' sharing rules. POSIX has no share modes, so the
// stand-in keeps them itself: locks stand for other programs holding a file
// open, and every handle the plug-in opens is remembered with its access and
// share mode.
#include "winsim.h"

#include <shlwapi.h>
#include <sim/file_rights.h>
#include <sim/host.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace winsim {
namespace {

// The three FILE_SHARE_* bits also serve as the bit for each right in an Opener, so a right and
// the share mode that allows it line up bit for bit. kAllShare strips any other bits from a
// caller's share mode.
constexpr DWORD kRead = FILE_SHARE_READ, kWrite = FILE_SHARE_WRITE, kDelete = FILE_SHARE_DELETE;
constexpr DWORD kAllShare = kRead | kWrite | kDelete;

// Access rights reduced to the three that sharing is about, in the bits of
// the matching FILE_SHARE_* flags.
DWORD rights(DWORD access) {
    // Example: GENERIC_READ | GENERIC_WRITE gives kRead | kWrite, and GENERIC_ALL gives all three.
    // Access that names none of these rights gives 0, which sharing_check_held treats as never
    // conflicting.
    DWORD r = 0;
    if (access & (GENERIC_READ | GENERIC_ALL | 0x1 /* read data */)) r |= kRead;
    if (access & (GENERIC_WRITE | GENERIC_ALL | 0x2 /* write data */ | 0x4 /* append */)) r |= kWrite;
    if (access & (kDeleteAccess | GENERIC_ALL)) r |= kDelete;
    return r;
}

// One party holding a file open: the rights it has, in the reduced form above, and the
// FILE_SHARE_* bits it lets others have.
struct Opener {
    DWORD rights;
    DWORD share;
};

// Two openers clash when either holds a right the other does not share. Example: a asks for read
// and write and shares read; b holds read and shares read and write. a's rights outside b's share
// are none, and b's read is within a's share, so there is no clash. If b shared read only, a's
// write would clash.
bool conflict(const Opener& a, const Opener& b) {
    return (a.rights & ~b.share & kAllShare) || (b.rights & ~a.share & kAllShare);
}

// One handle given out by CreateFileW. Its address is the HANDLE value itself, and its path is
// stored canonical so that sharing checks match every spelling realpath resolves to it.
struct FileHandle {
    int fd;
    std::string path;  // canonical
    Opener opener;
};

// g_mutex guards g_locks and g_handles. Each function that reads or changes either map takes it,
// and sharing_check_held expects it already held.
std::mutex g_mutex;
std::map<std::string, DWORD> g_locks;  // canonical path -> share mode of the other program
// Owns every open FileHandle, so erasing an entry frees it.
std::map<HANDLE, std::unique_ptr<FileHandle>> g_handles;

// Between runs in one process nothing stays open or locked.
struct Reset {
    // Registers, at static construction, a reset that closes each remembered descriptor and
    // forgets all handles and locks.
    Reset() {
        sim::register_reset([] {
            std::lock_guard<std::mutex> hold(g_mutex);
            for (auto& entry : g_handles) close(entry.second->fd);
            g_handles.clear();
            g_locks.clear();
        });
    }
} reset_files;

std::string canonical(const std::string& p) {
    // When realpath fails, for instance because the file does not exist yet, the path is kept as
    // given and so matches only an identical spelling.
    char* r = realpath(p.c_str(), nullptr);
    if (!r) return p;
    std::string s = r;
    std::free(r);
    return s;
}

// Answers ERROR_SHARING_VIOLATION when a lock or a remembered handle on the same canonical path
// clashes with the wanted access and share mode, else ERROR_SUCCESS. The caller must already hold
// g_mutex.
DWORD sharing_check_held(const std::string& path, DWORD access, DWORD share) {
    Opener wanted{rights(access), share & kAllShare};
    if (!wanted.rights) return ERROR_SUCCESS;  // attribute-only access never conflicts
    std::string c = canonical(path);
    auto lock = g_locks.find(c);
    // A lock counts as another program holding the file for reading and writing, sharing whatever
    // lock_file recorded.
    if (lock != g_locks.end() && conflict(wanted, Opener{kRead | kWrite, lock->second}))
        return ERROR_SHARING_VIOLATION;
    // Every open handle is scanned, so the cost grows with the number of handles open.
    for (const auto& entry : g_handles)
        if (entry.second->path == c && conflict(wanted, entry.second->opener)) return ERROR_SHARING_VIOLATION;
    return ERROR_SUCCESS;
}

using sim::read_only;

// Sets the last error and hands back the failure value, so each error path is a single return.
template <typename R>
R fail(R answer, DWORD error) {
    set_last_error(error);
    return answer;
}

// Answers nullptr for a handle that CreateFileW did not make or that is already closed. Callers
// hold g_mutex while they use the result.
FileHandle* find_handle(HANDLE h) {
    auto it = g_handles.find(h);
    return it == g_handles.end() ? nullptr : it->second.get();
}

// The path of a Windows name, or "" with the last error set.
std::string linux_path(LPCWSTR name) {
    if (!name) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return {};
    }
    // to_linux reports its error through err. An empty result always leaves the last error set, so
    // callers just return their failure value.
    DWORD err = ERROR_SUCCESS;
    std::string p = to_linux(name, &err);
    if (p.empty()) set_last_error(err);
    return p;
}

// Copies src to dst. With no_replace an existing dst is never touched.
// Answers ERROR_SUCCESS or the error; a half-written new target is removed.
DWORD copy_file(const std::string& src, const std::string& dst, bool no_replace) {
    // The source is opened first so that its mode is known when the target is created.
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return error_from_errno(errno, src);
    struct stat st;
    if (fstat(in, &st) != 0) {
        int e = errno;
        close(in);
        return error_from_errno(e, src);
    }
    // With no_replace, O_EXCL makes open fail with EEXIST on an existing target, which is answered
    // as ERROR_FILE_EXISTS. Otherwise O_TRUNC empties an existing target before writing.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (no_replace ? O_EXCL : O_TRUNC);
    int out = open(dst.c_str(), flags, st.st_mode & 0777);
    if (out < 0) {
        int e = errno;
        close(in);
        return e == EEXIST ? ERROR_FILE_EXISTS : error_from_errno(e, dst);
    }
    DWORD result = ERROR_SUCCESS;
    char buf[65536];
    // Reads up to 64 KiB at a time and writes each block in a loop, since write may take fewer
    // bytes than asked. EINTR repeats the same call.
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = error_from_errno(errno, src);
            break;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                result = error_from_errno(errno, dst);
                break;
            }
            done += w;
        }
        // The inner break only leaves the write loop, so this line ends the read loop as well.
        if (result != ERROR_SUCCESS) break;
    }
    // After a full copy the source's whole mode is applied, set-id and sticky bits included. The
    // access time becomes now (UTIME_NOW), and the modification time is copied from the source.
    if (result == ERROR_SUCCESS) {
        // Windows keeps the attributes and the time of last change.
        fchmod(out, st.st_mode & 07777);
        struct timespec times[2] = {{0, UTIME_NOW}, st.st_mtim};
        futimens(out, times);
    }
    // Close can report a failed delayed write, so its error counts unless an earlier error is
    // already recorded.
    if (close(out) != 0 && result == ERROR_SUCCESS) result = error_from_errno(errno, dst);
    close(in);
    if (result != ERROR_SUCCESS) unlink(dst.c_str());
    return result;
}

// The last component of a Windows path as the caller spelled it.
std::string last_component(const std::wstring& path) {
    size_t end = path.size();
    while (end > 0 && (path[end - 1] == L'\\' || path[end - 1] == L'/')) --end;
    size_t start = end;
    while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/' && path[start - 1] != L':') --start;
    return sim::utf8(path.substr(start, end - start));
}

// The move of MoveFileW and MoveFileExW. Without MOVEFILE_REPLACE_EXISTING an
// existing target is never touched; with it, a file target is replaced in
// one step unless it is read-only or anyone holds it open (Windows then
// answers ERROR_ACCESS_DENIED). Delayed, hard-link and tracking moves are not
// offered.
BOOL move_file(LPCWSTR existing, LPCWSTR target, DWORD flags) {
    return guarded(FALSE, [&]() -> BOOL {
        // Any flag outside these three is refused with ERROR_INVALID_PARAMETER, as is a null
        // target. A null existing name is caught by linux_path.
        const DWORD offered = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
        if ((flags & ~offered) || !target) return fail(FALSE, ERROR_INVALID_PARAMETER);
        std::string src = linux_path(existing);
        if (src.empty()) return FALSE;
        std::string dst = linux_path(target);
        if (dst.empty()) return FALSE;
        struct stat from, to;
        // lstat, not stat, so a symbolic link is moved as itself.
        if (lstat(src.c_str(), &from) != 0) return fail(FALSE, error_from_errno(errno, src));
        bool replace = false;
        if (lstat(dst.c_str(), &to) == 0) {
            // The same device and inode mean both names reach one file, for example two spellings
            // that differ only in case.
            if (to.st_dev == from.st_dev && to.st_ino == from.st_ino) {
                // The same file under another spelling: Windows renames it to the new letter case.
                dst = dst.substr(0, dst.find_last_of('/') + 1) + last_component(target);
                if (dst == src) return TRUE;
                if (rename(src.c_str(), dst.c_str()) != 0) return fail(FALSE, error_from_errno(errno, dst));
                return TRUE;
            }
            if (!(flags & MOVEFILE_REPLACE_EXISTING)) return fail(FALSE, ERROR_ALREADY_EXISTS);
            // Folders are never replaced and never replace anything. A read-only file target is
            // refused, but a link target is replaced whatever its mode.
            if (S_ISDIR(to.st_mode) || S_ISDIR(from.st_mode) || (!S_ISLNK(to.st_mode) && read_only(to)))
                return fail(FALSE, ERROR_ACCESS_DENIED);
            replace = true;
        }
        // The mutex is held from the sharing checks through the rename, so no handle can be opened
        // on either path in between.
        std::lock_guard<std::mutex> hold(g_mutex);
        // The source needs delete access while sharing everything, so this check fails only when a
        // handle or lock on it does not share delete. The target check below asks for all three
        // rights with no sharing, so any lock, or any handle holding any right, blocks the
        // replace.
        DWORD e = sharing_check_held(src, kDeleteAccess, kAllShare);
        if (e) return fail(FALSE, e);
        // A file open anywhere cannot be replaced, whatever its share mode.
        if (replace && sharing_check_held(dst, GENERIC_READ | GENERIC_WRITE | kDeleteAccess, 0))
            return fail(FALSE, ERROR_ACCESS_DENIED);
        int err = 0;
        if (replace) {
            if (rename(src.c_str(), dst.c_str()) == 0) return TRUE;
            err = errno;
        } else {
            // RENAME_NOREPLACE makes the kernel refuse an existing target with EEXIST, so a target
            // created after the lstat above is still not overwritten.
            if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
            err = errno;
            if (err == EINVAL || err == ENOSYS) {  // file system without no-replace renames; checked above
                if (rename(src.c_str(), dst.c_str()) == 0) return TRUE;
                err = errno;
            }
        }
        if (err == EEXIST) return fail(FALSE, ERROR_ALREADY_EXISTS);
        // src was just found by lstat, so ENOENT is reported against the target's path.
        if (err != EXDEV) return fail(FALSE, error_from_errno(err, err == ENOENT ? dst : src));
        // Another file system: Windows copies and deletes files when allowed to, but not folders.
        if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(from.st_mode)) return fail(FALSE, ERROR_NOT_SAME_DEVICE);
        // Without replace, copy_file uses O_EXCL, so a target that appeared meanwhile fails with
        // ERROR_FILE_EXISTS. That is answered as ERROR_ALREADY_EXISTS, as the rename would be.
        e = copy_file(src, dst, !replace);
        if (e) return fail(FALSE, e == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : e);
        // If the source cannot be removed, a target this call created is removed again, so the
        // move fails as a whole. A target that was replaced is kept.
        if (unlink(src.c_str()) != 0) {
            err = errno;
            if (!replace) unlink(dst.c_str());
            return fail(FALSE, error_from_errno(err, src));
        }
        return TRUE;
    });
}

}  // namespace

// Records another program as holding path with the given share mode. A second call on the same
// canonical path overwrites the earlier share mode.
void lock_file(const std::string& path, DWORD share) {
    std::lock_guard<std::mutex> hold(g_mutex);
    g_locks[canonical(path)] = share & kAllShare;
}

// Answers whether a lock on that path was present.
bool unlock_file(const std::string& path) {
    std::lock_guard<std::mutex> hold(g_mutex);
    return g_locks.erase(canonical(path)) > 0;
}

void unlock_all_files() {
    std::lock_guard<std::mutex> hold(g_mutex);
    g_locks.clear();
}

// Takes g_mutex around the check, for callers outside this file.
DWORD sharing_check(const std::string& path, DWORD access, DWORD share) {
    std::lock_guard<std::mutex> hold(g_mutex);
    return sharing_check_held(path, access, share);
}

}  // namespace winsim

using namespace winsim;

extern "C" {

HANDLE CreateFileW(LPCWSTR file_name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES, DWORD creation,
                   DWORD, HANDLE) {
    // Injected failures are answered before any argument is looked at.
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("CreateFileW"), &s)) return fail(INVALID_HANDLE_VALUE, s);
    return guarded(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
        std::string path = linux_path(file_name);
        if (path.empty()) return INVALID_HANDLE_VALUE;
        // The five dispositions are consecutive values from CREATE_NEW to TRUNCATE_EXISTING, so
        // one range check refuses everything else.
        if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING) return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);
        DWORD r = rights(access);
        // Truncating requires write access.
        if (creation == TRUNCATE_EXISTING && !(r & kWrite)) return fail(INVALID_HANDLE_VALUE, ERROR_INVALID_PARAMETER);

        struct stat st;
        bool exists = stat(path.c_str(), &st) == 0;
        // An existing folder is refused with ERROR_ACCESS_DENIED whatever the disposition.
        if (exists && S_ISDIR(st.st_mode)) return fail(INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED);
        if (exists && creation == CREATE_NEW) return fail(INVALID_HANDLE_VALUE, ERROR_FILE_EXISTS);
        if (!exists && (creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING))
            return fail(INVALID_HANDLE_VALUE, error_from_errno(ENOENT, path));
        bool truncates = creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING;
        // A read-only file refuses write access and any truncation, but it may still be opened for
        // reading.
        if (exists && ((r & kWrite) || truncates) && read_only(st))
            return fail(INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED);

        // The mutex is held from the sharing check until the handle is remembered, so two opens
        // cannot both pass the check against each other. A file that does not exist yet has no
        // openers, so only an existing file is checked.
        std::lock_guard<std::mutex> hold(g_mutex);
        if (exists) {
            DWORD e = sharing_check_held(path, access, share_mode);
            if (e) return fail(INVALID_HANDLE_VALUE, e);
        }
        // Example: GENERIC_WRITE alone gives O_WRONLY. GENERIC_READ with CREATE_ALWAYS truncates
        // and so gets O_RDWR. Access with none of the three rights that still truncates also gets
        // O_RDWR.
        int flags = O_CLOEXEC;
        if ((r & kWrite) || truncates)
            flags |= ((r & kRead) || !(r & kWrite)) ? O_RDWR : O_WRONLY;
        else
            flags |= O_RDONLY;
        if (creation == CREATE_NEW) flags |= O_CREAT | O_EXCL;
        if (creation == CREATE_ALWAYS) flags |= O_CREAT | O_TRUNC;
        if (creation == OPEN_ALWAYS) flags |= O_CREAT;
        if (creation == TRUNCATE_EXISTING) flags |= O_TRUNC;
        // The mode 0666 of a new file is narrowed further by the process umask.
        int fd = open(path.c_str(), flags, 0666);
        if (fd < 0) return fail(INVALID_HANDLE_VALUE, error_from_errno(errno, path));

        // The path is canonicalised after open, so a file just created resolves to its real path.
        // The reduced rights and share mode are stored for later sharing checks and for ReadFile
        // and WriteFile.
        auto handle = std::make_unique<FileHandle>(FileHandle{fd, canonical(path), {r, share_mode & kAllShare}});
        HANDLE h = handle.get();
        g_handles.emplace(h, std::move(handle));
        // sim::acquire tracks the handle until CloseHandle releases it.
        sim::acquire("HANDLE", h);
        // Opening an existing file with CREATE_ALWAYS or OPEN_ALWAYS succeeds but sets
        // ERROR_ALREADY_EXISTS. In every other success case the last error is cleared.
        set_last_error(exists && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                       : ERROR_SUCCESS);
        return h;
    });
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read_count, LPVOID) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("ReadFile"), &s)) return fail(FALSE, s);
    // The count is zeroed first, so every failure reports 0 bytes.
    if (read_count) *read_count = 0;
    // g_mutex is held for the whole read, so other file calls wait for it to finish.
    std::lock_guard<std::mutex> hold(g_mutex);
    FileHandle* h = find_handle(file);
    if (!h) return fail(FALSE, ERROR_INVALID_HANDLE);
    // The read right comes from what CreateFileW recorded, not from the descriptor's open flags.
    if (!(h->opener.rights & kRead)) return fail(FALSE, ERROR_ACCESS_DENIED);
    if (to_read && !buffer) return fail(FALSE, ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    // Reading repeats until to_read bytes arrive or the file ends. A short count with TRUE means
    // end of file, and reading 0 bytes at the end still succeeds.
    while (done < to_read) {
        ssize_t n = read(h->fd, static_cast<char*>(buffer) + done, to_read - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(FALSE, error_from_errno(errno, h->path));
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (read_count) *read_count = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, LPVOID) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("WriteFile"), &s)) return fail(FALSE, s);
    if (written) *written = 0;
    std::lock_guard<std::mutex> hold(g_mutex);
    FileHandle* h = find_handle(file);
    if (!h) return fail(FALSE, ERROR_INVALID_HANDLE);
    if (!(h->opener.rights & kWrite)) return fail(FALSE, ERROR_ACCESS_DENIED);
    if (to_write && !buffer) return fail(FALSE, ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    // write may take fewer bytes than asked, so it repeats until every byte is written or an error
    // occurs.
    while (done < to_write) {
        ssize_t n = write(h->fd, static_cast<const char*>(buffer) + done, to_write - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // On a write error, the bytes already written are still reported.
            if (written) *written = done;
            return fail(FALSE, error_from_errno(errno, h->path));
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD high) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("GetFileSize"), &s)) return fail(INVALID_FILE_SIZE, s);
    std::lock_guard<std::mutex> hold(g_mutex);
    FileHandle* h = find_handle(file);
    if (!h) return fail(INVALID_FILE_SIZE, ERROR_INVALID_HANDLE);
    struct stat st;
    if (fstat(h->fd, &st) != 0) return fail(INVALID_FILE_SIZE, error_from_errno(errno, h->path));
    // Example: a size of 0x100000010 gives *high = 1 and the answer 0x10. With a null high, the
    // upper part is simply dropped.
    auto size = static_cast<uint64_t>(st.st_size);
    if (high) *high = static_cast<DWORD>(size >> 32);
    set_last_error(ERROR_SUCCESS);  // a size whose low part is 0xFFFFFFFF is told apart by this
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL CloseHandle(HANDLE handle) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("CloseHandle"), &s)) return fail(FALSE, s);
    // The entry is moved out and erased under the mutex, and the descriptor is closed after the
    // mutex is released.
    std::unique_ptr<FileHandle> h;
    {
        std::lock_guard<std::mutex> hold(g_mutex);
        auto it = g_handles.find(handle);
        if (it == g_handles.end()) return fail(FALSE, ERROR_INVALID_HANDLE);
        h = std::move(it->second);
        g_handles.erase(it);
    }
    close(h->fd);
    sim::release("HANDLE", handle);
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR file_name) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("DeleteFileW"), &s)) return fail(FALSE, s);
    return guarded(FALSE, [&]() -> BOOL {
        std::string path = linux_path(file_name);
        if (path.empty()) return FALSE;
        struct stat st;
        // lstat, so a link is deleted itself rather than its target, and the read-only test
        // applies only to entries that are not links.
        if (lstat(path.c_str(), &st) != 0) return fail(FALSE, error_from_errno(errno, path));
        if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && read_only(st))) return fail(FALSE, ERROR_ACCESS_DENIED);
        std::lock_guard<std::mutex> hold(g_mutex);
        // Deleting asks for delete access and shares everything, so it fails only when a lock or
        // handle on the path does not share delete.
        DWORD e = sharing_check_held(path, kDeleteAccess, kAllShare);
        if (e) return fail(FALSE, e);
        if (unlink(path.c_str()) != 0) return fail(FALSE, error_from_errno(errno, path));
        return TRUE;
    });
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL fail_if_exists) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("CopyFileW"), &s)) return fail(FALSE, s);
    return guarded(FALSE, [&]() -> BOOL {
        std::string src = linux_path(existing);
        if (src.empty()) return FALSE;
        std::string dst = linux_path(target);
        if (dst.empty()) return FALSE;
        struct stat from, to;
        // stat follows links on both sides, so copying a link copies what it points to.
        if (stat(src.c_str(), &from) != 0) return fail(FALSE, error_from_errno(errno, src));
        if (S_ISDIR(from.st_mode)) return fail(FALSE, ERROR_ACCESS_DENIED);
        bool target_exists = stat(dst.c_str(), &to) == 0;
        if (target_exists) {
            if (fail_if_exists) return fail(FALSE, ERROR_FILE_EXISTS);
            if (S_ISDIR(to.st_mode) || read_only(to)) return fail(FALSE, ERROR_ACCESS_DENIED);
            // Copying a file onto itself is refused before anything is opened, because opening the
            // target with O_TRUNC would empty the source.
            if (to.st_dev == from.st_dev && to.st_ino == from.st_ino) return fail(FALSE, ERROR_SHARING_VIOLATION);
        }
        std::lock_guard<std::mutex> hold(g_mutex);
        // Reading the source while sharing read only clashes with any holder that has write or
        // delete rights or that does not share read.
        DWORD e = sharing_check_held(src, GENERIC_READ, kRead);
        // The existing target is checked as opened for writing with no sharing, so any holder with
        // a right, or one that does not share write, blocks the copy.
        if (!e && target_exists) e = sharing_check_held(dst, GENERIC_WRITE, 0);
        // fail_if_exists becomes O_EXCL in copy_file, so a target created since the stat above
        // still fails with ERROR_FILE_EXISTS.
        if (!e) e = copy_file(src, dst, fail_if_exists);
        if (e) return fail(FALSE, e);
        return TRUE;
    });
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("MoveFileW"), &s)) return fail(FALSE, s);
    // As on Windows: MoveFileExW that may copy between volumes.
    return move_file(existing, target, MOVEFILE_COPY_ALLOWED);
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("MoveFileExW"), &s)) return fail(FALSE, s);
    return move_file(existing, target, flags);
}

BOOL CreateDirectoryW(LPCWSTR path_name, LPSECURITY_ATTRIBUTES) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("CreateDirectoryW"), &s)) return fail(FALSE, s);
    return guarded(FALSE, [&]() -> BOOL {
        std::string path = linux_path(path_name);
        if (path.empty()) return FALSE;
        // A new folder gets 0777, narrowed by the umask.
        if (mkdir(path.c_str(), 0777) == 0) return TRUE;
        int err = errno;
        if (err == EEXIST) return fail(FALSE, ERROR_ALREADY_EXISTS);
        // ENOENT from mkdir means a missing parent folder.
        if (err == ENOENT) return fail(FALSE, ERROR_PATH_NOT_FOUND);
        return fail(FALSE, error_from_errno(err, path));
    });
}

DWORD GetFileAttributesW(LPCWSTR file_name) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("GetFileAttributesW"), &s)) return fail(INVALID_FILE_ATTRIBUTES, s);
    return guarded(INVALID_FILE_ATTRIBUTES, [&]() -> DWORD {
        std::string path = linux_path(file_name);
        if (path.empty()) return INVALID_FILE_ATTRIBUTES;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) return fail(INVALID_FILE_ATTRIBUTES, error_from_errno(errno, path));
        // A folder reports only FILE_ATTRIBUTE_DIRECTORY. Every other entry reports
        // FILE_ATTRIBUTE_ARCHIVE, plus FILE_ATTRIBUTE_READONLY when read_only holds.
        if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
        return FILE_ATTRIBUTE_ARCHIVE | (read_only(st) ? FILE_ATTRIBUTE_READONLY : 0);
    });
}

BOOL PathFileExistsW(LPCWSTR path_name) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("PathFileExistsW"), &s)) return fail(FALSE, s);
    return guarded(FALSE, [&]() -> BOOL {
        std::string path = linux_path(path_name);
        if (path.empty()) return FALSE;
        struct stat st;
        // A missing path answers FALSE with the mapped errno as the last error. stat follows
        // links, so a dangling link counts as missing.
        if (stat(path.c_str(), &st) != 0) return fail(FALSE, error_from_errno(errno, path));
        return TRUE;
    });
}

}  // extern "C"
