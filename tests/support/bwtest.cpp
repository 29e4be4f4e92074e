/*
 * Runs the plug-in host inside the test process and searches what it printed. Each Host owns a
 * fresh temporary root holding a copy of the installed plug-in folder with its shipped settings, a
 * working directory and a profile, and its options point the simulated host at them; write, read
 * and exists take paths relative to that root. play parses a trail, runs one session and returns a
 * Session with the status, the trimmed error text and the transcript, which the Session helpers
 * then scan line by line. The destructor deletes the root unless BWTEST_KEEP is set.
 */
#include "bwtest.h"

#include "winsim.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace bwtest {

bool Session::has(const std::string& line) const {
    for (auto& l : lines)
        if (l == line) return true;
    return false;
}

// rfind at position 0 only tests for the prefix at the start of a line, so "leak" matches "leak:
// x" but not "no leak".
std::vector<std::string> Session::starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

std::vector<std::string> Session::containing(const std::string& text) const {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
}

std::string Session::text() const {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    if (!error.empty()) s += "error: " + error + "\n";
    return s;
}

// Every "table TABLE:" header restarts the list, so the answer holds what was printed after the
// last showing of that table; an empty table yields its "rows: none" line.
std::vector<std::string> Session::table_rows(const std::string& table) const {
    std::vector<std::string> rows;
    for (auto& l : lines) {
        if (l.rfind("table " + table + ":", 0) == 0) rows.clear();
        if (l.rfind("row ", 0) == 0 || l == "rows: none") rows.push_back(l);
    }
    return rows;
}

std::vector<std::string> deliverables() { return {"5.0C9", "5.0C3"}; }

std::string Utf16FileText(const std::string& bytes) {
    // Only the little-endian mark FF FE is accepted; those two bytes are dropped before decoding.
    if (bytes.rfind("\xFF\xFE", 0) != 0) return "(not UTF-16LE with a byte-order mark)";
    return sim::utf8(winsim::from_utf16le(bytes.substr(2)));
}

std::string CommandOutput(const std::string& command, int* status) {
    if (status) *status = -1;
    // Sending standard error into the pipe makes its messages part of the answer.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return "cannot run: " + command;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int result = pclose(p);
    // pclose returns a wait status; only a normal exit fills *status, so a command ended by a
    // signal leaves -1.
    if (status && WIFEXITED(result)) *status = WEXITSTATUS(result);
    return out;
}

namespace {
// The installed plug-in folder of the deliverable, with the settings as
// shipped: the build's folder may hold those of an earlier run.
void PluginFolderCopy(const std::string& deliverable, const std::string& folder) {
    fs::copy(std::string(BW_BUILD_DIR) + "/plugins/Brasswork" + deliverable, folder, fs::copy_options::recursive);
    // fs::copy with these options will not overwrite existing files, so the settings and text
    // folders are removed first and then copied from the shipped ones.
    fs::remove_all(folder + "/BWconfig");
    fs::copy(std::string(BW_BUILD_DIR) + "/shipped/plugin_files/BWconfig", folder + "/BWconfig",
             fs::copy_options::recursive);
    fs::remove_all(folder + "/text");
    fs::copy(std::string(BW_BUILD_DIR) + "/shipped/text", folder + "/text", fs::copy_options::recursive);
}
}  // namespace

Host::Host(const std::string& d) : deliverable(d) {
    std::string tmpl = (fs::temp_directory_path() / "bwtest-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the folder, so each host gets a unique root
    // even when tests run side by side.
    char* made = mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("cannot make a temporary folder");
    root = made;
    plugin_dir = root + "/plugin";
    workdir = root + "/work";
    profile = root + "/profile";
    PluginFolderCopy(d, plugin_dir);
    fs::create_directories(workdir);
    fs::create_directories(profile);
    // The host loads the plug-in from this copy's registration file; add_plugin appends further
    // ones after it.
    options.registrations = {plugin_dir + "/protk.dat"};
    options.workdir = workdir;
    options.profile = profile;
    // Each deliverable meets the host of its own release: the older one has
    // none of the newer toolkit functions.
    if (d == "5.0C3") options.toolkit_level = 503;
}

std::string Host::add_plugin(const std::string& d, const std::string& folder) {
    std::string dir = root + "/" + folder;
    PluginFolderCopy(d, dir);
    options.registrations.push_back(dir + "/protk.dat");
    return dir;
}

Host::~Host() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of a destructor; BWTEST_KEEP
    // leaves the folder behind for inspection.
    if (!std::getenv("BWTEST_KEEP")) fs::remove_all(root, ec);
}

void Host::write(const std::string& rel, const std::string& bytes) const {
    fs::path p = fs::path(root) / rel;
    // Parent folders are made first so tests can write nested paths such as plugin/BWconfig/x.ini;
    // binary mode with trunc keeps the bytes exact and drops older content.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as empty text.
std::string Host::read(const std::string& rel) const {
    std::ifstream in(fs::path(root) / rel, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Host::exists(const std::string& rel) const { return fs::exists(fs::path(root) / rel); }

Session Host::play(const std::string& trail, const std::string& file_name) {
    Session run;
    std::ostringstream err;
    try {
        auto lines = sim::parse_trail(trail, file_name);
        run.status = sim::run_session(options, lines, err);
    } catch (const sim::TrailError& e) {
        err << e.what();
        run.status = 2;
    }
    run.error = err.str();
    while (!run.error.empty() && run.error.back() == '\n') run.error.pop_back();
    // The transcript is copied whether or not the trail ran.
    run.lines = sim::transcript();
    // The process keeps its own directory between tests.
    std::error_code ec;
    // The error_code form ignores a failure to change back.
    fs::current_path(BW_BUILD_DIR, ec);
    return run;
}

}  // namespace bwtest
