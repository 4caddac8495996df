// Packages made by openpyxl and LibreOffice, and every package of the shared
// corpus, updated in place: the real readers see the new values and every
// part the update did not need to touch is as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "book/work_area.hpp"
#include "platform/ascii.hpp"
#include "platform/zip_reader.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(TOVA_SOURCE_DIR) + "/tests/tools/template_roundtrip.py";

// Opens the package for update, runs the statement lists (SHEET_NAME lists select a sheet) and saves it.
int update(const std::string& path, const std::vector<std::string>& lists, std::string& message) {
    auto book = test::make_zeroed_book();
    const std::string open = "CHARSET=UTF8 MODE=UPDATE BOOK=\"" + path + "\"";
    int rc = TOVA_open_book(book.get(), open.c_str());
    for (size_t i = 0; rc == 0 && i < lists.size(); ++i)
        rc = lists[i].starts_with("SHEET_NAME") ? TOVA_open_sheet(book.get(), lists[i].c_str())
                                                : TOVA_put_values(book.get(), lists[i].c_str());
    if (rc == 0) rc = TOVA_close_book(book.get(), "SAVE");
    message = test::utf8_of_sjis(book->log.error_info);
    return rc;
}

class TemplateUpdateAcceptance : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test::make_scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(TemplateUpdateAcceptance, PeerPackagesKeepTheirObjectsAndShowTheNewValues) {
    const test::CommandResult made = test::run_command("/usr/bin/python3 " + test::shell_quote(kTool) + " fixtures " + test::shell_quote(dir_));
    if (made.status == 77) GTEST_SKIP() << "openpyxl is missing";
    ASSERT_EQ(made.status, 0);
    std::istringstream paths(made.output);
    int updated = 0;
    for (std::string original; std::getline(paths, original);) {
        SCOPED_TRACE(original);
        const bool plain = original.ends_with("/plain.xlsx");
        const std::string sheet = plain ? "Sheet" : "Data";
        const std::string copy = original.substr(0, original.size() - 5) + "-updated.xlsx";
        fs::copy_file(original, copy);
        // A date goes into a cell the template left without a format: its serial, as the template shows it.
        std::vector<std::string> lists = {"SHEET_NAME=" + sheet + " MODE=READ", "B3=99 A4=\"changed text\" D9=2024/02/29"};
        std::vector<std::string> changes = {sheet + "!B3=99", sheet + "!A4=changed text", sheet + "!D9=45351"};
        if (!plain) {
            lists.push_back("G1=\"merged anew\"");
            changes.push_back(sheet + "!G1=merged anew");
        }
        std::string message;
        ASSERT_EQ(update(copy, lists, message), 0) << message;
        std::string arguments;
        for (const std::string& change : changes) arguments += " " + test::shell_quote(change);
        const test::CommandResult compared = test::run_command("/usr/bin/python3 " + test::shell_quote(kTool) + " compare " +
                                                               test::shell_quote(original) + " " + test::shell_quote(copy) + arguments + " 2>&1");
        EXPECT_EQ(compared.status, 0) << compared.output;
        const test::CommandResult office = test::run_command("/usr/bin/python3 " + test::shell_quote(kTool) + " office " +
                                                             test::shell_quote(dir_) + " " + test::shell_quote(copy) + arguments + " 2>&1");
        if (office.status != 77) EXPECT_EQ(office.status, 0) << office.output;
        ++updated;
    }
    EXPECT_GE(updated, 3);
}

std::vector<std::string> corpus_packages() {
    std::vector<std::string> files;
    const fs::path root(TOVA_CORPUS_DIR);
    if (!fs::is_directory(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && (ends_with_ignoring_case(path, ".xlsx") || ends_with_ignoring_case(path, ".xlsm")))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Member {
    std::string name;
    std::string content;
    bool read = false;
};

std::vector<Member> members_of(const std::string& path) {
    std::vector<Member> members;
    zip::ArchiveReader reader;
    if (reader.open(path, false) != 0) return members;
    for (size_t i = 0; i < reader.entries().size(); ++i) {
        Member member{reader.entries()[i].name, {}, false};
        member.read = reader.open_entry(i) == 0 && reader.read_all(member.content) == 0;
        members.push_back(std::move(member));
    }
    return members;
}

std::string lowered(std::string text) {
    for (char& c : text) c = ascii_lower(c);
    return text;
}

// The parts an update of the first sheet may change, lower case: its
// worksheet, the strings and what registers them, the workbook.
std::vector<std::string> changeable_parts(XLS_BOOK& book) {
    const model::Workbook& model = work_area(book)->book;
    const std::string& workbook = model.package.workbook_part;
    const size_t slash = workbook.rfind('/') + 1;
    return {"[content_types].xml", lowered(workbook),
            lowered(workbook.substr(0, slash) + "_rels/" + workbook.substr(slash) + ".rels"),
            lowered(model.package.strings_part), lowered(model.sheets.at(0).package.part_name)};
}

TEST_F(TemplateUpdateAcceptance, CorpusPackagesKeepEveryPartTheyDidNotChange) {
    const std::vector<std::string> files = corpus_packages();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << TOVA_CORPUS_DIR;
    int saved = 0;
    for (const std::string& original : files) {
        const std::string copy = dir_ + "/book" + original.substr(original.size() - 5);
        fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
        // A new text in a new cell of the first sheet: its worksheet, the strings and what registers them may change.
        std::string message;
        auto book = test::make_zeroed_book();
        const std::string open = "CHARSET=UTF8 MODE=UPDATE BOOK=\"" + copy + "\"";
        if (TOVA_open_book(book.get(), open.c_str()) != 0) continue;  // the reader's own tests judge what it refuses
        if (TOVA_put_values(book.get(), "XFD1=\"corpus text\"") != 0) continue;
        const std::vector<std::string> changeable = changeable_parts(*book);
        const int rc = TOVA_close_book(book.get(), "SAVE");
        // A first sheet without a worksheet part (a macro or chart sheet) cannot take cells.
        if (rc == -3 && work_area(*book)->book.sheets.at(0).package.is_worksheet == false) continue;
        EXPECT_EQ(rc, 0) << original << ": " << test::utf8_of_sjis(book->log.error_info);
        if (rc != 0) continue;
        ++saved;
        const std::vector<Member> before = members_of(original), after = members_of(copy);
        std::vector<std::string> before_names, after_names;
        for (const Member& m : before) before_names.push_back(m.name);
        for (const Member& m : after) after_names.push_back(m.name);
        ASSERT_GE(after_names.size(), before_names.size()) << original;
        EXPECT_TRUE(std::equal(before_names.begin(), before_names.end(), after_names.begin())) << original;
        for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
            if (!before[i].read || std::count(changeable.begin(), changeable.end(), lowered(before[i].name))) continue;
            EXPECT_EQ(before[i].content == after[i].content, true) << original << ": " << before[i].name;
        }
        // The book saved reads back, and the new text is where it was put.
        auto reread = test::make_zeroed_book();
        const std::string read = "CHARSET=UTF8 MODE=READ BOOK=\"" + copy + "\"";
        ASSERT_EQ(TOVA_open_book(reread.get(), read.c_str()), 0) << original << ": " << test::utf8_of_sjis(reread->log.error_info);
        char value[64] = "", type[64] = "";
        EXPECT_EQ(TOVA_get_cell(reread.get(), "XFD1", value, sizeof value, type, sizeof type), 0) << original;
        EXPECT_STREQ(value, "corpus text") << original;
    }
    EXPECT_GT(saved, 0);
}

}  // namespace
}  // namespace tova
