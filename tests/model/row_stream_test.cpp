#include "model/row_stream.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "model/cell_store.hpp"

namespace tova::model {
namespace {

TEST(RowStream, BooleansAndErrorValuesKeepTheirValue) {
    std::vector<Cell> cells(2);
    cells[1].column = 1;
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

}  // namespace
}  // namespace tova::model
