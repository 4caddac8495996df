// The values formulas compute with, as the spreadsheet application has them:
// numbers are doubles, texts UTF-8. Also the canonical text of a number, the
// one stored as a formula's cached result.
#pragma once

#include <cstdint>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

#include "model/formula_syntax.hpp"

namespace tova::calc {

// A rectangle of cells on one sheet, corners in order (first <= last).
struct CellArea {
    int32_t sheet = 0;
    int32_t first_row = 0, first_column = 0, last_row = 0, last_column = 0;

    int64_t rows() const { return int64_t{last_row} - first_row + 1; }
    int64_t columns() const { return int64_t{last_column} - first_column + 1; }
    bool operator==(const CellArea&) const = default;
};

struct Value;
// An array constant or an array a function computed: rows of values.
struct ValueArray {
    uint32_t rows = 0, columns = 0;
    std::vector<Value> cells;  // row by row
};

// The application's values. A reference stays a reference until an
// operation reads it, because some functions want the cells (SUM skips the
// texts of a range but not a text given directly) and some the position (ROW).
struct Value {
    enum class Kind : uint8_t { Blank, Number, Text, Boolean, Error, Reference, Array, Missing };

    Kind kind = Kind::Blank;
    bool boolean = false;
    model::ErrorValue error = model::ErrorValue::Null;
    double number = 0.0;
    std::string text;
    CellArea area;                                // Reference
    std::shared_ptr<const ValueArray> array;      // Array

    static Value of(double number) {
        Value v;
        v.kind = Kind::Number;
        v.number = number;
        return v;
    }
    static Value of_text(std::string text) {
        Value v;
        v.kind = Kind::Text;
        v.text = std::move(text);
        return v;
    }
    static Value of_boolean(bool b) {
        Value v;
        v.kind = Kind::Boolean;
        v.boolean = b;
        return v;
    }
    static Value of_error(model::ErrorValue e) {
        Value v;
        v.kind = Kind::Error;
        v.error = e;
        return v;
    }
    static Value of_area(const CellArea& area) {
        Value v;
        v.kind = Kind::Reference;
        v.area = area;
        return v;
    }
    bool is(Kind k) const { return kind == k; }
    bool is_single_cell() const { return kind == Kind::Reference && area.rows() == 1 && area.columns() == 1; }
};

// Reads digits with at most one "." (and an optional leading sign when
// `signed_text`), at least one digit and nothing else; false otherwise.
bool read_decimal(std::string_view text, bool signed_text, double& number);

// A number the application can hold: finite and within its largest magnitude.
bool is_representable(double number);

// A double as its leading 15 significant decimal digits: the value is
// 0.d1d2...d15 times 10 to the power `exponent` (d1 is never 0 unless the value is 0).
struct Decimal15 {
    bool negative = false;
    char digits[15] = {};
    int exponent = 0;
};
Decimal15 to_decimal15(double number);
// Whether the number lies within its last bit of halfway between two of fifteen
// digits, though not on it: a computation ending a bit off (another
// application's sine or root) shows the other fifteenth digit.
bool near_shown_tie(double number);

enum class Rounding { Nearest, Up, Down };  // halves away from zero; away from zero; towards zero

// Rounds at `places` decimals (negative: tens, hundreds...) on the value's 15
// significant digits, so that 1.005 rounds as the decimal it was written as;
// false when the result is beyond what the application holds.
bool round_decimal(double x, int places, Rounding mode, double& out);

// The canonical text: whole numbers below 2^53 exactly, any other number with
// 15 significant digits; fixed notation, no trailing zeros, never "-0".
std::string canonical_text(double number);

// Ordering texts is collation, which differs between applications beyond
// letters, digits and blanks of ASCII; equality is without regard to case.
bool ordered_alike(std::string_view text);
int compare_texts(std::string_view a, std::string_view b);

// Patterns as the application matches texts in criteria and exact lookups:
// * any run of characters, ? any one, ~ before *, ? or ~ that character
// itself; letters without regard to case, as compare_texts. Unsettled where
// the applications may part: a ~ before anything else, a ? meeting a
// character beyond the basic plane (two units to the application).
bool has_wildcards(std::string_view text);
enum class PatternMatch { No, Yes, Unsettled };
PatternMatch match_pattern(std::string_view pattern, std::string_view text);

// The order of two numbers or of two texts: -1, 0 or 1.
int compare_values(const Value& a, const Value& b);

// Sums terms as the application does and tells whether the result is settled:
// a sum that cancels to almost nothing (0.1+0.2-0.3) comes out differently
// depending on how it is added up, so it is not one to cache.
class Summation {
public:
    void add(double term);
    bool settled(double& sum) const;

private:
    double plain_ = 0.0;         // left to right, like the application
    double compensated_ = 0.0;   // Neumaier: what an exact-minded adder would get
    double compensation_ = 0.0;
    double largest_ = 0.0;       // largest magnitude among the terms
};

}  // namespace tova::calc
