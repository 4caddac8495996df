#include "book/book_lifecycle.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "book/work_area.hpp"
#include "model/styles.hpp"
#include "platform/mfile.hpp"
#include "platform/qfs.hpp"
#include "platform/zip_package.hpp"

namespace tova {
namespace {

template <size_t N>
void set_text(char (&field)[N], const char* text) {
    std::strncpy(field, text, N - 1);
    field[N - 1] = '\0';
}

constexpr unsigned char kDefaultFlags[XLS_FLAG_COUNT] = {
    XLS_ON,  XLS_OFF, XLS_OFF, XLS_OFF, XLS_ON,  XLS_OFF, XLS_ON,  XLS_OFF, XLS_OFF, XLS_OFF,
    XLS_OFF, XLS_OFF, XLS_OFF, XLS_OFF, XLS_OFF, XLS_OFF, XLS_OFF, XLS_OFF, XLS_OFF,
};

}  // namespace

void initialise_book(XLS_BOOK& book, int file_type) {
    book.reserved0 = 0;
    book.window_x = 10;
    book.window_y = 10;
    book.window_height = 10000;
    book.window_width = 18000;
    std::memcpy(book.flags, kDefaultFlags, sizeof kDefaultFlags);
    book.streamed_row = 0;
    book.sst_in_memory = 0;
    book.max_rows = file_type == kFileTypeXls ? 65536 : 1048576;
    book.max_columns = file_type == kFileTypeXls ? 256 : 16384;
    book.max_cell_chars = 32768;
    book.max_string_bytes = 65534;
    book.file_type = file_type;
    book.target_version = file_type;
    set_text(book.company, "MyCompany");
    set_text(book.creator, "MyName");
    book.manager[0] = book.title[0] = book.subject[0] = book.keywords[0] = book.description[0] = '\0';
    book.thumbnail_path[0] = '\0';
    book.log.reserved = 0;
    book.log.debug = 0;
    book.cur_sheet = book.cur_row = book.cur_column = 0;
    std::memset(&book.registries, 0, sizeof book.registries);
    book.name_list = nullptr;
    // A book read from .xls takes its cell formats from the file.
    if (file_type != kFileTypeXls) {
        initialise_styles(book);
    } else {
        model::initialise_fonts_and_fills(styles_of(book));
        book.builtin_font = styles_of(book).hyperlink_font;
    }
}

void initialise_styles(XLS_BOOK& book) {
    model::StyleRegistry& styles = styles_of(book);
    model::initialise_styles(styles);
    book.builtin_font = styles.hyperlink_font;
    std::copy(std::begin(styles.builtin_xf), std::end(styles.builtin_xf), book.builtin_xf);
}

void reset_book(XLS_BOOK& book, int file_type) {
    model::Workbook& workbook = work_area(book)->book;
    const int32_t charset = workbook.charset;
    workbook = model::Workbook{};
    workbook.charset = charset;
    initialise_book(book, file_type);
}

void release_book(XLS_BOOK& book) {
    // A copy of a record whose book was released names files that are no longer its own.
    WorkArea* area = work_area(book);
    const bool owns_files = area != nullptr;
    // Moved, not copied: releasing needs no memory.
    std::string owned_dir = owns_files ? std::move(area->temp_directory) : std::string();
    destroy_work_area(book);  // closes and deletes the temporary files with the tables
    if (!owned_dir.empty()) qfs::qfs_rmtree(owned_dir);
    if (owns_files && book.temp_workbook_path[0] != '\0') ::unlink(book.temp_workbook_path);
    book.temp_workbook_path[0] = '\0';
    std::memset(&book.registries, 0, sizeof book.registries);
    book.name_list = nullptr;
    book.cur_sheet = 0;
}

void release_book_and_memory_files(XLS_BOOK& book, const std::string& keep_archive) {
    // A package saved into memory is what the caller asked for: it stays, for a
    // following READ_MEMORY opening; the book's other memory files go with it.
    if (WorkArea* area = work_area(book); area != nullptr && !keep_archive.empty() && !zip::archive_on_disk())
        mem::publish(area->memory, keep_archive);
    release_book(book);
}

void discard_book(XLS_BOOK& book) {
    book.log.error_code = 0;
    release_book(book);
}

}  // namespace tova
