// The current drawing exported to DWG or PDF, one file per sheet, into the
// desktop or a chosen folder, silently.
#include <gtest/gtest.h>

#include <filesystem>

#include "bwtest.h"

using bwtest::Host;
using bwtest::Session;

namespace {

void Drawing(Host& h, int sheets, const std::string& dwg_dir, const std::string& pdf_dir) {
    std::string list;
    for (int i = 0; i < sheets; ++i) list += std::string(i ? "," : "") + "{\"size\":\"A3\"}";
    h.write("work/a.drw.1", "{\"sheets\":[" + list + "],\"current_sheet\":1}");
    h.write("plugin/BWconfig/BwConfig.ini", "[BwExportDwgDIr]\r\nvalue=" + dwg_dir + "\r\n[BwExportPdfDIr]\r\nvalue=" +
                                                pdf_dir + "\r\n");
    h.write("profile/Desktop/.keep", "");
    h.write("out/.keep", "");
}

std::string Files(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename() != ".keep") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string s;
    for (auto& n : names) s += (s.empty() ? "" : " ") + n;
    return s;
}

void Quiet(const Session& r) {
    EXPECT_TRUE(r.starting("box").empty()) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

class DrawingExport : public ::testing::TestWithParam<std::string> {};

TEST_P(DrawingExport, OneFilePerSheetOnTheDesktop) {
    struct Case {
        int sheets;
        const char* files;  // sorted
    };
    const Case cases[] = {{1, "A.dwg A.pdf"}, {3, "A-1.dwg A-1.pdf A-2.dwg A-2.pdf A-3.dwg A-3.pdf"}};
    for (const Case& c : cases) {
        Host h(GetParam());
        Drawing(h, c.sheets, "deskTop", "deskTop");
        Session r = h.play("click OK\nopen a.drw\npress BwExportDwg\npress BwExportPdf\nshow drawing\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(Files(h.profile + "/Desktop"), c.files) << r.text();
        EXPECT_FALSE(h.exists("work/temp.pdf"));
        EXPECT_TRUE(r.has("option dwg_export_format \"2000\"")) << r.text();
        // Each PDF holds its own sheet, with the options of the command.
        auto pdfs = r.containing("(PDF of A.DRW");
        ASSERT_EQ(pdfs.size(), size_t(c.sheets)) << r.text();
        for (int i = 0; i < c.sheets; ++i) {
            EXPECT_NE(pdfs[i].find("temp.pdf (PDF of A.DRW, sheets " + std::to_string(c.sheets) + ", current sheet " +
                                   std::to_string(i + 1) + ", int 0 0, int 1 2, bool 5 off, bool 25 on)"),
                      std::string::npos)
                << pdfs[i];
        }
        EXPECT_TRUE(r.has("drawing A.DRW models none current-sheet 1")) << r.text();  // the user's sheet again
        Quiet(r);
    }
}

TEST_P(DrawingExport, SettingValuesIgnoreCaseAndSpaces) {
    struct Case {
        const char* value;
        const char* trail;  // user answers after the command
        const char* folder;  // relative to root; empty: nothing written
    };
    const Case cases[] = {
        {"DESKTOP", "", "profile/Desktop"},     {" desk Top ", "", "profile/Desktop"},
        {"byuser", "choose ../out\n", "out"},   {" BY User", "choose ../out\n", "out"},
        {"byUser", "cancel\n", ""},             {"", "", ""},
        {"somewhere", "", ""},
    };
    for (const Case& c : cases) {
        for (const char* command : {"BwExportDwg", "BwExportPdf"}) {
            Host h(GetParam());
            Drawing(h, 1, c.value, c.value);
            Session r = h.play(std::string("click OK\nopen a.drw\npress ") + command + "\n" + c.trail);
            ASSERT_EQ(r.status, 0) << r.text();
            bool dwg = std::string(command) == "BwExportDwg";
            bool chooser = std::string(c.trail).size() > 0;
            EXPECT_EQ(r.starting("chooser folder").size(), chooser ? 1u : 0u) << r.text();
            if (chooser) {
                EXPECT_TRUE(r.starting(std::string("chooser folder \"") +
                                       (dwg ? "请选择DWG文件导出位置" : "请选择PDF文件导出位置") + "\"")
                                .size() == 1)
                    << r.text();
            }
            std::string expected = *c.folder ? (dwg ? "A.dwg" : "A.pdf") : "";
            EXPECT_EQ(Files(h.root + "/profile/Desktop"), std::string(c.folder) == "profile/Desktop" ? expected : "")
                << c.value << " " << r.text();
            EXPECT_EQ(Files(h.root + "/out"), std::string(c.folder) == "out" ? expected : "") << c.value;
            // The DWG command sets the host's DWG version even when it exports nothing.
            EXPECT_EQ(r.has("option dwg_export_format \"2000\""), dwg) << r.text();
            if (!*c.folder) {
                EXPECT_TRUE(r.starting("file written").empty()) << r.text();
            }
            Quiet(r);
        }
    }
}

TEST_P(DrawingExport, DwgFormatOptionKeptWhenSet) {
    Host h(GetParam());
    Drawing(h, 1, "deskTop", "");
    h.write("config.pro", "dwg_export_format 2013\n");
    h.options.config = h.root + "/config.pro";
    Session r = h.play("click OK\nopen a.drw\npress BwExportDwg\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_TRUE(r.starting("option dwg_export_format").empty()) << r.text();
    EXPECT_EQ(Files(h.profile + "/Desktop"), "A.dwg");
    Quiet(r);
}

// The desktop file of the transcript, backslashes escaped.
std::string DesktopFile(const Host& h, const std::string& name) {
    std::string w = "Z:" + h.profile + "/Desktop/" + name;
    std::string quoted;
    for (char c : w) quoted += c == '/' ? std::string("\\\\") : std::string(1, c);
    return quoted;
}

bool NewPdf(const std::string& bytes) { return bytes.rfind("PDF of A.DRW", 0) == 0; }

// Exporting again replaces the stale PDF; a temp.pdf of the user's is left alone.
TEST_P(DrawingExport, ReexportReplacesTheOldPdfAndSparesTheUsersTemp) {
    struct Case {
        int sheets;
        std::vector<std::string> user_temps;  // in the working directory
        const char* written;                  // the temporary name the export used
        const char* work_files;               // afterwards
    };
    const Case cases[] = {{1, {}, "work\\temp.pdf (", "a.drw.1"},
                          {1, {"temp.pdf"}, "work\\temp(2).pdf (", "a.drw.1 temp.pdf"},
                          {3, {"temp.pdf", "TEMP(2).PDF"}, "work\\temp(3).pdf (", "TEMP(2).PDF a.drw.1 temp.pdf"}};
    for (const Case& c : cases) {
        Host h(GetParam());
        Drawing(h, c.sheets, "", "deskTop");
        std::vector<std::string> names = {"A.pdf"};
        if (c.sheets > 1) names = {"A-1.pdf", "A-2.pdf", "A-3.pdf"};
        for (auto& n : names) h.write("profile/Desktop/" + n, "old");
        for (auto& t : c.user_temps) h.write("work/" + t, "mine");
        Session r = h.play("click OK\nopen a.drw\npress BwExportPdf\n");
        ASSERT_EQ(r.status, 0) << r.text();
        for (auto& n : names) EXPECT_TRUE(NewPdf(h.read("profile/Desktop/" + n))) << n << " " << r.text();
        for (auto& t : c.user_temps) EXPECT_EQ(h.read("work/" + t), "mine") << t;
        EXPECT_EQ(Files(h.workdir), c.work_files);
        EXPECT_EQ(r.containing(c.written).size(), size_t(c.sheets)) << r.text();
        Quiet(r);
    }
}

// A read-only DWG on the desktop, or a folder of its name, is not written
// over: the export is written to a temporary name, the old one cannot be
// replaced and stays as it was, and the new file is kept beside it, as the
// PDF export does.
TEST_P(DrawingExport, AReadOnlyDwgKeepsItsBytes) {
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder holds the name" : "read-only");
        Host h(GetParam());
        Drawing(h, 1, "deskTop", "");
        h.write(folder ? "profile/Desktop/A.dwg/.keep" : "profile/Desktop/A.dwg", "old");
        Session r = h.play(std::string("click OK\nopen a.drw\n") +
                           (folder ? "" : "readonly ../profile/Desktop/A.dwg\n") + "press BwExportDwg\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(h.read(folder ? "profile/Desktop/A.dwg/.keep" : "profile/Desktop/A.dwg"), "old");
        EXPECT_EQ(h.read("profile/Desktop/A(2).dwg").rfind("DWG export of A.DRW", 0), 0u);
        // Not set aside under another name either, and the user is told.
        EXPECT_EQ(Files(h.profile + "/Desktop"), "A(2).dwg A.dwg") << r.text();
        EXPECT_EQ(r.starting("box "),
                  std::vector<std::string>{"box product \"\\t原DWG文件无法替换（只读或已被其他程序打开），新文件已另存为：\\n" +
                                           DesktopFile(h, "A(2).dwg") + "\\t\" caption \"Brasswork 设计工具\""})
            << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// The DWG is written to a temporary name and replaces the earlier file only
// once it is there: the user's file is never moved away, whatever the
// system refuses, and no temporary file is left without a word.
TEST_P(DrawingExport, DwgExportNeverMovesTheUsersFile) {
    struct Case {
        const char* what;
        int sheets;
        const char* fail;   // trail lines before the command
        const char* after;  // the desktop afterwards
        bool replaced;      // the earlier file holds the new export
        std::vector<std::string> missed, stray;
    };
    const Case cases[] = {
        {"export and every move refused", 3, "fail Pro2dExport -1\nfail MoveFileExW 5\n", "A-1.dwg", false,
         {"A-1.dwg", "A-2.dwg", "A-3.dwg"}, {}},
        {"delete refused", 1, "fail DeleteFileW 5\n", "A.dwg", true, {}, {}},
        {"move and delete refused", 1, "fail MoveFileExW 5\nfail DeleteFileW 5\n", "A.dwg temp.dwg", false, {"A.dwg"},
         {"temp.dwg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h(GetParam());
        Drawing(h, c.sheets, "deskTop", "");
        const std::string earlier = c.sheets == 1 ? "A.dwg" : "A-1.dwg";
        h.write("profile/Desktop/" + earlier, "old");
        Session r = h.play(std::string("click OK\nopen a.drw\n") + c.fail + "press BwExportDwg\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(Files(h.profile + "/Desktop"), c.after) << r.text();
        if (c.replaced)
            EXPECT_EQ(h.read("profile/Desktop/" + earlier).rfind("DWG export of A.DRW", 0), 0u);
        else
            EXPECT_EQ(h.read("profile/Desktop/" + earlier), "old");
        std::string text;
        auto lines = [&](const std::vector<std::string>& files) {
            std::string s;
            for (const std::string& f : files) s += "\\n" + DesktopFile(h, f);
            return s;
        };
        if (!c.missed.empty()) text += "以下DWG文件未能导出：" + lines(c.missed);
        if (!c.stray.empty()) text += "\\n以下临时文件无法删除：" + lines(c.stray);
        std::vector<std::string> boxes;
        if (!text.empty()) boxes.push_back("box product \"\\t" + text + "\\t\" caption \"Brasswork 设计工具\"");
        EXPECT_EQ(r.starting("box "), boxes) << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// A sheet the host will not make current is not exported as another sheet:
// both commands name its file, and sheet 1, current already, is written.
TEST_P(DrawingExport, SheetThatCannotBeMadeCurrentIsNamed) {
    Host h(GetParam());
    Drawing(h, 3, "deskTop", "deskTop");
    Session r = h.play("click OK\nopen a.drw\nfail ProDrawingCurrentSheetSet -1\npress BwExportDwg\npress BwExportPdf\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(Files(h.profile + "/Desktop"), "A-1.dwg A-1.pdf") << r.text();
    EXPECT_NE(h.read("profile/Desktop/A-1.pdf").find("current sheet 1"), std::string::npos);
    std::vector<std::string> boxes;
    for (const char* kind : {"DWG", "PDF"}) {
        std::string ext = kind == std::string("DWG") ? ".dwg" : ".pdf";
        boxes.push_back("box product \"\\t以下" + std::string(kind) + "文件未能导出：\\n" + DesktopFile(h, "A-2" + ext) +
                        "\\n" + DesktopFile(h, "A-3" + ext) + "\\t\" caption \"Brasswork 设计工具\"");
    }
    EXPECT_EQ(r.starting("box "), boxes) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

// An old PDF that cannot be replaced stays; the new one is kept under the
// first free numbered name, and the user is told where.
TEST_P(DrawingExport, AnOldPdfThatCannotBeReplacedKeepsTheNewOneBeside) {
    struct Case {
        const char* what;
        int sheets;
        const char* old_name;  // on the desktop, holding "old"
        const char* taken;     // another file of the user's on the desktop, or ""
        const char* trail;     // before the command
        const char* kept;
    };
    const Case cases[] = {
        {"read-only", 1, "A.pdf", "", "readonly ../profile/Desktop/A.pdf\n", "A(2).pdf"},
        {"held open", 1, "A.pdf", "", "lock ../profile/Desktop/A.pdf\n", "A(2).pdf"},
        {"read-only, first number taken", 1, "A.pdf", "A(2).pdf", "readonly ../profile/Desktop/A.pdf\n", "A(3).pdf"},
        {"one sheet of three", 3, "A-2.pdf", "", "readonly ../profile/Desktop/A-2.pdf\n", "A-2(2).pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h(GetParam());
        Drawing(h, c.sheets, "", "deskTop");
        h.write(std::string("profile/Desktop/") + c.old_name, "old");
        if (*c.taken) h.write(std::string("profile/Desktop/") + c.taken, "theirs");
        h.write("work/temp.pdf", "mine");
        Session r = h.play(std::string("click OK\nopen a.drw\n") + c.trail + "press BwExportPdf\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(h.read(std::string("profile/Desktop/") + c.old_name), "old");
        if (*c.taken) {
            EXPECT_EQ(h.read(std::string("profile/Desktop/") + c.taken), "theirs");
        }
        EXPECT_TRUE(NewPdf(h.read(std::string("profile/Desktop/") + c.kept))) << r.text();
        EXPECT_EQ(h.read("work/temp.pdf"), "mine");
        EXPECT_EQ(Files(h.workdir), "a.drw.1 temp.pdf");
        EXPECT_EQ(r.starting("box "),
                  std::vector<std::string>{"box product \"\\t原PDF文件无法替换（只读或已被其他程序打开），新文件已另存为：\\n" +
                                           DesktopFile(h, c.kept) + "\\t\" caption \"Brasswork 设计工具\""})
            << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// A PDF the host does not write, or that cannot be put anywhere, is named;
// the old file stays and no temporary file is left.
TEST_P(DrawingExport, APdfThatCannotBeWrittenIsNamed) {
    for (const char* refused : {"fail ProPDFExport -1\n", "fail MoveFileExW 5\n"}) {
        SCOPED_TRACE(refused);
        Host h(GetParam());
        Drawing(h, 1, "", "deskTop");
        h.write("profile/Desktop/A.pdf", "old");
        Session r = h.play(std::string("click OK\nopen a.drw\n") + refused + "press BwExportPdf\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_EQ(Files(h.profile + "/Desktop"), "A.pdf");
        EXPECT_EQ(h.read("profile/Desktop/A.pdf"), "old");
        EXPECT_EQ(Files(h.workdir), "a.drw.1");
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box product \"\\t以下PDF文件未能导出：\\n" +
                                                                DesktopFile(h, "A.pdf") +
                                                                "\\t\" caption \"Brasswork 设计工具\""})
            << r.text();
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
    }
}

// A DWG file the host refuses, or says it wrote but did not, is named, as
// the PDF export names its own; a file an earlier export left at the path
// stays as it was and is never taken for the new one. A good export after
// them stays silent and replaces the earlier files.
TEST_P(DrawingExport, DwgFilesNotWrittenAreNamed) {
    struct Case {
        const char* what;
        int sheets;
        std::vector<std::string> earlier;  // on the desktop: files holding "old", a folder ending in "/"
        const char* fail;                  // what the host answers Pro2dExport; "" it writes
        std::vector<std::string> missed;   // named in the box, in order
    };
    const Case cases[] = {
        {"refused, three sheets", 3, {"A-2.dwg"}, "-1", {"A-1.dwg", "A-2.dwg", "A-3.dwg"}},
        {"said written, nothing there", 1, {"A.dwg"}, "done", {"A.dwg"}},
        {"said written, nothing there, three sheets", 3, {"A-1.dwg", "A-3.dwg"}, "done", {"A-1.dwg", "A-2.dwg", "A-3.dwg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host h(GetParam());
        Drawing(h, c.sheets, "deskTop", "");
        std::string before;  // the desktop before, sorted
        for (const std::string& e : c.earlier) {
            if (e.back() == '/')
                h.write("profile/Desktop/" + e + ".keep", "");
            else
                h.write("profile/Desktop/" + e, "old");
            before += (before.empty() ? "" : " ") + e.substr(0, e.find('/'));
        }
        std::string fail = *c.fail ? std::string("fail Pro2dExport ") + c.fail + "\n" : "";
        Session r = h.play("click OK\nopen a.drw\n" + fail + "press BwExportDwg\nshow drawing\n");
        ASSERT_EQ(r.status, 0) << r.text();
        std::string named;
        for (const std::string& m : c.missed) named += (named.empty() ? "" : "\\n") + DesktopFile(h, m);
        EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box product \"\\t以下DWG文件未能导出：\\n" + named +
                                                                "\\t\" caption \"Brasswork 设计工具\""})
            << r.text();
        EXPECT_TRUE(r.has("drawing A.DRW models none current-sheet 1")) << r.text();  // the user's sheet again
        EXPECT_EQ(Files(h.profile + "/Desktop"), before) << r.text();
        for (const std::string& e : c.earlier) {
            if (e.back() != '/') {
                EXPECT_EQ(h.read("profile/Desktop/" + e), "old") << e;
            }
        }
        EXPECT_TRUE(r.starting("leak").empty()) << r.text();
        if (!*c.fail) continue;

        // The host writes again: every sheet replaces what was there, silently.
        Session again = h.play("click OK\nopen a.drw\npress BwExportDwg\n");
        ASSERT_EQ(again.status, 0) << again.text();
        std::string files;
        for (int i = 1; i <= c.sheets; ++i) {
            std::string f = c.sheets == 1 ? "A.dwg" : "A-" + std::to_string(i) + ".dwg";
            files += (files.empty() ? "" : " ") + f;
            EXPECT_EQ(h.read("profile/Desktop/" + f).rfind("DWG export of A.DRW", 0), 0u) << f;
        }
        EXPECT_EQ(Files(h.profile + "/Desktop"), files) << again.text();
        Quiet(again);
    }
}

TEST_P(DrawingExport, ChineseDrawingNameReachesTheFinalPdf) {
    Host h(GetParam());
    Drawing(h, 1, "", "deskTop");
    h.write("work/零件.drw.1", "{\"sheets\":[{\"size\":\"A4\"}]}");
    Session r = h.play("click OK\nopen 零件.drw\npress BwExportPdf\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(Files(h.profile + "/Desktop"), "零件.pdf") << r.text();
    EXPECT_FALSE(h.exists("work/temp.pdf"));
    Quiet(r);
}

// Without its option set the PDF export writes nothing and says why.
TEST_P(DrawingExport, PdfOptionsThatCannotBeMadeWriteNothing) {
    Host h(GetParam());
    Drawing(h, 2, "deskTop", "deskTop");
    Session r = h.play("click OK\nopen a.drw\nfail ProPDFoptionsAlloc -1\npress BwExportPdf\n");
    ASSERT_EQ(r.status, 0) << r.text();
    EXPECT_EQ(Files(h.profile + "/Desktop"), "") << r.text();
    EXPECT_FALSE(h.exists("work/temp.pdf"));
    EXPECT_EQ(r.starting("box "), std::vector<std::string>{"box plain \"ProPDFoptions Alloc error\""}) << r.text();
    EXPECT_TRUE(r.starting("leak").empty()) << r.text();
}

TEST_P(DrawingExport, NoCurrentModelDoesNothing) {
    for (const char* command : {"BwExportDwg", "BwExportPdf"}) {
        Host h(GetParam());
        Drawing(h, 2, "deskTop", "deskTop");
        h.options.failures.push_back({"ProMdlCurrentGet", -4});
        Session r = h.play(std::string("click OK\nopen a.drw\npress ") + command + "\n");
        ASSERT_EQ(r.status, 0) << r.text();
        EXPECT_TRUE(r.starting("option").empty()) << r.text();
        EXPECT_TRUE(r.starting("file written").empty()) << r.text();
        EXPECT_EQ(Files(h.profile + "/Desktop"), "");
        Quiet(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, DrawingExport, ::testing::ValuesIn(bwtest::deliverables()));

}  // namespace
