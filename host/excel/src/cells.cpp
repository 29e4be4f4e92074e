// Addresses, shown numbers, used ranges and text widths of the spreadsheet
// stand-in.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model.h"

namespace excelsim {

// Rows or columns outside 1..kMaxRows and 1..kMaxCols throw. Otherwise rows[r][c] makes the row
// entry and the cell entry when they are missing, so every call through here leaves a cell behind.
Cell& Sheet::at(int r, int c) {
    if (r < 1 || r > kMaxRows || c < 1 || c > kMaxCols)
        throw ExcelError(kAppDefinedError, "the cell " + std::to_string(r) + "," + std::to_string(c) + " is outside the sheet");
    return rows[r][c];
}

// Rows are walked in ascending order, so r1 comes from the first counted cell and r2 from the
// last. Columns take the minimum and maximum over all rows. For example, D2 and B3 give r1=2,
// c1=2, r2=3, c2=4, which is B2:D3.
Rect Sheet::used() const {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    for (const auto& [r, row] : rows)
        for (const auto& [c, cell] : row) {
            // Cells that were made but hold no value and no own format do not count.
            if (cell.kind == Cell::Empty && !cell.has_format) continue;
            if (!r1) {
                r1 = r;
                c1 = c;
                c2 = c;
            }
            c1 = std::min(c1, c);
            c2 = std::max(c2, c);
            r2 = r;
        }
    // An empty sheet gives the default Rect, which is A1.
    if (!r1) return Rect{};
    return Rect{r1, c1, r2, c2};
}

std::string number_text(double d) {
    char buf[40];
    // Whole numbers under 1e15 in size print without decimals, so 3.0 gives "3". Other numbers get
    // 15 significant digits, so 0.1 gives "0.1" and 1e20 gives "1e+20".
    if (d == std::floor(d) && std::fabs(d) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", d);
    else std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

std::string column_letters(int c) {
    std::string s;
    while (c > 0) {
        // This is base 26 with no zero digit. For 28: d=1 gives 'B' and c becomes 1, then d=0
        // gives 'A', so the result is "AB". Zero or a negative column gives an empty string.
        int d = (c - 1) % 26;
        s.insert(s.begin(), static_cast<char>('A' + d));
        c = (c - 1) / 26;
    }
    return s;
}

namespace {

[[noreturn]] void bad_address(const std::string& a) { throw ExcelError(kAppDefinedError, "bad address '" + a + "'"); }

// One side of an address: letters (a column), digits (a row) or both.
struct Corner {
    int col = 0;  // 0: not given
    int row = 0;
};

Corner parse_corner(const std::string& s, const std::string& whole) {
    Corner out;
    size_t i = 0;
    // A '$' may come before the letters. A '$' before the digits is accepted only after letters.
    if (i < s.size() && s[i] == '$') ++i;
    size_t letters = i;
    long col = 0;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) {
        col = col * 26 + (std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 1);
        // The limit is checked after each letter or digit, so a long run stops at once instead of
        // overflowing.
        if (col > kMaxCols) bad_address(whole);
        ++i;
    }
    bool has_col = i > letters;
    if (i < s.size() && s[i] == '$') {
        if (!has_col) bad_address(whole);
        ++i;
    }
    size_t digits = i;
    long row = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        row = row * 10 + (s[i] - '0');
        if (row > kMaxRows) bad_address(whole);
        ++i;
    }
    bool has_row = i > digits;
    // Trailing characters, an empty corner and row 0 are refused.
    if (i != s.size() || (!has_col && !has_row) || (has_row && row == 0)) bad_address(whole);
    out.col = has_col ? static_cast<int>(col) : 0;
    out.row = has_row ? static_cast<int>(row) : 0;
    return out;
}

}  // namespace

Rect parse_address(const std::string& address) {
    std::string a;
    for (char ch : address)
        if (ch != ' ') a += ch;
    // Spaces are dropped before parsing, so "A1 : B2" reads as "A1:B2".
    if (a.empty()) bad_address(address);
    size_t colon = a.find(':');
    Corner p = parse_corner(a.substr(0, colon), address);
    Corner q = colon == std::string::npos ? p : parse_corner(a.substr(colon + 1), address);
    if (colon != std::string::npos && a.find(':', colon + 1) != std::string::npos) bad_address(address);
    bool p_cell = p.col && p.row, q_cell = q.col && q.row;
    Rect r;
    // An address with one corner counts here only as a full cell, because q then repeats p. Mixed
    // forms such as "A1:C" fall through to an error.
    if (p_cell && q_cell) {
        r = Rect{p.row, p.col, q.row, q.col};
    } else if (colon != std::string::npos && !p.row && !q.row && p.col && q.col) {
        r = Rect{1, p.col, kMaxRows, q.col};  // whole columns
    } else if (colon != std::string::npos && !p.col && !q.col && p.row && q.row) {
        r = Rect{p.row, 1, q.row, kMaxCols};  // whole rows
    } else {
        bad_address(address);
    }
    // Reversed corners are ordered, so "D4:B2" becomes rows 2..4 and columns 2..4.
    if (r.r1 > r.r2) std::swap(r.r1, r.r2);
    if (r.c1 > r.c2) std::swap(r.c1, r.c2);
    return r;
}

// Characters of the default font count one unit, East Asian wide ones two;
// the padding is what Excel leaves around a fitted text.
double text_width(const std::string& s, double size, bool bold) {
    double units = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        uint32_t cp = b;
        // The byte count comes from the lead byte. Continuation bytes are not checked, and a
        // sequence cut short at the end uses the bytes that are there.
        int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (n > 1) {
            // The mask keeps the lead byte's payload bits; for example, n=2 keeps 0x1F.
            cp = b & (0xFF >> (n + 1));
            for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        i += n;
        bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                    (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                    (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                    (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x20000;
        units += wide ? 2.0 : 1.0;
    }
    units *= size / kDefaultFontSize;
    if (bold) units *= 1.1;
    // For "Bolt" at size 11, not bold: 4 units plus 0.7 padding gives 4.7. A bold size-22 "Bolt"
    // gives 8 × 1.1 + 0.7 = 9.5.
    return std::ceil((units + 0.7) * 100.0) / 100.0;
}

}  // namespace excelsim
