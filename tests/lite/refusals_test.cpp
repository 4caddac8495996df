// The failures lumo_api leaves in the record before calling the main library
// read like the main library's own.
#include <gtest/gtest.h>

#include "kernel/messages.hpp"
#include "lite/refusals.hpp"
#include "support/test_support.hpp"

namespace tova::test {
namespace {

TEST(LumoRefusals, LeaveTheirCodeAndShiftJisMessage) {
    BookPtr book = make_zeroed_book();
    EXPECT_EQ(lumo::refuse(*book, lumo::Refusal::OutOfMemory), -2);
    EXPECT_EQ(book->log.error_code, -2);
    EXPECT_EQ(std::string(book->log.error_info), message_text(Msg::OutOfMemory));

    EXPECT_EQ(lumo::refuse(*book, lumo::Refusal::QuoteInFileName), -3);
    EXPECT_EQ(book->log.error_code, -3);
    EXPECT_EQ(utf8_of_sjis(book->log.error_info), "TOVA-00006 ファイル名にダブルクォーテーション(\")は使えません。");
}

}  // namespace
}  // namespace tova::test
