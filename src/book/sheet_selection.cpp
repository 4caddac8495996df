// Selecting, adding and naming sheets.
#include "book/sheet_selection.hpp"

#include <cstring>
#include <string>

#include "kernel/arglist.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "model/sheet_names.hpp"
#include "book/work_area.hpp"
#include "model/cell_store.hpp"
#include "platform/encoding.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Each entry gives an id, its keyword and further spellings; parse_request switches on the id that
// next_keyword returns.
enum KeywordId { kSheetName, kMode, kTemplateName };
constexpr args::Keyword kKeywords[] = {
    {kSheetName, "SHEET_NAME", {"シート"}},
    {kMode, "MODE", {"モード"}},
    {kTemplateName, "TEMPLATE", {"テンプレート"}},
};

enum Mode { kSelect, kCreate, kFromTemplate };
// READ and UPDATE share kSelect, so both select an existing sheet. find_keyword yields the entry's
// id, not its position in the table.
constexpr args::Keyword kModes[] = {
    {kSelect, "READ", {"読込", "読み込み"}, false},
    {kCreate, "CREATE", {"新規"}, false},
    {kSelect, "UPDATE", {"更新"}, false},
    {kFromTemplate, "TEMPLATE", {"テンプレート"}, false},
};

struct SheetRequest {
    // Without a MODE keyword the request adds a sheet.
    int mode = kCreate;
    // Set by SHEET_NAME even when its value is empty. The default name from next_free_sheet_name
    // is used only when this is false.
    bool named = false;
    std::string name;           // UTF-8
    std::string template_name;  // UTF-8
};

// Quotes removed, UTF-8, and no longer than a sheet name may be (31 characters).
int prepare_name(XLS_BOOK& book, std::string value, std::string& out) {
    args::remove_quotes(value);
    out = enc::conv_charset(charset_of(book), enc::kUtf8, value);
    // Fewer than 31 bytes cannot hold more than 31 characters, so shorter names skip the character
    // count. A longer name keeps 30 characters, plus a closing quote if it began with one. A
    // 40-character name starting with '"' becomes 31 characters; one without a leading quote
    // becomes 30.
    if (out.size() >= 31 && enc::utf8_char_count(out) > 31) {
        bool quoted_start = out.front() == '"';
        size_t at = 0;
        for (int n = 0; n < 30; ++n) at = enc::next_char(enc::kUtf8, out, at);
        out.resize(at);
        if (quoted_start) out += '"';
    }
    // Even when it is cut to 31 characters, a multibyte name can still exceed kSheetNameMax bytes;
    // that case fails instead of being cut further.
    if (out.size() > model::kSheetNameMax)
        return fail(book, kDoesNotFit, Msg::BufferOverflow, {93LL, std::string_view("XLS_SHEET_LEN")});
    return 0;
}

int parse_request(XLS_BOOK& book, const char* list, SheetRequest& request) {
    WorkArea& area = *work_area(book);
    args::ArgumentReader reader(book, list, area.book.charset);
    // A repeated keyword overwrites the earlier value. kUnknown is tested before the general
    // negative case so that it gets its own message; other negative ids are passed on with no
    // message.
    for (int id; (id = reader.next_keyword(kKeywords)) != args::ArgumentReader::kEnd;) {
        if (id == args::ArgumentReader::kUnknown)
            return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(reader.token())});
        if (id < 0) return fail_silently(book, id);
        switch (id) {
            case kSheetName:
                if (int rc = prepare_name(book, reader.value(), request.name)) return rc;
                request.named = true;
                break;
            case kTemplateName:
                if (int rc = prepare_name(book, reader.value(), request.template_name)) return rc;
                break;
            case kMode: {
                // The value is converted to Shift-JIS before the lookup, so the Japanese spellings
                // in kModes are matched in that encoding whatever the book's character set.
                const std::string word = enc::conv_charset(area.book.charset, enc::kShiftJis, reader.value());
                const int mode = args::find_keyword(word, kModes);
                if (mode < 0) return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(word)});
                request.mode = mode;
                break;
            }
        }
    }
    return 0;
}

int fail_no_such_sheet(XLS_BOOK& book, int index) {
    return fail(book, kNoSuchSheet, Msg::BadSheetIndex,
                {static_cast<long long>(index), static_cast<long long>(sheet_count(book))});
}

int add_sheet(XLS_BOOK& book, const std::string& name, int32_t template_sheet) {
    model::Workbook& wb = work_area(book)->book;
    // Asking for the index equal to the current count appends the sheet at the end. -1 as
    // template_sheet marks a sheet with no template.
    model::Sheet& sheet = model::ensure_sheet(wb, static_cast<int32_t>(wb.sheets.size()));
    sheet.name = name;
    sheet.template_sheet = template_sheet;
    book.cur_sheet = sheet.index;
    return 0;
}

}  // namespace

int open_sheet(XLS_BOOK& book, const char* list) {
    if (list == nullptr) return missing_argument(book, "list");
    SheetRequest request;
    if (int rc = parse_request(book, list, request)) return rc;
    const model::Workbook& wb = work_area(book)->book;

    switch (request.mode) {
        case kSelect: {
            // Selecting without SHEET_NAME looks up the empty name.
            int32_t index = find_sheet(wb, request.name);
            if (index < 0)
                return fail(book, kNoSuchSheet, Msg::BadSheetName, {std::string_view(quoted(enc::kUtf8, request.name))});
            book.cur_sheet = index;
            return 0;
        }
        case kCreate: {
            // A book in template mode refuses plain CREATE but still accepts MODE=TEMPLATE.
            if (flag_on(book, XLS_FLAG_TEMPLATE_MODE)) return fail(book, kBadArgument, Msg::TemplateAddSheet);
            std::string name = request.named ? request.name : next_free_sheet_name(wb);
            if (int rc = check_new_sheet_name(wb, name, book.log)) return rc;
            return add_sheet(book, name, -1);
        }
        // Covers kFromTemplate. The new name is checked before the template is looked up, so a bad
        // name is reported even when the template is also missing.
        default: {
            if (request.template_name.empty()) return fail(book, kBadArgument, Msg::NoTemplateSheetName);
            std::string name = request.named ? request.name : next_free_sheet_name(wb);
            if (int rc = check_new_sheet_name(wb, name, book.log)) return rc;
            int32_t source = find_sheet(wb, request.template_name);
            if (source < 0)
                return fail(book, kNoSuchSheet, Msg::TemplateSheetUnavailable,
                            {std::string_view(quoted(enc::kUtf8, request.template_name))});
            return add_sheet(book, name, source);
        }
    }
}

int32_t sheet_count(const XLS_BOOK& book) {
    const WorkArea* area = work_area(book);
    // With no work area the count is 0, so select_sheet and sheet_name fail with no such sheet
    // before they read any sheet.
    return area ? static_cast<int32_t>(area->book.sheets.size()) : 0;
}

int sheet_name(XLS_BOOK& book, int index, char* out) {
    if (out == nullptr) return missing_argument(book, "name");
    // Cleared first so that a failed call leaves an empty string.
    out[0] = '\0';
    if (index < 0 || index >= sheet_count(book)) return fail_no_such_sheet(book, index);
    std::string name = enc::conv_charset(enc::kUtf8, charset_of(book), work_area(book)->book.sheets[index].name);
    // Cuts at kSheetNameMax bytes without splitting a character, which is why out needs one more
    // byte for the NUL.
    size_t keep = enc::char_boundary(charset_of(book), name, model::kSheetNameMax);
    std::memcpy(out, name.data(), keep);
    out[keep] = '\0';
    return 0;
}

int select_sheet(XLS_BOOK& book, int index) {
    if (index < 0 || index >= sheet_count(book)) return fail_no_such_sheet(book, index);
    book.cur_sheet = index;
    return 0;
}

}  // namespace tova
