// The spreadsheet stand-in's data: applications, workbooks, sheets, cells and
// their formats, independent of the automation objects that show them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace excelsim {

constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;
constexpr size_t kMaxText = 32767;  // characters a cell holds
constexpr double kDefaultFontSize = 11;
constexpr double kDefaultRowHeight = 15;

// The height a row takes for a font size, in whole pixels of 0.75 point.
inline double font_row_height(double size) { return std::round(size * 4.0 / 3.0 / 0.75) * 0.75; }

// Excel's horizontal alignments.
constexpr int xlGeneral = 1, xlLeft = -4131, xlCenter = -4108, xlRight = -4152, xlFill = 5, xlJustify = -4130,
              xlCenterAcrossSelection = 7, xlDistributed = -4117;
constexpr int xlColorIndexNone = -4142, xlColorIndexAutomatic = -4105;

// A fill is an RGB colour (0xRRGGBB) or "none".
struct Fill {
    bool none = false;
    uint32_t rgb = 0;
    int color_index = 0;  // the palette index it was set by, 0 when set by colour
    bool operator==(const Fill&) const = default;
};

// Properties set on a cell, a column or the whole sheet; unset ones come
// from the level below (sheet < column < cell).
struct Format {
    std::optional<int> halign;
    std::optional<Fill> fill;
    std::optional<bool> bold;
    std::optional<double> size;

    void override_with(const Format& o) {
        if (o.halign) halign = o.halign;
        if (o.fill) fill = o.fill;
        if (o.bold) bold = o.bold;
        if (o.size) size = o.size;
    }
    bool empty() const { return !halign && !fill && !bold && !size; }
    bool operator==(const Format&) const = default;
};

struct Cell {
    enum Kind : uint8_t { Empty, Text, Number, Boolean };
    Kind kind = Empty;
    bool has_format = false;
    double number = 0;   // Number, Boolean (0 or 1)
    std::string text;    // Text, UTF-8

    // The cell's own properties. Few cells have any: they are kept apart, so
    // that the cells themselves stay small for the walks over a whole sheet.
    const Format& format() const {
        static const Format none;
        return own_ ? *own_ : none;
    }
    Format& format() {
        if (!own_) own_ = std::make_unique<Format>();
        return *own_;
    }

private:
    std::unique_ptr<Format> own_;
};

struct Rect {
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1;  // one-based, inclusive
    bool contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
    bool intersects(const Rect& o) const { return r1 <= o.r2 && o.r1 <= r2 && c1 <= o.c2 && o.c1 <= c2; }
    bool single() const { return r1 == r2 && c1 == c2; }
    long long rows() const { return r2 - r1 + 1; }
    long long cols() const { return c2 - c1 + 1; }
    bool whole_columns() const { return r1 == 1 && r2 == kMaxRows; }
    bool whole_rows() const { return c1 == 1 && c2 == kMaxCols; }
};

struct Book;

// Sheet contents by row or column number: short sorted blocks, so that
// neighbours sit together (no allocation for each entry, walks that stay in
// memory order). An entry made out of order moves at most a block's worth of
// others, and a block it splits moves the blocks after it: filling in order,
// as the tools do, moves nothing. Entries are made in place and never removed.
template <class T>
class Sorted {
    using Entry = std::pair<int, T>;
    using Block = std::vector<Entry>;
    static constexpr size_t kBlock = 64;
    static constexpr size_t kFirst = 16;  // room a new block starts with: a row of a table, without regrowing

    template <class Blocks, class E>
    class Iter {
    public:
        Iter(Blocks* blocks, size_t b, size_t i) : blocks_(blocks), b_(b), i_(i) {}
        E& operator*() const { return (*blocks_)[b_][i_]; }
        E* operator->() const { return &(*blocks_)[b_][i_]; }
        Iter& operator++() {
            if (++i_ == (*blocks_)[b_].size()) ++b_, i_ = 0;
            return *this;
        }
        bool operator==(const Iter& o) const { return b_ == o.b_ && i_ == o.i_; }

    private:
        Blocks* blocks_;
        size_t b_, i_;
    };

public:
    using iterator = Iter<std::vector<Block>, Entry>;
    using const_iterator = Iter<const std::vector<Block>, const Entry>;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    iterator begin() { return {&blocks_, 0, 0}; }
    iterator end() { return {&blocks_, blocks_.size(), 0}; }
    const_iterator begin() const { return {&blocks_, 0, 0}; }
    const_iterator end() const { return {&blocks_, blocks_.size(), 0}; }

    // The first entry at n or after it.
    iterator lower_bound(int n) {
        if (!blocks_.empty() && n <= blocks_.front().front().first) return begin();  // walks of everything
        auto [b, i] = position(n);
        return b == blocks_.size() ? end() : iterator(&blocks_, b, i);
    }
    const_iterator lower_bound(int n) const {
        if (!blocks_.empty() && n <= blocks_.front().front().first) return begin();  // walks of everything
        auto [b, i] = position(n);
        return b == blocks_.size() ? end() : const_iterator(&blocks_, b, i);
    }
    T* find(int n) {
        auto [b, i] = position(n);
        return b < blocks_.size() && blocks_[b][i].first == n ? &blocks_[b][i].second : nullptr;
    }
    const T* find(int n) const { return const_cast<Sorted*>(this)->find(n); }
    // The entry at n, made when needed.
    T& operator[](int n) {
        if (blocks_.empty() || blocks_.back().back().first < n) {  // after the last: the usual way
            if (blocks_.empty() || blocks_.back().size() >= kBlock) {
                blocks_.emplace_back();
                blocks_.back().reserve(kFirst);
            }
            ++size_;
            return blocks_.back().emplace_back(n, T()).second;
        }
        if (blocks_.back().back().first == n) return blocks_.back().back().second;
        auto [b, i] = position(n);
        Block& block = blocks_[b];
        if (block[i].first == n) return block[i].second;
        block.emplace(block.begin() + static_cast<std::ptrdiff_t>(i), n, T());
        ++size_;
        if (block.size() > kBlock) {  // split in two halves
            Block upper(std::make_move_iterator(block.begin() + kBlock / 2), std::make_move_iterator(block.end()));
            block.erase(block.begin() + kBlock / 2, block.end());
            blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
            if (i >= kBlock / 2) return blocks_[b + 1][i - kBlock / 2].second;
        }
        return blocks_[b][i].second;
    }

private:
    // The block and index of the first entry at n or after it;
    // blocks_.size() when there is none.
    std::pair<size_t, size_t> position(int n) const {
        auto block = std::lower_bound(blocks_.begin(), blocks_.end(), n,
                                      [](const Block& b, int key) { return b.back().first < key; });
        if (block == blocks_.end()) return {blocks_.size(), 0};
        auto at = std::lower_bound(block->begin(), block->end(), n,
                                   [](const Entry& e, int key) { return e.first < key; });
        return {static_cast<size_t>(block - blocks_.begin()), static_cast<size_t>(at - block->begin())};
    }

    std::vector<Block> blocks_;  // none empty
    size_t size_ = 0;
};

// The cells made in one row, by column.
using Row = Sorted<Cell>;

struct Sheet {
    std::wstring name;
    Book* book = nullptr;
    // Only the cells that were made are kept, so memory follows them and not
    // the sheet's extent: rows[r][c], one-based.
    Sorted<Row> rows;
    std::map<int, Format> column_formats;
    Format sheet_format;
    std::vector<Rect> merges;
    std::map<int, double> column_widths;  // set by AutoFit, in characters
    Sorted<double> row_heights;           // set by AutoFit, in points

    const Cell* find(int r, int c) const {
        const Row* row = rows.find(r);
        return row ? row->find(c) : nullptr;
    }
    // Makes the cell when needed; throws ExcelError outside the sheet.
    Cell& at(int r, int c);
    // Calls f(r, c, cell) for the cells made inside the area, row by row.
    template <class F>
    void each(const Rect& area, F f) {
        each_in(rows, area, f);
    }
    template <class F>
    void each(const Rect& area, F f) const {
        each_in(rows, area, f);
    }
    // What the cell shows: sheet < column < cell.
    Format effective(int r, int c) const {
        Format f = column_effective(c);
        if (const Cell* cell = find(r, c); cell && cell->has_format) f.override_with(cell->format());
        return f;
    }
    // What an empty cell of the column shows: sheet < column.
    Format column_effective(int c) const {
        Format f = sheet_format;
        auto col = column_formats.find(c);
        if (col != column_formats.end()) f.override_with(col->second);
        return f;
    }
    // The merged area holding the cell, if any.
    const Rect* merge_at(int r, int c) const {
        for (const auto& m : merges)
            if (m.contains(r, c)) return &m;
        return nullptr;
    }
    // Cells with a value or a format of their own; A1 alone for an empty sheet.
    Rect used() const;

private:
    template <class Rows, class F>
    static void each_in(Rows& rows, const Rect& area, F& f) {
        for (auto row = rows.lower_bound(area.r1); row != rows.end() && row->first <= area.r2; ++row)
            for (auto cell = row->second.lower_bound(area.c1); cell != row->second.end() && cell->first <= area.c2;
                 ++cell)
                f(row->first, cell->first, cell->second);
    }
};

// The column level of every column met in a pass over many cells, looked up
// once a column: effective() asks the sheet's maps for each cell.
class ColumnFormats {
public:
    explicit ColumnFormats(const Sheet& s) : s_(s) {}
    // What an empty cell of column c shows.
    const Format& base(int c) {
        if (static_cast<size_t>(c) >= known_.size()) {
            known_.resize(c + 1, false);
            base_.resize(c + 1);
        }
        if (!known_[c]) {
            base_[c] = s_.column_effective(c);
            known_[c] = true;
        }
        return base_[c];
    }
    // What the cell (of column c) shows.
    Format effective(int c, const Cell& cell) {
        Format f = base(c);
        if (cell.has_format) f.override_with(cell.format());
        return f;
    }
    // Its font size alone.
    double size(int c, const Cell& cell) {
        if (cell.has_format && cell.format().size) return *cell.format().size;
        return base(c).size.value_or(kDefaultFontSize);
    }

private:
    const Sheet& s_;
    std::vector<bool> known_;
    std::vector<Format> base_;
};

struct Book {
    std::wstring name;            // "Book1", or the file name it was opened from
    std::vector<std::unique_ptr<Sheet>> sheets;
    int active_sheet = 0;
    bool saved = true;
    bool closed = false;
};

struct App {
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    std::vector<std::shared_ptr<Book>> books;  // open workbooks, in order
    int next_book_number = 1;
    bool visible = false;
    bool user_control = false;
    bool display_alerts = true;
    bool quit = false;
};

// An error Excel reports through its exception information.
struct ExcelError : std::runtime_error {
    ExcelError(int32_t scode, const std::string& description) : std::runtime_error(description), scode(scode) {}
    int32_t scode;
};
constexpr int32_t kAppDefinedError = static_cast<int32_t>(0x800A03ECu);  // run-time error 1004

// ---- files --------------------------------------------------------------------
// Writes the book as an .xlsx workbook at a Linux path (the file is replaced).
// Throws ExcelError.
void write_xlsx(const Book& book, const std::string& linux_path);
// Reads the values and merged areas of every sheet. Throws ExcelError for a
// file that is not an .xlsx workbook.
std::unique_ptr<Book> read_xlsx(const std::string& linux_path);
// The same for an Excel 97-2003 workbook (.xls).
std::unique_ptr<Book> read_xls(const std::string& linux_path);
// What Workbooks.Open reads: a compound file as .xls, anything else as .xlsx
// (Excel too goes by the content, not the extension). Throws ExcelError for a
// file that is neither.
std::unique_ptr<Book> read_workbook(const std::string& linux_path);

// ---- text helpers ---------------------------------------------------------------
std::string number_text(double d);  // as the General format shows it
// "A1", "$B$2", "A1:D1", "C:C", "3:3"; throws ExcelError for anything else.
Rect parse_address(const std::string& address);
std::string column_letters(int c);
// Width in characters of a text in a font, for AutoFit.
double text_width(const std::string& utf8, double size, bool bold);

}  // namespace excelsim
