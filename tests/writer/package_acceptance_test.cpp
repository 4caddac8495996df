// Saved workbooks judged by real readers: the schemas, openpyxl and LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "kernel/flags.hpp"
#include "support/package_parts.hpp"
#include "support/readers.hpp"
#include "support/saved_books.hpp"
#include "book/work_area.hpp"
#include "platform/mfile.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// One cell as the openpyxl reader reports it: its type letter, its value as text, and a number
// format that stays empty when the reader's line has no fourth field.
struct ReadCell {
    std::string type, value, format;
};

// One sheet from the reader: the title and state from its header line, two cell counts the tests
// compare, and the cells keyed by reference such as "A1".
struct ReadSheet {
    std::string title, state;
    int cells = 0, streamed_cells = 0;
    std::map<std::string, ReadCell> by_ref;
};

// Splits each output line into tab-separated fields. A line of exactly five fields starting with
// "#sheet" opens a new sheet, its counts parsed by std::stoi, which throws on non-numeric text.
// Any other line of three or more fields is a cell of the latest sheet, and a repeated reference
// overwrites the earlier one. Lines before the first header, or with fewer fields, are dropped, so
// "B1", "s", "日本語" becomes cell B1 of type s with an empty format.
std::vector<ReadSheet> parse_cells(const std::string& output) {
    std::vector<ReadSheet> sheets;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
        if (f.size() == 5 && f[0] == "#sheet") {
            sheets.push_back({f[1], f[2], std::stoi(f[3]), std::stoi(f[4]), {}});
        } else if (f.size() >= 3 && !sheets.empty()) {
            sheets.back().by_ref[f[0]] = {f[1], f[2], f.size() > 3 ? f[3] : ""};
        }
    }
    return sheets;
}

class SavedBook : public test::SavedBooks {
protected:
    // Runs the openpyxl helper on a saved file. Exit status 77 means the reader was not run and
    // yields an empty list, which each caller takes as the sign to skip. Any other non-zero status
    // fails the test, yet what was printed is still parsed.
    std::vector<ReadSheet> read_back(const std::string& path) {
        auto result = test::openpyxl_cells(path);
        if (result.status == 77) return {};
        EXPECT_EQ(result.status, 0) << path;
        return parse_cells(result.output);
    }
};

TEST_F(SavedBook, EveryKindOfValueReadsBack) {
    auto book = new_book("values.xlsx");
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=\"売上 R&D's\""), 0);
    // Quotes let a value begin with '=', hold spaces, or carry a date with a time. The control
    // character and "ctl" are two adjacent literals because, written together, the hex escape
    // would also take the hex digit c.
    ASSERT_EQ(TOVA_put_values(book.get(),
                              "A1=100 A2=\"=A1*2\" A3=-9000000000 B1=日本語 B2=2024/02/29 B3=12.5% "
                              "C1=3.50 C2=\" lead\" C3=\"a\\nb\" D1=10:30:15 D2=\"2024/02/29 24:30\" D3=30:00 "
                              "E1=\"<tag> & 'q'\" E2=\"\x01" "ctl\" E3=😀"),
              0);
    ASSERT_EQ(TOVA_external_hyperlink(book.get(), "B1", "https://example.com/?a=1&b=2"), 0);
    std::string path = save(book.get());
    expect_valid(path);

    auto sheets = read_back(path);
    if (sheets.empty()) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(sheets.size(), 1u);
    const ReadSheet& s = sheets[0];
    EXPECT_EQ(s.title, "売上 R&D's");
    EXPECT_EQ(s.cells, s.streamed_cells);
    struct Expect { const char* ref; const char* type; const char* value; };
    // Worked readings: 12.5% is stored as 0.125, 3.50 loses its trailing zero, the quoted "=A1*2"
    // becomes a formula of type f, and the date B2 comes back with type d.
    const Expect expected[] = {
        {"A1", "n", "100"}, {"A2", "f", "=A1*2"}, {"A3", "n", "-9000000000"}, {"B1", "s", "日本語"},
        {"B2", "d", "2024-02-29T00:00:00"}, {"B3", "n", "0.125"}, {"C1", "n", "3.5"},
        {"C2", "s", " lead"}, {"C3", "s", "a\\nb"}, {"E1", "s", "<tag> & 'q'"}, {"E2", "s", "_x0001_ctl"},  // openpyxl leaves the escape undecoded
        {"E3", "s", "😀"},
    };
    for (const auto& e : expected) {
        auto it = s.by_ref.find(e.ref);
        ASSERT_NE(it, s.by_ref.end()) << e.ref;
        EXPECT_EQ(it->second.type, e.type) << e.ref;
        EXPECT_EQ(it->second.value, e.value) << e.ref;
    }
    // 24:30 on a date keeps its day: the next day at 00:30.
    EXPECT_EQ(s.by_ref.at("D2").value, "2024-03-01T00:30:00");
}

// Numbers are saved as the shortest text that reads back to the value the
// caller wrote, from memory and from streamed rows alike; formulas are escaped
// only when written.
TEST_F(SavedBook, NumbersAreSavedAsTheCallerWroteThem) {
    // Each value goes into column A of its own row. The percentage is divided by 100, so
    // 1.23456789% becomes 0.0123456789, and 0.30000000000000004 keeps every digit. Inside quotes a
    // doubled quote stands for one, so the fifth entry is the formula =A1&"<b>", whose < has to be
    // escaped in the XML.
    constexpr const char* kValues[] = {
        "1.23456789%", "0.1", "0.30000000000000004", "1234567890123456789", "\"=A1&\"\"<b>\"\"\"",
        "\"2024/02/29 10:30:15\"",
    };
    struct Expect { const char* type; const char* value; };
    constexpr Expect kExpected[] = {
        {"n", "0.0123456789"}, {"n", "0.1"}, {"n", "0.30000000000000004"}, {"n", "1234567890123456789"},
        {"f", "=A1&\"<b>\""}, {"d", "2024-02-29T10:30:15"},
    };
    // The first pass keeps rows in memory. The second sets streamed_row so the same rows are
    // written as streamed rows, and both must read back alike.
    for (bool streamed : {false, true}) {
        auto book = new_book(streamed ? "streamed_numbers.xlsx" : "numbers.xlsx");
        ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Numbers"), 0);
        if (streamed) book->streamed_row = 1;
        for (int r = 1; r <= static_cast<int>(std::size(kValues)); ++r) {
            ASSERT_EQ(TOVA_put_values(book.get(), ("A" + std::to_string(r) + "=" + kValues[r - 1]).c_str()), 0);
            ASSERT_EQ(TOVA_write_row(book.get(), r), 0);
        }
        std::string path = save(book.get());
        expect_valid(path);
        auto sheets = read_back(path);
        if (sheets.empty()) GTEST_SKIP() << "openpyxl is not available";
        // kExpected[i] is the reading of cell A(i+1), the row that kValues[i] was written to.
        for (size_t i = 0; i < std::size(kExpected); ++i) {
            const ReadCell& cell = sheets.at(0).by_ref.at("A" + std::to_string(i + 1));
            EXPECT_EQ(cell.type, kExpected[i].type) << kValues[i] << (streamed ? " streamed" : "");
            EXPECT_EQ(cell.value, kExpected[i].value) << kValues[i] << (streamed ? " streamed" : "");
        }
    }
}

TEST_F(SavedBook, NewBookWithoutSheetsGetsThree) {
    auto book = new_book("empty.xlsx");
    std::string path = save(book.get());
    expect_valid(path);
    auto sheets = read_back(path);
    if (sheets.empty()) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[2].title, "Sheet3");
}

// The application opens a package under an .xlsm name only when its workbook part is a macro-enabled one.
TEST_F(SavedBook, XlsmNameMakesAMacroEnabledWorkbook) {
    // The content-type override must name the macro-enabled main type for the .xlsm name only, and
    // the plain main type for the .xlsx name only.
    for (const char* name : {"macro.xlsm", "plain.xlsx"}) {
        auto book = new_book(name);
        put(book.get(), "SHEET=Data A1=1");
        const std::string path = save(book.get());
        expect_valid(path);
        const std::string types = test::package_parts(path)["[Content_Types].xml"];
        const bool macro = std::string(name).ends_with(".xlsm");
        EXPECT_EQ(types.find("<Override PartName=\"/xl/workbook.xml\" "
                             "ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\"/>") != std::string::npos,
                  macro) << name << ": " << types;
        EXPECT_EQ(types.find("spreadsheetml.sheet.main+xml") != std::string::npos, !macro) << name;
        auto sheets = read_back(path);
        // The package checks above run without openpyxl, and the value check runs only when the
        // reader ran. If A1 were missing, operator[] would insert an empty cell and the check
        // would fail.
        if (!sheets.empty()) EXPECT_EQ(sheets[0].by_ref["A1"].value, "1") << name;
    }
}

TEST_F(SavedBook, StreamedRowsAndStringsAreAllThere) {
    auto book = new_book("streamed.xlsx");
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Rows"), 0);
    book->streamed_row = 2;
    // Each row gets three cells, in columns A, B and D, so 3000 rows give 9000 cells, and every B
    // value is a different string.
    for (int r = 1; r <= 3000; ++r) {
        std::string list = "A" + std::to_string(r) + "=" + std::to_string(r) + " B" + std::to_string(r) +
                           "=text" + std::to_string(r) + " D" + std::to_string(r) + "=" + std::to_string(r) + ".5";
        ASSERT_EQ(TOVA_put_values(book.get(), list.c_str()), 0);
        ASSERT_EQ(TOVA_write_row(book.get(), r), 0);
    }
    std::string path = save(book.get());
    expect_valid(path);
    auto sheets = read_back(path);
    if (sheets.empty()) GTEST_SKIP() << "openpyxl is not available";
    const ReadSheet& s = sheets.at(0);
    EXPECT_EQ(s.cells, 9000);
    EXPECT_EQ(s.streamed_cells, 9000);  // the dimension covers the streamed rows
    EXPECT_EQ(s.by_ref.at("A3000").value, "3000");
    EXPECT_EQ(s.by_ref.at("B2999").value, "text2999");
    EXPECT_EQ(s.by_ref.at("D1").value, "1.5");
}

TEST_F(SavedBook, LibreOfficeOpensAndComputes) {
    auto book = new_book("office.xlsx");
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Calc"), 0);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=2 A2=3 A3=\"=A1*A2\" B1=東京"), 0);
    std::string path = save(book.get());
    std::string out = dir_ + "/csv";
    std::filesystem::create_directories(out);
    auto converted = test::office_to_csv(out, {path});
    if (converted.status == 77) GTEST_SKIP() << "LibreOffice is not run here (missing, or a sanitizer build)";
    ASSERT_EQ(converted.status, 0);
    std::string csv;
    // Only one converted file is expected; if several appeared, only the last one read would be
    // compared.
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        std::ifstream in(entry.path());
        csv.assign(std::istreambuf_iterator<char>(in), {});
    }
    // LibreOffice computes A3 as 2*3 = 6. Rows 2 and 3 have no B value, hence the trailing commas.
    EXPECT_EQ(csv, "2,東京\n3,\n6,\n");
}

TEST_F(SavedBook, SaveIntoAMissingDirectoryKeepsTheBookOpen) {
    auto book = test::make_zeroed_book();
    std::string list = "BOOK=\"" + dir_ + "/no/such/dir/x.xlsx\"";
    ASSERT_EQ(TOVA_open_book(book.get(), list.c_str()), 0);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=1"), -901);  // no sheet yet
    // The directory does not exist, so the save fails with -103 and a message naming the path, yet
    // the handle stays set. DESTROY then releases it with 0.
    EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), -103);
    EXPECT_EQ(test::utf8_of_sjis(book->log.error_info),
              "TOVA-03121 Excelファイル書込みエラー(\"" + dir_ + "/no/such/dir/x.xlsx\")。");
    EXPECT_NE(book->handle, nullptr);
    EXPECT_EQ(TOVA_close_book(book.get(), "DESTROY"), 0);
    EXPECT_EQ(book->handle, nullptr);
}

// The last action word decides; a list of words none of which is an action is
// refused and the book stays open, while no list or an empty one releases it.
TEST_F(SavedBook, CloseWordsDecideSaveOrDiscard) {
    struct Case {
        const char* words;  // null: no list
        int rc;
        bool saved;
        const char* message;  // UTF-8, for a refusal
    };
    // The last action word wins: "SAVE DESTROY" discards and "DESTROY SAVE" saves. Lower case, the
    // Japanese word and quotes around a single word are accepted, and a non-action word before an
    // action is ignored. A quoted "SAVE DESTROY" is one word and is refused like KEEP or SAVEE,
    // with -3 and that word in the message.
    const Case cases[] = {
        {"SAVE DESTROY", 0, false, ""},
        {"DESTROY SAVE", 0, true, ""},
        {"save", 0, true, ""},
        {"保存", 0, true, ""},
        {"\"SAVE\"", 0, true, ""},
        {"KEEP SAVE", 0, true, ""},
        {"", 0, false, ""},
        {" \t\r\n", 0, false, ""},
        {nullptr, 0, false, ""},
        {"KEEP", -3, false, "TOVA-02200 サポート外のキーワードです(\"KEEP\")。"},
        {"SAVEE", -3, false, "TOVA-02200 サポート外のキーワードです(\"SAVEE\")。"},
        {"\"SAVE DESTROY\"", -3, false, "TOVA-02200 サポート外のキーワードです(\"SAVE DESTROY\")。"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string shown = c.words ? c.words : "(null)";
        // Each case gets its own file name, so a file saved by an earlier case cannot make a later
        // one look saved.
        auto book = new_book("close" + std::to_string(++n) + ".xlsx");
        std::string path = book->file_name;
        EXPECT_EQ(TOVA_close_book(book.get(), c.words), c.rc) << shown;
        EXPECT_EQ(std::filesystem::exists(path), c.saved) << shown;
        // The handle is released exactly when the close returns 0.
        EXPECT_EQ(book->handle == nullptr, c.rc == 0) << shown;
        if (c.rc == 0) continue;
        EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), c.message) << shown;
        EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << shown;  // the book was kept whole
        EXPECT_TRUE(std::filesystem::exists(path)) << shown;
    }
}

}  // namespace
}  // namespace tova

namespace tova {
namespace {

TEST_F(SavedBook, FailedSaveLeavesTheOldFile) {
    std::string path = dir_ + "/keep.xlsx";
    std::ofstream(path) << "previous contents";
    // Named like the file just written, so saving this book would go over it.
    auto book = new_book("keep.xlsx");
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=S"), 0);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=1 A2=2"), 0);
    // A damaged rows file makes the save fail halfway through the sheet.
    book->streamed_row = 1;
    // Row 2 is written after streamed_row is set, so the sheet's rows file has data to damage.
    ASSERT_EQ(TOVA_write_row(book.get(), 2), 0);
    std::FILE* rows = work_area(*book)->book.sheets[0].rows_file.stream();
    // Rewinding first makes the four bytes overwrite the start of what was written instead of
    // landing at the end.
    std::rewind(rows);
    std::fwrite("\xFF\xFF\xFF\xFF", 1, 4, rows);
    EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), -1);
    EXPECT_NE(book->handle, nullptr);
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous contents");
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().extension(), ".xlsx") << entry.path();  // no partial file left behind
}

}  // namespace
}  // namespace tova

namespace tova {
namespace {

TEST_F(SavedBook, MemoryArchiveStaysForTheCaller) {
    // With pel_zip_on_memory(0) in force, the save writes no file on disk; the package goes into
    // the mem list under the book's file name instead.
    pel_zip_on_memory(0);
    auto book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), "BOOK=in_memory.xlsx"), 0);
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=S"), 0);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=42"), 0);
    std::string name = book->file_name;
    EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), 0);
    pel_zip_on_memory(-1);
    EXPECT_FALSE(std::filesystem::exists(name));
    // Exactly one memory file must exist, so files left behind by earlier tests would break this
    // check.
    ASSERT_EQ(mem::mlist(), std::vector<std::string>{name});
    const mem::MFILE* package = mem::mfind(name);
    ASSERT_NE(package, nullptr);
    EXPECT_GT(package->size, 100u);
    // Every zip archive begins with the letters PK.
    EXPECT_EQ(std::string(package->data.data(), 2), "PK");
    // Reopened by the name it was saved by: found (read, or refused as a package the
    // library cannot read yet), never missing.
    auto reopened = test::make_zeroed_book();
    const int rc = TOVA_open_book(reopened.get(), "BOOK=in_memory.xlsx MODE=READ READ_MEMORY=TRUE");
    EXPECT_TRUE(rc == 0 || rc == -4) << rc << ": " << test::utf8_of_sjis(reopened->log.error_info);
    // Frees every memory file, so the next test's mlist starts empty.
    mem::mfreeall();
}

}  // namespace
}  // namespace tova
