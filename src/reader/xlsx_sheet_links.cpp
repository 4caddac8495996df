#include "reader/xlsx_sheet_links.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/encoding.hpp"
#include "reader/xlsx_reports.hpp"
#include "reader/xlsx_values.hpp"
#include "reader/xml_scanner.hpp"

namespace tova::reader {
namespace {

// The application's own limits: a sheet holds at most this many of each.
constexpr size_t kMaxValidations = 65534;
constexpr size_t kMaxLinks = 65530;
constexpr size_t kMaxFormulaBytes = 8192;

// In the order of model::ValidationKind.
constexpr std::string_view kKinds[] = {"list", "whole", "decimal", "date", "time", "textLength"};
// In the order of the operator codes; between is the default.
constexpr std::string_view kOperators[] = {
    "between", "notBetween", "equal", "notEqual", "greaterThan", "lessThan", "greaterThanOrEqual", "lessThanOrEqual",
};

// The position of `word` in the table, or -1.
template <size_t N>
int32_t position_of(const std::string_view (&table)[N], std::string_view word) {
    auto found = std::find(std::begin(table), std::end(table), word);
    return found == std::end(table) ? -1 : static_cast<int32_t>(found - std::begin(table));
}

// A list formula: the choices of one string literal, or "=" and the formula that gives them.
std::string list_of(const std::string& formula) {
    if (formula.size() < 2 || formula.front() != '"' || formula.back() != '"') return "=" + formula;
    std::string choices;
    for (size_t i = 1; i + 1 < formula.size(); ++i) {
        choices += formula[i];
        if (formula[i] == '"' && formula[i + 1] == '"') ++i;
    }
    return choices;
}

// "'My Sheet'" -> "My Sheet"; a name without quotes stands as it is. Empty
// when it is no name: a sheet's name never starts with a quote of its own.
std::string unquoted_sheet(std::string_view name) {
    if (name.empty() || name.front() != '\'') return std::string(name);
    if (name.size() < 2 || name.back() != '\'') return {};
    std::string out;
    for (size_t i = 1; i + 1 < name.size(); ++i) {
        out += name[i];
        if (name[i] == '\'' && name[i + 1] == '\'') ++i;
    }
    return out;
}

}  // namespace

void SheetLinksReader::on_start(int depth, std::string_view name, std::string_view attributes) {
    if (depth == 2) {
        parent_.assign(name);
        return;
    }
    if (parent_ == "dataValidations" && depth == 3 && name == "dataValidation") {
        start_validation(attributes);
    } else if (in_validation_ && depth == 4 && (name == "formula1" || name == "formula2")) {
        formula_ = name == "formula1" ? 0 : 1;
        formulas_[formula_].clear();
        has_formula_[formula_] = true;
    } else if (parent_ == "hyperlinks" && depth == 3 && name == "hyperlink") {
        on_hyperlink(attributes);
    }
}

void SheetLinksReader::on_text(std::string_view text) {
    if (formula_ >= 0) append_bounded(formulas_[formula_], text, kMaxFormulaBytes);
}

void SheetLinksReader::on_end(int depth, std::string_view name) {
    if (depth == 3 && formula_ >= 0) formula_ = -1;
    else if (depth == 2 && in_validation_ && name == "dataValidation") end_validation();
    if (depth == 1) parent_.clear();
}

namespace {

// Whether a validation sets what the model's validations do not hold: texts to
// show, blanks refused, messages not shown, a warning instead of a refusal, no list button.
bool has_own_settings(std::string_view attributes) {
    std::string_view value;
    for (std::string_view text : {"prompt", "promptTitle", "error", "errorTitle"})
        if (find_attribute(attributes, text, value) && !value.empty()) return true;
    for (std::string_view shown : {"allowBlank", "showErrorMessage"})
        if (!find_attribute(attributes, shown, value) || !is_true(value)) return true;
    return (find_attribute(attributes, "errorStyle", value) && value != "stop") ||
           (find_attribute(attributes, "showDropDown", value) && is_true(value));
}

}  // namespace

void SheetLinksReader::start_validation(std::string_view attributes) {
    std::string_view value;
    in_validation_ = false;
    has_formula_[0] = has_formula_[1] = false;
    sqref_ = find_attribute(attributes, "sqref", value) ? decoded(value) : std::string();
    const std::string type = find_attribute(attributes, "type", value) ? decoded(value) : std::string();
    const int32_t kind = position_of(kKinds, type);
    const int32_t op = find_attribute(attributes, "operator", value) ? position_of(kOperators, decoded(value)) : 0;
    if (type.empty() || type == "none") return left_out("data validation message");
    if (kind < 0 || op < 0) return left_out(type == "custom" ? "data validation by a formula" : "data validation");
    if (validations_read_ >= kMaxValidations) return;
    if (has_own_settings(attributes)) left_out("data validation message or setting");
    areas_ = sqref_areas(sqref_);
    validation_ = model::Validation{};
    validation_.kind = kind;
    validation_.sheet = sheet_;
    validation_.op = op;
    in_validation_ = !areas_.empty();
}

namespace {

// A number as the statements give a bound of the kind: whole numbers, dates as
// whole days, times of day to the second.
bool bound_of(int32_t kind, const std::string& formula, double& bound) {
    if (!parse_real(formula, bound)) return false;
    constexpr double kSecondsPerDay = 86400;
    if (kind == model::kValidTime) bound = std::round(bound * kSecondsPerDay) / kSecondsPerDay;
    else if (kind != model::kValidDecimal) bound = std::trunc(bound);
    return true;
}

}  // namespace

void SheetLinksReader::left_out(std::string_view what) {
    book_.sheets[static_cast<size_t>(sheet_)].package.leave_out(what, sqref_);
}

void SheetLinksReader::end_validation() {
    in_validation_ = false;
    model::Validation& v = validation_;
    if (!has_formula_[0]) return left_out("data validation");
    if (v.kind == model::kValidList) {
        v.list = list_of(formulas_[0]);
        if (enc::utf8_char_count(v.list) > model::kMaxValidationListCharacters) return left_out("data validation list");
    } else {
        if (!bound_of(v.kind, formulas_[0], v.minimum)) return left_out("data validation bound");
        v.minimum_given = true;
        if (!v.one_value()) {
            if (!has_formula_[1] || !bound_of(v.kind, formulas_[1], v.maximum)) return left_out("data validation bound");
            v.maximum_given = true;
        }
    }
    for (const XLS_RECT& area : areas_) {
        if (validations_read_++ >= kMaxValidations) break;
        v.area = area;
        book_.validations.push_back(v);
    }
}

void SheetLinksReader::on_hyperlink(std::string_view attributes) {
    std::string_view value;
    XLS_RECT cells{};
    if (links_read_ >= kMaxLinks || !find_attribute(attributes, "ref", value) || !parse_range_ref(decoded(value), cells))
        return;
    const std::string_view ref = value;
    model::Hyperlink link;
    link.row = cells.first_row;
    link.column = cells.first_column;
    const std::string location = find_attribute(attributes, "location", value) ? decoded(value) : std::string();
    std::string relationship_id;
    AttributeWalker walker(attributes);
    std::string_view key;
    while (walker.next(key, value))
        if (local_name(key) == "id" && key.find(':') != std::string_view::npos) relationship_id = decoded(value);
    auto target = std::find_if(relationships_.begin(), relationships_.end(),
                               [&](const Relationship& r) { return r.external && r.id == relationship_id; });
    if (target != relationships_.end()) {
        link.kind = model::LinkKind::External;
        link.address = location.empty() ? target->target : target->target + "#" + location;
    } else if (location.empty() || !sheet_location(location, link)) {
        book_.sheets[static_cast<size_t>(sheet_)].package.leave_out("link to a name or a place of no cell", decoded(ref));
        return;
    }
    ++links_read_;
    book_.sheets[static_cast<size_t>(sheet_)].hyperlinks.push_back(std::move(link));
}

// "'My Sheet'!B3", "Data!$A$1:$B$2" or a cell of this sheet: the sheet and the
// first cell; a defined name or a reference beyond the grid is no such place.
bool SheetLinksReader::sheet_location(std::string_view location, model::Hyperlink& link) const {
    const size_t bang = location.rfind('!');
    std::string sheet = bang == std::string_view::npos ? book_.sheets[static_cast<size_t>(sheet_)].name
                                                       : unquoted_sheet(location.substr(0, bang));
    std::string cells(bang == std::string_view::npos ? location : location.substr(bang + 1));
    std::erase(cells, '$');
    XLS_RECT area{};
    if (sheet.empty() || sheet.size() > model::kSheetNameMax || !parse_range_ref(cells, area)) return false;
    link.kind = model::LinkKind::Sheet;
    link.target_sheet = std::move(sheet);
    link.target_row = area.first_row + 1;
    link.target_column = area.first_column + 1;
    return true;
}

}  // namespace tova::reader
