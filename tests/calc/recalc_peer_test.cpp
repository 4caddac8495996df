// Cached formula results judged by LibreOffice, which computes the same
// formulas from a copy of the saved book that has no cached values.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/readers.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

struct Judged {
    std::string state, cached, computed, formula;
};

struct Verdict {
    std::map<std::string, Judged> cells;  // by Sheet!A1
    std::string calc_id;
};

// Splits the recalculation script's output into lines. A line starting with "#calcId " gives
// calc_id, the text after that 8-character prefix. Any other line is split on tabs, and only a
// line of exactly five fields becomes an entry: cell, state, cached, computed, formula. Other
// lines are dropped, and a cell listed twice keeps its last line.
Verdict parse_verdict(const std::string& output) {
    Verdict verdict;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#calcId ", 0) == 0) {
            verdict.calc_id = line.substr(8);
            continue;
        }
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
        if (f.size() == 5) verdict.cells[f[0]] = {f[1], f[2], f[3], f[4]};
    }
    return verdict;
}

// Every formula of the language, in the combinations users write: operands of
// each kind against each other, precedence, the functions over cells, ranges
// and numbers, rounding at the awkward decimals, and formulas reading formulas.
std::vector<std::string> supported_formulas() {
    // The nine atoms crossed with four operators and nine atoms give 324 formulas. Leaving out
    // divisions by E5 and Z50, both blank in Data, leaves 306.
    std::vector<std::string> out;
    const std::vector<std::string> atoms = {"A1", "B2", "$C$3", "D4", "E5", "12", "0.5", "'Other Sheet'!B2", "Z50"};
    const char* const ops[] = {"+", "-", "*", "/"};
    for (const std::string& a : atoms)
        for (const char* op : ops)
            for (const std::string& b : atoms)
                if (std::string(op) != "/" || (b != "E5" && b != "Z50")) out.push_back(a + op + b);
    // 16 operator pairs, each written three ways: plain, with the first pair in parentheses, and
    // with negated operands. That makes 48 formulas on precedence.
    for (const char* p : ops)
        for (const char* q : ops) {
            out.push_back(std::string("A7") + p + "B3" + q + "D6");
            out.push_back(std::string("(A7") + p + "B3)" + q + "D6");
            out.push_back(std::string("-B9") + p + "C4" + q + "-A2");
        }
    for (const char* fn : {"SUM", "AVERAGE", "COUNT", "MIN", "MAX"})
        for (const char* args : {"A1:A12", "B1:E12", "E1:E12", "A10:C20", "'Other Sheet'!A1:C4", "B3", "A1:A3,5",
                                 "2*3,B4", "B1:B12,-1,C2", "D1:D12", "(B1:B12)", "E5,B2", "E4+1", "Data!B2:C3"})
            out.push_back(std::string(fn) + "(" + args + ")");
    // E2 and Z1:Z9 are blank in Data, so these 12 formulas aggregate only blank cells.
    for (const char* fn : {"SUM", "COUNT", "MIN", "MAX"})
        for (const char* args : {"E2", "Z1:Z9", "E2,E4"}) out.push_back(std::string(fn) + "(" + args + ")");
    const char* const values[] = {"1.005", "0.145", "2.675", "-2.5",  "1234.567", "0.57", "1.1",   "2.01",   "-2.1",
                                  "-2.9",  "B7",    "D3",    "C5*3", "A7/3",     "1/3",  "0.285", "-0.125", "E5"};
    // 3 functions × 18 values × 5 digit counts give 270 formulas. Some values are cell references
    // or expressions, not literals.
    for (const char* fn : {"ROUND", "ROUNDUP", "ROUNDDOWN"})
        for (const char* x : values)
            for (const char* digits : {"-2", "0", "1", "2", "3"}) out.push_back(std::string(fn) + "(" + x + "," + digits + ")");
    for (const char* x : values) {
        out.push_back(std::string("TRUNC(") + x + ")");
        out.push_back(std::string("TRUNC(") + x + ",2)");
    }
    for (const char* f : {"ROW()", "ROW(C12)", "ROW(B3:D9)", "ROW('Other Sheet'!C5)", "ROW()+A1", "ROW((B2))",
                          "ROW(H150)", "H150+1", "ROW()*B2", "1/7", "2/3*3", "0.1*3", "100000*100000*100000*100000",
                          "-(-(-A5))", "+A3*+2", "SUM(A1:B12)/COUNT(A1:B12)-AVERAGE(A1:B12)", "ROUND(SUM(D1:D12),2)",
                          "MAX(B1:B12)-MIN(B1:B12)", "TRUNC(0.57*100)", "TRUNC(-0.57*100)", "TRUNC(56.99999999999999)",
                          "ROUNDDOWN(0.57*100,0)", "ROUNDUP(110.00000000000001,0)", "ROUNDUP(0.1*3,1)", "TRUNC(0.1*3,1)",
                          "ROUND(1.0049999999999,2)", "ROUND(123456789012.345,2)", "ROUND(0.000001234567,8)",
                          "ROUNDUP(-0.0000001,3)", "ROUND(8.325,2)", "ROUND(1.45,1)", "ROUND(-1.45,1)", "ROUND(4.35,1)",
                          "TRUNC(4.35*10)", "ROUND(5.015,2)", "ROUND(1234567.895,2)"})
        out.push_back(f);
    // The count is 306 + 48 + 70 + 12 + 270 + 36 + 36 = 778. The placing loop spreads these over
    // columns H to K.
    return out;
}

// Results of every type: truth values, texts and errors, cached with their type.
const std::vector<std::string> kTyped = {
    "TRUE", "1E3", "SUM(Data!A:A)", "SUM(Data!1:1)", "Data!A1&\"\"x\"\"", "Data!A1<Data!A2", "Data!F1+1",
    "YEAR(Data!F3)", "IF(1,2,3)", "AVERAGE(Data!E2)", "1/Data!E2", "Data!G2&\"\"!\"\"", "2^10", "50%",
    "-2^2", "ISTEXT(Data!F1)", "VLOOKUP(3,Data!A1:B12,2,FALSE)", "VLOOKUP(3,Data!A1:B12,2)", "MATCH(7,Data!A1:A12,0)", "UPPER(Data!F2)",
    "ROUND(2.5,-0.5)", "NPV(0.1,Data!A1:A3)", "SUBTOTAL(9,Data!A1:A3)", "PMT(0.05/12,360,200000)", "DAYS360(Data!F3,Data!F3+400)",
    "TEXT(Data!F3,\"\"yyyy年mm月dd日\"\")", "TEXT(Data!F3+Data!D4,\"\"yyyy-mm-dd hh:mm:ss\"\")", "TEXT(Data!D4*10,\"\"[h]:mm:ss\"\")",
};

// Formulas the spreadsheet applications compute but this library must leave to
// them: outside the language, or computed differently by different applications.
const std::vector<std::string> kOutside = {
    "MATCH(3,Data!A1:A12,-1)", "0.1+0.2-0.3", "SUM(0.1,0.2,-0.3)", "SUM(+Data!F1)", "Data!A1:A3",
    "ROUND(0.145*100,0)", "ROUND(14.499999999999998,0)", "ROUND(2.4999999999999996,0)", "IRR(Data!A1:A3)",
    "TEXT(Data!F3,\"\"mmm d\"\")",
};

class RecalcPeer : public ::testing::Test {
protected:
    // Each test gets its own scratch directory, and TearDown removes it with everything saved
    // there.
    void SetUp() override { dir_ = test::make_scratch_dir("recalc-peer"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // ASSERT_EQ in this void helper ends only the helper, not the test. The failure message
    // carries the book's error text.
    void put(XLS_BOOK* book, const std::string& list) {
        ASSERT_EQ(TOVA_put_values(book, list.c_str()), 0) << list << ": " << test::utf8_of_sjis(book->log.error_info);
    }

    std::string dir_;
};

TEST_F(RecalcPeer, CachedValuesAgreeWithLibreOffice) {
    auto book = test::make_zeroed_book();
    const std::string path = dir_ + "/formulas.xlsx";
    // CHARSET=UTF8 lets the statements carry the non-ASCII texts in kTyped, such as the 年 of the
    // date format.
    ASSERT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 BOOK=\"" + path + "\"").c_str()), 0);
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Data"), 0);
    // Data rows 1 to 12 hold computed numbers. std::to_string prints six decimals, so D1 is stored
    // as 0.142857 rather than 1/7. C1 is written as 7.500000%.
    for (int r = 1; r <= 12; ++r) {
        const std::string n = std::to_string(r);
        std::string list = "A" + n + "=" + n + " B" + n + "=" + std::to_string(r * 1.25 - 4) + " C" + n + "=" +
                           std::to_string(r * 7.5) + "% D" + n + "=" + std::to_string(r / 7.0);
        // Rows where r % 3 == 2 (E2, E5, E8, E11) get no E value. Otherwise odd rows get -r*1000
        // and even rows get r, e.g. E1 = -1000, E4 = 4.
        if (r % 3 != 2) list += " E" + n + "=" + std::to_string(r % 2 ? -r * 1000 : r);
        put(book.get(), list);
    }
    put(book.get(), "F1=abc F2=def F3=2024/02/29 G2=\"=Data!F1&F2\"");
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=\"Other Sheet\""), 0);
    put(book.get(), "A1=3 B1=-4.5 C1=6 A2=7.25 B2=8 C2=-9 A4=100");
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Typed"), 0);
    // Each kTyped formula goes into the next row of column A on Typed. The doubled quotes inside
    // kTyped stand for quotes within the quoted statement value.
    for (size_t i = 0; i < kTyped.size(); ++i) put(book.get(), "A" + std::to_string(i + 1) + "=\"=" + kTyped[i] + "\"");
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Outside"), 0);
    for (size_t i = 0; i < kOutside.size(); ++i) put(book.get(), "A" + std::to_string(i + 1) + "=\"=" + kOutside[i] + "\"");

    // The placed map names these cells "Data!...", so sheet index 0 here is the Data sheet.
    ASSERT_EQ(TOVA_open_sheet2(book.get(), 0), 0);
    const std::vector<std::string> formulas = supported_formulas();
    std::map<std::string, std::string> placed;  // Data!cell -> formula
    for (size_t k = 0; k < formulas.size(); ++k) {
        char name[16];
        // Cells fill 200 rows per column from column 8. k = 0 gives H1, k = 200 gives I1, and k =
        // 777 gives K178. This keeps them inside the H1:K200 that AB1 to AB4 read.
        TOVA_cell_name(static_cast<int>(k % 200) + 1, static_cast<int>(k / 200) + 8, name);
        placed[std::string("Data!") + name] = formulas[k];
        put(book.get(), std::string(name) + "=\"=" + formulas[k] + "\"");
    }
    // Formulas that read formulas, the readers placed before what they read.
    put(book.get(), "AB1=\"=SUM(H1:H50)+AB2\" AB2=\"=ROUND(AVERAGE(I1:I200),3)*AB3\" AB3=\"=MAX(J1:J200)-AB4\" "
                    "AB4=\"=COUNT(H1:K200)\"");
    // Each of AB10 to AB39 is its lower neighbour times 1.5. With AB40 = 1.5, AB39 is 2.25 and
    // AB10 is 1.5^31.
    for (int r = 10; r < 40; ++r)
        put(book.get(), "AB" + std::to_string(r) + "=\"=AB" + std::to_string(r + 1) + "+AB" + std::to_string(r + 1) + "/2\"");
    put(book.get(), "AB40=1.5");
    // Written as users write them: lower case, blanks, ROW of the formula's own cell.
    put(book.get(), "AC1=\"=sum(a1:b3)*$a$2\" AC2=\"= 1 +  2 * ( A3 - b2 ) \" AC3=\"=SUM( A1 , A2 )\" "
                    "AC4=\"=ROW(AC4)+ROW()\" AC5=\"=round(d4,3)+trunc(-b4)\" AC6=\"=.5+5.\" AC7=\"=SUM (A1:A3)\"");
    // The save is where recalculation runs, so a failure here is reported with the book's error
    // text.
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << test::utf8_of_sjis(book->log.error_info);

    // Status 77 is the skip signal. Any other nonzero status means the peer found a disagreement,
    // reported below.
    test::CommandResult run = test::office_recalc(dir_, path);
    if (run.status == 77) GTEST_SKIP() << "LibreOffice is not run here (missing, or a sanitizer build)";
    const Verdict verdict = parse_verdict(run.output);
    // Collects every cell judged "differ" so the status check prints each disagreement in one
    // message.
    std::string differing;
    for (const auto& [cell, judged] : verdict.cells)
        if (judged.state == "differ")
            differing += cell + " =" + judged.formula + ": ours " + judged.cached + ", LibreOffice " + judged.computed + "\n";
    EXPECT_EQ(run.status, 0) << differing;

    // Each generated formula must appear in the verdict. A missing cell stops the test, since
    // later lookups would be meaningless.
    for (const auto& [cell, formula] : placed) {
        auto it = verdict.cells.find(cell);
        ASSERT_NE(it, verdict.cells.end()) << cell;
        EXPECT_EQ(it->second.state, "agree") << cell << " =" << formula << " ours " << it->second.cached
                                             << " LibreOffice " << it->second.computed;
    }
    // The dependent chains and the user-style spellings are checked by name. Only the ends of the
    // AB10 to AB40 chain, AB10 and AB39, are listed.
    for (const char* cell : {"AB1", "AB2", "AB3", "AB4", "AB10", "AB39", "AC1", "AC2", "AC3", "AC4", "AC5", "AC6", "AC7"})
        EXPECT_EQ(verdict.cells.at(std::string("Data!") + cell).state, "agree") << cell;
    // G2 joins two texts across the sheet-qualified and plain references.
    EXPECT_EQ(verdict.cells.at("Data!G2").state, "agree");
    for (size_t i = 0; i < kTyped.size(); ++i) {
        const Judged& judged = verdict.cells.at("Typed!A" + std::to_string(i + 1));
        EXPECT_EQ(judged.state, "agree") << kTyped[i] << " ours " << judged.cached << " LibreOffice " << judged.computed;
    }
    // Each kOutside formula must have been saved with no cached value, leaving it for the
    // application to compute.
    for (size_t i = 0; i < kOutside.size(); ++i) {
        const Judged& judged = verdict.cells.at("Outside!A" + std::to_string(i + 1));
        EXPECT_EQ(judged.state, "uncached") << kOutside[i] << " cached " << judged.cached;
    }
    EXPECT_EQ(verdict.calc_id, "114210");  // marked for recalculation on opening
}

}  // namespace
}  // namespace tova
