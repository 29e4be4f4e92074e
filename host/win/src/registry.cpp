// HKEY_CURRENT_USER in the simulated profile: <profile_dir>/registry.json,
// read at every call and written after every change, so that what one run
// of the host stores the next run finds.
//
//   {"HKEY_CURRENT_USER": {"keys": {"Software": {"keys": {...},
//                                                "values": {"BwReg": {"type": "REG_SZ", "data": "501"}}}}}}
//
// REG_SZ data is the text without its terminator ("terminated": false marks
// a value written without one), REG_DWORD a number, other types hex bytes.
// Names keep the spelling they were created with and match without regard
// to case.
#include "winsim.h"

#include <sim/file_rights.h>
#include <sim/host.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace winsim {
namespace {

using json = nlohmann::json;
// The single hive with content. walk adds its node to the JSON root on first use, so a missing
// file or a root without it behaves like an empty hive.
constexpr const char* kHive = "HKEY_CURRENT_USER";
// Checked by RegCreateKeyExW against the parent handle's access before a missing key may be
// created. A parent opened without this bit can open existing subkeys but cannot create new ones.
constexpr REGSAM kCreateSubKey = 0x0004;

// An opened key as a path, not a pointer into JSON. Each call resolves the path again against a
// fresh load, so a key removed from the file between calls answers ERROR_KEY_DELETED.
struct KeyHandle {
    std::vector<std::string> path;  // stored spelling, below HKEY_CURRENT_USER
    // The access mask asked for when the handle was opened. Query needs KEY_QUERY_VALUE, set needs
    // KEY_SET_VALUE and create needs kCreateSubKey.
    REGSAM sam;
};

// Held for every registry call, so g_keys and g_reported are never touched concurrently. It also
// keeps one call's load, change and save from interleaving with another's.
std::mutex g_mutex;
// The HKEY handed to the plug-in is the address of its KeyHandle. It stays unique while the entry
// lives, and after RegCloseKey erases it the value is no longer found.
std::map<HKEY, std::unique_ptr<KeyHandle>> g_keys;
// Keyed by file and a hash of the content, so the same broken content is reported once, while a
// changed broken file is reported again.
std::set<std::pair<std::string, size_t>> g_reported;  // malformed files already reported

struct Reset {
    // Registered during static initialization. A host reset forgets every open handle, so handles
    // kept across it answer ERROR_INVALID_HANDLE; the file itself is untouched.
    Reset() {
        sim::register_reset([] {
            std::lock_guard<std::mutex> hold(g_mutex);
            g_keys.clear();
        });
    }
} reset_registry;

// One call's view of the file: loaded fresh, changed in memory, then written whole by save. An
// empty file name means no profile folder, and save refuses it.
struct Store {
    std::string file;
    json root = json::object();
    // Set only when the file existed but failed to parse or validate. save then moves the old file
    // aside before replacing it.
    bool malformed = false;
};

// Names written for these types. Any other type is stored as its number, and parse_type accepts
// both forms.
const std::pair<DWORD, const char*> kTypeNames[] = {
    {REG_NONE, "REG_NONE"}, {REG_SZ, "REG_SZ"}, {REG_EXPAND_SZ, "REG_EXPAND_SZ"},
    {REG_BINARY, "REG_BINARY"}, {REG_DWORD, "REG_DWORD"},
};

// REG_SZ gives "REG_SZ"; a type missing from kTypeNames, such as 7, gives the number 7.
json type_json(DWORD type) {
    for (const auto& t : kTypeNames)
        if (t.first == type) return t.second;
    return type;
}

// Negative numbers, fractions and unknown names fail, and valid_node then rejects the whole file.
bool parse_type(const json& j, DWORD* type) {
    if (j.is_number_unsigned()) {
        *type = j.get<DWORD>();
        return true;
    }
    if (j.is_string())
        for (const auto& t : kTypeNames)
            if (j.get<std::string>() == t.second) {
                *type = t.first;
                return true;
            }
    return false;
}

bool is_text(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// Two lowercase digits per byte, high nibble first: bytes 0x1F 0xA0 give "1fa0".
std::string to_hex(const BYTE* data, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(digits[data[i] >> 4]);
        s.push_back(digits[data[i] & 15]);
    }
    return s;
}

// Inverse of to_hex, accepting either letter case. "1fa" fails on odd length and "1g" on a bad
// digit; out may keep partial bytes after a failure.
bool from_hex(const std::string& s, std::string* out) {
    if (s.size() % 2) return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out->clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = digit(s[i]), lo = digit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

// A stored value as Windows hands it out.
struct Value {
    DWORD type = REG_NONE;
    std::wstring text;        // text types
    // False when the stored text had no trailing NUL. Query then leaves the terminator out of both
    // the size and the copied data.
    bool terminated = true;   // text types
    std::string bytes;        // other types
};

// On success v holds the type and either text or bytes. A failure makes RegQueryValueExW report
// the value as missing and valid_node reject the file.
bool decode_value(const json& j, Value* v) {
    if (!j.is_object() || !j.contains("type") || !j.contains("data") || !parse_type(j["type"], &v->type))
        return false;
    const json& data = j["data"];
    if (is_text(v->type)) {
        if (!data.is_string()) return false;
        v->text = sim::wide(data.get<std::string>());
        // Only an explicit boolean false marks text as unterminated. A missing or non-boolean flag
        // counts as terminated.
        v->terminated = !(j.contains("terminated") && j["terminated"].is_boolean() && !j["terminated"].get<bool>());
        return true;
    }
    // A DWORD stored as a JSON number becomes its four bytes in host order. A DWORD stored as a
    // hex string falls through to the last line like any other type.
    if (v->type == REG_DWORD && data.is_number_unsigned()) {
        uint64_t n = data.get<uint64_t>();
        // Numbers wider than 32 bits are refused, not truncated.
        if (n > 0xFFFFFFFFu) return false;
        auto d = static_cast<DWORD>(n);
        v->bytes.assign(reinterpret_cast<const char*>(&d), sizeof d);
        return true;
    }
    return data.is_string() && from_hex(data.get<std::string>(), &v->bytes);
}

// Turns what RegSetValueExW receives into the JSON form that decode_value reads back.
json encode_value(DWORD type, const BYTE* data, DWORD size) {
    json j = {{"type", type_json(type)}};
    if (is_text(type)) {
        // Wide text arrives as wchar_t; its size counts two bytes a character.
        std::wstring text(size / 2, L'\0');
        if (!text.empty()) std::memcpy(text.data(), data, text.size() * sizeof(wchar_t));
        // At most one trailing NUL is removed and recorded. Size 6 gives three wchar_t: if the
        // third is NUL, two are stored; otherwise all three are stored with "terminated": false.
        bool terminated = !text.empty() && text.back() == L'\0';
        if (terminated) text.pop_back();
        j["data"] = sim::utf8(text);
        if (!terminated) j["terminated"] = false;
    } else if (type == REG_DWORD && size == 4) {
        DWORD d;
        std::memcpy(&d, data, 4);
        j["data"] = d;
    } else {
        j["data"] = to_hex(data, size);
    }
    return j;
}

// Checks the whole tree below the hive recursively. One undecodable value anywhere makes load
// treat the entire file as empty.
bool valid_node(const json& node) {
    if (!node.is_object()) return false;
    if (node.contains("keys")) {
        if (!node["keys"].is_object()) return false;
        for (const auto& child : node["keys"])
            if (!valid_node(child)) return false;
    }
    if (node.contains("values")) {
        if (!node["values"].is_object()) return false;
        // Scratch only; the decoded content is thrown away.
        Value v;
        for (const auto& value : node["values"])
            if (!decode_value(value, &v)) return false;
    }
    return true;
}

// Reads the file on every call with no caching, so changes by other runs or tests are seen at
// once. No profile folder or no file gives an empty store without setting malformed.
Store load() {
    Store st;
    const std::string& dir = sim::settings().profile_dir;
    if (dir.empty()) return st;
    st.file = dir + "/registry.json";
    std::ifstream in(st.file, std::ios::binary);
    if (!in) return st;
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // With false as the third argument, bad JSON yields a discarded value instead of throwing.
    json root = json::parse(content, nullptr, false);
    if (!root.is_discarded() && root.is_object() && (!root.contains(kHive) || valid_node(root[kHive]))) {
        st.root = std::move(root);
        return st;
    }
    st.malformed = true;
    // Runs under g_mutex, because every caller of load holds it.
    if (g_reported.emplace(st.file, std::hash<std::string>{}(content)).second)
        std::cerr << "registry: " << st.file << " is not a valid registry file; it is read as empty\n";
    return st;
}

// Answers false when there is no profile folder, the host marks the file as not writable, or any
// write step fails. Callers turn false into ERROR_ACCESS_DENIED.
bool save(const Store& st) {
    // A read-only registry file keeps its bytes: the write is refused.
    if (st.file.empty() || !sim::may_write(st.file)) return false;
    std::error_code ec;
    std::filesystem::create_directories(sim::settings().profile_dir, ec);
    // The rename's result is ignored; if it fails, the broken file is simply overwritten below.
    if (st.malformed) std::rename(st.file.c_str(), (st.file + ".bad").c_str());  // keep it for a look
    // The content goes to a temporary file that is renamed over the real one, so a reader never
    // sees half-written content; a failed write leaves the old file in place.
    std::string tmp = st.file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        // Two-space indent. Invalid UTF-8 in names or text is replaced instead of throwing from
        // dump.
        out << st.root.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
        if (!out.flush()) return false;
    }
    return std::rename(tmp.c_str(), st.file.c_str()) == 0;
}

// The member of obj whose name matches without regard to case, exact spelling first.
json::iterator find_name(json& obj, const std::string& name) {
    // The exact spelling wins. Otherwise the first case-insensitive match in the object's
    // iteration order is taken.
    auto exact = obj.find(name);
    if (exact != obj.end()) return exact;
    std::wstring want = sim::wide(name);
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (iequal(sim::wide(it.key()), want)) return it;
    return obj.end();
}

// Follows path from the hive; creates missing keys when asked. Answers
// nullptr for a missing key; *spelled receives the stored spelling.
json* walk(Store& st, const std::vector<std::string>& path, bool create, bool* created,
           std::vector<std::string>* spelled) {
    // Read-only walks also add the hive in memory, but read paths never save, so the file stays as
    // it was.
    if (!st.root.contains(kHive)) st.root[kHive] = json::object();  // the hive always exists
    json* node = &st.root[kHive];
    for (const std::string& name : path) {
        if (!node->contains("keys")) {
            // Without create, a key with no "keys" member has no children, so the next name is
            // missing.
            if (!create) return nullptr;
            (*node)["keys"] = json::object();
        }
        json& keys = (*node)["keys"];
        auto it = find_name(keys, name);
        if (it == keys.end()) {
            if (!create) return nullptr;
            // A new key keeps the spelling it was asked for; later lookups find it in any case.
            keys[name] = json::object();
            it = keys.find(name);
            // Only ever set, never cleared, so it tells whether any key along the path was new.
            if (created) *created = true;
        }
        // Opening "software\myapp" when the file holds "Software" and "MyApp" collects
        // {"Software", "MyApp"}, and the handle keeps the stored spelling.
        if (spelled) spelled->push_back(it.key());
        node = &*it;
    }
    return node;
}

// Empty components are skipped: "a\\b\" gives {"a", "b"}. Null or "" gives no parts, so the
// caller's path names the base key itself.
std::vector<std::string> split_key(LPCWSTR sub_key) {
    std::vector<std::string> parts;
    if (!sub_key) return parts;
    std::wstring s = sub_key;
    // The <= bound takes the text after the last separator. start then moves past size and the
    // loop ends.
    for (size_t start = 0; start <= s.size();) {
        size_t end = s.find(L'\\', start);
        if (end == std::wstring::npos) end = s.size();
        if (end > start) parts.push_back(sim::utf8(s.substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

// The fixed range of predefined hive handles. Closing one does nothing, and only HKEY_CURRENT_USER
// among them has content.
bool predefined(HKEY key) {
    auto v = reinterpret_cast<uintptr_t>(key);
    return v >= 0x80000000u && v <= 0x80000006u;
}

// The path and access of a key handle. Only HKEY_CURRENT_USER has content;
// other hives are empty and read-only.
enum class Base { current_user, other_hive, invalid };
// Fills path only for handles opened here; callers pass an empty path, so HKEY_CURRENT_USER means
// the hive root.
Base base_of(HKEY key, std::vector<std::string>* path, REGSAM* sam) {
    if (key == HKEY_CURRENT_USER) {
        *sam = KEY_ALL_ACCESS;
        return Base::current_user;
    }
    if (predefined(key)) return Base::other_hive;
    auto it = g_keys.find(key);
    if (it == g_keys.end()) return Base::invalid;
    *path = it->second->path;
    *sam = it->second->sam;
    return Base::current_user;
}

// The handle is announced to the host with sim::acquire; RegCloseKey calls the matching
// sim::release.
HKEY new_handle(std::vector<std::string> path, REGSAM sam) {
    auto handle = std::make_unique<KeyHandle>(KeyHandle{std::move(path), sam});
    auto key = reinterpret_cast<HKEY>(handle.get());
    g_keys.emplace(key, std::move(handle));
    sim::acquire("HKEY", key);
    return key;
}

// Like winsim::guarded, but it answers the status itself, because registry functions report errors
// by return value rather than last error.
template <typename F>
LSTATUS guarded_status(F&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (const std::exception&) {
        return ERROR_GEN_FAILURE;
    }
}

}  // namespace
}  // namespace winsim

using namespace winsim;

extern "C" {

// The subkey is resolved below the handle's stored path. The new handle gets the sam asked for,
// whatever access the parent had.
LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD, REGSAM sam, PHKEY result) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("RegOpenKeyExW"), &s)) return static_cast<LSTATUS>(s);
    if (!result) return ERROR_INVALID_PARAMETER;
    return guarded_status([&]() -> LSTATUS {
        std::lock_guard<std::mutex> hold(g_mutex);
        std::vector<std::string> path;
        REGSAM base_sam;
        Base base = base_of(key, &path, &base_sam);
        if (base == Base::invalid) return ERROR_INVALID_HANDLE;
        if (base == Base::other_hive) return ERROR_FILE_NOT_FOUND;
        Store st = load();
        std::vector<std::string> spelled;
        std::vector<std::string> full = path;
        for (auto& p : split_key(sub_key)) full.push_back(p);
        // Nothing is saved; the whole path must already exist.
        if (!walk(st, full, false, nullptr, &spelled)) return ERROR_FILE_NOT_FOUND;
        *result = new_handle(std::move(spelled), sam);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD, LPWSTR, DWORD, REGSAM sam, LPSECURITY_ATTRIBUTES,
                        PHKEY result, LPDWORD disposition) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("RegCreateKeyExW"), &s)) return static_cast<LSTATUS>(s);
    if (!result) return ERROR_INVALID_PARAMETER;
    return guarded_status([&]() -> LSTATUS {
        std::lock_guard<std::mutex> hold(g_mutex);
        std::vector<std::string> path;
        REGSAM base_sam = 0;
        Base base = base_of(key, &path, &base_sam);
        if (base == Base::invalid) return ERROR_INVALID_HANDLE;
        if (base == Base::other_hive) return ERROR_ACCESS_DENIED;
        Store st = load();
        // The parent key must still exist in the current file before anything is opened or created
        // below it.
        if (!walk(st, path, false, nullptr, nullptr)) return ERROR_KEY_DELETED;
        std::vector<std::string> full = path;
        for (auto& p : split_key(sub_key)) full.push_back(p);
        bool created = false;
        std::vector<std::string> spelled;
        // Probing first means an existing key is opened without needing kCreateSubKey and without
        // a save.
        if (!walk(st, full, false, nullptr, nullptr)) {
            if (!(base_sam & kCreateSubKey)) return ERROR_ACCESS_DENIED;
            walk(st, full, true, &created, &spelled);
            // A refused save gives no handle, and the key created in memory is discarded with st.
            if (!save(st)) return ERROR_ACCESS_DENIED;
        } else {
            // A second walk, only to collect the stored spelling.
            walk(st, full, false, nullptr, &spelled);
        }
        *result = new_handle(std::move(spelled), sam);
        if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    });
}

// With data null, only the type and size are reported. A too-small buffer gets ERROR_MORE_DATA
// with the needed size and is left untouched.
LSTATUS RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD data_size) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("RegQueryValueExW"), &s)) return static_cast<LSTATUS>(s);
    if (data && !data_size) return ERROR_INVALID_PARAMETER;
    return guarded_status([&]() -> LSTATUS {
        std::lock_guard<std::mutex> hold(g_mutex);
        std::vector<std::string> path;
        REGSAM sam;
        Base base = base_of(key, &path, &sam);
        if (base == Base::invalid) return ERROR_INVALID_HANDLE;
        if (base == Base::other_hive) return ERROR_FILE_NOT_FOUND;
        if (!(sam & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
        Store st = load();
        json* node = walk(st, path, false, nullptr, nullptr);
        if (!node) return ERROR_KEY_DELETED;
        if (!node->contains("values")) return ERROR_FILE_NOT_FOUND;
        json& values = (*node)["values"];
        // A null name asks for the default value, stored under the empty name.
        auto it = find_name(values, sim::utf8(value_name ? value_name : L""));
        Value v;
        if (it == values.end() || !decode_value(*it, &v)) return ERROR_FILE_NOT_FOUND;

        // Text counts two bytes per UTF-16 unit plus two for a NUL. Terminated "abc" needs 8, and
        // a character above U+FFFF counts 4. Other types need their stored byte count.
        DWORD needed = is_text(v.type)
                           ? static_cast<DWORD>((utf16_units(v.text) + (v.terminated ? 1 : 0)) * 2)
                           : static_cast<DWORD>(v.bytes.size());
        if (type) *type = v.type;
        if (!data) {
            if (data_size) *data_size = needed;
            return ERROR_SUCCESS;
        }
        if (*data_size < needed) {
            *data_size = needed;
            return ERROR_MORE_DATA;
        }
        if (is_text(v.type)) {
            // At most as many wchar_t as UTF-16 units: fits the caller's wchar_t array.
            if (v.terminated) v.text.push_back(L'\0');
            std::memcpy(data, v.text.data(), v.text.size() * sizeof(wchar_t));
        } else {
            std::memcpy(data, v.bytes.data(), v.bytes.size());
        }
        *data_size = needed;
        return ERROR_SUCCESS;
    });
}

// data may be null only when data_size is zero.
LSTATUS RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD, DWORD type, const BYTE* data, DWORD data_size) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("RegSetValueExW"), &s)) return static_cast<LSTATUS>(s);
    if (!data && data_size) return ERROR_INVALID_PARAMETER;
    return guarded_status([&]() -> LSTATUS {
        std::lock_guard<std::mutex> hold(g_mutex);
        std::vector<std::string> path;
        REGSAM sam;
        Base base = base_of(key, &path, &sam);
        if (base == Base::invalid) return ERROR_INVALID_HANDLE;
        if (base == Base::other_hive || !(sam & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
        Store st = load();
        json* node = walk(st, path, false, nullptr, nullptr);
        // An empty file name means there is no profile folder, which is reported as refused rather
        // than deleted.
        if (!node) return st.file.empty() ? ERROR_ACCESS_DENIED : ERROR_KEY_DELETED;
        if (!node->contains("values")) (*node)["values"] = json::object();
        json& values = (*node)["values"];
        std::string name = sim::utf8(value_name ? value_name : L"");
        auto it = find_name(values, name);
        json encoded = encode_value(type, data, data_size);
        // Overwriting through find_name keeps the stored spelling when the name is given in a
        // different case.
        if (it != values.end())
            *it = std::move(encoded);
        else
            values[name] = std::move(encoded);
        // The new value lives only in st. A refused save leaves the file as it was.
        return save(st) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    });
}

LSTATUS RegCloseKey(HKEY key) {
    DWORD s;
    if (injected_failure(SIM_INJECTABLE("RegCloseKey"), &s)) return static_cast<LSTATUS>(s);
    // Predefined hive handles are never in g_keys, so closing one succeeds without effect.
    if (predefined(key)) return ERROR_SUCCESS;
    std::lock_guard<std::mutex> hold(g_mutex);
    auto it = g_keys.find(key);
    if (it == g_keys.end()) return ERROR_INVALID_HANDLE;
    // Erasing frees the KeyHandle, so a later handle may get the same address.
    g_keys.erase(it);
    sim::release("HKEY", key);
    return ERROR_SUCCESS;
}

}  // extern "C"
