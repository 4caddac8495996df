// Functions computed as the spreadsheet application computes them, checked
// by hand against its documented behaviour.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "book/work_area.hpp"
#include "calc/function_table.hpp"
#include "calc/recalc.hpp"
#include "kernel/flags.hpp"
#include "model/cell_store.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

constexpr const char* kUncached = nullptr;

// A1:A3 1, 2, 3 (named 売上高); B1 1.5, B2 -2.25, B3 blank; C1 TRUE, C2 "3", C3 FALSE; D1 "abc";
// E1:F3 a table of codes, "K1" 10, "K2" 20, "k10" 30; G1 a formula giving an empty text.
class FunctionCases : public ::testing::Test {
protected:
    void SetUp() override {
        book_ = test::make_open_book(1);
        ASSERT_EQ(TOVA_put_values(book_.get(), "A1=1 A2=2 A3=3 B1=1.5 B2=-2.25 D1=abc E1=K1 E2=K2 E3=k10 F1=10 F2=20 F3=30"), 0);
        model::Sheet& sheet = work_area(*book_)->book.sheets[0];
        for (auto [row, truth] : {std::pair{0, true}, std::pair{2, false}}) {
            model::Cell* c = model::ensure_cell(sheet, row, 2);
            c->kind = model::kBoolean;
            c->value.integer = truth;
        }
        model::Value text;
        text.kind = model::kLiteralText;
        text.text = "3";
        ASSERT_EQ(model::store_value(*model::ensure_cell(sheet, 1, 2), text), 0);
        model::Value empty_text;
        empty_text.kind = model::kFormula;
        empty_text.text = "\"\"";
        ASSERT_EQ(model::store_value(*model::ensure_cell(sheet, 0, 6), empty_text), 0);
        work_area(*book_)->book.names.push_back({"売上高", 0, {XLS_RECT{0, 0, 2, 0}}, ""});
        work_area(*book_)->book.names.push_back({"Elsewhere", -1, {}, "[1]Sheet1!$A$1"});
    }

    // The cached result of the formula put in F7, or null when it has none.
    std::string computed(std::string_view formula, bool& cached) {
        model::Sheet& sheet = work_area(*book_)->book.sheets[0];
        model::Value value;
        value.kind = model::kFormula;
        value.text = formula;
        EXPECT_EQ(model::store_value(*model::ensure_cell(sheet, 6, 5), value), 0);
        set_flag(*book_, XLS_FLAG_RECALC, true);
        EXPECT_EQ(calc::tob_recalculate(*book_), 0) << formula;
        const model::Cell* c = model::find_cell(sheet, 6, 5);
        cached = c->kind == model::kFormulaResult;
        return cached ? std::string(c->formula_result()) : std::string();
    }

    test::BookPtr book_;
};

struct Case {
    const char* formula;
    const char* expected;  // kUncached: left to the application
};

constexpr Case kCases[] = {
    // Numbers written as texts through the display code.
    {"TEXT(1234.567,\"#,##0.00\")", "1,234.57"}, {"TEXT(0.125,\"0.0%\")", "12.5%"}, {"TEXT(2.5,\"0\")", "3"},
    {"TEXT(-1234.5,\"#,##0\")", "-1,235"}, {"TEXT(1.005,\"0.00\")", "1.01"}, {"TEXT(45000,\"yyyy/m/d\")", "2023/3/15"},
    {"TEXT(45000,\"yyyy年m月d日\")", "2023年3月15日"}, {"TEXT(0.75,\"h:mm:ss\")", "18:00:00"}, {"TEXT(\"abc\",\"0.00\")", "abc"},
    {"TEXT(\"2.5\",\"0.0\")", "2.5"}, {"TEXT(B3,\"0.00\")", "0.00"}, {"TEXT(1/0,\"0\")", "#DIV/0!"},
    {"TEXT(-0.001,\"0.00\")", kUncached}, {"TEXT(1,\"[Red]0\")", kUncached}, {"TEXT(TRUE,\"0\")", kUncached},
    // Dates and times written by their format code, as the application wrote them in books it saved: one or two
    // y are two digits and three or four the whole year, m is minutes after hours or before seconds, the time
    // is rounded to the precision shown before it is split, carrying into the next day.
    {"TEXT(45000,\"yyyy/mm/dd\")", "2023/03/15"}, {"TEXT(45000,\"yyyy-mm-dd\")", "2023-03-15"},
    {"TEXT(45000,\"yyyymmdd\")", "20230315"}, {"TEXT(45000,\"mm/dd\")", "03/15"}, {"TEXT(45000,\"D-M-Y\")", "15-3-23"},
    {"TEXT(45000,\"yyyy年mm月dd日\")", "2023年03月15日"}, {"TEXT(45000,\"yyy\")", "2023"},
    {"TEXT(45000.5,\"yyyy-mm-dd hh:mm:ss\")", "2023-03-15 12:00:00"}, {"TEXT(45000.5,\"m/d h:m\")", "3/15 12:0"},
    {"TEXT(45000.25,\"h時m分\")", "6時0分"}, {"TEXT(45000.25,\"hh.mm\")", "06.00"}, {"TEXT(0.75,\"mm:ss\")", "00:00"},
    {"TEXT(45000,\"\"\"FY\"\"yyyy\")", "FY2023"}, {"TEXT(45000,\"\\F\\Yyyyy\")", "FY2023"},
    {"TEXT(45000.99999537,\"yyyy-mm-dd hh:mm:ss\")", "2023-03-16 00:00:00"}, {"TEXT(45000.99999537,\"hh:mm\")", "00:00"},
    {"TEXT(1.0032134017094,\"h:m:s\")", "0:4:38"}, {"TEXT(1.0032134017094,\"hh:mm:ss.00\")", "00:04:37.64"},
    {"TEXT(1.0032134017094,\"hh:mm:ss.000\")", "00:04:37.638"}, {"TEXT(4018.99999998843,\"[hh]:mm:ss.000\")", "96455:59:59.999"},
    {"TEXT(4018.99999998843,\"[hh]\")", "96456"}, {"TEXT(1.5,\"[mm]:ss\")", "2160:00"}, {"TEXT(0.25,\"[h]:mm\")", "6:00"},
    {"TEXT(30,\"hh:mm\")", "00:00"}, {"TEXT(60.75,\"h:mm\")", "18:00"},
    // Words of a language, a 12-hour clock, eras, sections, colours; days the plain calendar does not hold.
    {"TEXT(45000,\"mmm\")", kUncached}, {"TEXT(45000,\"dddd\")", kUncached}, {"TEXT(45000,\"yyyy/mm/dd(aaa)\")", kUncached},
    {"TEXT(0.5,\"h:mm AM/PM\")", kUncached}, {"TEXT(45000,\"ge.m.d\")", kUncached}, {"TEXT(45000,\"e-mm-dd\")", kUncached},
    {"TEXT(45000,\"[$-411]yyyy\")", kUncached}, {"TEXT(45000,\"yyyy/m/d;@\")", kUncached}, {"TEXT(45000,\"yyyyy\")", kUncached},
    {"TEXT(0.5,\"hh:mm:ss.0000\")", kUncached}, {"TEXT(0.5,\"[h]:[mm]\")", kUncached}, {"TEXT(45000,\"d [h]\")", kUncached},
    {"TEXT(45000.99999537,\"yyyy-mm-dd\")", kUncached}, {"TEXT(30,\"yyyy-mm-dd\")", kUncached},
    {"TEXT(-0.5,\"hh:mm\")", kUncached}, {"TEXT(2958466,\"yyyy\")", kUncached},
    {"FIXED(1234.567)", "1,234.57"}, {"FIXED(1234.567,1,TRUE)", "1234.6"}, {"FIXED(1234.567,-2)", "1,200"},
    {"FIXED(-0.5,0)", "-1"}, {"FIXED(1234567.891,0)", "1,234,568"}, {"FIXED(1,128)", "#VALUE!"},
    // Width conversions of the Japanese application.
    {"ASC(\"ＡＢＣ１２３\")", "ABC123"}, {"ASC(\"カタカナ　ガパヴ\")", "ｶﾀｶﾅ ｶﾞﾊﾟｳﾞ"}, {"ASC(\"漢字かな\")", "漢字かな"},
    {"JIS(\"ｶﾞｷﾞﾎﾟ\")", "ガギポ"}, {"JIS(\"abc 1\")", "ａｂｃ　１"}, {"JIS(\"a\\b\")", kUncached},
    // Dates and times read from texts in the forms every locale reads alike.
    {"DATEVALUE(\"2023/3/15\")", "45000"}, {"DATEVALUE(\"2024-02-29\")", "45351"}, {"DATEVALUE(\"abc\")", "#VALUE!"},
    {"DATEVALUE(\"3/15/2023\")", kUncached}, {"DATEVALUE(\"2023/2/30\")", kUncached}, {"TIMEVALUE(\"18:00\")", "0.75"},
    {"TIMEVALUE(\"6:30:30\")", "0.271180555555556"}, {"TIMEVALUE(\"6 PM\")", kUncached},
    // Weeks, spans and working days.
    {"WEEKNUM(45000)", "11"}, {"WEEKNUM(45000,2)", "12"}, {"WEEKNUM(45000,21)", "11"}, {"WEEKNUM(44927,21)", "52"},
    {"WEEKNUM(45000,3)", "#NUM!"}, {"DATEDIF(DATE(2020,1,31),DATE(2023,3,15),\"Y\")", "3"},
    {"DATEDIF(DATE(2020,1,31),DATE(2023,3,15),\"m\")", "37"}, {"DATEDIF(DATE(2020,1,31),DATE(2023,3,15),\"D\")", "1139"},
    {"DATEDIF(DATE(2020,1,31),DATE(2023,3,15),\"YM\")", "1"}, {"DATEDIF(DATE(2020,1,31),DATE(2023,3,15),\"MD\")", kUncached},
    {"DATEDIF(DATE(2023,3,15),DATE(2020,1,31),\"D\")", "#NUM!"}, {"DATEDIF(DATE(2023,4,1),DATE(2023,6,20),\"YD\")", "80"},
    {"NETWORKDAYS(DATE(2023,3,1),DATE(2023,3,31))", "23"}, {"NETWORKDAYS(DATE(2023,3,1),DATE(2023,3,31),DATE(2023,3,21))", "22"},
    {"NETWORKDAYS(DATE(2023,3,31),DATE(2023,3,1))", "-23"}, {"NETWORKDAYS(DATE(2023,3,4),DATE(2023,3,5))", "0"},
    {"WORKDAY(DATE(2023,3,15),5)", "45007"}, {"WORKDAY(DATE(2023,3,17),1)", "45005"}, {"WORKDAY(DATE(2023,3,15),-3)", "44995"},
    {"WORKDAY(DATE(2023,3,15),5,{45002,45006})", "45009"},
    // Approximate lookups in ascending data; what the application finds by halving in other data is its own.
    {"LOOKUP(2.5,A1:A3,B1:B3)", "-2.25"}, {"LOOKUP(0,A1:A3)", "#N/A"}, {"LOOKUP(5,{1,2,3},{\"a\",\"b\",\"c\"})", "c"},
    {"LOOKUP(2,{1,2,3;4,5,6})", "5"}, {"LOOKUP(3,A1:B3)", "0"}, {"LOOKUP(2,{3,1,2})", kUncached},
    {"VLOOKUP(2.5,A1:B3,2)", "-2.25"}, {"VLOOKUP(A1,A1:B3,2,TRUE)", "1.5"}, {"MATCH(2.5,A1:A3)", "2"},
    {"MATCH(2.5,A1:A3,-1)", kUncached},
    // Defined names read as the rectangle they stand for; others are the application's.
    {"SUM(売上高)", "6"}, {"INDEX(売上高,2)*10", "20"}, {"SUM(Elsewhere)", kUncached}, {"SUM(NoSuchName)", kUncached},
    // Codes that mix letters and digits are texts to look up, not numbers in some other form.
    {"VLOOKUP(\"K2\",E1:F3,2,FALSE)", "20"}, {"VLOOKUP(\"K10\",E1:F3,2,FALSE)", "30"}, {"MATCH(\"k1\",E1:E3,0)", "1"}, {"HLOOKUP(2,{1,2,3;4,5,6},2)", kUncached},
    // As books the application saved cache them. Its words for truth values read as truth values, any other
    // text (C2's "3") is none; an argument left empty is FALSE to AND and OR, no number to COUNT, a value to COUNTA.
    {"IF(\"tRue\",\"A\",\"B\")", "A"}, {"IF(\"false\",1,2)", "2"}, {"IF(C2,1,2)", "#VALUE!"}, {"NOT(\"1\")", "#VALUE!"},
    {"AND(\"1\",1)", "#VALUE!"}, {"AND(,TRUE)", "0"}, {"OR(,TRUE)", "1"}, {"COUNT(2,\"A\",\"\",#REF!,)", "1"},
    {"COUNTA(2,\"A\",\"\",#REF!,)", "5"},
    // Days run on in serials that count 1900-02-29; FLOOR divides by its step.
    {"DATE(1900,1,22222)", "22222"}, {"DATE(1900,3,1)", "61"}, {"DATE(1900,2,29)", kUncached}, {"DATE(1900,0,100)", kUncached},
    {"FLOOR(1,0)", "#DIV/0!"}, {"FLOOR(0,0)", kUncached}, {"CEILING(1,0)", "0"},
    // Places are cut toward 0, negative fractions too (ROUND(2.99999,-0.00001) is 3 in its books).
    {"ROUND(2.99999,-0.00001)", "3"}, {"ROUND(15,-1.5)", "20"}, {"ROUNDDOWN(19,-1.9)", "10"},
    // MODE refuses texts, truth values and an empty cell given to it, each edition its own way; a range of one
    // cell is a value to SUMPRODUCT, a text in it refused.
    {"MODE(1,1,2,3)", "1"}, {"MODE(A1,\"1\",1,2)", kUncached}, {"MODE(A2,2,B3)", kUncached},
    {"SUMPRODUCT(A2:A2,A3:A3)", "6"}, {"SUMPRODUCT(D1:D1,A1:A1)", kUncached},
    // A column out of the table is refused where the value is found; where it is not, #N/A may come first.
    {"VLOOKUP(\"K1\",E1:F3,0,FALSE)", "#VALUE!"}, {"VLOOKUP(\"K1\",E1:F3,3,FALSE)", "#REF!"}, {"VLOOKUP(B3,B3,B3,3)", kUncached},
    // Errors, angles, factorials, squares and deviations.
    // A number shown as text within its last bit of a tie of fifteen digits (SIN(1/12) is 0.08323691620031024|86...):
    // another application's sine a bit off shows the other last digit. An exact tie rounds away from 0.
    {"SIN(1/12)&\"\"", kUncached}, {"-2.5^11&\"\"", "-23841.8579101563"}, {"SIN(0.5)&\"\"", "0.479425538604203"},
    {"NA()", "#N/A"}, {"ERROR.TYPE(1/0)", "2"}, {"ERROR.TYPE(NA())", "7"}, {"ERROR.TYPE(1)", "#N/A"},
    {"SIN(0)", "0"}, {"DEGREES(PI())", "180"}, {"ATAN2(1,1)", "0.785398163397448"}, {"ATAN2(0,0)", "#DIV/0!"},
    {"ASIN(2)", "#NUM!"}, {"ACOSH(0.5)", "#NUM!"}, {"SIN(2^27)", kUncached}, {"FACT(5.9)", "120"}, {"FACT(-1)", "#NUM!"},
    {"FACT(171)", "#NUM!"}, {"SUMSQ(A1:A3,2)", "18"}, {"DEVSQ(A1:A3)", "2"}, {"AVEDEV(A1:A3)", "0.666666666666667"},
    {"DEVSQ(D1)", kUncached}, {"DEVSQ(1E+15,1E+15+1)", kUncached},
    // Thirty-day months, the American way and the European (TRUE).
    {"DAYS360(DATE(2011,1,1),DATE(2011,12,31))", "360"}, {"DAYS360(DATE(2011,1,30),DATE(2011,2,1))", "1"},
    {"DAYS360(DATE(2011,1,31),DATE(2011,3,31))", "60"}, {"DAYS360(DATE(2011,2,28),DATE(2011,3,31))", "30"},
    {"DAYS360(DATE(2011,2,28),DATE(2011,3,31),TRUE)", "32"},
    // Annuities; a balance paid off to almost nothing is the last digits' own.
    {"PMT(0.05/12,360,200000)", "-1073.64324602428"}, {"FV(0.1,2,-100)", "210"}, {"FV(0,12,-100,-50)", "1250"},
    {"NPER(0,-100,1000)", "10"}, {"NPV(0.1,A1:A3)", "4.81592787377911"}, {"NPV(-1,A1)", "#DIV/0!"},
    {"FV(0.05/12,360,PMT(0.05/12,360,200000),200000)", kUncached}, {"PMT(0.1,2,100,0,2)", kUncached},
    {"PMT(1E-9,12,1000)", kUncached}, {"NPER(0.1,-100,500)", "7.27254089734172"}, {"NPER(0.1,-100,1000)", kUncached},
    // SUBTOTAL: the function of its number, 1 to 11 or 101 to 111.
    {"SUBTOTAL(9,A1:A3)", "6"}, {"SUBTOTAL(101,A1:B3)", "1.05"}, {"SUBTOTAL(3,A1:D1)", "4"},
    {"SUBTOTAL(12,A1:A3)", "#VALUE!"}, {"SUBTOTAL(9,5)", kUncached},
    // References made while computing; what they reach is read then.
    {"SUM(OFFSET(A1,1,0,2))", "5"}, {"OFFSET(A1,2,1)", "0"}, {"SUM(OFFSET(A1:A3,0,1))", "-0.75"}, {"OFFSET(A1,-1,0)", "#REF!"},
    {"OFFSET(A1,0,0,0)", "#REF!"}, {"ROWS(OFFSET(A1,0,0,5,2))", "5"}, {"OFFSET(A1,0,0,-1)", kUncached}, {"OFFSET(5,1,1)", kUncached},
    {"INDIRECT(\"A2\")", "2"}, {"SUM(INDIRECT(\"a1:A\"&3))", "6"}, {"SUM(INDIRECT(\"売上高\"))", "6"}, {"INDIRECT(\"E\"&2)", "K2"},
    {"INDIRECT(\"1+1\")", kUncached}, {"INDIRECT(\"5\")", "#REF!"}, {"INDIRECT(\"A1+\")", "#REF!"}, {"INDIRECT(\"Nowhere!A1\")", kUncached},
    {"INDIRECT(\"R1C1\",FALSE)", kUncached}, {"INDIRECT(\" A1\")", kUncached},
    {"INDIRECT(\"F7\")", kUncached},
    // A lookup searching a table that holds its own cell reads only what it finds: no circular reference.
    {"VLOOKUP(\"K2\",E1:F9,2,FALSE)", "20"}, {"INDEX(F1:F9,7)", kUncached}, {"OFFSET(F7,-6,-5)", kUncached}, {"OFFSET(F1:F9,0,-5,1,1)", kUncached},
    // A text that is no number meeting an error: #VALUE! whichever comes first, when the error is #VALUE!.
    {"D1*(D1+1)", "#VALUE!"}, {"D1*NA()", kUncached},
    // Criteria of empty and filled cells: "" meets empty cells and empty texts, "=" empty cells only, "<>" every
    // other cell; an empty cell as the criterion asks for 0.
    {"COUNTIF(B1:B3,\"<>\")", "2"}, {"COUNTIF(B1:B3,\"\")", "1"}, {"COUNTIF(B1:B3,\"=\")", "1"},
    {"COUNTIF(G1:G3,\"\")", "3"}, {"COUNTIF(G1:G3,\"=\")", "2"}, {"COUNTIF(G1:G3,\"<>\")", "1"},
    {"COUNTIF(A1:D3,\"<>\")", "9"}, {"COUNTIF(A1:D3,\"<>abc\")", "11"}, {"COUNTIF(B1:B3,B3)", "0"},
    {"SUMIF(D1:D3,\"\",A1:A3)", "5"}, {"SUMIF(D1:D3,\"<>\",A1:A3)", "1"}, {"AVERAGEIF(D1:D3,\"=\",A1:A3)", "2.5"},
    {"COUNTIFS(D1:D3,\"\",A1:A3,\">1\")", "2"}, {"COUNTIFS(D1:D3,\"\",B1:B3,\"\")", "1"},
    {"SUMIFS(A1:A3,D1:D3,\"<>abc\")", "5"}, {"MAXIFS(A1:A3,B1:B3,\"<>\")", "2"}, {"MINIFS(A1:A3,D1:D3,\"=\")", "2"},
    {"COUNTIF(B1:B3,\">\")", kUncached}, {"COUNTIF(B1:B3,)", kUncached}, {"COUNTIFS(D1:D3,\"\",A1:A3,\"<>\")", "2"}, {"COUNTIFS(D1:D3,\"\",C1:C3,\"<>\")", "2"},
    // Wildcards: texts matched as patterns without regard to case, in criteria (never numbers, truth values or
    // empty cells) and in exact lookups (the first match in order). Ordering criteria are no patterns.
    {"COUNTIF(E1:E3,\"k?\")", "2"}, {"COUNTIF(E1:E3,\"K*\")", "3"}, {"COUNTIF(E1:E3,\"*1*\")", "2"},
    {"COUNTIF(E1:F3,\"<>k*\")", "3"}, {"COUNTIF(A1:A3,\"1*\")", "0"}, {"COUNTIF(G1:G3,\"*\")", "1"},
    {"COUNTIF(C1:C3,\"*\")", "1"}, {"COUNTIF(E1:E3,\"K~*\")", "0"}, {"COUNTIF(E1:E3,\"*1?\")", "1"},
    {"COUNTIF(E1:E3,\"*?*?*\")", "3"}, {"COUNTIF(E1:E3,\"k*0\")", "1"}, {"COUNTIF(E1:E3,\"true\")", kUncached}, {"SUMIF(E1:E3,\"k1*\",F1:F3)", "40"},
    {"AVERAGEIFS(F1:F3,E1:E3,\"?2\")", "20"}, {"COUNTIF(A1:A3,\"<a*\")", "0"}, {"COUNTIF(E1:E3,\"<k*\")", kUncached},
    {"COUNTIF(E1:E3,\"~K\")", kUncached}, {"MATCH(\"k1*\",E1:E3,0)", "1"}, {"MATCH(\"?10\",E1:E3,0)", "3"},
    {"MATCH(\"z*\",E1:E3,0)", "#N/A"}, {"MATCH(\"*\",A1:A3,0)", "#N/A"}, {"VLOOKUP(\"*2\",E1:F3,2,FALSE)", "20"},
    {"HLOOKUP(\"?2\",E2:F3,2,FALSE)", "k10"}, {"XLOOKUP(\"k1?\",E1:E3,F1:F3,,2)", "30"},
    {"XLOOKUP(\"k1*\",E1:E3,F1:F3)", kUncached}, {"MATCH(\"~K1\",E1:E3,0)", kUncached}, {"MATCH(\"k*\",E1:E3,1)", kUncached},
};

TEST_F(FunctionCases, ComputedAsTheApplicationDocumentsThem) {
    for (const Case& c : kCases) {
        bool cached = false;
        const std::string got = computed(c.formula, cached);
        if (c.expected == kUncached) {
            EXPECT_FALSE(cached) << c.formula << " gave " << got;
            EXPECT_FALSE(flag_on(*book_, XLS_FLAG_RECALC)) << c.formula;
        } else {
            EXPECT_TRUE(cached) << c.formula;
            EXPECT_EQ(got, c.expected) << c.formula;
        }
    }
}

// A grand total over groups and their subtotals counts each value once; hidden
// rows are left to the application (filters hide them for every function number).
TEST_F(FunctionCases, SubtotalsLeaveOutTheSubtotalsWithinThem) {
    ASSERT_EQ(TOVA_put_values(book_.get(), "A4=\"=SUBTOTAL(9,A1:A3)\" A5=10 A6=\"=subtotal(9,A5)\""), 0);
    bool cached = false;
    EXPECT_EQ(computed("SUBTOTAL(9,A1:A6)", cached), "16");
    EXPECT_EQ(computed("SUBTOTAL(2,A1:A6)", cached), "4");
    EXPECT_EQ(computed("SUM(A1:A6)", cached), "32");
    // A name that only ends in SUBTOTAL calls no subtotal.
    ASSERT_EQ(TOVA_put_values(book_.get(), "A7=\"=\"\"MYSUBTOTAL(\"\"\""), 0);
    EXPECT_EQ(computed("SUBTOTAL(3,A1:A7)", cached), "5");
    ASSERT_EQ(TOVA_put_values(book_.get(), "A2.HEIGHT=0"), 0);
    computed("SUBTOTAL(9,A1:A6)", cached);
    EXPECT_FALSE(cached);
}

// The day of the save is computed, and the package still asks the application
// to compute it again on opening.
TEST_F(FunctionCases, TheDayOfTheSaveIsCachedAndLeftToRecompute) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    bool cached = false;
    const std::string shown = computed("TEXT(TODAY(),\"yyyy/m/d\")", cached);
    EXPECT_TRUE(cached);
    const std::string day = std::to_string(local.tm_year + 1900) + "/" + std::to_string(local.tm_mon + 1) + "/" +
                            std::to_string(local.tm_mday);
    EXPECT_EQ(shown, day);
    EXPECT_FALSE(flag_on(*book_, XLS_FLAG_RECALC));
    EXPECT_EQ(computed("NOW()-TODAY()<1", cached), "1");
    EXPECT_TRUE(cached);
}

// A book of the 1904 date system leaves its dates to the application.
TEST_F(FunctionCases, DatesOfTheSystemFrom1904AreLeftUncached) {
    work_area(*book_)->book.date1904 = true;
    bool cached = true;
    computed("TEXT(45000,\"yyyy-mm-dd\")", cached);
    EXPECT_FALSE(cached);
}

// The functions business reports use, every one computed.
TEST(FunctionTable, HoldsEveryFunctionReportsUse) {
    constexpr const char* kReportFunctions[] = {
        "SUM", "SUMIF", "SUMIFS", "SUMPRODUCT", "PRODUCT", "AVERAGE", "AVERAGEIF", "AVERAGEIFS", "COUNT", "COUNTA",
        "COUNTBLANK", "COUNTIF", "COUNTIFS", "MIN", "MAX", "MINIFS", "MAXIFS", "LARGE", "SMALL", "RANK", "MEDIAN",
        "MODE", "STDEV", "STDEVP", "VAR", "VARP", "ABS", "INT", "MOD", "POWER", "SQRT", "EXP", "LN", "LOG", "LOG10",
        "SIGN", "PI", "ROUND", "ROUNDUP", "ROUNDDOWN", "TRUNC", "CEILING", "FLOOR", "MROUND", "EVEN", "ODD",
        "QUOTIENT", "IF", "IFS", "IFERROR", "IFNA", "AND", "OR", "NOT", "XOR", "TRUE", "FALSE", "CHOOSE", "SWITCH",
        "VLOOKUP", "HLOOKUP", "LOOKUP", "INDEX", "MATCH", "XLOOKUP", "ROW", "ROWS", "COLUMN", "COLUMNS", "ISBLANK",
        "ISNUMBER", "ISTEXT", "ISERROR", "ISERR", "ISNA", "ISLOGICAL", "ISEVEN", "ISODD", "N", "T", "LEN", "LEFT",
        "RIGHT", "MID", "FIND", "SEARCH", "SUBSTITUTE", "REPLACE", "REPT", "TRIM", "UPPER", "LOWER", "PROPER",
        "EXACT", "CONCATENATE", "CONCAT", "TEXTJOIN", "TEXT", "VALUE", "FIXED", "CHAR", "CODE", "ASC", "JIS", "DATE",
        "DATEVALUE", "TIME", "TIMEVALUE", "YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND", "WEEKDAY", "WEEKNUM",
        "EDATE", "EOMONTH", "DATEDIF", "DAYS", "NETWORKDAYS", "WORKDAY", "TODAY", "NOW",
    };
    for (const char* name : kReportFunctions) EXPECT_NE(calc::find_function(name), nullptr) << name;
}

}  // namespace
}  // namespace tova
