/*
 * Checks the Plan that plan_of builds for small test books, whose numbers writers use to name and
 * link parts. It covers the order, visibility and selection of sheets, print-title texts and
 * per-sheet relationship ids. It covers the numbering of media, charts and drawing parts, with one
 * id counter per drawing, and where each shared string is placed. Each test edits the work area's
 * model or a SharedStrings directly, then compares the resulting plan field by field.
 */
#include "writer/plan.hpp"

#include <gtest/gtest.h>

#include <tuple>

#include "book/work_area.hpp"
#include "kernel/flags.hpp"
#include "support/test_support.hpp"
#include "writer/part_text.hpp"

namespace tova::writer {
namespace {

// With the descending flag the plan lists model sheets last to first, so plan.sheets[i].index is 2
// - i. Model sheets 2 and 1 are hidden, which leaves plan position 2 (model sheet 0) as the only
// visible sheet, so it is both active and the only selected one.
TEST(Plan, SheetsInPackageOrder) {
    auto book = test::make_open_book(3);
    auto& sheets = work_area(*book)->book.sheets;
    set_flag(*book, XLS_FLAG_DESCENDING_SHEETS, true);
    sheets[2].properties.hidden = true;
    sheets[1].properties.hidden = true;
    // Row 2 with no last row set gives the single-row range $2:$2, and columns 3 to 4 give $C:$D,
    // on the one sheet that has titles.
    sheets[0].properties.page.title_first_row = 2;
    sheets[0].properties.page.title_first_column = 3;
    sheets[0].properties.page.title_last_column = 4;
    using model::LinkKind;
    sheets[0].hyperlinks = {{.kind = LinkKind::External}, {.kind = LinkKind::Sheet}, {.kind = LinkKind::External}};

    const Plan plan = plan_of(*book);
    ASSERT_EQ(plan.sheets.size(), 3u);
    EXPECT_EQ(plan.active_sheet, 2u);  // the first visible sheet in package order
    const bool expected_hidden[] = {true, true, false};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(plan.sheets[i].index, static_cast<int32_t>(2 - i));
        EXPECT_EQ(plan.sheets[i].hidden, expected_hidden[i]) << i;
        EXPECT_EQ(plan.sheets[i].selected, i == 2) << i;
    }
    EXPECT_EQ(plan.sheets[2].print_titles, "'Sheet1'!$2:$2,'Sheet1'!$C:$D");
    EXPECT_EQ(plan.sheets[0].print_titles, "");
    // Only the two external links get relationship ids, 1 and 2 in their order, and the link to a
    // sheet gets 0. Printer settings take the next id, 3, or 1 on a sheet without links.
    EXPECT_EQ(plan.sheets[2].relationships.hyperlink_ids, (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(plan.sheets[2].relationships.printer_settings_id, 3);
    EXPECT_EQ(plan.sheets[0].relationships.printer_settings_id, 1);
}

TEST(Plan, PicturesAndChartsAreNumberedAsTheirPartsWillBe) {
    auto book = test::make_open_book(4);
    using model::DrawingObject;
    work_area(*book)->book.drawings = {
        DrawingObject{.kind = model::kDrawPicture, .sheet = 0, .image_type = 203},
        DrawingObject{.kind = model::kDrawChart, .sheet = 1},
        DrawingObject{.kind = model::kDrawBackground, .sheet = 1, .image_type = 202},
        DrawingObject{.kind = model::kDrawPicture, .sheet = 3, .image_type = 0},  // no known picture type
        DrawingObject{.kind = model::kDrawBackground, .sheet = 2, .image_type = 204},
        DrawingObject{.kind = model::kDrawChart, .sheet = 3},
    };
    const Plan plan = plan_of(*book);
    // The picture and the two backgrounds with a known image type get media 1, 2 and 3 in object
    // order. The charts and the picture of type 0 get 0, and the charts are numbered on their own
    // as 1 and 2.
    EXPECT_EQ(plan.drawings.media, (std::vector<int32_t>{1, 0, 2, 0, 3, 0}));
    EXPECT_EQ(plan.drawings.charts, (std::vector<int32_t>{0, 1, 0, 0, 0, 2}));
    // A sheet with only a background picture has no drawing part.
    EXPECT_EQ(plan.drawings.sheet_drawings, (std::vector<int32_t>{1, 2, 0, 3}));
    // A sheet's background entry is the index of its background object, 2 and 4 here, or -1 when
    // it has none.
    EXPECT_EQ(plan.drawings.backgrounds, (std::vector<int32_t>{-1, 2, 4, -1}));
    EXPECT_EQ(plan.listing.image_types, (std::vector<int32_t>{203, 202, 204}));
    EXPECT_EQ(plan.listing.drawings, 3);
    // Sheet 4: one counter for the ids of pictures and charts; the unknown picture has no image to refer to.
    ASSERT_EQ(plan.drawings.drawings.size(), 3u);
    const auto& last = plan.drawings.drawings[2];
    ASSERT_EQ(last.size(), 2u);
    // Object ids in a drawing start at 2. A target of 0 means no relationship, so the chart is the
    // drawing's first target, 1.
    EXPECT_EQ((std::tuple(last[0].object, last[0].id, last[0].target_id)), (std::tuple(3, 2, 0)));
    EXPECT_EQ((std::tuple(last[1].object, last[1].id, last[1].target_id)), (std::tuple(5, 3, 1)));
    EXPECT_EQ(plan.sheets[1].relationships.background_id, 2);
    EXPECT_EQ(plan.sheets[1].relationships.drawing_id, 3);
    EXPECT_EQ(plan.sheets[2].relationships.background_id, 2);
    EXPECT_EQ(plan.sheets[2].relationships.drawing_id, 0);
}

TEST(Plan, ObjectsOfADrawingShareOneIdCounterAndHyperlinksComeFirst) {
    auto book = test::make_open_book(1);
    using model::DrawingObject;
    work_area(*book)->book.drawings = {
        DrawingObject{.kind = model::kDrawPicture, .sheet = 0, .image_type = 203, .hyperlink = 0},
        DrawingObject{.kind = model::kDrawShape, .sheet = 0},
        DrawingObject{.kind = model::kDrawPicture, .sheet = 0, .image_type = 202},
    };
    const Plan plan = plan_of(*book);
    ASSERT_EQ(plan.drawings.drawings.size(), 1u);
    const auto& objects = plan.drawings.drawings[0];
    ASSERT_EQ(objects.size(), 3u);
    // The hyperlink of object 0 takes relationship 1 ahead of every image, so the two pictures'
    // images get 2 and 3. The shape has neither a link nor an image, so both of its ids are 0.
    EXPECT_EQ((std::tuple(objects[0].id, objects[0].hyperlink_id, objects[0].target_id)), (std::tuple(2, 1, 2)));
    EXPECT_EQ((std::tuple(objects[1].id, objects[1].hyperlink_id, objects[1].target_id)), (std::tuple(3, 0, 0)));
    EXPECT_EQ((std::tuple(objects[2].id, objects[2].hyperlink_id, objects[2].target_id)), (std::tuple(4, 0, 3)));
    EXPECT_EQ(plan.sheets[0].relationships.drawing_id, 2);
}

// Entries read from a file, or put once the remembered texts were full,
// repeat texts: each text is listed once, where it first occurs, and the
// template's entries keep their places ahead of the rest.
TEST(Plan, EachStringIsPlacedWhereItsTextFirstOccurs) {
    model::SharedStrings strings;
    for (const char* text : {"kept", "kept", "a", "b", "a", "kept", "b"}) strings.add_in_memory(text);
    StringPlaces places;
    // With 2 as the last argument, the first two "kept" entries keep places 0 and 1 although they
    // repeat. The later "kept" at entry 5 gets a fresh place 4 instead of reusing either, while
    // "a" and "b" reuse 2 and 3.
    plan_strings(strings, 0, 2, places);
    EXPECT_EQ(places.place, (std::vector<int32_t>{0, 1, 2, 3, 2, 4, 3}));
    EXPECT_EQ(places.unique, 5);

    model::SharedStrings many;  // more than the first table holds, each twice
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5000; ++i) many.add_in_memory("t" + std::to_string(i));
    plan_strings(many, 0, 0, places);
    EXPECT_EQ(places.unique, 5000);
    // Each text of the second round maps back to its first-round place, entry 5000 + i to i, so
    // the lookup must find texts among all 5000 earlier ones.
    for (int32_t i = 0; i < 10000; ++i) ASSERT_EQ(places.written(i), i % 5000) << i;
}

}  // namespace
}  // namespace tova::writer
