// The host's file and folder choosers. The user answers with `choose PATH`
// (relative to the chooser's folder, or a full path) or `cancel`.
#include <ProCore.h>

#include <cstring>
#include <filesystem>

#include "sim/host.h"
#include "sim/player.h"
#include "sim/session.h"
#include "winsim.h"

namespace {

// Writes a chooser line to the trail, waits for `choose` or `cancel`, and writes the chosen path
// into out as a Windows path with its terminator.
ProError choose(const char* kind, const char* fn, const wchar_t* title, const wchar_t* filter,
                const wchar_t* start_folder, const wchar_t* default_name, wchar_t* out) {
    // For example: chooser open "Title" filter "*.prt" (ProFileOpen), with each text quoted by
    // sim::q.
    std::string line = "chooser " + std::string(kind) + " " + sim::q(title ? std::wstring(title) : L"");
    if (filter) line += " filter " + sim::q(std::wstring(filter));
    if (start_folder && *start_folder) line += " folder " + sim::q(std::wstring(start_folder));
    if (default_name && *default_name) line += " name " + sim::q(std::wstring(default_name));
    sim::say(line + " (" + fn + ")");
    // Used when the trail ends without an answer; it is also handed to sim::handle_answer.
    auto cancelled = [] {
        sim::say("chooser cancelled: the trail has ended");
        return PRO_TK_USER_ABORT;
    };
    auto a = sim::wait_user({"choose", "cancel"}, "a choice in the chooser");
    if (!a) return cancelled();
    // An explicit cancel returns PRO_TK_USER_ABORT without printing a message.
    if (a->verb == "cancel") return PRO_TK_USER_ABORT;
    return sim::handle_answer([&] {
        if (a->args.size() != 1) sim::trail_error("choose takes one path (quote it when it has blanks)");
        std::string chosen = a->args[0];
        // Relative answers resolve against the start folder when one is given, otherwise against
        // the working directory.
        std::string base = start_folder && *start_folder ? winsim::to_linux(start_folder) : sim::workdir();
        std::string linux_path;
        // Three forms: a drive letter such as C:\a.prt, a Linux path starting with /, or a
        // relative name. A relative name is joined with a backslash, so base /work and a.prt give
        // the Windows form of /work followed by \a.prt.
        if (chosen.size() >= 2 && chosen[1] == ':') linux_path = winsim::to_linux(sim::wide(chosen));
        else if (!chosen.empty() && chosen[0] == '/') linux_path = chosen;
        else linux_path = winsim::to_linux(winsim::to_windows(base) + L"\\" + sim::wide(chosen));
        if (linux_path.empty()) sim::trail_error("choose: '" + chosen + "' is not a path");
        std::wstring w = winsim::to_windows(linux_path);
        // out is a ProPath of PRO_PATH_SIZE wide characters, so the path plus its terminator must
        // fit.
        if (w.size() > PRO_PATH_SIZE - 1) sim::trail_error("choose: the path is longer than 260 characters");
        // Copies the terminator too.
        std::wmemcpy(out, w.c_str(), w.size() + 1);
        return PRO_TK_NO_ERROR;
    }, cancelled);
}

}  // namespace

extern "C" {

// The ProPath* and ProLine* arguments are not read.
ProError ProFileMdlnameOpen(const wchar_t* title, const wchar_t* filter, ProPath*, ProLine*, const wchar_t* path,
                            const wchar_t* name, ProPath out) {
    SIM_INJECT("ProFileMdlnameOpen");
    if (!out) return PRO_TK_BAD_INPUTS;
    return choose("open", "ProFileMdlnameOpen", title, filter, path, name, out);
}

ProError ProFileOpen(const wchar_t* title, const wchar_t* filter, ProPath*, ProLine*, const wchar_t* path,
                     const wchar_t* name, ProPath out) {
    SIM_INJECT("ProFileOpen");
    if (!out) return PRO_TK_BAD_INPUTS;
    return choose("open", "ProFileOpen", title, filter, path, name, out);
}

ProError ProFileMdlnameSave(const wchar_t* title, const wchar_t* filter, ProPath*, ProLine*, const wchar_t* path,
                            const wchar_t* name, ProPath out) {
    SIM_INJECT("ProFileMdlnameSave");
    if (!out) return PRO_TK_BAD_INPUTS;
    return choose("save", "ProFileMdlnameSave", title, filter, path, name, out);
}

ProError ProFileSave(const wchar_t* title, const wchar_t* filter, ProPath*, ProLine*, const wchar_t* path,
                     const wchar_t* name, ProPath out) {
    SIM_INJECT("ProFileSave");
    if (!out) return PRO_TK_BAD_INPUTS;
    return choose("save", "ProFileSave", title, filter, path, name, out);
}

ProError ProDirectoryChoose(const wchar_t* title, const wchar_t* filter, ProPath*, ProLine*, ProPath out) {
    SIM_INJECT("ProDirectoryChoose");
    if (!out) return PRO_TK_BAD_INPUTS;
    // A folder chooser passes no start folder or default name, so answers resolve against the
    // working directory.
    return choose("folder", "ProDirectoryChoose", title, filter, nullptr, nullptr, out);
}

}  // extern "C"
