// Saving a workbook: an .xlsx file written with libxlsxwriter. The file is
// written beside the target under a temporary name and then moved over it, so
// a failed save leaves an existing file untouched.
#include <sim/host.h>
#include <stdio.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <tuple>

#include "model.h"

namespace excelsim {
namespace {

uint8_t lxw_alignment(int a) {
    switch (a) {
    case xlLeft: return LXW_ALIGN_LEFT;
    case xlCenter: return LXW_ALIGN_CENTER;
    case xlRight: return LXW_ALIGN_RIGHT;
    case xlFill: return LXW_ALIGN_FILL;
    case xlJustify: return LXW_ALIGN_JUSTIFY;
    case xlCenterAcrossSelection: return LXW_ALIGN_CENTER_ACROSS;
    case xlDistributed: return LXW_ALIGN_DISTRIBUTED;
    default: return LXW_ALIGN_NONE;
    }
}

// One libxlsxwriter format per distinct set of properties.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* get(const Format& f) {
        if (f.empty()) return nullptr;
        // Neighbouring cells mostly look alike.
        if (last_ && f == last_format_) return last_;
        lxw_format* out = make(f);
        last_format_ = f;
        last_ = out;
        return out;
    }

private:
    lxw_format* make(const Format& f) {
        int fill_key = -2;  // not set
        if (f.fill) fill_key = f.fill->none ? -1 : static_cast<int>(f.fill->rgb);
        auto key = std::make_tuple(f.halign.value_or(0), fill_key, f.bold ? (*f.bold ? 1 : 0) : -1,
                                   f.size.value_or(0.0));
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        lxw_format* out = workbook_add_format(wb_);
        if (!out) throw ExcelError(kAppDefinedError, "not enough memory to save the workbook");
        if (f.halign) {
            uint8_t a = lxw_alignment(*f.halign);
            if (a != LXW_ALIGN_NONE) format_set_align(out, a);
        }
        if (f.fill && !f.fill->none) {
            format_set_pattern(out, LXW_PATTERN_SOLID);
            format_set_bg_color(out, f.fill->rgb);
        }
        if (f.bold.value_or(false)) format_set_bold(out);
        if (f.size && *f.size != kDefaultFontSize) format_set_font_size(out, *f.size);
        cache_.emplace(key, out);
        return out;
    }

    lxw_workbook* wb_;
    std::map<std::tuple<int, int, int, double>, lxw_format*> cache_;
    Format last_format_;
    lxw_format* last_ = nullptr;
};

// Excel grows a row to the largest font in it (in whole pixels of 0.75
// point); AutoFit fixes the height.
double grown_height(double largest_size) {
    return largest_size > kDefaultFontSize ? font_row_height(largest_size) : kDefaultRowHeight;
}

// The first libxlsxwriter error met while writing a sheet.
struct Status {
    lxw_error first = LXW_NO_ERROR;
    void operator()(lxw_error e) {
        if (e != LXW_NO_ERROR && first == LXW_NO_ERROR) first = e;
    }
};

void write_sheet(lxw_workbook* wb, Formats& formats, const Sheet& s, Status& status) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, sim::utf8(s.name).c_str());
    if (!ws) throw ExcelError(kAppDefinedError, "the sheet name " + sim::q(s.name) + " cannot be saved");

    // Columns: their own format (which empty cells show) and fitted widths.
    std::map<int, bool> columns;
    for (auto& [c, f] : s.column_formats) columns[c] = true;
    for (auto& [c, w] : s.column_widths) columns[c] = true;
    int next_free = 1;
    for (auto& [c, unused] : columns) {
        if (!s.sheet_format.empty() && c > next_free)
            status(worksheet_set_column(ws, next_free - 1, c - 2, LXW_DEF_COL_WIDTH, formats.get(s.sheet_format)));
        Format f = s.sheet_format;
        if (auto it = s.column_formats.find(c); it != s.column_formats.end()) f.override_with(it->second);
        auto w = s.column_widths.find(c);
        status(worksheet_set_column(ws, c - 1, c - 1, w == s.column_widths.end() ? LXW_DEF_COL_WIDTH : w->second,
                                    formats.get(f)));
        next_free = c + 1;
    }
    if (!s.sheet_format.empty() && next_free <= kMaxCols)
        status(worksheet_set_column(ws, next_free - 1, kMaxCols - 1, LXW_DEF_COL_WIDTH, formats.get(s.sheet_format)));

    // Row by row (as the constant-memory mode needs): the height, the merged
    // areas that start in the row (libxlsxwriter fills them with blanks), then
    // the cells with their own values and formats. The rows are those with
    // cells and those where a merged area starts, both walked in order.
    std::vector<Rect> merges = s.merges;
    std::sort(merges.begin(), merges.end(), [](const Rect& a, const Rect& b) { return a.r1 < b.r1; });
    ColumnFormats columns_of(s);
    struct Shown {
        const Cell* cell;
        int c;
        Format format;
    };
    std::vector<Shown> shown;
    auto merge = merges.begin();
    auto cells = s.rows.begin();
    auto fitted = s.row_heights.begin();
    while (cells != s.rows.end() || merge != merges.end()) {
        int r = cells == s.rows.end() ? merge->r1 : merge == merges.end() ? cells->first : std::min(cells->first, merge->r1);
        bool has_cells = cells != s.rows.end() && cells->first == r;
        shown.clear();
        double h = kDefaultRowHeight;
        if (has_cells) {
            double size = kDefaultFontSize;
            for (const auto& [c, cell] : cells->second) {
                if (cell.kind == Cell::Empty && !cell.has_format) continue;
                shown.push_back(Shown{&cell, c, columns_of.effective(c, cell)});
                size = std::max(size, shown.back().format.size.value_or(kDefaultFontSize));
            }
            while (fitted != s.row_heights.end() && fitted->first < r) ++fitted;
            h = fitted != s.row_heights.end() && fitted->first == r ? fitted->second : grown_height(size);
        }
        if (h != kDefaultRowHeight) status(worksheet_set_row(ws, r - 1, h, nullptr));
        for (; merge != merges.end() && merge->r1 == r; ++merge)
            status(worksheet_merge_range(ws, merge->r1 - 1, merge->c1 - 1, merge->r2 - 1, merge->c2 - 1, "",
                                         formats.get(s.effective(merge->r1, merge->c1))));
        if (!has_cells) continue;
        ++cells;
        for (const Shown& one : shown) {
            const Cell& cell = *one.cell;
            int c = one.c;
            lxw_format* f = formats.get(one.format);
            switch (cell.kind) {
            case Cell::Text: status(worksheet_write_string(ws, r - 1, c - 1, cell.text.c_str(), f)); break;
            case Cell::Number: status(worksheet_write_number(ws, r - 1, c - 1, cell.number, f)); break;
            case Cell::Boolean: status(worksheet_write_boolean(ws, r - 1, c - 1, cell.number != 0, f)); break;
            case Cell::Empty:
                if (f) status(worksheet_write_blank(ws, r - 1, c - 1, f));
                break;
            }
        }
    }
}

std::atomic<unsigned> g_save_counter{0};

}  // namespace

void write_xlsx(const Book& book, const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string temp = dir + "/.~bwxl" + std::to_string(getpid()) + "-" + std::to_string(g_save_counter++) + ".tmp";

    // Constant-memory mode writes each row as it comes, much faster for large
    // sheets; it cannot go back to a row, which an area merged over several
    // rows would need.
    lxw_workbook_options options{};
    options.constant_memory = 1;
    for (const auto& sheet : book.sheets)
        for (const Rect& m : sheet->merges)
            if (m.r1 != m.r2) options.constant_memory = 0;
    lxw_workbook* wb = workbook_new_opt(temp.c_str(), &options);
    if (!wb) throw ExcelError(kAppDefinedError, "the workbook cannot be created");
    Status status;
    try {
        Formats formats(wb);
        for (const auto& sheet : book.sheets) write_sheet(wb, formats, *sheet, status);
    } catch (...) {
        workbook_close(wb);
        unlink(temp.c_str());
        throw;
    }
    lxw_error closed = workbook_close(wb);
    status(closed);
    if (status.first != LXW_NO_ERROR) {
        unlink(temp.c_str());
        throw ExcelError(kAppDefinedError, std::string("the workbook cannot be saved: ") + lxw_strerror(status.first));
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        throw ExcelError(kAppDefinedError, "Microsoft Excel cannot access the file.");
    }
}

}  // namespace excelsim
