#include "decompile/sheet_cells.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "decompile/cell_look.hpp"
#include "decompile/rectangle_cover.hpp"
#include "decompile/shared_formulas.hpp"
#include "decompile/value_texts.hpp"
#include "model/cell_ref.hpp"
#include "model/formula_check.hpp"
#include "property/cell_appliers.hpp"

namespace tova::decompile {
namespace {

namespace stmt = property::stmt;

constexpr int32_t kBooleanKey = vocab::kTypeBoolean;
// A new book writes the cells without a format of their own vertically
// centred, and a number or formula put into such a cell is aligned bottom right.
constexpr uint8_t kWrittenBaseAlignment = 20;
constexpr uint8_t kNumberAlignment = 33;
constexpr int32_t kErrorKey = vocab::kTypeError;
constexpr double kDaysFrom1900To1904 = 1462;

// The distinct looks of a book, numbered as they are met.
class Looks {
public:
    Looks(const model::StyleRegistry& styles, bool read_from_package)
        : styles_(styles), read_from_package_(read_from_package) {
        default_ = id_of(look_of(styles, model::kDefaultCellFormat));
        model::XLS_XF written = model::kDefaultCellFormat;
        written.alignment = kWrittenBaseAlignment;
        written_base_ = id_of(look_of(styles, written));
        written.alignment = kNumberAlignment;
        number_ = id_of(look_of(styles, written));
        base_of_book_ = read_from_package ? id_of(look_of(styles, styles.default_xf)) : written_base_;
        model::StyleRegistry fresh;
        model::initialise_styles(fresh);
        hyperlink_ = id_of(look_of(fresh, fresh.xfs[fresh.builtin_xf[model::kBuiltinHyperlink] - 1]));
    }

    // A cell with no format of its own at all, which the slot setters start from the default format for.
    static constexpr int32_t kUnstyled = -1;
    int32_t unstyled() const { return kUnstyled; }
    // How a cell without a format of its own is written, and how a number put into one looks.
    int32_t written_base() const { return written_base_; }
    int32_t number() const { return number_; }
    int32_t hyperlink() const { return hyperlink_; }
    // Valid until the next look is found.
    const Look& operator[](int32_t id) const { return looks_[static_cast<size_t>(id == kUnstyled ? default_ : id)]; }

    // The look a cell is written with: a book made here writes a percentage,
    // date or time without a format of its own in the built-in format of its kind.
    int32_t of_cell(const model::Cell& cell) {
        if (cell.style > 0 || read_from_package_) return of_style(cell.style);
        switch (cell.kind) {
            case model::kPercent: return of_builtin(model::kBuiltinPercent);
            case model::kDate: return of_builtin(model::kBuiltinDate);
            case model::kDateTime:
            case model::kTime:
            case model::kTimeSeconds: return of_builtin(model::kBuiltinDateTime);
            default: return of_style(0);
        }
    }

    // What of a cell format its look cannot say (colours of the theme, kinds of underline).
    const std::vector<std::string_view>& unsaid_parts_of(int32_t style) {
        auto [it, added] = unsaid_parts_.try_emplace(style);
        if (added) it->second = unsaid_parts(styles_, format_of(style));
        return it->second;
    }

    // The look of a cell format (1-based; 0: the book's default one).
    int32_t of_style(int32_t style) {
        if (style <= 0) return base_of_book_;
        auto [it, added] = by_style_.try_emplace(style, 0);
        if (added) it->second = id_of(look_of(styles_, format_of(style)));
        return it->second;
    }

private:
    const model::XLS_XF& format_of(int32_t style) const {
        return style > 0 && styles_.xfs.contains(style - 1) ? styles_.xfs[style - 1] : styles_.default_xf;
    }

    int32_t of_builtin(model::BuiltinXf builtin) {
        const int32_t style = styles_.builtin_xf[builtin];
        return style > 0 ? of_style(style) : of_style(0);
    }

    int32_t id_of(const Look& look) {
        auto found = std::find(looks_.begin(), looks_.end(), look);
        if (found != looks_.end()) return static_cast<int32_t>(found - looks_.begin());
        looks_.push_back(look);
        return static_cast<int32_t>(looks_.size()) - 1;
    }

    const model::StyleRegistry& styles_;
    bool read_from_package_;
    std::vector<Look> looks_;
    std::unordered_map<int32_t, int32_t> by_style_;
    std::unordered_map<int32_t, std::vector<std::string_view>> unsaid_parts_;
    int32_t default_ = 0;
    int32_t written_base_ = 0;
    int32_t number_ = 0;
    int32_t base_of_book_ = 0;
    int32_t hyperlink_ = 0;
};

// What the format statements of a cell must do: give it the look wanted from
// the look it starts from, and make it where no value put makes it.
struct FormatNeed {
    int32_t want = 0;
    int32_t base = 0;
    bool make = false;
    auto operator<=>(const FormatNeed&) const = default;
};

// Needs numbered as keys of the cover.
class FormatKeys {
public:
    int32_t key(const FormatNeed& need) {
        auto [it, added] = keys_.try_emplace(need, static_cast<int32_t>(needs_.size()));
        if (added) needs_.push_back(need);
        return it->second;
    }
    const FormatNeed& need(int32_t key) const { return needs_[static_cast<size_t>(key)]; }
    int32_t size() const { return static_cast<int32_t>(needs_.size()); }

private:
    std::map<FormatNeed, int32_t> keys_;
    std::vector<FormatNeed> needs_;
};

class SheetCells {
public:
    SheetCells(const model::Workbook& book, int32_t sheet, StatementLines& out)
        : book_(book),
          sheet_(book.sheets[static_cast<size_t>(sheet)]),
          out_(out),
          looks_(book.styles, !book.package.workbook_part.empty()),
          shared_(sheet_),
          common_column_format_(sheet_.column_formats.most_common(0, model::kLastColumn)),
          rows_kept_(!rows_cross_columns()) {
        for (const model::Hyperlink& link : sheet_.hyperlinks)
            if (link.kind == model::LinkKind::External) linked_.insert(position(link.row, link.column));
        for (const model::PackageSheet::CellPlace& cell : sheet_.package.rich_text_cells)
            rich_inline_.insert(position(cell.row, cell.column));
    }

    void write() {
        write_line_formats(sheet_.column_formats, true);
        if (rows_kept_) write_line_formats(sheet_.row_formats, false);
        else name_row_formats();
        write_hyperlinks();
        write_cell_formats();
        write_values();
        write_types();
    }

private:
    static int64_t position(int32_t row, int32_t column) { return (int64_t{row} << 16) | column; }

    std::string where(std::string_view target) const { return place(sheet_.name, target); }

    // Whether a formatted row crosses a column whose format is not the commonest:
    // formatting the row there makes cells, which the book has not.
    bool rows_cross_columns() const {
        const auto& rows = sheet_.row_formats.runs();
        if (std::none_of(rows.begin(), rows.end(), [](const auto& run) { return !run.format.empty(); })) return false;
        const auto columns = sheet_.column_formats.stretches(0, model::kLastColumn);
        return std::any_of(columns.begin(), columns.end(),
                           [&](const auto& stretch) { return !(stretch.format == common_column_format_); });
    }

    void name_row_formats() {
        for (const model::FormatRuns::Run& run : sheet_.row_formats.runs())
            if (!run.format.empty())
                out_.not_kept("format of rows crossing formatted columns", where(rows_name(run.first, run.last)));
    }

    // Formats of whole columns or rows: what cells made in them start from.
    void write_line_formats(const model::FormatRuns& runs, bool columns) {
        // Neighbouring lines that need the same statements are one statement, whatever formats of theirs
        // the file repeated, so that the book made again gives the same ones.
        struct Stretch {
            int32_t first, last, look;
            std::string statements;  // for the target "A1"
        };
        std::vector<Stretch> stretches;
        const int32_t base = columns ? looks_.unstyled() : row_base_look();  // an index: looks_ grows below
        auto lines_name = [&](int32_t first, int32_t last) {
            return columns ? columns_name(first, last) : rows_name(first, last);
        };
        // The statements giving lines the look, for the target; what they cannot say goes to `unkept`, one "WHAT " each.
        auto statements = [&](int32_t look, const std::string& target, std::vector<std::string>& unkept) {
            std::string line;
            append_format_statements(looks_[look], looks_[base], out_.spelling(), target, {}, line, unkept);
            if (line.empty()) append_neutral_statement(looks_[base], out_.spelling(), target, line);
            return line;
        };
        for (const model::FormatRuns::Run& run : runs.runs()) {
            const std::string target = lines_name(run.first, run.last);
            if (run.format.literal_text)
                out_.not_kept(columns ? "text format of columns" : "text format of rows", where(target));
            if (run.format.style == 0) continue;
            for (std::string_view what : looks_.unsaid_parts_of(run.format.style)) out_.not_kept(what, where(target));
            const int32_t look = looks_.of_style(run.format.style);
            std::vector<std::string> unkept;
            std::string said = statements(look, "A1", unkept);
            // Named as whole lines, as the cells covering whole lines are: the statements format such lines whole.
            for (std::string& what : unkept) {
                what.pop_back();  // the blank before the place left empty
                out_.not_kept(what, where(target));
            }
            if (!stretches.empty() && stretches.back().last + 1 == run.first && stretches.back().statements == said)
                stretches.back().last = run.last;
            else
                stretches.push_back({run.first, run.last, look, std::move(said)});
        }
        for (const Stretch& stretch : stretches) {
            std::vector<std::string> named_above;
            out_.line(statements(stretch.look, lines_name(stretch.first, stretch.last), named_above));
        }
    }

    // A link gives its cell the book's link format, which the cell's own format statements then change.
    void write_hyperlinks() {
        for (const model::Hyperlink& link : sheet_.hyperlinks) {
            const std::string target = cell_name(link.row, link.column);
            if (link.kind == model::LinkKind::External) out_.statement(target, stmt::kHyperlink, quoted(link.address));
            else if (link.kind == model::LinkKind::Sheet) out_.not_kept("link to a place in the book", where(target));
        }
    }

    // A row formatted whole starts from the commonest format of the columns.
    int32_t row_base_look() {
        return common_column_format_.style == 0 ? looks_.unstyled() : looks_.of_style(common_column_format_.style);
    }

    // The look a cell of the rebuilt book has before its own format statements.
    int32_t base_look(int32_t row, int32_t column) {
        if (linked_.count(position(row, column))) return looks_.hyperlink();
        model::BlankFormat blank = rows_kept_ ? sheet_.row_formats.at(row) : model::BlankFormat{};
        if (blank.style == 0) blank = sheet_.column_formats.at(column);
        return blank.style == 0 ? looks_.unstyled() : looks_.of_style(blank.style);
    }

    // The look a value put gives a cell that has no format of its own, or -1
    // when it gives it none that the cell could keep.
    int32_t look_a_put_gives(const model::Cell& cell) {
        switch (cell.kind) {
            case model::kSharedString:
            case model::kLiteralText:
            case model::kBoolean:
            case model::kError: return looks_.written_base();
            case model::kInteger: return integer_value(cell.value.integer).ends_with('%') ? -1 : looks_.number();
            case model::kDecimal: return number_value(cell.value.number).ends_with('%') ? -1 : looks_.number();
            case model::kFormula:
            case model::kFormulaResult: return looks_.number();
            default: return -1;
        }
    }

    // The statements that give the cells of a key the look they want; what
    // they cannot say goes to `unkept`, one "WHAT" each.
    std::string format_line(const FormatKeys& keys, int32_t key, std::string_view target,
                            std::vector<std::string>& unkept) const {
        const FormatNeed& need = keys.need(key);
        std::string line;
        append_format_statements(looks_[need.want], looks_[need.base], out_.spelling(), target, {}, line, unkept);
        for (std::string& what : unkept) what.pop_back();  // the blank before the place left empty
        // A value put into a cell without a format of its own would take the
        // book's number format; a blank cell that looks as its row or column
        // does is still a cell, which readers see with its format.
        if (line.empty() && (need.base == looks_.unstyled() || need.make))
            append_neutral_statement(looks_[need.base], out_.spelling(), target, line);
        return line;
    }

    void write_cell_formats() {
        KeyGrid grid;
        std::map<std::string, KeyGrid> lost;  // by what the cells lose
        FormatKeys keys;
        for (int32_t r = 0; r < sheet_.rows_in_use(); ++r) {
            const model::Row& row = sheet_.rows[static_cast<size_t>(r)];
            if (row.streamed) out_.not_kept("rows written out while the book was made", where(rows_name(r, r)));
            for (const model::Cell& cell : row.cells) {
                if (!cell.is_written()) continue;
                for (std::string_view what : looks_.unsaid_parts_of(cell.style))
                    lost[std::string(what)].add(r, cell.column, 1);
                if (in_runs(r, cell)) lost["rich text runs"].add(r, cell.column, 1);
                const int32_t want = looks_.of_cell(cell), base = base_look(r, cell.column);
                const bool made_by_value = puts_value(r, cell);
                if (made_by_value && base == looks_.unstyled() && want == look_a_put_gives(cell)) continue;
                grid.add(r, cell.column, keys.key({want, base, !made_by_value}));
            }
        }
        // Cells that need the very same statements are covered together, whatever
        // looks they start from; what the statements cannot say is named by its own cells.
        std::map<std::string, int32_t> first;
        std::vector<int32_t> same(static_cast<size_t>(keys.size()));
        std::vector<std::vector<std::string>> unkept(same.size());
        for (int32_t key = 0; key < keys.size(); ++key) {
            std::string line = format_line(keys, key, "A1", unkept[static_cast<size_t>(key)]);
            same[static_cast<size_t>(key)] = first.try_emplace(std::move(line), key).first->second;
        }
        KeyGrid alike;
        for (size_t r = 0; r < grid.rows().size(); ++r) {
            for (const KeyGrid::Entry& entry : grid.rows()[r]) {
                const auto row = static_cast<int32_t>(r);
                alike.add(row, entry.column, same[static_cast<size_t>(entry.key)]);
                for (const std::string& what : unkept[static_cast<size_t>(entry.key)]) lost[what].add(row, entry.column, 1);
            }
        }
        for (const KeyedRectangle& rect : cover(alike)) {
            std::vector<std::string> named_below;
            out_.line(format_line(keys, rect.key, area_name(rect.area), named_below));
        }
        for (const auto& [what, cells] : lost)
            for (const KeyedRectangle& rect : cover(cells)) out_.not_kept(what, where(area_name(rect.area)));
    }

    // Whether the value statements put a value into the cell, which makes it.
    bool puts_value(int32_t row, const model::Cell& cell) const {
        switch (cell.kind) {
            case model::kEmpty: return false;
            case model::kSharedString:
                return cell.value.string_index < book_.strings.in_memory() &&
                       !book_.strings.at(cell.value.string_index).empty();
            case model::kLiteralText: return !cell.text().empty();
            case model::kFormula:
            case model::kFormulaResult: return shared_.formula_of(row, cell).has_value() || result_of(cell).has_value();
            default: return true;
        }
    }

    // Whether the cell's text was written in runs of formats, of which it keeps the text alone.
    bool in_runs(int32_t row, const model::Cell& cell) const {
        const std::vector<int32_t>& rich = book_.package.rich_strings;
        if (cell.kind == model::kSharedString) return std::binary_search(rich.begin(), rich.end(), cell.value.string_index);
        return cell.kind == model::kLiteralText && rich_inline_.count(position(row, cell.column)) != 0;
    }

    // An empty text is no value: a value put leaves such a cell empty.
    static std::optional<std::string> text_of(std::string_view text) {
        if (text.empty()) return std::nullopt;
        return text_value(text);
    }

    std::optional<std::string> value_of(int32_t r, const model::Cell& cell) {
        switch (cell.kind) {
            case model::kInteger:
            case model::kDecimal:
            case model::kPercent:
            case model::kDate:
            case model::kDateTime:
            case model::kTime:
            case model::kTimeSeconds: return dated_value(cell);
            case model::kSharedString:
                if (cell.value.string_index >= book_.strings.in_memory()) {
                    out_.not_kept("text written out while the book was made", where(cell_name(r, cell.column)));
                    return std::nullopt;
                }
                return text_of(book_.strings.at(cell.value.string_index));
            case model::kLiteralText: return text_of(cell.text());
            case model::kBoolean: return text_value(cell.value.integer != 0 ? "TRUE" : "FALSE");
            case model::kError: return text_value(cell.text());
            case model::kFormula:
            case model::kFormulaResult: return formula_of(r, cell);
            default: return std::nullopt;
        }
    }

    // A number under a date or time format in the form the format shows it,
    // so that the book read again holds a value of the same kind.
    std::string dated_value(const model::Cell& cell) {
        const double serial = cell.kind == model::kInteger ? static_cast<double>(cell.value.integer) : cell.value.number;
        uint8_t kind = model::kDecimal;
        switch (value_kind_of(looks_[looks_.of_cell(cell)].number_format)) {
            case model::ValueKind::Date: kind = serial == std::floor(serial) ? model::kDate : model::kDateTime; break;
            case model::ValueKind::DateTime: kind = model::kDateTime; break;
            case model::ValueKind::Time:
            case model::ValueKind::TimeSeconds: kind = model::kTimeSeconds; break;
            default: break;
        }
        // A book counting its days from 1904 shows by a serial the day 1,462 days
        // later than a book the statements make, which counts from 1900: a date keeps the day it shows.
        const bool dated = kind == model::kDate || kind == model::kDateTime;
        const double shown = book_.date1904 && dated ? serial + kDaysFrom1900To1904 : serial;
        if (auto date = date_value(kind, shown)) return *date;
        if (shown != serial) return number_value(shown);
        return cell.kind == model::kInteger ? integer_value(cell.value.integer) : number_value(serial);
    }

    std::optional<std::string> formula_of(int32_t r, const model::Cell& cell) {
        const std::string target = cell_name(r, cell.column);
        if (cell.formula_tag_attributes().find("t=\"array\"") != std::string_view::npos)
            out_.not_kept("array formula (written as a plain formula)", where(target));
        std::optional<std::string> formula = shared_.formula_of(r, cell);
        std::string checked = formula.value_or(std::string());
        XLS_LOG log{};
        if (formula && model::check_formula(checked, log) == 0) return quoted("=" + *formula);
        // A formula the statements cannot write (an external or a structured reference) leaves its value.
        out_.not_kept("formula (written as its value)", where(target));
        return result_of(cell);
    }

    static std::optional<std::string> result_of(const model::Cell& cell) {
        if (cell.kind != model::kFormulaResult) return std::nullopt;
        const std::string_view result = cell.formula_result();
        if (cell.formula_attributes().find("t=\"str\"") != std::string_view::npos) return text_of(result);
        char* end = nullptr;
        const std::string digits(result);
        const double number = std::strtod(digits.c_str(), &end);
        if (digits.empty() || *end != '\0') return text_of(result);
        return number_value(number);
    }

    void write_values() {
        for (int32_t r = 0; r < sheet_.rows_in_use(); ++r) {
            std::string line;
            for (const model::Cell& cell : sheet_.rows[static_cast<size_t>(r)].cells) {
                if (cell.kind == model::kEmpty) continue;
                std::optional<std::string> value = value_of(r, cell);
                if (!value) continue;
                std::string item = cell_name(r, cell.column) + "=" + *value;
                if (item.size() > 2 * kLineBudget) {
                    out_.not_kept("value longer than a statement line", where(cell_name(r, cell.column)));
                    continue;
                }
                if (!line.empty() && line.size() + item.size() >= kLineBudget) {
                    out_.line(line);
                    line.clear();
                }
                if (!line.empty()) line += ' ';
                line += item;
            }
            out_.line(line);
        }
    }

    // Booleans and errors are put as their texts; TYPE turns them back.
    void write_types() {
        KeyGrid grid;
        for (int32_t r = 0; r < sheet_.rows_in_use(); ++r) {
            for (const model::Cell& cell : sheet_.rows[static_cast<size_t>(r)].cells) {
                if (cell.kind == model::kBoolean) grid.add(r, cell.column, kBooleanKey);
                if (cell.kind != model::kError) continue;
                const auto errors = property::typed_error_values();
                if (std::find(errors.begin(), errors.end(), cell.text()) != errors.end())
                    grid.add(r, cell.column, kErrorKey);
                else
                    out_.not_kept("error value " + std::string(cell.text()), where(cell_name(r, cell.column)));
            }
        }
        for (const KeyedRectangle& rect : cover(grid))
            out_.statement(area_name(rect.area), stmt::kCellType, *out_.spelling().word(vocab::Vocab::CellType, rect.key));
    }

    const model::Workbook& book_;
    const model::Sheet& sheet_;
    StatementLines& out_;
    Looks looks_;
    SharedFormulas shared_;
    std::unordered_set<int64_t> linked_;
    std::unordered_set<int64_t> rich_inline_;
    model::BlankFormat common_column_format_;
    bool rows_kept_;
};

}  // namespace

void write_sheet_cells(const model::Workbook& book, int32_t sheet, StatementLines& out) {
    SheetCells(book, sheet, out).write();
}

}  // namespace tova::decompile
