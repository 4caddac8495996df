// TEMPLATE: the book is rebuilt from a template package, or left as it was.
#include <memory>
#include <string>

#include "book/book_lifecycle.hpp"
#include "book/work_area.hpp"
#include "kernel/flags.hpp"
#include "kernel/lower_results.hpp"
#include "platform/ascii.hpp"
#include "platform/encoding.hpp"
#include "platform/file_type.hpp"
#include "property/applier_support.hpp"
#include "reader/readers.hpp"

namespace tova::property {
namespace {

constexpr ResultRule kTemplateReadResults[] = {
    {kCannotOpen, kCannotOpen, Msg::ExcelFileOpen},
    {kReadFailed, kCannotOpen, Msg::ExcelFileOpen},
    {kNoMemory, kNoMemory, Msg::OutOfMemory},
    {kUnsupportedFile, kUnsupportedFile, Msg::UnsupportedFile, true},
    {kAnyOtherResult, kFailed, Msg::ExcelFileOpen, true},
};

// The book's record and tables as they were before the package was read:
// put back unless the read succeeded, so that a book whose template could not
// be read is the same new book as before (never in template mode without a
// package behind it).
class BookSnapshot {
public:
    explicit BookSnapshot(XLS_BOOK& book)
        : book_(book), record_(std::make_unique<XLS_BOOK>(book)), tables_(std::move(work_area(book)->book)) {
        model::Workbook& fresh = work_area(book)->book;
        fresh = model::Workbook{};
        fresh.charset = tables_.charset;
    }
    ~BookSnapshot() {
        if (!kept_) restore();
    }
    BookSnapshot(const BookSnapshot&) = delete;
    BookSnapshot& operator=(const BookSnapshot&) = delete;

    void keep() { kept_ = true; }
    void restore() {
        work_area(book_)->book = std::move(tables_);
        book_ = *record_;
        kept_ = true;
    }

private:
    XLS_BOOK& book_;
    std::unique_ptr<XLS_BOOK> record_;
    model::Workbook tables_;
    bool kept_ = false;
};

}  // namespace

int apply_template(StatementContext& c) {
    XLS_BOOK& book = c.book;
    std::string path = c.value.utf8();  // file names are UTF-8 here
    if (!ends_with_ignoring_case(path, ".xlsx")) path += ".xlsx";
    const std::string shown = quoted(enc::kUtf8, path);
    int type = kTypeUnknown;
    if (probe_file_type(kProbeDiskFile, path.c_str(), type) != 0)
        return fail(book, kCannotOpen, Msg::ExcelFileOpen, {std::string_view(shown)});
    if (type != kTypeXlsx) return fail(book, kCannotOpen, Msg::UnsupportedFile, {std::string_view(shown)});

    // The reader fills a book as the opening call leaves it: no sheets, the initial styles.
    BookSnapshot snapshot(book);
    initialise_styles(book);
    book.cur_sheet = 0;
    set_flag(book, XLS_FLAG_TEMPLATE_MODE, true);
    book.log.error_info[0] = '\0';
    const int rc = reader::tob_read_excel2007(book, path, false);
    if (rc == 0) {
        snapshot.keep();
        c.selected_sheet = 0;
        return 0;
    }
    const std::string reader_message = book.log.error_info;
    snapshot.restore();
    return report_lower_result(book.log, rc, kTemplateReadResults, shown, reader_message);
}

}  // namespace tova::property
