/*
 * Turns a value text into a cell's content: put_value asks classify_value what the text is,
 * forcing text for cells of the text number format or of literal-text kind, and returns kNothing
 * for an empty value. A ValueInput then stores it by kind: numbers and dates as values, formulas
 * after substitute_rownum and check_formula, and everything else as a shared string after its "\n"
 * and "\\" escapes are undone. Unstyled cells outside template mode get a default style, and when
 * asked the column is then widened to fit. The bottom-right number style is made once per book and
 * remembered in the style registry.
 */
#include "model/value_input.hpp"

#include <string>

#include "kernel/arglist.hpp"
#include "kernel/failure.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "model/formula_check.hpp"
#include "model/value_classifier.hpp"
#include "platform/encoding.hpp"

namespace tova::model {
namespace {

constexpr uint8_t kBottomRight = 33;

bool is_text_format(const StyleRegistry& styles, int32_t style) {
    // Cell styles count from 1, so style N is xfs[N-1]; 0 or below, or an index the table lacks,
    // is never the text format.
    if (style <= 0 || !styles.xfs.contains(style - 1)) return false;
    const XLS_XF& xf = styles.xfs[style - 1];
    return xf.numfmt_kind == kNumFmtBuiltinId && xf.numfmt == kTextNumberFormat;
}

// "\n" becomes a line break and "\\" one backslash, into `out`; true when a line break was made.
bool unescape_line_breaks(std::string_view text, std::string& out) {
    out.reserve(text.size());
    bool broke = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the pairs backslash-n and backslash-backslash are escapes; a backslash before
        // anything else, or at the very end, is copied. For example a,\,\,n gives a,\,n with no
        // break, since the pair is consumed before the n is seen.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            if (text[i + 1] == 'n') {
                out += "\r\n";
                broke = true;
            } else {
                out += '\\';
            }
            // Skips the pair's second character, which was just handled.
            ++i;
        } else {
            out += text[i];
        }
    }
    return broke;
}

// Every numeric field is copied whatever the kind; the kind tag decides which one the cell uses.
Value value_of(const Classified& c, uint8_t kind) {
    Value v;
    v.kind = kind;
    v.integer = c.integer;
    v.real = c.real;
    v.date = c.date;
    return v;
}

uint8_t date_kind(InputKind kind) {
    switch (kind) {
        case InputKind::Date: return kDate;
        case InputKind::DateTime: return kDateTime;
        case InputKind::Time: return kTime;
        // Only reached with the four date and time kinds, so the default means TimeSeconds.
        default: return kTimeSeconds;
    }
}

int builtin_for(uint8_t kind) {
    switch (kind) {
        case kDate: return kBuiltinDate;
        case kDateTime: return kBuiltinDateTime;
        case kTime: return kBuiltinTime;
        // Takes only what date_kind returns, so the default is kTimeSeconds, shown in the
        // elapsed-time format.
        default: return kBuiltinElapsedTime;
    }
}

// Display width of a value: 1.25 per single-byte character, 2.5 per wider one.
double display_width(std::string_view text) {
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int trail = enc::mb_trail_bytes(enc::kUtf8, static_cast<unsigned char>(text[i]), i);
        width += trail == 0 ? 1.25 : 2.5;
    }
    // The sum is cut to a whole number: "ABC" counts 3.75 and gives 3.
    return static_cast<int>(width);
}

void widen_column(Sheet& sheet, int32_t column, std::string_view text) {
    double w = display_width(text);
    // Columns past the end of column_widths are left as they are.
    if (column >= static_cast<int32_t>(sheet.column_widths.size())) return;
    if (w > sheet.column_widths[column]) {
        // Columns only grow, never shrink: "Hello" measures 6, so a width of 5 becomes 6.625,
        // while a width of 7 stays.
        sheet.column_widths[column] = w + 0.625;
        sheet.properties.options[0] = 0;
    }
}

// One value into one cell, with what the book's tables need for it.
class ValueInput {
public:
    ValueInput(Workbook& book, Sheet& sheet, Cell& cell, XLS_LOG& log)
        : book_(book), sheet_(sheet), cell_(cell), log_(log) {}

    int store(const Classified& c, std::string_view value, bool default_format);

private:
    // Numbers and formulas without a format are aligned bottom right; a full
    // format table is a failure of the store itself here (-1).
    int give_number_style() {
        // The memo lives in the book's style registry, so it is shared by every ValueInput of the
        // book; above 0 means the style was already made.
        int32_t& memo = book_.styles.number_style;
        if (memo > 0) {
            cell_.style = memo;
            return 0;
        }
        // The first number or formula makes the bottom-right style on this cell, and its index
        // becomes the memo for later ones.
        if (set_xf_alignment(book_.styles, cell_, kBottomRight, log_) != 0) return kFailed;
        memo = cell_.style;
        return 0;
    }

    int store_text(std::string_view text) {
        std::string unescaped;
        // `unescaped` is declared outside this block because `text` may point into it until
        // tob_add_sst has read it.
        if (text.find('\\') != std::string_view::npos) {
            const bool broke = unescape_line_breaks(text, unescaped);
            text = unescaped;
            if (broke) {
                // Wrap is added to the cell's existing text-control bits so the new line break
                // shows.
                uint8_t bits = cell_format(book_.styles, cell_).text_control | kWrapText;
                if (int rc = set_xf_text_control(book_.styles, cell_, bits, log_)) return rc;
            }
        }
        // A negative index is an error code and is returned as it stands.
        int32_t index = tob_add_sst(book_.strings, text, log_);
        if (index < 0) return index;
        Value v;
        v.kind = kSharedString;
        v.string_index = index;
        return store_value(cell_, v);
    }

    Workbook& book_;
    Sheet& sheet_;
    Cell& cell_;
    XLS_LOG& log_;
};

int ValueInput::store(const Classified& c, std::string_view value, bool default_format) {
    switch (c.kind) {
        case InputKind::Integer:
        case InputKind::Decimal:
            store_value(cell_, value_of(c, c.kind == InputKind::Integer ? kInteger : kDecimal));
            return default_format ? give_number_style() : 0;
        case InputKind::Percent:
            // The cell's style is left as it is; the value was already divided by 100.
            store_value(cell_, value_of(c, kPercent));
            return 0;
        case InputKind::Date:
        case InputKind::DateTime:
        case InputKind::Time:
        case InputKind::TimeSeconds: {
            uint8_t kind = date_kind(c.kind);
            // A date or time the cell rejects is kept as the original text, quotes removed,
            // instead.
            if (store_value(cell_, value_of(c, kind)) != 0) return store_text(args::without_quotes(value));
            if (default_format) cell_.style = book_.styles.builtin_xf[builtin_for(kind)];
            return 0;
        }
        case InputKind::Formula: {
            std::string formula = c.text;
            // Works on a copy, so `c` stays as it was classified.
            substitute_rownum(&sheet_, formula);
            // A failed check returns before anything is stored, so the cell keeps what it held.
            if (int rc = check_formula(formula, log_)) return rc;
            Value v;
            v.kind = kFormula;
            v.text = formula;
            store_value(cell_, v);
            return default_format ? give_number_style() : 0;
        }
        default:
            // Text values; Empty never gets here, since put_value returns first.
            return store_text(c.text);
    }
}

}  // namespace

int put_value(Workbook& book, Sheet& sheet, Cell& cell, std::string_view value, const InputOptions& options,
              XLS_LOG& log) {
    // A cell of the text number format takes values as text, as the spreadsheet application does.
    const bool text_format = is_text_format(book.styles, cell.style);
    const bool force_text = text_format || cell.kind == kLiteralText;
    // A leading apostrophe stays only for a text-format cell in template mode.
    Classified c = classify_value(value, options.template_mode && text_format, force_text);
    if (c.kind == InputKind::Empty) return kNothing;

    // Default formats go only to cells that have no style and only outside template mode.
    const bool default_format = cell.style <= 0 && !options.template_mode;
    if (int rc = ValueInput(book, sheet, cell, log).store(c, value, default_format)) return rc;

    // Percents, times and formulas never widen a column; texts are measured as stored, other kinds
    // by the raw value.
    if (options.auto_width && c.kind != InputKind::Percent && c.kind != InputKind::Time &&
        c.kind != InputKind::TimeSeconds && c.kind != InputKind::Formula)
        widen_column(sheet, cell.column, c.kind == InputKind::Text ? std::string_view(c.text) : value);
    return 0;
}

}  // namespace tova::model
