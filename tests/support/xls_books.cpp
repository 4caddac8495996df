/*
 * Wraps a zeroed book record and a scratch directory so a test can write .xls bytes to disk, open
 * them with TOVA_open_book and read back sheets, cells and the error message from the book's work
 * area. The lookups go through the work area that opening creates. sheet_name and the
 * shared-string path of text use it without checking it exists, so they belong after a successful
 * open.
 */
#include "support/xls_books.hpp"

#include <filesystem>
#include <fstream>

#include "book/work_area.hpp"
#include "model/cell_store.hpp"

namespace tova::test {

XlsBookFixture::XlsBookFixture(const std::string& scratch_name) : dir(make_scratch_dir(scratch_name)) {}

XlsBookFixture::~XlsBookFixture() {
    // The book is freed before the directory holding its file is deleted; left to member
    // destruction, it would go only after this body ran.
    book.reset();
    std::filesystem::remove_all(dir);
}

std::string XlsBookFixture::write(const std::string& name, const Bytes& bytes) const {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

int XlsBookFixture::open(const Bytes& file, const std::string& more) {
    // Each call rewrites book.xls in the scratch directory, so a later open replaces the earlier
    // file; `more` is appended after the quoted path.
    return open_list("MODE=READ CHARSET=UTF8 BOOK=\"" + write("book.xls", file) + "\" " + more);
}

std::string XlsBookFixture::message() const { return utf8_of_sjis(book->log.error_info); }

int XlsBookFixture::sheets() const { return TOVA_sheet_num(book.get()); }

std::string XlsBookFixture::sheet_name(int sheet) const { return work_area(*book)->book.sheets.at(sheet).name; }

const model::Cell* XlsBookFixture::cell(int sheet, int row, int column) const {
    const WorkArea* area = work_area(*book);
    // A book never opened, or a sheet index past the end, gives nullptr instead of throwing.
    if (area == nullptr || sheet >= static_cast<int>(area->book.sheets.size())) return nullptr;
    return model::find_cell(area->book.sheets[sheet], row, column);
}

std::string XlsBookFixture::text(int sheet, int row, int column) const {
    const model::Cell* found = cell(sheet, row, column);
    if (found == nullptr) return "";
    // Shared-string cells hold only an index into the book's string table; at() throws when the
    // index is beyond it.
    if (found->kind == model::kSharedString) return std::string(work_area(*book)->book.strings.at(found->value.string_index));
    return model::cell_value_text(*found);
}

}  // namespace tova::test
