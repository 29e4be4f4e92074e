// The automation objects of the spreadsheet stand-in. Each object handed out
// is a new reference holder with its own count, as Excel gives a new Range
// for every Range property; the host counts each one ("automation") until its
// last Release. Members answer the dispatch identifiers Excel publishes.
#include <ole2.h>
#include <sim/file_rights.h>
#include <sim/host.h>
#include <sim/session.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "comsim.h"
#include "excelsim.h"
#include "model.h"
#include "winsim.h"

namespace excelsim {
namespace {

// Implements the COM automation objects an Excel client walks (Application, Workbooks, Workbook,
// Sheets, Worksheet, Range, Interior, Font) over the shared App, Book and Sheet model. Each client
// call enters Object::Invoke, which unpacks DISPPARAMS into a Call, finds the member in its kind's
// table, logs it when the call log is on, applies any injected failure and then hands the Call to
// the subclass's dispatch. A CallFailure or ExcelError thrown during the call becomes a bare
// HRESULT or exception info. Each property that yields an object allocates a new holder with one
// reference, sharing the App and, below Workbooks, the Book. A closed workbook or a quit
// application therefore makes its older objects answer RPC_E_DISCONNECTED.
const CLSID kExcelClsid = {0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Lets the stand-in recognise its own objects among arguments (a Range given to Worksheet.Range).
const IID kObjectIid = {0x7C0D4E21, 0x5B3A, 0x4F18, {0x9E, 0x61, 0x42, 0x72, 0x61, 0x73, 0x73, 0x58}};

// Number of App instances alive. App's constructor raises it, its destructor lowers it, and
// running_instances reports it.
int g_running = 0;
// While true, Invoke appends one line per call whose member resolved. set_call_log sets it, and
// the reset hook clears it.
bool g_log_on = false;
// A function-local static is built on first use, so the log exists even when another static
// constructor reaches it first.
std::vector<std::string>& log_lines() {
    static std::vector<std::string> v;
    return v;
}

// At static initialisation, registers a reset callback with the host that turns logging off and
// empties the log, so each reset starts with no recorded calls.
struct ResetLog {
    ResetLog() {
        sim::register_reset([] {
            g_log_on = false;
            log_lines().clear();
        });
    }
} reset_log;

// ---- members ------------------------------------------------------------------
enum class Kind { Application, Workbooks, Workbook, Sheets, Worksheet, Range, Interior, Font };

// Gives the name used in qualified member names, log lines and failure messages. "?" is returned
// only for a value outside the enum.
const char* kind_name(Kind k) {
    switch (k) {
    case Kind::Application: return "Application";
    case Kind::Workbooks: return "Workbooks";
    case Kind::Workbook: return "Workbook";
    case Kind::Sheets: return "Sheets";
    case Kind::Worksheet: return "Worksheet";
    case Kind::Range: return "Range";
    case Kind::Interior: return "Interior";
    case Kind::Font: return "Font";
    }
    return "?";
}

namespace id {
// Several kinds reuse the same identifiers (Name, Count, Item, Rows, Columns), so a DISPID means
// something only together with its kind; find_member always looks ids up per kind. Default is the
// id a client uses when it calls an object without naming a member.
constexpr DISPID Default = 0x0, Value = 0x6, Name = 0x6E, Count = 0x76, Item = 0xAA, Interior = 0x81,
                 HorizontalAlignment = 0x88, Font = 0x92, Bold = 0x60, ColorIndex = 0x61, Color = 0x63, Size = 0x68,
                 SaveCopyAs = 0xAF, Add = 0xB5, Range = 0xC5, AutoFit = 0xED, Cells = 0xEE, Column = 0xF0,
                 Columns = 0xF1, EntireColumn = 0xF6, EntireRow = 0xF7, Row = 0x101, Rows = 0x102, Close = 0x115,
                 Saved = 0x12A, Quit = 0x12E, ActiveSheet = 0x133, DisplayAlerts = 0x157, UsedRange = 0x19C,
                 End = 0x1F4, Sheets = 0x1E5, Worksheets = 0x1EE, Visible = 0x22E, Merge = 0x234, Workbooks = 0x23C,
                 UserControl = 0x4BA, Value2 = 0x56C, Open = 0x783;
}

// One row of a kind's table: the DISPID Invoke matches, the bare name GetIDsOfNames compares
// case-insensitively, and the qualified name.
struct Member {
    DISPID id;
    const char* name;
    std::string qualified;  // "Workbook.SaveCopyAs", for failure injection
};

// Builds one kind's table, prefixing each qualified name with the kind's name. For example,
// Kind::Workbook with {SaveCopyAs} gives "Workbook.SaveCopyAs".
std::vector<Member> table(Kind k, std::initializer_list<std::pair<DISPID, const char*>> list) {
    std::vector<Member> out;
    for (auto& [d, name] : list) out.push_back(Member{d, name, std::string(kind_name(k)) + "." + name});
    return out;
}

// Builds the eight tables anew on each call. members() calls it once for its cached copy, and
// MemberInjections calls it once at start-up.
std::vector<std::vector<Member>> all_members() {
    const std::vector<Member> application = table(Kind::Application, {{id::Workbooks, "Workbooks"}, {id::Visible, "Visible"},
                                                    {id::UserControl, "UserControl"},
                                                    {id::DisplayAlerts, "DisplayAlerts"}, {id::Quit, "Quit"},
                                                    {id::Name, "Name"}});
    const std::vector<Member> workbooks = table(Kind::Workbooks,
        {{id::Add, "Add"}, {id::Open, "Open"}, {id::Count, "Count"}, {id::Item, "Item"}, {id::Default, "_Default"}});
    const std::vector<Member> workbook = table(Kind::Workbook, {{id::Sheets, "Sheets"},         {id::Worksheets, "Worksheets"},
                                                 {id::ActiveSheet, "ActiveSheet"}, {id::SaveCopyAs, "SaveCopyAs"},
                                                 {id::Saved, "Saved"},           {id::Close, "Close"},
                                                 {id::Name, "Name"}});
    const std::vector<Member> sheets =
        table(Kind::Sheets, {{id::Item, "Item"}, {id::Default, "_Default"}, {id::Count, "Count"}});
    const std::vector<Member> worksheet = table(Kind::Worksheet, {{id::Range, "Range"},     {id::Cells, "Cells"},
                                                  {id::UsedRange, "UsedRange"}, {id::Columns, "Columns"},
                                                  {id::Rows, "Rows"},       {id::Name, "Name"}});
    const std::vector<Member> range = table(Kind::Range, {
        {id::Item, "Item"},           {id::Default, "_Default"},   {id::Value2, "Value2"},
        {id::Value, "Value"},         {id::Merge, "Merge"},        {id::Interior, "Interior"},
        {id::EntireColumn, "EntireColumn"}, {id::EntireRow, "EntireRow"},
        {id::HorizontalAlignment, "HorizontalAlignment"},          {id::Font, "Font"},
        {id::AutoFit, "AutoFit"},     {id::Count, "Count"},        {id::Rows, "Rows"},
        {id::Columns, "Columns"},     {id::Row, "Row"},            {id::Column, "Column"},
        {id::End, "End"}});
    const std::vector<Member> interior =
        table(Kind::Interior, {{id::Color, "Color"}, {id::ColorIndex, "ColorIndex"}});
    const std::vector<Member> font = table(Kind::Font, {{id::Bold, "Bold"}, {id::Size, "Size"}});
    // Placed by kind, so the tables follow the enum whatever its order.
    std::vector<std::vector<Member>> all;
    for (const auto& [k, t] : {std::pair{Kind::Application, &application}, {Kind::Workbooks, &workbooks},
                               {Kind::Workbook, &workbook}, {Kind::Sheets, &sheets}, {Kind::Worksheet, &worksheet},
                               {Kind::Range, &range}, {Kind::Interior, &interior}, {Kind::Font, &font}}) {
        // The vector grows to one past the largest kind placed, so each kind's index into it is
        // its enum value.
        size_t at = static_cast<size_t>(k);
        if (all.size() <= at) all.resize(at + 1);
        all[at] = *t;
    }
    return all;
}

// Every call looks its member up: the tables are made once.
const std::vector<Member>& members(Kind k) {
    // The function-local static is built on the first lookup and then shared, so later calls only
    // index into it.
    static const std::vector<std::vector<Member>> all = all_members();
    return all[static_cast<size_t>(k)];
}

// Any member can be made to fail, by its qualified name or its own: both are
// known from the host's start.
const struct MemberInjections {
    // Registers each member under both names. A bare name shared by several kinds, such as Name or
    // Count, is passed once per kind.
    MemberInjections() {
        for (const auto& kind : all_members())
            for (const Member& m : kind) {
                sim::add_injectable(m.name);
                sim::add_injectable(m.qualified.c_str());
            }
    }
} member_injections;

// Scans the kind's table in order. The pointer it returns points into the cached static tables and
// stays valid for the whole program; nullptr makes Invoke answer DISP_E_MEMBERNOTFOUND.
const Member* find_member(Kind k, DISPID d) {
    for (const auto& m : members(k))
        if (m.id == d) return &m;
    return nullptr;
}

// ---- failures -----------------------------------------------------------------
// A failure of the call itself, answered as the HRESULT (no exception info).
struct CallFailure {
    // The HRESULT Invoke returns as is, with no EXCEPINFO filled.
    HRESULT hr;
    int arg = -1;  // positional argument at fault; -2: the value of a put
};

// Throws Excel's application-defined error code with the given text; Invoke turns it into
// DISP_E_EXCEPTION carrying that description. [[noreturn]] lets a function end on this call
// without a return, as corner does.
[[noreturn]] void excel_error(const std::string& description) { throw ExcelError(kAppDefinedError, description); }

// ---- one call -----------------------------------------------------------------
bool is_missing(const VARIANT* v) { return !v || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND); }

// Positional arguments, first argument first; no call takes more than 15.
class Args {
public:
    // Invoke refuses more than kMax positional arguments with DISP_E_BADPARAMCOUNT before filling,
    // because push_back does not check the bound.
    static constexpr size_t kMax = 16;
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    // No bounds check: callers test has() first, or index below size().
    const VARIANT* operator[](size_t i) const { return v_[i]; }
    void push_back(const VARIANT* v) { v_[n_++] = v; }

private:
    const VARIANT* v_[kMax];  // the first n_ are set
    size_t n_ = 0;
};

// One decoded Invoke request handed to dispatch: arguments first to last, the put's value, and the
// caller's result slot.
class Call {
public:
    DISPID id = 0;
    WORD flags = 0;
    Args args;
    const VARIANT* value = nullptr;    // the value of a property put
    // May be null when the client wants no result, so every ret helper checks it first.
    VARIANT* result = nullptr;

    // Either put bit counts here, so dispatch code sends PUTREF calls down its put branch, where
    // put() then refuses them.
    bool is_put() const { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }
    // A property get or a method (clients may send either, or both bits).
    void get(size_t max_args = 0) const {
        // The kind of call is checked before the count. A property with the default limit of 0
        // refuses any argument with DISP_E_BADPARAMCOUNT.
        if (is_put() || !(flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) throw CallFailure{DISP_E_MEMBERNOTFOUND};
        if (args.size() > max_args) throw CallFailure{DISP_E_BADPARAMCOUNT};
    }
    // Same checks as get, with a required limit; the separate name only marks a method at the call
    // site.
    void method(size_t max_args) const { get(max_args); }
    void put(size_t max_args = 0) const {
        // Only DISPATCH_PROPERTYPUT passes, so a PUTREF-only call answers DISP_E_MEMBERNOTFOUND.
        if (!(flags & DISPATCH_PROPERTYPUT)) throw CallFailure{DISP_E_MEMBERNOTFOUND};
        // When the call comes through Invoke, value is always set for a put, because Invoke
        // already returns DISP_E_PARAMNOTFOUND for a put without its named value.
        if (!value) throw CallFailure{DISP_E_PARAMNOTFOUND};
        if (args.size() > max_args) throw CallFailure{DISP_E_BADPARAMCOUNT};
    }
    // An index beyond the arguments, or a VT_ERROR holding DISP_E_PARAMNOTFOUND (how clients send
    // a skipped optional argument), both count as absent.
    bool has(size_t i) const { return i < args.size() && !is_missing(args[i]); }
    const VARIANT& arg(size_t i) const {
        // The index travels with the failure so Invoke can report which argument was missing.
        if (!has(i)) throw CallFailure{DISP_E_PARAMNOTOPTIONAL, static_cast<int>(i)};
        return *args[i];
    }

    // Coerced like Excel's own argument conversion.
    static VARIANT convert(const VARIANT& v, VARTYPE vt, int at) {
        VARIANT out;
        VariantInit(&out);
        // Flags of 0 give the standard coercions: a BSTR "12" becomes 12 as VT_I4, 3.7 rounds to
        // 4, and "abc" fails with DISP_E_TYPEMISMATCH, which is rethrown with the argument's
        // position.
        HRESULT hr = VariantChangeType(&out, &v, 0, vt);
        if (FAILED(hr)) throw CallFailure{hr, at};
        return out;
    }
    static long as_long(const VARIANT& v, int at) { return convert(v, VT_I4, at).lVal; }
    static double as_double(const VARIANT& v, int at) { return convert(v, VT_R8, at).dblVal; }
    // VARIANT_TRUE is -1, so the test is against any nonzero value rather than 1.
    static bool as_bool(const VARIANT& v, int at) { return convert(v, VT_BOOL, at).boolVal != 0; }
    static std::wstring as_text(const VARIANT& v, int at) {
        // A BSTR is copied directly with its recorded length, so embedded nulls survive; a null
        // BSTR reads as empty.
        if (v.vt == VT_BSTR) return v.bstrVal ? std::wstring(v.bstrVal, SysStringLen(v.bstrVal)) : std::wstring();
        VARIANT t = convert(v, VT_BSTR, at);
        std::wstring s = t.bstrVal ? std::wstring(t.bstrVal, SysStringLen(t.bstrVal)) : std::wstring();
        // Only the BSTR case allocates, so only as_text has to free the converted copy.
        VariantClear(&t);
        return s;
    }
    long arg_long(size_t i) const { return as_long(arg(i), static_cast<int>(i)); }
    bool arg_bool(size_t i) const { return as_bool(arg(i), static_cast<int>(i)); }
    std::wstring arg_text(size_t i) const { return as_text(arg(i), static_cast<int>(i)); }
    // -2 marks the put's value, which Invoke reports as argument 0.
    long value_long() const { return as_long(*value, -2); }
    double value_double() const { return as_double(*value, -2); }
    bool value_bool() const { return as_bool(*value, -2); }

    // Results. An object nobody asked for is released at once.
    void ret(IDispatch* object) const {
        // Objects start with the one reference that ret hands to the caller. Without a result slot
        // that reference would never be released, so it is dropped here and the object is deleted.
        if (!result) {
            object->Release();
            return;
        }
        result->vt = VT_DISPATCH;
        result->pdispVal = object;
    }
    void ret_long(long v) const {
        if (!result) return;
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(v);
    }
    void ret_double(double v) const {
        if (!result) return;
        result->vt = VT_R8;
        result->dblVal = v;
    }
    void ret_bool(bool v) const {
        if (!result) return;
        result->vt = VT_BOOL;
        result->boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    }
    void ret_text(const std::wstring& s) const {
        if (!result) return;
        // vt is set only after the allocation succeeds, so on failure the result stays VT_EMPTY
        // from Invoke's VariantInit and the bad_alloc becomes E_OUTOFMEMORY.
        result->bstrVal = SysAllocStringLen(s.c_str(), static_cast<UINT>(s.size()));
        if (!result->bstrVal) throw std::bad_alloc();
        result->vt = VT_BSTR;
    }
};

// Declared ahead because Invoke logs with it, while its own body needs own_object, which follows
// Object.
std::string describe(const VARIANT* v);

// ---- objects ------------------------------------------------------------------
class Object : public IDispatch {
public:
    // Each holder is reported to the host's accounting under one shared kind as it is made, and
    // again as it is destroyed, so the host can count holders still alive.
    Object(Kind kind, std::shared_ptr<App> app) : kind_(kind), app_(std::move(app)) { sim::acquire(accounting_kind(), this); }
    virtual ~Object() { sim::release(accounting_kind(), this); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // IUnknown, IDispatch and the private identity IID all return the same IDispatch pointer with
    // a reference added; own_object relies on the third.
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kObjectIid) {
            AddRef();
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // refs_ starts at 1 for the creator, which hands that reference on through Call::ret or
    // create_application.
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        if (refs_ == 0) return 0;  // released once too often: nothing left to release
        ULONG n = --refs_;
        // The destructor is virtual, so deleting through Object runs the subclass's destructor,
        // then Object's, which reports the release.
        if (n == 0) delete this;
        return n;
    }
    // A count of 0 tells clients there is no type information, so they bind by GetIDsOfNames and
    // Invoke alone.
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (!count) return E_INVALIDARG;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    // Matches the first name case-insensitively against the kind's table, so "value2" on a Range
    // resolves to Value2's id; the tables hold no duplicate names.
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
        if (!names || !ids || count == 0) return E_INVALIDARG;
        // Every slot is set to DISPID_UNKNOWN first, so requested argument names come back unknown
        // together with the error.
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        for (const auto& m : members(kind_))
            if (names[0] && sim::iequals(std::wstring(names[0]), sim::wide(m.name))) ids[0] = m.id;
        // Argument names are not known: only a member name alone resolves.
        return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
    }

    HRESULT Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* arg_error) override;

    Kind kind() const { return kind_; }
    // The host's accounting kind of every reference holder.
    static const std::string& accounting_kind() {
        static const std::string k = "automation";
        return k;
    }
    const std::shared_ptr<App>& app() const { return app_; }

protected:
    virtual void dispatch(Call& c) = 0;
    // The object's workbook was closed.
    virtual bool gone() const { return false; }

    Kind kind_;
    std::shared_ptr<App> app_;

private:
    ULONG refs_ = 1;
};

// Decodes the DISPPARAMS, resolves the member, then runs dispatch under one try block that maps
// each failure type to its COM answer.
HRESULT Object::Invoke(DISPID member, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                       EXCEPINFO* excep, UINT* arg_error) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    // The result is initialised before any check, so every early return and failure leaves it
    // VT_EMPTY.
    if (result) VariantInit(result);
    UINT count = params ? params->cArgs : 0, named = params ? params->cNamedArgs : 0;
    // More named arguments than arguments, or a nonzero count with no array, is malformed input.
    if (named > count || (count && !params->rgvarg)) return E_INVALIDARG;

    Call c;
    c.id = member;
    c.flags = flags;
    c.result = result;
    // Unwraps one level of VT_BYREF|VT_VARIANT so arguments passed by reference read like values;
    // other by-reference types are left unchanged.
    auto deref = [](const VARIANT* v) { return v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal ? v->pvarVal : v; };
    bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // Only one named argument is accepted, DISPID_PROPERTYPUT on a put. DISPPARAMS keeps named
    // arguments first in rgvarg, so rgvarg[0] is the put's value.
    if (named) {
        if (!put || named != 1 || !params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_NONAMEDARGS;
        c.value = deref(&params->rgvarg[0]);
    } else if (put) {
        return DISP_E_PARAMNOTFOUND;  // a put names its value DISPID_PROPERTYPUT
    }
    // Compared before filling, because Args::push_back has no bound of its own.
    if (count - named > Args::kMax) return DISP_E_BADPARAMCOUNT;
    // rgvarg stores positional arguments last first. With cArgs 3 and one named argument, i 0
    // takes rgvarg[2] and i 1 takes rgvarg[1], so args[0] is the client's first argument.
    for (UINT i = 0; i + named < count; ++i) c.args.push_back(deref(&params->rgvarg[count - 1 - i]));

    const Member* m = find_member(kind_, member);
    if (!m) return DISP_E_MEMBERNOTFOUND;
    const char* name = m->name;
    // A line reads kind, member and " put", " method" or " get", then the arguments in brackets
    // and " = " with the put's value. A call carrying both method and get bits is logged as a get.
    if (g_log_on) {
        std::string line = std::string(kind_name(kind_)) + "." + name +
                           (put ? " put" : (flags & DISPATCH_METHOD) && !(flags & DISPATCH_PROPERTYGET) ? " method"
                                                                                                        : " get");
        if (!c.args.empty()) {
            line += " (";
            for (size_t i = 0; i < c.args.size(); ++i) line += (i ? ", " : "") + describe(c.args[i]);
            line += ")";
        }
        if (c.value) line += " = " + describe(c.value);
        log_lines().push_back(std::move(line));
    }
    // Checked after logging, so calls on a quit application or a closed workbook still appear in
    // the log before they are refused.
    if (app_->quit || gone()) return RPC_E_DISCONNECTED;

    try {
        int status = 0;
        // The qualified name is tried before the bare one. A status of 0 injects nothing and lets
        // the call run.
        if ((sim::injected(m->qualified.c_str(), &status) || sim::injected(name, &status)) && status != 0) {
            // A status of the RPC layer never reaches Excel: the call itself fails.
            if ((static_cast<uint32_t>(status) & 0xFFFF0000u) == 0x80010000u) return static_cast<HRESULT>(status);
            // A negative status is used as the error's scode; a positive one is replaced by the
            // application-defined code. The message names the member and kind the way Excel words
            // a method failure.
            throw ExcelError(status < 0 ? status : kAppDefinedError,
                             std::string(name) + " method of " + kind_name(kind_) + " class failed");
        }
        // A dispatch that returns normally is a success whether or not it stored a result.
        dispatch(c);
        return S_OK;
    } catch (const CallFailure& f) {
        if (result) VariantClear(result);
        // Positions are turned back into rgvarg order. With two arguments, a fault in the first
        // (index 0) reports rgvarg index 1; the put's value (-2) reports 0, where Invoke read it
        // from.
        if (arg_error && f.arg != -1) *arg_error = f.arg == -2 ? 0 : count - 1 - static_cast<UINT>(f.arg);
        return f.hr;
    } catch (const ExcelError& e) {
        if (result) VariantClear(result);
        if (excep) {
            *excep = EXCEPINFO{};
            // The two strings are newly allocated; by COM convention the caller frees them.
            excep->bstrSource = SysAllocString(L"Microsoft Excel");
            excep->bstrDescription = SysAllocString(sim::wide(e.what()).c_str());
            excep->scode = e.scode;
        }
        return DISP_E_EXCEPTION;
    } catch (const std::bad_alloc&) {
        if (result) VariantClear(result);
        // Anything that allocated a result before running out of memory is freed before the
        // failure is returned.
        return E_OUTOFMEMORY;
    }
}

// Tells one of this file's objects from a foreign IDispatch by asking for the private IID. It
// returns a borrowed pointer, valid only while the argument still holds its reference.
Object* own_object(const VARIANT& v) {
    if (v.vt != VT_DISPATCH || !v.pdispVal) return nullptr;
    void* p = nullptr;
    if (FAILED(v.pdispVal->QueryInterface(kObjectIid, &p))) return nullptr;
    // QueryInterface stored static_cast<IDispatch*>(this), so casting back through IDispatch*
    // recovers the Object.
    auto* o = static_cast<Object*>(static_cast<IDispatch*>(p));
    o->Release();  // the caller's own reference keeps it alive
    return o;
}

// Renders an argument for the call log: its type tag and value, "missing" for an omitted one, and
// the kind for this file's own objects.
std::string describe(const VARIANT* v) {
    if (is_missing(v)) return "missing";
    char buf[64];
    switch (v->vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_I2: return "I2 " + std::to_string(v->iVal);
    case VT_I4: return "I4 " + std::to_string(v->lVal);
    case VT_R8: return "R8 " + number_text(v->dblVal);
    case VT_BOOL: return v->boolVal ? "BOOL true" : "BOOL false";
    case VT_BSTR: return "BSTR " + sim::q(v->bstrVal ? std::wstring(v->bstrVal, SysStringLen(v->bstrVal)) : L"");
    case VT_ERROR:
        std::snprintf(buf, sizeof buf, "ERROR 0x%08X", static_cast<unsigned>(v->scode));
        return buf;
    case VT_DISPATCH: {
        Object* o = own_object(*v);
        // A dispatch object not made by this file shows as "?".
        return std::string("DISPATCH ") + (o ? kind_name(o->kind()) : "?");
    }
    default: return "VT " + std::to_string(v->vt);
    }
}

// ---- formats and cells ----------------------------------------------------------
constexpr long long kMaxCellsTouched = 4'000'000;

// Refuses a range before any cell is created when its cell count exceeds kMaxCellsTouched; for
// example 2,000 rows by 2,001 columns (4,002,000 cells) is refused.
void check_size(const Rect& r) {
    if (r.rows() * r.cols() > kMaxCellsTouched)
        excel_error("the range is too large for the stand-in (" + std::to_string(r.rows() * r.cols()) + " cells)");
}

// Sets a property on every cell of the range. Whole columns (and the whole
// sheet) keep it as their own format, which cells made later show too.
void apply(Sheet& sheet, const Rect& r, const std::function<void(Format&)>& set) {
    // The book is marked changed before any cell is touched, for every shape of range.
    sheet.book->saved = false;
    // Only cells that already hold a value or a format take the change, so a whole column or sheet
    // does not create a cell for every row.
    auto existing = [&](int row_lo, int row_hi, int col_lo, int col_hi) {
        sheet.each(Rect{row_lo, col_lo, row_hi, col_hi}, [&](int, int, Cell& cell) {
            if (cell.kind == Cell::Empty && !cell.has_format) return;
            cell.has_format = true;
            set(cell.format());
        });
    };
    // For the whole sheet, the sheet format, every stored column format and every existing cell
    // are all set.
    if (r.whole_columns() && r.whole_rows()) {
        set(sheet.sheet_format);
        for (auto& [col, f] : sheet.column_formats) set(f);
        existing(1, kMaxRows, 1, kMaxCols);
    } else if (r.whole_columns()) {
        // Each column of the range keeps the format as its own, then its existing cells are
        // updated.
        for (int col = r.c1; col <= r.c2; ++col) set(sheet.column_formats[col]);
        existing(1, kMaxRows, r.c1, r.c2);
    } else if (r.whole_rows()) {
        // Whole rows keep no format of their own here; only the cells already present change.
        existing(r.r1, r.r2, 1, kMaxCols);
    } else {
        // Formatting part of a merged area formats all of it.
        Rect area = r;
        // The area grows by every merge that meets the original range. For example, formatting B2
        // inside a merged A1:C3 formats all of A1:C3.
        for (const auto& m : sheet.merges)
            if (m.intersects(r))
                area = Rect{std::min(area.r1, m.r1), std::min(area.c1, m.c1), std::max(area.r2, m.r2),
                            std::max(area.c2, m.c2)};
        // Sized after the growth, because the loop below creates every cell of the grown area.
        check_size(area);
        for (int row = area.r1; row <= area.r2; ++row)
            for (int col = area.c1; col <= area.c2; ++col) {
                // Unlike find, at returns a cell for any coordinate, so every cell of the area
                // ends up holding the format.
                Cell& cell = sheet.at(row, col);
                cell.has_format = true;
                set(cell.format());
            }
    }
}

// The default palette of colour indexes 1 to 56, as RGB.
constexpr uint32_t kPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Automation colours are 0x00BBGGRR.
uint32_t swap_rb(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Only the eight horizontal-alignment constants listed pass; HorizontalAlignment puts refuse
// anything else.
bool known_alignment(long a) {
    return a == xlGeneral || a == xlLeft || a == xlCenter || a == xlRight || a == xlFill || a == xlJustify ||
           a == xlCenterAcrossSelection || a == xlDistributed;
}

// ---- the objects ----------------------------------------------------------------
class ApplicationObject;
class WorkbookObject;

// Co-owns its Book, so the book stays in memory while any of its objects live, even after
// close_book has removed it from the App's list; gone() then makes those objects answer
// disconnected.
class BookObject : public Object {
public:
    BookObject(Kind k, std::shared_ptr<App> app, std::shared_ptr<Book> book)
        : Object(k, std::move(app)), book_(std::move(book)) {}

protected:
    bool gone() const override { return book_->closed; }
    std::shared_ptr<Book> book_;
};

// Ranges: a rectangle of one sheet; Rows and Columns give the same cells
// counted and indexed by rows or by columns.
enum class Mode { Cells, Rows, Columns };

class RangeObject;
class InteriorObject;
class FontObject;

// The raw Sheet pointer stays usable while the Book this object co-owns keeps the sheet in its
// list.
class SheetObject : public BookObject {
public:
    SheetObject(Kind k, std::shared_ptr<App> app, std::shared_ptr<Book> book, Sheet* sheet)
        : BookObject(k, std::move(app), std::move(book)), sheet_(sheet) {}
    // corner uses this to refuse a Range argument that belongs to another sheet.
    Sheet* sheet() const { return sheet_; }

protected:
    Sheet* sheet_;
};

// A rectangle of one sheet plus a Mode. The Mode changes what Count counts and what Item indexes,
// and AutoFit requires Rows or Columns.
class RangeObject : public SheetObject {
public:
    RangeObject(std::shared_ptr<App> app, std::shared_ptr<Book> book, Sheet* sheet, Rect rect, Mode mode)
        : SheetObject(Kind::Range, std::move(app), std::move(book), sheet), rect_(rect), mode_(mode) {}
    const Rect& rect() const { return rect_; }

protected:
    void dispatch(Call& c) override;

private:
    // Derived ranges share this range's App, Book and Sheet, so they obey the same closed and quit
    // checks.
    RangeObject* make(Rect r, Mode m) const { return new RangeObject(app_, book_, sheet_, r, m); }
    void item(Call& c) const;
    void put_value(const VARIANT& v) const;
    void get_value(Call& c) const;
    void merge(bool across) const;
    void autofit() const;
    Rect end(long direction) const;

    Rect rect_;
    Mode mode_;
};

class InteriorObject : public SheetObject {
public:
    InteriorObject(std::shared_ptr<App> app, std::shared_ptr<Book> book, Sheet* sheet, Rect rect)
        : SheetObject(Kind::Interior, std::move(app), std::move(book), sheet), rect_(rect) {}

protected:
    // Both properties write through apply over the whole rectangle and read the effective fill of
    // its top-left cell.
    void dispatch(Call& c) override {
        switch (c.id) {
        case id::Color:
            if (c.is_put()) {
                c.put();
                long v = c.value_long();
                Fill fill;
                // xlColorIndexNone clears the fill. Any value from 0 to 0xFFFFFF is stored with
                // red and blue swapped back: 255, which is red in automation order, is stored as
                // 0xFF0000.
                if (v == xlColorIndexNone) fill.none = true;
                else if (v < 0 || v > 0xFFFFFF) excel_error("Unable to set the Color property of the Interior class");
                else fill.rgb = swap_rb(static_cast<uint32_t>(v));
                // A Color put keeps no palette index, so a later ColorIndex get has to search the
                // palette for the RGB.
                apply(*sheet_, rect_, [&](Format& f) { f.fill = fill; });
            } else {
                c.get();
                auto fill = sheet_->effective(rect_.r1, rect_.c1).fill;
                // A cell with no fill, or a cleared one, reports white.
                c.ret_long(!fill || fill->none ? 0xFFFFFF : static_cast<long>(swap_rb(fill->rgb)));
            }
            return;
        case id::ColorIndex:
            if (c.is_put()) {
                c.put();
                long v = c.value_long();
                Fill fill;
                // Automatic and None both clear the fill, so a later get answers None for either.
                if (v == xlColorIndexNone || v == xlColorIndexAutomatic) fill.none = true;
                else if (v < 1 || v > 56) excel_error("Unable to set the ColorIndex property of the Interior class");
                else {
                    // The index is kept alongside the RGB, so a get returns the index that was set
                    // even when the same colour sits at another palette position.
                    fill.rgb = kPalette[v - 1];
                    fill.color_index = static_cast<int>(v);
                }
                apply(*sheet_, rect_, [&](Format& f) { f.fill = fill; });
            } else {
                c.get();
                auto fill = sheet_->effective(rect_.r1, rect_.c1).fill;
                // The stored index wins; otherwise the first palette entry with the same RGB;
                // otherwise None, as for an RGB the palette lacks.
                long index = xlColorIndexNone;
                if (fill && !fill->none) {
                    index = fill->color_index;
                    for (int i = 0; i < 56 && !index; ++i)
                        if (kPalette[i] == fill->rgb) index = i + 1;
                    if (!index) index = xlColorIndexNone;
                }
                c.ret_long(index);
            }
            return;
        }
        throw CallFailure{DISP_E_MEMBERNOTFOUND};
    }

private:
    Rect rect_;
};

class FontObject : public SheetObject {
public:
    FontObject(std::shared_ptr<App> app, std::shared_ptr<Book> book, Sheet* sheet, Rect rect)
        : SheetObject(Kind::Font, std::move(app), std::move(book), sheet), rect_(rect) {}

protected:
    // Both properties write through apply over the rectangle and read the top-left cell's
    // effective font.
    void dispatch(Call& c) override {
        switch (c.id) {
        case id::Bold:
            if (c.is_put()) {
                c.put();
                bool b = c.value_bool();
                apply(*sheet_, rect_, [&](Format& f) { f.bold = b; });
            } else {
                c.get();
                // A cell with no bold setting reads as not bold.
                c.ret_bool(sheet_->effective(rect_.r1, rect_.c1).bold.value_or(false));
            }
            return;
        case id::Size:
            if (c.is_put()) {
                c.put();
                double s = c.value_double();
                // Sizes from 1 to 409 inclusive are accepted; 410 is refused, and so is NaN,
                // because both comparisons fail.
                if (!(s >= 1 && s <= 409)) excel_error("Unable to set the Size property of the Font class");
                apply(*sheet_, rect_, [&](Format& f) { f.size = s; });
            } else {
                c.get();
                // A cell with no size of its own reports the default size.
                c.ret_double(sheet_->effective(rect_.r1, rect_.c1).size.value_or(kDefaultFontSize));
            }
            return;
        }
        throw CallFailure{DISP_E_MEMBERNOTFOUND};
    }

private:
    Rect rect_;
};

void RangeObject::dispatch(Call& c) {
    switch (c.id) {
    case id::Item:
        // Item takes a row and an optional column.
        c.get(2);
        item(c);
        return;
    case id::Default:
        // The default member does three jobs: a put writes the value, arguments index the range as
        // Item does (rng(2, 3)), and a bare get reads the value.
        if (c.is_put()) {
            c.put();
            put_value(*c.value);
        } else if (!c.args.empty()) {
            c.get(2);
            item(c);
        } else {
            get_value(c);
        }
        return;
    case id::Value2:
    case id::Value:
        if (c.is_put()) {
            // Value allows one extra argument, which is never read; Value2 allows none.
            c.put(c.id == id::Value ? 1 : 0);
            put_value(*c.value);
        } else {
            c.get(c.id == id::Value ? 1 : 0);
            get_value(c);
        }
        return;
    case id::Merge:
        c.method(1);
        // A missing Across argument means an ordinary merge.
        merge(c.has(0) && c.arg_bool(0));
        return;
    case id::Interior:
        c.get();
        // The returned object covers the same rectangle, so formatting set through it applies to
        // these cells.
        c.ret(new InteriorObject(app_, book_, sheet_, rect_));
        return;
    case id::Font:
        c.get();
        c.ret(new FontObject(app_, book_, sheet_, rect_));
        return;
    case id::EntireColumn:
        c.get();
        // Whole-column rows in Columns mode: for B2:C5 the result spans rows 1 to kMaxRows of B:C,
        // and its Count is 2.
        c.ret(make(Rect{1, rect_.c1, kMaxRows, rect_.c2}, Mode::Columns));
        return;
    case id::EntireRow:
        c.get();
        c.ret(make(Rect{rect_.r1, 1, rect_.r2, kMaxCols}, Mode::Rows));
        return;
    case id::HorizontalAlignment:
        if (c.is_put()) {
            c.put();
            long a = c.value_long();
            if (!known_alignment(a)) excel_error("Unable to set the HorizontalAlignment property of the Range class");
            apply(*sheet_, rect_, [&](Format& f) { f.halign = static_cast<int>(a); });
        } else {
            c.get();
            c.ret_long(sheet_->effective(rect_.r1, rect_.c1).halign.value_or(xlGeneral));
        }
        return;
    case id::AutoFit:
        c.method(0);
        autofit();
        // AutoFit answers true once the sizes are set.
        c.ret_bool(true);
        return;
    case id::Count: {
        c.get();
        // Counted by mode. For B2:D5, Cells mode gives 12, Rows gives 4 and Columns gives 3.
        long long n = mode_ == Mode::Rows ? rect_.rows() : mode_ == Mode::Columns ? rect_.cols()
                                                                                 : rect_.rows() * rect_.cols();
        // A whole sheet counted cell by cell can exceed a LONG, so it is answered with Excel's
        // overflow error rather than a truncated number.
        if (n > 0x7FFFFFFF) throw ExcelError(static_cast<int32_t>(0x800A0006u), "Overflow");
        c.ret_long(static_cast<long>(n));
        return;
    }
    case id::Rows:
        c.get();
        // Rows and Columns keep the same rectangle and change only the mode.
        c.ret(make(rect_, Mode::Rows));
        return;
    case id::Columns:
        c.get();
        c.ret(make(rect_, Mode::Columns));
        return;
    case id::Row:
        c.get();
        // Row and Column report the top-left cell, whatever the range's size.
        c.ret_long(rect_.r1);
        return;
    case id::Column:
        c.get();
        c.ret_long(rect_.c1);
        return;
    case id::End:
        c.get(1);
        // End takes one direction argument and returns a single cell.
        c.ret(make(end(c.arg_long(0)), Mode::Cells));
        return;
    }
    throw CallFailure{DISP_E_MEMBERNOTFOUND};
}

// Ctrl+arrow from the first cell: to the far end of the block of values it
// stands in, else to the next value, else to the sheet's edge. Formats do not
// count.
Rect RangeObject::end(long direction) const {
    int dr = 0, dc = 0;
    switch (direction) {
    case -4162: dr = -1; break;  // xlUp
    case -4121: dr = 1; break;   // xlDown
    case -4159: dc = -1; break;  // xlToLeft
    case -4161: dc = 1; break;   // xlToRight
    // Any value other than these four directions is an application-defined error.
    default: excel_error("Application-defined or object-defined error");
    }
    auto inside = [](int r, int c) { return r >= 1 && r <= kMaxRows && c >= 1 && c <= kMaxCols; };
    auto value = [this](int r, int c) {
        const Cell* cell = sheet_->find(r, c);
        return cell && cell->kind != Cell::Empty;
    };
    int r = rect_.r1, c = rect_.c1;
    // If the first step would leave the sheet, the starting cell is the answer.
    if (!inside(r + dr, c + dc)) return Rect{r, c, r, c};
    // Starting on a value with another value next to it, the walk continues while the next cell
    // holds one. With values in A1 to A5, xlDown from A1 stops at A5.
    if (value(r, c) && value(r + dr, c + dc)) {
        while (inside(r + dr, c + dc) && value(r + dr, c + dc)) r += dr, c += dc;
    } else {
        // Otherwise it steps once, then keeps going until a value or the sheet's edge. From A5,
        // with A6 to A8 empty and a value in A9, xlDown gives A9.
        r += dr, c += dc;
        while (!value(r, c) && inside(r + dr, c + dc)) r += dr, c += dc;
    }
    return Rect{r, c, r, c};
}

void RangeObject::item(Call& c) const {
    long first = c.arg_long(0);
    // Widened to long long so that large offsets from client longs are bounds-checked rather than
    // overflowing int.
    long long r = rect_.r1, col = rect_.c1;
    Rect out;
    Mode m = Mode::Cells;
    // With two arguments, both are 1-based offsets from the top-left and may leave the range. For
    // B2:D5, Item(2, 3) gives row 2+1=3, column 2+2=4, which is D3.
    if (c.has(1)) {
        r += first - 1;
        col += c.arg_long(1) - 1;
        out = Rect{static_cast<int>(r), static_cast<int>(col), static_cast<int>(r), static_cast<int>(col)};
        if (r < 1 || r > kMaxRows || col < 1 || col > kMaxCols) excel_error("Application-defined or object-defined error");
    } else if (mode_ == Mode::Rows) {
        r += first - 1;
        if (r < 1 || r > kMaxRows) excel_error("Application-defined or object-defined error");
        out = Rect{static_cast<int>(r), rect_.c1, static_cast<int>(r), rect_.c2};
        m = Mode::Rows;
    } else if (mode_ == Mode::Columns) {
        col += first - 1;
        if (col < 1 || col > kMaxCols) excel_error("Application-defined or object-defined error");
        out = Rect{rect_.r1, static_cast<int>(col), rect_.r2, static_cast<int>(col)};
        m = Mode::Columns;
    } else {
        // In Cells mode, one index runs left to right and wraps at the width. For B2:D5 (width 3),
        // Item(5) gives row 2+4/3=3 and column 2+4%3=3, which is C3. Only the sheet's edge bounds
        // the row, not the range's.
        if (first < 1) excel_error("Application-defined or object-defined error");
        long long width = rect_.cols();
        r += (first - 1) / width;
        col += (first - 1) % width;
        if (r > kMaxRows) excel_error("Application-defined or object-defined error");
        out = Rect{static_cast<int>(r), static_cast<int>(col), static_cast<int>(r), static_cast<int>(col)};
    }
    c.ret(make(out, m));
}

void RangeObject::put_value(const VARIANT& v) const {
    // The new content is built once from the variant, then copied into each cell; an untouched
    // Cell stays Empty, which clears.
    Cell value;
    switch (v.vt) {
    case VT_EMPTY: break;
    case VT_BSTR: {
        // Read in place: a cell's text is the one copy made of it.
        const wchar_t* text = v.bstrVal;
        size_t length = text ? SysStringLen(v.bstrVal) : 0;
        // UTF-16 units, as Excel counts them.
        if (winsim::utf16_units({text, length}) > kMaxText) excel_error("Application-defined or object-defined error");
        // An empty string stores nothing, so "" clears cells exactly as EMPTY does.
        if (length) {
            value.kind = Cell::Text;
            value.text = sim::utf8(text, length);
        }
        break;
    }
    case VT_I2:
    case VT_I4:
    case VT_R8:
        // I2, I4 and R8 are all stored as doubles.
        value.kind = Cell::Number;
        value.number = Call::as_double(v, -2);
        break;
    case VT_BOOL:
        value.kind = Cell::Boolean;
        // A Boolean keeps its truth in number as 1 or 0, which get_value turns back into a
        // Boolean.
        value.number = v.boolVal ? 1 : 0;
        break;
    // Any other type, such as an array, a date or an object, is a type mismatch on the put's
    // value.
    default: throw CallFailure{DISP_E_TYPEMISMATCH, -2};
    }
    // A single cell inside a merge but not at its top-left is refused; ranges of several cells are
    // not checked this way.
    if (rect_.single()) {
        if (const Rect* m = sheet_->merge_at(rect_.r1, rect_.c1); m && (m->r1 != rect_.r1 || m->c1 != rect_.c1))
            excel_error("Cannot change part of a merged cell.");
    }
    // Sized before the book is marked changed, so a refused write changes nothing.
    check_size(rect_);
    sheet_->book->saved = false;
    for (int r = rect_.r1; r <= rect_.r2; ++r)
        for (int col = rect_.c1; col <= rect_.c2; ++col) {
            // Clearing skips cells that do not exist, so emptying a large range creates none.
            if (value.kind == Cell::Empty && !sheet_->find(r, col)) continue;
            Cell& cell = sheet_->at(r, col);
            cell.kind = value.kind;
            cell.number = value.number;
            if (r == rect_.r2 && col == rect_.c2) cell.text = std::move(value.text);  // the last one
            else cell.text = value.text;
        }
}

void RangeObject::get_value(Call& c) const {
    // Only a single cell can be read; a larger range is refused with an application-defined error.
    if (!rect_.single())
        excel_error("the value of a range of several cells is an array, which the stand-in does not give");
    const Cell* cell = sheet_->find(rect_.r1, rect_.c1);
    // The result keeps the VT_EMPTY that Invoke set, which is the answer for an empty cell.
    if (!cell || cell->kind == Cell::Empty) return;  // VT_EMPTY
    switch (cell->kind) {
    case Cell::Text: c.ret_text(sim::wide(cell->text)); break;
    case Cell::Number: c.ret_double(cell->number); break;
    case Cell::Boolean: c.ret_bool(cell->number != 0); break;
    default: break;
    }
}

void RangeObject::merge(bool across) const {
    std::vector<Rect> areas;
    // Across merges each row separately, and only when the range has more than one column; a
    // single column merges nothing.
    if (across) {
        for (int r = rect_.r1; r <= rect_.r2 && rect_.c1 < rect_.c2; ++r) areas.push_back(Rect{r, rect_.c1, r, rect_.c2});
    } else if (!rect_.single()) {
        areas.push_back(rect_);
    }
    for (Rect area : areas) {
        check_size(area);
        // An area that meets merged cells takes them in.
        for (bool grew = true; grew;) {
            grew = false;
            for (auto it = sheet_->merges.begin(); it != sheet_->merges.end();) {
                if (!it->intersects(area)) {
                    ++it;
                    continue;
                }
                area = Rect{std::min(area.r1, it->r1), std::min(area.c1, it->c1), std::max(area.r2, it->r2),
                            std::max(area.c2, it->c2)};
                it = sheet_->merges.erase(it);
                grew = true;
            }
        }
        // Any value outside the top-left cell triggers the alert, when alerts are on; the merge
        // goes ahead either way.
        bool others = false;
        for (int r = area.r1; r <= area.r2; ++r)
            for (int col = area.c1; col <= area.c2; ++col) {
                if (r == area.r1 && col == area.c1) continue;
                const Cell* cell = sheet_->find(r, col);
                if (cell && cell->kind != Cell::Empty) others = true;
            }
        if (others && app_->display_alerts)
            sim::say("excel alert " +
                     sim::q(std::string("Merging cells only keeps the upper-left value and discards other values.")));
        // Only kind and text are reset, so formats of the covered cells remain.
        for (int r = area.r1; r <= area.r2; ++r)
            for (int col = area.c1; col <= area.c2; ++col) {
                if (r == area.r1 && col == area.c1) continue;
                if (sheet_->find(r, col)) {
                    Cell& cell = sheet_->at(r, col);
                    cell.kind = Cell::Empty;
                    cell.text.clear();
                }
            }
        sheet_->merges.push_back(area);
    }
    sheet_->book->saved = false;
}

// The first of the areas holding the cell, as Sheet::merge_at finds it.
const Rect* first_merge(const std::vector<const Rect*>& areas, int r, int c) {
    for (const Rect* m : areas)
        if (m->contains(r, c)) return m;
    return nullptr;
}

// Columns are fitted to their widest text, rows to their largest font.
// Cells of merged areas do not count, as in Excel.
void RangeObject::autofit() const {
    // Only ranges in Rows or Columns mode can be fitted, such as those from Rows, Columns,
    // EntireRow or EntireColumn.
    if (mode_ == Mode::Cells) excel_error("AutoFit method of Range class failed");
    Sheet& s = *sheet_;
    ColumnFormats columns_of(s);
    if (mode_ == Mode::Columns) {
        // By column, from the range's first: -1 for a column with no text.
        std::vector<double> widest;
        // The merged areas over the row at hand, found once a row.
        int merges_row = 0;
        std::vector<const Rect*> row_merges;
        // Values only; the merged areas over a row are gathered the first time a cell of that row
        // appears.
        s.each(rect_, [&](int r, int col, const Cell& cell) {
            if (cell.kind == Cell::Empty) return;
            if (r != merges_row) {
                merges_row = r;
                row_merges.clear();
                for (const Rect& m : s.merges)
                    if (m.r1 <= r && r <= m.r2) row_merges.push_back(&m);
            }
            // Cells inside a merged area of several cells are skipped; a single-cell area counts
            // normally.
            if (const Rect* m = first_merge(row_merges, r, col); m && !m->single()) return;
            Format f = columns_of.effective(col, cell);
            std::string other;
            // Numbers and Booleans are measured by the text they show, with Booleans as TRUE or
            // FALSE.
            if (cell.kind != Cell::Text)
                other = cell.kind == Cell::Boolean ? (cell.number ? "TRUE" : "FALSE") : number_text(cell.number);
            const std::string& shown = cell.kind == Cell::Text ? cell.text : other;
            double w = text_width(shown, f.size.value_or(kDefaultFontSize), f.bold.value_or(false));
            size_t at = static_cast<size_t>(col - rect_.c1);
            // Grown to reach the column's offset; columns skipped on the way start at -1, meaning
            // nothing was measured.
            if (at >= widest.size()) widest.resize(at + 1, -1);
            widest[at] = std::max(widest[at], std::max(w, 0.0));
        });
        for (size_t at = 0; at < widest.size(); ++at)
            if (widest[at] >= 0) s.column_widths[rect_.c1 + static_cast<int>(at)] = std::min(widest[at], 255.0);
    } else {
        // Rows with a value, by their largest font; the cells come row by row.
        std::vector<std::pair<int, double>> largest;
        // Every column of each row in the range is scanned, whatever columns the range covers.
        s.each(Rect{rect_.r1, 1, rect_.r2, kMaxCols}, [&](int r, int col, const Cell& cell) {
            if (cell.kind == Cell::Empty) return;
            // Each row starts at the default size, so a row with only smaller fonts still gets the
            // default height.
            if (largest.empty() || largest.back().first != r) largest.emplace_back(r, kDefaultFontSize);
            largest.back().second = std::max(largest.back().second, columns_of.size(col, cell));
        });
        for (auto& [r, size] : largest) s.row_heights[r] = font_row_height(size);
    }
    s.book->saved = false;
}

class WorksheetObject : public SheetObject {
public:
    using SheetObject::SheetObject;

protected:
    // Each member answers with a new object on this sheet; the whole-sheet rectangle serves Cells,
    // Columns and Rows, which differ only in mode.
    void dispatch(Call& c) override {
        constexpr Rect all{1, 1, kMaxRows, kMaxCols};
        switch (c.id) {
        case id::Range: {
            c.get(2);
            // Range takes one or two corners, each an address or a Range; with two, the result is
            // their bounding box, so Range("C3", "A1") gives A1:C3.
            Rect r = corner(c, 0);
            if (c.has(1)) {
                Rect b = corner(c, 1);
                r = Rect{std::min(r.r1, b.r1), std::min(r.c1, b.c1), std::max(r.r2, b.r2), std::max(r.c2, b.c2)};
            }
            c.ret(new RangeObject(app_, book_, sheet_, r, Mode::Cells));
            return;
        }
        case id::Cells:
            c.get();
            c.ret(new RangeObject(app_, book_, sheet_, all, Mode::Cells));
            return;
        case id::Columns:
            c.get();
            c.ret(new RangeObject(app_, book_, sheet_, all, Mode::Columns));
            return;
        case id::Rows:
            c.get();
            c.ret(new RangeObject(app_, book_, sheet_, all, Mode::Rows));
            return;
        case id::UsedRange:
            c.get();
            // UsedRange covers whatever Sheet::used reports.
            c.ret(new RangeObject(app_, book_, sheet_, sheet_->used(), Mode::Cells));
            return;
        case id::Name:
            c.get();
            c.ret_text(sheet_->name);
            return;
        }
        throw CallFailure{DISP_E_MEMBERNOTFOUND};
    }

private:
    // A plain cell address ("B12": letters, then digits, inside the sheet),
    // the form nearly every call gives, read without the general parser. False
    // for anything else, which the parser then reads or refuses.
    static bool plain_cell(const wchar_t* s, size_t n, Rect& out) {
        size_t i = 0;
        long col = 0, row = 0;
        // Letters count in base 26 with A as 1, upper or lower case alike, so "AB" gives
        // 1*26+2=28. Reading stops as soon as the sheet's limit is passed.
        for (; i < n && ((s[i] >= L'A' && s[i] <= L'Z') || (s[i] >= L'a' && s[i] <= L'z')); ++i) {
            col = col * 26 + ((s[i] | 0x20) - L'a' + 1);
            if (col > kMaxCols) return false;
        }
        size_t letters = i;
        for (; i < n && s[i] >= L'0' && s[i] <= L'9'; ++i) {
            row = row * 10 + (s[i] - L'0');
            if (row > kMaxRows) return false;
        }
        // The whole string must be read, with at least one letter, at least one digit and a row of
        // at least 1. "A0", "12", "$A$1" and "A1:B2" all fail here.
        if (i != n || letters == 0 || i == letters || row == 0) return false;
        out = Rect{static_cast<int>(row), static_cast<int>(col), static_cast<int>(row), static_cast<int>(col)};
        return true;
    }

    // A corner of Range(Cell1, Cell2): an address or a Range of this sheet.
    Rect corner(const Call& c, size_t i) const {
        const VARIANT& v = c.arg(i);
        if (v.vt == VT_DISPATCH) {
            // dynamic_cast admits only a Range, not an Interior or Font, and the range must belong
            // to this sheet.
            auto* r = dynamic_cast<RangeObject*>(own_object(v));
            if (!r || r->sheet() != sheet_) excel_error("Method 'Range' of object '_Worksheet' failed");
            return r->rect();
        }
        // Only strings and Ranges are accepted; anything else is a type mismatch at this
        // argument's position.
        if (v.vt != VT_BSTR) throw CallFailure{DISP_E_TYPEMISMATCH, static_cast<int>(i)};
        if (Rect one; plain_cell(v.bstrVal, SysStringLen(v.bstrVal), one)) return one;
        try {
            // Any parse error becomes the Range method's own failure message.
            return parse_address(sim::utf8(Call::as_text(v, static_cast<int>(i))));
        } catch (const ExcelError&) {
            excel_error("Method 'Range' of object '_Worksheet' failed");
        }
    }
};

class SheetsObject : public BookObject {
public:
    using BookObject::BookObject;

protected:
    // A string index is compared to sheet names without regard to case, with the last match
    // winning, so "2" looks for a sheet named 2. Any other type is converted to a 1-based number,
    // so a double 2.0 selects the second sheet.
    void dispatch(Call& c) override {
        switch (c.id) {
        case id::Item:
        case id::Default: {
            c.get(1);
            const VARIANT& index = c.arg(0);
            int found = -1;
            if (index.vt == VT_BSTR) {
                std::wstring name = Call::as_text(index, 0);
                for (size_t i = 0; i < book_->sheets.size(); ++i)
                    if (winsim::iequal(book_->sheets[i]->name, name)) found = static_cast<int>(i);
            } else {
                long n = c.arg_long(0);
                if (n >= 1 && n <= static_cast<long>(book_->sheets.size())) found = static_cast<int>(n - 1);
            }
            // Reported as a bad index at argument 0, with no exception info.
            if (found < 0) throw CallFailure{DISP_E_BADINDEX, 0};
            c.ret(new WorksheetObject(Kind::Worksheet, app_, book_, book_->sheets[found].get()));
            return;
        }
        case id::Count:
            c.get();
            c.ret_long(static_cast<long>(book_->sheets.size()));
            return;
        }
        throw CallFailure{DISP_E_MEMBERNOTFOUND};
    }
};

// Splits a Linux path at its last slash into folder and file name, for the host's displayed form.
std::string shown_path(const std::string& linux_path) {
    size_t slash = linux_path.find_last_of('/');
    return sim::shown_path(linux_path.substr(0, slash), linux_path.substr(slash + 1));
}

class WorkbookObject : public BookObject {
public:
    using BookObject::BookObject;

protected:
    void dispatch(Call& c) override {
        switch (c.id) {
        case id::Sheets:
        case id::Worksheets:
            c.get();
            // Sheets and Worksheets both return the same collection of all the book's sheets.
            c.ret(new SheetsObject(Kind::Sheets, app_, book_));
            return;
        case id::ActiveSheet:
            c.get();
            // The sheet at the book's active index, wrapped in a new object.
            c.ret(new WorksheetObject(Kind::Worksheet, app_, book_, book_->sheets[book_->active_sheet].get()));
            return;
        case id::SaveCopyAs:
            c.method(1);
            // Writes a copy and leaves the book's Saved flag as it was.
            save_copy(c.arg_text(0));
            return;
        case id::Saved:
            if (c.is_put()) {
                c.put();
                book_->saved = c.value_bool();
            } else {
                c.get();
                c.ret_bool(book_->saved);
            }
            return;
        case id::Close: {
            c.method(3);
            // SaveChanges of true is refused. False closes without asking, and only a missing
            // argument asks, when the book is unsaved and alerts are on.
            if (c.has(0) && c.arg_bool(0))
                excel_error("the stand-in saves workbooks only with SaveCopyAs");
            if (!c.has(0) && !book_->saved && app_->display_alerts)
                sim::say("excel asks to save " + sim::q(book_->name));
            close_book(*app_, book_);
            return;
        }
        case id::Name:
            c.get();
            c.ret_text(book_->name);
            return;
        }
        throw CallFailure{DISP_E_MEMBERNOTFOUND};
    }

public:
    // Marks the book closed, so each of its objects answers disconnected from then on, and drops
    // it from the App's list. The Book itself lives until its last object goes.
    static void close_book(App& app, const std::shared_ptr<Book>& book) {
        book->closed = true;
        app.books.erase(std::remove(app.books.begin(), app.books.end(), book), app.books.end());
    }

private:
    // Checks in order: a non-empty name, a path that converts, an existing parent folder, then for
    // an existing target that it is no folder, that it may be written and that no one else holds
    // it. Only then is the file written.
    void save_copy(const std::wstring& path) const {
        auto cannot = [&](const std::string& why) {
            excel_error("Microsoft Excel cannot access the file '" + sim::utf8(path) + "'. " + why);
        };
        if (path.empty()) cannot("The file name is empty.");
        DWORD err = 0;
        std::string target = winsim::to_linux(path, &err);
        if (target.empty()) cannot("The file name or path is not valid.");
        size_t slash = target.find_last_of('/');
        // A target directly under the root keeps "/" as its folder.
        std::string dir = slash == 0 ? "/" : target.substr(0, slash);
        struct stat st;
        if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) cannot("The file name or path does not exist.");
        if (stat(target.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) cannot("A folder has that name.");
            // The refusal is announced to the host before the error is raised.
            if (!sim::may_write(target)) {
                sim::say("file not written " + shown_path(target));
                cannot("The file is read-only.");
            }
            // Asks for write and delete access while sharing nothing, so any other open of the
            // file refuses the save.
            if (winsim::sharing_check(target, GENERIC_WRITE | winsim::kDeleteAccess, 0) != ERROR_SUCCESS)
                cannot("The file is being used by another program.");
        }
        write_xlsx(*book_, target);
        sim::say("file written " + shown_path(target));
    }
};

class WorkbooksObject : public Object {
public:
    using Object::Object;

protected:
    void dispatch(Call& c) override {
        switch (c.id) {
        case id::Add: {
            c.method(1);
            // A string argument (a template path) is refused; an argument of another type is
            // accepted and ignored.
            if (c.has(0) && c.arg(0).vt == VT_BSTR) excel_error("the stand-in makes workbooks from no template");
            auto book = std::make_shared<Book>();
            // Names come from a counter that only grows, giving Book1, Book2 and so on, so closing
            // a book never frees its name.
            book->name = L"Book" + std::to_wstring(app_->next_book_number++);
            auto sheet = std::make_unique<Sheet>();
            sheet->name = L"Sheet1";
            // Each sheet points back to its book, which apply and put_value use to mark the book
            // changed.
            sheet->book = book.get();
            book->sheets.push_back(std::move(sheet));
            app_->books.push_back(book);
            c.ret(new WorkbookObject(Kind::Workbook, app_, book));
            return;
        }
        case id::Open: {
            // Open accepts up to fifteen arguments but reads only the file name.
            c.method(15);
            std::wstring path = c.arg_text(0);
            DWORD err = 0;
            std::string file = path.empty() ? std::string() : winsim::to_linux(path, &err);
            struct stat st;
            // The name shown is whatever follows the last backslash or slash, so "C:\data\r.xlsx"
            // gives "r.xlsx".
            std::wstring name = path.substr(path.find_last_of(L"\\/") == std::wstring::npos
                                                ? 0
                                                : path.find_last_of(L"\\/") + 1);
            if (file.empty() || stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
                excel_error("'" + sim::utf8(name) +
                            "' could not be found. Check the spelling of the file name, and verify that the file "
                            "location is correct.");
            // Opens for reading while sharing read and write; a holder that denies either makes
            // the open fail.
            if (winsim::sharing_check(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE) != ERROR_SUCCESS)
                excel_error("Microsoft Excel cannot access the file '" + sim::utf8(path) +
                            "'. The file is being used by another program.");
            std::shared_ptr<Book> book = read_workbook(file);
            book->name = name;
            // A book just read gets its sheets' back pointers set before it is listed.
            for (auto& s : book->sheets) s->book = book.get();
            // Opening the same file twice lists two separate books.
            app_->books.push_back(book);
            c.ret(new WorkbookObject(Kind::Workbook, app_, book));
            return;
        }
        case id::Count:
            c.get();
            c.ret_long(static_cast<long>(app_->books.size()));
            return;
        case id::Item:
        case id::Default: {
            c.get(1);
            const VARIANT& index = c.arg(0);
            std::shared_ptr<Book> found;
            if (index.vt == VT_BSTR) {
                // Names are compared without regard to case, with the last match winning; a number
                // counts from 1 in the order the books were listed.
                std::wstring name = Call::as_text(index, 0);
                for (auto& b : app_->books)
                    if (winsim::iequal(b->name, name)) found = b;
            } else {
                long n = c.arg_long(0);
                if (n >= 1 && n <= static_cast<long>(app_->books.size())) found = app_->books[n - 1];
            }
            if (!found) throw CallFailure{DISP_E_BADINDEX, 0};
            c.ret(new WorkbookObject(Kind::Workbook, app_, found));
            return;
        }
        }
        throw CallFailure{DISP_E_MEMBERNOTFOUND};
    }
};

class ApplicationObject : public Object {
public:
    explicit ApplicationObject(std::shared_ptr<App> app) : Object(Kind::Application, std::move(app)) {}

protected:
    void dispatch(Call& c) override {
        switch (c.id) {
        case id::Workbooks:
            c.get();
            // A new collection object on each call, sharing this App.
            c.ret(new WorkbooksObject(Kind::Workbooks, app_));
            return;
        case id::Visible:
            if (c.is_put()) {
                c.put();
                bool v = c.value_bool();
                // Only an actual change is announced.
                if (v != app_->visible) sim::say(v ? "excel shown" : "excel hidden");
                app_->visible = v;
            } else {
                c.get();
                c.ret_bool(app_->visible);
            }
            return;
        case id::UserControl:
            if (c.is_put()) {
                c.put();
                app_->user_control = c.value_bool();
            } else {
                c.get();
                c.ret_bool(app_->user_control);
            }
            return;
        case id::DisplayAlerts:
            if (c.is_put()) {
                c.put();
                app_->display_alerts = c.value_bool();
            } else {
                c.get();
                c.ret_bool(app_->display_alerts);
            }
            return;
        case id::Quit: {
            c.method(0);
            // Each unsaved book is asked about when alerts are on. The list is then copied,
            // because close_book erases from app_->books while the loop runs.
            if (app_->display_alerts)
                for (auto& b : app_->books)
                    if (!b->saved) sim::say("excel asks to save " + sim::q(b->name));
            auto books = app_->books;
            for (auto& b : books) WorkbookObject::close_book(*app_, b);
            // From now on every object of this App answers RPC_E_DISCONNECTED.
            app_->quit = true;
            sim::say("excel quit");
            return;
        }
        case id::Name:
            c.get();
            c.ret_text(L"Microsoft Excel");
            return;
        }
        throw CallFailure{DISP_E_MEMBERNOTFOUND};
    }
};

// Creates a new App and Application for each client request. The constructor's reference is
// released after QueryInterface, so on success only the client's reference remains, and on failure
// the object is deleted.
HRESULT create_application(REFIID riid, void** out) {
    auto* app = new ApplicationObject(std::make_shared<App>());
    HRESULT hr = app->QueryInterface(riid, out);
    app->Release();
    return hr;
}

struct Registration {
    Registration() {
        // Registers the creator under the ProgID Excel.Application and its CLSID as a local
        // server.
        winsim::register_automation_class(L"Excel.Application", kExcelClsid, CLSCTX_LOCAL_SERVER, create_application);
    }
} registration;

}  // namespace

// An App lives as long as any object holding its shared pointer, so its creation and end follow
// the client's objects.
App::App() {
    ++g_running;
    sim::say("excel started");
}

App::~App() {
    --g_running;
    // Ending while quit is still false, with its last object released, is announced to the host.
    if (!quit) sim::say("excel ended without quit");
}

// Counts App instances alive now, including any whose objects are still held after Quit.
int running_instances() { return g_running; }
void set_call_log(bool on) { g_log_on = on; }
const std::vector<std::string>& call_log() { return log_lines(); }
void clear_call_log() { log_lines().clear(); }

}  // namespace excelsim
