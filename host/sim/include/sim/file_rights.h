// May the host write a file? The one rule every writer of the host asks:
// model saves and backups, the exports, the Windows file, profile and
// registry functions and the spreadsheet's saves (docs/host-choices.md).
#pragma once

#include <sys/stat.h>

#include <string>

namespace sim {

// The read-only attribute is the owner's write bit. The host runs as root,
// whom the system lets write anyway, so the bit is looked at, not the answer
// of an attempt.
bool read_only(const struct stat& st);
// False when a file at `path` (links followed) is read-only: it is neither
// written into, replaced nor removed. A path where nothing is may be written;
// whether its folder takes a new file is the writer's business.
bool may_write(const std::string& path);

}  // namespace sim
