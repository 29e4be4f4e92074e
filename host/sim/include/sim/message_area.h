// Message files of the calling plug-in's text directory.
#pragma once
#include <string>

namespace sim {
struct MessageFile;
const MessageFile* message_file(const std::wstring& file_name);
// The text of a key, or nullptr when the file or key is missing.
const std::wstring* message_text(const std::wstring& file_name, const std::string& key);
}
