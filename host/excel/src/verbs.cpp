// Trail verbs of the spreadsheet stand-in and of the files other programs
// hold open:
//   excel missing | excel installed     Excel is (not) installed from now on
//   excel log on | excel log off        record the late-bound calls
//   lock PATH | unlock PATH             another program holds the file open
//   readonly PATH | writable PATH       the file's read-only attribute
//   show excel [calls]                  running instances / the recorded calls
#include <sim/host.h>
#include <sim/session.h>

#include <sys/stat.h>

#include "comsim.h"
#include "excelsim.h"
#include "winsim.h"

namespace excelsim {
namespace {

// A Windows path, or a path relative to the working directory ("/" or "\").
std::string trail_path(const std::string& verb, const std::string& p) {
    DWORD error = 0;
    std::string linux_path = winsim::to_linux(sim::wide(p), &error);
    if (linux_path.empty()) sim::trail_error(verb + ": '" + p + "' is not a path");
    return linux_path;
}

sim::VerbRegistrar excel_verb("excel", [](const std::vector<std::string>& a) {
    if (a.size() == 1 && (a[0] == "missing" || a[0] == "installed")) {
        winsim::set_class_installed(L"Excel.Application", a[0] == "installed");
        return;
    }
    if (a.size() == 2 && a[0] == "log" && (a[1] == "on" || a[1] == "off")) {
        set_call_log(a[1] == "on");
        return;
    }
    sim::trail_error("excel takes missing, installed, log on or log off");
});

// The holder lets others read the file, as Excel does with an open workbook:
// opening it for writing or deleting it fails with a sharing violation.
sim::VerbRegistrar lock_verb("lock", [](const std::vector<std::string>& a) {
    if (a.size() != 1) sim::trail_error("lock takes one path");
    winsim::lock_file(trail_path("lock", a[0]), FILE_SHARE_READ);
});

sim::VerbRegistrar unlock_verb("unlock", [](const std::vector<std::string>& a) {
    if (a.size() != 1) sim::trail_error("unlock takes one path");
    if (!winsim::unlock_file(trail_path("unlock", a[0]))) sim::trail_error("unlock: '" + a[0] + "' is not locked");
});

// Windows' read-only attribute is the owner's write bit here: every file
// function of the stand-in honours it, whoever runs the host.
void write_bit(const std::string& verb, const std::vector<std::string>& a, bool writable) {
    if (a.size() != 1) sim::trail_error(verb + " takes one path");
    std::string path = trail_path(verb, a[0]);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) sim::trail_error(verb + ": '" + a[0] + "' is no file");
    mode_t mode = writable ? (st.st_mode | S_IWUSR) : (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    if (chmod(path.c_str(), mode & 07777) != 0) sim::trail_error(verb + ": '" + a[0] + "' cannot be changed");
}

sim::VerbRegistrar readonly_verb("readonly", [](const std::vector<std::string>& a) { write_bit("readonly", a, false); });
sim::VerbRegistrar writable_verb("writable", [](const std::vector<std::string>& a) { write_bit("writable", a, true); });

sim::ShowRegistrar show_excel("excel", [](const std::vector<std::string>& a) {
    if (a.empty()) {
        int status = 0;
        bool installed = winsim::class_installed(L"Excel.Application") &&
                         !(sim::injected(SIM_INJECTABLE("CLSIDFromProgID"), &status) && status != 0);
        sim::say("excel " + std::string(installed ? "installed" : "missing") +
                 " running " + std::to_string(running_instances()));
        return;
    }
    if (a.size() == 1 && a[0] == "calls") {
        for (const auto& line : call_log()) sim::say("excel call " + line);
        clear_call_log();
        return;
    }
    sim::trail_error("show excel takes nothing or 'calls'");
});

}  // namespace
}  // namespace excelsim
