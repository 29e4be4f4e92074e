// The benchmarks link plug-in sources, and with them the toolkit's client
// library, without the plug-in's own start and stop.
#include <wchar.h>

extern "C" int user_initialize(int, char*[], char*, char*, wchar_t[80]) { return 0; }
extern "C" void user_terminate(void) {}
