#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "kernel/flags.hpp"
#include "kernel/messages.hpp"
#include "book/work_area.hpp"
#include "calc/formula_eval.hpp"
#include "calc/recalc.hpp"
#include "model/cell_store.hpp"
#include "platform/allocation_failure.hpp"
#include "platform/encoding.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

using test::utf8_of_sjis;

constexpr const char* kUnsupported = nullptr;

// Sheet1 holds numbers of each kind, a blank B3, a text and a date; Sheet2 and
// 'My Sheet' hold a few numbers. Formulas go where a case puts them.
class Recalc : public ::testing::Test {
protected:
    void SetUp() override { fresh_book(); }

    void fresh_book() {
        book_ = test::make_open_book(3);
        work_area(*book_)->book.sheets[2].name = "My Sheet";
        put("A1=1 A2=2 A3=3 B1=1.5 B2=-2.25 B4=4 C1=12.5% D1=abc D2=2024/02/29 "
            "Sheet2!A1=10 Sheet2!A2=20 Sheet2!A3=30 'My Sheet'!A1=7");
    }

    void put(const char* list) {
        ASSERT_EQ(TOVA_put_values(book_.get(), list), 0) << utf8_of_sjis(book_->log.error_info);
    }

    model::Sheet& sheet(int index) { return work_area(*book_)->book.sheets[index]; }

    // Stores a formula as the cell statements do: as written, without "=".
    void put_formula(int sheet_index, int row, int column, std::string_view formula) {
        model::Value value;
        value.kind = model::kFormula;
        value.text = formula;
        ASSERT_EQ(model::store_value(*model::ensure_cell(sheet(sheet_index), row, column), value), 0);
    }

    model::Cell& cell(int sheet_index, int row, int column) {
        model::Cell* found = model::find_cell(sheet(sheet_index), row, column);
        EXPECT_NE(found, nullptr) << row << "," << column;
        return *found;
    }

    // The cached result, or null when the formula kept none.
    const char* result(int sheet_index, int row, int column) {
        const model::Cell& c = cell(sheet_index, row, column);
        return c.kind == model::kFormulaResult ? c.formula_result().data() : nullptr;
    }

    bool recalc_on() const { return flag_on(*book_, XLS_FLAG_RECALC); }
    std::string message() const { return utf8_of_sjis(book_->log.error_info); }

    test::BookPtr book_;
};

// F7 is row 7, column 6.
constexpr int kRow = 6, kColumn = 5;

struct Case {
    const char* formula;
    const char* expected;  // kUnsupported: no result, recalculation off
};

constexpr Case kCases[] = {
    // Arithmetic, precedence and signs.
    {"7/2", "3.5"}, {"1-2-3", "-4"}, {"8/4/2", "1"}, {"2+3*4", "14"}, {"-(1+2)+3", "0"}, {"-5*2", "-10"},
    {"1+2", "3"}, {"2-3*4/8", "0.5"}, {"2*-3", "-6"}, {"--2", "2"}, {"+2", "2"}, {"(((1)))", "1"},
    {" 1 +  2 ", "3"}, {".5+5.", "5.5"},
    // Floating point: 15 significant digits, the application's precision.
    {"0.1+0.2", "0.3"}, {"1/3", "0.333333333333333"}, {"1/7", "0.142857142857143"}, {"2/3*3", "2"},
    {"0.000001*0.000001", "0.000000000001"}, {"1/3/1000000000000000000000", "0.000000000000000000000333333333333333"},
    // Canonical texts: rounding reaches the whole part, no "-0", overflow goes to floating point.
    {"-1.9999999+0", "-1.9999999"}, {"-1.99999999999999999", "-2"}, {"0-0", "0"}, {"-0", "0"}, {"-A1*0", "0"},
    {"9007199254740991+0", "9007199254740991"}, {"9007199254740993+0", "9007199254740990"}, {"99999999999*99999999999", "9999999999800000000000"},
    {"9223372036854775807+1", "9223372036854780000"}, {"-9223372036854775807-10", "-9223372036854780000"},
    // References: cells of each kind, blanks and cells beyond the used area read as 0.
    {"A1+A2*A3", "7"}, {"B1*2", "3"}, {"B2*B2", "5.0625"}, {"C1*100", "12.5"}, {"B3+1", "1"}, {"Z99*2", "0"},
    {"B3", "0"}, {"(A2)", "2"}, {"+A2", "2"}, {"-B3", "0"}, {"$A$1+A$2+$A3", "6"}, {"a1+1", "2"},
    {"Sheet2!A2/4", "5"}, {"'My Sheet'!A1+1", "8"}, {"SUM(Sheet2!A1:A3)+B1", "61.5"},
    // Aggregates over numbers, cells and ranges; blanks are left out.
    {"SUM(2*3,4)", "10"}, {"SUM(A1:A3)", "6"}, {"SUM(A3:A1)", "6"}, {"sum(a1:a3)", "6"}, {"SUM(A1,A2,5)", "8"},
    {"SUM(Sheet2!A1:A3)", "60"}, {"SUM('My Sheet'!A1:B2)", "7"}, {"SUM(A1:B4)", "9.25"}, {"SUM(A1:A100)", "6"},
    {"SUM(B3)", "0"}, {"SUM((A1:A3))", "6"}, {"SUM(0.1,0.2)", "0.3"},
    {"AVERAGE(A1:A3)", "2"}, {"AVERAGE(B1:B4)", "1.08333333333333"}, {"AVERAGE(B3,4)", "4"},
    {"AVERAGE(B3+0,4)", "2"}, {"COUNT(A1:A3,5)", "4"}, {"COUNT(B1:B4)", "3"}, {"COUNT(B3)", "0"},
    {"COUNT(B3+0)", "1"}, {"COUNT(-B3)", "1"}, {"MIN(A1:A3)", "1"}, {"MIN(B1:B4)", "-2.25"}, {"MAX(B1:B4)", "4"},
    {"MIN(B3)", "0"}, {"MAX(Z1:Z9)", "0"}, {"MIN(100000000000,200000000000)", "100000000000"},
    {"MAX(-100000000000)", "-100000000000"}, {"MIN(-5,B3)", "-5"}, {"MAX(-5,B3)", "-5"},
    // Rounding on the decimal value.
    {"ROUND(2.5,0)", "3"}, {"ROUND(-2.5,0)", "-3"}, {"ROUND(-2.2,0)", "-2"}, {"ROUND(1234.567,-2)", "1200"},
    {"ROUND(2.75,1)", "2.8"}, {"ROUND(1.005,2)", "1.01"}, {"ROUND(0.145,2)", "0.15"}, {"ROUND(2.675,2)", "2.68"},
    {"ROUNDUP(1.1,2)", "1.1"}, {"ROUNDDOWN(0.57,2)", "0.57"}, {"ROUNDUP(2.01,0)", "3"}, {"ROUNDUP(1.5,1)", "1.5"},
    {"ROUNDUP(-2.1,0)", "-3"}, {"ROUNDDOWN(-2.9,0)", "-2"}, {"TRUNC(9.99)", "9"}, {"TRUNC(-9.99)", "-9"},
    {"TRUNC(1.2345,2)", "1.23"}, {"ROUND(A1/3,4)", "0.3333"}, {"ROUND(B2,1)", "-2.3"}, {"ROUND(123,-5)", "0"},
    {"ROUNDUP(123,-5)", "100000"}, {"ROUND(B3,0)", "0"}, {"ROUND(2.567,1.9)", "2.6"}, {"ROUND(1/3,20)", "0.333333333333333"},
    {"TRUNC(0.57*100)", "57"}, {"ROUNDDOWN(0.57*100,0)", "57"}, {"ROUND(0.145*100,2)", "14.5"},
    {"ROUND(5000000000.5,0)", "5000000001"}, {"ROUNDDOWN(99999999999.99,1)", "99999999999.9"}, {"ROUND(A2,B4)", "2"},
    // ROW: the formula's own row, a cell's, a range's first row; positions are not values.
    {"ROW()", "7"}, {"ROW(C12)", "12"}, {"ROW(B3:D9)", "3"}, {"ROW(D9:B3)", "3"}, {"ROW(Sheet2!C5)", "5"},
    {"ROW(F7)", "7"}, {"ROW((A1))", "1"}, {"ROW()+A1", "8"},

    // Values of every type: truth values (cached as 1 and 0), texts, errors; dates are numbers.
    {"TRUE", "1"}, {"A1+TRUE", "2"}, {"1E3", "1000"}, {"SUM(A:A)", "6"}, {"SUM(1:1)", "2.625"}, {"#REF!", "#REF!"},
    {"A1+#REF!", "#REF!"}, {"sheet2!A1", "10"}, {"A1&A2", "12"}, {"A1<A2", "1"}, {"A1>=A2", "0"}, {"A1=A2", "0"},
    {"\"abc\"", "abc"}, {"1234567890123456789012345678901234567890", "1234567890123460000000000000000000000000"},
    {"D1+1", "#VALUE!"}, {"D2+1", "45352"}, {"SUM(D1:D2)", "45351"}, {"COUNT(A1:D1)", "3"}, {"1/0", "#DIV/0!"},
    {"A1/B3", "#DIV/0!"}, {"AVERAGE(B3)", "#DIV/0!"}, {"AVERAGE(Z1:Z5)", "#DIV/0!"}, {"2^10", "1024"}, {"50%", "0.5"},
    {"-2^2", "4"}, {"2^3^2", "64"}, {"\"a\"=\"A\"", "1"}, {"\"b\">\"A\"", "1"}, {"D1>9", "1"}, {"B3=\"\"", "1"},
    {"IF(A1>1,\"big\",\"small\")", "small"}, {"IFERROR(1/0,\"none\")", "none"}, {"ISBLANK(B3)", "1"},
    {"VLOOKUP(2,A1:B3,2,FALSE)", "-2.25"}, {"VLOOKUP(9,A1:B3,2,FALSE)", "#N/A"}, {"MATCH(3,A1:A3,0)", "3"},
    {"INDEX(A1:B3,2,2)", "-2.25"}, {"SUMIF(A1:A3,\">1\",B1:B3)", "-2.25"}, {"COUNTIF(A1:A3,2)", "1"}, {"COUNTIF(A1:A3,\"a*\")", "0"},
    {"CONCATENATE(\"a\",TRUE)", "aTRUE"}, {"-TRUE", "-1"}, {"COUNT(1,TRUE)", "2"}, {"XOR(TRUE,FALSE)", "1"},
    {"0^0", "#NUM!"}, {"0^-1", "#DIV/0!"}, {"(-8)^3", "-512"}, {"-2.5^11&\"\"", "-23841.8579101563"},
    // A range's rows are read at the first where one value is read; a cell chosen stays a reference.
    {"ROW(B3:D9)+1", "4"}, {"IF(ROW(B3:D9)>3,1,2)", "2"}, {"AVERAGE(A1:A3,IF(TRUE,Z9))", "2"}, {"COUNTA(CHOOSE(1,Z9))", "0"}, {"AVERAGE(A1:A3,IFERROR(Z9,0))", kUnsupported},
    // What an argument passed over leaves unmodelled does not reach a function choosing among its arguments.
    {"IF(A1=1,5,\"1/2\"+1)", "5"}, {"IF(A1=2,5,\"1/2\"+1)", kUnsupported}, {"IF(\"1/2\"+1,5,6)", kUnsupported},
    {"CHOOSE(1,7,\"1/2\"+1)", "7"}, {"CHOOSE(2,7,\"1/2\"+1)", kUnsupported}, {"IFERROR(3,\"1/2\"+1)", "3"},
    {"IFERROR(1/0,\"1/2\"+1)", kUnsupported}, {"IFS(A1=1,4,\"1/2\"+1,5)", "4"}, {"IFS(A1=2,4,\"1/2\"+1,5)", kUnsupported},
    {"SWITCH(A1,1,\"one\",\"1/2\"+1)", "one"}, {"SWITCH(A1,\"1/2\"+1,\"one\",2)", kUnsupported},
    {"_xlfn.IFNA(2,\"1/2\"+1)", "2"}, {"IF(TRUE,1,\"1/2\"+1)+(\"1/2\"+1)", kUnsupported},
    {"LEN(\"売上高\")", "3"}, {"MID(\"abcdef\",2,3)", "bcd"}, {"UPPER(D1)&LEFT(\"xyz\")", "ABCx"}, {"TRIM(\"  a  b \")", "a b"},
    // Outside the language, or computed differently by different applications: no result rather than a guess.
    {"[1]Sheet1!A1", kUnsupported}, {"Nope!A1", kUnsupported},
    {"Sheet1:Sheet2!A1", kUnsupported}, {"MyName*2", kUnsupported}, {"'abc'", kUnsupported}, {"_xlfn.STDEV.S(A1)", kUnsupported},
    {"A01+1", kUnsupported}, {"A1.5+1", kUnsupported}, {"XFE1+1", kUnsupported}, {"A1048577+1", kUnsupported},
    {"A1:A3:A5", kUnsupported}, {"1.2.3", kUnsupported}, {"\"a-b\"<\"ab\"", kUnsupported},
    {"(-8)^(1/3)", kUnsupported}, {"10^-400", kUnsupported}, {"\"x\"*#N/A", kUnsupported}, {"SUM(ROW(A1:A3))", kUnsupported},
    {"LEFT(\"abc\",2^31)", kUnsupported}, {"ROUND(1.5,40000)", kUnsupported},
    {"\"1/2\"+1", kUnsupported}, {"SUM(\"3\")", "3"}, {"COUNTIF(D1:D2,\"~a\")", kUnsupported},
    // Syntax the application refuses.
    {"", kUnsupported}, {"*2", kUnsupported}, {"1+", kUnsupported}, {"2(3)", kUnsupported}, {"A1 A2", kUnsupported},
    {")1+2(", kUnsupported}, {"SUM()", kUnsupported}, {"SUM(1,,2)", kUnsupported}, {"SUM(1,)", kUnsupported},
    {"(1,2)", kUnsupported}, {"1+1;", kUnsupported}, {"{1,2}", kUnsupported}, {"@A1", kUnsupported}, {"MAX(,1)", kUnsupported},
    // Ranges where one value is wanted, and rounding the applications settle differently.
    {"A1:A3", kUnsupported}, {"A1:A3+1", kUnsupported}, {"(A1:A3)*2", kUnsupported}, {"-A1:A3", kUnsupported},
    {"ROUND(A1:A3,0)", kUnsupported}, {"ROUND(0.145*100,0)", kUnsupported}, {"ROUND(2.4999999999999996,0)", kUnsupported}, {"ROUND(2.567,-0.5)", "3"}, {"ROW(5)", kUnsupported},
    {"ROW(A1+1)", kUnsupported}, {"SUM(+A1)", "1"}, {"COUNT(+B3)", kUnsupported},
    {"ROUNDUP(1,-400)", kUnsupported},
    // Formulas held as a package wrote them: the application reads them, or not; never a stop.
    {"(1+2", kUnsupported}, {"SUM(A1:A3", kUnsupported}, {"1+2)", kUnsupported}, {"ROUND(1)", kUnsupported}, {"rounddown()", kUnsupported}, {"TRUNC()", kUnsupported}, {"ROUNDUP(1,2,3)", kUnsupported}, {"TRUNC(1,2,3)", kUnsupported}, {"ROW(A1,A2)", kUnsupported}, {"1+ROUND(1)*2", kUnsupported},
    // Sums that cancel to almost nothing come out differently in different applications.
    {"0.1+0.2-0.3", kUnsupported}, {"SUM(0.1,0.2,-0.3)", kUnsupported}, {"SUM(10000000000000000,1,-10000000000000000)", kUnsupported},
};

TEST_F(Recalc, FormulasOverASmallBook) {
    for (const Case& c : kCases) {
        fresh_book();
        put_formula(0, kRow, kColumn, c.formula);
        EXPECT_EQ(calc::tob_recalculate(*book_), 0) << c.formula << ": " << message();
        EXPECT_EQ(book_->log.error_info[0], '\0') << c.formula << ": " << message();
        const char* got = result(0, kRow, kColumn);
        if (c.expected == kUnsupported) {
            EXPECT_EQ(got, nullptr) << c.formula << " gave " << got;
            EXPECT_EQ(cell(0, kRow, kColumn).kind, model::kFormula) << c.formula;
            EXPECT_FALSE(recalc_on()) << c.formula;
        } else {
            EXPECT_STREQ(got, c.expected) << c.formula;
            EXPECT_TRUE(recalc_on()) << c.formula;
        }
    }
}

struct StopCase {
    const char* formula;
    const char* message;
};

constexpr StopCase kStopCases[] = {
    {"F7+1", "TOVA-03200 セルの循環参照が設定されています(\"F7\")。"},
    {"$F$7*2", "TOVA-03200 セルの循環参照が設定されています(\"F7\")。"},
    {"Sheet1!F7*2", "TOVA-03200 セルの循環参照が設定されています(\"F7\")。"},
    {"SUM(F1:F9)", "TOVA-03200 セルの循環参照が設定されています(\"F7\")。"},
};

TEST_F(Recalc, CircularReferencesStopTheSaveWithTheirMessage) {
    for (const StopCase& c : kStopCases) {
        fresh_book();
        put_formula(0, 0, 7, "A1+1");  // H1: fine, but the save stops before anything is cached
        put_formula(0, kRow, kColumn, c.formula);
        EXPECT_EQ(calc::tob_recalculate(*book_), -1) << c.formula;
        EXPECT_EQ(message(), c.message) << c.formula;
        EXPECT_EQ(result(0, 0, 7), nullptr) << c.formula;
        EXPECT_EQ(result(0, kRow, kColumn), nullptr) << c.formula;
        EXPECT_FALSE(recalc_on()) << c.formula;
    }
}

// Exhaustion during recalculation stops the save with -2 and its message,
// rather than saving the book without cached values; once memory is back the
// same formulas compute.
TEST_F(Recalc, ExhaustionIsReportedAndTheOptionKept) {
    put_formula(0, 0, 7, "SUM(A1:A3)*2");
    put_formula(0, 1, 7, "H1+A2");
    for (long nth = 1;; ++nth) {
        int rc;
        bool struck;
        {
            test::AllocationFailure failure(nth, test::AllocationFailure::Mode::FromThenOn);
            rc = calc::tob_recalculate(*book_);
            struck = failure.struck();
        }
        if (!struck) break;
        ASSERT_EQ(rc, -2) << nth;
        EXPECT_EQ(message(), "TOVA-00002 メモリ不足です。処理を中断します。") << nth;
        EXPECT_TRUE(recalc_on()) << nth;
        fresh_book();
        put_formula(0, 0, 7, "SUM(A1:A3)*2");
        put_formula(0, 1, 7, "H1+A2");
    }
    EXPECT_STREQ(result(0, 0, 7), "12");
    EXPECT_STREQ(result(0, 1, 7), "14");
}

TEST_F(Recalc, CyclesThroughOtherFormulasAreFound) {
    struct Cycle {
        const char* first;   // G1
        const char* second;  // G2
        const char* third;   // Sheet2!G3
        const char* quoted;
    };
    const Cycle cycles[] = {
        {"G2+1", "G1+1", "1", "G1"},
        {"G2+1", "Sheet2!G3*2", "Sheet1!G1-1", "G1"},
        {"SUM(G2:G5)", "ROUND(Sheet2!G3,0)", "AVERAGE(Sheet1!G1:G9)", "G1"},
        {"G2", "G2+1", "1", "G2"},
    };
    for (const Cycle& c : cycles) {
        fresh_book();
        put_formula(0, 0, 6, c.first);
        put_formula(0, 1, 6, c.second);
        put_formula(1, 2, 6, c.third);
        EXPECT_EQ(calc::tob_recalculate(*book_), -1) << c.first;
        EXPECT_EQ(message(), std::string("TOVA-03200 セルの循環参照が設定されています(\"") + c.quoted + "\")。")
            << c.first;
        EXPECT_EQ(result(0, 0, 6), nullptr);
    }
}

// What reads only positions makes no cycle: ROWS over its own cell, and a
// function left to the application (CELL("width",G:G) in column G), whose
// formula stays uncached with every formula that reads it.
TEST_F(Recalc, PositionsAndFunctionsLeftToTheApplicationMakeNoCycle) {
    put_formula(0, 0, 6, "CELL(\"width\",G:G)");
    put_formula(0, 1, 6, "ROWS(G1:G9)+1");
    put_formula(0, 2, 6, "G1+1");
    ASSERT_EQ(calc::tob_recalculate(*book_), 0) << message();
    EXPECT_EQ(result(0, 0, 6), nullptr);
    EXPECT_STREQ(result(0, 1, 6), "10");
    EXPECT_EQ(result(0, 2, 6), nullptr);
    EXPECT_FALSE(recalc_on());
}

// Formulas filled down and across share one parse; each reads its own cells.
TEST_F(Recalc, FilledFormulasReadTheirOwnCells) {
    for (int r = 0; r < 3; ++r) {
        put_formula(0, r, 6, "A" + std::to_string(r + 1) + "+$B$1");         // G: 2.5, 3.5, 4.5
        put_formula(0, r, 7, "G" + std::to_string(r + 1) + "*A$2");          // H: 5, 7, 9
        put_formula(0, r, 8, "SUM(A" + std::to_string(r + 1) + ":A3)");    // I: 6, 5, 3
    }
    put_formula(0, 3, 6, "G3+1");  // G4 then, filled across: H4 and I4
    put_formula(0, 3, 7, "H3+1");
    put_formula(0, 3, 8, "I3+1");
    ASSERT_EQ(calc::tob_recalculate(*book_), 0) << message();
    const char* expected[4][3] = {{"2.5", "5", "6"}, {"3.5", "7", "5"}, {"4.5", "9", "3"}, {"5.5", "10", "4"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_STREQ(result(0, r, 6 + c), expected[r][c]) << r << "," << c;
}

TEST_F(Recalc, NestedEvaluationUsesTheEvaluatedCellsOwnPosition) {
    put_formula(0, 0, 6, "G5+ROW()");        // G1, evaluated first, needs G5
    put_formula(0, 4, 6, "ROW()*10+H5");     // G5, on its own row 5
    put_formula(0, 4, 7, "Sheet2!B1+ROW()");  // H5 reads Sheet2!B1, whose own sheet is Sheet2
    put_formula(1, 0, 1, "A1+ROW()");        // Sheet2!B1 = Sheet2!A1 + 1
    book_->cur_sheet = 0;
    book_->cur_row = 41;
    book_->cur_column = 3;
    ASSERT_EQ(calc::tob_recalculate(*book_), 0) << message();
    EXPECT_STREQ(result(1, 0, 1), "11");
    EXPECT_STREQ(result(0, 4, 7), "16");
    EXPECT_STREQ(result(0, 4, 6), "66");
    EXPECT_STREQ(result(0, 0, 6), "67");
    EXPECT_EQ(book_->cur_row, 41);
    EXPECT_EQ(book_->cur_column, 3);
}

TEST_F(Recalc, AFailedFormulaFailsTheFormulasThatReadIt) {
    put_formula(0, 0, 6, "G2*2");   // G1 reads G2
    put_formula(0, 1, 6, "IRR(A1:A3)");  // G2 is left to the application
    put_formula(0, 2, 6, "A1+1");   // G3 is fine
    ASSERT_EQ(calc::tob_recalculate(*book_), 0);
    EXPECT_EQ(result(0, 0, 6), nullptr);
    EXPECT_EQ(result(0, 1, 6), nullptr);
    EXPECT_STREQ(result(0, 2, 6), "2");
    EXPECT_FALSE(recalc_on());
}

TEST_F(Recalc, OffStaysOffAndComputesNothing) {
    put_formula(0, 0, 6, "A1+1");
    set_flag(*book_, XLS_FLAG_RECALC, false);
    ASSERT_EQ(calc::tob_recalculate(*book_), 0);
    EXPECT_EQ(result(0, 0, 6), nullptr);
    EXPECT_FALSE(recalc_on());
}

TEST_F(Recalc, StreamedRowsTurnRecalculationOff) {
    put_formula(0, 0, 6, "A1+1");
    set_flag(*book_, XLS_FLAG_ROWS_STREAMED, true);
    ASSERT_EQ(calc::tob_recalculate(*book_), 0);
    EXPECT_EQ(result(0, 0, 6), nullptr);
    EXPECT_FALSE(recalc_on());
}

TEST_F(Recalc, StatementsStoreFormulasTheEvaluatorReads) {
    put("G1=\"=SUM(A1:A3)*2\" G2=\"= ROUND(G1/7, 2) \" G3=\"=A1&A2\"");
    ASSERT_EQ(calc::tob_recalculate(*book_), 0);
    EXPECT_STREQ(result(0, 0, 6), "12");
    EXPECT_STREQ(result(0, 1, 6), "1.71");
    EXPECT_STREQ(result(0, 2, 6), "12");
}

TEST_F(Recalc, FormulasAReaderKeptAsTheyWereAreLeftAlone) {
    // A declared result type; a shared formula's and an array formula's element attributes.
    const model::Value kKept[] = {
        {.kind = model::kFormula, .text = "A2+1", .attributes = "t=\"str\""},
        {.kind = model::kFormula, .text = "A2+1", .tag_attributes = "t=\"shared\" ref=\"G2:G3\" si=\"0\""},
        {.kind = model::kFormula, .text = "A2+1", .tag_attributes = "t=\"array\" ref=\"G2\""},
    };
    for (const model::Value& kept : kKept) {
        set_flag(*book_, XLS_FLAG_RECALC, true);
        ASSERT_EQ(model::store_value(*model::ensure_cell(sheet(0), 1, 6), kept), 0);
        put_formula(0, 2, 6, "G2+1");  // reads the kept one
        ASSERT_EQ(calc::tob_recalculate(*book_), 0);
        EXPECT_EQ(result(0, 1, 6), nullptr) << kept.attributes << kept.tag_attributes;
        EXPECT_EQ(result(0, 2, 6), nullptr);
        EXPECT_FALSE(recalc_on());
    }
}

TEST_F(Recalc, ResultsKeptFromAPackageAreRead) {
    auto keep = [&](int row, const char* formula, const char* cached) {
        model::Value v;
        v.kind = model::kFormulaResult;
        v.text = formula;
        v.result = cached;
        ASSERT_EQ(model::store_value(*model::ensure_cell(sheet(0), row, 6), v), 0);
    };
    keep(0, "X1*2", "42.5");
    keep(1, "X2&\"\"", "text");
    put_formula(0, 2, 6, "G1*2");
    put_formula(0, 3, 6, "G2*2");
    ASSERT_EQ(calc::tob_recalculate(*book_), 0);
    EXPECT_STREQ(result(0, 2, 6), "85");
    EXPECT_EQ(result(0, 3, 6), nullptr);
}

TEST_F(Recalc, LongChainsAndDiamondsComputeOnce) {
    // Each cell refers to the one below, so every evaluation waits on the next.
    constexpr int kChain = 100000;
    for (int r = 0; r < kChain - 1; ++r) put_formula(0, r, 8, "I" + std::to_string(r + 2) + "+1");
    put_formula(0, kChain - 1, 8, "1");
    // Each cell sums the one below twice: without memory of results, 2^30 evaluations.
    for (int r = 0; r < 30; ++r) put_formula(0, r, 9, "J" + std::to_string(r + 2) + "+J" + std::to_string(r + 2));
    put_formula(0, 30, 9, "1");
    ASSERT_EQ(calc::tob_recalculate(*book_), 0) << message();
    EXPECT_STREQ(result(0, 0, 8), "100000");
    EXPECT_STREQ(result(0, kChain - 1, 8), "1");
    EXPECT_STREQ(result(0, 0, 9), "1073741824");
    EXPECT_TRUE(recalc_on());
}

TEST_F(Recalc, AFormulaOverALongRangeOfFormulasWaitsOnEachOnce) {
    put_formula(0, 0, 8, "SUM(I2:I20001)+COUNT(I2:I20001)");
    for (int r = 1; r <= 20000; ++r) put_formula(0, r, 8, "ROW()");
    ASSERT_EQ(calc::tob_recalculate(*book_), 0) << message();
    EXPECT_STREQ(result(0, 0, 8), "200050000");  // 2 + ... + 20001, plus 20000
}

TEST_F(Recalc, UnsupportedFunctionsAreReportedOnStandardErrorInDebugMode) {
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    work_area(*book_)->err = err;
    book_->log.debug = 1;
    put_formula(0, 0, 6, "irr(A1:B2,A1)");
    ASSERT_EQ(calc::tob_recalculate(*book_), 0);
    book_->log.debug = 0;
    put_formula(0, 1, 6, "IRR(A1:A3)");
    set_flag(*book_, XLS_FLAG_RECALC, true);
    ASSERT_EQ(calc::tob_recalculate(*book_), 0);
    std::rewind(err);
    std::string written;
    for (int c; (c = std::fgetc(err)) != EOF;) written += static_cast<char>(c);
    std::fclose(err);
    work_area(*book_)->err = stderr;
    EXPECT_EQ(utf8_of_sjis(written),
              "TOVA-02202 サポート外の関数です(\"IRR\")。\nTOVA-04100 オープン時再計算モードで保存します。\n");
    EXPECT_EQ(book_->log.error_info[0], '\0');
}

TEST_F(Recalc, LongFormulasAreComputed) {
    std::string thousand = "1";
    for (int i = 0; i < 999; ++i) thousand += "+1";
    put_formula(0, 0, 6, thousand);
    ASSERT_EQ(calc::tob_recalculate(*book_), 0);
    EXPECT_STREQ(result(0, 0, 6), "1000");
}

}  // namespace
}  // namespace tova
