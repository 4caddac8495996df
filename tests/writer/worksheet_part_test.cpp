/*
 * Checks the XML that the worksheet writer and the shared-strings writer produce from an in-memory
 * book. Each test opens a book and changes it, either directly through the work area's model or
 * through API calls. It then renders a part to text through plan_of and rendered and searches that
 * text for expected fragments. A fresh plan is made on every render, so changes made between two
 * checks in one test show up in the second. The memory pool is freed around each test.
 */
#include "writer/worksheet_part.hpp"

#include <gtest/gtest.h>

#include "book/work_area.hpp"
#include "model/cell_store.hpp"
#include "platform/mfile.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"
#include "writer/part_text.hpp"
#include "writer/shared_strings_part.hpp"

namespace tova::writer {
namespace {

// The worksheet part at that package position.
std::string worksheet_text(XLS_BOOK& book, size_t position) {
    // position is the sheet's index, 0 for the first. The writer's return code is checked inside
    // the rendering callback.
    const Plan plan = plan_of(book);
    return rendered([&](XmlOut& out) {
        EXPECT_EQ(write_worksheet_part(out, work_area(book)->book, plan, position, book.log), 0);
    });
}

class WorksheetPart : public ::testing::Test {
protected:
    void SetUp() override {
        book_ = test::make_open_book(1);
        mem::mfreeall();
    }
    void TearDown() override { mem::mfreeall(); }

    model::Sheet& sheet() { return work_area(*book_)->book.sheets[0]; }

    std::string written() { return worksheet_text(*book_, 0); }

    // Renders again on every call. When the piece is missing, it records a failure carrying the
    // whole text.
    bool has(const std::string& piece) {
        std::string text = written();
        bool found = text.find(piece) != std::string::npos;
        if (!found) ADD_FAILURE() << "missing " << piece << " in " << text;
        return found;
    }

    test::BookPtr book_;
};

TEST_F(WorksheetPart, EmptySheet) {
    // With no cells, the dimension falls back to A1 and sheetData is empty.
    EXPECT_TRUE(has("<dimension ref=\"A1\"/>"));
    EXPECT_TRUE(has("<sheetData></sheetData>"));
    EXPECT_TRUE(has("<sheetView tabSelected=\"1\" zoomScale=\"100\" workbookViewId=\"0\" showGridLines=\"1\"><selection activeCell=\"A1\" sqref=\"A1\" /></sheetView>"));
}

TEST_F(WorksheetPart, RowHeightSpansAndDimension) {
    ASSERT_EQ(TOVA_put_values(book_.get(), "B3=1 C3=x"), 0);
    // rows is indexed from 0, so rows[2] is row 3. A stored height of 1800 is written as
    // ht="18.000000".
    sheet().rows[2].height = 1800;
    EXPECT_TRUE(has("<dimension ref=\"B3:C3\"/>"));
    // The dimension covers only B3:C3, but spans start at column 1, giving 1:3.
    EXPECT_TRUE(has("<row r=\"3\" spans=\"1:3\"  ht=\"18.000000\" customHeight=\"1\">"));
}

TEST_F(WorksheetPart, AHeightAloneStillWritesTheRow) {
    // ensure_row with 4 creates row 5. Clearing options[0] marks it hidden, and a row with no
    // cells is still written, as an empty element with spans 1:1.
    model::ensure_row(sheet(), 4)->height = 2400;
    sheet().rows[4].options[0] = 0;
    EXPECT_TRUE(has("<row r=\"5\" spans=\"1:1\" hidden=\"1\" ht=\"24.000000\" customHeight=\"1\"/>"));
}

TEST_F(WorksheetPart, ColumnsMarginsAndProtection) {
    ASSERT_EQ(TOVA_put_values(book_.get(), "C1=1"), 0);
    sheet().properties.options[0] = 0;
    // Index 1 is column B, written with min and max 2, bestFit and customWidth.
    sheet().column_widths[1] = 12.5;
    sheet().properties.page.margins.left = 2.5;
    sheet().properties.is_protected = true;
    std::string text = written();
    // The columns not sized keep the sheet's default width.
    EXPECT_NE(text.find("<cols><col min=\"2\" max=\"2\" width=\"12.500\" bestFit=\"1\" customWidth=\"1\"/></cols>"),
              std::string::npos)
        << text;
    // The stored left margin of 2.5 is written as 0.984250.
    EXPECT_NE(text.find("<pageMargins left=\"0.984250\""), std::string::npos);
    // Protection with neither a password nor a hash writes no password attribute. A hash taken
    // from a read file is written unchanged.
    EXPECT_NE(text.find("pivotTables=\"0\" objects=\"0\" scenarios=\"0\"/>"), std::string::npos);  // no password attribute
    sheet().properties.password_hash = "CC1A";  // as a file read gave it
    EXPECT_TRUE(has("scenarios=\"0\" password=\"CC1A\"/>"));
}

TEST_F(WorksheetPart, Panes) {
    struct Case { uint8_t frozen; int row, column; const char* pane; };
    const Case cases[] = {
        {3, 0, 0, "<pane xSplit=\"1\" topLeftCell=\"B1\" activePane=\"topRight\" state=\"frozen\"/>"},
        {1, 0, 0, "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"},
        {0, 2, 1, "<pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozen\"/>"},
        {0, 1, 0, "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"},
    };
    for (const auto& c : cases) {
        // The same view is reused, so each case sets all three fields. Frozen 3 gives a column
        // split and frozen 1 a row split. Frozen 0 takes the split row and column, so 2 and 1 give
        // B3.
        auto& view = sheet().properties.view;
        view.frozen = c.frozen;
        view.split_row = c.row;
        view.split_column = c.column;
        EXPECT_TRUE(has(c.pane));
    }
}

TEST_F(WorksheetPart, FitToPageWritesBothDirections) {
    // Only the width is set, yet fitToHeight is still written, as 0.
    sheet().properties.page.fit_width = 1;
    EXPECT_TRUE(has("fitToWidth=\"1\" fitToHeight=\"0\" orientation=\"portrait\""));
}

TEST_F(WorksheetPart, MergesAndInternalLinks) {
    ASSERT_EQ(TOVA_put_values(book_.get(), "A1=go"), 0);
    // The merge on sheet 0 with the numbers 0, 0, 1, 2 comes out as A1:C2.
    work_area(*book_)->book.merges.push_back({0, {0, 0, 1, 2}});
    ASSERT_EQ(TOVA_sheet_hyperlink(book_.get(), "A1", "It's", "B2"), 0);
    EXPECT_TRUE(has("<mergeCells count=\"1\"><mergeCell ref=\"A1:C2\"/></mergeCells>"));
    // The display text and the sheet name are escaped. The name is quoted, with its apostrophe
    // doubled, before the cell reference.
    EXPECT_TRUE(has("<hyperlink ref=\"A1\" location=\"&apos;It&apos;&apos;s&apos;!B2\" display=\"It&apos;s\"/>"));
}

TEST_F(WorksheetPart, LiteralTextCellsAreInlineStrings) {
    model::Cell* cell = model::ensure_cell(sheet(), 0, 0);
    // Literal text is written inline, with xml:space="preserve" because of its leading and
    // trailing spaces.
    model::store_value(*cell, {.kind = model::kLiteralText, .text = " kept "});
    model::Cell* empty = model::ensure_cell(sheet(), 0, 1);
    model::store_value(*empty, {.kind = model::kLiteralText, .text = ""});
    // An empty literal with a style still yields a cell: self-closing, with only its reference and
    // style.
    empty->style = 2;
    EXPECT_TRUE(has("<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> kept </t></is></c><c r=\"B1\" s=\"2\"/>"));
}

TEST_F(WorksheetPart, ValuesReadFromAPackageAreWrittenAsTheyWere) {
    auto put = [&](int32_t column, const model::Value& value) {
        ASSERT_EQ(model::store_value(*model::ensure_cell(sheet(), 0, column), value), 0);
    };
    put(0, {.kind = model::kBoolean, .integer = 1});
    put(1, {.kind = model::kError, .text = "#N/A"});
    // attributes go on the c element, while tag_attributes go on f. Texts are escaped in both f
    // and v.
    put(2, {.kind = model::kFormulaResult, .text = "B1&\"<\"", .result = "a&b", .attributes = "t=\"str\""});
    put(3, {.kind = model::kFormulaResult, .text = "C1*2", .result = "4", .tag_attributes = "t=\"shared\" ref=\"D1:D2\" si=\"0\""});
    // A formula without a result writes an empty f element and no v.
    put(4, {.kind = model::kFormula, .tag_attributes = "t=\"shared\" si=\"0\""});
    // The number keeps the text it was written with, so 1e-7 comes out as "1E-7".
    ASSERT_EQ(model::store_written_number(*model::ensure_cell(sheet(), 0, 5), model::kDecimal, 1e-7, "1E-7"), 0);
    ASSERT_EQ(model::store_written_number(*model::ensure_cell(sheet(), 0, 6), model::kDateTime, 45000.5, "45000.5"), 0);
    EXPECT_TRUE(has("<c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"e\"><v>#N/A</v></c>"
                    "<c r=\"C1\" t=\"str\"><f>B1&amp;&quot;&lt;&quot;</f><v>a&amp;b</v></c>"
                    "<c r=\"D1\"><f t=\"shared\" ref=\"D1:D2\" si=\"0\">C1*2</f><v>4</v></c>"
                    "<c r=\"E1\"><f t=\"shared\" si=\"0\"></f></c><c r=\"F1\"><v>1E-7</v></c>"));
    // The date cell gets a style attribute whose value is not checked, and it keeps its written
    // value.
    EXPECT_TRUE(has("<c r=\"G1\" s=\""));
    EXPECT_TRUE(has("><v>45000.5</v></c>"));
}

TEST_F(WorksheetPart, HiddenHeadingsAndProtectionOptions) {
    sheet().properties.view.hide_headings = true;
    sheet().properties.is_protected = true;
    // The password "test" appears only as the hash CBEB. The two options set are written as 1 and
    // every other option as 0.
    sheet().properties.password = "test";
    sheet().properties.protection[model::kProtectFormatColumns] = 1;
    sheet().properties.protection[model::kProtectScenarios] = 1;
    EXPECT_TRUE(has("showGridLines=\"1\" showRowColHeaders=\"0\">"));
    EXPECT_TRUE(has("<sheetProtection sheet=\"1\" formatCells=\"0\" formatColumns=\"1\" formatRows=\"0\" "
                    "insertColumns=\"0\" insertRows=\"0\" insertHyperlinks=\"0\" deleteColumns=\"0\" deleteRows=\"0\" "
                    "sort=\"0\" autoFilter=\"0\" pivotTables=\"0\" objects=\"0\" scenarios=\"1\" password=\"CBEB\"/>"));
}

TEST_F(WorksheetPart, HeaderAndFooterWithTheirFonts) {
    auto& sections = sheet().properties.header_footer;
    // With no section text, the headerFooter element is left out.
    EXPECT_EQ(written().find("<headerFooter"), std::string::npos);
    sections[model::kHeaderCenter].text = "R&D <月次> &P/&N";
    sections[model::kFooterRight].text = "&D";
    sections[model::kFooterRight].font = {.code = 31, .size = 9, .style = model::kBold | model::kUnderline,
                                          .color = model::ColorRef{11}};
    sections[model::kFooterLeft].text = "x";
    sections[model::kFooterLeft].font = {.code = 32, .style = model::kItalic, .color = model::rgb(1, 2, 3)};
    // A section without a font statement is written with the default font.
    EXPECT_TRUE(has("<headerFooter alignWithMargins=\"0\"><oddHeader>&amp;C&amp;&quot;ＭＳ Ｐゴシック,標準&quot;"
                    "&amp;11&amp;K000000R&amp;D &lt;月次&gt; &amp;P/&amp;N</oddHeader>"));
    // Within the footer, the left section precedes the right one, and the right one's underline
    // shows as &U before its font.
    EXPECT_TRUE(has("<oddFooter>&amp;L&amp;&quot;HGP教科書体,ﾒﾃﾞｨｳﾑ 斜体&quot;&amp;11&amp;K010203x"
                    "&amp;R&amp;U&amp;&quot;HGP創英角ﾎﾟｯﾌﾟ体,ﾍﾋﾞｰ 太字&quot;&amp;9&amp;KFF0000&amp;D</oddFooter></headerFooter>"));
    sections[model::kHeaderCenter].text.clear();
    // An emptied header still leaves an empty oddHeader element while the footer has text.
    EXPECT_TRUE(has("<headerFooter alignWithMargins=\"0\"><oddHeader></oddHeader><oddFooter>"));
    // The element stands between the page setup and the breaks.
    std::string text = written();
    EXPECT_LT(text.find("<pageSetup"), text.find("<headerFooter"));
}

TEST(WorksheetSelection, TheFirstVisibleSheetIsSelected) {
    auto book = test::make_open_book(3);
    auto& sheets = work_area(*book)->book.sheets;
    // Sheets are counted from 1 here and passed on as positions from 0.
    auto selected = [&](int part) {
        return worksheet_text(*book, static_cast<size_t>(part) - 1).find("tabSelected=\"1\"") != std::string::npos;
    };
    // With the first sheet hidden, the selection moves to the second.
    sheets[0].properties.hidden = true;
    EXPECT_FALSE(selected(1));
    EXPECT_TRUE(selected(2));
    sheets[1].properties.hidden = sheets[2].properties.hidden = true;
    EXPECT_TRUE(selected(1));  // every sheet hidden: the first is shown after all
}

}  // namespace
}  // namespace tova::writer

namespace tova::writer {
namespace {

TEST(SharedStringsPart, EqualTextsAreWrittenOnce) {
    auto book = test::make_open_book(1);
    mem::mfreeall();
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=same B1=other"), 0);
    book->streamed_row = 1;
    // Marking row 1 as streamed and writing up to row 2 sends the first cells out, so the later
    // puts take the streamed path for their strings.
    ASSERT_EQ(TOVA_write_row(book.get(), 2), 0);  // strings stream from here on
    ASSERT_EQ(TOVA_put_values(book.get(), "A3=same B3=new C3=new"), 0);

    const Plan plan = plan_of(*book);
    std::string text = rendered([&](XmlOut& out) {
        EXPECT_EQ(write_shared_strings_part(out, work_area(*book)->book, plan, book->log), 0);
    });
    // Five string cells (A1, B1, A3, B3 and C3) make a count of 5, but only three texts are
    // distinct.
    EXPECT_NE(text.find("count=\"5\" uniqueCount=\"3\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<si><t>same</t><phoneticPr fontId=\"1\"/></si><si><t>other</t><phoneticPr fontId=\"1\"/></si>"
                        "<si><t>new</t><phoneticPr fontId=\"1\"/></si></sst>"),
              std::string::npos)
        << text;
    // A text put again takes the entry it has, in memory or streamed.
    EXPECT_EQ(work_area(*book)->book.strings.count(), 3);
    // Each index in memory maps to the same written index here.
    for (auto [index, place] : {std::pair{0, 0}, {1, 1}, {2, 2}}) EXPECT_EQ(plan.strings.written(index), place);

    std::string xml = worksheet_text(*book, 0);
    // A3 reuses index 0 of "same", and B3 and C3 share index 2 of "new".
    EXPECT_NE(xml.find("<c r=\"A3\" t=\"s\"><v>0</v></c><c r=\"B3\" t=\"s\"><v>2</v></c><c r=\"C3\" t=\"s\"><v>2</v></c>"),
              std::string::npos) << xml;
    // This test has no fixture, so it frees the pool itself.
    mem::mfreeall();
}

}  // namespace
}  // namespace tova::writer
