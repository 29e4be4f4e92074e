// Dialog tests: a text directory with one resource, dialogs created straight
// from the toolkit calls, and trails played against an open dialog.
#pragma once

#include <gtest/gtest.h>

#include <ProUI.h>
#include <ProUtil.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/player.h"

namespace uitest {

// Every kind of component the tools use; "bom_list" has the rename table's columns.
inline const char* kResource = R"((Dialog Tools
    (Components
        (Table       bom_list)
        (InputPanel  name_input)
        (OptionMenu  LevelOption)
        (OptionMenu  PtypeOption)
        (CheckButton ExportCheck)
        (CheckButton PlainCheck)
        (TextArea    RelTxtarea)
        (DrawingArea DrawingArea)
        (List        Items)
        (PushButton  Close))
    (Resources
        (bom_list.ColumnNames  "num" "old_name" "type" "new_name")
        (bom_list.ColumnLabels "序号" "原名称" "类型" "新名称")
        (name_input.Value      "tmpl")
        (LevelOption.Names     "0" "1" "2")
        (PtypeOption.Names     "整数" "实数")
        (ExportCheck.Set       True)
        (Items.Names           "a" "b" "c")))
)";

class DialogTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path cwd;  // the host's working directory is the process's: restored after

    void SetUp() override {
        cwd = std::filesystem::current_path();
        // A parameterised test's name holds "/": keep the folder one level deep so that it is removed whole.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir = std::filesystem::temp_directory_path() / ("bw_ui_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::create_directories(dir / "resource");
        write("resource/Tools.res", kResource);
        write("resource/BwQQ2.gif", "GIF89a");
        sim::reset_all();
        sim::set_test_text_dir(dir.string());
    }
    void TearDown() override {
        sim::set_test_text_dir("");
        sim::reset_all();
        std::error_code ec;
        std::filesystem::current_path(cwd, ec);
        std::filesystem::remove_all(dir, ec);
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel, std::ios::binary) << text;
    }

    // Plays a trail; answers the host's status and puts its error text in *err.
    int play(const std::string& trail, std::string* err = nullptr) {
        sim::HostOptions o;
        o.workdir = dir.string();
        std::ostringstream e;
        int status = sim::run_session(o, sim::parse_trail(trail, "t"), e);
        if (err) *err = e.str();
        return status;
    }

    // Transcript lines from the first that starts with `from`.
    static std::vector<std::string> lines_from(const std::string& from) {
        const auto& t = sim::transcript();
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].rfind(from, 0) == 0) return {t.begin() + static_cast<std::ptrdiff_t>(i), t.end()};
        return {};
    }
};

// Name arrays handed out by the host, read and released.
inline std::vector<std::string> take_names(int n, char** names) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(names[i]);
    if (names) ProStringarrayFree(names, n);
    return out;
}
inline std::vector<std::wstring> take_labels(int n, wchar_t** labels) {
    std::vector<std::wstring> out;
    for (int i = 0; i < n; ++i) out.push_back(labels[i]);
    if (labels) ProWstringarrayFree(labels, n);
    return out;
}
inline std::wstring take_text(wchar_t* w) {
    std::wstring s = w ? w : L"";
    if (w) ProWstringFree(w);
    return s;
}

}  // namespace uitest
