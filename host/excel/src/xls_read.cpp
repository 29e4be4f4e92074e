// Opening an Excel 97-2003 workbook (.xls: BIFF records in a compound file).
// The values come from libfreexl. What it does not tell - which of its
// integers are booleans or error codes, the serial number behind a date it
// turns into text, formatted empty cells, merged areas, the active tab - is
// read from the records of the workbook stream, which libgsf takes out of the
// compound file. The records also say where cells are, so the reader asks
// only for those and not for every cell of the sheet's dimensions.
#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>
#include <sim/host.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "model.h"

namespace excelsim {
namespace {

constexpr size_t kMaxStreamBytes = 256u << 20;  // as for the parts of an .xlsx file

[[noreturn]] void not_a_workbook(const std::string& why) {
    throw ExcelError(kAppDefinedError,
                     "Excel cannot open the file because the file format or file extension is not valid (" + why + ")");
}

// ---- the workbook stream ---------------------------------------------------------
// The stream's bytes, or nothing when the file has no BIFF8 "Workbook" stream
// (an Excel 5.0/95 file keeps a "Book" stream of another record layout). A
// compound file with neither is refused here.
void quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

std::optional<std::string> workbook_stream(const std::string& path) {
    // A damaged compound file makes libgsf complain on standard error
    // besides failing; the failure is what counts here.
    static const bool ready = [] {
        gsf_init();
        auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        g_log_set_handler("libgsf", levels, quiet, nullptr);
        g_log_set_handler("libgsf:msole", levels, quiet, nullptr);
        return true;
    }();
    (void)ready;
    GError* error = nullptr;
    GsfInput* file = gsf_input_stdio_new(path.c_str(), &error);
    if (error) g_error_free(error);
    if (!file) return std::nullopt;
    error = nullptr;
    GsfInfile* ole = gsf_infile_msole_new(file, &error);
    if (error) g_error_free(error);
    g_object_unref(file);
    // A compound file whose tables do not hold together is damaged; libfreexl
    // is not given it to read (it reads past its buffers on some of them).
    if (!ole) not_a_workbook("the compound file is damaged");
    std::optional<std::string> out;
    bool book = false;
    for (int i = 0; i < gsf_infile_num_children(ole); ++i) {
        const char* name = gsf_infile_name_by_index(ole, i);
        if (name && strcasecmp(name, "Book") == 0) book = true;
        if (!name || strcasecmp(name, "Workbook") != 0) continue;
        book = true;
        GsfInput* stream = gsf_infile_child_by_index(ole, i);
        if (!stream) break;
        gsf_off_t size = gsf_input_size(stream);
        if (size >= 0 && static_cast<uint64_t>(size) <= kMaxStreamBytes) {
            std::string bytes(static_cast<size_t>(size), '\0');
            if (size == 0 || gsf_input_read(stream, static_cast<size_t>(size), reinterpret_cast<guint8*>(bytes.data())))
                out = std::move(bytes);
        } else {
            g_object_unref(stream);
            g_object_unref(ole);
            not_a_workbook("the workbook stream is too large");
        }
        g_object_unref(stream);
        break;
    }
    g_object_unref(ole);
    if (!book) not_a_workbook("no workbook in the compound file");
    return out;
}

// What the records say about one cell.
struct RawCell {
    enum Kind : uint8_t { Value, Boolean, Error, Blank } kind = Value;
    std::optional<double> number;  // NUMBER, RK, MULRK; a boolean's 0 or 1
};

struct RawSheet {
    std::string name;  // UTF-8
    int type = 0;      // 0 worksheet, 1 macro sheet, 2 chart, 6 module
    uint32_t offset = 0;
    std::map<std::pair<int, int>, RawCell> cells;  // (row, column), one-based
    std::vector<Rect> merges;
};

struct RawBook {
    std::vector<RawSheet> sheets;  // in tab order
    int active_tab = 0;
};

uint16_t u16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}
uint32_t u32(const std::string& s, size_t at) { return u16(s, at) | static_cast<uint32_t>(u16(s, at + 2)) << 16; }

void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A text of two-byte length and a flags byte at `at` lies within the record.
void unicode_fits(const std::string& rec, size_t at, const char* what) {
    if (at + 3 > rec.size()) not_a_workbook(std::string("a ") + what + " record is cut short");
    size_t count = u16(rec, at);
    bool wide = rec[at + 2] & 1;
    if (at + 3 + count * (wide ? 2 : 1) > rec.size()) not_a_workbook(std::string("a ") + what + " runs past its record");
}

// A sheet name: characters count in one byte (Latin-1) or two (UTF-16).
std::string short_unicode(const std::string& rec, size_t at) {
    if (at + 2 > rec.size()) not_a_workbook("a sheet record is cut short");
    size_t count = static_cast<unsigned char>(rec[at]);
    bool wide = rec[at + 1] & 1;
    at += 2;
    if (at + count * (wide ? 2 : 1) > rec.size()) not_a_workbook("a sheet name is cut short");
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        uint32_t cp = wide ? u16(rec, at + 2 * i) : static_cast<unsigned char>(rec[at + i]);
        if (wide && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count) {
            uint32_t low = u16(rec, at + 2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
                out += static_cast<char>(0xF0 | (cp >> 18));
                out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
                continue;
            }
        }
        append_utf8(out, cp);
    }
    return out;
}

// An RK number: a 30-bit integer or the high bits of a double, maybe times 100.
double rk_number(uint32_t rk) {
    double d;
    if (rk & 2) {
        d = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return rk & 1 ? d / 100 : d;
}

class RecordReader {
public:
    explicit RecordReader(const std::string& s) : s_(s) {}

    // The record at the position: its type and body; false at the end.
    bool next(uint16_t* type, std::string* body) {
        if (pos_ + 4 > s_.size()) return false;
        *type = u16(s_, pos_);
        size_t length = u16(s_, pos_ + 2);
        if (pos_ + 4 + length > s_.size()) not_a_workbook("a record runs past the end of the workbook stream");
        body->assign(s_, pos_ + 4, length);
        pos_ += 4 + length;
        return true;
    }
    void seek(size_t at) {
        if (at >= s_.size()) not_a_workbook("a sheet starts past the end of the workbook stream");
        pos_ = at;
    }
    size_t position() const { return pos_; }

private:
    const std::string& s_;
    size_t pos_ = 0;
};

void need(const std::string& body, size_t bytes, const char* what) {
    if (body.size() < bytes) not_a_workbook(std::string("a ") + what + " record is cut short");
}

// Cell positions are checked against Excel's grid, whatever the file claims.
std::pair<int, int> position(int row0, int col0) {
    if (row0 + 1 > kMaxRows) not_a_workbook("a cell lies below row " + std::to_string(kMaxRows));
    if (col0 + 1 > kMaxCols) not_a_workbook("a cell lies right of column XFD");
    return {row0 + 1, col0 + 1};
}

void read_sheet_records(RecordReader& in, RawSheet& sheet) {
    uint16_t type;
    std::string r;
    if (!in.next(&type, &r) || type != 0x0809) not_a_workbook("sheet " + sheet.name + " does not start");
    int depth = 1;  // charts drawn on the sheet are sub-streams of their own
    while (depth > 0 && in.next(&type, &r)) {
        if (type == 0x0809) {
            ++depth;
            continue;
        }
        if (type == 0x000A) {
            --depth;
            continue;
        }
        if (depth != 1) continue;
        switch (type) {
        case 0x0200:  // DIMENSIONS: libfreexl keeps a cell for each of them
            need(r, 12, "dimensions");
            if (u32(r, 4) > 65536 || u16(r, 10) > 256)
                not_a_workbook("sheet " + sheet.name + " is larger than the format's 65,536 rows by 256 columns");
            break;
        case 0x0204:  // LABEL
        case 0x00D6:  // RSTRING
            // libfreexl converts the text as its length says: it must lie
            // within the record.
            unicode_fits(r, 6, "text");
            need(r, 6, "cell");
            sheet.cells[position(u16(r, 0), u16(r, 2))];
            break;
        case 0x00FD:  // LABELSST
        case 0x0006:  // FORMULA
            need(r, 6, "cell");
            sheet.cells[position(u16(r, 0), u16(r, 2))];
            break;
        case 0x0203:  // NUMBER
            need(r, 14, "number");
            {
                double d;
                std::memcpy(&d, r.data() + 6, sizeof d);
                sheet.cells[position(u16(r, 0), u16(r, 2))].number = d;
            }
            break;
        case 0x027E:  // RK
            need(r, 10, "number");
            sheet.cells[position(u16(r, 0), u16(r, 2))].number = rk_number(u32(r, 6));
            break;
        case 0x00BD: {  // MULRK: row, first column, (format, RK) a column, last column
            need(r, 6, "number");
            int row = u16(r, 0), first = u16(r, 2);
            size_t n = (r.size() - 6) / 6;
            for (size_t i = 0; i < n; ++i)
                sheet.cells[position(row, first + static_cast<int>(i))].number = rk_number(u32(r, 4 + 6 * i + 2));
            break;
        }
        case 0x0205: {  // BOOLERR
            need(r, 8, "boolean");
            RawCell& cell = sheet.cells[position(u16(r, 0), u16(r, 2))];
            cell.kind = r[7] ? RawCell::Error : RawCell::Boolean;
            cell.number = r[6] ? 1 : 0;
            break;
        }
        case 0x0201:  // BLANK
            need(r, 6, "blank");
            sheet.cells[position(u16(r, 0), u16(r, 2))].kind = RawCell::Blank;
            break;
        case 0x00BE: {  // MULBLANK: row, first column, a format a column, last column
            need(r, 6, "blank");
            int row = u16(r, 0), first = u16(r, 2);
            size_t n = (r.size() - 6) / 2;
            for (size_t i = 0; i < n; ++i)
                sheet.cells[position(row, first + static_cast<int>(i))].kind = RawCell::Blank;
            break;
        }
        case 0x00E5: {  // MERGEDCELLS
            need(r, 2, "merged cells");
            size_t n = u16(r, 0);
            need(r, 2 + 8 * n, "merged cells");
            for (size_t i = 0; i < n; ++i) {
                size_t at = 2 + 8 * i;
                auto [r1, c1] = position(u16(r, at), u16(r, at + 4));
                auto [r2, c2] = position(u16(r, at + 2), u16(r, at + 6));
                if (r1 <= r2 && c1 <= c2) sheet.merges.push_back(Rect{r1, c1, r2, c2});
            }
            break;
        }
        default: break;
        }
    }
    if (depth > 0) not_a_workbook("sheet " + sheet.name + " has no end");
}

// Nothing for a stream of another BIFF version than 8 (Excel 97-2003).
std::optional<RawBook> read_records(const std::string& stream) {
    RawBook book;
    RecordReader in(stream);
    uint16_t type;
    std::string r;
    if (!in.next(&type, &r) || type != 0x0809) not_a_workbook("the workbook stream does not start with its globals");
    if (r.size() < 4 || u16(r, 0) != 0x0600 || u16(r, 2) != 0x0005) return std::nullopt;
    while (in.next(&type, &r) && type != 0x000A) {
        if (type == 0x0085) {  // BOUNDSHEET8: where a sheet starts, its kind and name
            need(r, 8, "sheet");
            RawSheet s;
            s.offset = u32(r, 0);
            s.type = static_cast<unsigned char>(r[5]);
            s.name = short_unicode(r, 6);
            book.sheets.push_back(std::move(s));
        } else if (type == 0x041E) {  // FORMAT: a number format's text
            unicode_fits(r, 2, "number format");
        } else if (type == 0x003D && book.active_tab == 0) {  // WINDOW1: the first window's active tab
            need(r, 12, "window");
            book.active_tab = u16(r, 10);
        }
    }
    // Sheets follow the globals and one another; one that starts inside
    // another would have its records read again and again.
    std::vector<RawSheet*> by_offset;
    for (RawSheet& s : book.sheets)
        if (s.type == 0) by_offset.push_back(&s);
    std::sort(by_offset.begin(), by_offset.end(), [](const RawSheet* a, const RawSheet* b) { return a->offset < b->offset; });
    size_t end = in.position();
    for (RawSheet* s : by_offset) {
        if (s->offset < end) not_a_workbook("sheet " + s->name + " starts inside another part of the workbook");
        in.seek(s->offset);
        read_sheet_records(in, *s);
        end = in.position();
    }
    return book;
}

// ---- libfreexl ----------------------------------------------------------------------
class FreeXl {
public:
    explicit FreeXl(const std::string& path) {
        int rc = freexl_open(path.c_str(), &h_);
        if (rc == FREEXL_OK && !h_) rc = FREEXL_NULL_HANDLE;
        if (rc != FREEXL_OK) {
            freexl_close(h_);
            not_a_workbook(why(rc));
        }
    }
    ~FreeXl() { freexl_close(h_); }
    FreeXl(const FreeXl&) = delete;
    FreeXl& operator=(const FreeXl&) = delete;

    const void* handle() const { return h_; }
    unsigned info(unsigned short what) const {
        unsigned value = 0;
        int rc = freexl_get_info(h_, what, &value);
        if (rc != FREEXL_OK) not_a_workbook(why(rc));
        return value;
    }
    static std::string why(int rc) {
        switch (rc) {
        case FREEXL_INVALID_CFBF_HEADER:
        case FREEXL_CFBF_INVALID_SIGNATURE: return "no compound file";
        case FREEXL_CFBF_READ_ERROR:
        case FREEXL_CFBF_SEEK_ERROR:
        case FREEXL_CFBF_EMPTY_FAT_CHAIN:
        case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
        case FREEXL_INVALID_MINI_STREAM:
        case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY: return "the compound file is damaged";
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "no workbook in the compound file";
        case FREEXL_INSUFFICIENT_MEMORY: return "not enough memory";
        default: return "damaged workbook records (" + std::to_string(rc) + ")";
        }
    }

private:
    const void* h_ = nullptr;
};

// Days from Excel's day 0 to a "YYYY-MM-DD" date, for a date no record holds
// a number for (a formula's cached result).
std::optional<double> serial_of(const char* text, bool from_1904) {
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    int n = std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &m, &d, &hh, &mm, &ss);
    if (n < 3) {
        if (std::sscanf(text, "%d:%d:%d", &hh, &mm, &ss) != 3) return std::nullopt;
        return (hh * 3600 + mm * 60 + ss) / 86400.0;
    }
    // Days since 1970-01-01 (proleptic Gregorian), then to Excel's epoch.
    y -= m <= 2;
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = era * 146097 + doe - 719468;
    double serial = from_1904 ? days + 24107.0 : days + 25569.0;
    if (!from_1904 && serial < 61) serial -= 1;  // Excel's 1900-02-29
    return serial + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

void fill_cell(Cell& cell, const FreeXL_CellValue& v, const RawCell* raw, bool from_1904) {
    if (raw && raw->kind == RawCell::Error) return;  // error values read as empty, as in .xlsx
    if (raw && raw->kind == RawCell::Boolean) {
        cell.kind = Cell::Boolean;
        cell.number = raw->number.value_or(0);
        return;
    }
    switch (v.type) {
    case FREEXL_CELL_INT:
        cell.kind = Cell::Number;
        cell.number = v.value.int_value;
        break;
    case FREEXL_CELL_DOUBLE:
        cell.kind = Cell::Number;
        cell.number = v.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        if (v.value.text_value && *v.value.text_value) {
            cell.kind = Cell::Text;
            cell.text = v.value.text_value;
        }
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: {
        // A date is a number shown as a date: Value2 gives the number.
        std::optional<double> serial = raw && raw->number ? raw->number : serial_of(v.value.text_value, from_1904);
        if (serial) {
            cell.kind = Cell::Number;
            cell.number = *serial;
        } else if (v.value.text_value && *v.value.text_value) {
            cell.kind = Cell::Text;
            cell.text = v.value.text_value;
        }
        break;
    }
    default: break;
    }
}

// The values through libfreexl, guided by the records when there are some.
std::unique_ptr<Book> freexl_read(const std::string& path, std::optional<RawBook>& raw) {
    FreeXl xl(path);
    if (xl.info(FREEXL_BIFF_PASSWORD) == FREEXL_BIFF_OBFUSCATED) not_a_workbook("the workbook is protected by a password");
    bool from_1904 = xl.info(FREEXL_BIFF_DATEMODE) == FREEXL_BIFF_DATEMODE_1904;

    auto book = std::make_unique<Book>();
    unsigned count = xl.info(FREEXL_BIFF_SHEET_COUNT);
    for (unsigned i = 0; i < count; ++i) {
        const char* name = nullptr;
        int rc = freexl_get_worksheet_name(xl.handle(), static_cast<unsigned short>(i), &name);
        if (rc != FREEXL_OK || !name) not_a_workbook(FreeXl::why(rc));
        RawSheet* records = nullptr;
        if (raw)
            for (RawSheet& s : raw->sheets)
                if (s.name == name) records = &s;
        if (records && records->type != 0) continue;  // chart sheets and the like hold no cells
        rc = freexl_select_active_worksheet(xl.handle(), static_cast<unsigned short>(i));
        if (rc != FREEXL_OK) not_a_workbook(FreeXl::why(rc));
        auto sheet = std::make_unique<Sheet>();
        sheet->name = sim::wide(name);
        auto read = [&](int r, int c, const RawCell* rawcell) {
            FreeXL_CellValue v{};
            int rc = freexl_get_cell_value(xl.handle(), static_cast<unsigned>(r - 1), static_cast<unsigned short>(c - 1), &v);
            if (rc != FREEXL_OK) not_a_workbook("sheet " + std::string(name) + ": " + FreeXl::why(rc));
            Cell value;
            fill_cell(value, v, rawcell, from_1904);
            bool blank = rawcell && rawcell->kind == RawCell::Blank;
            if (value.kind == Cell::Empty && !blank) return;
            Cell& cell = sheet->at(r, c);
            cell = std::move(value);
            cell.has_format = blank;
        };
        if (records) {
            for (auto& [at, rawcell] : records->cells) read(at.first, at.second, &rawcell);
            sheet->merges = records->merges;
        } else {
            // No records to go by: every cell of the sheet's dimensions (at
            // most 65,536 rows of 256 columns in this format).
            unsigned rows = 0;
            unsigned short cols = 0;
            rc = freexl_worksheet_dimensions(xl.handle(), &rows, &cols);
            if (rc != FREEXL_OK) not_a_workbook(FreeXl::why(rc));
            if (rows > static_cast<unsigned>(kMaxRows) || cols > kMaxCols) not_a_workbook("the sheet is too large");
            for (unsigned r = 1; r <= rows; ++r)
                for (unsigned c = 1; c <= cols; ++c) read(static_cast<int>(r), static_cast<int>(c), nullptr);
        }
        if (raw && raw->active_tab >= 0 && raw->active_tab < static_cast<int>(raw->sheets.size()) &&
            raw->sheets[raw->active_tab].name == name)
            book->active_sheet = static_cast<int>(book->sheets.size());
        book->sheets.push_back(std::move(sheet));
    }
    if (book->sheets.empty()) not_a_workbook("no worksheet");
    return book;
}

// ---- the book across a pipe ---------------------------------------------------------
void put_int(std::string& out, int64_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
void put_text(std::string& out, const std::string& text) {
    put_int(out, static_cast<int64_t>(text.size()));
    out += text;
}

std::string encode(const Book& book) {
    std::string out;
    put_int(out, book.active_sheet);
    put_int(out, static_cast<int64_t>(book.sheets.size()));
    for (const auto& sheet : book.sheets) {
        put_text(out, sim::utf8(sheet->name));
        put_int(out, static_cast<int64_t>(sheet->merges.size()));
        for (const Rect& m : sheet->merges) {
            put_int(out, m.r1), put_int(out, m.c1), put_int(out, m.r2), put_int(out, m.c2);
        }
        int64_t cells = 0;
        for (const auto& [r, row] : sheet->rows) cells += static_cast<int64_t>(row.size());
        put_int(out, cells);
        for (const auto& [r, row] : sheet->rows)
            for (const auto& [c, cell] : row) {
                put_int(out, r), put_int(out, c), put_int(out, cell.kind), put_int(out, cell.has_format);
                out.append(reinterpret_cast<const char*>(&cell.number), sizeof cell.number);
                put_text(out, cell.text);
            }
    }
    return out;
}

class Decoder {
public:
    explicit Decoder(const std::string& in) : in_(in) {}
    int64_t number() {
        int64_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    double real() {
        double v = 0;
        take(&v, sizeof v);
        return v;
    }
    std::string text() {
        int64_t n = number();
        if (n < 0 || static_cast<uint64_t>(n) > in_.size() - at_) bad();
        std::string t = in_.substr(at_, static_cast<size_t>(n));
        at_ += static_cast<size_t>(n);
        return t;
    }

private:
    void take(void* to, size_t n) {
        if (in_.size() - at_ < n) bad();
        std::memcpy(to, in_.data() + at_, n);
        at_ += n;
    }
    [[noreturn]] static void bad() { not_a_workbook("the workbook cannot be read"); }
    const std::string& in_;
    size_t at_ = 0;
};

std::unique_ptr<Book> decode(const std::string& in) {
    Decoder d(in);
    auto book = std::make_unique<Book>();
    book->active_sheet = static_cast<int>(d.number());
    for (int64_t i = 0, sheets = d.number(); i < sheets; ++i) {
        auto sheet = std::make_unique<Sheet>();
        sheet->name = sim::wide(d.text());
        for (int64_t m = 0, merges = d.number(); m < merges; ++m) {
            Rect r;
            r.r1 = static_cast<int>(d.number()), r.c1 = static_cast<int>(d.number());
            r.r2 = static_cast<int>(d.number()), r.c2 = static_cast<int>(d.number());
            sheet->merges.push_back(r);
        }
        for (int64_t k = 0, cells = d.number(); k < cells; ++k) {
            int r = static_cast<int>(d.number()), c = static_cast<int>(d.number());
            Cell& cell = sheet->at(r, c);
            cell.kind = static_cast<Cell::Kind>(d.number());
            cell.has_format = d.number() != 0;
            cell.number = d.real();
            cell.text = d.text();
        }
        book->sheets.push_back(std::move(sheet));
    }
    return book;
}

// ---- the libraries in a child process ------------------------------------------------
// Runs `work` in a child process and gives back its answer: an ExcelError it
// throws is thrown here; a child that dies or answers nothing makes the file
// unreadable, and the host goes on.
std::string in_child(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) not_a_workbook("the workbook cannot be read");
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        not_a_workbook("the workbook cannot be read");
    }
    if (child == 0) {
        close(fds[0]);
        // A tag (the answer, or an error), then its text: written apart, so
        // a large answer is not copied to put the tag before it.
        char tag = 'A';
        std::string out;
        try {
            out = work();
        } catch (const std::exception& e) {
            tag = 'E';
            out = e.what();
        }
        auto put = [&](const char* data, size_t size) {
            for (size_t at = 0; at < size;) {
                ssize_t n = write(fds[1], data + at, size - at);
                if (n <= 0) _exit(1);
                at += static_cast<size_t>(n);
            }
        };
        put(&tag, 1);
        put(out.data(), out.size());
        _exit(0);  // nothing of the host's is flushed or torn down twice
    }
    close(fds[1]);
    std::string in;
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        in.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || in.empty()) not_a_workbook("the workbook cannot be read");
    if (in[0] == 'E') throw ExcelError(kAppDefinedError, in.substr(1));
    return in.erase(0, 1);
}

}  // namespace

// libfreexl reads and writes past its buffers on some damaged files, and
// libgsf loses memory on some damaged compound files (both found by fuzzing),
// so each reads in a child process: such a file is refused as Excel refuses
// it, and the host goes on. The stream's records are read by our own code in
// the host, where the sanitizers and the fuzz target see what it does.
std::unique_ptr<Book> read_xls(const std::string& path) {
    std::optional<RawBook> raw;
    {
        std::string stream = in_child([&] {
            std::optional<std::string> bytes = workbook_stream(path);
            if (!bytes) return std::string("N");
            bytes->insert(0, 1, 'S');
            return std::move(*bytes);
        });
        if (!stream.empty() && stream[0] == 'S') raw = read_records(stream.erase(0, 1));
    }
    return decode(in_child([&] { return encode(*freexl_read(path, raw)); }));
}

}  // namespace excelsim
