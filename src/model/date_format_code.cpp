#include "model/date_format_code.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/format_code_pieces.hpp"
#include "model/serial_date.hpp"
#include "platform/ascii.hpp"

namespace tova::model {
namespace {

enum class Part : uint8_t { Literal, ShortYear, Year, MonthOrMinute, Month, Day, Hour, Minute, Second, Elapsed, Fraction };

struct Token {
    Part part;
    int width = 0;                 // the fewest digits written
    int64_t unit = 0;              // seconds per count of a time part
    std::string_view literal = {};
};

// A run of one format letter: its part by the number of letters.
struct LetterRun {
    char letter;
    int fewest, most;
    Part part;
    int64_t unit;
};
constexpr LetterRun kLetterRuns[] = {
    {'y', 1, 2, Part::ShortYear, 0}, {'y', 3, 4, Part::Year, 0}, {'m', 1, 2, Part::MonthOrMinute, 60},
    {'d', 1, 2, Part::Day, 0},       {'h', 1, 2, Part::Hour, 3600}, {'s', 1, 2, Part::Second, 1},
};
// Elapsed time in brackets: [h], [hh], [m], [mm], [s], [ss].
constexpr LetterRun kElapsedRuns[] = {
    {'h', 1, 2, Part::Elapsed, 3600}, {'m', 1, 2, Part::Elapsed, 60}, {'s', 1, 2, Part::Elapsed, 1}};

// Characters written as they are without quotes.
constexpr std::string_view kSeparators = " -/:.,";
constexpr std::string_view kDateCharacters[] = {"年", "月", "日", "時", "分", "秒"};

constexpr int kMostFractionDigits = 3;
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kFirstPlainDay = 61;  // days before 1900-03-01 count a day that never was

const LetterRun* run_of(std::span<const LetterRun> runs, char letter, int count) {
    for (const LetterRun& run : runs)
        if (run.letter == letter && count >= run.fewest && count <= run.most) return &run;
    return nullptr;
}

// How many times the first character of `text` (a letter in either case) repeats at its start: 4 for "yyyy-mm".
int run_length(std::string_view text) {
    size_t n = 1;
    while (n < text.size() && ascii_lower(text[n]) == ascii_lower(text[0])) ++n;
    return static_cast<int>(n);
}

bool is_second(const Token& t) { return t.part == Part::Second || (t.part == Part::Elapsed && t.unit == 1); }
bool is_hour(const Token& t) { return t.part == Part::Hour || (t.part == Part::Elapsed && t.unit == 3600); }
bool is_date(const Token& t) {
    return t.part == Part::ShortYear || t.part == Part::Year || t.part == Part::Month || t.part == Part::Day;
}

class Reader {
public:
    explicit Reader(std::string_view code) : pieces_(format_pieces(code)) {}

    std::optional<std::vector<Token>> tokens() {
        for (const FormatPiece& piece : pieces_)
            if (!read(piece)) return std::nullopt;
        return std::move(tokens_);
    }

private:
    bool read(const FormatPiece& piece) {
        switch (piece.kind) {
            case FormatPieceKind::Quoted: return literal(piece.text);
            case FormatPieceKind::Character:
                for (std::string_view c : kDateCharacters)
                    if (c == piece.text) return literal(piece.text);
                return false;
            case FormatPieceKind::Bracketed: return elapsed(piece.text);
            case FormatPieceKind::Symbols: return symbols(piece.text);
            default: return false;  // spacing, filling, General
        }
    }

    // [h], [mm], [ss] and the like; no other bracketed section.
    bool elapsed(std::string_view letters) {
        if (letters.empty()) return false;
        const int n = run_length(letters);
        const LetterRun* run = run_of(kElapsedRuns, ascii_lower(letters[0]), n);
        if (run == nullptr || n != static_cast<int>(letters.size())) return false;
        tokens_.push_back({Part::Elapsed, n, run->unit});
        return true;
    }

    bool literal(std::string_view text) {
        tokens_.push_back({Part::Literal, 0, 0, text});
        return true;
    }

    // Letters, separators and the fraction of a second, as in "yyyy-mm-dd hh:mm:ss.000".
    bool symbols(std::string_view text) {
        for (size_t at = 0; at < text.size();) {
            const int n = run_length(text.substr(at));
            if (text[at] == '.' && at + 1 < text.size() && text[at + 1] == '0') {
                const int zeros = run_length(text.substr(at + 1));
                if (tokens_.empty() || !is_second(tokens_.back()) || zeros > kMostFractionDigits) return false;
                tokens_.push_back({Part::Fraction, zeros});
                at += 1 + static_cast<size_t>(zeros);
            } else if (const LetterRun* run = run_of(kLetterRuns, ascii_lower(text[at]), n)) {
                tokens_.push_back({run->part, run->part == Part::ShortYear ? 2 : run->part == Part::Year ? 4 : n, run->unit});
                at += static_cast<size_t>(n);
            } else if (kSeparators.find(text[at]) != std::string_view::npos) {
                literal(text.substr(at++, 1));
            } else {
                return false;
            }
        }
        return true;
    }

    std::vector<FormatPiece> pieces_;
    std::vector<Token> tokens_;
};

// The nearest date or time part before or after `at`, past the literals; nullptr at the end.
const Token* neighbour(const std::vector<Token>& tokens, size_t at, std::ptrdiff_t step) {
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(at) + step; i >= 0 && i < std::ssize(tokens); i += step)
        if (tokens[static_cast<size_t>(i)].part != Part::Literal) return &tokens[static_cast<size_t>(i)];
    return nullptr;
}

// m and mm are minutes right after hours or right before seconds, months elsewhere.
void settle_months_and_minutes(std::vector<Token>& tokens) {
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].part != Part::MonthOrMinute) continue;
        const Token* before = neighbour(tokens, i, -1);
        const Token* after = neighbour(tokens, i, 1);
        const bool minute = (before != nullptr && is_hour(*before)) || (after != nullptr && is_second(*after));
        tokens[i].part = minute ? Part::Minute : Part::Month;
        if (!minute) tokens[i].unit = 0;
    }
}

// One elapsed part at most, above every other part of the time and with no date beside it.
bool parts_agree(const std::vector<Token>& tokens) {
    const Token* elapsed = nullptr;
    int fractions = 0, parts = 0;
    for (const Token& t : tokens) {
        if (t.part == Part::Elapsed) {
            if (elapsed != nullptr) return false;
            elapsed = &t;
        }
        fractions += t.part == Part::Fraction;
        parts += t.part != Part::Literal;
    }
    if (parts == 0 || fractions > 1) return false;
    if (elapsed == nullptr) return true;
    for (const Token& t : tokens)
        if (is_date(t) || (&t != elapsed && t.unit >= elapsed->unit)) return false;
    return true;
}

void append_number(std::string& out, int64_t value, int width) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    for (auto n = end - digits; n < width; ++n) out += '0';
    out.append(digits, end);
}

}  // namespace

std::optional<std::string> date_code_text(double serial, std::string_view code) {
    std::optional<std::vector<Token>> tokens = Reader(code).tokens();
    if (!tokens) return std::nullopt;
    settle_months_and_minutes(*tokens);
    if (!parts_agree(*tokens) || !(serial >= 0.0 && serial <= kMaxSerial + 1.0)) return std::nullopt;

    // The time is rounded to the precision shown, counted in steps of that precision.
    int64_t steps_per_second = 1;
    bool shows_date = false, shows_time = false;
    for (const Token& t : *tokens) {
        for (int i = 0; t.part == Part::Fraction && i < t.width; ++i) steps_per_second *= 10;
        shows_date |= is_date(t);
        shows_time |= t.unit > 0;
    }
    const int64_t steps_per_day = kSecondsPerDay * steps_per_second;
    int64_t day = static_cast<int64_t>(serial);
    const double time = serial - static_cast<double>(day);
    int64_t steps = static_cast<int64_t>(std::floor(time * static_cast<double>(steps_per_day) + 0.5));
    if (steps >= steps_per_day) {
        // Whether a time that is not shown carries its day along is not settled.
        if (!shows_time) return std::nullopt;
        ++day;
        steps -= steps_per_day;
    }
    if (day > static_cast<int64_t>(kMaxSerial) || (shows_date && day < kFirstPlainDay)) return std::nullopt;

    DateTime date;
    tob_serial_to_date(static_cast<double>(day), date);
    const int64_t second_of_day = steps / steps_per_second;
    std::string out;
    for (const Token& t : *tokens) {
        switch (t.part) {
            case Part::Literal: out += t.literal; break;
            case Part::ShortYear: append_number(out, date.year % 100, t.width); break;
            case Part::Year: append_number(out, date.year, t.width); break;
            case Part::Month: append_number(out, date.month, t.width); break;
            case Part::Day: append_number(out, date.day, t.width); break;
            case Part::Hour: append_number(out, second_of_day / t.unit, t.width); break;
            case Part::MonthOrMinute:  // settled before
            case Part::Minute:
            case Part::Second: append_number(out, second_of_day / t.unit % 60, t.width); break;
            case Part::Elapsed: append_number(out, (day * kSecondsPerDay + second_of_day) / t.unit, t.width); break;
            case Part::Fraction:
                out += '.';
                append_number(out, steps % steps_per_second, t.width);
                break;
        }
    }
    return out;
}

}  // namespace tova::model
