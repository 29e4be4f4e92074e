// The export's platform pieces as a trail plays them: the class library's
// save dialog answered from the user queue, files other programs hold open
// (`lock`), and Excel made unavailable (`excel missing`).
#include <afxdlgs.h>
#include <shlobj.h>

#include <sstream>

#include "excel_test_util.h"
#include "sim/player.h"

namespace {

using exceltest::ExcelTest;

// The bill-of-materials export's dialog, as the plug-in builds it.
sim::VerbRegistrar save_dialog_verb("test-save-dialog", [](const std::vector<std::string>&) {
    // The buffer receives the desktop folder and later serves as the dialog's starting folder;
    // when the lookup fails the verb reports a trail error instead of opening the dialog.
    wchar_t desktop[MAX_PATH];
    if (!SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE)) sim::trail_error("no desktop");
    // FALSE makes this a save dialog with ".xlsx" as the default extension. The filter is pairs of
    // display text and pattern separated by '|', closed by "||". The trail's recorded line repeats
    // this filter verbatim, so a change here must also change the expectation in
    // SaveDialogIsRecordedAndAnsweredFromTheTrail.
    CFileDialog dialog(FALSE, L".xlsx", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       L"EXCEL文件(*.xlsx)|*.xlsx| All Files (*.*) |*.*||");
    // lpstrInitialDir only points at the local buffer, which stays alive until DoModal returns;
    // the transcript reports this folder as "folder".
    dialog.m_ofn.lpstrInitialDir = desktop;
    // The two answers are the only lines the verb says about the dialog. The chosen path is quoted
    // with sim::q, so the test compares against sim::q of the expected Windows path.
    if (dialog.DoModal() == IDOK) sim::say("test IDOK " + sim::q(dialog.GetPathName().str()));
    else sim::say("test IDCANCEL");
});

// Starts Excel and releases it again; says whether it started.
sim::VerbRegistrar start_verb("test-start-excel", [](const std::vector<std::string>&) {
    // CreateDispatch starts the server by its ProgID. On failure the COleException receives the
    // status code that the verb prints.
    COleDispatchDriver app;
    COleException error;
    if (!app.CreateDispatch(L"Excel.Application", &error)) {
        char buf[32];
        // "0x%08X" always writes ten characters plus a terminator, so 32 bytes is more than
        // enough. Zero padding keeps the text fixed, such as "0x800401F3" in LockAndExcelVerbs.
        std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(error.m_sc));
        sim::say(std::string("test excel failed ") + buf);
        return;
    }
    // The verb calls Quit with no arguments and no result. The driver releases the dispatch when
    // it goes out of scope, which gives the "excel quit" line after "excel started".
    app.InvokeHelper(exceltest::kQuit, DISPATCH_METHOD, VT_EMPTY, nullptr, exceltest::kNone);
});

// The export's open-file probe.
sim::VerbRegistrar probe_verb("test-probe", [](const std::vector<std::string>& a) {
    // The verb asks for full access while letting others only read. A file the trail has locked
    // with `lock` fails here and the verb reports GetLastError(). a.at(0) throws if the verb is
    // given no path.
    HANDLE h = CreateFileW(sim::wide(a.at(0)).c_str(), FILE_ALL_ACCESS, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        sim::say("test probe error " + std::to_string(GetLastError()));
        return;
    }
    CloseHandle(h);
    sim::say("test probe open");
});

// Fixture that plays trails in the test's directory, with the user profile under dir/profile. The
// Desktop used by the save dialog lives there.
class TrailTest : public ExcelTest {
protected:
    // With status null, a non-zero session status fails the test and prints the session's error
    // text. With a pointer, the status is handed back unchecked so that a test can expect a
    // failure. The result is the full transcript, including the "> " echo of each trail line.
    std::vector<std::string> play(const std::string& trail, int* status = nullptr) {
        sim::HostOptions o;
        o.workdir = dir;
        o.profile = dir + "/profile";
        std::ostringstream err;
        int s = sim::run_session(o, sim::parse_trail(trail, "t.trail"), err);
        if (status) *status = s;
        else EXPECT_EQ(s, 0) << err.str();
        return sim::transcript();
    }
    std::string desktop(const std::string& name = "") const {
        // desktop("bom.xlsx") gives the Windows form of dir/profile/Desktop followed by
        // "\\bom.xlsx"; with no name it gives the folder itself.
        std::string d = sim::utf8(winsim::to_windows(dir + "/profile/Desktop"));
        return name.empty() ? d : d + "\\" + name;
    }
    // Matches whole transcript lines only, so a line that merely contains the text does not count.
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(TrailTest, SaveDialogIsRecordedAndAnsweredFromTheTrail) {
    struct Case {
        const char* what;
        std::string answers;       // trail lines after the dialog opens
        std::string result;        // the dialog's answer
        std::string also;          // another line the transcript holds ("" for none)
    } cases[] = {
        {"name on the desktop gets the default extension", "choose bom\n", "test IDOK " + sim::q(desktop("bom.xlsx")), ""},
        {"a name with its own extension", "choose bom.xls\n", "test IDOK " + sim::q(desktop("bom.xls")), ""},
        {"a full Windows path", "choose " + sim::utf8(winsim::to_windows(dir)) + "\\Out.xlsx\n",
         "test IDOK " + sim::q(sim::utf8(winsim::to_windows(dir)) + "\\Out.xlsx"), ""},
        {"cancelled", "cancel\n", "test IDCANCEL", ""},
        {"the trail ends", "", "test IDCANCEL", "chooser cancelled: the trail has ended"},
        {"replacing refused, another name taken", "choose old\nanswer no\nchoose new\n",
         "test IDOK " + sim::q(desktop("new.xlsx")),
         "box chooser \"old.xlsx already exists.\\nDo you want to replace it?\" caption \"Confirm Save As\""},
        {"replacing confirmed", "choose OLD.XLSX\nanswer yes\n", "test IDOK " + sim::q(desktop("old.xlsx")), ""},
        {"a folder that does not exist", "choose nowhere\\bom\n", "test IDCANCEL",
         "box chooser " + sim::q(desktop("nowhere\\bom.xlsx") + "\nPath does not exist.\nCheck the path and try again.") +
             " caption \"Save As\""},
    };
    // Each case recreates the Desktop and old.xlsx, so the replace prompt in the "old"/"OLD.XLSX"
    // cases always finds an existing file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(dir + "/profile/Desktop");
        exceltest::write_bytes(dir + "/profile/Desktop/old.xlsx", "old");
        auto lines = play("test-save-dialog\n" + c.answers);
        // flags 6 is OFN_OVERWRITEPROMPT (2) plus OFN_HIDEREADONLY (4), the flags the verb passes.
        // The folder must be the desktop, which shows that lpstrInitialDir reached the recording.
        EXPECT_TRUE(has(lines, "chooser save \"Save As\" filter \"EXCEL文件(*.xlsx)|*.xlsx| All Files (*.*) |*.*||\" "
                               "default-ext \".xlsx\" flags 6 folder " +
                                   sim::q(desktop()) + " (CFileDialog)"));
        EXPECT_TRUE(has(lines, c.result)) << ::testing::PrintToString(lines);
        if (!c.also.empty()) {
            EXPECT_TRUE(has(lines, c.also)) << ::testing::PrintToString(lines);
        }
    }
}

// The lock is taken as "BOM.xlsx" and dropped as "bom.xlsx". The first probe fails and the second
// opens, so `lock` and `unlock` match file names regardless of letter case.
TEST_F(TrailTest, LockAndExcelVerbs) {
    exceltest::write_bytes(at("bom.xlsx"), "x");
    std::string path = sim::utf8(winsim::to_windows(at("bom.xlsx")));
    auto lines = play("lock BOM.xlsx\n"
                      "test-probe " + path + "\n"
                      "unlock bom.xlsx\n"
                      "test-probe " + path + "\n"
                      "excel missing\n"
                      "show excel\n"
                      "test-start-excel\n"
                      "excel installed\n"
                      "excel log on\n"
                      "test-start-excel\n"
                      "show excel calls\n");
    // Dropping lines that start with "> " (the echo of each trail line) leaves only what was said,
    // in order.
    std::vector<std::string> said;
    for (const auto& l : lines)
        if (l.rfind("> ", 0) != 0) said.push_back(l);
    // While Excel is missing, the start verb reports the CreateDispatch failure code. After "excel
    // installed" it starts and quits, and "excel log on" makes the Quit call show up under "show
    // excel calls".
    EXPECT_EQ(said, (std::vector<std::string>{"test probe error 32", "test probe open", "excel missing running 0",
                                              "test excel failed 0x800401F3", "excel started", "excel quit",
                                              "excel call Application.Quit method"}));

    int status = 0;
    // A second unlock of the same file has no lock to drop. Passing &status lets the non-zero
    // status through without play's own check failing.
    play("unlock bom.xlsx\n", &status);
    EXPECT_NE(status, 0);  // nothing was locked
}

}  // namespace
