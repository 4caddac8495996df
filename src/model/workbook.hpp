// Everything a book holds besides its C record: sheets, strings, variables.
#pragma once

#include <string>
#include <vector>

#include "model/conditional_format.hpp"
#include "model/defined_names.hpp"
#include "model/drawing.hpp"
#include "model/package_book.hpp"
#include "model/shared_strings.hpp"
#include "model/sheet.hpp"
#include "model/sheet_objects.hpp"
#include "model/styles.hpp"
#include "model/variables.hpp"

namespace tova::model {

// A merged block of cells on one sheet.
struct MergedRange {
    int32_t sheet = 0;
    XLS_RECT area{};
};

// Kinds of data validation.
enum ValidationKind : int32_t {
    kValidList = 0,
    kValidWhole = 1,
    kValidDecimal = 2,
    kValidDate = 3,
    kValidTime = 4,
    kValidTextLength = 5,
};

// The most characters a list rule's choices may have, as its formula holds them.
constexpr size_t kMaxValidationListCharacters = 255;

// A data validation rule on a rectangle of one sheet.
struct Validation {
    int32_t kind = kValidList;
    int32_t sheet = 0;
    XLS_RECT area{};
    int32_t op = 0;          // 0 between, 1 not between, 2 equal, 3 not equal, 4 >, 5 <, 6 >=, 7 <=
    double minimum = 0;      // dates as serial days, times as fractions of a day
    double maximum = 0;
    // Which bounds were given: an operator that compares with one value takes the one given.
    bool minimum_given = false;
    bool maximum_given = false;
    // kValidList: the choices as written, comma-separated, UTF-8; or, after a
    // leading "=", a formula (a range) that gives them.
    std::string list;

    bool one_value() const { return op >= 2; }
    // The value a one-value operator compares with: the bound given (both
    // given: MAX for < and <=, else MIN).
    double single_bound() const {
        const bool upper = op == 5 || op == 7;
        if (maximum_given && (upper || !minimum_given)) return maximum;
        return minimum;
    }
};

struct Workbook {
    int32_t charset = 1;  // of the caller's texts: 1 Shift-JIS, 2 EUC-JP, 3 UTF-8
    std::vector<Sheet> sheets;
    SharedStrings strings;
    Variables variables;
    StyleRegistry styles;
    std::vector<MergedRange> merges;
    std::vector<Validation> validations;
    std::vector<DrawingObject> drawings;
    std::vector<Comment> comments;
    std::vector<Table> tables;
    std::vector<SparklineGroup> sparklines;
    std::vector<Control> controls;
    std::vector<ConditionalRule> conditional_formats;  // in the order given: their priority on each sheet
    std::vector<DefinedName> names;
    std::string write_password;  // BOOK.WRITE_PASSWORD, empty for none
    bool date1904 = false;       // serials count days from 1904-01-01 (a package's workbookPr)
    // The members of the package the book was read from, in archive order;
    // those not regenerated on saving wait in memory files of the same names.
    std::vector<std::string> package_members;
    PackageBook package;
};

}  // namespace tova::model
