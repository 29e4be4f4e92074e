// The C runtime's locale as far as the plug-in uses it: the code page of its
// narrow/wide conversion. The process's own (Linux) locale is left alone;
// the class library's text files ask winsim::crt_codepage().
#include "winsim.h"

#include <sim/host.h>

#include <clocale>
#include <map>
#include <mutex>

namespace winsim {
namespace {

// One accepted spelling of a language, the name the runtime reports for it, and its default code
// page.
struct Language {
    const wchar_t* alias;
    const wchar_t* name;  // as the runtime answers it, without the code page
    unsigned cp;          // the language's ANSI code page
};

const Language kLanguages[] = {
    {L"chs", L"Chinese_China", 936},
    {L"chinese", L"Chinese_China", 936},
    {L"chinese-simplified", L"Chinese_China", 936},
    {L"chinese_china", L"Chinese_China", 936},
    {L"chinese (simplified)_china", L"Chinese_China", 936},
    {L"zh-cn", L"Chinese_China", 936},
    {L"cht", L"Chinese_Taiwan", 950},
    {L"chinese-traditional", L"Chinese_Taiwan", 950},
    {L"chinese_taiwan", L"Chinese_Taiwan", 950},
    {L"english", L"English_United States", 1252},
    {L"american", L"English_United States", 1252},
    {L"english_united states", L"English_United States", 1252},
    {L"en-us", L"English_United States", 1252},
    {L"german", L"German_Germany", 1252},
    {L"german_germany", L"German_Germany", 1252},
    {L"jpn", L"Japanese_Japan", 932},
    {L"japanese", L"Japanese_Japan", 932},
    {L"japanese_japan", L"Japanese_Japan", 932},
    {L"kor", L"Korean_Korea", 949},
    {L"korean", L"Korean_Korea", 949},
    {L"rus", L"Russian_Russia", 1251},
    {L"russian", L"Russian_Russia", 1251},
};

const Language* find_language(const std::wstring& alias) {
    for (const Language& l : kLanguages)
        if (iequal(alias, l.alias)) return &l;
    return nullptr;
}

// Takes the first entry with that code page, so 1252 gives English_United States, never
// German_Germany.
const Language* language_of(unsigned cp) {
    for (const Language& l : kLanguages)
        if (l.cp == cp) return &l;
    return nullptr;
}

struct Locale {
    std::wstring name;
    unsigned cp = 0;  // 0: the "C" locale
};

// Splits a request such as "German.1252" at the first dot into language and code page. A missing
// page takes the language's own (for "jpn", 932); a missing language takes the one matching
// system_acp(). ACP, OCP and utf8 name pages by kind, otherwise the page must be a known number.
// An unknown language or page gives nullopt. Example: "jpn" yields "Japanese_Japan.932".
std::optional<Locale> lookup(const std::wstring& asked) {
    if (asked == L"C") return Locale{L"C", 0};
    std::wstring language = asked, page;
    size_t dot = asked.find(L'.');
    if (dot != std::wstring::npos) {
        language = asked.substr(0, dot);
        page = asked.substr(dot + 1);
    }
    const Language* lang = nullptr;
    if (!language.empty()) {
        lang = find_language(language);
        if (!lang) return std::nullopt;
    }
    unsigned cp = 0;
    if (page.empty()) {
        cp = lang ? lang->cp : system_acp();
    } else if (iequal(page, L"ACP")) {
        cp = system_acp();
    } else if (iequal(page, L"OCP")) {
        cp = resolve_codepage(CP_OEMCP);
    } else if (iequal(page, L"utf8") || iequal(page, L"utf-8")) {
        cp = CP_UTF8;
    } else {
        // At most five digits, so stoul can neither exceed the unsigned range nor throw.
        if (page.size() > 5 || page.find_first_not_of(L"0123456789") != std::wstring::npos) return std::nullopt;
        cp = static_cast<unsigned>(std::stoul(page));
    }
    if (!codepage_known(cp)) return std::nullopt;
    if (!lang) lang = language_of(system_acp());
    // With no table entry for the system code page the name falls back to English_United States;
    // the UTF-8 page is spelled utf8, others as their number.
    std::wstring name = lang ? lang->name : L"English_United States";
    return Locale{name + L"." + (cp == CP_UTF8 ? std::wstring(L"utf8") : std::to_wstring(cp)), cp};
}

const int kCategories[] = {LC_CTYPE, LC_NUMERIC, LC_TIME, LC_COLLATE, LC_MONETARY, LC_MESSAGES};

std::mutex g_mutex;
// Categories never set are absent and read as "C"; LC_ALL is never a key, it writes all six
// categories.
std::map<int, Locale> g_locales;  // by category; missing: "C"
// Per thread, so the returned pointer stays valid until this thread's next _wsetlocale call,
// whatever other threads do.
thread_local std::wstring t_answer;

struct Reset {
    Reset() {
        sim::register_reset([] {
            std::lock_guard<std::mutex> hold(g_mutex);
            g_locales.clear();
        });
    }
} reset_locale;

// LC_ALL answers with LC_CTYPE's locale; callers hold g_mutex.
Locale current(int category) {
    auto it = g_locales.find(category == LC_ALL ? LC_CTYPE : category);
    return it == g_locales.end() ? Locale{L"C", 0} : it->second;
}

}  // namespace

unsigned crt_codepage() {
    std::lock_guard<std::mutex> hold(g_mutex);
    unsigned cp = current(LC_CTYPE).cp;
    // The "C" locale has code page 0, which falls back to system_acp().
    return cp ? cp : system_acp();
}

void crt_locale_reset() {
    std::lock_guard<std::mutex> hold(g_mutex);
    g_locales.clear();
}

}  // namespace winsim

extern "C" wchar_t* _wsetlocale(int category, const wchar_t* locale) {
    DWORD s;
    if (winsim::injected_failure(SIM_INJECTABLE("_wsetlocale"), &s)) return nullptr;
    return winsim::guarded<wchar_t*>(nullptr, [&]() -> wchar_t* {
        using namespace winsim;
        bool known_category = category == LC_ALL;
        for (int c : kCategories) known_category |= c == category;
        // Unknown categories fail before the lock is taken and before anything changes.
        if (!known_category) return nullptr;
        std::lock_guard<std::mutex> hold(g_mutex);
        // A null locale only queries; a rejected name leaves every category as it was and returns
        // null.
        if (locale) {
            std::optional<Locale> chosen = lookup(locale);
            if (!chosen) return nullptr;
            if (category == LC_ALL)
                for (int c : kCategories) g_locales[c] = *chosen;
            else
                g_locales[category] = *chosen;
        }
        t_answer = current(category).name;
        return t_answer.data();
    });
}
