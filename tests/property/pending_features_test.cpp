// Every statement the parser knows is applied or refused: none is accepted and lost.
#include <gtest/gtest.h>

#include <string>

#include "book/work_area.hpp"
#include "property/appliers.hpp"
#include "property/pending_features.hpp"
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

TEST(StatementAppliers, EveryStatementHasAnApplierOrIsRefused) {
    for (const property::Statement& statement : property::statements())
        EXPECT_NE(property::has_applier(statement.code), property::is_pending_statement(statement.code))
            << statement.code << " " << english_path(statement);
}

// Comments, tables, sparklines and controls cannot reach the file yet: their
// statements fail, after a target and without one, and leave the book as it was.
TEST(StatementAppliers, StatementsOfFeaturesNotBuiltFail) {
    auto book = test::make_open_book(1, 3);
    int refused = 0;
    for (const property::Statement& statement : property::statements()) {
        if (!property::is_pending_statement(statement.code)) continue;
        for (const std::string key : {"B3." + english_path(statement), english_path(statement)}) {
            if (key == english_path(statement) && !property::runs_without_target(statement.code)) continue;
            const std::string list = key + "=1";
            EXPECT_EQ(TOVA_put_values(book.get(), list.c_str()), -3) << key;
            EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), "TOVA-02200 サポート外のキーワードです(\"" + key + "\")。")
                << key;
            ++refused;
        }
    }
    EXPECT_GT(refused, 25);
    EXPECT_TRUE(work_area(*book)->book.drawings.empty());
    EXPECT_EQ(work_area(*book)->book.sheets[0].rows_in_use(), 0);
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
