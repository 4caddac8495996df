/*
 * Tests the layer around the exported functions: the book record's fixed layout, the message
 * catalogue and its formatting, how error messages are converted and cut, how guarded turns
 * exceptions and codes into results, releasing books, and the diagnostic log. Each test starts
 * from a zeroed record made by make_zeroed_book; some attach a work area, whose book charset
 * decides what TOVA_error_mesg returns. A successful guarded call clears the code and message, so
 * the record reflects only the latest call's outcome.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "book/book_lifecycle.hpp"
#include "api/call_frame.hpp"
#include "kernel/diagnostic_log.hpp"
#include "kernel/messages.hpp"
#include "book/work_area.hpp"
#include "platform/encoding.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

using test::make_zeroed_book;
using test::utf8_of_sjis;

TEST(BookRecord, KeepsItsSizeAndLayout) {
    // The size of XLS_BOOK and the offset of error_code are pinned, so any change to the fields of
    // either record fails here first.
    EXPECT_EQ(sizeof(XLS_BOOK), 108824u);
    EXPECT_EQ(offsetof(XLS_LOG, error_code), 12004u);
}

TEST(Messages, TheExhaustionMessageIsKeptReadyAsTheCatalogueHasIt) {
    EXPECT_EQ(kOutOfMemorySjis, message_text(Msg::OutOfMemory));
}

TEST(Messages, FormatQuotesTextsAndNumbers) {
    // Arguments fill the placeholders in order; the quotes or parentheses around them come from
    // the catalogue text, as the second message shows.
    std::string text = utf8_of_sjis(format_message(Msg::BufferOverflow, {65534LL, std::string_view("XLS_CELL_LEN")}));
    EXPECT_EQ(text, "TOVA-03009 バッファサイズ(\"65534\")オーバー(\"XLS_CELL_LEN\")。");
    EXPECT_EQ(utf8_of_sjis(format_message(Msg::KeywordTooLong, {std::string_view("ABC"), 4000LL})),
              "TOVA-02210 キーワードが長すぎます(\"ABC\")。最大長は(4000)バイトです。");
}

TEST(Messages, EveryTextOpensWithItsCodeAndSurvivesShiftJis) {
    // The loop runs over every id up to Count_, so a new message is checked without editing this
    // test.
    for (int i = 0; i < static_cast<int>(Msg::Count_); ++i) {
        auto id = static_cast<Msg>(i);
        std::string_view utf8 = message_text_utf8(id);
        EXPECT_EQ(utf8.substr(0, 5), "TOVA-") << utf8;
        // A character code page 932 cannot hold would come back as '?'.
        EXPECT_EQ(utf8_of_sjis(message_text(id)), utf8) << utf8;
    }
}

TEST(ErrorMesg, ConvertsToTheBooksCharset) {
    auto book = make_zeroed_book();
    fail(*book, kBadArgument, Msg::BadCell, {std::string_view("A0")});
    // fail records kBadArgument, which the exported call reports as -3.
    EXPECT_EQ(TOVA_error_code(book.get()), -3);
    // No work area: the message comes back in Shift-JIS.
    EXPECT_EQ(std::string(TOVA_error_mesg(book.get())), std::string(book->log.error_info));

    // Once a work area exists, its book charset decides the output, here UTF-8.
    create_work_area(*book).book.charset = enc::kUtf8;
    EXPECT_STREQ(TOVA_error_mesg(book.get()), "TOVA-02300 セル指定値が不正です(\"A0\")。");
}

TEST(ErrorMesg, OverlongInfoGivesTheFixedText) {
    auto book = make_zeroed_book();
    std::memset(book->log.error_info, 'x', 6000);
    book->log.error_info[6000] = '\0';
    // With 6000 bytes of info, the fixed text is returned in place of a conversion.
    EXPECT_STREQ(TOVA_error_mesg(book.get()), "TOVA-4000 book->log.error_info too long");
    EXPECT_EQ(std::strlen(book->log.error_info), 6000u);  // left as it was
}

TEST(ErrorMesg, ConversionThatGrowsIsCutOnACharacterBoundary) {
    auto book = make_zeroed_book();
    create_work_area(*book).book.charset = enc::kUtf8;
    // 2999 two-byte Shift-JIS characters become 8997 bytes of UTF-8.
    std::string sjis;
    for (int i = 0; i < 2999; ++i) sjis += "\x82\xA0";
    set_error_info(*book, sjis);
    // The 5998 Shift-JIS bytes fit, but their conversion does not; the result is cut to at most
    // 6000 bytes on a whole character, so its size stays a multiple of 3.
    std::string mesg = TOVA_error_mesg(book.get());
    EXPECT_LE(mesg.size(), 6000u);
    EXPECT_EQ(mesg.size() % 3, 0u);
    EXPECT_EQ(enc::utf8_char_count(mesg), mesg.size() / 3);
}

TEST(Fail, CutsLongMessagesOnACharacterBoundary) {
    auto book = make_zeroed_book();
    std::string quoted_text;
    for (int i = 0; i < 4000; ++i) quoted_text += "\x82\xA0";
    // The 8000 bytes of quoted text exceed 6000, so fail must cut the message; char_boundary
    // returning the full length shows the cut did not split a character.
    fail(*book, kBadArgument, Msg::BadCell, {std::string_view(quoted_text)});
    size_t length = std::strlen(book->log.error_info);
    EXPECT_LE(length, 6000u);
    EXPECT_EQ(enc::char_boundary(enc::kShiftJis, book->log.error_info, length), length);
}

TEST(Guarded, TurnsExhaustionIntoMinusTwo) {
    auto book = make_zeroed_book();
    // A bad_alloc thrown inside the routine becomes -2 with the exhaustion message, and a null
    // book gives -3.
    int rc = guarded(book.get(), []() -> int { throw std::bad_alloc(); });
    EXPECT_EQ(rc, -2);
    EXPECT_EQ(book->log.error_code, -2);
    EXPECT_EQ(utf8_of_sjis(book->log.error_info), "TOVA-00002 メモリ不足です。処理を中断します。");
    EXPECT_EQ(guarded(nullptr, [] { return 0; }), -3);
}

TEST(Guarded, EveryCallLeavesItsOwnCodeAndMessage) {
    auto book = make_zeroed_book();
    fail(*book, kBadArgument, Msg::BadCell, {std::string_view("Z")});
    // A successful call clears the code and message left by the earlier fail.
    EXPECT_EQ(guarded(book.get(), [] { return 0; }), 0);
    EXPECT_EQ(TOVA_error_code(book.get()), 0);
    EXPECT_STREQ(TOVA_error_mesg(book.get()), "");

    // A failure whose routine named no cause still says which code it is.
    EXPECT_EQ(guarded(book.get(), [] { return -909; }), -909);
    EXPECT_EQ(utf8_of_sjis(book->log.error_info), "TOVA-03600 内部処理エラー(\"rc=-909\")。");

    // A message left on the way to a success is not the call's result.
    EXPECT_EQ(guarded(book.get(), [&] { return fail(*book, kBadArgument, Msg::BadCell) + 3; }), 0);
    EXPECT_EQ(book->log.error_code, 0);
    EXPECT_EQ(book->log.error_info[0], '\0');
}

TEST(SmallExports, VersionDebugAndNoOps) {
    auto book = make_zeroed_book();
    char version[16] = {};
    book->log.error_code = -5;
    // The -5 left in the log is cleared by a successful TOVA_version.
    EXPECT_EQ(TOVA_version(book.get(), version), 0);
    EXPECT_STREQ(version, "2.1.0.0");
    EXPECT_EQ(book->log.error_code, 0);
    // These calls return 0 whatever their arguments, null ones included.
    EXPECT_EQ(TOVA_set_property(book.get(), "anything"), 0);
    EXPECT_EQ(TOVA_open_datasource(nullptr, nullptr), 0);
    EXPECT_EQ(TOVA_paste_datasource(book.get(), ""), 0);
    EXPECT_EQ(TOVA_close_datasource(book.get(), "x"), 0);
}

TEST(FreeBook, TwiceIsHarmlessAndStrayHandlesAreNotFollowed) {
    auto book = make_zeroed_book();
    create_work_area(*book);
    // The first free clears handle, and the second finds nothing to release.
    EXPECT_EQ(TOVA_free_book(book.get()), 0);
    EXPECT_EQ(book->handle, nullptr);
    EXPECT_EQ(TOVA_free_book(book.get()), 0);

    int not_a_work_area = 0;
    // A handle that was never a work area is still cleared, and the call returns 0.
    book->handle = &not_a_work_area;
    EXPECT_EQ(TOVA_free_book(book.get()), 0);
    EXPECT_EQ(book->handle, nullptr);
}

// A copy of a record outlives its book: whichever way the book was released,
// calls through the copy are refused, also once another book has taken the
// memory of the released one, and never reach that other book.
TEST(FreeBook, ACopyOfAReleasedRecordReachesNoBook) {
    const std::string saved = test::make_scratch_dir("stale-copy") + "/saved.xlsx";
    struct Way {
        const char* what;
        int (*release)(XLS_BOOK* book, const std::string& saved);
    };
    const Way kWays[] = {
        {"DESTROY", [](XLS_BOOK* book, const std::string&) { return TOVA_close_book(book, "DESTROY"); }},
        {"SAVE", [](XLS_BOOK* book, const std::string& path) {
             std::strcpy(book->file_name, path.c_str());
             return TOVA_close_book(book, "SAVE");
         }},
        {"TOVA_free_book", [](XLS_BOOK* book, const std::string&) { return TOVA_free_book(book); }},
    };
    for (const Way& way : kWays) {
        // Twenty rounds per way give the other book repeated chances to take the memory the
        // released one used.
        for (int round = 0; round < 20; ++round) {
            auto book = make_zeroed_book();
            auto copy = make_zeroed_book();
            ASSERT_EQ(TOVA_open_book(book.get(), "BOOK=first.xlsx"), 0);
            ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=First"), 0);
            // The copy holds the same handle as book, so after the release it points at memory
            // that other may reuse.
            std::memcpy(copy.get(), book.get(), sizeof(XLS_BOOK));
            ASSERT_EQ(way.release(book.get(), saved), 0) << way.what;
            auto other = make_zeroed_book();
            ASSERT_EQ(TOVA_open_book(other.get(), "BOOK=other.xlsx"), 0);
            ASSERT_EQ(TOVA_open_sheet(other.get(), "SHEET_NAME=Other"), 0);

            // Each call through the copy is refused with kBadArgument and the not-open message,
            // and close clears the copy's handle.
            EXPECT_EQ(TOVA_put_values(copy.get(), "A1=from the copy"), kBadArgument) << way.what;
            EXPECT_EQ(utf8_of_sjis(copy->log.error_info), "TOVA-00010 ブックがオープンされていません。") << way.what;
            EXPECT_EQ(TOVA_sheet_num(copy.get()), kBadArgument) << way.what;
            EXPECT_EQ(TOVA_close_book(copy.get(), "SAVE"), kBadArgument) << way.what;
            EXPECT_EQ(copy->handle, nullptr) << way.what;
            EXPECT_EQ(TOVA_free_book(copy.get()), 0) << way.what;

            // other still has one empty sheet and still accepts a value, so nothing done through
            // the copy reached it.
            EXPECT_EQ(work_area(*other)->book.sheets.size(), 1u) << way.what;
            EXPECT_EQ(work_area(*other)->book.sheets[0].rows_in_use(), 0) << way.what;
            EXPECT_EQ(TOVA_put_values(other.get(), "A1=1"), 0) << way.what;
        }
    }
    std::filesystem::remove_all(std::filesystem::path(saved).parent_path());
}

TEST(DiagnosticLog, KeepsTheLast32LinesOldestFirst) {
    DiagnosticLog log;
    // Forty adds leave events 8 to 39, the oldest at the front.
    for (int i = 0; i < 40; ++i) log.add("event " + std::to_string(i));
    ASSERT_EQ(log.lines().size(), 32u);
    EXPECT_EQ(log.lines().front(), "event 8");
    EXPECT_EQ(log.lines().back(), "event 39");
}

TEST(DiagnosticLog, CodesWrapTheTextInTheirCatalogueLine) {
    DiagnosticLog log;
    // A set code applies to the next add only. Code 3000 puts the first line of the text into its
    // catalogue line; code 77 has no catalogue line and only prefixes its number; the add after
    // that is stored plain.
    log.set_code(3000);
    log.add("book.xls\nsecond line");
    log.set_code(2);
    log.add("ignored hole");
    log.set_code(77);
    log.add("unknown");
    log.add("plain");
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(utf8_of_sjis(log.lines()[0]), "PEL-03000: Officeファイルオープンエラー(\"book.xls\")。処理を中断します。");
    EXPECT_EQ(log.lines()[2], "PEL-00077: unknown");
    EXPECT_EQ(log.lines()[3], "plain");
}

}  // namespace
}  // namespace tova
