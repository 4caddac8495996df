// A worksheet part, scanned in pieces as it inflates: rows, columns, merges,
// cells by kind and formulas into the model, and the XML the model does not
// hold kept verbatim for writing the sheet back.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "kernel/codes.hpp"
#include "kernel/failure.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "model/serial_date.hpp"
#include "platform/ascii.hpp"
#include "platform/encoding.hpp"
#include "reader/xlsx_parts.hpp"
#include "reader/xlsx_sheet_links.hpp"
#include "reader/xlsx_sheet_settings.hpp"
#include "reader/xlsx_values.hpp"

namespace tova::reader {
namespace {

using model::ValueKind;

// The empty list links_ binds to when the context carries no relationships; being static, it
// outlives every reader that refers to it.
const std::vector<Relationship> kNoRelationships;

// What one sheet may keep verbatim, all fragments together.
constexpr size_t kMaxKeptBytes = size_t{256} << 20;
// Row heights are clamped to 0..409.5 points and stored in hundredths: ht="15.75" becomes 1575,
// ht="500" becomes 40950.
constexpr double kMaxRowHeight = 409.5;  // points
// Column widths are clamped to 0..255 characters before they are stored.
constexpr double kMaxColumnWidth = 255.0;  // characters
// A baseColWidth equal to this needs no note that something was left out; any other value, or any
// defaultColWidth, does.
constexpr std::string_view kStandardBaseColumnWidth = "8";  // characters, what a sheet format of no width of its own says

// The cell kinds a c element's t attribute selects; Date is read as ISO 8601 text, not as a serial
// number.
enum class CellType : uint8_t { Number, SharedString, InlineString, FormulaString, Boolean, Error, Date };

// Any t not in the table, "n" or an unknown word alike, reads as Number; an absent t never reaches
// here and keeps on_cell's Number default.
CellType cell_type_of(std::string_view t) {
    static constexpr std::pair<std::string_view, CellType> kTypes[] = {
        {"s", CellType::SharedString}, {"inlineStr", CellType::InlineString}, {"str", CellType::FormulaString},
        {"b", CellType::Boolean},      {"e", CellType::Error},                {"d", CellType::Date},
    };
    for (const auto& [word, type] : kTypes)
        if (t == word) return type;
    return CellType::Number;
}

// A number written as a whole decimal that a 64-bit integer holds, in the
// digits the integer prints with (so that writing it back changes nothing).
bool integer_text(std::string_view text, int64_t& value) {
    // The sign is stripped only for the checks; from_chars below reads the whole text, sign
    // included.
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
    // Eighteen digits at most keep every accepted value inside int64, so from_chars cannot
    // overflow; "+5" and "1e3" fail the digit check.
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    // A leading zero passes only as the bare text "0": "007" and "-0" are refused, since the
    // integer would print back as "7" and "0".
    if (digits.front() == '0' && (digits.size() > 1 || digits.size() != text.size())) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// "2021-03-04", "2021-03-04T05:06:07" or "05:06:07", with an optional fraction
// and zone; a time alone has no date part (year 0).
bool iso_date_time(std::string_view text, model::DateTime& out, bool& has_time) {
    // Reads exactly width digits starting at at, refusing a field that runs past the text or holds
    // anything from_chars stops at.
    auto number = [&](size_t at, size_t width, int32_t& value) {
        if (at + width > text.size()) return false;
        auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + width, value);
        return ec == std::errc() && end == text.data() + at + width;
    };
    // A time alone is recognised by its colons; bytes after the seconds, a fraction or a zone, are
    // not examined.
    if (text.size() >= 8 && text[2] == ':' && text[5] == ':') {
        has_time = true;
        // Year 0 marks the value as a time of day alone; store_iso_date keys on it.
        out = model::DateTime{0, 1, 1, 0, 0, 0};
        // Second 60 is admitted for a leap second.
        return number(0, 2, out.hour) && number(3, 2, out.minute) && number(6, 2, out.second) && out.hour < 24 &&
               out.minute < 60 && out.second < 61;
    }
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    if (!number(0, 4, out.year) || !number(5, 2, out.month) || !number(8, 2, out.day)) return false;
    // Anything past the ten date characters means a time must follow in the fixed Thh:mm:ss
    // layout; bytes after the seconds are not examined.
    has_time = text.size() > 10;
    // A date alone must name a day that exists, as model::date_exists judges it.
    if (!has_time) return model::date_exists(out.year, out.month, out.day);
    if (text.size() < 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':') return false;
    if (!number(11, 2, out.hour) || !number(14, 2, out.minute) || !number(17, 2, out.second)) return false;
    return model::date_exists(out.year, out.month, out.day) && out.hour < 24 && out.minute < 60 && out.second < 61;
}

// The type attribute a formula cell keeps when its cached result is not a number.
std::string_view result_type_attribute(CellType type) {
    // Numbers, dates and the other kinds give no attribute, so their cached value is written back
    // without t.
    switch (type) {
        case CellType::FormulaString: return "t=\"str\"";
        case CellType::Boolean: return "t=\"b\"";
        case CellType::Error: return "t=\"e\"";
        default: return {};
    }
}

// ASCII letters, digits and _ - . : only; the colon admits prefixed names.
bool is_name_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
}

// Appends ` name="value"` for writing back: the value re-escaped whatever
// quotes the part used; a name that is no plain XML name is left out.
void append_attribute(std::string& out, std::string_view name, std::string_view raw_value) {
    // A name with any other byte could not be written back as an XML name, so the whole attribute
    // is dropped.
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_name_byte)) return;
    out.append(" ").append(name).append("=\"");
    // The value is first decoded (entities and references expanded, CR made LF) and then escaped
    // for a double-quoted attribute, so a single-quoted value holding a " still comes out
    // well-formed.
    enc::xml_escape_append(out, decoded(raw_value), enc::XML_ESCAPE);
    out.append("\"");
}

// The attributes of a formula element worth writing back (shared and array
// formulas, data tables), without the leading space.
std::string formula_tag_attributes(std::string_view attributes) {
    // Only these names survive, in the order the element wrote them: t="shared" ref="A1:A3" si="0"
    // is kept whole, while any other attribute is dropped.
    static constexpr std::string_view kKept[] = {"t", "ref", "si", "aca", "ca", "bx", "dt2D", "dtr", "del1", "del2", "r1", "r2"};
    std::string kept;
    AttributeWalker walker(attributes);
    std::string_view key, value;
    while (walker.next(key, value))
        if (std::find(std::begin(kKept), std::end(kKept), key) != std::end(kKept)) append_attribute(kept, key, value);
    // append_attribute leads each pair with a space; the first one is cut so callers can place the
    // text after their own separator.
    return kept.empty() ? kept : kept.substr(1);
}

// Holds the state of one worksheet scan: which kept fragment the markup goes to, whether the scan
// stands before, inside or after sheetData, the current row and cell, and the three readers that
// take conditional formats, settings and links; it lives for one call of read_worksheet.
class WorksheetReader {
public:
    // ensure_sheet makes sure the model has the sheet before the member readers take references to
    // it; members are initialised in declaration order, so sheet_ is bound before settings_ uses
    // it.
    WorksheetReader(model::Workbook& book, int32_t sheet_index, const WorksheetContext& context,
                    WorksheetOutcome& outcome, XLS_LOG& log)
        : book_(book), sheet_(model::ensure_sheet(book, sheet_index)), sheet_index_(sheet_index),
          context_(context), outcome_(outcome), log_(log), rules_(book, sheet_index, context.dxfs, context.colors), settings_(sheet_, context.colors),
          links_(book, sheet_index, context.relationships != nullptr ? *context.relationships : kNoRelationships) {}

    // Pulls tokens until the part ends or something fails; the first nonzero code stops the scan
    // and is returned as it is.
    int read(XmlScanner& scanner) {
        for (;;) {
            int rc = 0;
            switch (scanner.next()) {
                case XmlToken::Finish:
                    // Conditional formats are completed only once the whole part has been seen.
                    rules_.finish();
                    return 0;
                case XmlToken::Error: return scanner.error();
                case XmlToken::Start: rc = on_start(scanner); break;
                case XmlToken::End: rc = on_end(scanner); break;
                case XmlToken::Text: rc = on_text(scanner); break;
                // Comments, declarations, instructions and the like are written back only when a
                // kept fragment is open.
                case XmlToken::Other: rc = keep(scanner.raw()); break;
            }
            if (rc != 0) return rc;
        }
    }

private:
    // Appends markup to the open fragment; kept_bytes_ counts across all fragments of the sheet,
    // so 256 MiB caps the total, not one fragment.
    int keep(std::string_view raw) {
        if (kept_ == nullptr) return 0;
        kept_bytes_ += raw.size();
        if (kept_bytes_ > kMaxKeptBytes)
            return fail(log_, kTooLong, Msg::BufferOverflow,
                        {static_cast<long long>(kMaxKeptBytes), std::string_view("tob_xml_worksheet() kept XML")});
        kept_->append(raw);
        return 0;
    }

    int on_start(XmlScanner& scanner) {
        const int depth = scanner.depth();
        const std::string_view name = local_name(scanner.name());
        const std::string_view attributes = scanner.attributes();
        // Inside sheetData only rows at depth 3, cells at depth 4 and a cell's children are read;
        // nothing there is kept verbatim, since the model holds the cells.
        if (in_sheet_data_) {
            if (depth == 3 && name == "row") return on_row(attributes);
            if (depth == 4 && name == "c") return on_cell(attributes);
            if (in_cell_) on_cell_child(scanner, depth, name);
            return 0;
        }
        if (depth == 1) {
            // The root start tag is kept whole so its namespace declarations can be written back.
            sheet_.package.start_tag.assign(scanner.raw());
            return 0;
        }
        settings_.on_start(depth, name, attributes);
        // Each child of the root opens a fragment unless one is already open; children
        // start_keeping does not list leave kept_ null and are dropped.
        if (depth == 2 && kept_ == nullptr) start_keeping(name, attributes, depth);
        // Conditional formats and links follow sheetData in the part, so only markup after it is
        // offered to their readers.
        if (after_sheet_data_) {
            rules_.on_start(name, attributes);
            links_.on_start(depth, name, attributes);
        }
        // A tag is kept before it is interpreted, so a col or mergeCell is written back as it
        // stands whatever the model takes from it.
        if (int rc = keep(scanner.raw())) return rc;
        // A col is read only inside the kept cols fragment.
        if (depth == 3 && name == "col" && kept_ == &sheet_.package.columns) on_column(attributes);
        else if (depth == 3 && name == "mergeCell") on_merge(attributes);
        return 0;
    }

    void start_keeping(std::string_view name, std::string_view attributes, int depth) {
        model::PackageSheet& package = sheet_.package;
        kept_depth_ = depth;
        // After sheetData everything up to the root's end goes to the tail: kept_depth_ 1 never
        // meets the closing test in on_end, so this fragment stays open.
        if (after_sheet_data_) {
            kept_ = &package.tail;
            kept_depth_ = 1;
        } else if (name == "sheetPr") {
            kept_ = &package.properties;
            code_name(attributes);
        } else if (name == "sheetViews") {
            kept_ = &package.views;
        } else if (name == "sheetFormatPr") {
            kept_ = &package.format_properties;
            std::string_view value;
            double height = 0;
            // The default height is stored in hundredths of a point after clamping: 15 becomes
            // 1500.
            if (find_attribute(attributes, "defaultRowHeight", value) && parse_real(value, height))
                sheet_.properties.default_row_height = static_cast<int32_t>(std::clamp(height, 0.0, kMaxRowHeight) * 100);
            // The columns without a width of their own show this width, which the model has no place for.
            if (find_attribute(attributes, "defaultColWidth", value) ||
                (find_attribute(attributes, "baseColWidth", value) && value != kStandardBaseColumnWidth))
                sheet_.package.leave_out("default column width");
        } else if (name == "cols") {
            kept_ = &package.columns;
        } else if (name == "sheetData") {
            // sheetData opens no fragment; the flag routes its rows and cells to on_row and
            // on_cell.
            in_sheet_data_ = true;
        }
    }

    // The code name binds the sheet to its macros; writers spell its attribute in either case.
    void code_name(std::string_view attributes) {
        // Every codeName attribute, in any case, is taken in turn, so the last one within
        // kSheetNameMax bytes wins; a longer one leaves the name found before.
        AttributeWalker walker(attributes);
        std::string_view key, value;
        while (walker.next(key, value)) {
            if (!equals_ignoring_case(key, "codeName")) continue;
            std::string name = decoded(value);
            if (name.size() <= model::kSheetNameMax) sheet_.code_name = std::move(name);
        }
    }

    // Depths here are those after the element closed: a cell ends at 3, its v, f or is at 4, and
    // sheetData itself at 1.
    int on_end(XmlScanner& scanner) {
        const int depth = scanner.depth();
        if (in_sheet_data_) {
            if (in_cell_) {
                if (depth == 3) return finish_cell();
                on_cell_child_end(scanner, depth);
                return 0;
            }
            // The end of sheetData switches the scan to the markup that follows it.
            if (depth == 1) {
                in_sheet_data_ = false;
                after_sheet_data_ = true;
            }
            return 0;
        }
        settings_.on_end(depth, local_name(scanner.name()));
        if (after_sheet_data_) {
            rules_.on_end(local_name(scanner.name()));
            links_.on_end(depth, local_name(scanner.name()));
        }
        // Depth 0 is the root's end, which stays out of every fragment; a self-closing tag's End
        // has no raw bytes, so nothing is doubled.
        if (kept_ == nullptr || depth == 0) return 0;
        int rc = keep(scanner.raw());
        // A fragment closes when the element that opened it ends at kept_depth_ - 1; the tail,
        // with kept_depth_ 1, never closes.
        if (kept_depth_ > 1 && depth == kept_depth_ - 1) kept_ = nullptr;
        return rc;
    }

    int on_text(XmlScanner& scanner) {
        // Character data may arrive in several Text tokens, so each target is appended to, up to
        // kMaxCellTextBytes; whatever lies beyond is cut without notice.
        if (in_value_) {
            append_bounded(value_, scanner.text(), kMaxCellTextBytes);
        } else if (in_formula_) {
            append_bounded(formula_, scanner.text(), kMaxCellTextBytes);
        } else if (in_inline_text_ && phonetic_depth_ == 0) {
            append_bounded(inline_, scanner.text(), kMaxCellTextBytes);
        } else if (!in_sheet_data_) {
            settings_.on_text(scanner.text());
            if (after_sheet_data_) {
                rules_.on_text(scanner.text());
                links_.on_text(scanner.text());
            }
            // raw keeps the text as written, escapes included, unlike text().
            return keep(scanner.raw());
        }
        return 0;
    }

    // Fails the scan with kFailed and the offending text, passed through enc::conv_charset before
    // it goes into the log message.
    int bad_reference(std::string_view what) {
        return fail(log_, kFailed, Msg::BadCell, {std::string_view(enc::conv_charset(enc::kUtf8, enc::kShiftJis, std::string(what)))});
    }

    // Reads a row's attributes into the model and keeps those the model has no field for in
    // row_extras_ for writing back.
    int on_row(std::string_view attributes) {
        // A row without r takes the next index: after row index 4 it gets 5.
        int32_t row = last_row_ + 1;
        double height = -1;
        bool hidden = false;
        uint64_t outline = 0;
        uint64_t style = 0;
        std::string_view style_text;
        bool custom_format = false;
        row_extras_.clear();
        AttributeWalker walker(attributes);
        std::string_view key, value;
        while (walker.next(key, value)) {
            if (key == "r") {
                uint64_t number = 0;
                // r is one-based and must be 1..1048576: r="3" gives row index 2, while r="0" or
                // r="x" fails the scan.
                if (!parse_count(value, kSheetRows, number) || number == 0) return bad_reference("row r=" + std::string(value));
                row = static_cast<int32_t>(number) - 1;
            } else if (key == "ht") {
                // An ht that does not read as a number leaves height at -1, so the row's height is
                // not set.
                if (parse_real(value, height)) height = std::clamp(height, 0.0, kMaxRowHeight);
            } else if (key == "hidden") {
                hidden = is_true(value);
            } else if (key == "outlineLevel") {
                uint64_t level = 0;
                // The level replaces the bits under kOutlineLevelMask, keeping a collapsed bit set
                // earlier; a level above kMaxOutlineLevel is ignored.
                if (parse_count(value, model::kMaxOutlineLevel, level)) outline = (outline & ~model::kOutlineLevelMask) | level;
            } else if (key == "collapsed") {
                if (is_true(value)) outline |= model::kOutlineCollapsed;
            } else if (key == "s") {
                style_text = value;
            } else if (key == "customFormat") {
                custom_format = is_true(value);
            } else if (key != "spans" && key != "customHeight") {
                append_attribute(row_extras_, key, value);
            }
        }
        // A row's format is its own only where the row says so; otherwise its s is kept as written.
        // Only rows in ascending order are taken, which bounds the work of a part listing rows backwards.
        const bool formatted = custom_format && row > last_formatted_row_ && parse_count(style_text, UINT32_MAX, style) &&
                               style > 0 && style < context_.value_kinds.size();
        // Where the row's own format is not taken, s and customFormat go back to the file as
        // written: s="5" without customFormat stays an extra attribute.
        if (!formatted && !style_text.empty()) append_attribute(row_extras_, "s", style_text);
        if (!formatted && custom_format) append_attribute(row_extras_, "customFormat", "1");
        // Only a row without r can get here, following row index 1048575.
        if (row >= kSheetRows) return bad_reference("row beyond 1048576");
        // previous_width_ is refreshed from the row just finished, counted after all its cells
        // were read.
        if (last_row_ >= 0 && last_row_ < sheet_.rows_in_use()) previous_width_ = sheet_.rows[last_row_].cells.size();
        model::Row* record = model::ensure_row(sheet_, row);
        if (record == nullptr) return kNoMemory;
        // The previous row's width is a fair guess of this one's; spans may lie and is not trusted.
        if (record->cells.capacity() == 0 && previous_width_ > 0) record->cells.reserve(previous_width_);
        // Heights are stored in hundredths of a point: 15.75 becomes 1575.
        if (height >= 0) record->height = static_cast<uint16_t>(std::lround(height * 100));
        if (hidden) record->options[0] = 0;
        record->outline = static_cast<uint8_t>(outline);
        if (formatted) {
            last_formatted_row_ = row;
            // The one-row range row..row takes the style index; style 0 never gets here.
            sheet_.row_formats.change(row, row, [&](model::BlankFormat& format) {
                format.style = static_cast<int32_t>(style);
                return 0;
            });
        }
        if (!row_extras_.empty()) keep_row_tag(row);
        // last_row_ follows the file even when rows go backwards; only formats and tags are held
        // to ascending rows.
        last_row_ = row;
        next_column_ = 0;
        return 0;
    }

    void keep_row_tag(int32_t row) {
        model::PackageSheet& package = sheet_.package;
        // Equal extra texts are stored once: rows 1 and 5 writing the same attributes share one
        // index into row_tag_texts.
        auto [it, added] = row_tag_index_.try_emplace(row_extras_, static_cast<int32_t>(package.row_tag_texts.size()));
        if (added) package.row_tag_texts.push_back(row_extras_);
        // The text is interned even when its tag is then refused because the row does not come
        // after the last tagged one.
        if (!package.row_tags.empty() && package.row_tags.back().row >= row) return;  // rows out of order keep no tag
        package.row_tags.push_back({row, it->second});
    }

    int on_cell(std::string_view attributes) {
        // A cell without r lands in the current row, in the column after the previous cell: after
        // B3 comes C3.
        row_ = last_row_ < 0 ? 0 : last_row_;
        column_ = next_column_;
        style_ = 0;
        type_ = CellType::Number;
        AttributeWalker walker(attributes);
        std::string_view key, value;
        while (walker.next(key, value)) {
            if (key == "r") {
                if (!parse_cell_ref(value, row_, column_)) return bad_reference(value);
            } else if (key == "s") {
                uint64_t index = 0;
                // An s beyond the known styles is ignored and the cell keeps style 0, which keeps
                // value_kinds[style_] in range.
                if (parse_count(value, UINT32_MAX, index) && index < context_.value_kinds.size())
                    style_ = static_cast<int32_t>(index);
            } else if (key == "t") {
                type_ = cell_type_of(value);
            }
        }
        // parse_cell_ref already bounds r, so only a cell without r following column XFD reaches
        // this.
        if (column_ >= kSheetColumns) return bad_reference("c beyond column XFD");
        next_column_ = column_ + 1;
        in_cell_ = true;
        has_value_ = has_formula_ = false;
        value_.clear();
        formula_.clear();
        formula_tag_.clear();
        inline_.clear();
        inline_runs_ = false;
        return 0;
    }

    void on_cell_child(XmlScanner& scanner, int depth, std::string_view name) {
        // v, f and is are the cell's direct children at depth 5; t and r belong to the inline text
        // below is.
        if (depth == 5) {
            if (name == "v") {
                in_value_ = true;
                has_value_ = true;
            } else if (name == "f") {
                in_formula_ = true;
                has_formula_ = true;
                std::string_view attributes = scanner.attributes();
                formula_tag_ = formula_tag_attributes(attributes);
                std::string_view kind;
                // A shared formula anywhere in the sheet is reported through the outcome.
                if (find_attribute(attributes, "t", kind) && kind == "shared") outcome_.shared_formulas = true;
            } else if (name == "is") {
                // An is counts as a value even when it holds no text, giving an empty inline
                // string.
                has_value_ = true;
            }
        } else if (name == "rPh") {
            // The depth of rPh is noted so its end can be recognised and its text left out.
            phonetic_depth_ = depth;
        } else if (name == "r" && depth == 6 && phonetic_depth_ == 0) {
            // Only an r directly under is, outside phonetics, marks rich inline text.
            inline_runs_ = true;
        } else if (name == "t") {
            in_inline_text_ = true;
        }
    }

    void on_cell_child_end(XmlScanner& scanner, int depth) {
        // Depth 4 is the end of v, f or is.
        if (depth == 4) {
            in_value_ = in_formula_ = false;
        } else if (depth < phonetic_depth_) {
            phonetic_depth_ = 0;
        } else {
            // Any other end, of a t or an r, ends the inline text.
            in_inline_text_ = false;
        }
    }

    int finish_cell() {
        in_cell_ = in_value_ = in_formula_ = in_inline_text_ = false;
        phonetic_depth_ = 0;
        // A c with no v, f or is and style 0 creates no cell in the model.
        if (!has_value_ && !has_formula_ && style_ == 0) return 0;
        model::Cell* cell = model::ensure_cell(sheet_, row_, column_);
        if (cell == nullptr) return kNoMemory;
        // In load mode a formula with a cached result is stored as that result, not as a formula;
        // otherwise a formula takes precedence over the value.
        if (has_formula_ && !(context_.load_mode && has_value_)) store_formula(*cell);
        else if (has_value_) store_value(*cell);
        // The style is set even when store_value stored nothing, as for a bad shared string index.
        cell->style = style_;
        return 0;
    }

    // The formula as written, its cached result, and what its elements carry
    // beyond them (a result's type, a shared or array formula's attributes).
    void store_formula(model::Cell& cell) {
        model::Value value;
        value.kind = has_value_ ? model::kFormulaResult : model::kFormula;
        // A formula is a text of the file like any other: the writer escapes it the same way.
        std::string formula = formula_;
        // Only the _xHHHH_ escapes are decoded; decode_cell_text's line-break handling is not
        // applied to formulas.
        enc::decode_underscore_escapes(formula);
        value.text = formula;
        // The cached result is kept exactly as written.
        value.result = value_;
        if (has_value_) value.attributes = result_type_attribute(type_);
        value.tag_attributes = formula_tag_;
        model::store_value(cell, value);
    }

    void store_value(model::Cell& cell) {
        model::Value value;
        switch (type_) {
            case CellType::SharedString: {
                uint64_t index = 0;
                // The index must be below the part's string count and is offset by string_base:
                // with base 100, index 7 becomes 107; a bad index leaves the cell without a value.
                if (!parse_count(value_, INT32_MAX, index) || index >= static_cast<uint64_t>(context_.string_count)) return;
                value.kind = model::kSharedString;
                value.string_index = context_.string_base + static_cast<int32_t>(index);
                break;
            }
            case CellType::InlineString:
                value.kind = model::kLiteralText;
                decode_cell_text(inline_);
                value.text = inline_;
                // Rich inline cells are listed so their runs can be written back.
                if (inline_runs_) sheet_.package.rich_text_cells.push_back({row_, column_});
                break;
            case CellType::FormulaString:
                value.kind = model::kLiteralText;
                decode_cell_text(value_);
                value.text = value_;
                break;
            case CellType::Boolean:
                // Only the four xsd:boolean spellings are taken; anything else stores nothing.
                if (value_ != "1" && value_ != "0" && value_ != "true" && value_ != "false") return;
                value.kind = model::kBoolean;
                value.integer = is_true(value_) ? 1 : 0;
                break;
            case CellType::Error:
                value.kind = model::kError;
                value.text = value_;
                break;
            case CellType::Date:
                store_iso_date(cell);
                return;
            case CellType::Number:
                store_number(cell);
                return;
        }
        model::store_value(cell, value);
    }

    void store_iso_date(model::Cell& cell) {
        model::Value value;
        bool has_time = false;
        // Dates before 1900 are not stored as dates, while a time alone (year 0) is; year 0 gives
        // kTimeSeconds, a date with a time kDateTime, a date alone kDate.
        if (iso_date_time(value_, value.date, has_time) && (value.date.year >= 1900 || value.date.year == 0)) {
            value.kind = value.date.year == 0 ? model::kTimeSeconds : has_time ? model::kDateTime : model::kDate;
            // If the model refuses the value, the cell falls back to the text as written, as does
            // a text that does not parse.
            if (model::store_value(cell, value) == 0) return;
        }
        value = model::Value{};
        value.kind = model::kLiteralText;
        value.text = value_;
        model::store_value(cell, value);
    }

    // A number is stored only when its whole text reads as one; its cell
    // format tells a percentage, a date or time, or a plain number. The
    // serial of a date or time is stored as it stands, never rounded to
    // the fields of a date.
    void store_number(model::Cell& cell) {
        double number = 0;
        // A text that is not a finite number stores nothing.
        if (!parse_real(value_, number)) return;
        // value_kinds is indexed by the cell's style; on_cell admits only styles below its size,
        // and an empty table makes every number general.
        const ValueKind kind = context_.value_kinds.empty() ? ValueKind::General : context_.value_kinds[style_];
        if (kind == ValueKind::Percent) {
            model::store_written_number(cell, model::kPercent, number, value_);
            return;
        }
        // Date, time and other formatted kinds apply only to serials 0..kMaxSerial; a negative or
        // larger number under such a format is stored as a plain number.
        if (kind != ValueKind::General && number >= 0 && number <= model::kMaxSerial) {
            // A date format shows the day alone, but the time of day the number carries stays.
            const bool has_time = kind == ValueKind::Date && number != std::floor(number);
            // The format's kind is itself the stored kind, with the written text kept beside the
            // number.
            model::store_written_number(cell, static_cast<uint8_t>(has_time ? ValueKind::DateTime : kind), number, value_);
            return;
        }
        model::Value value;
        // "42" is stored as an integer; "42.0" or "4.2E1" fail integer_text and keep their written
        // text as a decimal.
        if (integer_text(value_, value.integer)) {
            value.kind = model::kInteger;
            model::store_value(cell, value);
            return;
        }
        model::store_written_number(cell, model::kDecimal, number, value_);
    }

    void on_column(std::string_view attributes) {
        uint64_t first = 0, last = 0, style = 0;
        std::string_view value;
        // min and max are one-based columns 1..16384 with max not below min; anything else drops
        // the col.
        if (!find_attribute(attributes, "min", value) || !parse_count(value, kSheetColumns, first) || first == 0) return;
        if (!find_attribute(attributes, "max", value) || !parse_count(value, kSheetColumns, last) || last < first) return;
        // Ranges come in ascending order without overlaps; taking only such
        // ranges bounds the work of a part repeating one range over and over.
        if (first <= columns_done_) return;
        // Ranges 1-3 then 2-5: the second starts inside the first and is dropped, while 4-5 after
        // them is taken.
        columns_done_ = last;
        double width = -1;
        // The range in column letters, given with each note of what the model leaves out.
        const std::string letters = model::column_letters(static_cast<int32_t>(first - 1)) + ":" +
                                    model::column_letters(static_cast<int32_t>(last - 1));
        if (find_attribute(attributes, "width", value) && parse_real(value, width))
            width = std::clamp(width, 0.0, kMaxColumnWidth);
        else
            sheet_.package.leave_out("column without a width", letters);
        // The model takes a width of 0 for none: such a column is shown at the default width.
        if (width == 0 && !(find_attribute(attributes, "hidden", value) && is_true(value)))
            sheet_.package.leave_out("column of width 0 not hidden", letters);
        // An unreadable or unknown style counts as none.
        if (find_attribute(attributes, "style", value) && !(parse_count(value, UINT32_MAX, style) && style < context_.value_kinds.size()))
            style = 0;
        // Hidden and outline marks are read before the early return, so a col with neither width
        // nor style still sets them.
        column_outline(attributes, static_cast<int32_t>(first - 1), static_cast<int32_t>(last - 1));
        if (width < 0 && style == 0) return;
        // The per-column vectors only grow, to cover column index last - 1.
        if (sheet_.column_widths.size() < last) {
            sheet_.column_widths.resize(last, 0.0);
            sheet_.column_options.resize(last, 0);
        }
        if (width >= 0) {
            // The zero-based columns first-1..last-1 take the width: min=2 max=4 fills indices
            // 1..3.
            std::fill(sheet_.column_widths.begin() + static_cast<ptrdiff_t>(first - 1),
                      sheet_.column_widths.begin() + static_cast<ptrdiff_t>(last), width);
            sheet_.properties.options[0] = 0;
        }
        if (style > 0)
            sheet_.column_formats.change(static_cast<int32_t>(first - 1), static_cast<int32_t>(last - 1),
                                         [&](model::BlankFormat& format) {
                                             format.style = static_cast<int32_t>(style);
                                             return 0;
                                         });
    }

    // Hidden and outlined columns; a sheet's <cols> is kept as written, so
    // these are read only for what the model tells of the sheet.
    void column_outline(std::string_view attributes, int32_t first, int32_t last) {
        std::string_view value;
        uint64_t level = 0;
        uint8_t bits = 0;
        // The level fills the low bits; collapsed adds kOutlineCollapsed.
        if (find_attribute(attributes, "outlineLevel", value) && parse_count(value, model::kMaxOutlineLevel, level))
            bits = static_cast<uint8_t>(level);
        if (find_attribute(attributes, "collapsed", value) && is_true(value)) bits |= model::kOutlineCollapsed;
        const bool hidden = find_attribute(attributes, "hidden", value) && is_true(value);
        if (bits == 0 && !hidden) return;
        if (hidden) {
            // ensure_columns is called before the loop indexes column_options up to last.
            model::ensure_columns(sheet_, last);
            for (int32_t c = first; c <= last; ++c) sheet_.column_options[c] |= model::kColumnHidden;
        }
        if (bits == 0) return;
        // The outline vector grows to cover index last, new columns taking 0.
        if (sheet_.column_outline.size() <= static_cast<size_t>(last)) sheet_.column_outline.resize(last + 1, 0);
        std::fill(sheet_.column_outline.begin() + first, sheet_.column_outline.begin() + last + 1, bits);
    }

    void on_merge(std::string_view attributes) {
        std::string_view ref;
        XLS_RECT area{};
        // A mergeCell with no ref, or a ref parse_range_ref refuses, is dropped; the merge goes to
        // the workbook's list tagged with this sheet's index.
        if (!find_attribute(attributes, "ref", ref) || !parse_range_ref(ref, area)) return;
        book_.merges.push_back({sheet_index_, area});
    }

    model::Workbook& book_;
    model::Sheet& sheet_;
    int32_t sheet_index_;
    const WorksheetContext& context_;
    WorksheetOutcome& outcome_;
    XLS_LOG& log_;

    std::string* kept_ = nullptr;  // the fragment the scanned XML goes to
    // The depth of the element that opened kept_, or 1 for the tail that never closes.
    int kept_depth_ = 0;
    // Bytes kept so far across all fragments, checked against kMaxKeptBytes.
    size_t kept_bytes_ = 0;
    bool in_sheet_data_ = false;
    bool after_sheet_data_ = false;

    uint64_t columns_done_ = 0;  // the last column a <col> range covered
    // The zero-based index of the last row read, -1 before the first.
    int32_t last_row_ = -1;
    int32_t last_formatted_row_ = -1;  // the last row whose own format was taken
    // The cell count of the previous row, used to reserve a new row's cells.
    size_t previous_width_ = 0;
    // Attributes of the current row to write back, each led by a space.
    std::string row_extras_;
    // Maps an extras text to its index in row_tag_texts.
    std::unordered_map<std::string, int32_t> row_tag_index_;

    // The current cell's position and style, and the column a cell without r takes.
    int32_t row_ = 0, column_ = 0, next_column_ = 0, style_ = 0;
    CellType type_ = CellType::Number;
    bool in_cell_ = false, in_value_ = false, in_formula_ = false, in_inline_text_ = false;
    bool inline_runs_ = false;  // the inline text is written in runs of formats
    bool has_value_ = false, has_formula_ = false;
    // The depth of an open rPh, 0 when none is open.
    int phonetic_depth_ = 0;
    // value_ holds v's text, formula_ f's, formula_tag_ f's kept attributes and inline_ the inline
    // string, each bounded by kMaxCellTextBytes.
    std::string value_, formula_, formula_tag_, inline_;
    ConditionalFormatsReader rules_;
    SheetSettingsReader settings_;
    SheetLinksReader links_;
};

}  // namespace

// Each call scans one worksheet part with fresh state; the result is 0 or the first failure code.
int read_worksheet(XmlScanner& scanner, model::Workbook& book, int32_t sheet_index, const WorksheetContext& context,
                   WorksheetOutcome& outcome, XLS_LOG& log) {
    return WorksheetReader(book, sheet_index, context, outcome, log).read(scanner);
}

}  // namespace tova::reader
