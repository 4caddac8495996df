/*
 * Tests stream_row, which moves sheet rows at or past the book's streamed_row threshold out of
 * memory into the sheet's rows file. A threshold of zero leaves everything in memory. Rows must be
 * streamed in rising order, and once they are, new shared strings also go to a file. The helpers
 * reach into the work area to add strings directly and to read the written blocks back with
 * RowBlockReader.
 */
#include "book/row_streaming.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "book/work_area.hpp"
#include "kernel/flags.hpp"
#include "model/cell_store.hpp"
#include "model/row_stream.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

using namespace model;
using test::make_open_book;

Sheet& first_sheet(XLS_BOOK& book) { return work_area(book)->book.sheets[0]; }

int32_t add_string(XLS_BOOK& book, std::string_view text) {
    return tob_add_sst(work_area(book)->book.strings, text, book.log);
}

// Rewinds because the writer leaves the position at the end. Each block is copied until next()
// reports no more.
std::vector<std::vector<StreamedCell>> read_all_blocks(std::FILE* file) {
    std::rewind(file);
    std::vector<std::vector<StreamedCell>> blocks;
    std::vector<StreamedCell> cells;
    RowBlockReader reader(file);
    while (reader.next(cells)) blocks.push_back(cells);
    return blocks;
}

TEST(RowStreaming, ThresholdZeroDoesNothing) {
    auto book = make_open_book();
    ensure_cell(first_sheet(*book), 0, 0);
    EXPECT_EQ(stream_row(*book, 1), 0);
    EXPECT_FALSE(first_sheet(*book).rows_file.is_open());
    EXPECT_FALSE(flag_on(*book, XLS_FLAG_ROWS_STREAMED));
}

TEST(RowStreaming, WritesBlocksInOrderAndReleasesTheRows) {
    auto book = make_open_book();
    book->streamed_row = 1;
    Sheet& sheet = first_sheet(*book);
    add_string(*book, "before");
    store_value(*ensure_cell(sheet, 4, 0), {.kind = kInteger, .integer = 5});
    store_value(*ensure_cell(sheet, 4, 2), {.kind = kDecimal, .real = 2.25});
    ensure_cell(sheet, 4, 2)->style = 3;

    EXPECT_EQ(stream_row(*book, 1), 0);  // at the threshold: stays in memory
    EXPECT_FALSE(sheet.rows_file.is_open());
    ASSERT_EQ(stream_row(*book, 5), 0);
    EXPECT_TRUE(flag_on(*book, XLS_FLAG_ROWS_STREAMED));
    EXPECT_TRUE(flag_on(*book, XLS_FLAG_STRINGS_STREAMED));
    // The one string added before streaming is the only one kept in memory.
    EXPECT_EQ(book->sst_in_memory, 1);
    EXPECT_TRUE(sheet.rows[4].streamed);
    EXPECT_TRUE(sheet.rows[4].cells.empty());
    // stream_row counts rows from 1 while ensure_cell counts from 0, so row index 4 is row 5, and
    // rows_in_use reaches 5.
    EXPECT_EQ(sheet.rows_in_use(), 5);

    ASSERT_EQ(stream_row(*book, 9), 0);  // an untouched row streams as an empty block
    EXPECT_EQ(sheet.rows_in_use(), 9);

    std::fflush(sheet.rows_file.stream());
    auto blocks = read_all_blocks(sheet.rows_file.stream());
    ASSERT_EQ(blocks.size(), 2u);
    // The cells at columns 0 and 2 come back with an empty cell between them at column 1.
    ASSERT_EQ(blocks[0].size(), 3u);
    EXPECT_EQ(blocks[0][0].kind, kInteger);
    EXPECT_EQ(blocks[0][0].text, "5");
    EXPECT_EQ(blocks[0][1].kind, kEmpty);
    EXPECT_EQ(blocks[0][2].text, "2.25");
    EXPECT_EQ(blocks[0][2].style, 3);
    EXPECT_TRUE(blocks[1].empty());

    // New strings now go to the strings file and are counted.
    EXPECT_EQ(add_string(*book, "after"), 1);
    EXPECT_EQ(work_area(*book)->book.strings.in_memory(), 1);
    // The new string gets index 1 but is not kept in memory, so reading it there gives an empty
    // text and the count stays at 1.
    EXPECT_EQ(work_area(*book)->book.strings.at(1), "");
}

TEST(RowStreaming, RefusesEarlierRowsAndStreamedCells) {
    auto book = make_open_book();
    book->streamed_row = 1;
    Sheet& sheet = first_sheet(*book);
    ASSERT_EQ(stream_row(*book, 6), 0);
    // Streaming the same row again, or an earlier one, is refused with -3.
    EXPECT_EQ(stream_row(*book, 6), -3);
    EXPECT_EQ(stream_row(*book, 4), -3);
    // Index 5 is row 6, which is already streamed, so no cell can be made there.
    EXPECT_EQ(ensure_cell(sheet, 5, 0), nullptr);
    EXPECT_NE(ensure_cell(sheet, 3, 0), nullptr);  // an earlier row still in memory stays usable
    // 1048577 is one past the sheet's last row.
    EXPECT_EQ(stream_row(*book, 1048577), -3);
}

}  // namespace
}  // namespace tova
