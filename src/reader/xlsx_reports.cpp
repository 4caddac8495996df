/*
 * Turns the conditional formatting, differential formats and defined names of a package into the
 * workbook model, and records what the model cannot hold. read_differential_formats collects the
 * styles part's dxf entries, marking whatever they carry that the model lacks.
 * ConditionalFormatsReader receives a worksheet's elements through on_start, on_text and on_end,
 * and resolves each rule's dxfId against those formats. finish then moves the rules it took into
 * the book in priority order. take_defined_names resolves references against book.sheets, so the
 * sheets must already exist. Everything left out is recorded on the sheet with leave_out or in the
 * book's left_out list.
 */
#include "reader/xlsx_reports.hpp"

#include <algorithm>
#include <unordered_set>

#include "model/cell_ref.hpp"
#include "platform/ascii.hpp"
#include "reader/xlsx_values.hpp"

namespace tova::reader {
namespace {

using model::RuleKind;
using model::RuleValue;

// The position of a name in this table becomes the model::IconStyle value, so the order must
// follow that enumeration.
constexpr std::string_view kIconSets[] = {
    "3Arrows", "3Flags", "3TrafficLights1", "3Symbols", "4Arrows", "4Rating", "5Arrows", "5Rating", "5Quarters",
};

// A rule's op is the position of its operator attribute in this table.
constexpr std::string_view kOperators[] = {
    "between", "notBetween", "equal", "notEqual", "greaterThan", "lessThan", "greaterThanOrEqual", "lessThanOrEqual",
};

// Gives the attribute read through is_true when it is present, and `otherwise` when it is absent.
bool attribute_true(std::string_view attributes, std::string_view name, bool otherwise) {
    std::string_view value;
    return find_attribute(attributes, name, value) ? is_true(value) : otherwise;
}

// A value of a comparison as the rule wrote it: a number, a text literal or a formula.
RuleValue value_of(const std::string& formula) {
    // Numbers win, so a formula of 5 becomes the number 5 and not a formula.
    double number = 0;
    if (parse_real(formula, number)) return {RuleValue::Type::Number, number, {}};
    if (formula.size() >= 2 && formula.front() == '"' && formula.back() == '"') {
        std::string text;
        // Doubled quotes inside a literal stand for one quote: "a""b" (six characters) gives a"b,
        // because the second quote of each pair is skipped.
        for (size_t i = 1; i + 1 < formula.size(); ++i) {
            text += formula[i];
            if (formula[i] == '"') ++i;
        }
        return {RuleValue::Type::Text, 0, std::move(text)};
    }
    // Anything else, such as A1*2 or an unbalanced quote, is kept as formula text.
    return {RuleValue::Type::Formula, 0, formula};
}

// One part of a reference ("$A$1:$B$2", "$C:$E", "$3:$10") as a rectangle.
bool area_of(std::string ref, XLS_RECT& area) {
    // Absolute markers do not change the rectangle, so they are stripped before any parsing.
    std::erase(ref, '$');
    // A form parse_range_ref accepts is taken first; only when it fails are whole rows and whole
    // columns tried.
    if (parse_range_ref(ref, area)) return true;
    const size_t colon = ref.find(':');
    if (colon == std::string::npos) return false;
    const std::string first = ref.substr(0, colon), last = ref.substr(colon + 1);
    uint64_t top = 0, bottom = 0;
    // Row numbers are one-based and must rise: "3:10" gives rows 2 to 9 across every column, while
    // "0:4" or "10:3" fall through to the column form, which rejects them for their digits.
    if (parse_count(first, kSheetRows, top) && parse_count(last, kSheetRows, bottom) && top > 0 && top <= bottom) {
        area = {static_cast<int32_t>(top) - 1, 0, static_cast<int32_t>(bottom) - 1, model::kLastColumn};
        return true;
    }
    const int32_t left = parse_column_letters(first), right = parse_column_letters(last);
    // Column letters must not contain digits and must not run backwards, so "C:E" gives columns 2
    // to 4 over every row and "E:C" fails.
    if (left < 0 || right < left || first.find_first_of("0123456789") != std::string::npos ||
        last.find_first_of("0123456789") != std::string::npos)
        return false;
    area = {0, left, model::kLastRow, right};
    return true;
}

// A linear search that ignores case, so 'sheet1' finds Sheet1; it gives -1 when no sheet has the
// name.
int32_t sheet_named(const model::Workbook& book, std::string_view name) {
    for (size_t i = 0; i < book.sheets.size(); ++i)
        if (equals_ignoring_case(book.sheets[i].name, name)) return static_cast<int32_t>(i);
    return -1;
}

// "'My Sheet'!$A$1:$B$2,'My Sheet'!$D$1": rectangles of one sheet of the book, or false.
bool sheet_areas(std::string_view text, const model::Workbook& book, int32_t& sheet, std::vector<XLS_RECT>& areas) {
    // Every part of the list must name the same sheet; an empty text leaves sheet at -1 and so
    // gives false.
    sheet = -1;
    size_t at = 0;
    while (at < text.size()) {
        std::string name;
        if (text[at] == '\'') {
            for (++at; at < text.size(); ++at) {
                // A quote ends the name unless another follows it, so 'It''s' reads as It's.
                if (text[at] == '\'' && (at + 1 >= text.size() || text[at + 1] != '\'')) break;
                if (text[at] == '\'') ++at;
                name += text[at];
            }
            // Steps past the closing quote; an unterminated name leaves `at` past the end, which
            // the check below rejects.
            ++at;
        } else {
            // An unquoted name runs up to the next '!', and a part without one is not a sheet
            // reference.
            const size_t bang = text.find('!', at);
            if (bang == std::string_view::npos) return false;
            name = text.substr(at, bang - at);
            at = bang;
        }
        if (at >= text.size() || text[at] != '!') return false;
        const int32_t found = sheet_named(book, name);
        // A reference to an unknown sheet, or to a second sheet, makes the whole text something
        // other than one sheet's areas.
        if (found < 0 || (sheet >= 0 && found != sheet)) return false;
        sheet = found;
        // The search for a comma starts at the '!', so commas inside a quoted sheet name do not
        // split the list.
        const size_t end = std::min(text.find(',', at), text.size());
        XLS_RECT area{};
        if (!area_of(std::string(text.substr(at + 1, end - at - 1)), area)) return false;
        areas.push_back(area);
        at = end == text.size() ? end : end + 1;
    }
    // Areas already pushed stay in the vector on a false return; callers use them only when the
    // result is true.
    return sheet >= 0;
}

// Whole rows and whole columns, one-based as the print title statements set them.
void take_print_titles(const std::vector<XLS_RECT>& areas, model::PageSetup& page) {
    // An area spanning all columns sets the title rows and one spanning all rows sets the title
    // columns; a later area of the same kind replaces an earlier one, and other shapes are
    // ignored.
    for (const XLS_RECT& area : areas) {
        if (area.first_column == 0 && area.last_column == model::kLastColumn) {
            // The model's rows start at 0, while print titles count from 1.
            page.title_first_row = area.first_row + 1;
            page.title_last_row = area.last_row + 1;
        } else if (area.first_row == 0 && area.last_row == model::kLastRow) {
            page.title_first_column = area.first_column + 1;
            page.title_last_column = area.last_column + 1;
        }
    }
}

}  // namespace

// Splits a space-separated sqref and keeps the pieces that parse, so "A1:B2  bad C3" gives the
// rectangles of A1:B2 and C3 and drops the rest without a message.
std::vector<XLS_RECT> sqref_areas(std::string_view sqref) {
    std::vector<XLS_RECT> areas;
    size_t at = 0;
    while (at < sqref.size()) {
        const size_t end = std::min(sqref.find(' ', at), sqref.size());
        XLS_RECT area{};
        if (end > at && area_of(std::string(sqref.substr(at, end - at)), area)) areas.push_back(area);
        // At the last piece `end` equals the size, so `at` moves past it and the loop stops.
        at = end + 1;
    }
    return areas;
}

namespace {

// Pairs the type attribute of a cfRule with the model's kind; start_rule treats any type missing
// from kTypes as a rule the model cannot hold.
struct TypeName {
    std::string_view name;
    RuleKind kind;
};
constexpr TypeName kTypes[] = {
    {"cellIs", RuleKind::Cell}, {"expression", RuleKind::Formula}, {"top10", RuleKind::Top},
    {"aboveAverage", RuleKind::AboveAverage}, {"duplicateValues", RuleKind::Duplicate},
    {"uniqueValues", RuleKind::Unique}, {"containsText", RuleKind::Contains}, {"containsBlanks", RuleKind::Blank},
    {"notContainsBlanks", RuleKind::NotBlank}, {"containsErrors", RuleKind::Error}, {"dataBar", RuleKind::DataBar},
    {"colorScale", RuleKind::ColorScale}, {"iconSet", RuleKind::IconSet},
};

}  // namespace

namespace {

// A colour of a differential format as the package gives it: exact, or left
// out and marked where it is a theme's that no colour of the statements stands for.
void take_color(std::string_view attributes, const PackageColors& colors, std::optional<model::ColorRef>& into,
                bool& unheld) {
    // A theme colour that no colour of the statements stands for marks the format, and a colour
    // equal to a default ColorRef leaves `into` as it was.
    const ReadColor read = read_color(attributes, colors);
    if (read.unheld) unheld = true;
    else if (!(read.color == model::ColorRef{})) into = read.color;
}

}  // namespace

// Appends one entry per dxf inside dxfs, in order, so an entry's position is the dxfId that rules
// use. The entries also carry marks for a font face, strike, pattern, gradient or turned-off style
// that the model cannot show.
int read_differential_formats(XmlScanner& scanner, const PackageColors& colors, std::vector<ReadDifferentialFormat>& out) {
    bool in_dxfs = false;
    // Holds a literal rather than the scanner's name view, so that it does not depend on a view
    // that belongs to the current token.
    std::string_view part;  // font, fill or border of the dxf being read
    for (XmlToken token; (token = scanner.next()) != XmlToken::Finish;) {
        // Scanner failures are passed on unchanged, leaving the entries read so far in `out`.
        if (token == XmlToken::Error) return scanner.error();
        const std::string_view name = local_name(scanner.name());
        if (token == XmlToken::End) {
            if (name == "dxfs") in_dxfs = false;
            if (name == "font" || name == "fill" || name == "border") part = {};
            continue;
        }
        if (token != XmlToken::Start) continue;
        if (name == "dxfs") in_dxfs = true;
        if (!in_dxfs) continue;
        const std::string_view attributes = scanner.attributes();
        if (name == "dxf") out.emplace_back();
        // Elements that come before the first dxf have no entry to fill.
        if (out.empty()) continue;
        model::DifferentialFormat& format = out.back().format;
        if (name == "font" || name == "fill" || name == "border") part = name == "font" ? "font" : name == "fill" ? "fill" : "border";
        else if (part == "font" && (name == "b" || name == "i" || name == "u")) {
            std::string_view value;
            // A b, i or u element without a val attribute means on, and an underline is on for any
            // val except none.
            const bool on = !find_attribute(attributes, "val", value) || (name == "u" ? value != "none" : is_true(value));
            const uint8_t bit = name == "b" ? model::kBold : name == "i" ? model::kItalic : model::kUnderline;
            // A style turned on is OR-ed into font_style; one turned off is only recorded in
            // styles_off, and start_rule decides what that means.
            if (on) format.font_style = static_cast<uint8_t>(format.font_style.value_or(0) | bit);
            else out.back().styles_off |= bit;
            if (on && name == "u") format.underline = model::underline_kind(value);
        } else if (part == "font" && (name == "name" || name == "sz" || name == "vertAlign" || name == "outline" ||
                                      name == "shadow" || name == "condense" || name == "extend")) {
            out.back().unheld_face = true;
        } else if (part == "font" && name == "strike") {
            std::string_view value;
            if (!find_attribute(attributes, "val", value) || is_true(value)) out.back().unheld_look = true;
        } else if (part == "fill" && name == "patternFill") {
            // A differential fill without a pattern is solid.
            std::string_view value;
            // A missing patternType, solid or none needs no mark; only a real pattern is beyond
            // the model.
            if (find_attribute(attributes, "patternType", value) && value != "solid" && value != "none")
                out.back().unheld_look = true;
        } else if (part == "font" && name == "color") {
            take_color(attributes, colors, format.font_color, format.unheld_color);
        } else if (part == "fill" && name == "gradientFill") {
            out.back().unheld_gradient = true;
        } else if (part == "fill" && (name == "bgColor" || (name == "fgColor" && !format.fill_color))) {
            // bgColor replaces any colour, while fgColor is taken only while no fill colour has
            // been set, so bgColor wins in either order.
            take_color(attributes, colors, format.fill_color, format.unheld_color);
        } else if (part == "border" && name == "color" && !format.border_color) {
            // Only the first border colour is kept, because the model has a single one.
            take_color(attributes, colors, format.border_color, format.unheld_color);
        }
    }
    return 0;
}

// Resolves references against the sheets already in the book, so it has to run after the sheets
// are created.
void take_defined_names(const std::vector<DefinedNameEntry>& entries, model::Workbook& book) {
    // Only names of the book go in this set; names of a sheet never compete with them.
    std::unordered_set<std::string> taken;  // the book's names so far, in small letters
    for (const DefinedNameEntry& entry : entries) {
        int32_t sheet = -1;
        std::vector<XLS_RECT> areas;
        // Computed before the filter name is skipped, but its result is used only for the print
        // names and the book names below.
        const bool on_sheet = sheet_areas(entry.text, book, sheet, areas);
        // The auto filter's own name comes back with the filter.
        if (entry.name == "_xlnm._FilterDatabase") continue;
        // A sheet's Print_Area or Print_Titles that points at its own sheet becomes page setup;
        // any other sheet name is recorded on that sheet, and one whose index lies outside the
        // book is dropped without a record.
        if (entry.local_sheet >= 0) {
            const bool listed = static_cast<size_t>(entry.local_sheet) < book.sheets.size();
            const bool printed = entry.name == "_xlnm.Print_Area" || entry.name == "_xlnm.Print_Titles";
            const bool kept = printed && on_sheet && listed && sheet == entry.local_sheet;
            // The model's names are the book's: one of a sheet is told of, not made the book's.
            if (listed && !kept)
                book.sheets[static_cast<size_t>(entry.local_sheet)].package.leave_out("name " + entry.name + " of the sheet", {},
                                                                                      "names of the sheet");
            if (!kept) continue;
            model::PageSetup& page = book.sheets[entry.local_sheet].properties.page;
            // Print titles go through take_print_titles, which keeps only areas that span whole
            // rows or whole columns.
            if (entry.name == "_xlnm.Print_Area") page.print_area = std::move(areas);
            else take_print_titles(areas, page);
            continue;
        }
        // The application's own names belong to a sheet: one of the book's has no statement.
        if (entry.name.starts_with("_xlnm.")) {
            // These names are recorded with their text on the book's left_out list.
            book.package.left_out.push_back("name " + entry.name + " (" + entry.text + ")");
            continue;
        }
        // Names are one of a kind without regard to case: a later one of a name is told of, the first kept.
        std::string key(entry.name);
        std::transform(key.begin(), key.end(), key.begin(), ascii_lower);
        // The lower-cased key makes Total and TOTAL the same name, so the second one is recorded
        // and dropped.
        if (!taken.insert(std::move(key)).second) {
            book.package.left_out.push_back("name " + entry.name + " given again (" + entry.text + ")");
            continue;
        }
        // A name whose text resolves to areas of one sheet keeps those areas; any other name, such
        // as a constant or a formula, keeps its text with sheet -1.
        if (on_sheet) book.names.push_back({entry.name, sheet, std::move(areas), {}});
        else book.names.push_back({entry.name, -1, {}, entry.text});
    }
}

void ConditionalFormatsReader::on_start(std::string_view name, std::string_view attributes) {
    // Sets the sqref and areas that every cfRule inside this block uses until the next block; an
    // sqref that gives no areas makes those rules unknown.
    if (name == "conditionalFormatting") {
        std::string_view sqref;
        sqref_ = find_attribute(attributes, "sqref", sqref) ? decoded(sqref) : std::string();
        areas_ = sqref_areas(sqref_);
    } else if (name == "cfRule") {
        start_rule(attributes);
    } else if (!in_rule_) {
        return;
    } else if (name == "formula") {
        in_formula_ = true;
        formula_.clear();
    } else if (name == "cfvo") {
        on_cfvo(attributes);
    } else if (name == "color") {
        const ReadColor read = read_color(attributes, colors_of_package_);
        // One colour the model cannot hold, or a default colour, makes the whole rule unknown
        // instead of shifting the other colours.
        if (read.unheld || read.color == model::ColorRef{}) known_ = false;
        else colors_.push_back(read.color);
    } else if (name == "iconSet") {
        std::string_view value;
        // An iconSet element without an iconSet attribute means 3TrafficLights1.
        const std::string set = find_attribute(attributes, "iconSet", value) ? decoded(value) : "3TrafficLights1";
        auto found = std::find(std::begin(kIconSets), std::end(kIconSets), set);
        if (found == std::end(kIconSets)) known_ = false;
        else rule_.icons = static_cast<model::IconStyle>(found - std::begin(kIconSets));
    }
}

void ConditionalFormatsReader::on_text(std::string_view text) {
    // Formula text may come in several pieces, so it is appended and bounded to kMaxCellTextBytes.
    if (in_formula_) append_bounded(formula_, text, kMaxCellTextBytes);
}

void ConditionalFormatsReader::on_end(std::string_view name) {
    if (name == "formula" && in_formula_) {
        formulas_.push_back(formula_);
        in_formula_ = false;
    } else if (name == "cfRule" && in_rule_) {
        end_rule();
    }
}

// Clears the collections of the previous rule, so the formulas, cfvo entries and colours a rule
// has are its own.
void ConditionalFormatsReader::start_rule(std::string_view attributes) {
    rule_ = {};
    formulas_.clear();
    thresholds_.clear();
    threshold_types_.clear();
    colors_.clear();
    in_rule_ = true;
    std::string_view value;
    const std::string type = find_attribute(attributes, "type", value) ? decoded(value) : std::string();
    auto kind = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const TypeName& t) { return t.name == type; });
    // A rule of an unlisted type, or one under an sqref that gave no areas, is reported by
    // end_rule instead of being read.
    known_ = kind != std::end(kTypes) && !areas_.empty();
    if (!known_) return;
    rule_.kind = kind->kind;
    rule_.sheet = sheet_;
    rule_.areas = areas_;
    uint64_t number = 0;
    // A missing or unreadable priority follows the previous rule's: after priority 3, a rule
    // without one gets 4.
    priority_ = find_attribute(attributes, "priority", value) && parse_count(value, INT32_MAX, number)
                    ? static_cast<int64_t>(number) : priority_ + 1;
    // A missing or out-of-range dxfId leaves the rule with a default format; the rule itself is
    // still taken.
    if (find_attribute(attributes, "dxfId", value) && parse_count(value, INT32_MAX, number) && dxfs_ != nullptr &&
        number < dxfs_->size()) {
        const ReadDifferentialFormat& dxf = (*dxfs_)[number];
        rule_.format = dxf.format;
        model::PackageSheet& package = book_.sheets[static_cast<size_t>(sheet_)].package;
        // Bold and italic turned off alone is the regular style; any other style turned off is not held.
        if (dxf.styles_off == (model::kBold | model::kItalic) && !dxf.format.font_style) rule_.format.font_style = 0;
        else if (dxf.styles_off != 0) package.leave_out("conditional format font style turned off", sqref_);
        // These notes report parts of the format that will not be shown, but they do not stop the
        // rule from being taken.
        if (dxf.unheld_look) package.leave_out("conditional format strikethrough or fill pattern", sqref_);
        if (dxf.unheld_gradient) package.leave_out("conditional format gradient fill", sqref_);
        if (dxf.unheld_face) package.leave_out("conditional format font name, size or effect", sqref_);
    }
    if (rule_.kind == RuleKind::Cell) {
        const std::string op = find_attribute(attributes, "operator", value) ? decoded(value) : std::string();
        auto found = std::find(std::begin(kOperators), std::end(kOperators), op);
        // A cellIs rule without an operator listed in kOperators cannot be compared, so it is
        // reported.
        if (found == std::end(kOperators)) known_ = false;
        else rule_.op = static_cast<int32_t>(found - std::begin(kOperators));
    } else if (rule_.kind == RuleKind::Top) {
        // top10 becomes Bottom when bottom is set.
        if (attribute_true(attributes, "bottom", false)) rule_.kind = RuleKind::Bottom;
        rule_.percent = attribute_true(attributes, "percent", false);
        // The rank must lie in 1 to 1000, otherwise 10 is used: rank="0" gives 10 and rank="5"
        // gives 5.
        const bool ranked = find_attribute(attributes, "rank", value) && parse_count(value, 1000, number) && number > 0;
        rule_.minimum = RuleValue{RuleValue::Type::Number, ranked ? static_cast<double>(number) : 10.0, {}};
    } else if (rule_.kind == RuleKind::AboveAverage) {
        // aboveAverage defaults to true, so only an explicit false makes the rule BelowAverage.
        if (!attribute_true(attributes, "aboveAverage", true)) rule_.kind = RuleKind::BelowAverage;
        // Averages by standard deviations, or counting equal values, are more than the statements say.
        if (find_attribute(attributes, "stdDev", value) || attribute_true(attributes, "equalAverage", false)) known_ = false;
    } else if (rule_.kind == RuleKind::Contains) {
        // containsText needs its text attribute; the formula the package also writes is not read.
        if (find_attribute(attributes, "text", value)) rule_.minimum = RuleValue{RuleValue::Type::Text, 0, decoded(value)};
        else known_ = false;
    }
}

void ConditionalFormatsReader::on_cfvo(std::string_view attributes) {
    std::string_view type, value;
    find_attribute(attributes, "type", type);
    double number = 0;
    // Only a num entry whose value parses gives a number; min, max, percent and the rest add an
    // empty entry, so thresholds_ stays in step with threshold_types_.
    if (type == "num" && find_attribute(attributes, "val", value) && parse_real(decoded(value), number))
        thresholds_.push_back(RuleValue{RuleValue::Type::Number, number, {}});
    else
        thresholds_.push_back(std::nullopt);
    // Each entry records its type, with its value appended after a colon (percentile and 50 give
    // "percentile:50"), and this text is what the checks below compare.
    threshold_types_.push_back(decoded(type));
    // The lowest and highest values need no value, whatever one a writer gives them.
    if (type != "min" && type != "max" && find_attribute(attributes, "val", value))
        threshold_types_.back() += ":" + decoded(value);
}

// The lowest value or a number first, the highest or a number last, the median between.
bool ConditionalFormatsReader::plain_thresholds() const {
    const size_t n = threshold_types_.size();
    // Only a two-point or three-point scale matches what the model holds.
    if (n < 2 || n > 3) return false;
    // thresholds_ holds a value only for num entries, so each end must be min or max, or a number.
    if (threshold_types_[0] != "min" && !thresholds_[0]) return false;
    if (threshold_types_[n - 1] != "max" && !thresholds_[n - 1]) return false;
    // A three-point scale is accepted only when its middle point is the median, written
    // "percentile:50".
    return n == 2 || threshold_types_[1] == "percentile:50";
}

// The icons' thresholds as the statements make them: equal percentages.
bool ConditionalFormatsReader::even_icon_thresholds() const {
    // Expects exactly one percent entry per icon, each at the even share rounded to nearest: three
    // icons need 0, 33 and 67, since (100+1)/3 is 33 and (200+1)/3 is 67. Four icons need 0, 25,
    // 50 and 75.
    const auto icons = static_cast<size_t>(model::icon_count(rule_.icons));
    if (threshold_types_.size() != icons) return false;
    for (size_t i = 0; i < icons; ++i)
        if (threshold_types_[i] != "percent:" + std::to_string((i * 100 + icons / 2) / icons)) return false;
    return true;
}

// What the statements cannot say (thresholds other than the lowest and
// highest values, numbers and the median; theme colours) leaves the rule out
// of the model, told of with its place; the package keeps it as it was written.
void ConditionalFormatsReader::end_rule() {
    // Cleared first, so elements that follow the rule are ignored until the next cfRule.
    in_rule_ = false;
    // A rule is reported only when it was marked unknown or was incomplete; a rule that is taken
    // sends no message here.
    if (known_ && take_rule()) return;
    book_.sheets[static_cast<size_t>(sheet_)].package.leave_out("conditional format of a kind or thresholds the statements lack",
                                                                 sqref_);
}

// Whether the rule read was complete, and then it is taken.
bool ConditionalFormatsReader::take_rule() {
    switch (rule_.kind) {
        case RuleKind::Cell:
            if (formulas_.empty()) return false;
            // Operators taking one value read the first formula; between and notBetween need two,
            // and a rule that has fewer is reported.
            if (rule_.one_value()) {
                rule_.minimum = value_of(formulas_[0]);
            } else {
                if (formulas_.size() < 2) return false;
                rule_.minimum = value_of(formulas_[0]);
                rule_.maximum = value_of(formulas_[1]);
            }
            break;
        case RuleKind::Formula:
            if (formulas_.empty()) return false;
            rule_.minimum = RuleValue{RuleValue::Type::Formula, 0, formulas_[0]};
            break;
        case RuleKind::DataBar:
            // A data bar needs a plain two-point scale and exactly one colour, which is stored as
            // middle_color.
            if (!plain_thresholds() || thresholds_.size() != 2 || colors_.size() != 1) return false;
            rule_.minimum = thresholds_[0];
            rule_.maximum = thresholds_[1];
            rule_.middle_color = colors_[0];
            break;
        case RuleKind::ColorScale:
            // A colour scale needs one colour per point; the middle colour exists only on a
            // three-point scale, and its median threshold is not stored.
            if (!plain_thresholds() || thresholds_.size() != colors_.size()) return false;
            rule_.minimum = thresholds_.front();
            rule_.maximum = thresholds_.back();
            rule_.low_color = colors_.front();
            rule_.high_color = colors_.back();
            if (colors_.size() == 3) rule_.middle_color = colors_[1];
            break;
        case RuleKind::IconSet:
            // An icon set keeps only its style, so its thresholds must be the even ones that style
            // implies.
            if (!even_icon_thresholds()) return false;
            break;
        default:
            // Duplicate, unique, blank and error rules, and the average rules, need nothing more
            // than their start attributes.
            break;
    }
    // The rule's priority is kept beside it so that finish can order the rules.
    read_.push_back({priority_, std::move(rule_)});
    return true;
}

// Rules reach the book only here, so this must be called after the worksheet's rules have all been
// read.
void ConditionalFormatsReader::finish() {
    // A stable sort keeps rules with equal priorities in the order they were read.
    std::stable_sort(read_.begin(), read_.end(), [](const Read& a, const Read& b) { return a.priority < b.priority; });
    for (Read& read : read_) book_.conditional_formats.push_back(std::move(read.rule));
    read_.clear();
}

}  // namespace tova::reader
