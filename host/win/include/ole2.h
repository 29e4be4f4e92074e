/* Windows stand-in: creating automation objects. A programmatic identifier
   ("Excel.Application") leads to a class identifier, the class's factory
   makes an instance. The classes live in the stand-in's own registry of
   automation classes; an application that is "not installed" has no entry. */
#ifndef BW_OLE2_H
#define BW_OLE2_H

#include "oaidl.h"

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_SERVER | CLSCTX_INPROC_HANDLER)

#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0

WINAPI_BEGIN
/* The host's user-interface thread is a single-threaded apartment already:
   these answer S_FALSE ("already initialised") and change nothing. */
WINBASEAPI HRESULT CoInitialize(LPVOID reserved);
WINBASEAPI HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
WINBASEAPI void CoUninitialize(void);
WINBASEAPI HRESULT OleInitialize(LPVOID reserved);
WINBASEAPI void OleUninitialize(void);

/* CO_E_CLASSSTRING for an identifier no installed application registered. */
WINBASEAPI HRESULT CLSIDFromProgID(LPCOLESTR prog_id, LPCLSID clsid);
/* REGDB_E_CLASSNOTREG for an unknown class or a context the class is not
   served in; CLASS_E_NOAGGREGATION when an outer object is given. */
WINBASEAPI HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* object);
/* Puts an object into the running state (automation servers already are). */
WINBASEAPI HRESULT OleRun(LPUNKNOWN object);
WINAPI_END

#endif
