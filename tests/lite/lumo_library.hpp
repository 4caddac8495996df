// A loaded copy of lumo_api with its functions looked up by name, so a test can
// start from the zero-filled book of a freshly loaded library, or drive the
// same code linked against the stand-in main library.
#pragma once

#include <string>

#include "lumo_api.h"

#define LUMO_FUNCTIONS(X)                                                                                            \
    X(open_book) X(open_template) X(read_book) X(open_sheet) X(open_sheet2) X(sheet_name) X(sheet_num) X(row_num)    \
    X(column_num) X(put_values) X(get_cell) X(get_format_cell) X(save_book) X(scrap_book) X(cell_name) X(cell_range) \
    X(error_code) X(error_mesg)

namespace tova::test {

class LumoLibrary {
public:
    // Loads the library at `path` privately (RTLD_LOCAL), so several copies coexist.
    explicit LumoLibrary(const std::string& path);
    ~LumoLibrary();
    LumoLibrary(const LumoLibrary&) = delete;
    LumoLibrary& operator=(const LumoLibrary&) = delete;

    // A symbol of the library or of what it loaded.
    void* symbol(const char* name) const;
    // The message error_mesg gives, in UTF-8.
    std::string message() const;

#define LUMO_MEMBER(name) decltype(&::name) name;
    LUMO_FUNCTIONS(LUMO_MEMBER)
#undef LUMO_MEMBER

private:
    void* handle_;
};

// The built lumo_api copied into `dir` beside a link to the built main
// library, so that loading it gives a book never touched before.
std::string fresh_lumo_copy(const std::string& dir);

}  // namespace tova::test
