// Conditional formats, defined names, print areas and outlines in saved
// workbooks, judged by openpyxl, the schemas and LibreOffice.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "support/readers.hpp"
#include "support/saved_books.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

using SavedReports = test::SavedBooks;

test::CommandResult report_features(const std::string& book) {
    return test::run_command("/usr/bin/python3 " + test::shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/report_features.py") +
                             " " + test::shell_quote(book));
}

// One rule per case, in both spellings; the rule's priority is its place in
// the table, and what openpyxl reads of it is keyed by that priority.
struct RuleCase {
    // A statement list in English keywords; it must build the same rule as the Japanese list
    // beside it.
    const char* english;
    const char* japanese;
    // Only the fields listed here are compared, so a field left out of the map goes unchecked
    // rather than being expected empty.
    std::map<std::string, std::string> read;  // "type" -> "cellIs", ...
};

// Rows are put in order, and row N (counting from 1) is read back as "cfN". Inserting or
// reordering rows shifts every later key. Inside a statement value, a doubled quote stands for one
// quote: MIN="=AND(B1>0,$A1<>""x"")" is read back as AND(B1>0,$A1<>"x"). The expected text drops
// the leading "=" and joins a minimum and maximum with "|", as in "2|$B$1". BOTTOM with MIN=20%
// reads as rank 20 with both percent and bottom True.
const RuleCase kRules[] = {
    {"A1:A9.CONDITIONAL.KIND=CELL A1:A9.CONDITIONAL.OPERATOR=BETWEEN A1:A9.CONDITIONAL.MIN=2 "
     "A1:A9.CONDITIONAL.MAX=\"=$B$1\" A1:A9.CONDITIONAL.FILL.COLOR=#FFC7CE A1:A9.CONDITIONAL.FONT.COLOR=RED",
     "A1:A9.条件付き書式.種類=セルの値 A1:A9.条件付き書式.条件=次の値の間 A1:A9.条件付き書式.最小=2 "
     "A1:A9.条件付き書式.最大=\"=$B$1\" A1:A9.条件付き書式.塗りつぶし.色=#FFC7CE A1:A9.条件付き書式.フォント.色=赤",
     {{"type", "cellIs"}, {"operator", "between"}, {"formula", "2|$B$1"}, {"fill", "solid FFFFC7CE"},
      {"font.color", "FFFF0000"}}},
    {"A1:A9.CONDITIONAL.KIND=CELL A1:A9.CONDITIONAL.OPERATOR=EQ A1:A9.CONDITIONAL.MAX=\"済 \"\"A\"\"\" "
     "A1:A9.CONDITIONAL.FONT.STYLE=bold_italic",
     "A1:A9.条件付き書式.種類=セルの値 A1:A9.条件付き書式.条件=次の値に等しい A1:A9.条件付き書式.最大=\"済 \"\"A\"\"\" "
     "A1:A9.条件付き書式.フォント.スタイル=強調斜体",
     {{"type", "cellIs"}, {"operator", "equal"}, {"formula", "\"済 \"\"A\"\"\""}, {"font.style", "b=True i=True u=None"}}},
    {"B1:B9.CONDITIONAL.KIND=FORMULA B1:B9.CONDITIONAL.MIN=\"=AND(B1>0,$A1<>\"\"x\"\")\" B1:B9.CONDITIONAL.BORDER.COLOR=BLUE",
     "B1:B9.条件付き書式.種類=数式 B1:B9.条件付き書式.最小=\"=AND(B1>0,$A1<>\"\"x\"\")\" B1:B9.条件付き書式.罫線.色=青",
     {{"type", "expression"}, {"formula", "AND(B1>0,$A1<>\"x\")"}, {"border", "thin FF0000FF"}}},
    {"C1:C9.CONDITIONAL.KIND=TOP C1:C9.CONDITIONAL.MIN=3 C1:C9.CONDITIONAL.FILL.COLOR=GREEN",
     "C1:C9.条件付き書式.種類=上位 C1:C9.条件付き書式.最小=3 C1:C9.条件付き書式.塗りつぶし.色=緑",
     {{"type", "top10"}, {"rank", "3"}, {"fill", "solid FF008000"}}},
    {"C1:C9.CONDITIONAL.KIND=BOTTOM C1:C9.CONDITIONAL.MIN=20% C1:C9.CONDITIONAL.FILL.COLOR=YELLOW",
     "C1:C9.条件付き書式.種類=下位 C1:C9.条件付き書式.最小=20% C1:C9.条件付き書式.塗りつぶし.色=黄",
     {{"type", "top10"}, {"rank", "20"}, {"percent", "True"}, {"bottom", "True"}, {"fill", "solid FFFFFF00"}}},
    {"D1:D9.CONDITIONAL.KIND=ABOVE_AVERAGE D1:D9.CONDITIONAL.FONT.COLOR=#123456",
     "D1:D9.条件付き書式.種類=平均より上 D1:D9.条件付き書式.フォント.色=#123456",
     {{"type", "aboveAverage"}, {"font.color", "FF123456"}}},
    {"D1:D9.CONDITIONAL.KIND=BELOW_AVERAGE D1:D9.CONDITIONAL.FONT.COLOR=NAVY",
     "D1:D9.条件付き書式.種類=平均より下 D1:D9.条件付き書式.フォント.色=紺",
     {{"type", "aboveAverage"}, {"aboveAverage", "False"}, {"font.color", "FF000080"}}},
    {"E1:E9.CONDITIONAL.KIND=DUPLICATE E1:E9.CONDITIONAL.FILL.COLOR=LIGHT_RED",
     "E1:E9.条件付き書式.種類=重複 E1:E9.条件付き書式.塗りつぶし.色=薄紅",
     {{"type", "duplicateValues"}, {"fill", "solid FFFFCCCC"}}},
    {"E1:E9.CONDITIONAL.KIND=UNIQUE E1:E9.CONDITIONAL.FILL.COLOR=LIGHT_GREEN",
     "E1:E9.条件付き書式.種類=一意 E1:E9.条件付き書式.塗りつぶし.色=若葉",
     {{"type", "uniqueValues"}, {"fill", "solid FFCCFFCC"}}},
    {"F2:F9.CONDITIONAL.KIND=CONTAINS F2:F9.CONDITIONAL.MIN=未払 F2:F9.CONDITIONAL.FONT.STYLE=underline",
     "F2:F9.条件付き書式.種類=含む F2:F9.条件付き書式.最小=未払 F2:F9.条件付き書式.フォント.スタイル=下線",
     {{"type", "containsText"}, {"operator", "containsText"}, {"text", "未払"},
      {"formula", "NOT(ISERROR(SEARCH(\"未払\",F2)))"}, {"font.style", "b=False i=False u=single"}}},
    {"G1:G9.CONDITIONAL.KIND=BLANK G1:G9.CONDITIONAL.FILL.COLOR=SILVER",
     "G1:G9.条件付き書式.種類=空白 G1:G9.条件付き書式.塗りつぶし.色=銀",
     {{"type", "containsBlanks"}, {"formula", "LEN(TRIM(G1))=0"}, {"fill", "solid FFC0C0C0"}}},
    {"G1:G9.CONDITIONAL.KIND=NOT_BLANK G1:G9.CONDITIONAL.FILL.COLOR=WHITE",
     "G1:G9.条件付き書式.種類=空白以外 G1:G9.条件付き書式.塗りつぶし.色=白",
     {{"type", "notContainsBlanks"}, {"formula", "LEN(TRIM(G1))>0"}, {"fill", "solid FFFFFFFF"}}},
    {"H1:H9.CONDITIONAL.KIND=ERROR H1:H9.CONDITIONAL.FONT.COLOR=GRAY",
     "H1:H9.条件付き書式.種類=エラー H1:H9.条件付き書式.フォント.色=灰",
     {{"type", "containsErrors"}, {"formula", "ISERROR(H1)"}, {"font.color", "FF808080"}}},
    {"I1:I9.CONDITIONAL.KIND=DATABAR I1:I9.CONDITIONAL.COLOR=#5B9BD5",
     "I1:I9.条件付き書式.種類=データバー I1:I9.条件付き書式.色=#5B9BD5",
     {{"type", "dataBar"}, {"dataBar", "min max FF5B9BD5"}}},
    {"I1:I9.CONDITIONAL.KIND=DATABAR I1:I9.CONDITIONAL.MIN=0 I1:I9.CONDITIONAL.MAX=100",
     "I1:I9.条件付き書式.種類=データバー I1:I9.条件付き書式.最小=0 I1:I9.条件付き書式.最大=100",
     {{"type", "dataBar"}, {"dataBar", "num:0.0 num:100.0 FF638EC6"}}},
    {"J1:J9.CONDITIONAL.KIND=COLOR_SCALE J1:J9.CONDITIONAL.COLOR1=WHITE J1:J9.CONDITIONAL.COLOR2=RED",
     "J1:J9.条件付き書式.種類=カラースケール J1:J9.条件付き書式.色1=白 J1:J9.条件付き書式.色2=赤",
     {{"type", "colorScale"}, {"colorScale", "min max FFFFFFFF FFFF0000"}}},
    {"J1:J9.CONDITIONAL.KIND=COLOR_SCALE J1:J9.CONDITIONAL.MIN=1.5 J1:J9.CONDITIONAL.MAX=9 "
     "J1:J9.CONDITIONAL.COLOR=YELLOW",
     "J1:J9.条件付き書式.種類=カラースケール J1:J9.条件付き書式.最小=1.5 J1:J9.条件付き書式.最大=9 "
     "J1:J9.条件付き書式.色=黄",
     {{"type", "colorScale"}, {"colorScale", "num:1.5 percentile:50.0 num:9.0 FFF8696B FFFFFF00 FF63BE7B"}}},
    {"K1:K9.CONDITIONAL.KIND=ICON_SET", "K1:K9.条件付き書式.種類=アイコンセット",
     {{"type", "iconSet"}, {"iconSet", "3TrafficLights1 percent:0.0 percent:33.0 percent:67.0"}}},
    {"K1:K9.CONDITIONAL.KIND=ICON_SET K1:K9.CONDITIONAL.STYLE=4_ARROWS",
     "K1:K9.条件付き書式.種類=アイコンセット K1:K9.条件付き書式.スタイル=4_ARROWS",
     {{"type", "iconSet"}, {"iconSet", "4Arrows percent:0.0 percent:25.0 percent:50.0 percent:75.0"}}},
    {"A1:A3,C5:D6.CONDITIONAL.KIND=ICON_SET A1.CONDITIONAL.STYLE=5_QUARTERS",
     "A1:A3,C5:D6.条件付き書式.種類=アイコンセット A1.条件付き書式.スタイル=5_QUARTERS",
     {{"sqref", "A1:A3 C5:D6"}, {"iconSet", "5Quarters percent:0.0 percent:20.0 percent:40.0 percent:60.0 percent:80.0"}}},
};

// Builds the same rules on sheet "en" from the English spellings and on "ja" from the Japanese
// ones. Both sheets must then read back field for field in table order, with no rule past the last
// row.
TEST_F(SavedReports, EveryRuleKindReadsBackInBothSpellingsInTheOrderGiven) {
    auto book = new_book("rules.xlsx");
    for (const char* sheet : {"en", "ja"}) {
        // F2 holds a value containing 未払, the text the CONTAINS row looks for.
        put(book.get(), std::string("SHEET=") + sheet + " A1=1 A2=5 B1=4 F2=未払い");
        // The first letter of the sheet name picks the spelling: 'e' for "en", otherwise Japanese.
        for (const RuleCase& rule : kRules) put(book.get(), sheet[0] == 'e' ? rule.english : rule.japanese);
    }
    const std::string path = save(book.get());
    expect_valid(path);
    auto result = report_features(path);
    // Status 77 means openpyxl could not be imported; the test skips rather than fails.
    if (result.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(result.status, 0) << result.output;
    auto read = test::key_values(result.output);
    for (const char* sheet : {"en", "ja"}) {
        for (size_t i = 0; i < std::size(kRules); ++i) {
            // The key is built as sheet plus "cf" plus the 1-based row, e.g. "ja.cf3." for i == 2.
            const std::string key = std::string(sheet) + ".cf" + std::to_string(i + 1) + ".";
            // Indexing a std::map inserts an empty value for a missing key, so a field the writer
            // failed to produce fails this comparison instead of throwing.
            for (const auto& [name, value] : kRules[i].read) EXPECT_EQ(read[key + name], value) << key << name;
        }
        // count is used here, not [], so checking for an extra rule does not insert one; a count
        // of 0 proves no rule was added beyond the table.
        EXPECT_EQ(read.count(std::string(sheet) + ".cf" + std::to_string(std::size(kRules) + 1) + ".type"), 0u);
    }
}

// The RESET target A1:A9 covers the DUPLICATE rule's A1:A5 but not the UNIQUE rule's C1:C5. Only
// the blue UNIQUE rule should survive, renumbered as cf1.
TEST_F(SavedReports, ResetRemovesTheTargetsRulesAndKeepsTheOthers) {
    auto book = new_book("reset.xlsx");
    put(book.get(), "SHEET=Sheet1 A1=1 A1:A5.CONDITIONAL.KIND=DUPLICATE A1:A5.CONDITIONAL.FILL.COLOR=RED "
                    "C1:C5.CONDITIONAL.KIND=UNIQUE C1:C5.CONDITIONAL.FILL.COLOR=BLUE "
                    "A1:A9.CONDITIONAL.RESET=TRUE");
    const std::string path = save(book.get());
    auto result = report_features(path);
    if (result.status == 77) GTEST_SKIP() << "openpyxl is not available";
    auto read = test::key_values(result.output);
    EXPECT_EQ(read["Sheet1.cf1.type"], "uniqueValues");
    EXPECT_EQ(read["Sheet1.cf1.fill"], "solid FF0000FF");
    // A missing cf2 shows the removed rule is gone, not merely reordered after the kept one.
    EXPECT_EQ(read.count("Sheet1.cf2.type"), 0u);
}

// Mixes English and Japanese keywords for names, print areas and outlines on 売上. On Other, each
// print area and outline is set and then cleared, so nothing should be written. Later statements
// override earlier ones per row or column: D.グループ化=1 leaves D at level 1 inside C:E at level 2.
TEST_F(SavedReports, NamesPrintAreasAndOutlinesReadBack) {
    auto book = new_book("outline.xlsx");
    put(book.get(), "SHEET=売上 B2=1 B3=2 B2:B100.NAME=売上高 D1.名前=_rate A1:C10,E1:F4.PRINT_AREA=TRUE "
                    "3:10.OUTLINE=1 5:6.OUTLINE=2 5:6.OUTLINE.CLOSED=TRUE 12.アウトライン=3 "
                    "C:E.OUTLINE=2 D.グループ化=1 C:E.アウトライン.折りたたみ=TRUE G.WIDTH=0 H.WIDTH=12 "
                    "SHEET=Other A1=1 A1:B2.印刷範囲=TRUE A1:B2.PRINT_AREA=FALSE 2.OUTLINE=1 2.OUTLINE=0");
    const std::string path = save(book.get());
    expect_valid(path);
    auto result = report_features(path);
    if (result.status == 77) GTEST_SKIP() << "openpyxl is not available";
    auto read = test::key_values(result.output);
    // Values are the fields report_features prints. Rows 5–6 sit in the closed group and read as
    // hidden. Row 7 and column F, the first after the closed groups, carry the third flag. Column
    // G with width 0 reads as hidden at level 0. "3 2" matches the deepest row level (row 12) and
    // column level (C and E).
    const std::pair<const char*, const char*> expected[] = {
        {"name.売上高", "'売上'!$B$2:$B$100"}, {"name._rate", "'売上'!$D$1"},
        {"売上.print_area", "['$A$1:$C$10', '$E$1:$F$4']"},
        {"売上.outline", "3 2"},
        {"売上.row.3", "1 False False"}, {"売上.row.5", "2 True False"}, {"売上.row.6", "2 True False"},
        {"売上.row.7", "1 False True"}, {"売上.row.10", "1 False False"}, {"売上.row.12", "3 False False"},
        {"売上.col.C:3", "2 True False"}, {"売上.col.D:4", "1 True False"}, {"売上.col.E:5", "2 True False"},
        {"売上.col.F:6", "0 False True"}, {"売上.col.G:7", "0 True False"},
        {"Other.outline", "None None"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(read[key], value) << key;
    // Row 11 lies between 3:10 and 12, so it has no outline and must not be reported. Column H has
    // only a width and likewise gets no entry.
    EXPECT_EQ(read.count("売上.row.11"), 0u);
    EXPECT_EQ(read.count("売上.col.H:8"), 0u);
    // On Other, PRINT_AREA=FALSE cancels the area the Japanese statement set, and OUTLINE=0
    // cancels level 1 on row 2.
    EXPECT_EQ(read.count("Other.print_area"), 0u);
    EXPECT_EQ(read.count("Other.row.2"), 0u);
}

// A template's rules, names, print areas and outlines stay as they were;
// the statements that would add some are refused like other formatting.
TEST_F(SavedReports, TemplateUpdatesKeepTheTemplatesRulesNamesAndOutlines) {
    // Builds and saves a book carrying one of each feature, to serve as the template.
    auto source = new_book("template.xlsx");
    put(source.get(), "SHEET=売上 A1=1 A1:A9.CONDITIONAL.KIND=CELL A1:A9.CONDITIONAL.OPERATOR=GT "
                      "A1:A9.CONDITIONAL.MIN=0 A1:A9.CONDITIONAL.FILL.COLOR=RED B1:B9.NAME=売上高 "
                      "A1:C9.PRINT_AREA=TRUE 3:5.OUTLINE=1 3:5.OUTLINE.CLOSED=TRUE C:D.OUTLINE=1");
    const std::string template_path = save(source.get());
    // The book handle is opened straight through the C API here rather than by new_book, so the
    // template and update modes can be given.
    auto book = test::make_zeroed_book();
    const std::string list = "CHARSET=UTF8 MODE=CREATE TEMPLATE=\"" + template_path + "\" BOOK=\"" + dir_ + "/filled.xlsx\"";
    // error_info is Shift JIS; it is converted so the failure message reads as UTF-8.
    ASSERT_EQ(TOVA_open_book(book.get(), list.c_str()), 0) << test::utf8_of_sjis(book->log.error_info);
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=売上 MODE=UPDATE"), 0) << test::utf8_of_sjis(book->log.error_info);
    // A plain value is still accepted on a template sheet opened for update.
    put(book.get(), "A2=7");
    // Each statement must fail with -3 and an error starting "TOVA-02209". The list includes a
    // format code and a type, so the new features are shown to be refused like existing
    // formatting.
    for (const char* refused : {"A1:A9.CONDITIONAL.KIND=CELL", "A1.NAME=x", "A1.PRINT_AREA=FALSE", "3.OUTLINE=2",
                                "A1.FORMAT.CODE=0.0", "A1.TYPE=BOOLEAN"}) {
        EXPECT_EQ(TOVA_put_values(book.get(), refused), -3) << refused;
        EXPECT_TRUE(test::utf8_of_sjis(book->log.error_info).starts_with("TOVA-02209")) << refused;
    }
    const std::string path = save(book.get());
    expect_valid(path);
    // The template is reported first so a missing openpyxl skips before the filled book's status
    // is asserted.
    auto before = report_features(template_path);
    if (before.status == 77) GTEST_SKIP() << "openpyxl is not available";
    auto after = report_features(path);
    ASSERT_EQ(after.status, 0) << after.output;
    // The two reports must match exactly, so no rule, name, print area or outline of the template
    // may change or be dropped.
    EXPECT_EQ(after.output, before.output);
    // Guards against two empty reports matching: the template's red rule must actually be present.
    EXPECT_NE(after.output.find("売上.cf1.fill\tsolid FFFF0000"), std::string::npos) << after.output;
}

// LibreOffice prints only the print area, and paints the cells that meet a rule with its fill.
TEST_F(SavedReports, LibreOfficePrintsThePrintAreaAndFillsTheCellsThatMeetARule) {
    auto book = new_book("printed.xlsx");
    // A4, A5 and A6 exceed 3, so three cells meet the rule. B1 lies inside the print area A1:B6
    // and F20 outside it.
    put(book.get(), "SHEET=Sheet1 A1=1 A2=2 A3=3 A4=4 A5=5 A6=6 B1=INSIDE F20=OUTSIDE A1:B6.PRINT_AREA=TRUE "
                    "A1:A6.CONDITIONAL.KIND=CELL A1:A6.CONDITIONAL.OPERATOR=GT A1:A6.CONDITIONAL.MIN=3 "
                    "A1:A6.CONDITIONAL.FILL.COLOR=#DC2828");
    const std::string path = save(book.get());
    // Renders the book with LibreOffice and reports, for each colour asked for, the width and
    // height of the area painted in it.
    auto extents = test::office_colour_extents(dir_ + "/office", path, {"DC2828"});
    if (extents.status == 77) GTEST_SKIP() << "LibreOffice, pdftoppm or PIL is missing";
    ASSERT_EQ(extents.status, 0) << extents.output;
    int width = 0, height = 0;
    // The extent arrives as "WxH"; both numbers must parse.
    ASSERT_EQ(std::sscanf(test::key_values(extents.output)["DC2828"].c_str(), "%dx%d", &width, &height), 2);
    // Three rows of 13.5 points (18 pixels at 96 per inch) meet the rule, one column wide.
    EXPECT_NEAR(height, 54, 4);
    // Only a lower bound on width, since column width in pixels depends on the renderer.
    EXPECT_GT(width, 40);
    auto pdf = test::office_to_pdf(dir_ + "/pdf", path);
    ASSERT_EQ(pdf.status, 0) << pdf.output;
    auto printed = test::key_values(pdf.output);
    // The print area fits one page. INSIDE must print and OUTSIDE must not, which shows the area
    // limits what is printed.
    EXPECT_EQ(printed["pages"], "1");
    EXPECT_NE(printed["page1.text"].find("INSIDE"), std::string::npos);
    EXPECT_EQ(printed["page1.text"].find("OUTSIDE"), std::string::npos);
}

}  // namespace
}  // namespace tova
