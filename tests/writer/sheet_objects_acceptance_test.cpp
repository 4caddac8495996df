// Comments, tables, sparklines and form controls in saved workbooks, judged by
// the schemas, openpyxl and LibreOffice, with the application's own files as
// the reference for how the parts hang together.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/package_parts.hpp"
#include "support/readers.hpp"
#include "support/saved_books.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

class SavedSheetObjects : public test::SavedBooks {
protected:
    // The objects real readers see; skipped (empty) where the reader is missing.
    std::string objects_of(const std::string& path) {
        auto seen = test::sheet_objects(path);
        if (seen.status == 77) return {};
        EXPECT_EQ(seen.status, 0) << path;
        return seen.output;
    }
    std::string office_objects_of(const std::string& path) {
        auto seen = test::office_sheet_objects(dir_ + "/office", path);
        if (seen.status == 77) return {};
        EXPECT_EQ(seen.status, 0) << path;
        return seen.output;
    }
};

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST_F(SavedSheetObjects, CommentsReadBackWithTheirCellsAuthorsTextsAndFonts) {
    auto book = new_book("comments.xlsx");
    put(book.get(), "BOOK.CREATOR=\"R&D <team>\" SHEET=\"Sheet 1\" A1=Report B2.COMMENT=\"a < b & \"\"c\"\"\" "
                    "B2:C2.COMMENT.FONT.SIZE=12 C2.COMMENT.FONT.NAME=Arial SHEET=Empty A1=1 "
                    "SHEET=Third C5.COMMENT=三行目 A1:A2.COMMENT=\"two\nlines\"");
    const std::string path = save(book.get());
    expect_valid(path);

    const test::PackageParts parts = test::package_parts(path);
    // Parts count the sheets that have comments; the drawings' shape ids run on from sheet to sheet.
    for (const char* name : {"xl/comments1.xml", "xl/comments2.xml", "xl/drawings/vmlDrawing1.vml",
                             "xl/drawings/vmlDrawing2.vml"})
        EXPECT_EQ(parts.count(name), 1u) << name;
    EXPECT_EQ(parts.count("xl/comments3.xml"), 0u);
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing1.vml"), "<o:idmap v:ext=\"edit\" data=\"1\"/>"));
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing1.vml"), "id=\"_x0000_s1026\""));
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing2.vml"), "<o:idmap v:ext=\"edit\" data=\"2\"/>"));
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing2.vml"), "id=\"_x0000_s2049\""));
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing2.vml"), "<x:Row>4</x:Row><x:Column>2</x:Column>"));
    EXPECT_TRUE(contains(parts.at("xl/worksheets/sheet3.xml"), "<legacyDrawing r:id=\"rId3\"/></worksheet>"));
    EXPECT_FALSE(contains(parts.at("xl/worksheets/sheet2.xml"), "legacyDrawing"));

    const std::string objects = objects_of(path);
    if (!objects.empty())
        EXPECT_EQ(objects,
                  "comment\tSheet 1!B2\tR&D <team>\tR&D <team>:\\na < b & \"c\"\tb ＭＳ Ｐゴシック 12|ＭＳ Ｐゴシック 12\n"
                  "comment\tSheet 1!C2\tR&D <team>\tR&D <team>:\\n\tb Arial 12|Arial 12\n"
                  "comment\tThird!A1\tR&D <team>\tR&D <team>:\\ntwo\\nlines\tb ＭＳ Ｐゴシック 9|ＭＳ Ｐゴシック 9\n"
                  "comment\tThird!A2\tR&D <team>\tR&D <team>:\\ntwo\\nlines\tb ＭＳ Ｐゴシック 9|ＭＳ Ｐゴシック 9\n"
                  "comment\tThird!C5\tR&D <team>\tR&D <team>:\\n三行目\tb ＭＳ Ｐゴシック 9|ＭＳ Ｐゴシック 9\n");

    // LibreOffice keeps every note on its cell, with its text, through its own save.
    const std::string kept = office_objects_of(path);
    for (const char* note : {"Sheet 1!B2\t", "Sheet 1!C2\t", "Third!A1\t", "Third!A2\t", "Third!C5\t"})
        if (!kept.empty()) EXPECT_TRUE(contains(kept, std::string("comment\t") + note)) << note << "\n" << kept;
    if (!kept.empty()) EXPECT_TRUE(contains(kept, "R&D <team>:\\n三行目")) << kept;
}

TEST_F(SavedSheetObjects, TablesReadBackWithTheirRangesStylesAndColumns) {
    auto book = new_book("tables.xlsx");
    put(book.get(), "SHEET=Data A1=\"R&D <x>\" B1=2024 A2=1 B2=2 A3=3 B3=4 A1:C3.TABLE_FORMAT=Medium9 "
                    "E1:F4.TABLE_FORMAT=中間2 TABLE_FORMAT.COLUMN_NAME=\"Cost cost\" B2.COMMENT=note "
                    "SHEET=\"Two & more\" B2:C4.TABLE_FORMAT=Dark11");
    const std::string path = save(book.get());
    expect_valid(path);

    const test::PackageParts parts = test::package_parts(path);
    EXPECT_TRUE(contains(parts.at("xl/worksheets/sheet1.xml"),
                         "<legacyDrawing r:id=\"rId3\"/><tableParts count=\"2\"><tablePart r:id=\"rId4\"/>"
                         "<tablePart r:id=\"rId5\"/></tableParts></worksheet>"));
    EXPECT_TRUE(contains(parts.at("xl/worksheets/_rels/sheet2.xml.rels"),
                         "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/table\" "
                         "Target=\"../tables/table3.xml\""));
    EXPECT_TRUE(contains(parts.at("xl/tables/table1.xml"), "<tableColumn id=\"1\" name=\"R&amp;D &lt;x&gt;\"/>"));

    const std::string objects = objects_of(path);
    if (!objects.empty())
        EXPECT_EQ(objects,
                  "comment\tData!B2\tMyName\tMyName:\\nnote\tb ＭＳ Ｐゴシック 9|ＭＳ Ｐゴシック 9\n"
                  "table\tData\tテーブル1\tA1:C3\tTableStyleMedium9\tR&D <x>|2024|列3\n"
                  "table\tData\tテーブル2\tE1:F4\tTableStyleMedium2\tCost|cost2\n"
                  "table\tTwo & more\tテーブル3\tB2:C4\tTableStyleDark11\t列1|列2\n");
    // The header cells hold the names as texts.
    auto cells = test::openpyxl_cells(path);
    if (cells.status != 77) EXPECT_EQ(cells.status, 0);
    if (cells.status == 0)
        for (const char* cell : {"A1\ts\tR&D <x>", "B1\ts\t2024", "C1\ts\t列3", "E1\ts\tCost", "F1\ts\tcost2"})
            EXPECT_TRUE(contains(cells.output, cell)) << cell << "\n" << cells.output;

    // LibreOffice keeps every table's range and columns through its own save.
    const std::string kept = office_objects_of(path);
    for (const char* table : {"table\tData\tテーブル1\tA1:C3\t\tR&D <x>|2024|列3", "table\tData\tテーブル2\tE1:F4\t\tCost|cost2",
                              "table\tTwo & more\tテーブル3\tB2:C4\t\t列1|列2"})
        if (!kept.empty()) EXPECT_TRUE(contains(kept, table)) << table << "\n" << kept;
}

}  // namespace
}  // namespace tova
