// The dataValidations element of a worksheet: the book's validation rules on that sheet.
#include <algorithm>
#include <cmath>
#include <string>

#include "writer/worksheet_part.hpp"

namespace tova::writer {
namespace {

using model::Validation;

// Indexed by the validation kind; type_name falls back to entry 0, "list", for any kind outside
// the table.
constexpr std::string_view kTypeNames[] = {"list", "whole", "decimal", "date", "time", "textLength"};

// Operator 0 (between) is the default and writes no attribute.
constexpr std::string_view kOperators[] = {
    "", "operator=\"notBetween\"", "operator=\"equal\"", "operator=\"notEqual\"", "operator=\"greaterThan\"",
    "operator=\"lessThan\"", "operator=\"greaterThanOrEqual\"", "operator=\"lessThanOrEqual\"",
};

// Maps a kind to its schema type name with a bounds check, so a negative or too-large kind, such
// as 9, yields "list" rather than reading past the table.
std::string_view type_name(int32_t kind) {
    return kind >= 0 && kind < static_cast<int32_t>(std::size(kTypeNames)) ? kTypeNames[kind] : kTypeNames[0];
}

// Same bounds rule as type_name: an operator outside the table gives the empty entry, so the rule
// is written as the default between.
std::string_view operator_attribute(int32_t op) {
    return op >= 0 && op < static_cast<int32_t>(std::size(kOperators)) ? kOperators[op] : kOperators[0];
}

// A one-cell area is written as a single reference, so row 0, column 0 gives "A1"; a larger area
// joins its two corners with a colon, as in "A1:C5".
void write_sqref(XmlOut& out, const XLS_RECT& a) {
    out.cell_ref(a.first_row, a.first_column);
    if (a.first_row != a.last_row || a.first_column != a.last_column) out.raw(':').cell_ref(a.last_row, a.last_column);
}

// The choices go inside one string literal of the formula, so their quotes
// are doubled; a list that starts with "=" is the formula itself (a range).
void write_list_formula(XmlOut& out, std::string_view list) {
    // A source such as "=Sheet2!A1:A3" loses only its leading "=" and is written escaped, without
    // surrounding quotes.
    if (list.starts_with('=')) {
        out.raw("<formula1>").escaped(list.substr(1), enc::XML_ESCAPE).raw("</formula1>");
        return;
    }
    std::string literal;
    literal.reserve(list.size());
    // Each quote is doubled as it is copied: a"b becomes a""b, which is then wrapped as "a""b".
    for (char c : list) {
        literal += c;
        if (c == '"') literal += '"';
    }
    out.raw("<formula1>\"").escaped(literal, enc::XML_ESCAPE).raw("\"</formula1>");
}

// Truncates toward zero, then clamps to plus or minus 9e18 before the cast, so infinities and very
// large values stay inside int64_t: 3.9 gives 3 and -2.5 gives -2.
int64_t whole(double value) {
    constexpr double kLimit = 9.0e18;
    return static_cast<int64_t>(std::clamp(std::trunc(value), -kLimit, kLimit));
}

// Only decimal and time bounds keep their fraction through real(); every other kind is written as
// a whole number.
void write_bound(XmlOut& out, std::string_view element, int32_t kind, double value) {
    out.raw('<').raw(element).raw('>');
    if (kind == model::kValidDecimal || kind == model::kValidTime)
        out.real(value);
    else
        out.number(whole(value));
    out.raw("</").raw(element).raw('>');
}

// A list writes only formula1. A one-value rule writes formula1 from single_bound(). Any other
// rule writes minimum to formula1 and maximum to formula2.
void write_formulas(XmlOut& out, const Validation& v) {
    if (v.kind == model::kValidList) {
        write_list_formula(out, v.list);
    } else if (v.one_value()) {
        write_bound(out, "formula1", v.kind, v.single_bound());
    } else {
        write_bound(out, "formula1", v.kind, v.minimum);
        write_bound(out, "formula2", v.kind, v.maximum);
    }
}

void write_data_validation(XmlOut& out, const Validation& v) {
    // operator_attribute returns the whole attribute text, or nothing for between, so the space
    // after the type is written in both cases.
    out.raw("<dataValidation type=\"").raw(type_name(v.kind)).raw("\" ").raw(operator_attribute(v.op));
    out.raw(" allowBlank=\"1\" showInputMessage=\"1\" showErrorMessage=\"1\" sqref=\"");
    write_sqref(out, v.area);
    out.raw("\">");
    write_formulas(out, v);
    out.raw("</dataValidation>");
}

}  // namespace

// Counts first because the count attribute precedes the children; a sheet with no rules writes no
// element at all, and the rules are written in the book's order.
void write_data_validations(XmlOut& out, const model::Workbook& book, int32_t sheet_index) {
    const auto& validations = book.validations;
    const int64_t count = std::count_if(validations.begin(), validations.end(),
                                        [&](const Validation& v) { return v.sheet == sheet_index; });
    if (count == 0) return;
    out.raw("<dataValidations count=\"").number(count).raw("\">");
    for (const Validation& v : validations)
        if (v.sheet == sheet_index) write_data_validation(out, v);
    out.raw("</dataValidations>");
}

}  // namespace tova::writer
