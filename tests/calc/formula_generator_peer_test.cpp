// Random formulas over every computed function and operator, nested, over
// numbers, texts, truth values, blanks and errors on several sheets: every
// cached result equals what LibreOffice computes from the same book without
// cached values, or the formula is left uncached (and those stay few).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "book/work_area.hpp"
#include "calc/recalc.hpp"
#include "model/cell_store.hpp"
#include "model/formula_syntax.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// The same formulas every run; TOVA_FORMULA_SEED asks for others, formulas nobody has looked at yet.
unsigned seed() {
    static const unsigned chosen = [] {
        const char* asked = std::getenv("TOVA_FORMULA_SEED");
        return asked != nullptr ? static_cast<unsigned>(std::strtoul(asked, nullptr, 10)) : 20261213u;
    }();
    return chosen;
}
// At least 20,000 formulas a run; TOVA_GENERATED_FORMULAS asks for another count.
int formula_count() {
    static const int count = [] {
        const char* asked = std::getenv("TOVA_GENERATED_FORMULAS");
        return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : 20000;
    }();
    return count;
}
constexpr int kDataRows = 12;

// A formula as a statement's quoted value writes it: its quotes doubled.
std::string statement_for(const std::string& cell, const std::string& formula) {
    std::string value;
    for (char c : formula) value += c == '"' ? std::string("\"\"") : std::string(1, c);
    return cell + "=\"=" + value + "\"";
}

// The classes of formulas where LibreOffice is known to compute otherwise
// than the spreadsheet application, each with a case checked by hand against
// the application's documentation (the same cases are computed in the
// function tests). A formula LibreOffice computes otherwise counts as a known
// departure only when computing it under these departures gives exactly
// LibreOffice's value; any other difference is a fault.
struct KnownDeparture {
    const char* what;
    const char* formula;      // over A1 holding TRUE, A2 the number 3, A3 #DIV/0! and B4 #N/A
    const char* application;  // hand-checked
    const char* office;       // under the departures; none where only LibreOffice's showing differs
    bool office_unmodelled = false;  // LibreOffice's value is its own way, not modelled under the departures
};
constexpr KnownDeparture kKnownDepartures[] = {
    // The application has a type of its own for truth values: SUM, COUNT and AVERAGE leave them out of ranges,
    // they compare above every number and text, and they join texts as TRUE and FALSE.
    {"truth values are numbers", "COUNT(A1:A2)", "1", "2"},
    {"truth values are numbers", "\"a\"&A1", "aTRUE", "a1"},
    // Books the application saved cache AND("1",1) as #VALUE!: a number text is no truth value to it.
    {"truth values are numbers", "IF(\"1\",2,3)", "#VALUE!", "2"},
    // SUM's documentation: numbers written as text typed directly into the list of arguments are counted.
    {"aggregates refuse number texts given directly", "SUM(\"3\",1)", "4", "#VALUE!"},
    // Lookups match by type: a number written as text is not found among numbers (the documented cause of #N/A).
    {"lookups read number texts as numbers", "MATCH(\"3\",A1:A2,0)", "#N/A", "2"},
    // Arguments are read first to last: the text fails before the division would (shown by same_as_office).
    {"the later argument's error comes out", "MOD(\"x\",0)", "#VALUE!", nullptr},
    // A lookup that finds an empty cell gives an empty value, shown 0 (shown empty by LibreOffice).
    {"empty cells found show as nothing", "VLOOKUP(3,A2:B2,2,FALSE)", "0", nullptr},
    // The application reads a range row by row: its first error is the first in reading order.
    {"ranges are read column by column", "SUM(A1:B4)", "#DIV/0!", nullptr, true},
    {"ranges are read column by column", "AND(A1:B4)", "#DIV/0!", nullptr, true},
    // 0^0 is #NUM!, and 0 to a negative power a division by 0 (LibreOffice's error code shows otherwise).
    {"0^0 is 1", "0^0", "#NUM!", "1"},
    {"0^0 is 1", "POWER(0,-1)", "#DIV/0!", nullptr},
    // ATAN2's documentation: both coordinates 0 is #DIV/0!.
    {"the angle of the origin is 0", "ATAN2(0,0)", "#DIV/0!", "0"},
    // Of arguments holding different errors, the application gives the first.
    {"the later argument's error comes out", "CONCATENATE(A3,B4)", "#DIV/0!", nullptr, true},
    // The rows of a range are an array; a function or operator reading one value reads its first.
    {"arrays are computed element by element", "IF(ROW(A2:A3),CHOOSE(2,A1,A2))", "3", nullptr, true},
    {"arrays are computed element by element", "ROW(A2:A3)^\"x\"", "#VALUE!", nullptr, true},
    // Wildcards match texts only: COUNTIF's documentation counts the cells holding any text with "*", and books
    // the application saved cache COUNTIF of the number 12342 and "1*2" as 0.
    {"patterns meet numbers as texts", "COUNTIF(A1:A2,\"*\")", "0", "2"},
    {"patterns meet numbers as texts", "MATCH(\"?\",A1:A2,0)", "#N/A", "2"},
    // Every row where each criterion is met counts: "" meets the empty C1:C2 (books the application saved cache
    // COUNTIF of an empty cell and "" as 1), "<>" the filled A1:A2.
    {"COUNTIFS leaves out empty cells", "COUNTIFS(C1:C2,\"\",A1:A2,\"<>\")", "2", nullptr, true},
};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::string formula() { return any(3); }

    // Values of the data sheets: every kind, blanks left out.
    std::string data_value() {
        static const char* const kValues[] = {"1", "2", "3", "-4", "0", "2.5", "-0.75", "10", "100", "7",
                                              "abc", "Apple", "apple", "Zed", "\"x y\"", "\"=TRUE()\"",
                                              "\"=FALSE()\"", "\"=1/0\"", "\"=#N/A\"", "12.5"};
        return kValues[pick(std::size(kValues))];
    }

private:
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

    std::string sheet() { return chance(70) ? "Data!" : "'Other Data'!"; }
    std::string column() { return std::string(1, static_cast<char>('A' + pick(4))); }
    std::string cell() { return sheet() + column() + std::to_string(1 + pick(kDataRows + 2)); }
    std::string column_range() {
        const std::string c = column();
        const size_t first = 1 + pick(kDataRows / 2);
        return sheet() + c + std::to_string(first) + ":" + c + std::to_string(first + 1 + pick(kDataRows / 2));
    }
    // The same rows of a column, maybe another: Data!C3:C7 beside Data!B3:B7.
    std::string beside(const std::string& range) {
        const size_t bang = range.rfind('!');
        std::string cells = range.substr(bang + 1);
        cells[0] = cells[cells.find(':') + 1] = static_cast<char>('A' + pick(4));
        return range.substr(0, bang + 1) + cells;
    }
    std::string table() {
        const size_t first = 1 + pick(4);
        return sheet() + "A" + std::to_string(first) + ":D" + std::to_string(first + 4 + pick(6));
    }
    std::string number_literal() {
        static const char* const kNumbers[] = {"0", "1", "2", "3", "-1", "0.5", "2.5", "10", "1.5E2", "7", "0.25", "100"};
        return kNumbers[pick(std::size(kNumbers))];
    }
    std::string text_literal() {
        static const char* const kTexts[] = {"\"abc\"", "\"ABC\"", "\"\"", "\"apple\"", "\"x y\"", "\"Zed\"", "\"3\""};
        return kTexts[pick(std::size(kTexts))];
    }

    // A value looked up or met: sometimes a pattern.
    std::string sought() {
        static const char* const kPatterns[] = {"\"a*\"", "\"*E*\"", "\"?pple\"", "\"Z?d\"", "\"*\"", "\"~*\"", "\"??\""};
        return chance(25) ? kPatterns[pick(std::size(kPatterns))] : atom();
    }

    std::string atom() {
        switch (pick(6)) {
            case 0: case 1: return number_literal();
            case 2: return text_literal();
            case 3: return chance(50) ? "TRUE" : "FALSE";
            default: return cell();
        }
    }

    std::string number(int depth) {
        if (depth <= 0) return chance(50) ? number_literal() : cell();
        return any(depth);
    }

    std::string any(int depth) {
        if (depth <= 0 || chance(25)) return atom();
        const int d = depth - 1;
        switch (pick(12)) {
            case 0: {
                static const char* const kOps[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<", ">", "<=", ">="};
                return number(d) + kOps[pick(std::size(kOps))] + number(d);
            }
            case 1: return chance(50) ? "-" + number(d) : number(d) + "%";
            case 2: return "(" + any(d) + ")";
            default: return call(d);
        }
    }

    std::string call(int d) {
        switch (pick(14)) {
            case 0: {
                static const char* const kOne[] = {"ABS", "INT", "SIGN", "SQRT", "EVEN", "ODD", "TRUNC", "NOT", "N", "T",
                                                   "ISNUMBER", "ISTEXT", "ISERROR", "ISERR", "ISNA", "ISLOGICAL", "LEN",
                                                   "UPPER", "LOWER", "TRIM", "SIN", "ATAN", "FACT", "RADIANS"};
                return std::string(kOne[pick(std::size(kOne))]) + "(" + any(d) + ")";
            }
            case 1: {
                static const char* const kTwo[] = {"MOD", "POWER", "QUOTIENT", "ROUND", "ROUNDUP", "ROUNDDOWN", "TRUNC",
                                                   "IFERROR", "IFNA", "EXACT", "LEFT", "RIGHT", "REPT", "ATAN2"};
                const std::string f = kTwo[pick(std::size(kTwo))];
                const std::string second = f == "REPT" ? std::to_string(pick(4)) : number(d);
                return f + "(" + any(d) + "," + second + ")";
            }
            case 2: {
                static const char* const kAggregates[] = {"SUM", "PRODUCT", "AVERAGE", "COUNT", "COUNTA", "MIN", "MAX",
                                                          "AND", "OR", "XOR", "SUMSQ"};
                std::string args = chance(60) ? column_range() : table();
                if (chance(40)) args += "," + number(d);
                return std::string(kAggregates[pick(std::size(kAggregates))]) + "(" + args + ")";
            }
            case 3: return "IF(" + any(d) + "," + any(d) + (chance(70) ? "," + any(d) : "") + ")";
            case 4: return "CHOOSE(" + std::to_string(1 + pick(3)) + "," + any(d) + "," + any(d) + "," + any(d) + ")";
            case 5: return "MID(" + any(d) + "," + std::to_string(1 + pick(4)) + "," + std::to_string(pick(4)) + ")";
            case 6: return "CONCATENATE(" + any(d) + "," + any(d) + ")";
            case 7: return "VLOOKUP(" + sought() + "," + table() + "," + std::to_string(1 + pick(4)) + ",FALSE)";
            case 8: return "HLOOKUP(" + sought() + "," + table() + "," + std::to_string(1 + pick(4)) + ",0)";
            case 9: return "MATCH(" + sought() + "," + column_range() + ",0)";
            case 10: return "INDEX(" + table() + "," + std::to_string(1 + pick(5)) + "," + std::to_string(1 + pick(4)) + ")";
            case 11: {
                static const char* const kCriteria[] = {"1", "\">2\"", "\"<=0\"", "\"abc\"", "\"apple\"", "\">=2.5\"", "\"=7\"", "TRUE",
                                                        "\"<>\"", "\"\"", "\"=\"", "\"<>abc\"", "\"a*\"", "\"=?pple\"",
                                                        "\"<>*e*\"", "\"*\"", "\"<>7\""};
                const std::string range = column_range();
                // Sometimes an empty cell, which asks for 0.
                const std::string criterion = chance(10) ? sheet() + column() + std::to_string(kDataRows + 1 + pick(2))
                                                         : kCriteria[pick(std::size(kCriteria))];
                const std::string other = beside(range);
                const std::string second = kCriteria[pick(std::size(kCriteria))];
                switch (pick(6)) {
                    case 0: return "COUNTIF(" + range + "," + criterion + ")";
                    case 1: return "SUMIF(" + range + "," + criterion + (chance(50) ? "," + other : "") + ")";
                    case 2: return "AVERAGEIF(" + range + "," + criterion + ")";
                    case 3: return "COUNTIFS(" + range + "," + criterion + "," + other + "," + second + ")";
                    case 4: return "SUMIFS(" + other + "," + range + "," + criterion + ")";
                    default: return "AVERAGEIFS(" + other + "," + range + "," + criterion + "," + range + "," + second + ")";
                }
            }
            case 12: {
                static const char* const kPositions[] = {"ROW", "COLUMN", "ROWS", "COLUMNS"};
                return std::string(kPositions[pick(std::size(kPositions))]) + "(" + (chance(50) ? cell() : table()) + ")";
            }
            default: return "ISBLANK(" + cell() + ")";
        }
    }

    std::mt19937 random_;
};

// The data sheets and the generated formulas, the same for the same seed.
void fill_book(XLS_BOOK* book, std::map<std::string, std::string>& placed) {
    Generator generator(seed());
    for (const char* name : {"SHEET_NAME=Data", "SHEET_NAME=\"Other Data\""}) {
        ASSERT_EQ(TOVA_open_sheet(book, name), 0);
        for (int r = 1; r <= kDataRows; ++r)
            for (char c = 'A'; c <= 'D'; ++c) {
                if (r % 5 == 3 && c == 'B') continue;  // blanks
                const std::string statement = std::string(1, c) + std::to_string(r) + "=" + generator.data_value();
                ASSERT_EQ(TOVA_put_values(book, statement.c_str()), 0) << statement;
            }
    }
    ASSERT_EQ(TOVA_open_sheet(book, "SHEET_NAME=Generated"), 0);
    for (int k = 0; k < formula_count(); ++k) {
        char name[16];
        TOVA_cell_name(k / 20 + 1, k % 20 + 1, name);
        const std::string formula = generator.formula();
        placed[std::string("Generated!") + name] = formula;
        const std::string statement = statement_for(name, formula);
        ASSERT_EQ(TOVA_put_values(book, statement.c_str()), 0) << statement << ": " << test::utf8_of_sjis(book->log.error_info);
    }
}

// The results of the generated formulas computed under LibreOffice's known
// departures, as its CSV export writes them, by cell.
std::map<std::string, std::string> results_under_departures() {
    auto book = test::make_zeroed_book();
    std::map<std::string, std::string> placed, results;
    EXPECT_EQ(TOVA_open_book(book.get(), "CHARSET=UTF8"), 0);
    fill_book(book.get(), placed);
    EXPECT_EQ(calc::recalculate_under(*book, calc::Departures{true, true, true, true, true, true, true, true, true, true, true}), 0);
    const model::Sheet& sheet = work_area(*book)->book.sheets.back();
    for (int k = 0; k < formula_count(); ++k) {
        const model::Cell* cell = model::find_cell(sheet, k / 20, k % 20);
        if (cell == nullptr || cell->kind != model::kFormulaResult) continue;
        char name[16];
        TOVA_cell_name(k / 20 + 1, k % 20 + 1, name);
        const bool truth = cell->formula_attributes() == "t=\"b\"";
        results[std::string("Generated!") + name] =
            truth ? (cell->formula_result() == "1" ? "TRUE" : "FALSE") : std::string(cell->formula_result());
    }
    return results;
}

bool read_number(const std::string& text, double& number) {
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return false;
    if (*end == '%' && end[1] == '\0') number /= 100;  // LibreOffice writes a percentage with its sign
    return *end == '\0' || (*end == '%' && end[1] == '\0');
}

bool is_error_text(const std::string& text) { return text.rfind("#", 0) == 0 || text.rfind("Err:", 0) == 0; }

// How LibreOffice shows what the model under its departures computes: a
// result of a truth value's format as TRUE (any number but 0) or FALSE; an
// empty cell a lookup found as nothing; a percentage with its sign. Where two
// arguments fail it reports the error of the one it reads first (the last),
// or an error code of its own (Err:502, Err:504) where the application has
// an error value.
bool same_as_office(const std::string& ours, const std::string& office) {
    if (ours == office) return true;
    if (is_error_text(ours) && is_error_text(office)) return true;
    double number = 0.0, theirs = 0.0;
    if (!read_number(ours, number)) return false;
    if (office == "TRUE" || office == "FALSE") return (number != 0.0) == (office == "TRUE");
    if (office.empty()) return number == 0.0;
    if (!read_number(office, theirs)) return false;
    // LibreOffice writes at most 20 decimals: a smaller number shows only its first digits.
    const size_t point = office.find('.');
    const double last_place = point != std::string::npos && office.size() - point - 1 >= 20 ? 0.5e-20 : 0.0;
    return std::fabs(number - theirs) <= std::fmax(1e-12 * std::fmax(std::fabs(number), std::fabs(theirs)), last_place);
}

TEST(FormulaGeneratorPeer, CachedValuesAgreeWithLibreOffice) {
    const std::string dir = test::make_scratch_dir("formula-generator");
    const std::string path = dir + "/generated.xlsx";
    auto book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 BOOK=\"" + path + "\"").c_str()), 0);
    std::map<std::string, std::string> placed;
    fill_book(book.get(), placed);
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << test::utf8_of_sjis(book->log.error_info);

    test::CommandResult run = test::office_recalc(dir, path);
    if (run.status == 77) GTEST_SKIP() << "LibreOffice is not run here (missing, or a sanitizer build)";
    const std::map<std::string, std::string> departing = results_under_departures();
    int uncached = 0, agree = 0, departures = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
        if (f.size() != 5 || placed.find(f[0]) == placed.end()) continue;
        placed.erase(f[0]);
        if (f[1] == "uncached") {
            ++uncached;
            if (std::getenv("TOVA_SHOW_UNCACHED") != nullptr) std::printf("uncached =%s\t%s\n", f[4].c_str(), f[3].c_str());
            continue;
        }
        if (f[1] == "agree") {
            ++agree;
            continue;
        }
        // Where the model under the departures gives up, LibreOffice computes the formula its own way.
        auto under = departing.find(f[0]);
        if (under == departing.end() || same_as_office(under->second, f[3]))
            ++departures;
        else ADD_FAILURE() << f[0] << " =" << f[4] << ": ours " << f[2] << ", LibreOffice " << f[3] << (under != departing.end() ? ", under its departures " + under->second : std::string());
    }
    EXPECT_EQ(agree + departures + uncached, formula_count())
        << "formulas the comparison did not report, the first " << (placed.empty() ? "" : placed.begin()->first + " =" + placed.begin()->second);
    std::printf("[ generated ] %d formulas, seed %u: %d agree with LibreOffice, %d differ by its known departures, "
                "%d uncached (%.2f%%)\n",
                formula_count(), seed(), agree, departures, uncached, 100.0 * uncached / formula_count());
    EXPECT_LT(uncached, formula_count() / 40) << "more than 2.5% of the formulas left uncached";
    std::filesystem::remove_all(dir);
}

// Each known departure's hand-checked case, computed by both.
TEST(FormulaGeneratorPeer, KnownDeparturesHoldTheirHandCheckedValues) {
    for (const KnownDeparture& d : kKnownDepartures) {
        for (bool departing : {false, true}) {
            auto book = test::make_open_book(1);
            model::Sheet& sheet = work_area(*book)->book.sheets[0];
            model::Cell* truth = model::ensure_cell(sheet, 0, 0);
            truth->kind = model::kBoolean;
            truth->value.integer = 1;
            ASSERT_EQ(TOVA_put_values(book.get(), "A2=3"), 0);
            for (const auto& [row, column, text] : {std::tuple{2, 0, "#DIV/0!"}, std::tuple{3, 1, "#N/A"}}) {
                model::Value error;
                error.kind = model::kError;
                error.text = text;
                ASSERT_EQ(model::store_value(*model::ensure_cell(sheet, row, column), error), 0);
            }
            model::Value formula;
            formula.kind = model::kFormula;
            formula.text = d.formula;
            ASSERT_EQ(model::store_value(*model::ensure_cell(sheet, 4, 4), formula), 0);
            ASSERT_EQ(calc::recalculate_under(*book, calc::Departures{departing, departing, departing, departing, departing, departing, departing, departing, departing, departing, departing}), 0);
            const model::Cell* cell = model::find_cell(sheet, 4, 4);
            if (departing && d.office_unmodelled) {
                EXPECT_EQ(cell->kind, model::kFormula) << d.what << ": " << d.formula;
                continue;
            }
            ASSERT_EQ(cell->kind, model::kFormulaResult) << d.what << ": " << d.formula;
            const char* expected = departing && d.office != nullptr ? d.office : d.application;
            EXPECT_EQ(cell->formula_result(), expected) << d.what << ": " << d.formula;
        }
    }
}

}  // namespace
}  // namespace tova

namespace tova {
namespace {

// What LibreOffice and openpyxl write back of formulas in every form parses:
// their spellings of sheet names, booleans, errors, arrays and new functions.
TEST(FormulaGeneratorPeer, FormulasPeersWriteParse) {
    const std::string dir = test::make_scratch_dir("peer-formulas");
    const std::string path = dir + "/forms.xlsx";
    auto book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 BOOK=\"" + path + "\"").c_str()), 0);
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=\"My Data\""), 0);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=1 A2=2 B1=x"), 0);
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Sums"), 0);
    const char* const kForms[] = {
        "SUM('My Data'!A1:A2)*-2^3%", "IF('My Data'!B1<>\"q\",TRUE,#N/A)", "SUM('My Data'!A:A)+SUM('My Data'!1:1)",
        "SUM({1,2;3,4})", "_xlfn.XLOOKUP(1,'My Data'!A1:A2,'My Data'!A1:A2)", "IFERROR(1/0,\"none\")&\"x\"",
        "ROUND(1.5E-3,)>=.5", "SUM(('My Data'!A1:A2 'My Data'!A1:B1))", "_xlfn.CONCAT(\"a\",\"b\")", "$A$1+A$1+$A1",
    };
    int row = 1;
    for (const char* form : kForms) {
        const std::string statement = statement_for("A" + std::to_string(row++), form);
        ASSERT_EQ(TOVA_put_values(book.get(), statement.c_str()), 0) << form << ": " << test::utf8_of_sjis(book->log.error_info);
    }
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << test::utf8_of_sjis(book->log.error_info);
    test::CommandResult run = test::peer_formulas(dir, path);
    if (run.status == 77) GTEST_SKIP() << "LibreOffice or openpyxl is not run here";
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    int parsed = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string formula = test::unescaped_field(line);
        model::FormulaTree tree;
        model::FormulaSyntaxError error;
        EXPECT_TRUE(model::parse_formula(formula, tree, error)) << formula << " fails at " << error.position;
        ++parsed;
    }
    EXPECT_GE(parsed, 2 * static_cast<int>(std::size(kForms)));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tova
