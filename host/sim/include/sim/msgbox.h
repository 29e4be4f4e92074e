#pragma once
#include <string>

namespace sim {
// Writes "box KIND "text" [caption "..."]" and answers the button pressed
// (IDOK, IDYES, ...). KIND is "product" for system boxes, "plain" for the
// class library's box.
int message_box(const std::string& kind, const std::wstring& text, const std::wstring* caption, unsigned type);
}
