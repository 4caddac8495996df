// Pictures, backgrounds and autoshapes as statements leave them in the book.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/work_area.hpp"
#include "model/drawing.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Builds the smallest GIF the size reader needs: the six-byte signature, then width and height as
// little-endian 16-bit values (96 gives bytes 96 and 0), padded to 32 bytes.
std::string gif(int width, int height) {
    std::string b = "GIF89a";
    b += {static_cast<char>(width & 0xFF), static_cast<char>(width >> 8), static_cast<char>(height & 0xFF),
          static_cast<char>(height >> 8)};
    b += std::string(22, '\0');  // the type is told from the first 16 bytes
    return b;
}

// A BMP of 24 bits with its pixels.
std::string bmp(int width, int height) {
    auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // Each 32-bit field goes out little-endian, and pixel rows are padded to whole 4-byte words. A
    // width of 4 gives 12 bytes a row, while a width of 5 gives 15, rounded up to 16. For
    // stamp.bmp, 4 by 3, the file is 54 header bytes plus 36 pixel bytes.
    const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    std::string b = "BM" + le32(54 + row * height) + le32(0) + le32(54) + le32(40) + le32(width) + le32(height);
    b += std::string{1, 0, 24, 0} + le32(0) + le32(row * height) + le32(2835) + le32(2835) + le32(0) + le32(0);
    return b + std::string(row * height, '\x7F');
}

// Each test gets a scratch directory holding the files written in SetUp, plus a book from
// test::make_open_book(2) whose second sheet is Sheet2. TearDown removes the directory.
class DrawingStatements : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::make_scratch_dir("drawing-statements");
        book_ = test::make_open_book(2);
        write("logo.gif", gif(96, 48));
        write("other.gif", gif(10, 20));
        write("stamp.bmp", bmp(4, 3));
        // cut.png is 18 bytes long and book.xlsx is 44 bytes; neither is accepted as a picture.
        write("cut.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0", 18));
        write("book.xlsx", std::string("PK\x03\x04", 4) + std::string(40, '\0'));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    int put(const std::string& list) { return TOVA_put_values(book_.get(), list.c_str()); }
    std::string message() const { return test::utf8_of_sjis(book_->log.error_info); }
    std::vector<model::DrawingObject>& drawings() { return work_area(*book_)->book.drawings; }

    std::string dir_;
    test::BookPtr book_;
};

TEST_F(DrawingStatements, PicturesTakeTheirFilesSize) {
    // A picture keeps its path but not its bytes, and takes its size from the file: 96 by 48 from
    // logo.gif, at scale 1.0. The GIF must report type 204 and the BMP type 201. The Sheet2!
    // prefix sends the second picture to sheet 1.
    ASSERT_EQ(put("B3.IMAGE.PATH=\"" + path("logo.gif") + "\" Sheet2!D4.IMAGE.PATH=" + path("stamp.bmp")), 0) << message();
    ASSERT_EQ(drawings().size(), 2u);
    const model::DrawingObject& logo = drawings()[0];
    EXPECT_EQ((std::tuple(logo.kind, logo.sheet, logo.row, logo.column)), (std::tuple(model::kDrawPicture, 0, 2, 1)));
    EXPECT_EQ((std::tuple(logo.image_type, logo.width, logo.height, logo.scale)), (std::tuple(204, 96, 48, 1.0)));
    EXPECT_EQ(logo.path, path("logo.gif"));
    EXPECT_TRUE(logo.bytes.empty());
    EXPECT_EQ((std::tuple(drawings()[1].sheet, drawings()[1].image_type)), (std::tuple(1, 201)));
    // Pins the extent that model::picture_extent gives for 96 pixels at scale 1.0.
    EXPECT_EQ(model::picture_extent(96, 1.0), 915090);
}

TEST_F(DrawingStatements, PictureFilesThatCannotBePlacedAreRefused) {
    struct Refusal {
        std::string list;
        int code;
        std::string message;
    };
    // Each of these is refused and adds no drawing: a range target, a missing file (-101), files
    // of other formats, a path longer than 260 characters, and a BMP as a sheet background. The
    // same BMP is accepted as a picture.
    const Refusal kRefusals[] = {
        {"B3:C4.IMAGE.PATH=" + path("logo.gif"), -3, "TOVA-02100 セル範囲指定(RANGE)は使用できません(\"IMAGE/イメージ\")。"},
        {"B3.IMAGE.PATH=" + path("absent.gif"), -101, "TOVA-03102 イメージファイルオープンエラー(\"" + path("absent.gif") + "\")。"},
        {"B3.IMAGE.PATH=" + path("book.xlsx"), -3, "TOVA-03190 イメージファイルがサポート外のファイル形式です(\"" + path("book.xlsx") + "\")。"},
        {"B3.IMAGE.PATH=" + path("cut.png"), -3, "TOVA-03190 イメージファイルがサポート外のファイル形式です(\"" + path("cut.png") + "\")。"},
        {"B3.IMAGE.PATH=" + dir_ + "/" + std::string(260, 'x') + ".gif", -3, "TOVA-00005 ファイル名が長すぎます。"},
        {"SHEET.BACKGROUND.PATH=" + path("stamp.bmp"), -3, "TOVA-03190 イメージファイルがサポート外のファイル形式です(\"" + path("stamp.bmp") + "\")。"},
    };
    for (const Refusal& r : kRefusals) {
        EXPECT_EQ(put(r.list), r.code) << r.list;
        EXPECT_EQ(message(), r.message) << r.list;
    }
    EXPECT_TRUE(drawings().empty());
}

TEST_F(DrawingStatements, RatioAndOffsetsActOnThePictureAtTheCell) {
    ASSERT_EQ(put("B3.IMAGE.PATH=" + path("logo.gif")), 0);
    struct Ratio {
        const char* value;
        int code;
        double scale;
    };
    // A refused ratio leaves the scale at the last accepted value, 1.5. Percents are divided by
    // 100, so 250% gives 2.5. Zero, negative, non-numeric and overly large values are refused with
    // TOVA-02302.
    constexpr Ratio kRatios[] = {{"50%", 0, 0.5}, {"1.5", 0, 1.5}, {"abc", -3, 1.5}, {"0%", -3, 1.5},
                                 {"-50%", -3, 1.5}, {"0", -3, 1.5},  {"-2", -3, 1.5}, {"100000000", -3, 1.5},
                                 {"250%", 0, 2.5}};
    for (const Ratio& r : kRatios) {
        EXPECT_EQ(put(std::string("B3.IMAGE.RATIO=") + r.value), r.code) << r.value;
        if (r.code != 0) EXPECT_EQ(message(), std::string("TOVA-02302 数値が不正です(\"") + r.value + "\")。");
        EXPECT_EQ(drawings()[0].scale, r.scale) << r.value;
    }
    // C3 holds no picture, so its ratio is accepted but changes nothing. The offsets go to the
    // picture at B3.
    ASSERT_EQ(put("B3.IMAGE.OFFSET.X=2.5 B3.IMAGE.OFFSET.Y=4 C3.IMAGE.RATIO=300%"), 0);
    EXPECT_EQ((std::tuple(drawings()[0].offset_x, drawings()[0].offset_y, drawings()[0].scale)), (std::tuple(2.5, 4.0, 2.5)));
}

TEST_F(DrawingStatements, ASecondBackgroundReplacesTheFirst) {
    // A second background on the same sheet replaces the first in place: it keeps index 0 and
    // takes the new file's width of 10. A background on Sheet2 adds a new object.
    ASSERT_EQ(put("SHEET.BACKGROUND.PATH=" + path("logo.gif") + " B2.IMAGE.PATH=" + path("logo.gif")), 0) << message();
    ASSERT_EQ(put("SHEET.BACKGROUND.PATH=" + path("other.gif")), 0);
    ASSERT_EQ(drawings().size(), 2u);
    EXPECT_EQ((std::tuple(drawings()[0].kind, drawings()[0].path, drawings()[0].width)),
              (std::tuple(model::kDrawBackground, path("other.gif"), 10)));
    ASSERT_EQ(put("SHEET=Sheet2 SHEET.BACKGROUND.PATH=" + path("logo.gif")), 0);
    EXPECT_EQ(drawings().size(), 3u);
}

TEST_F(DrawingStatements, AutoshapesCopyTheTemplateOfTheirTime) {
    // Each AUTOSHAPE statement copies the template as it stands at that point. The rectangle at B2
    // gets font size 20, the text and the width, while the ellipse at C5 gets the font size 8 set
    // after the rectangle. AUTOSHAPE.END and its offset then act on the last shape, the ellipse,
    // moving its end to F9 (row 8, column 5).
    ASSERT_EQ(put("AUTOSHAPE.FONT.SIZE=20 AUTOSHAPE.TEXT=\"100% sure\" AUTOSHAPE.WIDTH=10 B2.AUTOSHAPE=rectangle "
                  "AUTOSHAPE.FONT.SIZE=8 C5.AUTOSHAPE=楕円 AUTOSHAPE.END=F9 AUTOSHAPE.END.OFFSET.X=1.5"),
              0) << message();
    ASSERT_EQ(drawings().size(), 2u);
    const model::DrawingObject& first = drawings()[0];
    EXPECT_EQ((std::tuple(first.kind, first.row, first.column, first.to_row, first.to_column)),
              (std::tuple(model::kDrawShape, 1, 1, 2, 2)));
    EXPECT_EQ((std::tuple(first.shape.code, first.shape.font_size, first.shape.text, first.shape.cx)),
              (std::tuple(301, 20.0, std::string("100% sure"), 359780)));
    const model::DrawingObject& second = drawings()[1];
    EXPECT_EQ((std::tuple(second.shape.code, second.shape.font_size, second.to_row, second.to_column, second.end_offset_x)),
              (std::tuple(401, 8.0, 8, 5, 1.5)));
    // RESET restores the template, so the line gets font size 11 and no text.
    ASSERT_EQ(put("AUTOSHAPE.RESET=TRUE D1.AUTOSHAPE=line"), 0);
    EXPECT_EQ((std::tuple(drawings()[2].shape.font_size, drawings()[2].shape.text)), (std::tuple(11.0, std::string())));
}

TEST_F(DrawingStatements, TemplateStatementsRunWithoutATargetAndRefuseBadValues) {
    struct Statement {
        const char* list;
        int code;
        const char* message;  // empty when it passes
    };
    // Template statements need no cell. A transparency of 150 is accepted, yet the template ends
    // at 100, and LEFT90 gives a rotation of 270. Offsets and ends need a shape placed first. Bad
    // colors, font styles and alignments return -1, and the other refusals return -3.
    constexpr Statement kStatements[] = {
        {"AUTOSHAPE.FILL.TRANSPARENT=100", 0, ""},
        {"AUTOSHAPE.FILL.TRANSPARENT=150", 0, ""},
        {"AUTOSHAPE.SHADOW.KIND=INNER", 0, ""},
        {"AUTOSHAPE.SHADOW.KIND=SIDEWAYS", -3, "TOVA-02604 オートシェイプ影(SHADOW)の指定内容が不正です。"},
        {"AUTOSHAPE.LINE.COLOR=NONE", -1, "TOVA-02401 色(COLOR)の指定内容が不正です(\"NONE\")。"},
        {"AUTOSHAPE.FONT.SIZE=big", -3, "TOVA-02403 フォント(FONT)の指定内容が不正です(\"big\")。"},
        {"AUTOSHAPE.FONT.STYLE=loud", -1, "TOVA-02403 フォント(FONT)の指定内容が不正です(\"loud\")。"},
        {"AUTOSHAPE.TEXT.ALIGN=middle", -1, "TOVA-02405 配置(ALIGN)の指定内容が不正です(\"middle\")。"},
        {"AUTOSHAPE.WIDTH=-5", -3, "TOVA-02302 数値が不正です(\"-5\")。"},
        {"AUTOSHAPE.ROTATION=LEFT90", 0, ""},
        {"AUTOSHAPE.ROTATION=tilt", -3, "TOVA-02302 数値が不正です(\"tilt\")。"},
        {"AUTOSHAPE.OFFSET.X=5", -3, "TOVA-02601 (\"オートシェイプ.オフセット.X\")の前にオートシェイプが指定されていません。"},
        {"AUTOSHAPE.END=F9", -3, "TOVA-02601 (\"オートシェイプ.終点\")の前にオートシェイプが指定されていません。"},
        {"B2:C3.AUTOSHAPE=rectangle", -3, "TOVA-02100 セル範囲指定(RANGE)は使用できません(\"オートシェイプ\")。"},
        {"B2.AUTOSHAPE=pentagon", -3, "TOVA-02600 オートシェイプ(AUTOSHAPE)の指定内容が不正です(\"pentagon\")。"},
    };
    for (const Statement& s : kStatements) {
        EXPECT_EQ(put(s.list), s.code) << s.list;
        if (s.code != 0) EXPECT_EQ(message(), s.message) << s.list;
    }
    const model::Shape& shape = work_area(*book_)->shape_template;
    EXPECT_EQ((std::tuple(shape.transparency, shape.shadow_kind, shape.rotation)), (std::tuple(100, 2, 270.0)));
    EXPECT_TRUE(drawings().empty());
}

TEST_F(DrawingStatements, OffsetsOfTheLastObjectMoveAPictureToo) {
    // AUTOSHAPE.OFFSET acts on the last drawing object even when it is a picture. The X offset
    // stays applied even though the Y statement after it is refused.
    ASSERT_EQ(put("B3.IMAGE.PATH=" + path("logo.gif") + " AUTOSHAPE.OFFSET.X=5 AUTOSHAPE.OFFSET.Y=x"), -3);
    EXPECT_EQ(drawings()[0].offset_x, 5.0);
    EXPECT_EQ(message(), "TOVA-02302 数値が不正です(\"x\")。");
}

// Pictures cut short give their true size or TOVA-03190, never a crash or a
// size read from bytes that are not there.
TEST_F(DrawingStatements, PicturesCutShortAreRefusedOrWhole) {
    // The fixtures come from a Python script that needs PIL; exit status 77 means PIL is missing,
    // and the test is skipped. Each output line gives a file name, its type, its width and its
    // height.
    const std::string pictures = dir_ + "/pictures";
    auto made = test::run_command("/usr/bin/python3 " TOVA_SOURCE_DIR "/tests/tools/picture_fixtures.py " +
                                  test::shell_quote(pictures));
    if (made.status == 77) GTEST_SKIP() << "PIL is missing";
    ASSERT_EQ(made.status, 0);
    std::istringstream lines(made.output);
    std::string name;
    int type, width, height, judged = 0;
    while (lines >> name >> type >> width >> height) {
        std::ifstream in(pictures + "/" + name, std::ios::binary);
        const std::string whole{std::istreambuf_iterator<char>(in), {}};
        const std::string cut_path = dir_ + "/cut." + name.substr(name.rfind('.') + 1);
        // Each file is cut in steps of 1 + size / 24 bytes, from 0 up to but not including its
        // full length. A 2400-byte file, for example, is tried at 0, 101, ..., 2323, which makes
        // 24 cuts.
        for (size_t length = 0; length < whole.size(); length += 1 + whole.size() / 24, ++judged) {
            // write takes a name relative to the scratch directory, so the directory part is
            // stripped from cut_path, and each cut overwrites the last.
            write(cut_path.substr(dir_.size() + 1), whole.substr(0, length));
            const int rc = put("B2.IMAGE.PATH=\"" + cut_path + "\"");
            if (rc == 0) {
                EXPECT_EQ((std::pair(drawings().back().width, drawings().back().height)), (std::pair(width, height)))
                    << name << " cut at " << length;
            } else {
                EXPECT_EQ(rc, -3) << name << " cut at " << length;
                EXPECT_EQ(message(), "TOVA-03190 イメージファイルがサポート外のファイル形式です(\"" + cut_path + "\")。");
            }
        }
    }
    // More than 500 cuts must have been judged, so the check spans a real spread of files.
    EXPECT_GT(judged, 500);
}

}  // namespace
}  // namespace tova
