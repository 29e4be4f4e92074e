// Automation basics: strings and variants, and object creation through the
// stand-in's registry of automation classes.
#include "comsim.h"

#include <sim/host.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>

#include "winsim.h"

extern "C" {
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const CLSID CLSID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

namespace winsim {
namespace {

// ---- the class registry -------------------------------------------------
struct AutomationClass {
    // The spelling given at registration; the map key holds the upper-cased form, so lookups
    // ignore case while this keeps the original.
    std::wstring prog_id;
    CLSID clsid;
    // CLSCTX_* bits; CoCreateInstance refuses a request whose context shares none of them.
    DWORD contexts;
    ClassFactory factory;
    // Cleared by set_class_installed; while false, CLSIDFromProgID and CoCreateInstance treat the
    // class as unknown.
    bool installed = true;
};

// One process-wide table behind one mutex; every function below that reads or writes it does so
// with the mutex held.
struct Registry {
    std::mutex mutex;
    std::map<std::wstring, AutomationClass> by_prog_id;  // key: upper case
};
// A function-local static is built on first use, so registration from other files' static
// initializers finds it ready whatever the initialization order.
Registry& registry() {
    static Registry r;
    return r;
}

// A static object whose constructor registers a reset callback during static initialization; the
// callback marks every registered class installed again but keeps the entries themselves.
struct ResetInstalled {
    ResetInstalled() {
        sim::register_reset([] {
            std::lock_guard<std::mutex> hold(registry().mutex);
            for (auto& entry : registry().by_prog_id) entry.second.installed = true;
        });
    }
} reset_installed;

// Linear scan by CLSID that skips uninstalled entries; its caller holds the registry mutex. When
// two identifiers share a CLSID, the first in upper-case identifier order wins.
const AutomationClass* find_installed_class(const CLSID& clsid) {
    for (auto& entry : registry().by_prog_id)
        if (entry.second.installed && entry.second.clsid == clsid) return &entry.second;
    return nullptr;
}

// An injected status answers at once: a negative one is the HRESULT itself,
// any other stands for the usual failure of that call.
bool injected_hresult(const char* function, HRESULT usual, HRESULT* out) {
    int s = 0;
    // A status of 0 counts as no injection, so the call goes on normally. Example: injecting 5
    // into CoCreateInstance makes it return CO_E_SERVER_EXEC_FAILURE.
    if (!sim::injected(function, &s) || s == 0) return false;
    *out = s < 0 ? static_cast<HRESULT>(s) : usual;
    return true;
}

// ---- strings --------------------------------------------------------------
// The length lives in front of the text, as Windows keeps it, with a mark
// that tells a live string from a freed one (freeing twice is then ignored).
struct BstrHeader {
    // SysFreeString frees the block only when this equals kLiveMark, and sets it to kFreedMark
    // just before releasing it.
    uint32_t mark;
    uint32_t length;  // wchar_t elements, without the terminator
};
constexpr uint32_t kLiveMark = 0xB5781234u, kFreedMark = 0xDEADB578u;

// The same kind name goes to sim::acquire in bstr_alloc and to sim::release in SysFreeString,
// pairing each allocation with its free.
const std::string& bstr_kind() {
    static const std::string k = "BSTR";
    return k;
}

// Allocates header and text in one block and returns a pointer to the text just past the header;
// header_of steps back by the same amount. Lengths above 0x3FFFFFFF and allocation failure both
// give null. Null text with a nonzero length yields that many zero characters, and a terminator is
// written after the text but not counted in length.
BSTR bstr_alloc(const OLECHAR* text, size_t length) {
    if (length > 0x3FFFFFFF) return nullptr;
    void* block = std::malloc(sizeof(BstrHeader) + (length + 1) * sizeof(OLECHAR));
    if (!block) return nullptr;
    static_cast<BstrHeader*>(block)->mark = kLiveMark;
    static_cast<BstrHeader*>(block)->length = static_cast<uint32_t>(length);
    BSTR s = reinterpret_cast<BSTR>(static_cast<char*>(block) + sizeof(BstrHeader));
    if (text && length) std::wmemcpy(s, text, length);
    else if (length) std::wmemset(s, 0, length);
    s[length] = 0;
    sim::acquire(bstr_kind(), s);
    return s;
}

BstrHeader* header_of(BSTR s) { return reinterpret_cast<BstrHeader*>(reinterpret_cast<char*>(s) - sizeof(BstrHeader)); }

// ---- variant conversions ------------------------------------------------
std::wstring number_text(double d) {
    // Whole numbers below 1e15 in magnitude print without a decimal point (3.0 gives "3"); others
    // use 15 significant digits, so 2.5 gives "2.5" and 1e15 gives "1e+15".
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        wchar_t buf[32];
        std::swprintf(buf, 32, L"%.0f", d);
        return buf;
    }
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%.15g", d);
    return buf;
}

// Text to number as the conversion reads it: blanks around, no other text.
bool parse_number(const wchar_t* s, double* out) {
    if (!s) return false;
    while (*s == L' ' || *s == L'\t') ++s;
    if (!*s) return false;
    wchar_t* end = nullptr;
    // Cleared first so an ERANGE left by an earlier call is not taken for this one's overflow.
    errno = 0;
    double d = std::wcstod(s, &end);
    // Rejects text with no number at all, out-of-range values such as "1e400", and infinities or
    // NaN, which wcstod accepts as text.
    if (end == s || errno == ERANGE || !std::isfinite(d)) return false;
    while (*end == L' ' || *end == L'\t') ++end;
    // Any trailing text other than blanks fails the whole parse: " 12 " gives 12, "12abc" fails.
    if (*end) return false;
    *out = d;
    return true;
}

// The value of a scalar variant as a double; false for a type that has none.
HRESULT as_double(const VARIANT& v, double* out) {
    switch (v.vt) {
    case VT_EMPTY: *out = 0; return S_OK;
    case VT_I2: *out = v.iVal; return S_OK;
    case VT_I4: *out = v.lVal; return S_OK;
    case VT_R8: *out = v.dblVal; return S_OK;
    // True reads as -1 and false as 0, so converting VARIANT_TRUE to VT_I4 yields -1.
    case VT_BOOL: *out = v.boolVal ? -1 : 0; return S_OK;
    case VT_BSTR:
        if (!v.bstrVal) {
            *out = 0;
            return DISP_E_TYPEMISMATCH;
        }
        // The words True and False are tried before number parsing, so the string "True" converts
        // to VT_I4 as -1.
        if (sim::iequals(std::wstring(v.bstrVal), L"True")) { *out = -1; return S_OK; }
        if (sim::iequals(std::wstring(v.bstrVal), L"False")) { *out = 0; return S_OK; }
        return parse_number(v.bstrVal, out) ? S_OK : DISP_E_TYPEMISMATCH;
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Windows rounds halves to even when a real becomes an integer.
double round_even(double d) { return std::nearbyint(d); }

// Builds the result in a local variant and clears and overwrites dest only after the conversion
// succeeded, so any failure leaves dest unchanged. The VT_EMPTY target and same-type cases return
// early; error, object, null, by-reference and array sources are refused before any number is
// read.
HRESULT convert(VARIANT* dest, const VARIANT& src, VARTYPE vt) {
    VARIANT out;
    VariantInit(&out);
    if (vt == VT_EMPTY) {
        VariantClear(dest);
        return S_OK;
    }
    if (src.vt == vt) return VariantCopy(dest, &src);
    if (src.vt == VT_ERROR || src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN || src.vt == VT_NULL ||
        (src.vt & (VT_BYREF | VT_ARRAY)))
        return DISP_E_TYPEMISMATCH;
    double d = 0;
    switch (vt) {
    case VT_BSTR: {
        std::wstring text;
        // Empty becomes an empty string and booleans become the words True and False; every other
        // source goes through its numeric value.
        if (src.vt == VT_EMPTY) text = L"";
        else if (src.vt == VT_BOOL) text = src.boolVal ? L"True" : L"False";
        else {
            HRESULT hr = as_double(src, &d);
            if (FAILED(hr)) return hr;
            text = number_text(d);
        }
        out.vt = VT_BSTR;
        out.bstrVal = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
        if (!out.bstrVal) return E_OUTOFMEMORY;
        break;
    }
    case VT_I2:
    case VT_I4: {
        HRESULT hr = as_double(src, &d);
        if (FAILED(hr)) return hr;
        // Rounded before the range check, under the default rounding mode: 2.5 gives 2, 3.5 gives
        // 4, and 32767.5 becomes 32768, which then overflows VT_I2.
        d = round_even(d);
        double lo = vt == VT_I2 ? -32768.0 : -2147483648.0, hi = vt == VT_I2 ? 32767.0 : 2147483647.0;
        if (d < lo || d > hi) return DISP_E_OVERFLOW;
        out.vt = vt;
        if (vt == VT_I2) out.iVal = static_cast<SHORT>(d);
        else out.lVal = static_cast<LONG>(d);
        break;
    }
    case VT_R8: {
        HRESULT hr = as_double(src, &d);
        if (FAILED(hr)) return hr;
        out.vt = VT_R8;
        out.dblVal = d;
        break;
    }
    case VT_BOOL: {
        HRESULT hr = as_double(src, &d);
        if (FAILED(hr)) return hr;
        out.vt = VT_BOOL;
        // Any nonzero value is true, so the string "0.5" converts to VARIANT_TRUE.
        out.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
    VariantClear(dest);
    *dest = out;
    return S_OK;
}

}  // namespace

void register_automation_class(const std::wstring& prog_id, const CLSID& clsid, DWORD contexts,
                               ClassFactory factory) {
    std::lock_guard<std::mutex> hold(registry().mutex);
    // Assigning through operator[] replaces any earlier entry under the same upper-cased
    // identifier, and the new entry starts installed.
    registry().by_prog_id[upper(prog_id)] = AutomationClass{prog_id, clsid, contexts, std::move(factory), true};
}

bool set_class_installed(const std::wstring& prog_id, bool installed) {
    std::lock_guard<std::mutex> hold(registry().mutex);
    auto it = registry().by_prog_id.find(upper(prog_id));
    if (it == registry().by_prog_id.end()) return false;
    it->second.installed = installed;
    return true;
}

bool class_installed(const std::wstring& prog_id) {
    std::lock_guard<std::mutex> hold(registry().mutex);
    auto it = registry().by_prog_id.find(upper(prog_id));
    return it != registry().by_prog_id.end() && it->second.installed;
}

std::string guid_text(const GUID& g) {
    char buf[40];
    // Upper-case hex inside braces: 38 characters plus the terminator fit in the 40-byte buffer.
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

}  // namespace winsim

using namespace winsim;

extern "C" {

// ---- apartments -----------------------------------------------------------
HRESULT CoInitialize(LPVOID) { return S_FALSE; }
// Each initialization call reports S_FALSE, the answer for an already initialized thread, and the
// matching uninitialize calls do nothing.
HRESULT CoInitializeEx(LPVOID, DWORD) { return S_FALSE; }
void CoUninitialize(void) {}
HRESULT OleInitialize(LPVOID) { return S_FALSE; }
void OleUninitialize(void) {}

// ---- creation -------------------------------------------------------------
HRESULT CLSIDFromProgID(LPCOLESTR prog_id, LPCLSID clsid) {
    HRESULT hr;
    // Injection is checked before argument validation, so an injected failure is returned even for
    // null arguments.
    if (injected_hresult(SIM_INJECTABLE("CLSIDFromProgID"), CO_E_CLASSSTRING, &hr)) return hr;
    if (!prog_id || !clsid) return E_INVALIDARG;
    std::lock_guard<std::mutex> hold(registry().mutex);
    auto it = registry().by_prog_id.find(upper(prog_id));
    // An uninstalled class answers the same as an unknown identifier.
    if (it == registry().by_prog_id.end() || !it->second.installed) return CO_E_CLASSSTRING;
    *clsid = it->second.clsid;
    return S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* object) {
    // After the pointer check the output is nulled first, so every later failure, injected or not,
    // leaves *object null.
    if (!object) return E_POINTER;
    *object = nullptr;
    HRESULT hr;
    if (injected_hresult(SIM_INJECTABLE("CoCreateInstance"), CO_E_SERVER_EXEC_FAILURE, &hr)) return hr;
    ClassFactory factory;
    {
        std::lock_guard<std::mutex> hold(registry().mutex);
        const AutomationClass* c = find_installed_class(clsid);
        // A class is found only when it is installed and the asked context shares a bit with its
        // registered contexts; this check comes before aggregation, so an unknown class with an
        // outer object still reports REGDB_E_CLASSNOTREG.
        if (!c || !(c->contexts & context)) return REGDB_E_CLASSNOTREG;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The factory is copied so the call below needs neither the lock nor the registry entry,
        // which a later registration under the same identifier may replace.
        factory = c->factory;
    }
    // The factory may write to the transcript or register further objects:
    // it runs outside the registry's lock.
    try {
        // Factory exceptions become HRESULTs: allocation failure as E_OUTOFMEMORY, any other
        // std::exception as CO_E_SERVER_EXEC_FAILURE.
        return factory(riid, object);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return CO_E_SERVER_EXEC_FAILURE;
    }
}

HRESULT OleRun(LPUNKNOWN object) {
    HRESULT hr;
    if (injected_hresult(SIM_INJECTABLE("OleRun"), E_FAIL, &hr)) return hr;
    // Only checks for a non-null object; nothing is started.
    return object ? S_OK : E_INVALIDARG;
}

// ---- strings --------------------------------------------------------------
BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    return bstr_alloc(text, std::wcslen(text));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) { return bstr_alloc(text, length); }

void SysFreeString(BSTR text) {
    if (!text) return;
    BstrHeader* h = header_of(text);
    if (h->mark != kLiveMark) return;
    h->mark = kFreedMark;
    // The release is reported before the block is freed, with the same text pointer that
    // bstr_alloc acquired.
    sim::release(bstr_kind(), text);
    std::free(h);
}

// Reads the stored length instead of scanning for a terminator, so embedded zero characters count;
// null reads as 0.
UINT SysStringLen(BSTR text) { return text ? static_cast<UINT>(header_of(text)->length) : 0; }

// ---- variants -------------------------------------------------------------
void VariantInit(VARIANTARG* v) {
    if (!v) return;
    // Zeroes the whole union before setting the type, so no stale pointer survives in an empty
    // variant.
    std::memset(static_cast<void*>(v), 0, sizeof *v);
    v->vt = VT_EMPTY;
}

// Releases what the variant owns (its string or one interface reference) and resets it to empty;
// other types own nothing here.
HRESULT VariantClear(VARIANTARG* v) {
    if (!v) return E_INVALIDARG;
    switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_DISPATCH:
        if (v->pdispVal) v->pdispVal->Release();
        break;
    case VT_UNKNOWN:
        if (v->punkVal) v->punkVal->Release();
        break;
    default: break;
    }
    VariantInit(v);
    return S_OK;
}

// The new string or extra reference is made before dest is cleared, so an allocation failure
// leaves dest as it was. Copying onto itself returns at once, since clearing dest first would free
// the source's own string.
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source) {
    if (!dest || !source) return E_INVALIDARG;
    if (dest == source) return S_OK;
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if (source->vt == VT_DISPATCH && source->pdispVal) {
        source->pdispVal->AddRef();
    } else if (source->vt == VT_UNKNOWN && source->punkVal) {
        source->punkVal->AddRef();
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

// The flags argument is ignored.
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT, VARTYPE vt) {
    if (!dest || !source) return E_INVALIDARG;
    VARIANT src = *source;  // dest may be the source itself
    // In place, the result goes into a separate variant and the old value is cleared only after
    // success, because src still shares its string with dest. Asking for the type it already has
    // changes nothing.
    if (dest == source) {
        if (src.vt == vt) return S_OK;
        VARIANT out;
        VariantInit(&out);
        HRESULT hr = convert(&out, src, vt);
        if (FAILED(hr)) return hr;
        VariantClear(dest);
        *dest = out;
        return S_OK;
    }
    return convert(dest, src, vt);
}

}  // extern "C"
