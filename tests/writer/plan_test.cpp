#include "writer/plan.hpp"

#include <gtest/gtest.h>

#include "book/work_area.hpp"
#include "kernel/flags.hpp"
#include "support/test_support.hpp"
#include "writer/part_text.hpp"

namespace tova::writer {
namespace {

TEST(Plan, SheetsInPackageOrder) {
    auto book = test::make_open_book(3);
    auto& sheets = work_area(*book)->book.sheets;
    set_flag(*book, XLS_FLAG_DESCENDING_SHEETS, true);
    sheets[2].properties.hidden = true;
    sheets[1].properties.hidden = true;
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
    EXPECT_EQ(plan.drawings.media, (std::vector<int32_t>{1, 0, 2, 0, 3, 0}));
    EXPECT_EQ(plan.drawings.charts, (std::vector<int32_t>{0, 1, 0, 0, 0, 2}));
    // A sheet with only a background picture has no drawing part.
    EXPECT_EQ(plan.drawings.sheet_drawings, (std::vector<int32_t>{1, 2, 0, 3}));
    // Their parts are not written yet, so the package lists none of them.
    EXPECT_TRUE(plan.listing.image_types.empty());
    EXPECT_EQ(plan.listing.drawings, 0);
    EXPECT_EQ(plan.listing.charts, 0);
}

}  // namespace
}  // namespace tova::writer
