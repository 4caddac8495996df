/*
 * Gives formulas the values of cells and the application's conversions between numbers, texts and
 * truth values, reading formula cells of this save from FormulaResults and all other cells from
 * the workbook model. Wherever the outcome would depend on the locale, on the application or on
 * cells not held in memory, it calls unmodelled() rather than guess, and Evaluator::compute keeps
 * no value for a formula so marked. read_plain_number decides which texts read as the same number
 * in every locale. Lookup indexes and criteria groups are built once per area and cached, each
 * keeping its own unmodelled flag so every later use raises the mark again.
 */
#include "calc/formula_context.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <cstring>

#include "model/cell_store.hpp"

namespace tova::calc {
namespace {

using model::ErrorValue;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Words that can stand in a number, date or time text in some locale: the
// exponent mark, the clock's halves, era initials, month and day names.
constexpr std::string_view kNumberWords[] = {
    "e", "a", "p", "am", "pm", "m", "t", "s", "h", "r",
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec",
    "january", "february", "march", "april", "june", "july", "august", "september", "october", "november", "december",
    "mon", "tue", "wed", "thu", "fri", "sat", "sun", "monday", "tuesday", "wednesday", "thursday", "friday",
    "saturday", "sunday",
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether some locale could read the text as a number, a date or a time: it
// has a digit, and its words (runs of ASCII letters) are all number words.
// Anything beyond ASCII (era names, full-width digits, currency signs) could.
bool may_be_number(std::string_view text) {
    // A text without a digit is no number, date or time in any locale, so read_plain_number gives
    // 0 for it.
    if (std::none_of(text.begin(), text.end(), is_digit)) return false;
    for (size_t i = 0; i < text.size();) {
        // A byte beyond ASCII may make a number in some locale; the strict parse then stops on it,
        // giving -1.
        if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
        if (!is_letter(text[i])) {
            ++i;
            continue;
        }
        std::string word;
        for (; i < text.size() && is_letter(text[i]); ++i) word += static_cast<char>(text[i] | 0x20);
        // One unlisted word rules the text out: "12 apples" gives the word "apples", so the text
        // is no number anywhere, while "3 pm" passes here and is left to the parse.
        if (std::find(std::begin(kNumberWords), std::end(kNumberWords), word) == std::end(kNumberWords)) return false;
    }
    return true;
}

// A decimal number as the application reads one in any locale: blanks
// around, a sign, digits with one point, an exponent. 1 read, 0 a text that
// is no number in any locale, -1 something else (a date, a percentage,
// grouped digits: read differently in different locales).
int read_plain_number(std::string_view text, double& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!may_be_number(text)) return 0;
    size_t i = 0;
    // Only the sign is noted; the digits from `start` on are what from_chars reads, since it takes
    // no leading '+'.
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t start = i;
    size_t mantissa_digits = 0;
    // Digits before and after one point both count; at least one is needed, so "." or "-" alone
    // gives -1.
    for (; i < text.size() && is_digit(text[i]); ++i) ++mantissa_digits;
    if (i < text.size() && text[i] == '.') ++i;
    for (; i < text.size() && is_digit(text[i]); ++i) ++mantissa_digits;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        const size_t digits = i;
        while (i < text.size() && is_digit(text[i])) ++i;
        if (i == digits) return -1;
    }
    // Leftovers such as group separators, percent signs or times read differently by locale, so
    // "1,000", "50%" and "3 pm" give -1 rather than 0.
    if (i != text.size() || mantissa_digits == 0) return -1;
    std::string digits(text.substr(start));
    // A trailing point is dropped so "5." reads as 5.
    if (digits.back() == '.') digits.pop_back();
    double value = 0.0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // An exponent out of range such as "1e400" makes from_chars fail, and a value is_representable
    // refuses is not returned either; both give -1.
    if (ec != std::errc() || end != digits.data() + digits.size() || !is_representable(value)) return -1;
    // Example: " -12.5e1 " is trimmed, marked negative, parsed from "12.5e1" as 125 and stored as
    // -125.
    out = negative ? -value : value;
    return 1;
}

// Reads a package's kept result by the t attribute of its formula: "str" a text, "b" a truth value
// ("1" is TRUE), "e" an error named by the text, no type a plain number. Other types, unknown
// error names and numbers not plainly read give blank, which stored() treats as unmodelled; the
// specific types are tested before the bare "t=", which would match each of them.
Value cached_result(const model::Cell& cell) {
    const std::string_view attributes = cell.formula_attributes();
    const std::string_view result = cell.formula_result();
    auto typed = [&](std::string_view type) { return attributes.find(type) != std::string_view::npos; };
    if (typed("t=\"str\"")) return Value::of_text(std::string(result));
    if (typed("t=\"b\"")) return Value::of_boolean(result == "1");
    if (typed("t=\"e\"")) {
        if (auto e = model::error_from_text(result)) return Value::of_error(*e);
        return {};
    }
    if (typed("t=")) return {};
    double number = 0.0;
    if (read_plain_number(result, number) == 1) return Value::of(number);
    return {};
}

}  // namespace

// Packs the cell the way FormulaResults::find searches for it: sheet 0, row 5, column 2 gives (5
// << 16) | 2 = 327682.
uint64_t cell_key(CellId cell) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cell.sheet)) << 40) |
           (static_cast<uint64_t>(static_cast<uint32_t>(cell.row)) << 16) | static_cast<uint32_t>(cell.column);
}

Value Calculation::stored(int32_t sheet, int32_t row, int32_t column) {
    const model::Sheet& s = book_.sheets[static_cast<size_t>(sheet)];
    // A streamed row's cells are not in memory, so the read is marked unmodelled and yields blank.
    if (row < s.rows_in_use() && s.rows[static_cast<size_t>(row)].streamed) {
        unmodelled();
        return {};
    }
    const model::Cell* c = model::find_cell(s, row, column);
    if (c == nullptr) return {};
    switch (c->kind) {
        case model::kEmpty: return {};
        case model::kInteger: return Value::of(static_cast<double>(c->value.integer));
        case model::kLiteralText: return Value::of_text(std::string(c->text()));
        case model::kSharedString: {
            // A shared string index beyond the strings in memory cannot be read and falls to the
            // unmodelled #N/A below.
            if (c->value.string_index >= book_.strings.in_memory()) break;
            return Value::of_text(std::string(book_.strings.at(c->value.string_index)));
        }
        case model::kBoolean: return Value::of_boolean(c->value.integer != 0);
        case model::kError: {
            if (auto e = model::error_from_text(c->text())) return Value::of_error(*e);
            break;
        }
        case model::kFormula:
        case model::kFormulaResult: {
            // A formula of this save counts only once computed; one left to the application or not
            // yet computed gives the unmodelled #N/A.
            const int64_t found = results_.find({sheet, row, column});
            if (found >= 0) {
                const FormulaResults::Entry& entry = results_.entries[static_cast<size_t>(found)];
                if (entry.computed) return entry.value;
                break;
            }
            // A cell with a package's result and no formula of this save reads that result, unless
            // cached_result gives blank.
            if (c->kind == model::kFormulaResult) {
                Value v = cached_result(*c);
                if (v.kind != Value::Kind::Blank) return v;
            }
            break;
        }
        default:
            if (model::holds_number(c->kind)) return Value::of(c->value.number);
            break;
    }
    // Every case that breaks out of the switch ends here, marked unmodelled.
    unmodelled();
    return Value::of_error(ErrorValue::NA);
}

Value Calculation::scalar(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Missing: return {};
        case Value::Kind::Reference:
            if (v.is_single_cell()) return cell(v.area.sheet, v.area.first_row, v.area.first_column);
            // Where a range meets one value the applications differ (implicit intersection or an array).
            unmodelled();
            return Value::of_error(ErrorValue::Value);
        case Value::Kind::Array:
            // A one-element array reads as its element; larger arrays meet the same difference
            // between applications as ranges.
            if (v.array->cells.size() == 1) return v.array->cells[0];
            unmodelled();
            return Value::of_error(ErrorValue::Value);
        default: return v;
    }
}

bool Calculation::number(const Value& v, double& out, Value& error) {
    switch (v.kind) {
        case Value::Kind::Number: out = v.number; return true;
        case Value::Kind::Boolean: out = v.boolean ? 1.0 : 0.0; return true;
        case Value::Kind::Blank:
        case Value::Kind::Missing: out = 0.0; return true;
        case Value::Kind::Error: error = v; return false;
        case Value::Kind::Text: {
            const int read = read_plain_number(v.text, out);
            // A text that is no number anywhere gives a modelled #VALUE!; one a locale might read,
            // like "1,000", is also marked unmodelled.
            if (read == 1) return true;
            if (read < 0) unmodelled();
            error = Value::of_error(ErrorValue::Value);
            return false;
        }
        default: break;
    }
    // References and arrays are first reduced by scalar, which has already marked multi-cell ones,
    // then converted by recursion.
    Value s = scalar(v);
    if (s.kind == Value::Kind::Reference || s.kind == Value::Kind::Array) {
        unmodelled();
        error = Value::of_error(ErrorValue::Value);
        return false;
    }
    return number(s, out, error);
}

bool Calculation::text(const Value& v, std::string& out, Value& error) {
    switch (v.kind) {
        case Value::Kind::Text: out = v.text; return true;
        case Value::Kind::Boolean: out = v.boolean ? "TRUE" : "FALSE"; return true;
        case Value::Kind::Blank:
        case Value::Kind::Missing: out.clear(); return true;
        case Value::Kind::Error: error = v; return false;
        case Value::Kind::Number: {
            const double magnitude = std::fabs(v.number);
            // Beyond these the application switches to its exponent notation.
            if (v.number != 0.0 && (magnitude < 1e-5 || magnitude >= 1e15)) {
                // Example: 0.000001 is below 1e-5 and 1e15 is not below 1e15, so both give an
                // unmodelled #VALUE!, while 0 converts.
                unmodelled();
                error = Value::of_error(ErrorValue::Value);
                return false;
            }
            // A number near_shown_tie picks out still converts, but the result is marked
            // unmodelled.
            if (near_shown_tie(v.number)) unmodelled();
            out = canonical_text(v.number);
            return true;
        }
        default: break;
    }
    Value s = scalar(v);
    if (s.kind == Value::Kind::Reference || s.kind == Value::Kind::Array) {
        error = Value::of_error(ErrorValue::Value);
        return false;
    }
    return text(s, out, error);
}

bool Calculation::boolean(const Value& v, bool& out, Value& error) {
    switch (v.kind) {
        case Value::Kind::Boolean: out = v.boolean; return true;
        case Value::Kind::Number: out = v.number != 0.0; return true;
        case Value::Kind::Blank:
        case Value::Kind::Missing: out = false; return true;
        case Value::Kind::Error: error = v; return false;
        case Value::Kind::Text: {
            // The application reads its own words for truth values, in any case, as it
            // writes them (TRUE joined to a text is "TRUE"); any other text, a number's
            // too, is no truth value to it.
            const bool word = compare_texts(v.text, "TRUE") == 0 || compare_texts(v.text, "FALSE") == 0;
            // By default only the two words convert; a number text such as "2" gives a modelled
            // #VALUE!.
            if (!departures_.truth_values_as_numbers && word) {
                out = compare_texts(v.text, "TRUE") == 0;
                return true;
            }
            double number = 0.0;
            const int read = read_plain_number(v.text, number);
            // Under truth_values_as_numbers a plain number text converts by being nonzero: "2" is
            // TRUE, "0" FALSE.
            if (departures_.truth_values_as_numbers && read == 1) {
                out = number != 0.0;
                return true;
            }
            // There the words and texts a locale might read as numbers are marked unmodelled; a
            // text that is no number anywhere stays a modelled #VALUE!.
            if (departures_.truth_values_as_numbers && (word || read != 0)) unmodelled();
            error = Value::of_error(ErrorValue::Value);
            return false;
        }
        default: break;
    }
    Value s = scalar(v);
    if (s.kind == Value::Kind::Reference || s.kind == Value::Kind::Array) {
        error = Value::of_error(ErrorValue::Value);
        return false;
    }
    return boolean(s, out, error);
}

// Each key starts with its kind's letter, so the number 1, the text "1" and TRUE never share a
// key; texts are upper-cased in ASCII only, so "abc" matches "ABC" but letters beyond ASCII keep
// their case.
std::string Calculation::match_key(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Number: {
            std::string key = "n";
            // -0 and 0 differ in their bytes, so -0 becomes 0 before the bytes are copied into the
            // key.
            const double n = v.number == 0.0 ? 0.0 : v.number;  // -0 matches 0
            char bytes[sizeof n];
            std::memcpy(bytes, &n, sizeof n);
            key.append(bytes, sizeof n);
            return key;
        }
        case Value::Kind::Text: {
            std::string key = "t";
            for (char c : v.text) key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            return key;
        }
        case Value::Kind::Boolean: return v.boolean ? "b1" : "b0";
        case Value::Kind::Error: return "e" + std::to_string(static_cast<int>(v.error));
        default: return "-";
    }
}

const LookupIndex& Calculation::lookup_index(const CellArea& line) {
    // The raw bytes of the area are the cache key, so the same area read by many formulas builds
    // one index.
    std::string key(reinterpret_cast<const char*>(&line), sizeof line);
    auto found = lookups_.find(key);
    if (found != lookups_.end()) {
        if (found->second.unmodelled) unmodelled();
        return found->second;
    }
    // The mark is cleared for the build so the index records only what its own cells left
    // unmodelled, then the earlier mark is restored or'ed with it.
    const bool before = unmodelled_;
    unmodelled_ = false;
    LookupIndex index;
    // A one-row area of several columns is indexed by column offset; a column, a single cell or a
    // block by row offset.
    const bool by_row = line.first_row == line.last_row && line.first_column != line.last_column;
    each_cell(line, [&](int32_t row, int32_t column, const Value& v) {
        const uint32_t offset = static_cast<uint32_t>(by_row ? column - line.first_column : row - line.first_row);
        // emplace keeps an existing key, so a repeated value maps to its first cell in row-by-row
        // order: over B2:B9 with 7 in B4 and B8, the key of 7 maps to offset 2. Blank cells are
        // skipped by each_cell and never indexed.
        index.first.emplace(match_key(v), offset);
        return true;
    });
    index.unmodelled = unmodelled_;
    unmodelled_ = unmodelled_ || before;
    // References into an unordered_map stay valid as later entries are added, so callers may hold
    // the returned index while others are built.
    return lookups_.emplace(std::move(key), std::move(index)).first->second;
}

const CriteriaGroups& Calculation::criteria_groups(const CellArea& range, const CellArea& sums) {
    const CellArea pair[2] = {range, sums};
    // The key joins the bytes of both areas, so the same criteria range with another sum range
    // gets its own groups.
    std::string key(reinterpret_cast<const char*>(pair), sizeof pair);
    auto found = groups_.find(key);
    if (found != groups_.end()) {
        if (found->second.unmodelled) unmodelled();
        return found->second;
    }
    const bool before = unmodelled_;
    unmodelled_ = false;
    CriteriaGroups groups;
    each_cell(range, [&](int32_t row, int32_t column, const Value& v) {
        double ignored = 0.0;
        // A text that might read as a number (1 or -1) is noted, since whether a number criterion
        // meets it is not settled here.
        if (v.kind == Value::Kind::Text && read_plain_number(v.text, ignored) != 0) groups.has_number_texts = true;
        CriteriaGroup& group = groups.by_value[match_key(v)];
        ++group.matches;
        // The partner sits at the same offset in the sum range: for range A2:A5 and sums C2:C5,
        // cell A4 pairs with C4.
        const Value partner = cell(sums.sheet, sums.first_row + row - range.first_row, sums.first_column + column - range.first_column);
        // Only number partners are summed and counted; of error partners the first met is kept,
        // and texts or blanks add only to matches.
        if (partner.kind == Value::Kind::Number) {
            group.sum.add(partner.number);
            ++group.numbers;
        } else if (partner.kind == Value::Kind::Error && !group.has_error) {
            group.has_error = true;
            group.first_error = partner;
        }
        return true;
    });
    groups.unmodelled = unmodelled_;
    unmodelled_ = unmodelled_ || before;
    return groups_.emplace(std::move(key), std::move(groups)).first->second;
}

}  // namespace tova::calc
