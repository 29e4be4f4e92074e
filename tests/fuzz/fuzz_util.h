// Shared by the fuzz targets: a private folder for the files a target reads.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fuzz {

// Puts the process back in the folder it started in: the host changes the
// current directory to its working directory, and the fuzzer names its corpus
// folders relative to the start.
inline void back_to_start() {
    static const std::filesystem::path start = std::filesystem::current_path();
    std::error_code ec;
    std::filesystem::current_path(start, ec);
}

// One folder per process, made on first use; left for the system to clean
// when the fuzzer is killed, removed at a normal exit.
inline const std::string& folder() {
    static const std::string dir = [] {
        back_to_start();  // notes where the process started
        std::string tmpl = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/bwfuzz-XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
        static std::string made = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return tmpl;
    }();
    return dir;
}

// Empties the folder (what earlier inputs left behind).
inline void clear_folder() {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(folder(), ec)) std::filesystem::remove_all(e.path(), ec);
}

inline std::string write_file(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = folder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    return path;
}

// A property the target checks failed: stop with the input kept.
[[noreturn]] inline void fail(const char* what) {
    fprintf(stderr, "fuzz target: %s\n", what);
    abort();
}

}  // namespace fuzz
