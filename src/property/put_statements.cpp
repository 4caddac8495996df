// Filling a book: values, statement lists, variables, streamed rows.
#include "property/put_statements.hpp"

#include <algorithm>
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
#include "property/statement_replay.hpp"
#include "tova_api.h"

namespace tova::property {
namespace {

bool has_open_sheet(const XLS_BOOK& book, const WorkArea& area) {
    return book.cur_sheet >= 0 && book.cur_sheet < static_cast<int32_t>(area.book.sheets.size());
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
int property_statement(XLS_BOOK& book, WorkArea& area, const std::string& key, const std::string& value) {
    if (replayed(book, area, key, value)) return 0;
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
    if (flag_on(book, XLS_FLAG_TEMPLATE_MODE) && !allowed_in_template_mode(parsed.code))
        return fail(book, kBadArgument, Msg::TemplateKeyword, {std::string_view(shown)});
    RestyleLesson lesson(book, parsed, key, value);
    const int rc = apply_property(book, parsed, shown, value);
    if (rc == 0) lesson.learn_from_success();
    return rc;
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

// The start of a text that is too long to quote whole, cut on a character boundary.
std::string_view opening_of(int charset, std::string_view text) {
    constexpr size_t kShown = 64;
    return text.substr(0, enc::char_boundary(charset, text, std::min(kShown, text.size())));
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
    // Looked up once for the list: no statement closes or reopens its book.
    WorkArea* found = work_area(book);
    if (found == nullptr) return fail(book, kBadArgument, Msg::BookNotOpen);
    if (list == nullptr) return 0;
    WorkArea& area = *found;
    const int charset = area.book.charset;
    const std::string_view source(list);
    size_t position = 0;
    std::string key, equals, value;
    for (;;) {
        if (int rc = next_key(book, charset, source, position, key)) return rc == kNothing ? 0 : rc;
        if (!args::take_equals(source, position)) {
            args::next_argument(charset, source, position, equals);
            const std::string shown = quoted(charset, equals.empty() ? key : equals);
            return fail(book, kBadArgument, Msg::BadEquals, {std::string_view(shown)});
        }
        // A list that ends right after "=" gives the last key an empty value.
        const int value_rc = args::next_statement(charset, source, position, value);
        if (value_rc == kNothing) value.clear();
        if (value_rc == kOpenQuote) {
            const std::string shown = quoted(charset, key) + "=" + quoted(charset, opening_of(charset, value));
            return fail(book, kBadArgument, Msg::UnclosedQuote, {std::string_view(shown)});
        }
        if (value_rc == kTooLong)
            return fail(book, kDoesNotFit, Msg::BufferOverflow, {65534LL, std::string_view("XLS_CELL_LEN")});

        SheetScope scope(book);
        std::string qualified;
        std::string_view target = key;
        if (key.find('!') != std::string::npos) {
            qualified = enc::conv_charset(charset, enc::kUtf8, key);
            int32_t sheet = model::strip_sheet_prefix(area.book, qualified);
            if (sheet >= 0) book.cur_sheet = sheet;
            target = qualified;
        }
        int32_t row = 0, column = 0;
        int rc;
        if (model::parse_cell_ref({area.book, book.cur_sheet, book.log}, -1, target, row, column) == 0) {
            if (!has_open_sheet(book, area)) return fail(book, kNoCurrentSheet, Msg::NoSheet);
            rc = put_cell_at(book, area, row, column, value);
        } else {
            scope.restore();
            rc = property_statement(book, area, key, value);
        }
        if (rc == -9) return fail_silently(book, kDoesNotFit);
        if (rc != 0) return rc;
        area.progress.statement_run();
    }
}

int put_cell_call(XLS_BOOK& book, const char* reference, const char* value) {
    if (reference == nullptr) return missing_argument(book, "reference");
    if (value == nullptr) return missing_argument(book, "value");
    return put_cell(book, reference, value);
}

int put_variable(XLS_BOOK& book, const char* name, const char* value) {
    if (name == nullptr) return missing_argument(book, "name");
    if (value == nullptr) return missing_argument(book, "value");
    return model::tob_put_resource(work_area(book)->book.variables, name, value, book.log) == 0
               ? 0
               : fail_silently(book, kFailed);
}

}  // namespace tova::property
