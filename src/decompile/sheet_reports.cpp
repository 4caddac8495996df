/*
 * Writes the statements that a sheet's reports add to its ranges, in a fixed order: merges, the
 * auto filter, validations, conditional formats, defined names, comments and the print area. Most
 * of these sit in book-wide lists, so write_sheet_reports walks each list and keeps only the
 * entries whose sheet equals the given index. The per-item writers share one StatementLines, whose
 * spelling turns model codes into words and colours. A piece that no statement can carry goes to
 * out.not_kept with the sheet and target as its place.
 */
#include "decompile/sheet_reports.hpp"

#include "decompile/value_texts.hpp"
#include "model/cell_ref.hpp"
#include "model/defined_names.hpp"
#include "model/serial_date.hpp"

namespace tova::decompile {
namespace {

namespace stmt = property::stmt;
using vocab::Vocab;

// A bound of a validation as its kind reads it: a date, a time of day, or a number.
std::optional<std::string> bound_value(int32_t kind, double bound) {
    // Dates and times go through date_value, which may give no text. Any other kind is written as
    // a plain number.
    if (kind == model::kValidDate) return date_value(model::kDate, bound);
    if (kind == model::kValidTime) return date_value(model::kTimeSeconds, bound);
    return number_value(bound);
}

// Always writes the kind. A list kind then writes only its list text, and nothing when the list is
// empty, and stops. Other kinds add the operator and then each bound that is given.
void write_validation(const model::Validation& rule, const std::string& sheet, StatementLines& out) {
    const std::string target = area_name(rule.area);
    const Spelling& spelling = out.spelling();
    out.statement(target, stmt::kValidationKind, *spelling.word(Vocab::ValidationKind, rule.kind));
    if (rule.kind == model::kValidList) {
        if (!rule.list.empty()) out.statement(target, stmt::kValidationList, quoted(rule.list));
        return;
    }
    out.statement(target, stmt::kValidationOperator, *spelling.word(Vocab::ValidationOperator, rule.op));
    // The order is minimum then maximum, so index 0 picks kValidationMin in the loop below.
    const std::pair<bool, double> bounds[] = {{rule.minimum_given, rule.minimum}, {rule.maximum_given, rule.maximum}};
    for (int i = 0; i < 2; ++i) {
        if (!bounds[i].first) continue;
        // A bound that bound_value cannot spell is named as not kept, not written.
        if (auto value = bound_value(rule.kind, bounds[i].second))
            out.statement(target, i == 0 ? stmt::kValidationMin : stmt::kValidationMax, *value);
        else
            out.not_kept("validation bound", place(sheet, target));
    }
}

// Numbers and formulas pass straight through. A text is written as it stands only when reading it
// back could not mistake it for something else.
std::string rule_value(const model::RuleValue& value) {
    switch (value.type) {
        case model::RuleValue::Type::Number: return number_value(value.number);
        case model::RuleValue::Type::Formula: return quoted("=" + value.text);
        default: break;
    }
    // A text the statement would take for no value, a number or a formula goes as a formula giving it.
    if (!value.text.empty() && !value.text.starts_with('=') && !model::is_number_text(value.text)) return quoted(value.text);
    return quoted("=" + quoted(value.text));  // a formula's text literal doubles its quotes as a statement's value does
}

// Writes one target naming all the rule's areas, then the kind, the optional operator, the bounds,
// the format colours and style, the scale colours and the icon style. Each piece is written only
// when the rule holds it.
void write_rule(const model::ConditionalRule& rule, std::string_view sheet, StatementLines& out) {
    const std::string target = areas_name(rule.areas);
    const Spelling& spelling = out.spelling();
    if (rule.format.unheld_color) out.not_kept("conditional format colour of the theme", place(sheet, target));
    out.statement(target, stmt::kConditionalKind, *spelling.word(Vocab::ConditionalKind, static_cast<int32_t>(rule.kind)));
    // Conditional operators are spelled with the validation operators' vocabulary.
    if (rule.op) out.statement(target, stmt::kConditionalOperator, *spelling.word(Vocab::ValidationOperator, *rule.op));
    if (rule.minimum) {
        // For Top and Bottom rules with the percent flag set, '%' is appended to the minimum so
        // that the count reads as a share.
        const bool rank = rule.kind == model::RuleKind::Top || rule.kind == model::RuleKind::Bottom;
        std::string value = rule_value(*rule.minimum);
        if (rank && rule.percent) value += '%';
        out.statement(target, stmt::kConditionalMin, value);
    }
    if (rule.maximum) out.statement(target, stmt::kConditionalMax, rule_value(*rule.maximum));
    const model::DifferentialFormat& format = rule.format;
    if (format.font_color) out.statement(target, stmt::kConditionalFontColor, spelling.color(*format.font_color));
    if (format.font_style) {
        // A font style with no word in the vocabulary is named as not kept. The statement is left
        // out.
        if (auto style = spelling.word(Vocab::FontStyle, *format.font_style))
            out.statement(target, stmt::kConditionalFontStyle, *style);
        else
            out.not_kept("conditional format font style", place(sheet, target));
        // Only a single underline can be stated, so any other kind is named even when the style
        // itself was written.
        if ((*format.font_style & model::kUnderline) && format.underline != model::UnderlineKind::Single)
            out.not_kept("underline of another kind than single", place(sheet, target));
    }
    if (format.fill_color) out.statement(target, stmt::kConditionalFillColor, spelling.color(*format.fill_color));
    if (format.border_color) out.statement(target, stmt::kConditionalBorderColor, spelling.color(*format.border_color));
    // The low colour goes to Color1, the high colour to Color2 and the middle colour to the plain
    // Color statement.
    if (rule.low_color) out.statement(target, stmt::kConditionalColor1, spelling.color(*rule.low_color));
    if (rule.high_color) out.statement(target, stmt::kConditionalColor2, spelling.color(*rule.high_color));
    if (rule.middle_color) out.statement(target, stmt::kConditionalColor, spelling.color(*rule.middle_color));
    if (rule.kind == model::RuleKind::IconSet)
        out.statement(target, stmt::kConditionalStyle, *spelling.word(Vocab::IconStyle, static_cast<int32_t>(rule.icons)));
}

// The text is always written. Font size and font name are written only where they differ from a
// default-built Comment.
void write_comment(const model::Comment& comment, StatementLines& out) {
    const std::string target = cell_name(comment.row, comment.column);
    const model::Comment plain;
    out.statement(target, stmt::kComment, quoted(comment.text));
    if (comment.font_size != plain.font_size) out.statement(target, stmt::kCommentFontSize, number_value(comment.font_size));
    // A font of the comment's own is written as its quoted name. Another code differing from the
    // default is written only if the vocabulary has a word for it, and is otherwise skipped
    // without a not-kept note.
    if (comment.font_code == model::kOwnFontName)
        out.statement(target, stmt::kCommentFontName, quoted(comment.font_name));
    else if (comment.font_code != plain.font_code)
        if (auto name = out.spelling().word(Vocab::FontName, comment.font_code))
            out.statement(target, stmt::kCommentFontName, *name);
}

}  // namespace

bool name_statement_makes(const model::DefinedName& name) {
    // A name scoped to no sheet, a name without areas, or a name given by a formula is left out.
    return name.sheet >= 0 && !name.areas.empty() && name.formula.empty() && model::valid_defined_name(name.name);
}

void write_sheet_reports(const model::Workbook& book, int32_t sheet_index, StatementLines& out) {
    // sheet_index must be a valid index into book.sheets; it is used unchecked.
    const model::Sheet& sheet = book.sheets[static_cast<size_t>(sheet_index)];
    const Spelling& spelling = out.spelling();
    for (const model::MergedRange& merge : book.merges) {
        if (merge.sheet != sheet_index) continue;
        const std::string target = area_name(merge.area);
        // A merge of one cell changes nothing, and the statement refuses it.
        if (merge.area.first_row == merge.area.last_row && merge.area.first_column == merge.area.last_column)
            out.not_kept("merge of one cell", place(sheet.name, target));
        else
            out.statement(target, stmt::kMerge, spelling.yes_no(true));
    }
    // A negative first value means the sheet has no filter. Otherwise the four values fill the
    // area in the order of its fields.
    const int32_t* filter = sheet.properties.filter;
    if (filter[0] >= 0)
        out.statement(area_name({filter[0], filter[1], filter[2], filter[3]}), stmt::kFilter, spelling.yes_no(true));
    for (const model::Validation& rule : book.validations)
        if (rule.sheet == sheet_index) write_validation(rule, sheet.name, out);
    for (const model::ConditionalRule& rule : book.conditional_formats)
        if (rule.sheet == sheet_index) write_rule(rule, sheet.name, out);
    for (const model::DefinedName& name : book.names)
        if (name.sheet == sheet_index && name_statement_makes(name))
            out.statement(areas_name(name.areas), stmt::kName, quoted(name.name));
    for (const model::Comment& comment : book.comments)
        if (comment.sheet == sheet_index) write_comment(comment, out);
    // An empty print area gives no statement.
    if (!sheet.properties.page.print_area.empty())
        out.statement(areas_name(sheet.properties.page.print_area), stmt::kPrintArea, spelling.yes_no(true));
}

}  // namespace tova::decompile
