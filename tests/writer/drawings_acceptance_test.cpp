// Pictures, backgrounds and autoshapes in saved workbooks, judged by the
// schemas, by openpyxl and by LibreOffice printing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/work_area.hpp"
#include "support/package_parts.hpp"
#include "support/readers.hpp"
#include "support/saved_books.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// A BMP of 24 bits filled with one colour.
std::string solid_bmp(int width, int height, unsigned char red, unsigned char green, unsigned char blue) {
    // Writes a 32-bit value as four bytes, least significant first, as BMP headers require.
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // Each pixel row is padded to a multiple of 4 bytes. Width 5 gives 15 bytes, rounded to (15 +
    // 3) / 4 * 4 = 16; width 192 gives 576, already aligned.
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    // File header: "BM", total size (54 header bytes plus pixel data), reserved zero, and pixel
    // data offset 54 (14-byte file header plus 40-byte info header). Then the info header begins:
    // its size 40, width, and a positive height.
    std::string b = "BM" + le32(54 + row * height) + le32(0) + le32(54) + le32(40) + le32(width) + le32(height);
    // One plane, 24 bits per pixel, no compression, the pixel data size, and 3780 pixels per metre
    // both ways, which is 96 per inch. No palette counts.
    b += std::string{1, 0, 24, 0} + le32(0) + le32(row * height) + le32(3780) + le32(3780) + le32(0) + le32(0);
    std::string line;
    // BMP stores each pixel as blue, green, red.
    for (int x = 0; x < width; ++x) line += {static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
    line.resize(row, '\0');
    // Every row is the same, so it does not matter that a positive height stores rows bottom-up.
    for (int y = 0; y < height; ++y) b += line;
    return b;
}

class SavedDrawings : public test::SavedBooks {
protected:
    // Writes raw bytes into the test directory and returns the full path. Tests also use it to
    // recreate a file they deleted.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Pictures of every type, written by PIL; false when it is missing.
    bool make_pictures() {
        auto made = test::run_command("/usr/bin/python3 " TOVA_SOURCE_DIR "/tests/tools/picture_fixtures.py " +
                                      test::shell_quote(dir_ + "/pictures"));
        // Any non-zero status is treated as PIL missing, and callers skip.
        return made.status == 0;
    }
    std::string picture(const std::string& name) const { return dir_ + "/pictures/" + name; }
    std::string file_bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file as bytes; a missing file gives an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(SavedDrawings, PicturesReadBackWithTheirAnchorsOffsetsAndSizes) {
    if (!make_pictures()) GTEST_SKIP() << "PIL is missing";
    auto book = new_book("pictures.xlsx");
    // Sheet1 gets a PNG at half size with offsets, an EMF, a WMF, and a GIF background.
    put(book.get(), "SHEET=Sheet1 A1=Pictures B3.IMAGE.PATH=\"" + picture("gray.png") + "\" B3.IMAGE.RATIO=50% B3.IMAGE.OFFSET.X=2 "
                    "B3.IMAGE.OFFSET.Y=1 F2.IMAGE.PATH=\"" + picture("offset.emf") + "\" H2.IMAGE.PATH=\"" +
                    picture("twips.wmf") + "\" SHEET.BACKGROUND.PATH=\"" + picture("gif87.gif") + "\"");
    const std::string jpeg = file_bytes(picture("rgb.jpeg"));
    // Adds a JPEG from memory at D10, 96 x 48 as given, with a link whose "&" must be escaped when
    // written.
    ASSERT_EQ(TOVA_put_image_memory(book.get(), "D10", 202, jpeg.data(), static_cast<int>(jpeg.size()), 96, 48, 1.0, 0,
                                    0, "https://example.com/?a=1&b=2"),
              0);
    // Two backgrounds on Second; the second replaces the first.
    put(book.get(), "SHEET=Second SHEET.BACKGROUND.PATH=\"" + picture("gif87.gif") + "\" SHEET.BACKGROUND.PATH=\"" +
                    picture("rgb.jpeg") + "\"");
    const std::string path = save(book.get());
    expect_valid(path);

    const test::PackageParts parts = test::package_parts(path);
    // Media parts are numbered in the order pictures were added: png 1, emf 2, wmf 3, Sheet1's gif
    // 4, the memory JPEG 5, Second's JPEG 6. Only Sheet1 has drawn pictures, so only one drawing
    // part exists.
    for (const char* name : {"xl/media/image1.png", "xl/media/image2.emf", "xl/media/image3.wmf", "xl/media/image4.gif",
                             "xl/media/image5.jpeg", "xl/media/image6.jpeg", "xl/drawings/drawing1.xml",
                             "xl/drawings/_rels/drawing1.xml.rels"})
        EXPECT_EQ(parts.count(name), 1u) << name;
    EXPECT_EQ(parts.count("xl/media/image7.gif"), 0u);  // the second sheet's first background was replaced
    EXPECT_EQ(parts.count("xl/drawings/drawing2.xml"), 0u);  // a background alone needs no drawing
    // The memory picture must be stored byte for byte.
    EXPECT_EQ(parts.at("xl/media/image5.jpeg"), jpeg);
    const std::string& types = parts.at("[Content_Types].xml");
    // The package needs a Default content type for each metafile extension, or the emf and wmf
    // parts would have no type.
    EXPECT_NE(types.find("<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"), std::string::npos);
    EXPECT_NE(types.find("<Default Extension=\"wmf\" ContentType=\"image/x-wmf\"/>"), std::string::npos);
    const std::string& sheet2_rels = parts.at("xl/worksheets/_rels/sheet2.xml.rels");
    // Second's background is linked from its sheet part as rId2, pointing at the surviving JPEG.
    EXPECT_NE(sheet2_rels.find("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                               "image\" Target=\"../media/image6.jpeg\""),
              std::string::npos);
    EXPECT_NE(parts.at("xl/worksheets/sheet2.xml").find("<picture r:id=\"rId2\" />"), std::string::npos);
    // The "&" of the link is written as "&amp;" so the relationships part stays well-formed XML.
    EXPECT_NE(parts.at("xl/drawings/_rels/drawing1.xml.rels").find("Target=\"https://example.com/?a=1&amp;b=2\""),
              std::string::npos);

    // openpyxl leaves the metafiles out. 640 x 480 at half size; 96x48 as the caller gave it;
    // offsets 2 and 1 are 379500 and 189750 EMU, a cell measuring them 6.838 times smaller.
    auto pictures = test::openpyxl_pictures(path);
    if (pictures.status == 77) GTEST_SKIP() << "openpyxl or PIL is missing";
    ASSERT_EQ(pictures.status, 0);
    // Each line gives sheet, anchor type, zero-based column and row of the anchor cell (B3 is 1,2;
    // D10 is 3,9), offsets, size in EMU, and format. The metafiles and backgrounds are absent.
    EXPECT_EQ(pictures.output,
              "Sheet1\tOneCellAnchor\t1,2\t55498,27749\t3050302,2287727\tpng\n"
              "Sheet1\tOneCellAnchor\t3,9\t0,0\t915090,457545\tjpeg\n");
}

// An empty string when the book has no drawing part, so the count checks fail instead of throwing.
std::string drawing_of(const std::string& path) {
    const test::PackageParts parts = test::package_parts(path);
    auto found = parts.find("xl/drawings/drawing1.xml");
    return found == parts.end() ? std::string() : found->second;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t count = 0;
    // The search resumes one past each match, so overlapping matches are counted too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST_F(SavedDrawings, ShapesAreWrittenAsTheSchemaAndTheirStatementsSay) {
    // A minimal GIF89a header followed by zero bytes. The explicit length 10 keeps the embedded
    // NULs in the string.
    const std::string gif = write("logo.gif", std::string("GIF89a\x60\0\x60\0", 10) + std::string(30, '\0'));
    auto book = new_book("shapes.xlsx");
    // AUTOSHAPE settings accumulate until a cell statement draws a shape with them; RESET=TRUE
    // clears them before the next shape. Rotation 45, two flips, then 45 again give rot 2700000
    // (45 × 60000) with both flips set. The text holds %, & and < to show it is written literally
    // and escaped.
    put(book.get(), "SHEET=Sheet1 B2.IMAGE.PATH=\"" + gif + "\" "
                    "AUTOSHAPE.TEXT=\"100% %s %n & <b>\" AUTOSHAPE.FONT.STYLE=BOLD AUTOSHAPE.FILL.TRANSPARENT=100 "
                    "AUTOSHAPE.SHADOW.KIND=INNER AUTOSHAPE.SHADOW.ALIGN=TOP_LEFT AUTOSHAPE.ROTATION=45 "
                    "AUTOSHAPE.ROTATION=FLIP_V AUTOSHAPE.ROTATION=FLIP_H AUTOSHAPE.ROTATION=45 D4.AUTOSHAPE=rectangle "
                    "AUTOSHAPE.RESET=TRUE AUTOSHAPE.FILL.TRANSPARENT=40 AUTOSHAPE.ADJUST.X=10 AUTOSHAPE.ADJUST.Y=20 "
                    "AUTOSHAPE.LINE.STYLE=NONE AUTOSHAPE.ARROW.STYLE.END=ARROW F6.AUTOSHAPE=wedgeRoundRectCallout "
                    "AUTOSHAPE.RESET=TRUE AUTOSHAPE.TEXT=縦 AUTOSHAPE.SHADOW.KIND=OUTER AUTOSHAPE.EFFECT=STANDARD_STYLE12 "
                    "AUTOSHAPE.FILL.STYLE=2 AUTOSHAPE.FILL.ACCENT=3 H8.AUTOSHAPE=textbox2 "
                    "AUTOSHAPE.RESET=TRUE AUTOSHAPE.ARROW.STYLE.END=TRIANGLE B12.AUTOSHAPE=line AUTOSHAPE.END=E15 "
                    "AUTOSHAPE.OFFSET.X=1 AUTOSHAPE.END.OFFSET.Y=2");
    const std::string path = save(book.get());
    expect_valid(path);
    const std::string drawing = drawing_of(path);
    struct Expected {
        const char* what;
        size_t count;
    };
    // Object ids start at 2 in drawing order (picture, rectangle, callout, text box, line), and
    // each name carries the id less one. The line runs from B12 (col 1, row 11) to E15 (col 4, row
    // 14). OFFSET.X=1 and END.OFFSET.Y=2 are millimetres at 36000 EMU each: 36000 and 72000.
    const Expected kExpected[] = {
        // One counter for every object of the drawing.
        {"<xdr:cNvPr id=\"2\" name=\"Picture 1\"/>", 1},
        {"<xdr:cNvPr id=\"3\" name=\"正方形/長方形 2\"/>", 1},
        {"<xdr:cNvPr id=\"4\" name=\"角丸四角形吹き出し 3\"/>", 1},
        {"<xdr:cNvPr id=\"5\" name=\"テキスト ボックス 4\"/>", 1},
        {"<xdr:cNvPr id=\"6\" name=\"直線コネクタ 5\"/>", 1},
        // Sizes in hundredths of a point, bold and italic as 0 and 1, the text as data.
        {"<a:defRPr sz=\"1100\" />", 2},
        {"sz=\"1100\" b=\"1\" i=\"0\" u=\"none\"", 1},
        {"<a:t>100% %s %n &amp; &lt;b&gt;</a:t>", 1},
        {"<a:t>縦</a:t>", 1},
        // An inner shadow takes only blurRad, dist and dir.
        {"<a:innerShdw blurRad=\"107950\" dist=\"12700\" dir=\"5400000\"><a:srgbClr val=\"000000\"><a:alpha val=\"50000\" /></a:srgbClr></a:innerShdw>", 1},
        {"<a:outerShdw blurRad=\"107950\" dist=\"12700\" dir=\"5400000\" algn=\"b\" rotWithShape=\"0\">", 1},
        // 100 is opaque, 40 lets 60% through.
        {"<a:solidFill><a:srgbClr val=\"4F81BD\"/></a:solidFill>", 3},
        {"<a:srgbClr val=\"4F81BD\"><a:alpha val=\"60000\" /></a:srgbClr>", 1},
        {"<a:xfrm rot=\"2700000\" flipV=\"1\" flipH=\"1\">", 1},
        {"<a:gd name=\"adj1\" fmla=\"val 26200\" /><a:gd name=\"adj2\" fmla=\"val 52400\" /><a:gd name=\"adj3\" fmla=\"val 16667\" />", 1},
        {"<a:ln><a:noFill /></a:ln>", 1},
        {"<xdr:cNvSpPr txBox=\"1\">", 1},
        {"vert=\"wordArtVertRtl\"", 1},
        {"<a:bevelB />", 1},
        {"<a:lnRef idx=\"2\"><a:schemeClr val=\"accent3\"><a:shade val=\"50000\" /></a:schemeClr></a:lnRef>", 1},
        // The connector spans its cells, offsets in millimetres.
        {"<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>36000</xdr:colOff><xdr:row>11</xdr:row>"
         "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>14</xdr:row>"
         "<xdr:rowOff>72000</xdr:rowOff></xdr:to>", 1},
        {"<a:tailEnd w=\"med\" len=\"med\" type=\"triangle\"/>", 1},
        {"<a:scene3d>", 1},
    };
    // Each snippet must occur exactly the given number of times, so a duplicated element fails as
    // well as a missing one.
    for (const Expected& e : kExpected) EXPECT_EQ(count_of(drawing, e.what), e.count) << e.what;

    auto old = new_book("old.xlsx");
    // With VERSION=2003, a shadow and an effect are asked for, but the drawing must still carry no
    // effect list or 3D scene; the preset is kept.
    put(old.get(), "SHEET=Sheet1 AUTOSHAPE.VERSION=2003 AUTOSHAPE.SHADOW.KIND=OUTER AUTOSHAPE.EFFECT=STANDARD_STYLE1 A1.AUTOSHAPE=sun");
    const std::string old_drawing = drawing_of(save(old.get()));
    EXPECT_NE(old_drawing.find("prst=\"sun\""), std::string::npos);
    EXPECT_EQ(old_drawing.find("effectLst"), std::string::npos);
    EXPECT_EQ(old_drawing.find("scene3d"), std::string::npos);
}

// The picture file is read at save time, not when it is put. Deleting it makes the save fail,
// without leaving the output or any partial file named after it. Recreating the file lets a second
// save on the same book succeed.
TEST_F(SavedDrawings, APictureFileGoneAtSaveFailsTheSaveAndKeepsTheBook) {
    const std::string gif = write("logo.gif", std::string("GIF89a\x60\0\x60\0", 10) + std::string(30, '\0'));
    auto book = new_book("gone.xlsx");
    put(book.get(), "SHEET=Sheet1 A1=1 B2.IMAGE.PATH=\"" + gif + "\"");
    std::filesystem::remove(gif);
    // The output path is taken before closing, to check afterwards whether the file exists.
    const std::string output = book->file_name;
    EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), -103);
    EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), "TOVA-03102 イメージファイルオープンエラー(\"" + gif + "\")。");
    EXPECT_FALSE(std::filesystem::exists(output));
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("gone.xlsx"), std::string::npos) << entry.path();
    write("logo.gif", std::string("GIF89a\x60\0\x60\0", 10) + std::string(30, '\0'));
    EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), 0);
    EXPECT_TRUE(std::filesystem::exists(output));
}

// A picture the package has no media part for is refused before anything is written.
TEST_F(SavedDrawings, APictureOfAnUnknownTypeFailsTheSave) {
    const std::string gif = write("logo.gif", std::string("GIF89a\x60\0\x60\0", 10) + std::string(30, '\0'));
    auto book = new_book("unknown.xlsx");
    put(book.get(), "SHEET=Sheet1 B2.IMAGE.PATH=\"" + gif + "\"");
    // Forces an image type code the writer has no media part for, through the internal work area.
    work_area(*book)->book.drawings[0].image_type = 208;
    const std::string output = book->file_name;
    EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), -1);
    // The error quotes the internal field and its value instead of a file name.
    EXPECT_EQ(test::utf8_of_sjis(book->log.error_info),
              "TOVA-03190 イメージファイルがサポート外のファイル形式です(\"book->draw[0].image->type=208\")。");
    EXPECT_FALSE(std::filesystem::exists(output));
}

// At 96 pixels per inch a picture of 192 x 96 pixels prints 192 x 96 pixels;
// a shape of 40 x 20 mm without a line about 151 x 76.
TEST_F(SavedDrawings, LibreOfficePrintsPicturesAtTheirSizesAndShapesInTheirColours) {
    // 192 x 96 pixels in colour 1E5AC8, the colour searched for below.
    const std::string logo = write("logo.bmp", solid_bmp(192, 96, 0x1E, 0x5A, 0xC8));
    auto book = new_book("printed.xlsx");
    // A 40 x 20 mm rectangle without an outline, so its fill alone sets its extent: 40 / 25.4 × 96
    // ≈ 151 and 20 / 25.4 × 96 ≈ 76 pixels.
    put(book.get(), "SHEET=Sheet1 A1=Report B3.IMAGE.PATH=\"" + logo + "\" AUTOSHAPE.WIDTH=40 AUTOSHAPE.HEIGHT=20 "
                    "AUTOSHAPE.LINE.STYLE=NONE AUTOSHAPE.FILL.COLOR=DC2828 AUTOSHAPE.TEXT=\"Stamp 100%\" "
                    "AUTOSHAPE.FONT.COLOR=FFFFFF AUTOSHAPE.FONT.SIZE=14 B12.AUTOSHAPE=rectangle");
    const std::string path = save(book.get());
    auto extents = test::office_colour_extents(dir_ + "/office", path, {"1E5AC8", "DC2828"});
    if (extents.status == 77) GTEST_SKIP() << "LibreOffice, pdftoppm or PIL is missing";
    ASSERT_EQ(extents.status, 0) << extents.output;
    auto sizes = test::key_values(extents.output);
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(sizes["1E5AC8"].c_str(), "%dx%d", &width, &height), 2) << extents.output;
    // The picture must print at its pixel size within 2 pixels, at 96 per inch.
    EXPECT_NEAR(width, 192, 2);
    EXPECT_NEAR(height, 96, 2);
    ASSERT_EQ(std::sscanf(sizes["DC2828"].c_str(), "%dx%d", &width, &height), 2) << extents.output;
    EXPECT_NEAR(width, 151, 3);
    EXPECT_NEAR(height, 76, 3);
    auto pdf = test::office_to_pdf(dir_ + "/pdf", path);
    ASSERT_EQ(pdf.status, 0);
    // The shape's text, % included, must come out in the PDF as written.
    EXPECT_NE(test::key_values(pdf.output)["page1.text"].find("Stamp 100%"), std::string::npos) << pdf.output;
}

}  // namespace
}  // namespace tova
