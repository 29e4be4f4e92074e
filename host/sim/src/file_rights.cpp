// The read-only rule of every file the host writes (sim/file_rights.h).
#include "sim/file_rights.h"

namespace sim {

bool read_only(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

bool may_write(const std::string& path) {
    struct stat st;
    return path.empty() || stat(path.c_str(), &st) != 0 || !read_only(st);
}

}  // namespace sim
