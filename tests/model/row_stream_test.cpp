/*
 * Tests the row block format. encode_row_block appends one row's cells to a byte string, and
 * RowBlockReader::next reads one row per call from a FILE into StreamedCell values. next returns
 * false at the end of the file, and also when the last entry is cut short.
 */
#include "model/row_stream.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/cell_store.hpp"

namespace tova::model {
namespace {

TEST(RowStream, BooleansAndErrorValuesKeepTheirValue) {
    std::vector<Cell> cells(2);
    cells[1].column = 1;
    // A boolean stored with integer 1 must come back as kBoolean with number 1, and an error must
    // come back as its text.
    ASSERT_EQ(store_value(cells[0], {.kind = kBoolean, .integer = 1}), 0);
    ASSERT_EQ(store_value(cells[1], {.kind = kError, .text = "#DIV/0!"}), 0);
    std::string block;
    encode_row_block(cells, block);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(block.data(), 1, block.size(), file);
    std::rewind(file);
    std::vector<StreamedCell> streamed;
    ASSERT_TRUE(RowBlockReader(file).next(streamed));
    std::fclose(file);
    ASSERT_EQ(streamed.size(), 2u);
    EXPECT_EQ(streamed[0].kind, kBoolean);
    EXPECT_EQ(streamed[0].number, 1);
    EXPECT_EQ(streamed[1].kind, kError);
    EXPECT_EQ(streamed[1].text, "#DIV/0!");
}

// Rows that straddle the reader's buffer at every offset, one text longer than
// the buffer, and a file cut inside an entry, which reads as damaged.
TEST(RowStream, RowsReadBackWhereverTheBufferEnds) {
    std::vector<std::string> texts;
    // Lengths (i*37)%701 run from 0 to 700, so row boundaries fall at many offsets of the reader's
    // buffer. Entry 1234 is a 300000-byte text.
    for (size_t i = 0; i < 4000; ++i) texts.push_back(std::string((i * 37) % 701, static_cast<char>('a' + i % 26)));
    texts[1234] = std::string(300000, 'x');
    std::string file_bytes;
    for (const std::string& text : texts) {
        std::vector<Cell> cells(2);
        cells[1].column = 1;
        ASSERT_EQ(store_value(cells[0], {.kind = kLiteralText, .text = text}), 0);
        // The integer cell reads back as the text of its digits, as checked below.
        ASSERT_EQ(store_value(cells[1], {.kind = kInteger, .integer = static_cast<int64_t>(text.size())}), 0);
        encode_row_block(cells, file_bytes);
    }
    // The second pass drops the last 5 bytes, so the final row is damaged. The reader stops before
    // it and yields texts.size() - 1 rows.
    for (size_t cut : {file_bytes.size(), file_bytes.size() - 5}) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fwrite(file_bytes.data(), 1, cut, file);
        std::rewind(file);
        RowBlockReader reader(file);
        std::vector<StreamedCell> streamed;
        size_t rows = 0;
        while (reader.next(streamed)) {
            ASSERT_EQ(streamed.size(), 2u);
            ASSERT_EQ(streamed[0].text, texts[rows]) << "row " << rows;
            ASSERT_EQ(streamed[1].text, std::to_string(texts[rows].size()));
            ++rows;
        }
        std::fclose(file);
        EXPECT_EQ(rows, cut == file_bytes.size() ? texts.size() : texts.size() - 1);
    }
}

}  // namespace
}  // namespace tova::model
