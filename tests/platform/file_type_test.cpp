/*
 * Tests pel_file_type, which writes a numeric type for a file on disk, an in-memory file or a
 * buffer of header bytes, and returns a status code. Small synthetic headers are built for
 * compound document, zip, PNG and TIFF files. For disk files, both the header and the name's
 * ending decide the result, while raw header bytes are judged with no name at all. The fixture
 * gives each test a scratch directory that TearDown removes.
 */
#include "platform/file_type.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/mfile.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Widens each ASCII character to two bytes with a zero high byte, the form the directory entry
// names take here.
std::string utf16le(std::string_view ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// A compound document: header sector, then a directory sector whose first
// entry is "Root Entry" and whose second is `stream` (when not empty).
std::string compound_document(std::string_view stream) {
    // The signature fills the first 8 bytes, and zeros pad the header sector to 512 bytes. The
    // directory sector that follows holds 128-byte entries, and 0xFF pads it to 512.
    std::string doc("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    doc.resize(512, '\0');
    std::string directory = utf16le("Root Entry");
    directory.resize(128, '\0');
    if (!stream.empty()) {
        std::string entry = utf16le(stream);
        entry.resize(128, '\0');
        directory += entry;
    }
    directory.resize(512, '\xFF');
    return doc + directory;
}

// Each header is padded with zeros so the probe has enough bytes to read. data.csv has 16 bytes
// and is typed 0, while short.csv has only 10 and gets -1.
std::string zip_header() { return std::string("PK\x03\x04", 4) + std::string(60, '\0'); }
std::string png_header() { return std::string("\x89PNG\r\n\x1A\n", 8) + std::string(24, '\0'); }
std::string tiff_header(const char* order) { return std::string(order, 4) + std::string(28, '\0'); }

class FileTypeTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test::make_scratch_dir("file-type"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Returns the full path so the loop can probe the file and then delete it before the next row.
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string dir_;
};

// content builds the file's bytes; rc is the expected return and type the value pel_file_type must
// write back.
struct Case {
    const char* name;
    std::string (*content)();
    int rc;
    int type;
};

// The ending's case is ignored. A zip header under .xls gives -1 with return 0, and a compound
// document is typed 11 even without an .xls ending. An EncryptedPackage stream gives 26 or 49
// depending on the ending, while a Workbook stream under .xlsx returns -1.
const Case kCases[] = {
    {"Book.XLSX", zip_header, 0, 20},
    {"book.xlsm", zip_header, 0, 25},
    {"book.xlsb", zip_header, 0, 21},
    {"a.zip", zip_header, 0, 301},
    {"a.xls", zip_header, 0, -1},
    {"a.xls", [] { return compound_document(""); }, 0, 11},
    {"sheetxls", [] { return compound_document(""); }, 0, 11},
    {"a.xlsx", [] { return compound_document("EncryptedPackage"); }, 0, 26},
    {"a.xlsx", [] { return compound_document("Workbook"); }, -1, -1},
    {"a.docx", [] { return compound_document("EncryptedPackage"); }, 0, 49},
    {"data.csv", [] { return std::string(16, 'x'); }, 0, 0},
    {"short.csv", [] { return std::string(10, 'x'); }, 0, -1},
    {"a.jpg", png_header, 0, -1},
    {"a.png", png_header, 0, 203},
    {"a.tif", [] { return tiff_header("II*\0"); }, 0, 205},
    {"a.tiff", [] { return tiff_header("MM\0*"); }, 0, 205},
    {"a.tiff", [] { return tiff_header("MM*\0"); }, 0, -1},
};

TEST_F(FileTypeTest, DiskFilesByHeaderAndEnding) {
    for (const auto& c : kCases) {
        std::string path = write(c.name, c.content());
        // type starts at 99 so that every row shows pel_file_type writing a type, -1 included.
        int type = 99;
        EXPECT_EQ(pel_file_type(kProbeDiskFile, path.c_str(), &type), c.rc) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        std::filesystem::remove(path);
    }
}

TEST_F(FileTypeTest, MemoryFilesAndMissingFiles) {
    // The file is written and closed under this name in memory, then probed by the same name with
    // kProbeMemoryFile.
    mem::MFILE* file = mem::mopen("in/memory.xlsx", "wb");
    ASSERT_NE(file, nullptr);
    std::string bytes = zip_header();
    mem::mwrite(bytes.data(), 1, bytes.size(), file);
    mem::mclose(file);
    int type = 0;
    EXPECT_EQ(pel_file_type(kProbeMemoryFile, "in/memory.xlsx", &type), 0);
    EXPECT_EQ(type, 20);
    mem::mfreeall();

    std::string missing = dir_ + "/missing.xlsx";
    // A missing file returns -101 from both the disk and the memory probe.
    EXPECT_EQ(pel_file_type(kProbeDiskFile, missing.c_str(), &type), -101);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(pel_file_type(kProbeMemoryFile, missing.c_str(), &type), -101);
    // A directory opens for reading here, but it is no file.
    std::filesystem::create_directory(dir_ + "/folder.xlsx");
    EXPECT_EQ(pel_file_type(kProbeDiskFile, (dir_ + "/folder.xlsx").c_str(), &type), -101);
    EXPECT_EQ(type, -1);
}

TEST(FileTypeHeader, HeaderBytesIgnoreTheName) {
    // kProbeHeaderBytes takes the bytes themselves in place of a path. The zip header gives 301,
    // the same type a.zip gets. Sixteen bytes of no known format return 0 with type -1.
    int type = 0;
    std::string png = png_header();
    EXPECT_EQ(pel_file_type(kProbeHeaderBytes, png.data(), &type), 0);
    EXPECT_EQ(type, 203);
    std::string compound = compound_document("");
    pel_file_type(kProbeHeaderBytes, compound.data(), &type);
    EXPECT_EQ(type, 11);
    std::string zip = zip_header();
    pel_file_type(kProbeHeaderBytes, zip.data(), &type);
    EXPECT_EQ(type, 301);
    std::string nothing(16, 'q');
    EXPECT_EQ(pel_file_type(kProbeHeaderBytes, nothing.data(), &type), 0);
    EXPECT_EQ(type, -1);
}

}  // namespace
}  // namespace tova
