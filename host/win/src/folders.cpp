// Folder listings for finding names without regard to case. Windows finds a
// name in a folder without reading the whole folder; here a folder is listed
// once and then kept current from the kernel's change notices (inotify), so a
// lookup costs a hash probe however many names the folder holds. Without
// notices (no inotify, or no watch left) a listing is kept only while the
// folder's modification time stands. Each folder keeps a journal of the
// names its notices changed, so that an index built over a folder follows it
// name by name instead of reading it again.
#include "winsim.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>

namespace winsim {
namespace {

constexpr size_t kMaxFolders = 512;  // watches held at once
constexpr size_t kMinJournal = 1024;  // changes kept at least; at most as many as the folder has names beyond that
constexpr uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

struct Folder {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};  // only checked without notices
    int wd = -1;
    uint64_t generation = 0;
    std::unordered_map<std::wstring, std::set<std::string>> by_folded;  // folded name -> names
    std::set<std::string> names;
    // The names changed after generation `journal_from`, each with the
    // generation its change made.
    uint64_t journal_from = 0;
    std::deque<std::pair<uint64_t, std::string>> journal;
};

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

class FolderCache {
public:
    FolderCache() { notices_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }
    ~FolderCache() {
        if (notices_ >= 0) close(notices_);
    }

    // The folder's listing, current; nullptr when it cannot be listed.
    const Folder* get(const std::string& dir) {
        drain();
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
        auto it = folders_.find(dir);
        if (it != folders_.end()) {
            Folder& f = it->second;
            bool current = f.dev == st.st_dev && f.ino == st.st_ino && (f.wd >= 0 || same_time(f.mtime, st.st_mtim));
            if (current) return &f;
            forget(dir);
        }
        Folder f;
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        f.mtime = st.st_mtim;
        // The watch comes before the listing, so that no change falls between them.
        if (notices_ >= 0) {
            f.wd = inotify_add_watch(notices_, dir.c_str(), kWatchMask);
        }
        DIR* d = opendir(dir.c_str());
        if (!d) {
            drop_watch(f.wd, dir);
            return nullptr;
        }
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") add(f, name);
        }
        closedir(d);
        f.generation = ++generations_;
        f.journal_from = f.generation;
        if (f.wd >= 0) paths_of_wd_[f.wd].insert(dir);
        order_.push_back(dir);
        auto& placed = folders_[dir] = std::move(f);
        while (order_.size() > kMaxFolders) {
            std::string oldest = order_.front();
            order_.pop_front();
            if (oldest != dir) forget(oldest);
        }
        return &placed;
    }

private:
    int notices_ = -1;
    uint64_t generations_ = 0;
    std::unordered_map<std::string, Folder> folders_;
    std::unordered_map<int, std::set<std::string>> paths_of_wd_;  // one folder may have several spellings
    std::deque<std::string> order_;

    static void add(Folder& f, const std::string& name) {
        if (f.names.insert(name).second) f.by_folded[folded_name(name)].insert(name);
    }
    static void remove(Folder& f, const std::string& name) {
        if (!f.names.erase(name)) return;
        auto it = f.by_folded.find(folded_name(name));
        if (it == f.by_folded.end()) return;
        it->second.erase(name);
        if (it->second.empty()) f.by_folded.erase(it);
    }

    void note(Folder& f, const std::string& name) {
        f.generation = ++generations_;
        f.journal.emplace_back(f.generation, name);
        // A reader that far behind reads the names anew: that costs no more than the changes it missed.
        while (f.journal.size() > std::max(kMinJournal, f.names.size())) {
            f.journal_from = f.journal.front().first;
            f.journal.pop_front();
        }
    }

    void drop_watch(int wd, const std::string& dir) {
        if (wd < 0) return;
        auto it = paths_of_wd_.find(wd);
        if (it != paths_of_wd_.end()) it->second.erase(dir);
        if (it == paths_of_wd_.end() || it->second.empty()) {
            if (it != paths_of_wd_.end()) paths_of_wd_.erase(it);
            inotify_rm_watch(notices_, wd);
        }
    }

    void forget(const std::string& dir) {
        auto it = folders_.find(dir);
        if (it == folders_.end()) return;
        drop_watch(it->second.wd, dir);
        folders_.erase(it);
        for (auto o = order_.begin(); o != order_.end(); ++o)
            if (*o == dir) {
                order_.erase(o);
                break;
            }
    }

    void forget_all() {
        std::vector<std::string> all;
        for (auto& entry : folders_) all.push_back(entry.first);
        for (auto& dir : all) forget(dir);
    }

    // Applies every change notice that has arrived.
    void drain() {
        if (notices_ < 0) return;
        alignas(inotify_event) char buf[16384];
        for (;;) {
            ssize_t n = read(notices_, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            for (ssize_t at = 0; at < n;) {
                auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) {
                    forget_all();
                    continue;
                }
                auto paths = paths_of_wd_.find(e->wd);
                if (paths == paths_of_wd_.end()) continue;
                std::set<std::string> dirs = paths->second;
                if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                    for (auto& dir : dirs) forget(dir);
                    continue;
                }
                if (!e->len) continue;
                std::string name = e->name;
                for (auto& dir : dirs) {
                    auto f = folders_.find(dir);
                    if (f == folders_.end()) continue;
                    if (e->mask & (IN_CREATE | IN_MOVED_TO)) add(f->second, name);
                    if (e->mask & (IN_DELETE | IN_MOVED_FROM)) remove(f->second, name);
                    note(f->second, name);
                }
            }
        }
    }
};

std::mutex cache_lock;

FolderCache& cache() {
    static FolderCache* c = new FolderCache();  // lives as long as the process: lookups may come at exit
    return *c;
}

}  // namespace

std::optional<std::string> folder_entry(const std::string& dir, const std::string& name) {
    std::lock_guard<std::mutex> hold(cache_lock);
    const Folder* f = cache().get(dir);
    if (!f) return std::nullopt;
    auto it = f->by_folded.find(folded_name(name));
    if (it == f->by_folded.end() || it->second.empty()) return std::nullopt;
    return *it->second.begin();  // the first in byte order: the answer does not depend on the folder's order
}

std::optional<uint64_t> folder_changes(const std::string& dir, uint64_t known, std::vector<std::string>* names,
                                       bool* all) {
    std::lock_guard<std::mutex> hold(cache_lock);
    const Folder* f = cache().get(dir);
    if (!f) return std::nullopt;
    *all = false;
    if (f->generation == known) return f->generation;
    if (known >= f->journal_from && known < f->generation) {
        auto first = std::upper_bound(f->journal.begin(), f->journal.end(), known,
                                      [](uint64_t g, const std::pair<uint64_t, std::string>& c) { return g < c.first; });
        for (auto it = first; it != f->journal.end(); ++it) names->push_back(it->second);
        return f->generation;
    }
    *all = true;
    names->assign(f->names.begin(), f->names.end());
    return f->generation;
}

}  // namespace winsim
