// Message files of the calling plug-in's text directory.
#pragma once
#include <string>

namespace sim {
struct MessageFile;
const MessageFile* message_file(const std::wstring& file_name);
// The text of a key, or nullptr when the file or key is missing.
const std::wstring* message_text(const std::wstring& file_name, const std::string& key);
// An answer typed at a number prompt: decimal only (leading blanks and a
// sign; a point and an exponent for reals), nothing after it, within the
// range of a double or an int. False for any other text ("nan", "inf",
// "0x10", "1e309"), which the prompt answers as text that is no number.
bool typed_real(const std::string& text, double* value);
bool typed_integer(const std::string& text, int* value);
}
