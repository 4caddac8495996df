#include "support/decompiled_book.hpp"

#include <fstream>
#include <sstream>

namespace tova::test {

BookPtr book_of_statements(const std::string& path, const std::vector<std::string>& lines, std::string& failures) {
    BookPtr book = make_zeroed_book();
    const std::string open = "CHARSET=UTF8 BOOK=\"" + path + "\"";
    if (TOVA_open_book(book.get(), open.c_str()) != 0) failures += "open: " + utf8_of_sjis(book->log.error_info);
    for (const std::string& line : lines)
        if (TOVA_put_values(book.get(), line.c_str()) != 0)
            failures += line + ": " + utf8_of_sjis(book->log.error_info) + "\n";
    return book;
}

std::string decompiled(XLS_BOOK& book, decompile::Language language) {
    std::string out;
    decompile::decompile_book(book, language, out);
    return out;
}

std::string statements_only(const std::string& file) {
    std::istringstream in(file.starts_with("\xEF\xBB\xBF") ? file.substr(3) : file);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with('!')) out += line + "\n";
    return out;
}

std::vector<std::string> comment_lines(const std::string& file) {
    std::istringstream in(file.starts_with("\xEF\xBB\xBF") ? file.substr(3) : file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (line.starts_with('!')) out.push_back(line);
    return out;
}

BookPtr book_of_statement_file(const std::string& statements, const std::string& file_path,
                               const std::string& book_path, std::string& failure) {
    std::ofstream(file_path, std::ios::binary) << statements;
    BookPtr book = make_zeroed_book();
    const std::string open = "CHARSET=UTF8 BOOK=\"" + book_path + "\"";
    if (TOVA_open_book(book.get(), open.c_str()) != 0) failure = "open: " + utf8_of_sjis(book->log.error_info);
    const std::string read = "FILE=\"" + file_path + "\" CHARSET=SJIS";
    if (TOVA_read_file(book.get(), read.c_str()) != 0) failure = utf8_of_sjis(book->log.error_info);
    return book;
}

}  // namespace tova::test
