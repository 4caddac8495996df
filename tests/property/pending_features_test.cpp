// Every statement the parser knows is applied: none is accepted and lost.
#include <gtest/gtest.h>

#include <string>

#include "book/work_area.hpp"
#include "property/appliers.hpp"
#include "property/statement_table.hpp"
#include "property/word_table.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

std::string english_path(const property::Statement& statement) {
    std::string path;
    for (property::Word word : statement.words()) path += (path.empty() ? "" : ".") + std::string(property::english_of(word));
    return path;
}

TEST(StatementAppliers, EveryStatementHasAnApplier) {
    for (const property::Statement& statement : property::statements())
        EXPECT_TRUE(property::has_applier(statement.code)) << statement.code << " " << english_path(statement);
}

// A statement that acts on cells, rows or columns needs a target to act on.
TEST(StatementAppliers, StatementsThatNeedATargetFailWithoutOne) {
    auto book = test::make_open_book(1, 3);
    for (const char* key : {"FONT.SIZE", "HEIGHT", "WIDTH", "BORDER", "FORMAT", "CSV", "HYPERLINK", "VALIDATION.KIND"}) {
        const std::string list = std::string(key) + "=1";
        EXPECT_EQ(TOVA_put_values(book.get(), list.c_str()), -3) << key;
        EXPECT_EQ(test::utf8_of_sjis(book->log.error_info),
                  "TOVA-02101 セル範囲指定(RANGE)が必要です(\"" + std::string(key) + "\")。")
            << key;
    }
}

}  // namespace
}  // namespace tova
