// Every writer of the host meets a read-only file at its path: the write is
// refused with the status the real function answers, the file keeps its
// bytes. The host runs as root here, whom the system lets write anyway.
#include <ProDrawingView.h>
#include <ProExport.h>
#include <ProMdl.h>
#include <ProMdlBackup.h>
#include <ProPDF.h>
#include <afxdisp.h>
#include <windows.h>

#include <functional>

#include "excel_test_util.h"
#include "model_fixture.h"
#include "winsim.h"

namespace {

using modeltest::ModelDir;

constexpr long kWindowsFailed = 1000000;  // added to the last error of a Windows call that failed

struct Writer {
    const char* name;
    const char* target;  // relative to the working directory; read-only before the write
    std::function<long(const std::string& dir)> write;  // the toolkit status, or kWindowsFailed + the last error
    long status;
    std::string line;  // the transcript's line for it ("" for none); "WIN" stands for the working directory's Windows path
};

void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

std::wstring win_of(const std::string& dir, const std::string& rel) {
    return winsim::to_windows(dir) + L"\\" + sim::wide(rel);
}

long windows(BOOL ok) { return ok ? 0 : kWindowsFailed + static_cast<long>(GetLastError()); }

ProMdl part() { return sim::find_model(L"P", sim::kPart); }
ProMdl drawing() { return sim::find_model(L"D", sim::kDrawing); }

class ReadOnlyTarget : public ModelDir, public ::testing::WithParamInterface<Writer> {};

TEST_P(ReadOnlyTarget, IsNotWritten) {
    const Writer& c = GetParam();
    sim::settings().profile_dir = dir + "/profile";
    std::filesystem::create_directories(dir + "/profile");
    std::filesystem::create_directories(dir + "/bk");
    write("p.prt.1", "{}");
    write("d.drw.1", R"({"models":["P.PRT"],"sheets":[{"size":"A3"}]})");
    load("p.prt");
    load("d.drw");
    const std::string bytes = "{}\n";  // also a valid model, registry and profile file
    write(c.target, bytes);
    std::filesystem::permissions(dir + "/" + c.target,
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);

    size_t at = mark();
    winsim::set_last_error(0);
    EXPECT_EQ(c.write(dir), c.status) << transcript_text();
    EXPECT_EQ(read(c.target), bytes);
    std::vector<std::string> lines;  // the file lines (Excel says more of itself)
    for (const std::string& line : since(at))
        if (line.rfind("file ", 0) == 0) lines.push_back(line);
    if (c.line.empty()) {
        EXPECT_TRUE(lines.empty()) << transcript_text();
    } else {
        std::string want = c.line;
        if (want.find("WIN") != std::string::npos)
            want.replace(want.find("WIN"), 3, sim::utf8(winsim::to_windows(dir)));
        EXPECT_EQ(lines, std::vector<std::string>{want});
    }
    std::filesystem::permissions(dir + "/" + c.target, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

long excel_save(const std::string& t, const char* file) {
    long status = 0;
    exceltest::Exporter e;
    try {
        if (e.start()) {
            e.fill(L"T", {L"序号"}, {});
            e.save(win_of(t, file));
        }
    } catch (COleDispatchException* ex) {
        status = ex->m_scError;
        ex->Delete();
    }
    e.quit();
    return status;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyTarget,
    ::testing::Values(
        // The toolkit's exports: PRO_TK_CANT_WRITE, the name as given.
        Writer{"STEP", "p.stp",
               [](const std::string&) { return long(ProOutputFileWrite(part(), L"p.stp", PRO_STEP_FILE, 0, 0, 0, 0)); },
               PRO_TK_CANT_WRITE, "file not written p.stp"},
        Writer{"IGES", "p.igs",
               [](const std::string&) { return long(ProOutputFileMdlnameWrite(part(), L"p.igs", PRO_IGES_FILE, 0, 0, 0, 0)); },
               PRO_TK_CANT_WRITE, "file not written p.igs"},
        Writer{"SAT", "p.sat",
               [](const std::string&) { return long(ProOutputFileWrite(part(), L"p.sat", PRO_SAT_FILE, 0, 0, 0, 0)); },
               PRO_TK_CANT_WRITE, "file not written p.sat"},
        Writer{"IGES_3D", "p3.igs",
               [](const std::string&) {
                   return long(ProIntf3DFileWrite(part(), PRO_INTF_EXPORT_IGES, L"p3.igs", 0, nullptr, nullptr, nullptr,
                                                  nullptr));
               },
               PRO_TK_CANT_WRITE, "file not written p3.igs"},
        Writer{"PDF", "d.pdf", [](const std::string&) { return long(ProPDFExport(drawing(), L"d.pdf", nullptr)); },
               PRO_TK_CANT_WRITE, "file not written d.pdf"},
        Writer{"DWG", "d.dwg",
               [](const std::string& t) {
                   return long(Pro2dExport(PRO_DWG_FILE, win_of(t, "d.dwg").c_str(), drawing(), nullptr));
               },
               PRO_TK_CANT_WRITE, "file not written WIN\\d.dwg"},
        Writer{"DXF", "d.dxf", [](const std::string&) { return long(Pro2dExport(PRO_DXF_FILE, L"d", drawing(), nullptr)); },
               PRO_TK_CANT_WRITE, "file not written WIN\\d.dxf"},
        // Model files: a save and a backup write a new version, so a read-only
        // older one is never touched; a rename never takes a name a file has.
        Writer{"model_save", "p.prt.1", [](const std::string&) { return long(ProMdlSave(part())); }, PRO_TK_NO_ERROR,
               "file written p.prt.2"},
        Writer{"model_backup", "bk/p.prt.1",
               [](const std::string& t) { return long(ProMdlnameBackup(part(), win_of(t, "bk").c_str())); }, PRO_TK_NO_ERROR,
               "file written WIN\\bk\\p.prt.2"},
        Writer{"model_rename", "p9.prt.1", [](const std::string&) { return long(ProMdlnameRename(part(), L"P9")); },
               PRO_TK_E_FOUND, ""},
        // The Windows functions: ERROR_ACCESS_DENIED, nothing in the transcript.
        Writer{"CreateFileW_create_always", "w.bin",
               [](const std::string& t) {
                   HANDLE h = CreateFileW(win_of(t, "w.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                          nullptr);
                   if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
                   return windows(h != INVALID_HANDLE_VALUE);
               },
               kWindowsFailed + ERROR_ACCESS_DENIED, ""},
        Writer{"CreateFileW_open_for_writing", "w.bin",
               [](const std::string& t) {
                   HANDLE h = CreateFileW(win_of(t, "w.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
                   if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
                   return windows(h != INVALID_HANDLE_VALUE);
               },
               kWindowsFailed + ERROR_ACCESS_DENIED, ""},
        Writer{"CopyFileW", "copy.prt",
               [](const std::string& t) {
                   return windows(CopyFileW(win_of(t, "d.drw.1").c_str(), win_of(t, "copy.prt").c_str(), FALSE));
               },
               kWindowsFailed + ERROR_ACCESS_DENIED, ""},
        Writer{"MoveFileExW_replace", "moved.prt",
               [](const std::string& t) {
                   return windows(MoveFileExW(win_of(t, "d.drw.1").c_str(), win_of(t, "moved.prt").c_str(),
                                              MOVEFILE_REPLACE_EXISTING));
               },
               kWindowsFailed + ERROR_ACCESS_DENIED, ""},
        Writer{"DeleteFileW", "gone.txt", [](const std::string& t) { return windows(DeleteFileW(win_of(t, "gone.txt").c_str())); },
               kWindowsFailed + ERROR_ACCESS_DENIED, ""},
        Writer{"WritePrivateProfileStringW", "s.ini",
               [](const std::string& t) {
                   return windows(WritePrivateProfileStringW(L"S", L"k", L"v", win_of(t, "s.ini").c_str()));
               },
               kWindowsFailed + ERROR_ACCESS_DENIED, ""},
        Writer{"registry_file", "profile/registry.json",
               [](const std::string&) {
                   HKEY key = nullptr;
                   DWORD made = 0;
                   LSTATUS st = RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Brasswork", 0, nullptr, 0,
                                                KEY_ALL_ACCESS, nullptr, &key, &made);
                   if (st == ERROR_SUCCESS) RegCloseKey(key);
                   return st == ERROR_SUCCESS ? 0 : kWindowsFailed + st;
               },
               kWindowsFailed + ERROR_ACCESS_DENIED, ""},
        // The spreadsheet: Excel's "cannot access" error, and the line of its saves.
        Writer{"excel_SaveCopyAs", "t.xlsx", [](const std::string& t) { return excel_save(t, "t.xlsx"); },
               static_cast<long>(static_cast<SCODE>(0x800A03ECu)), "file not written t.xlsx"}),
    [](const ::testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

// A value written into an existing key fails alike once the registry file is
// read-only, and is not there afterwards.
TEST_F(ModelDir, ReadOnlyRegistryFileKeepsItsValues) {
    sim::settings().profile_dir = dir + "/profile";
    std::filesystem::create_directories(dir + "/profile");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Brasswork", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const wchar_t one[] = L"1";
    const DWORD bytes = 2 * 2;  // "1" and its end, two bytes a character as Windows counts
    ASSERT_EQ(RegSetValueExW(key, L"A", 0, REG_SZ, reinterpret_cast<const BYTE*>(one), bytes), ERROR_SUCCESS);
    std::string before = read("profile/registry.json");
    std::filesystem::permissions(dir + "/profile/registry.json", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(RegSetValueExW(key, L"B", 0, REG_SZ, reinterpret_cast<const BYTE*>(one), bytes),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(read("profile/registry.json"), before);
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"B", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

}  // namespace
