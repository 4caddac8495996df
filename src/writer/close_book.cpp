// Closing a book: save the book (a new package, or an update of the package
// it came from), then release it.
#include "writer/close_book.hpp"

#include <string>

#include "kernel/arglist.hpp"
#include "book/book_lifecycle.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "kernel/lower_results.hpp"
#include "book/work_area.hpp"
#include "platform/ascii.hpp"
#include "platform/encoding.hpp"
#include "platform/mfile.hpp"
#include "writer/package_writer.hpp"
#include "writer/plan.hpp"
#include "writer/template_writer.hpp"

namespace tova::writer {
namespace {

enum Action { kSave, kDestroy };
constexpr args::Keyword kActions[] = {
    {kSave, "SAVE", {"保存"}, false},
    {kDestroy, "DESTROY", {"破棄"}, false},
};

enum class Decision { Release, Save, Refused };

// The last action word of the list decides; other words are passed over. A
// list of words without an action is refused (-3 with TOVA-02200 naming its
// first word), and so is a word longer than the tokenizer reads: the book must
// not be lost to a typing error. A list without a word releases the book.
Decision decide(XLS_BOOK& book, const char* list) {
    const int charset = charset_of(book);
    std::string token, first_word;
    size_t position = 0;
    bool any_word = false;
    int action = -1;
    int rc;
    while ((rc = args::next_argument(charset, list, position, token)) == 0) {
        args::remove_quotes(token);
        const std::string word = enc::conv_charset(charset, enc::kShiftJis, token);
        if (!any_word) first_word = word;
        any_word = true;
        if (int found = args::find_keyword(word, kActions); found >= 0) action = found;
    }
    if (rc == kTooLong) {
        args::fail_too_long(book.log, charset, list, position, args::kArgumentMax);
        return Decision::Refused;
    }
    if (action >= 0) return action == kSave ? Decision::Save : Decision::Release;
    if (!any_word) return Decision::Release;
    fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(first_word)});
    return Decision::Refused;
}

constexpr ResultRule kSaveResults[] = {
    {kCannotOpen, kCannotWriteTemp, Msg::ExcelFileWrite, true},
    {kCannotWriteTemp, kCannotWriteTemp, Msg::ExcelFileWrite, true},
    {kEntryWriteFailed, kCannotWriteTemp, Msg::ExcelFileWrite, true},
    {kTooLong, kDoesNotFit, Msg::ExcelFileWrite, true},
    {kUnsupportedFile, kUnsupportedFile, Msg::ExcelFileWrite, true},
    {kNoMemory, kNoMemory, Msg::OutOfMemory, true},
    {kBadArgument, kBadArgument, Msg::TemplateAddSheet, true},
    {kAnyOtherResult, kFailed, Msg::ExcelFileWrite, true},
};

// A book read from .xls is saved as a package only under a package's name:
// written under its own name, the package would destroy the .xls it came from.
bool may_save_as(const XLS_BOOK& book, const std::string& output) {
    return book.file_type != kFileTypeXls || ends_with_ignoring_case(output, ".xlsx") ||
           ends_with_ignoring_case(output, ".xlsm");
}

// A conditional rule still missing what its kind needs cannot be written
// whole: the save is refused naming the rule's sheet and target, before
// anything is written, and the book stays open.
int check_conditional_rules(XLS_BOOK& book) {
    const model::Workbook& model = work_area(book)->book;
    const model::ConditionalRule* rule = model::first_incomplete_rule(model.conditional_formats);
    if (rule == nullptr) return 0;
    std::string target;
    for (const XLS_RECT& area : rule->areas) target += (target.empty() ? "" : ",") + area_reference(area, false);
    const bool known_sheet = rule->sheet >= 0 && rule->sheet < static_cast<int32_t>(model.sheets.size());
    const std::string where = (known_sheet ? model.sheets[rule->sheet].name + "!" : std::string()) + target;
    return fail(book, kBadArgument, Msg::IncompleteConditional, {std::string_view(quoted(enc::kUtf8, where))});
}

}  // namespace

int close_book(XLS_BOOK& book, const char* list) {
    const bool open = work_area(book) != nullptr;
    const Decision decision = list == nullptr ? Decision::Release : decide(book, list);
    if (decision == Decision::Refused) return book.log.error_code;
    // Nothing can be saved from a record that was never opened, is closed
    // already, or is a copy of a record whose book was released.
    if (decision == Decision::Save && !open) {
        release_book(book);
        return fail(book, kBadArgument, Msg::BookNotOpen);
    }
    if (decision == Decision::Release) {
        release_book_and_memory_files(book, {});
        return 0;
    }
    const std::string output = book.file_name;
    if (!may_save_as(book, output))
        return fail(book, kBadArgument, Msg::UnsupportedFile, {std::string_view(quoted(enc::kUtf8, output))});
    if (int rc = check_conditional_rules(book)) return rc;
    int rc;
    if (flag_on(book, XLS_FLAG_TEMPLATE_MODE)) {
        rc = tob_update_excel2007(book, output);
    } else {
        mem::mfreeall();
        rc = tob_create_excel2007(book, output);
    }
    // A failed save leaves the book open; the writer's message stays when it wrote one.
    if (rc != 0)
        return report_lower_result(book.log, rc, kSaveResults, quoted(enc::kUtf8, output), book.log.error_info);
    release_book_and_memory_files(book, output);
    return 0;
}

}  // namespace tova::writer
