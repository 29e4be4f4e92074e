// What the host hands to a plug-in's client library at start-up.
#pragma once
#include <wchar.h>

extern "C" {
struct sim_startup {
    int host_level;           // toolkit level the running host offers
    const char* version;      // host's display version text (freed after the call)
    const wchar_t* text_dir;  // registered text directory, Windows form
    int argc;
    char** argv;
};
typedef int (*sim_initialize_fn)(const struct sim_startup*);
typedef void (*sim_terminate_fn)(void);
}

// The newest toolkit level this host offers; it also offers the older forms.
#define SIM_HOST_TOOLKIT_LEVEL 509
