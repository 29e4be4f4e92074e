// Toolkit levels the host can play: a host of the older release lacks the
// functions that came with the newer level.
#pragma once

#include <string>
#include <vector>

namespace sim {

// The level the running host offers (509 by default, 503 for an older host).
int host_toolkit_level();
bool is_known_toolkit_level(int level);

// The level that brought the toolkit function; 0 for a function every level has.
int toolkit_function_level(const std::string& name);

// Names of the undefined dynamic symbols of an ELF shared object, in symbol
// table order; empty when the file can't be read or is no 64-bit ELF file
// (the loader then says why).
std::vector<std::string> undefined_symbols(const std::string& path);

// The functions the plug-in file calls that a host of that level lacks, sorted.
std::vector<std::string> functions_missing_at(const std::string& path, int level);

}  // namespace sim
