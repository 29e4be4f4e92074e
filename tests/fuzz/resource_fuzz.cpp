// Dialog resources (text/resource/*.res): any text gives a dialog or a
// ResourceError, never a crash.
#include <cstdint>
#include <string>

#include "sim/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        sim::ResDialog d = sim::parse_dialog_resource(std::string(reinterpret_cast<const char*>(data), size));
        for (const auto& c : d.components) d.attr(c.name, "Label");
    } catch (const sim::ResourceError&) {
    }
    return 0;
}
