// Opening .xls files built by a test and looking at what the book holds.
#pragma once

#include <string>

#include "model/cell.hpp"
#include "support/test_support.hpp"
#include "support/xls_fixtures.hpp"

namespace tova::test {

class XlsBookFixture {
public:
    explicit XlsBookFixture(const std::string& scratch_name);
    ~XlsBookFixture();

    // Writes the bytes as a file of the scratch directory; its path.
    std::string write(const std::string& name, const Bytes& bytes) const;
    // Opens an .xls of these bytes with MODE=READ and any more arguments.
    int open(const Bytes& file, const std::string& more = {});
    int open_list(const std::string& list) { return TOVA_open_book(book.get(), list.c_str()); }

    std::string message() const;
    int sheets() const;
    std::string sheet_name(int sheet) const;
    const model::Cell* cell(int sheet, int row, int column) const;
    // The value text of a cell ("" when missing); shared strings by their text.
    std::string text(int sheet, int row, int column) const;

    std::string dir;
    BookPtr book = make_zeroed_book();
};

}  // namespace tova::test
