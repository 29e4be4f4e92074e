// Session state of the simulated host that several areas share.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sim {

// The working directory as a Linux path without trailing slash. It is also
// the process's current directory.
const std::string& workdir();
bool change_workdir(const std::string& linux_path);
// A file as the transcript names it: by its name in the working directory,
// by its Windows path elsewhere; escaped, so the name never breaks its line.
std::string shown_path(const std::string& dir, const std::string& file);

// Configuration options: name (lower case) -> values, in the order given.
std::map<std::string, std::vector<std::wstring>>& config_options();
bool read_config_file(const std::string& linux_path, std::string* error);

const std::string& host_version();

}  // namespace sim
