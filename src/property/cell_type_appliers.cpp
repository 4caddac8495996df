// FORMAT.CODE, any number format code beside the FORMAT words, and TYPE,
// which turns the texts of cells into the booleans or error values they spell.
#include <algorithm>
#include <string>

#include "book/work_area.hpp"
#include "model/number_format_kind.hpp"
#include "platform/ascii.hpp"
#include "platform/encoding.hpp"
#include "property/cell_appliers.hpp"
#include "property/report_appliers.hpp"

namespace tova::property {
namespace {

using model::Cell;

constexpr size_t kMaxCodeCharacters = 255;  // what the application keeps of a format code
constexpr int kMaxSections = 4;             // positive; negative; zero; text

// A code the application can read: quotes and brackets closed, at most four sections.
bool readable_code(std::string_view code) {
    if (code.empty() || enc::utf8_char_count(code) > kMaxCodeCharacters) return false;
    int sections = 1;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '\\') {
            if (++i == code.size()) return false;
        } else if (c == '"') {
            i = code.find('"', i + 1);
            if (i == std::string_view::npos) return false;
        } else if (c == '[') {
            i = code.find(']', i + 1);
            if (i == std::string_view::npos) return false;
        } else if (c == ';' && ++sections > kMaxSections) {
            return false;
        }
    }
    return true;
}

// The 1-based index of the number format with this code, appended when missing.
int32_t code_index(StatementContext& ctx, const std::string& code) {
    std::vector<model::XLS_NUMFMT>& numfmts = styles_of(ctx.book).numfmts;
    auto found = std::find_if(numfmts.begin(), numfmts.end(), [&](const model::XLS_NUMFMT& f) { return f.text.view() == code; });
    if (found != numfmts.end()) return static_cast<int32_t>(found - numfmts.begin()) + 1;
    if (numfmts.size() >= model::TOB_MAX_NUMFORMAT)
        return fail(ctx.book, kTooLong, Msg::TooManyFormats, {static_cast<long long>(model::TOB_MAX_NUMFORMAT)});
    model::XLS_NUMFMT entry{};
    entry.kind = static_cast<uint16_t>(model::classify_number_format(code, enc::kUtf8));
    entry.text.assign(code);
    numfmts.push_back(entry);
    return static_cast<int32_t>(numfmts.size());
}

std::string_view cell_text(StatementContext& ctx, const Cell& cell) {
    if (cell.kind == model::kLiteralText) return cell.text();
    const model::SharedStrings& strings = work_area(ctx.book)->book.strings;
    if (cell.kind == model::kSharedString && cell.value.string_index < strings.in_memory())
        return strings.at(cell.value.string_index);
    return {};
}

// The value a text spells in the wanted type, or none.
std::optional<model::Value> typed_value(int32_t type, std::string_view text) {
    model::Value value;
    if (type == vocab::kTypeBoolean) {
        if (!equals_ignoring_case(text, "TRUE") && !equals_ignoring_case(text, "FALSE")) return std::nullopt;
        value.kind = model::kBoolean;
        value.integer = equals_ignoring_case(text, "TRUE") ? 1 : 0;
        return value;
    }
    const auto errors = typed_error_values();
    auto error = std::find_if(errors.begin(), errors.end(), [text](std::string_view e) { return equals_ignoring_case(text, e); });
    if (error == errors.end()) return std::nullopt;
    value.kind = model::kError;
    value.text = *error;
    return value;
}

}  // namespace

std::span<const std::string_view> typed_error_values() {
    static constexpr std::string_view kErrorValues[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
    return kErrorValues;
}

int apply_format_code(StatementContext& ctx) {
    const std::string code = ctx.value.utf8();
    if (!readable_code(code)) return refuse(ctx, kBadArgument, Msg::BadFormat);
    const int32_t index = code_index(ctx, code);
    if (index < 0) return index;
    return format_limit(ctx, for_each_cell(ctx, [&](Cell& cell) {
        return model::set_xf_numfmt(styles_of(ctx.book), cell, index, ctx.book.log);
    }), "STYLE", model::MAX_XF);
}

// Cells whose text spells no value of the type keep it.
int apply_cell_type(StatementContext& ctx) {
    auto type = vocab::lookup(vocab::Vocab::CellType, ctx.value.sjis());
    if (!type) return refuse_statement(ctx, Msg::BadCellType);
    int rc = model::change_cells(*statement_sheet(ctx), ctx.rect, [&](Cell& cell) {
        auto value = typed_value(*type, cell_text(ctx, cell));
        return value ? model::store_value(cell, *value) : 0;
    });
    return cells_changed(ctx, rc, "apply_cell_type() streamed row");
}

}  // namespace tova::property
