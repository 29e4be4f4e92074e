/* Windows stand-in: the automation types the plug-in's late-bound calls use —
   IUnknown, IDispatch, VARIANT, DISPPARAMS, EXCEPINFO, BSTR — and the
   system functions around them (string and variant handling).
   BSTR is wchar_t text with its length kept in front, as on Windows; lengths
   are in wchar_t elements. */
#ifndef BW_OAIDL_H
#define BW_OAIDL_H

#include "windows.h"

/* Signed, so SUCCEEDED and FAILED need only test the sign: any code with bit 31 set, such as
   E_FAIL, is negative. */
typedef int32_t HRESULT;
typedef int32_t SCODE;
typedef uint32_t ULONG;
typedef DWORD LCID;
typedef LONG DISPID;
typedef DISPID MEMBERID;
typedef unsigned short VARTYPE;
typedef short SHORT;
typedef unsigned short USHORT;
typedef float FLOAT;
typedef double DOUBLE;
typedef double DATE;
/* True is -1, all bits set (see VARIANT_TRUE), not 1. */
typedef short VARIANT_BOOL;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef OLECHAR* BSTR;
typedef void* PVOID;
typedef WCHAR TCHAR;

/* ---- results ---------------------------------------------------------- */
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
/* E_FAIL, 0x80004005, is negative as an int32_t and so fails; S_FALSE, 1, succeeds just like S_OK. */
#define FAILED(hr) (((HRESULT)(hr)) < 0)
/* Severity goes to bit 31, facility to bits 16 and up, and code to the low bits. MAKE_HRESULT(1,
   7, 5) gives 0x80070005, which is E_ACCESSDENIED. */
#define MAKE_HRESULT(sev, fac, code) \
    ((HRESULT)(((uint32_t)(sev) << 31) | ((uint32_t)(fac) << 16) | ((uint32_t)(code))))
/* Zero and negative values pass unchanged. A positive error keeps its low 16 bits under
   0x80070000, so 5 gives E_ACCESSDENIED and 0x57 gives E_INVALIDARG. */
#define HRESULT_FROM_WIN32(e) \
    ((HRESULT)(e) <= 0 ? (HRESULT)(e) : (HRESULT)((((uint32_t)(e)) & 0xFFFF) | 0x80070000u))

#define S_OK ((HRESULT)0)
/* Counts as success under SUCCEEDED, so a caller that tests only for S_OK treats it differently. */
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001u)
#define E_NOINTERFACE ((HRESULT)0x80004002u)
#define E_POINTER ((HRESULT)0x80004003u)
#define E_ABORT ((HRESULT)0x80004004u)
#define E_FAIL ((HRESULT)0x80004005u)
#define E_UNEXPECTED ((HRESULT)0x8000FFFFu)
#define E_ACCESSDENIED ((HRESULT)0x80070005u)
#define E_OUTOFMEMORY ((HRESULT)0x8007000Eu)
#define E_INVALIDARG ((HRESULT)0x80070057u)

#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001u)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003u)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004u)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005u)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006u)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007u)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008u)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009u)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000Au)
#define DISP_E_BADINDEX ((HRESULT)0x8002000Bu)
#define DISP_E_UNKNOWNLCID ((HRESULT)0x8002000Cu)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000Du)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000Eu)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000Fu)

#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154u)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110u)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0u)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3u)
#define CO_E_SERVER_EXEC_FAILURE ((HRESULT)0x80080005u)
#define RPC_E_DISCONNECTED ((HRESULT)0x80010108u)
#define RPC_E_SERVERFAULT ((HRESULT)0x80010105u)

/* ---- identifiers ------------------------------------------------------ */
typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;
typedef GUID* LPGUID;
typedef CLSID* LPCLSID;
#ifdef __cplusplus
#define REFGUID const GUID&
#define REFIID const IID&
#define REFCLSID const CLSID&
/* Compares field by field, covering all sixteen bytes. */
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
/* Defined at global scope so that IID and CLSID values also compare with == and !=. */
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
#endif

WINAPI_BEGIN
extern WINBASEAPI const IID IID_NULL;
extern WINBASEAPI const IID IID_IUnknown;
extern WINBASEAPI const IID IID_IDispatch;
extern WINBASEAPI const CLSID CLSID_NULL;
WINAPI_END

/* ---- variants --------------------------------------------------------- */
enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    /* These are flag bits OR'd onto a base type: VT_BYREF | VT_I4 is 0x4003, and its value is
       reached through plVal. */
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000
};

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

#ifdef __cplusplus
struct IUnknown;
struct IDispatch;
#else
typedef struct IUnknown IUnknown;
typedef struct IDispatch IDispatch;
#endif
typedef IUnknown* LPUNKNOWN;
typedef IDispatch* LPDISPATCH;

/* vt tells which union member holds the value; the three reserved words come before the union. */
typedef struct tagVARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    /* The pointer members serve VT_BYREF variants; byref is the untyped one. */
    union {
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        int intVal;
        unsigned int uintVal;
        ULONG ulVal;
        USHORT uiVal;
        char cVal;
        LONG* plVal;
        SHORT* piVal;
        DOUBLE* pdblVal;
        BSTR* pbstrVal;
        VARIANT_BOOL* pboolVal;
        IDispatch** ppdispVal;
        struct tagVARIANT* pvarVal;
        PVOID byref;
    };
} VARIANT;
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;
typedef VARIANT* LPVARIANTARG;

/* These take a pointer to the variant, not the variant itself. */
#define V_VT(v) ((v)->vt)
#define V_I2(v) ((v)->iVal)
#define V_I4(v) ((v)->lVal)
#define V_R8(v) ((v)->dblVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_ERROR(v) ((v)->scode)
#define V_BSTR(v) ((v)->bstrVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_UNKNOWN(v) ((v)->punkVal)

/* ---- dispatch --------------------------------------------------------- */
typedef struct tagDISPPARAMS {
    VARIANTARG* rgvarg;          /* arguments in reverse order: rgvarg[0] is the last */
    DISPID* rgdispidNamedArgs;
    /* cArgs counts every argument, named ones included. The named ones occupy the first cNamedArgs
       entries of rgvarg, each paired with the entry of rgdispidNamedArgs at the same index. */
    UINT cArgs;
    UINT cNamedArgs;
} DISPPARAMS;

typedef struct tagEXCEPINFO {
    /* Either wCode or scode carries the error. When pfnDeferredFillIn is set, calling it fills the
       remaining fields. */
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT (*pfnDeferredFillIn)(struct tagEXCEPINFO*);
    SCODE scode;
} EXCEPINFO;
typedef EXCEPINFO* LPEXCEPINFO;

/* These bits can be combined, e.g. DISPATCH_METHOD | DISPATCH_PROPERTYGET when a name may be
   either. */
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

/* GetIDsOfNames writes DISPID_UNKNOWN for each name it cannot resolve. */
#define DISPID_UNKNOWN ((DISPID)-1)
#define DISPID_VALUE ((DISPID)0)
/* A property put passes this DISPID as its single named argument. */
#define DISPID_PROPERTYPUT ((DISPID)-3)
#define DISPID_NEWENUM ((DISPID)-4)

#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#define LOCALE_SYSTEM_DEFAULT ((LCID)0x0800)

#ifdef __cplusplus
struct ITypeInfo;

/* The interfaces are abstract classes whose virtual functions stand in for
   the vtable slots; objects are destroyed only by their own Release. */
struct IUnknown {
    /* On success, *object receives an interface pointer that has been AddRef'd; on failure it is
       set to null. */
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    /* Returns the new reference count; the object destroys itself when the count reaches zero. */
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    /* names[0] is the member name and any further entries are its parameter names; ids receives
       one DISPID per name. */
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    /* result, excep and arg_error may be null when the caller wants none of them. */
    virtual HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excep, UINT* arg_error) = 0;

protected:
    ~IDispatch() = default;
};
#endif

WINAPI_BEGIN
/* Strings. SysAllocString(NULL) answers NULL; SysFreeString(NULL) does nothing.
   Every string handed out is counted by the host ("BSTR") until freed. */
WINBASEAPI BSTR SysAllocString(const OLECHAR* text);
/* length is in wchar_t elements; up to length characters of text are copied and the result is
   null-terminated. */
WINBASEAPI BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
WINBASEAPI void SysFreeString(BSTR text);
/* Reads the length kept in front of the text, so embedded nulls are counted and no scan for a
   terminator is made. */
WINBASEAPI UINT SysStringLen(BSTR text);

/* Variants. VariantClear frees a string and releases an interface it holds. */
WINBASEAPI void VariantInit(VARIANTARG* v);
/* Leaves the variant as VT_EMPTY afterwards. */
WINBASEAPI HRESULT VariantClear(VARIANTARG* v);
WINBASEAPI HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source);
/* Converts between VT_I2, VT_I4, VT_R8, VT_BOOL, VT_BSTR, VT_ERROR and VT_EMPTY. */
WINBASEAPI HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT flags, VARTYPE vt);
WINAPI_END

#endif
