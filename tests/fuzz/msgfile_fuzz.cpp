// Message files (four lines an entry): any text gives the entries or a
// ResourceError; every text read formats with arguments of every kind.
#include <cstdint>
#include <string>

#include "sim/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        sim::MessageFile f = sim::parse_message_file(std::string(reinterpret_cast<const char*>(data), size));
        for (const auto& [key, text] : f.texts)
            sim::format_message(text, {L"wide", "narrow", 7, 2.5});
    } catch (const sim::ResourceError&) {
    }
    return 0;
}
