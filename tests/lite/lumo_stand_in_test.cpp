// What lumo_api hands to the main library and what it gives back, observed
// through a stand-in main library that records every call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lite/lumo_library.hpp"
#include "lite/stand_in/stand_in.hpp"

namespace tova::test {
namespace {

class LumoOverStandIn : public ::testing::Test {
protected:
    LumoOverStandIn()
        : answer(reinterpret_cast<decltype(answer)>(lumo.symbol("stand_in_answer"))),
          calls(reinterpret_cast<decltype(calls)>(lumo.symbol("stand_in_calls"))) {}

    // The one call a function made after the stand-in was told to answer `result`.
    const StandInCall& only_call(const std::function<int()>& function, int result = 0, int* returned = nullptr) {
        // answer() also clears the record, so the size check below counts only the calls that
        // function made.
        answer(result);
        const int rc = function();
        if (returned != nullptr) *returned = rc;
        EXPECT_EQ(calls()->size(), 1u);
        return calls()->back();
    }

    LumoLibrary lumo{LUMO_OVER_STAND_IN};
    decltype(&stand_in_answer) answer;
    decltype(&stand_in_calls) calls;
};

// Each case names the export the call must reach, the text and int arguments it must pass, and the
// output buffer it must hand through unchanged. save_book and scrap_book both reach
// TOVA_close_book and are told apart by SAVE or DESTROY.
TEST_F(LumoOverStandIn, EveryFunctionMakesItsOneCall) {
    char out[8];
    char value[40];
    struct Case {
        const char* function;
        std::function<int()> call;
        std::string text;
        std::vector<int> numbers;
        const void* output;
    };
    // get_cell passes the caller's size 40 and a type size of 80 that lumo_api supplies itself.
    // get_format_cell passes 39 followed by the fixed numbers 333, 201 and 2.
    const Case kCases[] = {
        {"TOVA_open_sheet", [&] { return lumo.open_sheet("SHEET_NAME=x"); }, "SHEET_NAME=x", {}, nullptr},
        {"TOVA_open_sheet2", [&] { return lumo.open_sheet2(3); }, "", {3}, nullptr},
        {"TOVA_sheet_name", [&] { return lumo.sheet_name(out, 2); }, "", {2}, out},
        {"TOVA_sheet_num", [&] { return lumo.sheet_num(); }, "", {}, nullptr},
        {"TOVA_row_num", [&] { return lumo.row_num(); }, "", {}, nullptr},
        {"TOVA_column_num", [&] { return lumo.column_num(7); }, "", {7}, nullptr},
        {"TOVA_put_values", [&] { return lumo.put_values("A1=1 B1=x"); }, "A1=1 B1=x", {}, nullptr},
        {"TOVA_get_cell", [&] { return lumo.get_cell("B2", value, 40); }, "B2", {40, 80}, value},
        {"TOVA_get_format_cell", [&] { return lumo.get_format_cell("C3", value, 39); }, "C3", {39, 333, 201, 2},
         value},
        {"TOVA_close_book", [&] { return lumo.save_book(); }, "SAVE", {}, nullptr},
        {"TOVA_close_book", [&] { return lumo.scrap_book(); }, "DESTROY", {}, nullptr},
        {"TOVA_cell_name", [&] { return lumo.cell_name(out, 5, 6); }, "", {5, 6}, out},
        {"TOVA_cell_range", [&] { return lumo.cell_range(out, 1, 2, 3, 4); }, "", {1, 2, 3, 4}, out},
        {"TOVA_error_code", [&] { return lumo.error_code(); }, "", {}, nullptr},
    };
    // cell_name and cell_range record no book and are skipped. Every other call must carry the
    // same book pointer as the first one seen.
    const void* book = nullptr;
    for (const Case& c : kCases) {
        const StandInCall& call = only_call(c.call);
        EXPECT_EQ(call.function, c.function) << c.function << " " << c.text;
        EXPECT_EQ(call.text, c.text) << c.function;
        EXPECT_EQ(call.numbers, c.numbers) << c.function << " " << c.text;
        EXPECT_EQ(call.output, c.output) << c.function;
        if (call.book != nullptr) {
            if (book == nullptr) book = call.book;
            EXPECT_EQ(call.book, book) << c.function << " works on the one book";
        }
    }
}

// Each opening call first frees whatever book is open and then gives TOVA_open_book a fixed list.
// A null template leaves TEMPLATE= empty, and a 1500-character name passes whole.
TEST_F(LumoOverStandIn, OpenCallsReleaseTheBookBeforeThenOpenWithTheirFixedText) {
    const std::string long_name(1500, 'n');
    struct Case {
        std::function<int()> call;
        std::string list;
    };
    const Case kCases[] = {
        {[&] { return lumo.open_book(); }, "MODE=CREATE"},
        {[&] { return lumo.open_template("t.xlsx"); }, "MODE=CREATE TEMPLATE=\"t.xlsx\""},
        {[&] { return lumo.read_book("My Book.xls"); }, "MODE=READ BOOK=\"My Book.xls\""},
        {[&] { return lumo.read_book(long_name.c_str()); }, "MODE=READ BOOK=\"" + long_name + "\""},
        {[&] { return lumo.open_template(nullptr); }, "MODE=CREATE TEMPLATE="},
    };
    for (const Case& c : kCases) {
        answer(0);
        EXPECT_EQ(c.call(), 0) << c.list;
        // ASSERT ends the loop before [1] is indexed when the count is wrong.
        ASSERT_EQ(calls()->size(), 2u) << c.list;
        EXPECT_EQ((*calls())[0].function, "TOVA_free_book");
        EXPECT_EQ((*calls())[1].function, "TOVA_open_book");
        EXPECT_EQ((*calls())[1].text, c.list);
    }
}

// A quote in the name would close the quoted value and let the rest add words to the list, as the
// first name tries. lumo_api returns -3 instead, and the only recorded call is the freeing of the
// book.
TEST_F(LumoOverStandIn, ANameWithADoubleQuoteNeverReachesTheArgumentList) {
    for (const char* name : {"a\" MODE=CREATE TEMPLATE=\"b.xlsx", "\"", "x\"y.xlsx"}) {
        answer(0);
        EXPECT_EQ(lumo.read_book(name), -3) << name;
        EXPECT_EQ(lumo.open_template(name), -3) << name;
        for (const StandInCall& call : *calls()) EXPECT_EQ(call.function, "TOVA_free_book") << name;
    }
}

// open_template and read_book keep 0 and the listed codes and map every other result to -1,
// positive ones included. For example, -5 becomes -1 while -8 stays. open_book and put_values
// return the main result unchanged. cell_name and cell_range turn any nonzero result into -1.
TEST_F(LumoOverStandIn, OpeningResultsAreMappedAndOthersPassUnchanged) {
    struct Case {
        int main_result;
        int mapped;
    };
    constexpr Case kCases[] = {
        {0, 0},   {-1, -1},  {-2, -2},     {-3, -3},     {-4, -4},     {-5, -1},     {-6, -1},  {-7, -1},
        {-8, -8}, {-9, -1},  {-101, -101}, {-103, -1},   {-801, -1},   {-909, -1},   {-910, -910},
        {1, -1},  {1234, -1}, {1403, -1},
    };
    for (const Case& c : kCases) {
        answer(c.main_result);
        EXPECT_EQ(lumo.open_template("t.xlsx"), c.mapped) << c.main_result;
        answer(c.main_result);
        EXPECT_EQ(lumo.read_book("b.xlsx"), c.mapped) << c.main_result;
        answer(c.main_result);
        EXPECT_EQ(lumo.open_book(), c.main_result);
        answer(c.main_result);
        EXPECT_EQ(lumo.put_values("A1=1"), c.main_result);
        char name[LUMO_CELL_RANGE_SIZE];
        answer(c.main_result);
        EXPECT_EQ(lumo.cell_name(name, 1, 1), c.main_result == 0 ? 0 : -1);
        answer(c.main_result);
        EXPECT_EQ(lumo.cell_range(name, 1, 1, 2, 2), c.main_result == 0 ? 0 : -1);
    }
}

TEST_F(LumoOverStandIn, ErrorMesgCopiesTheMainLibrarysTextAndAnswersZero) {
    char text[LUMO_ERROR_MESG_SIZE];
    int rc = -1;
    EXPECT_EQ(only_call([&] { return lumo.error_mesg(text); }, -5, &rc).function, "TOVA_error_mesg");
    EXPECT_EQ(rc, 0);
    EXPECT_STREQ(text, "TOVA-99999 stand-in");
}

}  // namespace
}  // namespace tova::test
