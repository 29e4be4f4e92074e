// The registry in the simulated profile.
#include <nlohmann/json.hpp>

#include "win_test_util.h"

namespace {

const wchar_t* kKey = L"Software\\PTC\\Creo_Parametric";

class RegistryTest : public wintest::WinTest {
protected:
    // The registry persists as JSON in the profile folder, so the tests can inspect what was
    // saved.
    std::string file() const { return sim::settings().profile_dir + "/registry.json"; }

    // Writes a REG_SZ value the way the plug-in does: size (length + 1) x 2.
    LSTATUS set(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
        HKEY h = nullptr;
        LSTATUS s = RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                    nullptr, &h, nullptr);
        if (s != ERROR_SUCCESS) return s;
        // The size counts the terminator in bytes, so "501" becomes (3 + 1) * 2 = 8.
        s = RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * 2));
        // The key is closed even when the set fails, so no handle is left open.
        RegCloseKey(h);
        return s;
    }

    // Reads the way the plug-in does: a zero-filled 200-byte buffer.
    LSTATUS get(const wchar_t* key, const wchar_t* name, std::wstring* text, DWORD* size_after = nullptr) {
        HKEY h = nullptr;
        LSTATUS s = RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &h);
        if (s != ERROR_SUCCESS) return s;
        // 200 bytes hold 99 characters and a terminator. Zero-filling the buffer lets text stop at
        // the first zero.
        wchar_t buf[100] = {};
        // size goes in as the buffer's capacity and comes back as the number of bytes the value
        // needs, even when the status is ERROR_MORE_DATA.
        DWORD size = 200, type = 0;
        s = RegQueryValueExW(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
        RegCloseKey(h);
        if (size_after) *size_after = size;
        if (s == ERROR_SUCCESS) {
            EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
            *text = buf;
        }
        return s;
    }
};

TEST_F(RegistryTest, ValuesPersistBetweenRuns) {
    EXPECT_EQ(set(kKey, L"BwReg", L"501"), ERROR_SUCCESS);
    // The next run of the host starts from nothing but the profile folder.
    sim::reset_all();
    // reset_all clears the settings too. Setting the same profile folder again forces the value to
    // come from registry.json.
    sim::settings().profile_dir = dir + "/profile";
    std::wstring text;
    EXPECT_EQ(get(kKey, L"BwReg", &text), ERROR_SUCCESS);
    EXPECT_EQ(text, L"501");
    auto saved = nlohmann::json::parse(wintest::read_bytes(file()));
    // Each hive nests its subkeys by name under "keys" and its values under "values", with the
    // text stored in "data".
    EXPECT_EQ(saved["HKEY_CURRENT_USER"]["keys"]["Software"]["keys"]["PTC"]["keys"]["Creo_Parametric"]["values"]
                   ["BwReg"]["data"],
              "501");
    // Another profile has its own registry.
    sim::settings().profile_dir = dir + "/other";
    // The new profile folder has no registry.json, so the key is not found there.
    EXPECT_EQ(get(kKey, L"BwReg", &text), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, CreatesMissingKeysAlongThePath) {
    HKEY h = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // is_live tracks open handles. A handle that has been closed once is invalid the second time.
    EXPECT_TRUE(sim::is_live("HKEY", h));
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    EXPECT_FALSE(sim::is_live("HKEY", h));
    EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);

    // Opening the path in lowercase finds the existing keys instead of creating new ones.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"software\\ptc", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    RegCloseKey(h);
    // Opening a missing key never creates it.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\PTC\\Other", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
}

// A value of L characters needs (L + 1) * 2 bytes. For 99 that is 200, which fits exactly. For 100
// it is 202, which yields ERROR_MORE_DATA along with the needed size.
TEST_F(RegistryTest, ReadBufferHolds99Characters) {
    struct Case {
        size_t length;
        LSTATUS status;
        DWORD size_after;
    } cases[] = {
        {0, ERROR_SUCCESS, 2},
        {3, ERROR_SUCCESS, 8},
        {99, ERROR_SUCCESS, 200},
        {100, ERROR_MORE_DATA, 202},
        {150, ERROR_MORE_DATA, 302},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::wstring value(c.length, L'5');
        ASSERT_EQ(set(kKey, L"BwReg", value), ERROR_SUCCESS);
        std::wstring text;
        DWORD size = 0;
        EXPECT_EQ(get(kKey, L"BwReg", &text, &size), c.status);
        EXPECT_EQ(size, c.size_after);
        if (c.status == ERROR_SUCCESS) {
            EXPECT_EQ(text, value);
        }
    }
}

TEST_F(RegistryTest, SizesCountUtf16Units) {
    // The emoji lies outside the Basic Multilingual Plane, so it takes two UTF-16 units. 中 takes
    // one.
    ASSERT_EQ(set(kKey, L"v", L"中😀"), ERROR_SUCCESS);
    HKEY h;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &h), ERROR_SUCCESS);
    DWORD size = 0;
    // A null buffer asks only for the size.
    EXPECT_EQ(RegQueryValueExW(h, L"v", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 8u);  // three UTF-16 units and the terminator
    RegCloseKey(h);
}

TEST_F(RegistryTest, NamesMatchWithoutRegardToCase) {
    ASSERT_EQ(set(kKey, L"BwReg", L"501"), ERROR_SUCCESS);
    // The key and the value name spelled in another case replace the same value.
    ASSERT_EQ(set(L"SOFTWARE\\ptc\\creo_parametric", L"BWREG", L"502"), ERROR_SUCCESS);
    std::wstring text;
    EXPECT_EQ(get(L"software\\PTC\\CREO_PARAMETRIC", L"bwreg", &text), ERROR_SUCCESS);
    EXPECT_EQ(text, L"502");
    auto saved = nlohmann::json::parse(wintest::read_bytes(file()));
    auto& key = saved["HKEY_CURRENT_USER"]["keys"]["Software"]["keys"]["PTC"]["keys"]["Creo_Parametric"];
    EXPECT_EQ(key["values"].size(), 1u);
    EXPECT_TRUE(key["values"].contains("BwReg"));  // the first spelling stays
}

TEST_F(RegistryTest, AccessRightsAndOtherHives) {
    ASSERT_EQ(set(kKey, L"BwReg", L"501"), ERROR_SUCCESS);
    HKEY h;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &h), ERROR_SUCCESS);
    const std::wstring text = L"x";
    // A handle opened with KEY_READ refuses writes.
    EXPECT_EQ(RegSetValueExW(h, L"BwReg", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), 4),
              ERROR_ACCESS_DENIED);
    RegCloseKey(h);
    // Hives are separate, so the value set under HKEY_CURRENT_USER is not found under
    // HKEY_LOCAL_MACHINE.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, MalformedFileReadsAsEmptyAndIsReportedOnce) {
    wintest::write_bytes(file(), "{\"HKEY_CURRENT_USER\": {\"keys\": [1, 2]}");
    std::wstring text;
    testing::internal::CaptureStderr();
    // The second read must not report the error again: the file name's first and last positions in
    // the output must coincide.
    EXPECT_EQ(get(kKey, L"BwReg", &text), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(get(kKey, L"BwReg", &text), ERROR_FILE_NOT_FOUND);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("registry.json"), std::string::npos);
    EXPECT_EQ(err.find("registry.json"), err.rfind("registry.json"));

    // A set after a malformed read still succeeds and saves a new file.
    EXPECT_EQ(set(kKey, L"BwReg", L"501"), ERROR_SUCCESS);
    EXPECT_EQ(get(kKey, L"BwReg", &text), ERROR_SUCCESS);
    EXPECT_EQ(text, L"501");
    EXPECT_TRUE(wintest::exists(file() + ".bad"));  // the broken file is kept aside
}

TEST_F(RegistryTest, InjectedStatusAnswersAtOnce) {
    sim::inject("RegOpenKeyExW", ERROR_ACCESS_DENIED);
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &h), ERROR_ACCESS_DENIED);
    sim::inject("RegSetValueExW", ERROR_ACCESS_DENIED);
    EXPECT_EQ(set(kKey, L"BwReg", L"501"), ERROR_ACCESS_DENIED);
    // An empty live_counts shows that no handle stayed open, including the one set created before
    // its write failed.
    EXPECT_TRUE(sim::live_counts().empty());
}

}  // namespace
