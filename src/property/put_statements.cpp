// Filling a book: values, statement lists, variables, streamed rows.
#include "property/put_statements.hpp"

#include <string>

#include "kernel/arglist.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "book/work_area.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "platform/encoding.hpp"
#include "property/appliers.hpp"
#include "property/cell_statements.hpp"
#include "property/parser.hpp"
#include "property/pending_features.hpp"
#include "tova_api.h"

namespace tova::property {
namespace {

bool has_open_sheet(const XLS_BOOK& book) {
    const WorkArea* area = work_area(book);
    return area && book.cur_sheet >= 0 && book.cur_sheet < static_cast<int32_t>(area->book.sheets.size());
}

// The current sheet for one statement, put back when the statement is done.
class SheetScope {
public:
    explicit SheetScope(XLS_BOOK& book) : book_(book), saved_(book.cur_sheet) {}
    ~SheetScope() {
        if (active_) book_.cur_sheet = saved_;
    }
    // Puts the sheet back now and leaves it to the statement from here on
    // (SHEET=name selects a sheet for the statements after it).
    void restore() {
        book_.cur_sheet = saved_;
        active_ = false;
    }

private:
    XLS_BOOK& book_;
    int32_t saved_;
    bool active_ = true;
};

int define_variable(XLS_BOOK& book, std::string_view name, std::string_view value) {
    return model::tob_put_resource(work_area(book)->book.variables, name, value, book.log) == 0
               ? 0
               : fail_silently(book, kBadArgument);
}

// A key that is not a cell: a property statement, or a variable definition.
int property_statement(XLS_BOOK& book, const std::string& key, const std::string& value) {
    const std::string shown = quoted(charset_of(book), key);
    PropertyKey parsed;
    if (int rc = tob_parse_property(book, key, parsed)) return rc;
    if (parsed.code == stmt::kNone) {
        XLS_RANGE_LIST range{};
        std::string utf8_key = enc::conv_charset(charset_of(book), enc::kUtf8, key);
        bool is_range = model::parse_range_ref(ref_context(book), utf8_key, range) == 0;
        return fail(book, kBadArgument, is_range ? Msg::RangeNotAllowed : Msg::UnsupportedKeyword,
                    {std::string_view(shown)});
    }
    if (parsed.code == stmt::kVariable) {
        if (!flag_on(book, XLS_FLAG_VARIABLES)) return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(shown)});
        return define_variable(book, parsed.target_text, value);
    }
    if (is_pending_statement(parsed.code)) return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(shown)});
    if (flag_on(book, XLS_FLAG_TEMPLATE_MODE) && !allowed_in_template_mode(parsed.code))
        return fail(book, kBadArgument, Msg::TemplateKeyword, {std::string_view(shown)});
    return apply_property(book, parsed, shown, value);
}

// The tokenizer gives 'My Sheet'!A1 as two tokens; a key is both when nothing
// stands between them. 0 or the tokenizer's result for the second.
int join_quoted_sheet_prefix(int charset, std::string_view source, size_t& position, std::string& key) {
    if (key.size() < 2 || key.front() != '\'' || key.back() != '\'' || position >= source.size() ||
        source[position] != '!')
        return 0;
    std::string rest;
    if (int rc = args::next_argument(charset, source, position, rest)) return rc;
    key += rest;
    return 0;
}

// The next key: 0, kNothing at the end of the list, or -3 with a message for
// a key longer than the tokenizer reads.
int next_key(XLS_BOOK& book, int charset, std::string_view source, size_t& position, std::string& key) {
    int rc = args::next_argument(charset, source, position, key);
    if (rc == 0) rc = join_quoted_sheet_prefix(charset, source, position, key);
    if (rc == kTooLong) return args::fail_too_long(book.log, charset, source, position, args::kArgumentMax);
    return rc;
}

}  // namespace

int put_values(XLS_BOOK& book, const char* list) {
    if (work_area(book) == nullptr) return fail_silently(book, kBadArgument);
    if (list == nullptr) return 0;
    const int charset = charset_of(book);
    const std::string_view source(list);
    size_t position = 0;
    std::string key, equals, value;
    for (;;) {
        if (int rc = next_key(book, charset, source, position, key)) return rc == kNothing ? 0 : rc;
        auto bad_key = [&] { return fail(book, kBadArgument, Msg::BadCell, {std::string_view(quoted(charset, key))}); };
        if (args::next_argument(charset, source, position, equals) != 0)
            return bad_key();
        if (equals != "=") return fail(book, kBadArgument, Msg::BadEquals, {std::string_view(quoted(charset, equals))});
        // A list that ends right after "=" gives the last key an empty value.
        int value_rc = args::next_statement(charset, source, position, value);
        if (value_rc == kNothing) value.clear();
        else if (value_rc != 0) return bad_key();

        SheetScope scope(book);
        std::string target = key;
        if (key.find('!') != std::string::npos) {
            target = enc::conv_charset(charset, enc::kUtf8, key);
            int32_t sheet = model::strip_sheet_prefix(work_area(book)->book, target);
            if (sheet >= 0) book.cur_sheet = sheet;
        }
        int32_t row = 0, column = 0;
        int rc;
        if (has_open_sheet(book) && model::parse_cell_ref(ref_context(book), -1, target, row, column) == 0) {
            rc = put_cell_at(book, row, column, target, value);
        } else {
            scope.restore();
            rc = property_statement(book, key, value);
        }
        if (rc == -9) return fail_silently(book, kDoesNotFit);
        if (rc != 0) return rc;
    }
}

int put_cell_call(XLS_BOOK& book, const char* reference, const char* value) {
    if (reference == nullptr || value == nullptr) return fail_silently(book, kBadArgument);
    return put_cell(book, reference, value);
}

int put_variable(XLS_BOOK& book, const char* name, const char* value) {
    if (name == nullptr || value == nullptr) return fail_silently(book, kBadArgument);
    return model::tob_put_resource(work_area(book)->book.variables, name, value, book.log) == 0
               ? 0
               : fail_silently(book, kFailed);
}

}  // namespace tova::property
