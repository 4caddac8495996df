/*
 * Checks load::TextFile with load::tob_read_line, which returns one logical line per call together
 * with the number of its first physical line, against files written into the fixture's scratch
 * directory. LF, CR LF and a lone CR each end a line. A break inside double quotes stays in the
 * line, and the next line's number counts the breaks it swallowed. The suites also pin the length
 * limit across the 64 KiB read blocks, the opt-in skipping of a leading byte order mark, the
 * refusal to open anything but a regular file, and a read error reported apart from the end of the
 * file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "load/line_reader.hpp"
#include "load_fixture.hpp"

namespace tova {
namespace {

using load::LinePosition;
using load::TextFile;

struct Line {
    std::string text;
    int64_t line_number;
};

// Reads until tob_read_line returns anything but kLineRead, so the end of the file, an over-long
// line and a read failure all just end the list. Each entry keeps position.line_number, the number
// of the line's first physical line.
std::vector<Line> read_all(TextFile& file) {
    std::vector<Line> lines;
    std::string line;
    LinePosition position;
    while (load::tob_read_line(file, line, position) == load::kLineRead) lines.push_back({line, position.line_number});
    return lines;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<Line> lines;
};

const Case kCases[] = {
    {"lf", "a\nb\n", {{"a", 1}, {"b", 2}}},
    {"crlf", "a\r\nb\r\n", {{"a", 1}, {"b", 2}}},
    {"cr", "a\rb\r", {{"a", 1}, {"b", 2}}},
    {"mixed", "a\rb\r\nc\nd", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}},
    {"no_final_break", "a\nb", {{"a", 1}, {"b", 2}}},
    {"empty_lines_count", "\n\na\n", {{"", 1}, {"", 2}, {"a", 3}}},
    {"cr_then_cr_lf", "a\r\r\nb", {{"a", 1}, {"", 2}, {"b", 3}}},
    {"quoted_lf", "x=\"1\n2\"\ny\n", {{"x=\"1\n2\"", 1}, {"y", 3}}},
    {"quoted_crlf", "x=\"1\r\n2\"\r\ny\r\n", {{"x=\"1\r\n2\"", 1}, {"y", 3}}},
    {"quoted_cr", "x=\"1\r2\"\ry", {{"x=\"1\r2\"", 1}, {"y", 3}}},
    {"quote_mid_field", "a\"b\nc\"d\ne", {{"a\"b\nc\"d", 1}, {"e", 3}}},
    {"two_quoted_sections", "\"a\n\",\"b\r\nc\"\nd", {{"\"a\n\",\"b\r\nc\"", 1}, {"d", 4}}},
    {"unclosed_quote_runs_to_end", "a\n\"b\nc\n", {{"a", 1}, {"\"b\nc\n", 2}}},
    {"empty_file", "", {}},
    {"only_break", "\n", {{"", 1}}},
    {"bom_is_a_byte_here", "\xEF\xBB\xBF" "a", {{"\xEF\xBB\xBF" "a", 1}}},
};

class LineReader : public test::LoadTest {};

TEST_F(LineReader, LinesAndTheirNumbers) {
    for (const Case& c : kCases) {
        TextFile file;
        ASSERT_TRUE(file.open(write_file(c.name, c.bytes))) << c.name;
        std::vector<Line> lines = read_all(file);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i].text) << c.name << " line " << i;
            EXPECT_EQ(lines[i].line_number, c.lines[i].line_number) << c.name << " line " << i;
        }
    }
}

// Lines of the longest length, and a CR LF split between two of the file's 64 KiB read blocks.
TEST_F(LineReader, LinesUpToTheLimitComeWhole) {
    const std::string longest(load::kMaxLineBytes, 'x');
    std::string bytes;
    for (int i = 0; i < 3; ++i) bytes += longest + "\n";
    // Three lines of kMaxLineBytes plus a break each, then enough y bytes to bring the total to
    // 65535, put the CR at offset 65535 and its LF at 65536. The reader must then join a CR LF
    // split across two blocks into one break.
    const std::string last(65536 - 1 - bytes.size(), 'y');  // its CR is the first block's last byte
    TextFile file;
    ASSERT_TRUE(file.open(write_file("long", bytes + last + "\r\nz")));
    std::vector<Line> lines = read_all(file);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].text == longest) << lines[0].text.size();
    EXPECT_TRUE(lines[3].text == last) << lines[3].text.size();
    EXPECT_EQ(lines[4].text, "z");
    EXPECT_EQ(lines[4].line_number, 5);
}

// A longer line, quoted line breaks counting, stops the reading at the limit:
// a file without line breaks never grows a line without bound.
TEST_F(LineReader, ALongerLineIsRefused) {
    // Two halves plus a break and two quotes make at least kMaxLineBytes + 2 bytes, so a break
    // inside quotes still counts toward the limit.
    const std::string quoted = "\"" + std::string(load::kMaxLineBytes / 2, 'q') + "\n" +
                               std::string(load::kMaxLineBytes / 2, 'q') + "\"";
    for (const std::string& too_long : {std::string(load::kMaxLineBytes + 1, 'x'), quoted}) {
        TextFile file;
        ASSERT_TRUE(file.open(write_file("longer", "a\n" + too_long + "\nb\n")));
        std::string line;
        LinePosition position;
        ASSERT_EQ(load::tob_read_line(file, line, position), load::kLineRead);
        // The refused line is still numbered 2, and the text gathered stops at most one byte past
        // the limit instead of reading on to the break.
        EXPECT_EQ(load::tob_read_line(file, line, position), load::kLineTooLong);
        EXPECT_EQ(position.line_number, 2);
        EXPECT_LE(line.size(), load::kMaxLineBytes + 1);
    }
}

TEST_F(LineReader, ByteOrderMark) {
    struct MarkCase {
        std::string bytes;
        bool skipped;
        std::string first_line;
    };
    // Only the full three-byte mark is skipped. Two of its bytes, or three that differ in the last
    // byte, stay as text, and an empty file reports no mark.
    const MarkCase kMarks[] = {
        {"\xEF\xBB\xBF" "A1=1\n", true, "A1=1"},
        {"\xEF\xBB\xBF", true, ""},
        {"\xEF\xBB", false, "\xEF\xBB"},
        {"\xEF\xBB\xBE" "x", false, "\xEF\xBB\xBE" "x"},
        {"A1=1", false, "A1=1"},
        {"", false, ""},
    };
    for (const MarkCase& c : kMarks) {
        TextFile file;
        ASSERT_TRUE(file.open(write_file("mark", c.bytes)));
        EXPECT_EQ(file.skip_byte_order_mark(), c.skipped) << c.bytes;
        std::string line;
        LinePosition position;
        // The result is not checked: for the empty file and the mark-only file, line is expected
        // to stay empty.
        load::tob_read_line(file, line, position);
        EXPECT_EQ(line, c.first_line) << c.bytes;
    }
}

TEST_F(LineReader, NoMarkOnceReadingStarted) {
    TextFile file;
    ASSERT_TRUE(file.open(write_file("late", "a\n\xEF\xBB\xBF" "b\n")));
    std::string line;
    LinePosition position;
    load::tob_read_line(file, line, position);
    // Once a line has been read the mark can no longer be skipped, and the same bytes at the start
    // of a later line are ordinary content.
    EXPECT_FALSE(file.skip_byte_order_mark());
    load::tob_read_line(file, line, position);
    EXPECT_EQ(line, "\xEF\xBB\xBF" "b");
}

TEST_F(LineReader, OnlyRegularFilesOpen) {
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A missing path, a directory, an empty path, a FIFO and a character device must all fail to
    // open. A FIFO or /dev/zero could block the reader or never reach an end.
    for (const std::string& path : {dir_ + "/missing", dir_, std::string(), fifo, std::string("/dev/zero")}) {
        TextFile file;
        EXPECT_FALSE(file.open(path)) << path;
    }
}

TEST_F(LineReader, AReadErrorIsNoEndOfFile) {
    TextFile file;
    ASSERT_TRUE(file.open("/proc/self/mem"));  // a regular file whose reads at offset 0 fail (EIO)
    std::string line;
    LinePosition position;
    EXPECT_EQ(load::tob_read_line(file, line, position), load::kLineReadFailed);
    // failed() lets a caller tell this stop apart from the end of the file, since both end the
    // reading.
    EXPECT_TRUE(file.failed());
}

}  // namespace
}  // namespace tova
