// A statement repeated on other cells restyles them from what the same
// statement made of their styles before; the book must come out byte for byte
// as if every statement had been read and applied afresh. A target written
// with "$" is never restyled that way, so the same lists with "$" in every
// target give the book to compare with.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/encoding.hpp"
#include "support/package_parts.hpp"
#include "support/saved_books.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// One call's input for both books: list goes to TOVA_put_values, a non-null new_sheet is opened on
// both books first, and a written_row above zero is written out with TOVA_write_row after the
// list.
struct Step {
    std::string list;
    const char* new_sheet = nullptr;  // opened before the list
    int written_row = 0;              // streamed out after the list
};

// what labels the SCOPED_TRACE output; charset goes into the CHARSET= entry both books are opened
// with and decides whether lists are converted to Shift-JIS; streamed makes open set streamed_row
// to 1.
struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* charset = "UTF8";
    bool streamed = false;
};

// Four cells of one row holding a number, a text, a decimal and a text, ending in a space so a
// statement can follow directly; values(3) gives "A3=1 B3=text C3=2.5 D3=more ".
std::string values(int row) {
    const std::string r = std::to_string(row);
    return "A" + r + "=1 B" + r + "=text C" + r + "=2.5 D" + r + "=more ";
}

// The row's four cells as one range: rows(3) is "A3:D3", so rows(3) + ".BORDER=thin" targets
// exactly the cells values(3) wrote.
std::string rows(int row) { return "A" + std::to_string(row) + ":D" + std::to_string(row); }

// The same statement after each row's values, rows first..last.
std::vector<Step> row_after_row(int first, int last, const std::string& statement) {
    std::vector<Step> steps;
    // One step per row: row_after_row(1, 2, ".BORDER=thin") yields two lists, the second being
    // values(2) followed by "A2:D2.BORDER=thin"; if first is greater than last there are no steps.
    for (int row = first; row <= last; ++row) steps.push_back({values(row) + rows(row) + statement});
    return steps;
}

std::vector<Step> joined(std::vector<std::vector<Step>> parts) {
    std::vector<Step> steps;
    // Parts are appended in the order given, so the rows keep their sequence across the joined
    // runs.
    for (auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    all.push_back({"the same statement row after row", row_after_row(1, 6, ".BORDER=thin")});
    // Rows 3 and 4 use thick between runs of thin, so a repeat follows a statement with another
    // value and then the first value comes back.
    all.push_back({"another value", joined({row_after_row(1, 2, ".BORDER=thin"), row_after_row(3, 4, ".BORDER=thick"),
                                            row_after_row(5, 6, ".BORDER=thin")})});
    std::vector<Step> words;
    const char* statements[] = {".BORDER=thin", ".BORDER.TOP=double", ".FONT.STYLE=bold", ".FILL.COLOR=RED",
                                ".ALIGN=中中",   ".BORDER.COLOR=BLUE", ".INDENT=2"};
    // Row r applies statements[r % 7] and then statements[(r + 3) % 7] to the same row; row 1
    // gives ".BORDER.TOP=double" then ".ALIGN=中中", and the 21 rows pass through the seven pairings
    // three times.
    for (int row = 1; row <= 21; ++row)
        words.push_back({values(row) + rows(row) + statements[row % 7] + " " + rows(row) + statements[(row + 3) % 7]});
    all.push_back({"other words, more changes than the memo holds", words});
    // Targets differ in size and direction: a full row, a two-by-two block, a reversed range D4:A4
    // and a one-cell range B4:B4.
    all.push_back({"another shape",
                   {{values(1) + values(2) + values(3) + "A1:D1.BORDER=thin A2:B3.BORDER=thin C3:D3.BORDER=thin"},
                    {values(4) + "D4:A4.BORDER=thin B4:B4.BORDER=thin"},
                    {values(5) + values(6) + "A5:D6.BORDER=thin B6:C6.BORDER=thin"}}});
    // Between repeats, a cell of the row is restyled (B2, C3) or given a new value (A4); rows 3
    // and 4 also repeat the statement within one list.
    all.push_back({"a cell restyled between two statements",
                   {{values(1) + "A1:D1.BORDER=thin"},
                    {values(2) + "B2.FONT.STYLE=bold A2:D2.BORDER=thin"},
                    {values(3) + "A3:D3.BORDER=thin C3.FILL.COLOR=YELLOW A3:D3.BORDER=thin"},
                    {values(4) + "A4:D4.BORDER=thin A4=2026/12/14 A4:D4.BORDER=thin"}}});
    // Cells that do not exist yet when the statement runs: the statement comes before the values,
    // row 3 has only A3 and C3, and a row height is set before row 4's cells.
    all.push_back({"cells the statement makes",
                   {{values(1) + "A1:D1.BORDER=thin"},
                    {"A2:D2.BORDER=thin " + values(2)},
                    {"A3=1 C3=2 A3:D3.BORDER=thin"},
                    {"3.HEIGHT=20 A4=1 B4=2 C4=3 A4:D4.BORDER=thin"}}});
    // Step 2 opens sheet Second on both books before its list, and step 3 also names Data
    // explicitly in a target, so the same statement reaches cells through both forms.
    all.push_back({"another sheet",
                   {{values(1) + "A1:D1.BORDER=thin"},
                    {values(2) + "A2:D2.BORDER=thin", "SHEET_NAME=Second"},
                    {values(3) + "A3:D3.BORDER=thin Data!A3:D3.BORDER=thin SHEET=Data"},
                    {values(4) + "A4:D4.BORDER=thin"}}});
    // A book-wide font name is set between two runs of the same font-size statement.
    all.push_back({"the default font changed between",
                   joined({row_after_row(1, 2, ".FONT.SIZE=14"), {{"BOOK.FONT.NAME=Arial"}},
                           row_after_row(3, 4, ".FONT.SIZE=14")})});
    // Row 3 uses a border value no word matches, and row 5 adds a target with an unknown word;
    // both books must return the same codes and messages, and the rows after must still match.
    all.push_back({"a failing statement",
                   joined({row_after_row(1, 2, ".BORDER=thin"), row_after_row(3, 3, ".BORDER=nonsense"),
                           row_after_row(4, 4, ".BORDER=thin"), {{values(5) + "A5:D5.BORDER=thin A1:D1.NOWORD=thin"}},
                           row_after_row(6, 6, ".BORDER=thin")})});
    std::vector<Step> streamed = row_after_row(1, 4, ".BORDER=thin");
    // Rows 1 to 4 are each written out right after their own list.
    for (int row = 1; row <= 4; ++row) streamed[row - 1].written_row = row;
    // A statement on row 2 after that row was written out, then row 5 is filled and written out in
    // turn.
    streamed.push_back({"A2:D2.BORDER=thin"});
    streamed.push_back({values(5) + "A5:D5.BORDER=thin", nullptr, 5});
    all.push_back({"streamed rows, and a statement on a row written out", streamed, "UTF8", true});
    // The same border statement spelled in Japanese; the Shift-JIS case sends it through
    // in_charset first.
    const std::vector<Step> japanese = row_after_row(1, 4, ".罫線=実線");
    all.push_back({"words of the other language", japanese});
    all.push_back({"words of the other language in Shift-JIS", japanese, "SJIS"});
    // Targets the regex in absolute does not rewrite, so both books get the same text here:
    // lower-case letters, a row with a leading zero, and a range in parentheses whose ")" stands
    // before the ".".
    all.push_back({"targets the memo leaves alone",
                   joined({row_after_row(1, 2, ".BORDER=thin"),
                           {{values(3) + "a3:d3.BORDER=thin"}, {values(4) + "A04:D4.BORDER=thin"},
                            {values(5) + "(A5:D5).BORDER=thin"}, {values(6) + "A6:D6,A6:A6.BORDER=thin"}}})});
    return all;
}

// The list with every plain target (A5:D5) written with "$" ($A$5:$D$5).
std::string absolute(const std::string& list) {
    // Matches one to three upper-case letters, a row without a leading zero, a colon, the same
    // again, then "."; "\\b" keeps a match from starting inside a longer word.
    static const std::regex plain_target("\\b([A-Z]{1,3})([1-9][0-9]*):([A-Z]{1,3})([1-9][0-9]*)\\.");
    // In the replacement, "$$" is a literal "$" and "$1" to "$4" are the captured parts, so
    // "A5:D5." becomes "$A$5:$D$5.".
    return std::regex_replace(list, plain_target, "$$$1$$$2:$$$3$$$4.");
}

std::string in_charset(const std::string& utf8, const char* charset) {
    // Only "SJIS" converts; any other charset name passes the UTF-8 text through unchanged.
    return std::string(charset) == "SJIS" ? enc::conv_charset(enc::kUtf8, enc::kShiftJis, utf8) : utf8;
}

std::string without_dollars(std::string text) {
    // Messages from the afresh book can quote targets with "$" that the replayed book's messages
    // lack, so the signs are removed before comparing.
    std::erase(text, '$');
    return text;
}

class StatementReplay : public test::SavedBooks {
protected:
    // Opens a zeroed book saved as name under the fixture's dir_, using the case's charset, and
    // opens sheet Data on it before any step runs.
    test::BookPtr open(const Case& c, const std::string& name) {
        auto book = test::make_zeroed_book();
        const std::string list = std::string("CHARSET=") + c.charset + " BOOK=\"" + dir_ + "/" + name + "\"";
        EXPECT_EQ(TOVA_open_book(book.get(), list.c_str()), 0);
        EXPECT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Data"), 0);
        if (c.streamed) book->streamed_row = 1;
        return book;
    }
};

TEST_F(StatementReplay, LeavesTheBookAsStatementsReadAfreshDo) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        // Both books run identical steps: replayed gets each list as written, afresh gets the same
        // list with its plain targets made absolute.
        auto replayed = open(c, "replayed.xlsx");
        auto afresh = open(c, "afresh.xlsx");
        for (const Step& step : c.steps) {
            if (step.new_sheet != nullptr) {
                ASSERT_EQ(TOVA_open_sheet(replayed.get(), step.new_sheet), 0);
                ASSERT_EQ(TOVA_open_sheet(afresh.get(), step.new_sheet), 0);
            }
            const std::string list = in_charset(step.list, c.charset);
            const int rc = TOVA_put_values(replayed.get(), list.c_str());
            // Return codes must agree on every list, failing statements included.
            EXPECT_EQ(rc, TOVA_put_values(afresh.get(), absolute(list).c_str())) << step.list;
            EXPECT_EQ(std::string(replayed->log.error_info), without_dollars(afresh->log.error_info)) << step.list;
            if (step.written_row > 0) {
                ASSERT_EQ(TOVA_write_row(replayed.get(), step.written_row), 0);
                ASSERT_EQ(TOVA_write_row(afresh.get(), step.written_row), 0);
            }
        }
        // Both books are saved and split into package parts; an empty first_difference means no
        // part differs, and the replayed file must also pass expect_valid.
        const std::string replayed_path = save(replayed.get());
        const test::PackageParts got = test::package_parts(replayed_path);
        // Rules out a save that yields no parts, where comparing two empty sets would show no
        // difference.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(test::first_difference(got, test::package_parts(save(afresh.get()))), "");
        expect_valid(replayed_path);
    }
}

}  // namespace
}  // namespace tova
