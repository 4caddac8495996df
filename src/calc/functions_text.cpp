// Texts, counted in characters.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "calc/function_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::text {
namespace {

using model::ErrorValue;

// Text results are measured against this in characters by text_result. REPT bounds its result in
// bytes at four times this before building it: no UTF-8 character takes more than four bytes, so a
// longer byte count surely holds too many characters.
constexpr size_t kLongestText = 32767;  // characters a cell holds

// True for every byte except a UTF-8 continuation byte (10xxxxxx), so counting true bytes counts
// characters: 'a' (0x61) and 0xC3 count, 0xA9 does not.
bool starts_char(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The byte offsets of each character, and the end; false (not modelled) for a
// character beyond the 16-bit range, which the application counts as two.
bool characters(Calculation& calc, std::string_view text, std::vector<size_t>& starts) {
    // Each call starts afresh. Afterwards starts holds one offset per character plus the end, so
    // its size minus one is the character count: for "aé" (bytes 61 C3 A9) it is {0, 1, 3}, length
    // 2.
    starts.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (!starts_char(text[i])) continue;
        // A lead byte 11110xxx begins a four-byte sequence, a character above the 16-bit range;
        // the call is marked unmodelled and callers turn the false into an error.
        if ((static_cast<unsigned char>(text[i]) & 0xF8) == 0xF0) {
            calc.unmodelled();
            return false;
        }
        starts.push_back(i);
    }
    // The end offset lets a slice ending at the last character read starts[length] without a
    // special case.
    starts.push_back(text.size());
    return true;
}

// A count of characters: truncated, as the application takes it; a count
// between -1 and 0 is refused by one application and taken as 0 by another.
bool count_arg(Calculation& calc, const Value& arg, double& out, Value& error) {
    if (!number_arg(calc, arg, out, error)) return false;
    // Out-of-range counts are only marked unmodelled; the computation still goes on with the
    // truncated value.
    if ((out < 0 && out > -1) || std::fabs(out) >= kCountLimit) calc.unmodelled();
    // Truncation goes toward zero: 2.9 becomes 2, and -0.5 becomes -0.0, which the callers' count
    // < 0 checks let through, so LEFT("abc", -0.5) gives an empty text after the mark.
    out = std::trunc(out);
    return true;
}

// Counts characters by their lead bytes and refuses more than kLongestText of them with #VALUE!:
// 32768 copies of "a" fail, 32767 pass.
Value text_result(std::string text) {
    size_t count = 0;
    for (char c : text) count += starts_char(c);
    if (count > kLongestText) return Value::of_error(ErrorValue::Value);
    return Value::of_text(std::move(text));
}

// The characters from `first` (zero-based) on, `count` of them at most.
Value slice(Calculation& calc, const std::string& text, double first, double count) {
    std::vector<size_t> starts;
    if (!characters(calc, text, starts)) return Value::of_error(ErrorValue::Value);
    const size_t length = starts.size() - 1;
    // Both bounds are clamped in doubles before the cast, so a huge count cannot overflow size_t.
    // For "hello" with first 3 and count 10: length 5, from 3, to min(13, 5) = 5, giving "lo". A
    // first past the end gives an empty text.
    const size_t from = static_cast<size_t>(std::min(first, static_cast<double>(length)));
    const size_t to = static_cast<size_t>(std::min(static_cast<double>(from) + count, static_cast<double>(length)));
    return Value::of_text(text.substr(starts[from], starts[to] - starts[from]));
}

bool is_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

template <class Map>
Value map_ascii(Calculation& calc, std::span<const Value> args, Map&& map) {
    std::string s;
    Value error;
    // args[0] is read without a size check, so the caller has to pass at least one argument.
    if (!text_arg(calc, args[0], s, error)) return error;
    // Case beyond ASCII follows each application's own tables.
    if (!is_ascii(s)) calc.unmodelled();
    // The map sees single bytes, and the lambdas given change only ASCII letters, so the bytes of
    // a multi-byte character pass through unchanged after the unmodelled mark.
    for (char& c : s) c = map(c);
    return Value::of_text(std::move(s));
}

}  // namespace

Value len(Calculation& calc, std::span<const Value> args) {
    std::string s;
    Value error;
    if (!text_arg(calc, args[0], s, error)) return error;
    std::vector<size_t> starts;
    if (!characters(calc, s, starts)) return error;
    // The count is the number of offsets less the end entry: LEN of "" is 0.
    return Value::of(static_cast<double>(starts.size() - 1));
}

namespace {

// LEFT's and RIGHT's text and count of characters (1 when left out): false with `error` set.
bool text_and_count(Calculation& calc, std::span<const Value> args, std::string& s, double& count, Value& error) {
    // Set first, so a missing second argument means one character.
    count = 1.0;
    if (!text_arg(calc, args[0], s, error)) return false;
    if (args.size() > 1 && !count_arg(calc, args[1], count, error)) return false;
    // Only counts below zero after truncation are refused: -0.4 truncates to -0.0 and passes,
    // while -1.5 becomes -1 and gives #VALUE!.
    if (count >= 0) return true;
    error = Value::of_error(ErrorValue::Value);
    return false;
}

}  // namespace

Value left(Calculation& calc, std::span<const Value> args) {
    std::string s;
    double count = 0.0;
    Value error;
    if (!text_and_count(calc, args, s, count, error)) return error;
    return slice(calc, s, 0.0, count);
}

Value right(Calculation& calc, std::span<const Value> args) {
    std::string s;
    double count = 0.0;
    Value error;
    if (!text_and_count(calc, args, s, count, error)) return error;
    std::vector<size_t> starts;
    if (!characters(calc, s, starts)) return Value::of_error(ErrorValue::Value);
    const double length = static_cast<double>(starts.size() - 1);
    // The start is the length minus the count, floored at 0: "hello" with count 2 starts at 3 and
    // gives "lo"; with count 9 it starts at 0 and gives the whole text.
    return slice(calc, s, std::max(0.0, length - count), count);
}

Value mid(Calculation& calc, std::span<const Value> args) {
    std::string s;
    double first = 0.0, count = 0.0;
    Value error;
    if (!text_arg(calc, args[0], s, error) || !integer_arg(calc, args[1], first, error) ||
        !count_arg(calc, args[2], count, error))
        return error;
    // The start is one-based and must be at least 1. A start past the end is allowed, and slice
    // then gives an empty text.
    if (first < 1 || count < 0) return Value::of_error(ErrorValue::Value);
    // MID("hello", 2, 3) slices from zero-based 1 and gives "ell".
    return slice(calc, s, first - 1, count);
}

Value upper(Calculation& calc, std::span<const Value> args) {
    return map_ascii(calc, args, [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
}

Value lower(Calculation& calc, std::span<const Value> args) {
    return map_ascii(calc, args, [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
}

Value trim(Calculation& calc, std::span<const Value> args) {
    std::string s, out;
    Value error;
    if (!text_arg(calc, args[0], s, error)) return error;
    for (char c : s) {
        // A space is dropped when nothing is kept yet or the last kept byte is a space, so leading
        // spaces go and runs shrink to one: "  a   b  " builds "a b ". Only the byte 0x20 counts.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    // At most one space can end out; it is removed here, turning "a b " into "a b".
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return Value::of_text(std::move(out));
}

Value concatenate(Calculation& calc, std::span<const Value> args) {
    std::string out, s;
    Value error;
    for (const Value& arg : args) {
        // A reference to more than one cell is refused as unmodelled before text_arg reads it.
        if (arg.kind == Value::Kind::Reference && !arg.is_single_cell()) {
            calc.unmodelled();
            return Value::of_error(ErrorValue::Value);
        }
        if (!text_arg(calc, arg, s, error)) return error;
        out += s;
    }
    return text_result(std::move(out));
}

Value exact(Calculation& calc, std::span<const Value> args) {
    std::string a, b;
    Value error;
    if (!text_arg(calc, args[0], a, error) || !text_arg(calc, args[1], b, error)) return error;
    // Bytes are compared, so a difference in case makes the texts unequal.
    return Value::of_boolean(a == b);
}

Value rept(Calculation& calc, std::span<const Value> args) {
    std::string s;
    double times = 0.0;
    Value error;
    if (!text_arg(calc, args[0], s, error) || !count_arg(calc, args[1], times, error)) return error;
    // This check is in bytes and comes before anything is built: "ab" repeated 70000 times is
    // 140000 bytes, more than 131068, so #VALUE!. A smaller byte count can still hold too many
    // characters, which text_result catches.
    if (times < 0 || static_cast<double>(s.size()) * times > 4.0 * kLongestText) return Value::of_error(ErrorValue::Value);
    std::string out;
    for (int i = 0; i < static_cast<int>(times); ++i) out += s;
    return text_result(std::move(out));
}

}  // namespace tova::calc::text

namespace tova::calc::text {
namespace {

// The character index (zero-based) of `find` in `within` from character `from` on, or -1.
int64_t find_from(Calculation& calc, const std::string& within, const std::string& find, size_t from, bool fold) {
    std::vector<size_t> starts;
    if (!characters(calc, within, starts)) return -1;
    // With fold set, only ASCII letters compare without case, by the same upper-casing UPPER uses.
    auto same = [&](char a, char b) {
        if (!fold) return a == b;
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        return up(a) == up(b);
    };
    // Candidates are character starts from `from` on, so a match never begins inside a multi-byte
    // character. The end offset is tried only for an empty `find`: in "abc" from 3, i = 3 matches
    // and locate gives 4.
    for (size_t i = from; i + 1 < starts.size() || (i + 1 == starts.size() && find.empty()); ++i) {
        const size_t at = starts[i];
        // The length check keeps std::equal from reading past the end of `within`.
        if (within.size() - at >= find.size() &&
            std::equal(find.begin(), find.end(), within.begin() + static_cast<ptrdiff_t>(at), same))
            return static_cast<int64_t>(i);
    }
    return -1;
}

Value locate(Calculation& calc, std::span<const Value> args, bool fold) {
    std::string find, within;
    double start = 1.0;
    Value error;
    if (!text_arg(calc, args[0], find, error) || !text_arg(calc, args[1], within, error)) return error;
    if (args.size() > 2 && !integer_arg(calc, args[2], start, error)) return error;
    // Patterns and case beyond ASCII are each application's own.
    if (fold && (find.find_first_of("*?~") != std::string::npos || !is_ascii(find) || !is_ascii(within))) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    std::vector<size_t> starts;
    if (!characters(calc, within, starts)) return Value::of_error(ErrorValue::Value);
    // The start may be one past the last character, since starts.size() is the length plus one: in
    // "abc" 4 is accepted and 5 gives #VALUE!.
    if (start < 1 || start > static_cast<double>(starts.size())) return Value::of_error(ErrorValue::Value);
    const int64_t at = find_from(calc, within, find, static_cast<size_t>(start) - 1, fold);
    return at < 0 ? Value::of_error(ErrorValue::Value) : Value::of(static_cast<double>(at + 1));
}

// The texts of the arguments, cells of ranges row by row, for CONCAT and TEXTJOIN.
bool each_text(Calculation& calc, std::span<const Value> args, Value& error, const std::function<void(const std::string&)>& take) {
    for (const Value& arg : args) {
        if (arg.kind == Value::Kind::Reference) {
            const CellArea& a = arg.area;
            // Areas over 65536 cells are refused as unmodelled before any cell is read.
            if (a.rows() * a.columns() > (int64_t{1} << 16)) {
                calc.unmodelled();
                error = Value::of_error(ErrorValue::Value);
                return false;
            }
            // Rows form the outer loop, so a 2x2 area yields its first row's two cells, then its
            // second row's.
            for (int32_t r = a.first_row; r <= a.last_row; ++r)
                for (int32_t c = a.first_column; c <= a.last_column; ++c) {
                    std::string s;
                    // The first cell whose text fails stops the walk with that cell's error, and
                    // take is not called for it.
                    if (!calc.text(calc.cell(a.sheet, r, c), s, error)) return false;
                    take(s);
                }
            continue;
        }
        if (arg.kind == Value::Kind::Array) {
            for (const Value& v : arg.array->cells) {
                std::string s;
                if (!calc.text(v, s, error)) return false;
                take(s);
            }
            continue;
        }
        std::string s;
        if (!calc.text(arg, s, error)) return false;
        take(s);
    }
    return true;
}

}  // namespace

Value find(Calculation& calc, std::span<const Value> args) { return locate(calc, args, false); }
Value search(Calculation& calc, std::span<const Value> args) { return locate(calc, args, true); }

Value substitute(Calculation& calc, std::span<const Value> args) {
    std::string s, old_text, new_text;
    double instance = 0.0;
    Value error;
    if (!text_arg(calc, args[0], s, error) || !text_arg(calc, args[1], old_text, error) ||
        !text_arg(calc, args[2], new_text, error))
        return error;
    // When left out, the instance stays 0, and 0 replaces every occurrence.
    if (args.size() > 3 && !integer_arg(calc, args[3], instance, error)) return error;
    if (args.size() > 3 && instance < 1) return Value::of_error(ErrorValue::Value);
    // An empty old text returns s unchanged; the loop below would otherwise match at one place
    // forever.
    if (old_text.empty()) return Value::of_text(s);
    std::string out;
    size_t at = 0, seen = 0;
    // Matches are found as bytes, and the search resumes past each one, so they never overlap:
    // "aaa" with old "aa" and new "b" gives "ba". With instance 2 there is no second match, and
    // "aaa" comes back.
    for (size_t next; (next = s.find(old_text, at)) != std::string::npos; at = next + old_text.size()) {
        ++seen;
        out.append(s, at, next - at);
        out += instance == 0 || seen == static_cast<size_t>(instance) ? new_text : old_text;
    }
    out.append(s, at);
    return text_result(std::move(out));
}

Value replace(Calculation& calc, std::span<const Value> args) {
    std::string s, new_text;
    double start = 0.0, count = 0.0;
    Value error;
    if (!text_arg(calc, args[0], s, error) || !integer_arg(calc, args[1], start, error) ||
        !integer_arg(calc, args[2], count, error) || !text_arg(calc, args[3], new_text, error))
        return error;
    if (start < 1 || count < 0) return Value::of_error(ErrorValue::Value);
    std::vector<size_t> starts;
    if (!characters(calc, s, starts)) return Value::of_error(ErrorValue::Value);
    const size_t length = starts.size() - 1;
    // Both ends are clamped to the text, so a start past the end appends. For "abcdef", start 3,
    // count 2 and "XY": "ab", then "XY", then "ef", giving "abXYef".
    const size_t from = static_cast<size_t>(std::min(start - 1, static_cast<double>(length)));
    const size_t to = static_cast<size_t>(std::min(static_cast<double>(from) + count, static_cast<double>(length)));
    return text_result(s.substr(0, starts[from]) + new_text + s.substr(starts[to]));
}

Value proper(Calculation& calc, std::span<const Value> args) {
    std::string s;
    Value error;
    if (!text_arg(calc, args[0], s, error)) return error;
    if (!is_ascii(s)) calc.unmodelled();
    bool after_letter = false;
    for (char& c : s) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // For an ASCII letter, setting bit 0x20 lowers it and clearing it raises it; a letter is
        // raised unless the byte before it was a letter.
        if (letter) c = after_letter ? static_cast<char>(c | 0x20) : static_cast<char>(c & ~0x20);
        // Any other byte, digits and apostrophes included, starts a new word: "o'neil 2nd" becomes
        // "O'Neil 2Nd".
        after_letter = letter;
    }
    return Value::of_text(std::move(s));
}

Value concat(Calculation& calc, std::span<const Value> args) {
    std::string out;
    Value error;
    if (!each_text(calc, args, error, [&](const std::string& s) { out += s; })) return error;
    return text_result(std::move(out));
}

Value textjoin(Calculation& calc, std::span<const Value> args) {
    std::string delimiter, out;
    bool ignore_empty = false, first = true;
    Value error;
    // The first two arguments are the delimiter and whether to skip empty texts; the texts start
    // at the third.
    if (!text_arg(calc, args[0], delimiter, error) || !boolean_arg(calc, args[1], ignore_empty, error)) return error;
    if (!each_text(calc, args.subspan(2), error, [&](const std::string& s) {
            // A skipped empty text adds no delimiter: with "-" and texts "a", "", "b", skipping
            // gives "a-b" and not skipping gives "a--b".
            if (ignore_empty && s.empty()) return;
            if (!first) out += delimiter;
            out += s;
            first = false;
        }))
        return error;
    return text_result(std::move(out));
}

Value value(Calculation& calc, std::span<const Value> args) {
    const Value v = calc.scalar(args[0]);
    // A logical value gives #VALUE! here rather than reaching calc.number.
    if (v.kind == Value::Kind::Boolean) return Value::of_error(ErrorValue::Value);
    double x = 0.0;
    Value error;
    if (!calc.number(v, x, error)) return error;
    return Value::of(x);
}

Value char_(Calculation& calc, std::span<const Value> args) {
    double code = 0.0;
    Value error;
    if (!integer_arg(calc, args[0], code, error)) return error;
    if (code < 1 || code > 255) return Value::of_error(ErrorValue::Value);
    // Codes past ASCII are the system code page's.
    if (code > 126 || code < 32) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    return Value::of_text(std::string(1, static_cast<char>(code)));
}

Value code(Calculation& calc, std::span<const Value> args) {
    std::string s;
    Value error;
    if (!text_arg(calc, args[0], s, error)) return error;
    if (s.empty()) return Value::of_error(ErrorValue::Value);
    if (static_cast<unsigned char>(s[0]) >= 0x80) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    // Only the first byte is read: CODE("Abc") is 65, and any first byte of 0x80 or more was
    // refused above.
    return Value::of(static_cast<unsigned char>(s[0]));
}

}  // namespace tova::calc::text
