// Running the host in the test process: each Host gets its own working
// directory, user profile and copy of an installed plug-in folder, loads the
// plug-in file from there, plays a trail and keeps the transcript.
#pragma once

#include <string>
#include <vector>

#include "sim/player.h"

namespace bwtest {

struct Session {
    int status = 0;
    std::string error;               // "file:line: reason" of a failed trail
    std::vector<std::string> lines;  // transcript

    bool has(const std::string& line) const;
    // Lines that start with the prefix, in order.
    std::vector<std::string> starting(const std::string& prefix) const;
    // Lines that contain the text.
    std::vector<std::string> containing(const std::string& text) const;
    std::string text() const;  // the whole transcript, for failure messages
    // Rows of the last "show table TABLE" ("rows: none" for an empty table).
    std::vector<std::string> table_rows(const std::string& table) const;
};

class Host {
public:
    explicit Host(const std::string& deliverable = "5.0C9");
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    std::string root;        // temporary folder holding everything below
    std::string plugin_dir;  // copy of build/plugins/Brasswork<deliverable>
    std::string workdir;
    std::string profile;
    std::string deliverable;
    sim::HostOptions options;  // filled for this host (5.0C3: an older host); tests may change it

    // Registers a copy of another installed plug-in folder (with the settings
    // as shipped) after those registered so far, under root/folder; answers
    // its full path.
    std::string add_plugin(const std::string& deliverable, const std::string& folder);

    // Paths relative to root.
    void write(const std::string& rel, const std::string& bytes) const;
    std::string read(const std::string& rel) const;
    bool exists(const std::string& rel) const;

    // Plays a trail given as text (each line one action).
    Session play(const std::string& trail, const std::string& file_name = "test.trail");
};

std::vector<std::string> deliverables();  // both builds

// The text of a UTF-16LE file with its byte-order mark (the shipped settings
// files), as UTF-8; "(not UTF-16LE with a byte-order mark)" for other bytes.
std::string Utf16FileText(const std::string& bytes);

// What a shell command prints, standard error included; its exit status in
// *status when asked (-1 when it could not run or did not exit).
std::string CommandOutput(const std::string& command, int* status = nullptr);

}  // namespace bwtest
