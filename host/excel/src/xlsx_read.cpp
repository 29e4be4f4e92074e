// Opening a workbook: the values and merged areas of an .xlsx file. The zip
// container is read with minizip, the zip library libxlsxwriter itself is
// built on (loaded at run time from its shared object, which libxlsxwriter
// already brings into the process); the few XML parts are read with a small
// parser of our own that refuses anything an .xlsx part never holds (DTDs).
#include <dlfcn.h>
#include <minizip/unzip.h>
#include <sim/host.h>

#include <charconv>
#include <cstring>
#include <optional>

#include "model.h"

namespace excelsim {
namespace {

// 256 << 20 is 268,435,456 bytes. The limit is checked twice in Zip::read: once against the size
// the zip header declares, and again against the bytes actually inflated, because the header can
// understate the size.
constexpr size_t kMaxPartBytes = 256u << 20;  // a larger part is taken for a broken or hostile file
// This is the most elements that may be open at once while parsing. Self-closing elements never
// count toward it, since they are not pushed on the stack.
constexpr int kMaxDepth = 256;

// Every structural problem in the package, the XML or the cell data ends here, so the caller
// always sees one kind of error with the specific reason appended.
[[noreturn]] void not_a_workbook(const std::string& why) {
    throw ExcelError(kAppDefinedError,
                     "Excel cannot open the file because the file format or file extension is not valid (" + why + ")");
}

// ---- minizip --------------------------------------------------------------------
struct Minizip {
    decltype(&::unzOpen64) open = nullptr;
    decltype(&::unzClose) close = nullptr;
    decltype(&::unzLocateFile) locate = nullptr;
    decltype(&::unzGetCurrentFileInfo64) info = nullptr;
    decltype(&::unzOpenCurrentFile) open_current = nullptr;
    decltype(&::unzReadCurrentFile) read_current = nullptr;
    decltype(&::unzCloseCurrentFile) close_current = nullptr;
    std::string error;
};

// The library is loaded and bound once, on first use, through a function-local static. A failure
// is recorded in error rather than thrown, so every later Zip construction reports the same
// reason. The handle is never closed, which keeps the bound pointers valid for the life of the
// process.
const Minizip& minizip() {
    static const Minizip m = [] {
        Minizip z;
        void* lib = dlopen("libminizip.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            z.error = "the zip library libminizip.so.1 is not installed";
            return z;
        }
        // Casts the dlsym result to the exact pointer type of the field it fills. Only the first
        // missing symbol is kept in error, but every field is still attempted.
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn && z.error.empty()) z.error = std::string("the zip library lacks ") + name;
        };
        bind(z.open, "unzOpen64");
        bind(z.close, "unzClose");
        bind(z.locate, "unzLocateFile");
        bind(z.info, "unzGetCurrentFileInfo64");
        bind(z.open_current, "unzOpenCurrentFile");
        bind(z.read_current, "unzReadCurrentFile");
        bind(z.close_current, "unzCloseCurrentFile");
        return z;
    }();
    return m;
}

class Zip {
public:
    // The library error is checked before open is called, because on failure the function pointers
    // may be null. If open fails, the constructor throws, so the destructor only ever runs with a
    // non-null file_.
    explicit Zip(const std::string& path) : z_(minizip()) {
        if (!z_.error.empty()) throw ExcelError(kAppDefinedError, z_.error);
        file_ = z_.open(path.c_str());
        if (!file_) not_a_workbook("not a zip container");
    }
    ~Zip() { z_.close(file_); }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;

    // Part names are matched without regard to case, as the package format says.
    std::optional<std::string> read(const std::string& name) {
        // A missing part yields nullopt rather than an error, so each caller decides whether
        // absence is fatal: parse_part rejects it, and relationships treats it as an empty list.
        if (z_.locate(file_, name.c_str(), 2) != UNZ_OK) return std::nullopt;
        unz_file_info64 info{};
        if (z_.info(file_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) not_a_workbook("unreadable " + name);
        if (info.uncompressed_size > kMaxPartBytes) not_a_workbook(name + " is too large");
        if (z_.open_current(file_) != UNZ_OK) not_a_workbook("unreadable " + name);
        std::string out;
        char buf[65536];
        for (;;) {
            int n = z_.read_current(file_, buf, sizeof buf);
            if (n < 0) {
                // The current entry is closed before throwing, so the archive handle is left in a
                // state the destructor can close.
                z_.close_current(file_);
                not_a_workbook("damaged " + name);
            }
            if (n == 0) break;
            out.append(buf, static_cast<size_t>(n));
            if (out.size() > kMaxPartBytes) {
                z_.close_current(file_);
                not_a_workbook(name + " is too large");
            }
        }
        if (z_.close_current(file_) != UNZ_OK) not_a_workbook("damaged " + name);
        return out;
    }

private:
    const Minizip& z_;
    unzFile file_ = nullptr;
};

// ---- XML --------------------------------------------------------------------------
struct Node {
    // Element and attribute names are compared by local name everywhere, so a prefixed attribute
    // such as r:id is found as "id".
    std::string name;  // local name, without a namespace prefix
    std::vector<std::pair<std::string, std::string>> attrs;  // local names
    // Every text run directly inside the element is concatenated here, even when child elements
    // sit between the runs.
    std::string text;  // the element's own text, entities decoded
    std::vector<Node> children;

    // Linear search that returns the first match, or nullptr when the attribute is absent. The
    // pointer stays valid only while this Node is neither moved nor destroyed.
    const std::string* attr(const char* n) const {
        for (const auto& a : attrs)
            if (a.first == n) return &a.second;
        return nullptr;
    }
    const Node* child(const char* n) const {
        for (const auto& c : children)
            if (c.name == n) return &c;
        return nullptr;
    }
};

// Holds a reference to the document, so the string passed in must outlive parse(). i_ is the
// single cursor that every helper advances.
class XmlParser {
public:
    XmlParser(const std::string& doc, const std::string& part) : s_(doc), part_(part) {}

    // Open elements live on a stack. When a closing tag or a self-closing tag completes one, it is
    // moved into its parent's children, or becomes the root when nothing is open.
    Node parse() {
        std::vector<Node> stack;
        std::optional<Node> root;
        while (i_ < s_.size()) {
            if (s_[i_] != '<') {
                size_t end = s_.find('<', i_);
                if (end == std::string::npos) end = s_.size();
                if (!stack.empty()) append_decoded(stack.back().text, i_, end);
                else if (s_.find_first_not_of(" \t\r\n", i_) < end) fail("text outside the root element");
                i_ = end;
                continue;
            }
            // The tests go from the most specific prefix to the least. Comments and CDATA must be
            // matched before the generic "<!" branch, which would otherwise reject them as
            // declarations.
            if (starts("<?")) {
                skip_past("?>");
            } else if (starts("<!--")) {
                skip_past("-->");
            } else if (starts("<![CDATA[")) {
                // 9 is the length of "<![CDATA[". After skip_past, i_ sits just past "]]>", so the
                // content length is i_ - 3 - start. For example, "<![CDATA[a&b]]>" at 0 gives
                // start 9, i_ 15 and length 3, copying "a&b" raw without entity decoding.
                size_t start = i_ + 9;
                skip_past("]]>");
                if (stack.empty()) fail("character data outside the root element");
                stack.back().text.append(s_, start, i_ - 3 - start);
            } else if (starts("<!")) {
                fail("document type declarations are not read");
            } else if (starts("</")) {
                i_ += 2;
                std::string name = local(read_name());
                skip_blanks();
                expect('>');
                // The closing tag is matched against the innermost open element by local name
                // only, after the prefix is stripped.
                if (stack.empty() || stack.back().name != name) fail("mismatched closing tag </" + name + ">");
                Node done = std::move(stack.back());
                stack.pop_back();
                if (stack.empty()) root = std::move(done);
                else stack.back().children.push_back(std::move(done));
            } else {
                // From here on, every remaining '<' is a start tag. Attributes are read until '>'
                // or "/>", and the closed flag records which one ended the tag.
                ++i_;
                Node n;
                n.name = local(read_name());
                bool closed = false;
                for (;;) {
                    skip_blanks();
                    if (i_ >= s_.size()) fail("unterminated tag");
                    if (s_[i_] == '>') {
                        ++i_;
                        break;
                    }
                    if (starts("/>")) {
                        i_ += 2;
                        closed = true;
                        break;
                    }
                    std::string key = read_name();
                    skip_blanks();
                    expect('=');
                    skip_blanks();
                    if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) fail("attribute without quotes");
                    char quote = s_[i_++];
                    size_t end = s_.find(quote, i_);
                    if (end == std::string::npos) fail("unterminated attribute");
                    std::string value;
                    append_decoded(value, i_, end);
                    i_ = end + 1;
                    // Namespace declarations are dropped instead of stored, because lookups use
                    // local names and never need the namespace.
                    if (key == "xmlns" || key.rfind("xmlns:", 0) == 0) continue;
                    n.attrs.emplace_back(local(key), std::move(value));
                }
                // Any start tag after the root has been completed is rejected, including a
                // self-closing one.
                if (root) fail("a second root element");
                if (closed) {
                    if (stack.empty()) root = std::move(n);
                    else stack.back().children.push_back(std::move(n));
                } else {
                    if (static_cast<int>(stack.size()) >= kMaxDepth) fail("elements nested too deeply");
                    stack.push_back(std::move(n));
                }
            }
        }
        if (!stack.empty()) fail("unclosed element <" + stack.back().name + ">");
        if (!root) fail("no root element");
        return std::move(*root);
    }

private:
    // The byte offset reported is the current cursor, which may be past the exact spot where the
    // input first went wrong.
    [[noreturn]] void fail(const std::string& why) const {
        not_a_workbook(part_ + " is not well-formed XML at byte " + std::to_string(i_) + ": " + why);
    }
    // std::string::compare clamps the count at the end of the string, so a prefix running past the
    // end simply does not match.
    bool starts(const char* p) const { return s_.compare(i_, std::strlen(p), p) == 0; }
    void skip_past(const char* p) {
        size_t end = s_.find(p, i_);
        if (end == std::string::npos) fail(std::string("missing ") + p);
        i_ = end + std::strlen(p);
    }
    void skip_blanks() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n')) ++i_;
    }
    void expect(char c) {
        if (i_ >= s_.size() || s_[i_] != c) fail(std::string("expected '") + c + "'");
        ++i_;
    }
    std::string read_name() {
        size_t start = i_;
        while (i_ < s_.size() && !std::strchr(" \t\r\n=/>'\"<", s_[i_])) ++i_;
        if (i_ == start) fail("expected a name");
        return s_.substr(start, i_ - start);
    }
    // Everything up to and including the first colon is removed. For example, "x:row" becomes
    // "row", and an unprefixed name is returned unchanged.
    static std::string local(const std::string& name) {
        size_t colon = name.find(':');
        return colon == std::string::npos ? name : name.substr(colon + 1);
    }
    // Standard UTF-8 encoding. For example, U+20AC takes the three-byte branch and gives E2 82 AC.
    static void append_utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    // Decodes s_[from, to) into out. Runs without '&' are copied in one append, and each entity
    // must close with ';' inside the range and within 12 bytes of its '&'.
    void append_decoded(std::string& out, size_t from, size_t to) const {
        for (size_t k = from; k < to;) {
            if (s_[k] != '&') {
                size_t amp = s_.find('&', k);
                size_t stop = amp == std::string::npos || amp > to ? to : amp;
                out.append(s_, k, stop - k);
                k = stop;
                continue;
            }
            size_t semi = s_.find(';', k);
            if (semi == std::string::npos || semi >= to || semi - k > 12) fail("bad entity");
            std::string e = s_.substr(k + 1, semi - k - 1);
            if (e == "lt") out += '<';
            else if (e == "gt") out += '>';
            else if (e == "amp") out += '&';
            else if (e == "quot") out += '"';
            else if (e == "apos") out += '\'';
            else if (e.size() > 1 && e[0] == '#') {
                bool hex = e[1] == 'x' || e[1] == 'X';
                uint32_t cp = 0;
                const char* first = e.data() + (hex ? 2 : 1);
                auto [p, ec] = std::from_chars(first, e.data() + e.size(), cp, hex ? 16 : 10);
                if (ec != std::errc() || p != e.data() + e.size() || p == first || cp == 0 || cp > 0x10FFFF ||
                    (cp >= 0xD800 && cp <= 0xDFFF))
                    fail("bad character reference");
                append_utf8(out, cp);
            } else {
                fail("unknown entity &" + e + ";");
            }
            k = semi + 1;
        }
    }

    const std::string& s_;
    std::string part_;
    size_t i_ = 0;
};

// Unlike relationships(), this treats an absent part as a broken workbook, because the callers
// only ask for parts the package has already pointed to.
Node parse_part(Zip& zip, const std::string& name) {
    auto bytes = zip.read(name);
    if (!bytes) not_a_workbook("no part " + name);
    return XmlParser(*bytes, name).parse();
}

// ---- the package ------------------------------------------------------------------
std::string folder_of(const std::string& part) {
    // Returns the folder with its trailing slash, such as "xl/" for "xl/workbook.xml", or an empty
    // string for a part at the package root.
    size_t slash = part.find_last_of('/');
    return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// A relationship target, relative to the source part's folder or absolute.
std::string resolve(const std::string& base_folder, const std::string& target) {
    // A target starting with '/' is taken from the package root and loses the slash. Otherwise it
    // is appended to the source folder, and "." and empty segments are dropped. For example, base
    // "xl/worksheets/" with "../theme/theme1.xml" gives "xl/theme/theme1.xml", and a ".." at the
    // top level is discarded.
    std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : base_folder + target;
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop uses <= so the final segment after the last slash is still visited once.
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos) slash = joined.size();
        std::string p = joined.substr(start, slash - start);
        if (p == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!p.empty() && p != ".") {
            parts.push_back(p);
        }
        start = slash + 1;
    }
    std::string out;
    for (auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

struct Relationship {
    std::string type;  // the last part of the type URI ("worksheet", "sharedStrings", ...)
    std::string target;
};

std::vector<std::pair<std::string, Relationship>> relationships(Zip& zip, const std::string& part) {
    // For example, "xl/workbook.xml" maps to "xl/_rels/workbook.xml.rels", and the package root ""
    // maps to "_rels/.rels".
    std::string rels = folder_of(part) + "_rels/" + part.substr(folder_of(part).size()) + ".rels";
    std::vector<std::pair<std::string, Relationship>> out;
    auto bytes = zip.read(rels);
    if (!bytes) return out;
    Node root = XmlParser(*bytes, rels).parse();
    for (const auto& r : root.children) {
        if (r.name != "Relationship") continue;
        const std::string *id = r.attr("Id"), *type = r.attr("Type"), *target = r.attr("Target");
        // Relationships missing Id, Type or Target are skipped silently, and so are external
        // targets, since they point outside the zip.
        if (!id || !type || !target) continue;
        if (const std::string* mode = r.attr("TargetMode"); mode && *mode == "External") continue;
        out.emplace_back(*id, Relationship{type->substr(type->find_last_of('/') + 1),
                                           resolve(folder_of(part), *target)});
    }
    return out;
}

// The text of a shared string or inline string: its runs, without phonetic guides.
std::string string_item(const Node& si) {
    // Only direct t children and the t inside each r run are read, so other children such as
    // phonetic runs contribute nothing.
    std::string out;
    for (const auto& c : si.children) {
        if (c.name == "t") out += c.text;
        else if (c.name == "r")
            if (const Node* t = c.child("t")) out += t->text;
    }
    return out;
}

// "B12" -> row 12, column 2.
bool parse_ref(const std::string& ref, int* row, int* col) {
    // Range references like "A1:B2" and unparsable text both report false, and any ExcelError from
    // parse_address is absorbed.
    try {
        Rect r = parse_address(ref);
        if (!r.single()) return false;
        *row = r.r1;
        *col = r.c1;
        return true;
    } catch (const ExcelError&) {
        return false;
    }
}

// Fills sheet from the sheetData and mergeCells children of a worksheet root. shared is indexed by
// the s cell type.
void read_sheet(const Node& ws, const std::vector<std::string>& shared, Sheet& sheet, const std::string& part) {
    for (const auto& top : ws.children) {
        if (top.name == "sheetData") {
            int row_number = 0;
            for (const auto& row : top.children) {
                if (row.name != "row") continue;
                // A row without r takes the previous row number plus one. For example, after
                // r="5", the next unnumbered row is 6.
                ++row_number;
                if (const std::string* r = row.attr("r")) {
                    int n = 0;
                    auto [p, ec] = std::from_chars(r->data(), r->data() + r->size(), n);
                    if (ec != std::errc() || p != r->data() + r->size() || n < 1 || n > kMaxRows)
                        not_a_workbook(part + ": bad row number '" + *r + "'");
                    row_number = n;
                }
                // The column count restarts for each row. A cell without r takes the column after
                // the previous cell, and an explicit reference resets that count, so "C1" followed
                // by an unreferenced cell gives D1.
                int col_number = 0;
                for (const auto& c : row.children) {
                    if (c.name != "c") continue;
                    ++col_number;
                    int rr = row_number, cc = col_number;
                    if (const std::string* ref = c.attr("r")) {
                        if (!parse_ref(*ref, &rr, &cc)) not_a_workbook(part + ": bad cell reference '" + *ref + "'");
                        col_number = cc;
                    }
                    if (cc > kMaxCols) not_a_workbook(part + ": too many columns");
                    const std::string* t = c.attr("t");
                    std::string type = t ? *t : "n";
                    const Node* v = c.child("v");
                    Cell value;
                    // Each recognised type leaves value empty when its payload is absent.
                    // Unrecognised types, including "e", fall through and also stay empty.
                    if (type == "s") {
                        if (v) {
                            size_t index = 0;
                            auto [p, ec] = std::from_chars(v->text.data(), v->text.data() + v->text.size(), index);
                            if (ec != std::errc() || index >= shared.size())
                                not_a_workbook(part + ": bad shared string index");
                            value.kind = Cell::Text;
                            value.text = shared[index];
                        }
                    } else if (type == "inlineStr") {
                        if (const Node* is = c.child("is")) {
                            value.kind = Cell::Text;
                            value.text = string_item(*is);
                        }
                    } else if (type == "str" || type == "d") {
                        if (v) {
                            value.kind = Cell::Text;
                            value.text = v->text;
                        }
                    } else if (type == "b") {
                        if (v) {
                            value.kind = Cell::Boolean;
                            // Any text other than "1" reads as false.
                            value.number = v->text == "1" ? 1 : 0;
                        }
                    } else if (type == "n") {
                        if (v && !v->text.empty()) {
                            double d = 0;
                            auto [p, ec] = std::from_chars(v->text.data(), v->text.data() + v->text.size(), d);
                            if (ec != std::errc() || p != v->text.data() + v->text.size())
                                not_a_workbook(part + ": bad number '" + v->text + "'");
                            value.kind = Cell::Number;
                            value.number = d;
                        }
                    }  // "e": an error value, read as an empty cell
                    // Empty text is stored as an empty cell, so a text cell never holds an empty
                    // string.
                    if (value.kind == Cell::Text && value.text.empty()) value.kind = Cell::Empty;
                    const std::string* style = c.attr("s");
                    // Style index 0 is treated as no formatting. Any other index only marks the
                    // cell as formatted.
                    bool styled = style && *style != "0";
                    // Unstyled empty cells are skipped before sheet.at is reached, so they leave
                    // the sheet untouched.
                    if (value.kind == Cell::Empty && !styled) continue;
                    Cell& cell = sheet.at(rr, cc);
                    cell.kind = value.kind;
                    cell.text = std::move(value.text);
                    cell.number = value.number;
                    // Formatting is OR-ed in, so a cell listed again keeps its earlier formatted
                    // flag.
                    cell.has_format = cell.has_format || styled;
                }
            }
        } else if (top.name == "mergeCells") {
            for (const auto& m : top.children) {
                const std::string* ref = m.attr("ref");
                if (m.name != "mergeCell" || !ref) continue;
                try {
                    // Each merged area must parse as an address. An unparsable one rejects the
                    // whole workbook rather than being skipped.
                    sheet.merges.push_back(parse_address(*ref));
                } catch (const ExcelError&) {
                    not_a_workbook(part + ": bad merged area '" + *ref + "'");
                }
            }
        }
    }
}

}  // namespace

// The workbook part is found through the package-root relationships and the shared strings through
// the workbook's relationships. Each worksheet part is then parsed in the order the workbook lists
// its sheets.
std::unique_ptr<Book> read_xlsx(const std::string& path) {
    Zip zip(path);
    std::string workbook_part = "xl/workbook.xml";
    for (auto& [id, rel] : relationships(zip, ""))
        if (rel.type == "officeDocument") workbook_part = rel.target;
    Node wb = parse_part(zip, workbook_part);
    auto rels = relationships(zip, workbook_part);
    auto target_of = [&](const std::string& id) -> const Relationship* {
        for (auto& [rid, rel] : rels)
            if (rid == id) return &rel;
        return nullptr;
    };

    // Shared strings are optional. Without them, shared stays empty, and any s-typed cell with a
    // value is rejected as a bad index.
    std::vector<std::string> shared;
    std::string shared_part;
    for (auto& [rid, rel] : rels)
        if (rel.type == "sharedStrings") shared_part = rel.target;
    if (!shared_part.empty()) {
        Node sst = parse_part(zip, shared_part);
        for (const auto& si : sst.children)
            if (si.name == "si") shared.push_back(string_item(si));
    }

    auto book = std::make_unique<Book>();
    if (const Node* views = wb.child("bookViews"))
        if (const Node* view = views->child("workbookView"))
            if (const std::string* tab = view->attr("activeTab")) {
                int n = 0;
                // An unparsable activeTab leaves n at 0, and the range is checked after all sheets
                // are read.
                std::from_chars(tab->data(), tab->data() + tab->size(), n);
                book->active_sheet = n;
            }
    const Node* sheets = wb.child("sheets");
    if (!sheets) not_a_workbook(workbook_part + " lists no sheets");
    for (const auto& s : sheets->children) {
        if (s.name != "sheet") continue;
        // The relationship id is read as "id" because attribute names lose their prefix when
        // parsed.
        const std::string *name = s.attr("name"), *id = s.attr("id");
        const Relationship* rel = id ? target_of(*id) : nullptr;
        if (!name || !rel) not_a_workbook(workbook_part + ": a sheet without its part");
        // The relationship type decides whether the entry is read. Entries that are not worksheets
        // are skipped without creating a Sheet.
        if (rel->type != "worksheet") continue;  // chart sheets and the like hold no cells
        auto sheet = std::make_unique<Sheet>();
        sheet->name = sim::wide(*name);
        read_sheet(parse_part(zip, rel->target), shared, *sheet, rel->target);
        book->sheets.push_back(std::move(sheet));
    }
    if (book->sheets.empty()) not_a_workbook("no worksheet");
    // An active sheet index outside the sheets actually read falls back to the first sheet.
    if (book->active_sheet < 0 || book->active_sheet >= static_cast<int>(book->sheets.size())) book->active_sheet = 0;
    return book;
}

// The public entry point delegates directly to the xlsx reader.
std::unique_ptr<Book> read_workbook(const std::string& path) { return read_xlsx(path); }

}  // namespace excelsim
