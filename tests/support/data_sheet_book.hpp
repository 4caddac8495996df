// A fixture over a new UTF-8 book whose one sheet, Data, is current: what
// statement tests put their statements into.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova::test {

class DataSheetBook : public ::testing::Test {
protected:
    void SetUp() override {
        book_ = make_zeroed_book();
        ASSERT_EQ(TOVA_open_book(book_.get(), "CHARSET=UTF8"), 0);
        ASSERT_EQ(TOVA_open_sheet(book_.get(), "SHEET_NAME=Data"), 0);
    }
    // The last message, in UTF-8.
    std::string message() { return utf8_of_sjis(book_->log.error_info); }

    BookPtr book_;
};

}  // namespace tova::test
