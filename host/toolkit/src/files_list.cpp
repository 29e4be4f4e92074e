// Listing model files of a folder: patterns match the file name without its
// version, and the "latest" listing keeps one file per model.
#include <ProArray.h>
#include <ProFilesList.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/model.h"
#include "sim/session.h"
#include "winsim.h"

namespace {

namespace fs = std::filesystem;

// "*" and "?" wildcards, letters without case as Windows folds file names.
bool fits(const std::wstring& pattern, const std::wstring& name, size_t p = 0, size_t n = 0) {
    // Backtracking match: a star tries every remaining tail of the name, shortest first. So
    // "*.prt" against "BOX.PRT" fails at k = 0, 1 and 2, then succeeds at k = 3, where ".prt"
    // meets ".PRT" letter by letter.
    while (p < pattern.size()) {
        if (pattern[p] == L'*') {
            for (size_t k = n; k <= name.size(); ++k)
                if (fits(pattern, name, p + 1, k)) return true;
            return false;
        }
        // A name that runs out while literal pattern characters remain cannot match. Trailing
        // stars still can, since k may equal the name's length.
        if (n >= name.size()) return false;
        if (pattern[p] != L'?' && winsim::upper(pattern[p]) != winsim::upper(name[n])) return false;
        ++p, ++n;
    }
    return n == name.size();
}

// Splits a filter on commas, trims spaces at both ends of each piece and drops empty pieces, so "
// *.prt, ,*.asm " gives "*.prt" and "*.asm".
std::vector<std::wstring> patterns_of(const std::wstring& filter) {
    std::vector<std::wstring> out;
    size_t start = 0;
    while (start <= filter.size()) {
        size_t comma = filter.find(L',', start);
        std::wstring part = filter.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        while (!part.empty() && part.front() == L' ') part.erase(part.begin());
        while (!part.empty() && part.back() == L' ') part.pop_back();
        if (!part.empty()) out.push_back(part);
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    return out;
}

bool append(ProPath** list, const std::wstring& text) {
    // The entry starts zeroed so the copied text stays terminated; the caller has already made
    // sure the text fits.
    ProPath entry = {0};
    std::copy(text.begin(), text.end(), entry);
    return ProArrayObjectAdd(reinterpret_cast<ProArray*>(list), PRO_VALUE_UNUSED, 1, entry) == PRO_TK_NO_ERROR;
}

}  // namespace

extern "C" {

ProError ProFilesList(const wchar_t* directory, const wchar_t* filter, ProFileListOpt option, ProPath** p_files,
                      ProPath** p_folders) {
    SIM_INJECT("ProFilesList");
    // Both output arguments must point to arrays that already exist, because entries are appended
    // to them.
    if (!filter || !p_files || !*p_files || !p_folders || !*p_folders) return PRO_TK_BAD_INPUTS;
    if (option < PRO_FILE_LIST_ALL || option > PRO_FILE_LIST_LATEST_INST) return PRO_TK_BAD_INPUTS;
    // A null or empty directory means the working folder.
    std::string folder = directory && *directory ? winsim::to_linux(directory) : sim::workdir();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return PRO_TK_INVALID_DIR;
    std::vector<std::wstring> patterns = patterns_of(filter);
    if (patterns.empty()) return PRO_TK_BAD_INPUTS;
    bool latest = option == PRO_FILE_LIST_LATEST || option == PRO_FILE_LIST_LATEST_INST;

    std::vector<std::string> names, subfolders;
    // A folder read error ends the scan quietly, keeping what was read so far.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (it->is_directory(ec)) subfolders.push_back(name);
        else names.push_back(name);
    }
    // Sorting first matters for the latest listing. Only a strictly higher version replaces an
    // entry, so among files of equal version, the first name in byte order is kept.
    std::sort(names.begin(), names.end());
    std::sort(subfolders.begin(), subfolders.end());

    // Model key (name.ext, letter case folded) -> file with the highest version.
    std::map<std::string, std::pair<int, std::string>> newest;
    std::vector<std::string> listed;
    for (const std::string& name : names) {
        std::string base, ext;
        int version = 0;
        // Files that sim::split_file_name cannot split are skipped. Patterns see the base and
        // extension without the version.
        if (!sim::split_file_name(name, &base, &ext, &version)) continue;
        std::wstring bare = sim::wide(base + "." + ext);
        bool any = false;
        for (const auto& p : patterns) any = any || fits(p, bare);
        if (!any) continue;
        if (!latest) {
            listed.push_back(name);
            continue;
        }
        // The key folds letter case, so for two versions 3 and 7 of one model, whatever their
        // case, only the version 7 file is kept.
        std::string key = sim::utf8(winsim::upper(sim::wide(base + "." + ext)));
        auto found = newest.find(key);
        if (found == newest.end() || version > found->second.first) newest[key] = {version, name};
    }
    // In the plain listing, newest stays empty and adds nothing here.
    for (auto& [key, entry] : newest) listed.push_back(entry.second);
    std::sort(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
        return sim::lower(a) < sim::lower(b);
    });

    std::wstring prefix = winsim::to_windows(folder, true);
    // A folder whose lists cannot be handed over whole (a path longer than a
    // ProPath holds) is not listed: the caller learns it, rather than
    // meeting a folder that seems to hold less than it does.
    auto fits_path = [&](const std::string& name) { return prefix.size() + sim::wide(name).size() < PRO_PATH_SIZE; };
    // Every name is checked before any is appended, so a name that is too long leaves both arrays
    // unchanged. The strict comparison leaves room for the terminating null.
    if (!std::all_of(listed.begin(), listed.end(), fits_path) ||
        !std::all_of(subfolders.begin(), subfolders.end(), fits_path))
        return PRO_TK_LINE_TOO_LONG;
    for (const std::string& name : listed)
        if (!append(p_files, prefix + sim::wide(name))) return PRO_TK_GENERAL_ERROR;
    // Subfolders are listed without applying the patterns.
    for (const std::string& name : subfolders)
        if (!append(p_folders, prefix + sim::wide(name))) return PRO_TK_GENERAL_ERROR;
    return PRO_TK_NO_ERROR;
}

}  // extern "C"
