// Colours given by number in a package come into the model as the colours
// they stand for: indexed colours from the palette (the file's own where it
// has one), theme colours from the theme part; a shade of a theme colour, or
// one the theme does not give, is marked as a colour the model does not hold.
#include <gtest/gtest.h>

#include <filesystem>

#include "book/work_area.hpp"
#include "reader/xlsx_colors.hpp"
#include "support/test_support.hpp"
#include "support/xlsx_packages.hpp"

namespace tova::reader {
namespace {

// Splits a 24-bit 0xRRGGBB value into its three bytes, so the cases can write colours in hex;
// 0x4472C4 gives red 0x44, green 0x72 and blue 0xC4, because each cast keeps only the low byte of
// its shift.
model::ColorRef rgb(uint32_t value) {
    return model::rgb(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value));
}

// The theme fills only slots 1 and 4, so theme 7 and 99 find nothing and come back unheld. Slot
// 1's true flag is what makes theme 1 read as a system colour. Indexed 10 and 23 come from the
// standard palette, while 64 gives the default colour and is not marked unheld. A zero tint counts
// as no tint, but -0.25 marks the colour unheld.
TEST(XlsxColors, AttributesGiveTheColourTheyStandFor) {
    PackageColors colors;
    colors.theme[1] = ThemeColor{0x000000, true};
    colors.theme[4] = ThemeColor{0x4472C4, false};
    struct Case {
        const char* attributes;
        model::ColorRef color;
        bool unheld, system;
    };
    const Case cases[] = {
        {"rgb=\"FF102030\"", rgb(0x102030), false, false},
        {"indexed=\"10\"", rgb(0xFF0000), false, false},
        {"indexed=\"23\"", rgb(0x808080), false, false},
        {"indexed=\"64\"", {}, false, false},
        {"theme=\"4\"", rgb(0x4472C4), false, false},
        {"theme=\"4\" tint=\"0\"", rgb(0x4472C4), false, false},
        {"theme=\"1\"", rgb(0x000000), false, true},
        {"theme=\"4\" tint=\"-0.25\"", {}, true, false},
        {"theme=\"7\"", {}, true, false},
        {"theme=\"99\"", {}, true, false},
        {"auto=\"1\"", {}, false, false},
    };
    // Streaming the attribute string after each check names the failing case.
    for (const Case& c : cases) {
        const ReadColor read = read_color(c.attributes, colors);
        EXPECT_EQ(read.color, c.color) << c.attributes;
        EXPECT_EQ(read.unheld, c.unheld) << c.attributes;
        EXPECT_EQ(read.system, c.system) << c.attributes;
    }
}

// Of 64 palette entries, all are black except index 10. Index 2 then reads black, which shows the
// file's own palette is used for every index, not only for the one that differs.
TEST(XlsxColors, AStylesPartsOwnPaletteReplacesTheStandardOne) {
    std::string part = "<styleSheet><colors><indexedColors>";
    for (int i = 0; i < 64; ++i) part += i == 10 ? "<rgbColor rgb=\"FF123456\"/>" : "<rgbColor rgb=\"FF000000\"/>";
    part += "</indexedColors></colors></styleSheet>";
    XmlTextInput input(part);
    XmlScanner scanner(input);
    PackageColors colors;
    // Asserted, so no read_color call runs against a palette that failed to load.
    ASSERT_EQ(read_indexed_colors(scanner, colors), 0);
    EXPECT_EQ(read_color("indexed=\"10\"", colors).color, rgb(0x123456));
    EXPECT_EQ(read_color("indexed=\"2\"", colors).color, rgb(0x000000));
}

// Reads the prepared package through the public API and follows each colour to the font, fill or
// border the model gives it, along with the sheet's tab colour and the rich-text bookkeeping.
TEST(XlsxColors, FormatsReadTheirColoursAndMarkWhatTheyCannotHold) {
    const std::string dir = test::make_scratch_dir("xlsx_colors");
    const std::string path = dir + "/coloured.xlsx";
    test::write_package(path, test::coloured_package_members());
    test::BookPtr book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 MODE=READ BOOK=\"" + path + "\"").c_str()), 0);
    const model::Workbook& model = work_area(*book)->book;
    const model::StyleRegistry& styles = model.styles;
    // Style numbers here start at 1, so style s is xfs[s - 1]. Border indices also take one off,
    // while font and fill indices are used as they stand.
    auto xf = [&](int32_t style) { return styles.xfs[style - 1]; };
    EXPECT_EQ(styles.fonts[styles.default_xf.font].color, model::ColorRef{});  // the system's text colour
    EXPECT_EQ(styles.fonts[xf(1).font].color, rgb(0xFF0000));
    EXPECT_EQ(styles.fonts[xf(2).font].color, rgb(0x4472C4));
    EXPECT_TRUE(styles.fonts[xf(3).font].unheld_color);
    EXPECT_EQ(styles.fills[xf(4).fill].color, rgb(0xFFFF00));
    EXPECT_EQ(styles.borders[xf(4).border - 1].color, rgb(0x0000FF));
    EXPECT_EQ(styles.fills[xf(5).fill].color, rgb(0xFFFFFF));
    EXPECT_TRUE(styles.fills[xf(6).fill].unheld_color);
    EXPECT_TRUE(styles.borders[xf(6).border - 1].unheld_color);
    EXPECT_FALSE(styles.fonts[xf(2).font].unheld_color || styles.fills[xf(5).fill].unheld_color);
    EXPECT_TRUE(model.sheets[0].properties.view.tab_color_unheld);
    EXPECT_EQ(model.package.rich_strings, std::vector<int32_t>{0});
    ASSERT_EQ(model.sheets[0].package.rich_text_cells.size(), 1u);
    EXPECT_EQ(model.sheets[0].package.rich_text_cells[0].column, 1);
    // The cell's text holds a lone CR between its two letters.
    EXPECT_EQ(model.sheets[0].rows[1].cells[1].text(), "a\rb");
    // DESTROY closes without saving, so the scratch directory can then be removed whole.
    TOVA_close_book(book.get(), "DESTROY");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tova::reader
