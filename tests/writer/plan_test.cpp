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

TEST(Plan, WhatATemplateUpdateKeeps) {
    const std::vector<std::string> with_strings = {
        "[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
        "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/theme/theme1.xml",
        "xl/drawings/drawing1.xml",
    };
    std::vector<std::string> without_strings = with_strings;
    std::erase(without_strings, "xl/sharedStrings.xml");

    struct Case {
        const char* name;
        const std::vector<std::string>& parts;
        bool recalculate;
        const char* statements;
        bool adds_strings;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"strings part kept, calculation id kept", with_strings, false, "A1=text", false,
         {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
          "xl/theme/theme1.xml", "xl/drawings/drawing1.xml"}},
        {"calculation id rewritten", with_strings, true, "A1=1", false,
         {"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/theme/theme1.xml",
          "xl/drawings/drawing1.xml"}},
        {"a strings part added", without_strings, false, "A1=text", true,
         {"_rels/.rels", "xl/workbook.xml", "xl/styles.xml", "xl/theme/theme1.xml", "xl/drawings/drawing1.xml"}},
        {"no strings, nothing to add", without_strings, false, "A1=1", false,
         {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
          "xl/theme/theme1.xml", "xl/drawings/drawing1.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto book = test::make_open_book(2);
        ASSERT_EQ(TOVA_put_values(book.get(), c.statements), 0);
        set_flag(*book, XLS_FLAG_RECALC, c.recalculate);
        Plan plan;
        ASSERT_EQ(plan_save(work_area(*book)->book, save_settings(*book, 0), c.parts, plan, book->log), 0);
        EXPECT_EQ(plan.template_update.rewrite_calc_id, c.recalculate);
        EXPECT_EQ(plan.template_update.add_shared_strings, c.adds_strings);
        EXPECT_EQ(plan.template_update.kept, c.kept);
    }
}

}  // namespace
}  // namespace tova::writer
