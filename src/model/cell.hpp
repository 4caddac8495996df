// One cell of the cell store: its column, kind, style and typed value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace tova::model {

enum CellKind : uint8_t {
    kLiteralText = 0,      // text kept in the cell itself; values put here stay text
    kInteger = 11,
    kDecimal = 12,
    kPercent = 13,
    kDate = 20,
    kDateTime = 21,
    kTime = 23,            // hours and minutes
    kTimeSeconds = 24,
    kSharedString = 41,
    kFormula = 50,
    kFormulaResult = 51,   // formula with a stored result
    kBoolean = 60,         // TRUE or FALSE read from a package
    kError = 61,           // an error value read from a package (#N/A, #DIV/0!, ...): its text
    kEmpty = 0xFF,
};

// Kinds whose value is a double: decimals, percentages, dates and times.
constexpr bool holds_number(uint8_t kind) {
    return kind == kDecimal || kind == kPercent || kind == kDate || kind == kDateTime || kind == kTime ||
           kind == kTimeSeconds;
}

constexpr bool holds_formula(uint8_t kind) { return kind == kFormula || kind == kFormulaResult; }

// Texts a cell owns, in one allocation so that a cell pays one pointer for
// them: one text for most kinds, three for a formula. Texts hold no NUL byte.
class CellTexts {
public:
    CellTexts() = default;
    CellTexts(CellTexts&&) noexcept = default;
    CellTexts& operator=(CellTexts&&) noexcept = default;

    void assign(std::initializer_list<std::string_view> texts);
    void reset() { data_.reset(); }
    bool empty() const { return !data_; }
    // The index-th text; empty beyond the texts held.
    std::string_view at(size_t index) const;

private:
    std::unique_ptr<char[]> data_;  // a count byte, then each text followed by a NUL
};

struct Cell {
    uint16_t column = 0;  // zero-based; a row keeps its cells in column order
    uint8_t kind = kEmpty;
    int32_t style = 0;    // one-based cell format, 0 = none
    union {
        int64_t integer;       // kInteger
        double number;         // holds_number(kind): dates and times as serial days
        int32_t string_index;  // kSharedString
    } value{0};
    // kLiteralText: the text. kError: the error value. Numbers: the text a
    // file wrote the value with, written back as it was (empty for values of
    // this library). Formulas: the formula as written (without "="), its
    // stored result, the extra attributes a reader kept for the cell element,
    // and those of the formula element (a shared or array formula's).
    CellTexts texts;

    std::string_view text() const { return texts.at(0); }
    std::string_view formula() const { return texts.at(0); }
    std::string_view formula_result() const { return texts.at(1); }
    std::string_view formula_attributes() const { return texts.at(2); }
    std::string_view formula_tag_attributes() const { return texts.at(3); }

    // Makes a formula cell keep `result` as its stored result, of the type
    // the cell element's `attributes` give (t="str" and the like; none for a number).
    void keep_formula_result(std::string_view result, std::string_view attributes) {
        texts.assign({formula(), result, attributes, formula_tag_attributes()});
        kind = kFormulaResult;
    }

    // A cell the worksheet carries: a value, or at least a format.
    bool is_written() const { return kind != kEmpty || style > 0; }

    // Empties the value; the column and the style stay.
    void clear_value() {
        kind = kEmpty;
        value.integer = 0;
        texts.reset();
    }
};

}  // namespace tova::model
