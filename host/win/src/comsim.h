// Internal pieces of the Windows stand-in's automation support: the registry
// of automation classes that CLSIDFromProgID and CoCreateInstance consult.
// Applications (the spreadsheet stand-in) register themselves at load time.
#pragma once

#include <ole2.h>

#include <functional>
#include <string>

namespace winsim {

// Makes a new instance and answers the asked interface of it (with one
// reference), or a failure with *object left null.
using ClassFactory = std::function<HRESULT(REFIID riid, void** object)>;

// contexts: the CLSCTX_* bits the class is served in (an out-of-process
// application: CLSCTX_LOCAL_SERVER). Registering an identifier again
// replaces the entry.
void register_automation_class(const std::wstring& prog_id, const CLSID& clsid, DWORD contexts,
                               ClassFactory factory);

// An application that is not installed has no registry entry: its identifier
// and its class are unknown. Every registered class is installed again after
// sim::reset_all(). Answers false for an identifier never registered.
bool set_class_installed(const std::wstring& prog_id, bool installed);
bool class_installed(const std::wstring& prog_id);

// "{00024500-0000-0000-C000-000000000046}"
std::string guid_text(const GUID& g);

}  // namespace winsim
