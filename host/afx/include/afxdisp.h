// Class library stand-in: the automation client — exceptions, variants and
// the dispatch driver — as a plug-in uses them to drive an application
// late-bound through IDispatch::Invoke.
#pragma once

#include <afx.h>
#include <ole2.h>

#include <cstdarg>

typedef const VARIANT* LPCVARIANT;

// ---- exceptions ---------------------------------------------------------
// CException (afx.h) is the base of the automation client's exceptions.
class COleException : public CException {
public:
    explicit COleException(SCODE sc = S_OK) : m_sc(sc) {}
    BOOL GetErrorMessage(LPTSTR error, UINT max_error, UINT* help_context = nullptr) const override;
    SCODE m_sc;
};

// Every failed call of the dispatch driver raises this one. For an error the
// application reported (DISP_E_EXCEPTION) the fields come from its EXCEPINFO;
// for any other failure m_scError is the failing HRESULT and the description
// is the system's text for it.
class COleDispatchException : public CException {
public:
    COleDispatchException(LPCTSTR description, UINT help_id, WORD code);
    BOOL GetErrorMessage(LPTSTR error, UINT max_error, UINT* help_context = nullptr) const override;

    WORD m_wCode;
    CString m_strDescription;
    DWORD m_dwHelpContext;
    CString m_strHelpFile;
    CString m_strSource;
    SCODE m_scError;
};

// ---- variants -------------------------------------------------------------
// A VARIANT that frees what it holds. Numbers: short -> VT_I2, long and int
// -> VT_I4 (or the type given: VT_BOOL, VT_ERROR; a "missing argument" is
// COleVariant((long)DISP_E_PARAMNOTFOUND, VT_ERROR)), double -> VT_R8,
// bool -> VT_BOOL, text -> VT_BSTR.
class COleVariant : public tagVARIANT {
public:
    COleVariant();
    COleVariant(const VARIANT& source);
    COleVariant(LPCVARIANT source);
    COleVariant(const COleVariant& source);
    COleVariant(LPCTSTR text);
    COleVariant(const CString& text);
    COleVariant(BYTE value);
    COleVariant(short value, VARTYPE vt = VT_I2);
    COleVariant(int value, VARTYPE vt = VT_I4);
    COleVariant(long value, VARTYPE vt = VT_I4);
    COleVariant(double value);
    COleVariant(bool value);
    ~COleVariant();

    const COleVariant& operator=(const VARIANT& source);
    const COleVariant& operator=(LPCVARIANT source);
    const COleVariant& operator=(const COleVariant& source);
    const COleVariant& operator=(LPCTSTR text);
    const COleVariant& operator=(const CString& text);
    const COleVariant& operator=(short value);
    const COleVariant& operator=(long value);
    const COleVariant& operator=(double value);

    void Clear();
    // Converts in place, or takes the converted source; a failure throws.
    void ChangeType(VARTYPE vt, LPVARIANT source = nullptr);
    void Attach(VARIANT& source);  // takes over the value; the source becomes empty
    VARIANT Detach();              // hands the value over; this becomes empty
    void SetString(LPCTSTR text, VARTYPE vt);

    operator LPVARIANT() { return this; }
    operator LPCVARIANT() const { return this; }

private:
    void set_integer(long value, VARTYPE vt);
};

// ---- the dispatch driver ----------------------------------------------------
// Parameter-info codes of InvokeHelper: a byte string, one code a parameter,
// e.g. static BYTE parms[] = VTS_I4 VTS_I4;
#define VTS_NONE ""
#define VTS_I2 "\x02"        /* short */
#define VTS_I4 "\x03"        /* long */
#define VTS_R8 "\x05"        /* double */
#define VTS_BSTR "\x08"      /* const wchar_t* */
#define VTS_DISPATCH "\x09"  /* LPDISPATCH (not AddRef'ed) */
#define VTS_SCODE "\x0A"     /* SCODE, as VT_ERROR */
#define VTS_BOOL "\x0B"      /* BOOL */
#define VTS_VARIANT "\x0C"   /* const VARIANT* */
#define VTS_UNKNOWN "\x0D"   /* LPUNKNOWN */

class COleDispatchDriver {
public:
    COleDispatchDriver();
    explicit COleDispatchDriver(LPDISPATCH dispatch, BOOL auto_release = TRUE);
    COleDispatchDriver(const COleDispatchDriver& other);  // shares the reference (AddRef)
    virtual ~COleDispatchDriver();                         // ReleaseDispatch
    const COleDispatchDriver& operator=(const COleDispatchDriver& other);

    // Class identifier, new instance, running state, IDispatch; FALSE on any
    // failure (with its status in *error when given).
    BOOL CreateDispatch(REFCLSID clsid, COleException* error = nullptr);
    BOOL CreateDispatch(LPCTSTR prog_id, COleException* error = nullptr);

    // Takes the reference for this driver; the one it held before is released.
    void AttachDispatch(LPDISPATCH dispatch, BOOL auto_release = TRUE);
    LPDISPATCH DetachDispatch();  // hands the reference over without releasing it
    void ReleaseDispatch();       // releases it when auto-release, and forgets it

    // One late-bound call. vtRet and pvRet: VT_EMPTY (nothing), VT_I2 short*,
    // VT_I4 long*, VT_R8 double*, VT_BOOL BOOL*, VT_ERROR SCODE*, VT_BSTR
    // CString*, VT_DISPATCH LPDISPATCH* (the caller owns the reference),
    // VT_VARIANT VARIANT* (overwritten without being cleared: pass an empty
    // one; the caller clears it). A property put passes its value as the
    // last parameter. Failures throw COleDispatchException*.
    void InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* pvRet, const BYTE* param_info, ...);
    void InvokeHelperV(DISPID id, WORD flags, VARTYPE vtRet, void* pvRet, const BYTE* param_info, va_list args);
    void GetProperty(DISPID id, VARTYPE vt, void* value) const;
    // The value is read as a variadic argument; va_start cannot name a VARTYPE (it is promoted), so the
    // call goes on with the type widened to int.
    template <typename... Value>
    void SetProperty(DISPID id, VARTYPE vt, Value... value) {
        SetPropertyOf(id, static_cast<int>(vt), value...);
    }
    void SetPropertyOf(DISPID id, int vt, ...);

    operator LPDISPATCH() { return m_lpDispatch; }

    LPDISPATCH m_lpDispatch;
    BOOL m_bAutoRelease;
};
