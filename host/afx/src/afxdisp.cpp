// Class library stand-in: exceptions, variants and the dispatch driver.
#include <afxdisp.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "sim/host.h"

namespace {

// The system's texts for the failures a late-bound call can meet.
std::wstring hresult_text(HRESULT hr) {
    // Maps a status to a fixed message text. Any status not in the list falls to the hex form, so
    // 0x1234 gives "Error 0x00001234.", and the result is never empty.
    switch (hr) {
    case DISP_E_UNKNOWNINTERFACE: return L"Unknown interface.";
    case DISP_E_MEMBERNOTFOUND: return L"Member not found.";
    case DISP_E_PARAMNOTFOUND: return L"Parameter not found.";
    case DISP_E_TYPEMISMATCH: return L"Type mismatch.";
    case DISP_E_UNKNOWNNAME: return L"Unknown name.";
    case DISP_E_NONAMEDARGS: return L"No named arguments.";
    case DISP_E_BADVARTYPE: return L"Bad variable type.";
    case DISP_E_EXCEPTION: return L"Exception occurred.";
    case DISP_E_OVERFLOW: return L"Out of present range.";
    case DISP_E_BADINDEX: return L"Invalid index.";
    case DISP_E_BADPARAMCOUNT: return L"Invalid number of parameters.";
    case DISP_E_PARAMNOTOPTIONAL: return L"Parameter not optional.";
    case E_UNEXPECTED: return L"Catastrophic failure";
    case E_NOTIMPL: return L"Not implemented";
    case E_NOINTERFACE: return L"No such interface supported";
    case E_POINTER: return L"Invalid pointer";
    case E_FAIL: return L"Unspecified error";
    case E_OUTOFMEMORY: return L"Not enough memory resources are available to complete this operation.";
    case E_INVALIDARG: return L"The parameter is incorrect.";
    case RPC_E_DISCONNECTED: return L"The object invoked has disconnected from its clients.";
    case RPC_E_SERVERFAULT: return L"The server threw an exception.";
    case CO_E_CLASSSTRING: return L"Invalid class string";
    case REGDB_E_CLASSNOTREG: return L"Class not registered";
    case CO_E_SERVER_EXEC_FAILURE: return L"Server execution failed";
    default: {
        // 48 wide characters hold the longest result with room to spare: "Error 0x", eight hex
        // digits, the point and the terminator come to 18.
        wchar_t buf[48];
        std::swprintf(buf, 48, L"Error 0x%08X.", static_cast<unsigned>(hr));
        return buf;
    }
    }
}

// Each failure raised here is a heap-allocated COleDispatchException thrown by pointer, so a
// catcher must call Delete on it. Its description is the status text, and its help context and
// code are zero.
[[noreturn]] void throw_dispatch(HRESULT hr) {
    auto* e = new COleDispatchException(hresult_text(hr).c_str(), 0, 0);
    // The constructor sets m_scError to zero, so the status has to be stored after construction.
    e->m_scError = hr;
    throw e;
}

// A call the server never answered (the RPC layer's statuses: Excel gone,
// quit, or failing) is raised as the class library raises every failure that
// Excel did not report itself: as a COleException with the status.
bool transport_failure(HRESULT hr) { return (static_cast<uint32_t>(hr) & 0xFFFF0000u) == 0x80010000u; }

// COleException carries only the status; its text is produced later by GetErrorMessage through
// hresult_text.
[[noreturn]] void throw_ole(HRESULT hr) { throw new COleException(hr); }

// Builds the exception from what the server wrote into EXCEPINFO, then frees the three strings the
// server allocated, because nothing else frees them once the throw leaves the caller's frame.
[[noreturn]] void throw_from_excepinfo(EXCEPINFO& info, HRESULT hr) {
    // The server may defer filling the structure, so the fill-in runs before any field is read.
    if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
    // When the server gave no description, the text of the invoke status is used, which for
    // DISP_E_EXCEPTION is "Exception occurred."
    CString description = info.bstrDescription ? CString(info.bstrDescription) : CString(hresult_text(hr).c_str());
    auto* e = new COleDispatchException(description, info.dwHelpContext, info.wCode);
    // A zero scode means the server reported only wCode, so the invoke status is kept instead.
    e->m_scError = info.scode ? info.scode : hr;
    if (info.bstrSource) e->m_strSource = info.bstrSource;
    if (info.bstrHelpFile) e->m_strHelpFile = info.bstrHelpFile;
    // The texts were already copied into CString members above, so the originals can be freed
    // before the throw; SysFreeString accepts null.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    throw e;
}

// Copies at most max_error - 1 characters and always terminates. For example, a ten-character text
// with max_error 4 copies three characters and then a NUL. A null buffer or zero size leaves
// everything untouched and returns FALSE.
BOOL copy_message(const std::wstring& text, LPTSTR error, UINT max_error) {
    if (!error || max_error == 0) return FALSE;
    size_t n = std::min<size_t>(text.size(), max_error - 1);
    std::wmemcpy(error, text.c_str(), n);
    error[n] = 0;
    return TRUE;
}

// Only these result types have a case in InvokeHelperV's final switch, so anything else is
// rejected before any argument is built.
bool result_type_known(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY: case VT_I2: case VT_I4: case VT_R8: case VT_BOOL: case VT_ERROR: case VT_BSTR:
    case VT_DISPATCH: case VT_UNKNOWN: case VT_VARIANT:
        return true;
    default: return false;
    }
}

}  // namespace

// ---- exceptions ---------------------------------------------------------

CException::CException(BOOL auto_delete) : m_bAutoDelete(auto_delete) {
    // Only auto-deleting exceptions are tracked by the host, so this acquire pairs with the
    // release in the destructor that Delete triggers.
    if (m_bAutoDelete) sim::acquire("CException", this);
}

CException::~CException() {
    if (m_bAutoDelete) sim::release("CException", this);
}

// An exception made with m_bAutoDelete FALSE is not freed here; whoever made it frees it.
void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

// The base class has no message: it writes an empty string when a buffer is given and reports
// FALSE.
BOOL CException::GetErrorMessage(LPTSTR error, UINT max_error, UINT* help_context) const {
    if (help_context) *help_context = 0;
    copy_message(L"", error, max_error);
    return FALSE;
}

// The help context is always zero, and the text comes from the stored status.
BOOL COleException::GetErrorMessage(LPTSTR error, UINT max_error, UINT* help_context) const {
    if (help_context) *help_context = 0;
    return copy_message(hresult_text(m_sc), error, max_error);
}

// m_scError starts at zero; throw_dispatch and throw_from_excepinfo set it after construction.
COleDispatchException::COleDispatchException(LPCTSTR description, UINT help_id, WORD code)
    : m_wCode(code), m_strDescription(description), m_dwHelpContext(help_id), m_scError(0) {}

// Returns the description together with the server's help context, or zero when none was given.
BOOL COleDispatchException::GetErrorMessage(LPTSTR error, UINT max_error, UINT* help_context) const {
    if (help_context) *help_context = m_dwHelpContext;
    return copy_message(m_strDescription.str(), error, max_error);
}

// ---- variants -------------------------------------------------------------

COleVariant::COleVariant() { VariantInit(this); }

// VariantInit must come first because VariantCopy clears its destination before copying. Any copy
// failure is reported as E_OUTOFMEMORY, whatever status VariantCopy returned.
COleVariant::COleVariant(const VARIANT& source) {
    VariantInit(this);
    if (FAILED(VariantCopy(this, &source))) throw_dispatch(E_OUTOFMEMORY);
}

// A null source leaves the variant VT_EMPTY instead of failing.
COleVariant::COleVariant(LPCVARIANT source) {
    VariantInit(this);
    if (source && FAILED(VariantCopy(this, source))) throw_dispatch(E_OUTOFMEMORY);
}

// Copy construction goes through VariantCopy, so a BSTR is duplicated and an interface gains a
// reference.
COleVariant::COleVariant(const COleVariant& source) : COleVariant(static_cast<const VARIANT&>(source)) {}

COleVariant::COleVariant(LPCTSTR text) {
    VariantInit(this);
    SetString(text, VT_BSTR);
}

COleVariant::COleVariant(const CString& text) : COleVariant(text.GetString()) {}

COleVariant::COleVariant(BYTE value) {
    VariantInit(this);
    vt = VT_UI1;
    bVal = value;
}

// A short becomes VT_BOOL only when that type is asked for; every other type, including VT_ERROR,
// gives VT_I2.
COleVariant::COleVariant(short value, VARTYPE type) {
    VariantInit(this);
    set_integer(value, type == VT_BOOL ? VT_BOOL : VT_I2);
}

// The int and long forms pass the type straight through: VT_BOOL, VT_ERROR and VT_I2 are honoured,
// and any other type gives VT_I4.
COleVariant::COleVariant(int value, VARTYPE type) {
    VariantInit(this);
    set_integer(value, type);
}

COleVariant::COleVariant(long value, VARTYPE type) {
    VariantInit(this);
    set_integer(value, type);
}

COleVariant::COleVariant(double value) {
    VariantInit(this);
    vt = VT_R8;
    dblVal = value;
}

COleVariant::COleVariant(bool value) {
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

// VariantClear frees any held BSTR or releases any held interface.
COleVariant::~COleVariant() { VariantClear(this); }

// Writes only the tag and the value, so callers must first initialize or clear the variant. For
// example, set_integer(70000, VT_I2) stores 4464, the low 16 bits, and set_integer(5, VT_BOOL)
// stores VARIANT_TRUE.
void COleVariant::set_integer(long value, VARTYPE type) {
    switch (type) {
    case VT_BOOL:
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_ERROR:
        vt = VT_ERROR;
        scode = static_cast<SCODE>(value);
        break;
    case VT_I2:
        vt = VT_I2;
        iVal = static_cast<SHORT>(value);
        break;
    default:
        // On the platform long is 32 bits: larger values keep their low half.
        vt = VT_I4;
        lVal = static_cast<LONG>(value);
        break;
    }
}

// VariantCopy clears the old contents itself, so no explicit Clear is needed here.
const COleVariant& COleVariant::operator=(const VARIANT& source) {
    if (FAILED(VariantCopy(this, &source))) throw_dispatch(E_OUTOFMEMORY);
    return *this;
}

const COleVariant& COleVariant::operator=(LPCVARIANT source) {
    // A null source empties the variant.
    if (!source) Clear();
    else if (FAILED(VariantCopy(this, source))) throw_dispatch(E_OUTOFMEMORY);
    return *this;
}

const COleVariant& COleVariant::operator=(const COleVariant& source) {
    // Routes through the VARIANT overload so the deep copy and its error handling live in one
    // place.
    return *this = static_cast<const VARIANT&>(source);
}

// SetString clears first, so any old string or interface is freed.
const COleVariant& COleVariant::operator=(LPCTSTR text) {
    SetString(text, VT_BSTR);
    return *this;
}

const COleVariant& COleVariant::operator=(const CString& text) { return *this = text.GetString(); }

// Clear runs before the raw fields are overwritten, so an old BSTR or interface is not leaked.
const COleVariant& COleVariant::operator=(short value) {
    Clear();
    set_integer(value, VT_I2);
    return *this;
}

const COleVariant& COleVariant::operator=(long value) {
    Clear();
    set_integer(value, VT_I4);
    return *this;
}

const COleVariant& COleVariant::operator=(double value) {
    Clear();
    vt = VT_R8;
    dblVal = value;
    return *this;
}

void COleVariant::Clear() { VariantClear(this); }

// With no source the variant converts in place. A failed conversion throws the conversion's own
// status, for example DISP_E_TYPEMISMATCH.
void COleVariant::ChangeType(VARTYPE type, LPVARIANT source) {
    HRESULT hr = VariantChangeType(this, source ? source : this, 0, type);
    if (FAILED(hr)) throw_dispatch(hr);
}

// Takes ownership without copying: the old value is freed, source's bits move in, and source is
// reset to VT_EMPTY so only this object frees them.
void COleVariant::Attach(VARIANT& source) {
    Clear();
    *static_cast<VARIANT*>(this) = source;
    VariantInit(&source);
}

// The reverse of Attach: the caller receives the contents and must clear them, and this object is
// left VT_EMPTY so its destructor frees nothing.
VARIANT COleVariant::Detach() {
    VARIANT out = *this;
    VariantInit(this);
    return out;
}

// Only VT_BSTR is accepted; any other type leaves the variant empty and throws DISP_E_BADVARTYPE.
// A null text becomes an empty BSTR rather than a null one.
void COleVariant::SetString(LPCTSTR text, VARTYPE type) {
    Clear();
    if (type != VT_BSTR) throw_dispatch(DISP_E_BADVARTYPE);
    BSTR s = SysAllocString(text ? text : L"");
    if (!s) throw_dispatch(E_OUTOFMEMORY);
    vt = VT_BSTR;
    bstrVal = s;
}

// ---- the dispatch driver ----------------------------------------------------

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(nullptr), m_bAutoRelease(TRUE) {}

// The pointer is taken as given, with no AddRef; auto_release says whether this driver owns one
// reference to it.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH dispatch, BOOL auto_release)
    : m_lpDispatch(dispatch), m_bAutoRelease(auto_release) {}

// A copy always takes and owns its own reference, whatever the source's auto-release flag is.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other)
    : m_lpDispatch(other.m_lpDispatch), m_bAutoRelease(TRUE) {
    if (m_lpDispatch) m_lpDispatch->AddRef();
}

COleDispatchDriver::~COleDispatchDriver() { ReleaseDispatch(); }

// AddRef comes before ReleaseDispatch so that, when both drivers hold the same object, the release
// cannot drop its count to zero before the new reference exists.
const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
    if (this != &other) {
        if (other.m_lpDispatch) other.m_lpDispatch->AddRef();
        ReleaseDispatch();
        m_lpDispatch = other.m_lpDispatch;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* error) {
    // Releasing first means a failed creation leaves the driver empty.
    ReleaseDispatch();
    LPUNKNOWN unknown = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL & ~CLSCTX_REMOTE_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&unknown));
    if (SUCCEEDED(hr)) {
        // OleRun puts the object into its running state before IDispatch is requested. The
        // IUnknown reference is released on every path, and the IDispatch reference is handed over
        // as owned.
        hr = OleRun(unknown);
        LPDISPATCH dispatch = nullptr;
        if (SUCCEEDED(hr)) hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        unknown->Release();
        if (SUCCEEDED(hr)) {
            AttachDispatch(dispatch, TRUE);
            return TRUE;
        }
    }
    // Failure is reported through the caller's exception object; nothing is thrown.
    if (error) error->m_sc = hr;
    return FALSE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR prog_id, COleException* error) {
    CLSID clsid;
    // A ProgID that does not resolve is reported the same way, without trying to create anything.
    HRESULT hr = CLSIDFromProgID(prog_id, &clsid);
    if (FAILED(hr)) {
        if (error) error->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, error);
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL auto_release) {
    // Reattaching the same non-null pointer only updates the flag, because releasing it first
    // could destroy the object being attached.
    if (dispatch == m_lpDispatch && dispatch) {
        m_bAutoRelease = auto_release;
        return;
    }
    ReleaseDispatch();
    m_lpDispatch = dispatch;
    m_bAutoRelease = auto_release;
}

// The caller receives the reference, nothing is released, and the auto-release flag is left as it
// was.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
    LPDISPATCH d = m_lpDispatch;
    m_lpDispatch = nullptr;
    return d;
}

void COleDispatchDriver::ReleaseDispatch() {
    // A driver that does not own its pointer just forgets it, without calling Release.
    if (m_lpDispatch && m_bAutoRelease) m_lpDispatch->Release();
    m_lpDispatch = nullptr;
}

// A variadic front end. va_end must run on both the throwing path and the normal path, because
// InvokeHelperV reports every failure by throwing.
void COleDispatchDriver::InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* pvRet, const BYTE* param_info,
                                      ...) {
    va_list args;
    va_start(args, param_info);
    try {
        InvokeHelperV(id, flags, vtRet, pvRet, param_info, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleDispatchDriver::InvokeHelperV(DISPID id, WORD flags, VARTYPE vtRet, void* pvRet, const BYTE* param_info,
                                       va_list args) {
    // There must be an attached object, a result type with a case below, and a result pointer
    // whenever a result is wanted.
    if (!m_lpDispatch) throw_dispatch(E_UNEXPECTED);
    if (!result_type_known(vtRet) || (vtRet != VT_EMPTY && !pvRet)) throw_dispatch(DISP_E_BADVARTYPE);

    // Arguments go in reverse order; strings are made here and freed after the call.
    size_t count = 0;
    // param_info is a zero-terminated list of VARTYPE bytes, one per variadic argument. For
    // example, {VT_I4, VT_BSTR, 0} gives a count of 2.
    if (param_info)
        while (param_info[count]) ++count;
    // Calls take few arguments: those stay on the stack.
    VARIANT few[4];
    // The vector is sized only when more than four arguments need it.
    std::vector<VARIANT> many(count > 4 ? count : 0);
    VARIANT* argv = count > 4 ? many.data() : few;
    std::vector<BSTR> made;
    auto free_made = [&made] {
        for (BSTR s : made) SysFreeString(s);
    };
    for (size_t i = 0; i < count; ++i) {
        // IDispatch expects its arguments last-first, so param_info[i] fills argv[count - 1 - i].
        // With three arguments, the first goes to argv[2].
        VARIANT& v = argv[count - 1 - i];
        VariantInit(&v);
        switch (param_info[i]) {
        // A short or bool argument arrives promoted to int by the variadic call.
        case VT_I2: v.vt = VT_I2; v.iVal = static_cast<SHORT>(va_arg(args, int)); break;
        // A plug-in passes long (32 bits on the platform); only the low half counts.
        case VT_I4: v.vt = VT_I4; v.lVal = static_cast<LONG>(va_arg(args, long)); break;
        // A float argument arrives promoted to double.
        case VT_R8: v.vt = VT_R8; v.dblVal = va_arg(args, double); break;
        case VT_BOOL: v.vt = VT_BOOL; v.boolVal = va_arg(args, int) ? VARIANT_TRUE : VARIANT_FALSE; break;
        case VT_ERROR: v.vt = VT_ERROR; v.scode = static_cast<SCODE>(va_arg(args, long)); break;
        case VT_BSTR: {
            const wchar_t* text = va_arg(args, const wchar_t*);
            v.vt = VT_BSTR;
            // A null text yields a null BSTR, which is passed on. Only a null result for non-null
            // text means out of memory, and the strings already made are freed before the throw.
            v.bstrVal = SysAllocString(text);
            if (text && !v.bstrVal) {
                free_made();
                throw_dispatch(E_OUTOFMEMORY);
            }
            // Every BSTR made here is recorded so it can be freed once the call returns.
            if (v.bstrVal) made.push_back(v.bstrVal);
            break;
        }
        // Interface pointers are lent with no AddRef; the caller keeps its own reference.
        case VT_DISPATCH: v.vt = VT_DISPATCH; v.pdispVal = va_arg(args, LPDISPATCH); break;
        case VT_UNKNOWN: v.vt = VT_UNKNOWN; v.punkVal = va_arg(args, LPUNKNOWN); break;
        case VT_VARIANT: {
            const VARIANT* given = va_arg(args, const VARIANT*);
            if (given) {
                v = *given;  // lent, not copied: the caller keeps it
            } else {
                // A null VARIANT pointer stands for an omitted optional argument, passed as
                // VT_ERROR with DISP_E_PARAMNOTFOUND.
                v.vt = VT_ERROR;
                v.scode = DISP_E_PARAMNOTFOUND;
            }
            break;
        }
        // An unknown type byte frees the strings already made before throwing.
        default: free_made(); throw_dispatch(DISP_E_BADVARTYPE);
        }
    }

    // A property put must mark its value as the single named argument DISPID_PROPERTYPUT; a put
    // with no arguments sends no named argument.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{count ? argv : nullptr, nullptr, static_cast<UINT>(count), 0};
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && count > 0) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    UINT arg_error = 0;
    // When no result is wanted, no result variant is passed and the server's return value is
    // discarded.
    HRESULT hr = m_lpDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                      vtRet == VT_EMPTY ? nullptr : &result, &info, &arg_error);
    // The strings are freed before any throw, on success and on failure alike; lent variants and
    // interfaces are left to their owners.
    free_made();
    if (FAILED(hr)) {
        VariantClear(&result);
        // A server-reported exception uses EXCEPINFO, an RPC-facility status becomes
        // COleException, and anything else becomes a COleDispatchException with the status text.
        if (hr == DISP_E_EXCEPTION) throw_from_excepinfo(info, hr);
        if (transport_failure(hr)) throw_ole(hr);
        throw_dispatch(hr);
    }
    if (vtRet == VT_EMPTY) return;

    // VT_VARIANT returns the result as it came. Any other type is coerced in place, so a VT_I4 5
    // requested as VT_BSTR arrives as "5".
    if (vtRet != VT_VARIANT && result.vt != vtRet) {
        hr = VariantChangeType(&result, &result, 0, vtRet);
        if (FAILED(hr)) {
            VariantClear(&result);
            throw_dispatch(hr);
        }
    }
    switch (vtRet) {
    // pvRet must point to the type matching vtRet: short, long, double, BOOL, SCODE, CString,
    // LPDISPATCH, LPUNKNOWN or VARIANT.
    case VT_I2: *static_cast<short*>(pvRet) = result.iVal; break;
    case VT_I4: *static_cast<long*>(pvRet) = result.lVal; break;
    case VT_R8: *static_cast<double*>(pvRet) = result.dblVal; break;
    // VARIANT_TRUE is -1; any non-zero value is stored as TRUE.
    case VT_BOOL: *static_cast<BOOL*>(pvRet) = result.boolVal != 0; break;
    case VT_ERROR: *static_cast<SCODE*>(pvRet) = result.scode; break;
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = result.bstrVal ? CString(result.bstrVal) : CString();
        // The string is copied into the CString, so the BSTR is cleared here; in the pointer cases
        // below, the reference passes to the caller instead.
        VariantClear(&result);
        break;
    case VT_DISPATCH: *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal; break;  // ownership passes
    case VT_UNKNOWN: *static_cast<LPUNKNOWN*>(pvRet) = result.punkVal; break;
    // The caller now owns the variant and must clear it.
    case VT_VARIANT: *static_cast<VARIANT*>(pvRet) = result; break;
    default: break;
    }
}

void COleDispatchDriver::GetProperty(DISPID id, VARTYPE vt, void* value) const {
    // Takes no arguments; the const_cast is needed because InvokeHelper is non-const.
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(id, DISPATCH_PROPERTYGET, vt, value, nullptr);
}

void COleDispatchDriver::SetPropertyOf(DISPID id, int vt, ...) {
    // vt arrives as an int because of promotion, and a one-entry type list is built from it.
    BYTE info[2] = {static_cast<BYTE>(vt), 0};
    va_list args;
    va_start(args, vt);
    // A VT_DISPATCH value is assigned by reference with PROPERTYPUTREF; every other type uses
    // PROPERTYPUT.
    WORD flags = vt == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    try {
        InvokeHelperV(id, flags, VT_EMPTY, nullptr, info, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}
