// Updating one cell of a ~50 MB package in place (open for update, put the
// value, save) against a plain repack of the same package by the `unzip` and
// `zip` commands (unzip -q, then zip -q -r -X at zip's default level 6), in
// the same run. The package is generated here: a worksheet of 300,000 rows x 8
// cells (numbers and shared strings, ~13 MB compressed) and 36 MB of pictures
// that do not compress, as a report with scanned attachments holds them.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/zip_package.hpp"
#include "tova_api.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 300000;
constexpr int kColumns = 8;
constexpr int kPictures = 12;
// Twelve pictures of 3 << 20 bytes (3 MiB) each make 36 MiB; with 300,000 rows of 8 cells that
// gives 2,400,000 sheet cells, and row 150000 touched by the update lies inside them.
constexpr size_t kPictureBytes = size_t{3} << 20;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Writes one whole entry; the && chain skips write and end_entry once begin_entry fails, and any
// nonzero status gives false.
bool add(tova::zip::ArchiveWriter& archive, const std::string& name, const std::string& content) {
    return archive.begin_entry(name) == 0 && archive.write(content.data(), content.size()) == 0 && archive.end_entry() == 0;
}

// Yields a single letter only, so it holds for c below 26; the 8 columns here give A to H.
std::string column_letter(int c) { return std::string(1, static_cast<char>('A' + c)); }

// Builds the package entry by entry; each step is chained on ok, so after the first failure the
// later entries are not attempted and false is returned.
bool write_package(const std::string& path) {
    tova::zip::set_archive_switch(-1);
    tova::zip::ArchiveWriter archive;
    if (archive.open(path) != 0) return false;
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" ContentType=\"image/png\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>";
    bool ok = add(archive, "[Content_Types].xml", types) &&
              add(archive, "_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                          "<Relationship Id=\"rId1\" Type=\"" + kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>") &&
              add(archive, "xl/workbook.xml", "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel + "\"><sheets><sheet name=\"Data\" "
                                              "sheetId=\"1\" r:id=\"rId1\"/></sheets><calcPr calcId=\"191029\"/></workbook>") &&
              add(archive, "xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                                         "<Relationship Id=\"rId1\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                                         "<Relationship Id=\"rId2\" Type=\"" + kRel + "/styles\" Target=\"styles.xml\"/>"
                                                         "<Relationship Id=\"rId3\" Type=\"" + kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>") &&
              add(archive, "xl/styles.xml", "<styleSheet xmlns=\"" + kMain + "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                                            "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills><borders count=\"1\"><border/></borders>"
                                            "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellXfs></styleSheet>");
    // A table of 1,000 strings, indices 0 to 999, which is the range the string cells draw from
    // through random() % 1000.
    std::string strings = "<sst xmlns=\"" + kMain + "\" count=\"1000\" uniqueCount=\"1000\">";
    for (int i = 0; i < 1000; ++i) strings += "<si><t>name " + std::to_string(i) + "</t></si>";
    ok = ok && add(archive, "xl/sharedStrings.xml", strings + "</sst>");
    // The sheet entry stays open across many writes, so its XML is produced in chunks rather than
    // held whole.
    ok = ok && archive.begin_entry("xl/worksheets/sheet1.xml") == 0;
    std::string chunk = "<worksheet xmlns=\"" + kMain + "\"><sheetData>";
    // A fixed seed makes the generated package the same in every run, so times can be compared
    // between runs.
    std::mt19937_64 random(7);
    for (int r = 1; ok && r <= kRows; ++r) {
        const std::string row = std::to_string(r);
        chunk += "<row r=\"" + row + "\">";
        for (int c = 0; c < kColumns; ++c) {
            chunk += "<c r=\"" + column_letter(c) + row + "\"";
            // Columns B and F (c % 4 == 1) hold shared-string indices. The others hold numbers
            // such as 123456 / 100.0, which to_string gives as "1234.560000", cut to the eight
            // characters "1234.560".
            if (c % 4 == 1) chunk += " t=\"s\"><v>" + std::to_string(random() % 1000) + "</v></c>";
            else chunk += "><v>" + std::to_string(random() % 1000000 / 100.0).substr(0, 8) + "</v></c>";
        }
        chunk += "</row>";
        // Flushing once the buffer passes 1 MiB keeps memory bounded; a failed write clears ok,
        // which ends the row loop.
        if (chunk.size() > (1 << 20)) {
            ok = archive.write(chunk.data(), chunk.size()) == 0;
            chunk.clear();
        }
    }
    // The closing tags join whatever the last flush left, and end_entry runs only after that final
    // write succeeds.
    chunk += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>";
    ok = ok && archive.write(chunk.data(), chunk.size()) == 0 && archive.end_entry() == 0;
    // One buffer serves every picture, refilled with fresh random words each time; 3 MiB is a
    // multiple of 8, so each 8-byte memcpy stays inside it.
    std::string picture(kPictureBytes, '\0');
    for (int p = 1; ok && p <= kPictures; ++p) {
        for (size_t i = 0; i < picture.size(); i += 8) {
            const uint64_t bits = random();
            std::memcpy(&picture[i], &bits, 8);
        }
        ok = add(archive, "xl/media/image" + std::to_string(p) + ".png", picture);
    }
    return ok && archive.close() == 0;
}

// Opens the copy for update, changes one cell of the big sheet and saves it in place.
bool update_one_cell(const std::string& path) {
    // A zeroed record, as the library's open call expects elsewhere in these benchmarks;
    // MODE=UPDATE makes the save rewrite the file named here.
    XLS_BOOK* book = static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)));
    const std::string open = "CHARSET=UTF8 MODE=UPDATE BOOK=\"" + path + "\"";
    bool ok = TOVA_open_book(book, open.c_str()) == 0 && TOVA_put_values(book, "C150000=12345") == 0 &&
              TOVA_close_book(book, "SAVE") == 0;
    // The library leaves its message in the book's log, which is why it is read before the record
    // is freed.
    if (!ok) std::fprintf(stderr, "update failed: %s\n", book->log.error_info);
    TOVA_free_book(book);
    std::free(book);
    return ok;
}

// True only when the shell reports exit status 0, so a failure anywhere in a && chain counts as
// failure.
bool run_shell(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace

int main() {
    // When either tool is absent the benchmark reports it and exits with success rather than
    // failing.
    if (!run_shell("command -v zip >/dev/null && command -v unzip >/dev/null")) {
        std::puts("template_update_bench: the zip and unzip commands are missing; nothing measured");
        return 0;
    }
    // The process id keeps concurrent runs from sharing a directory.
    const fs::path dir = fs::temp_directory_path() / ("tova-template-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string package = (dir / "package.xlsx").string();
    if (!write_package(package)) {
        std::fprintf(stderr, "cannot write %s\n", package.c_str());
        return 1;
    }
    std::printf("package: %.1f MB (%d rows x %d cells, %d pictures of %zu MB)\n",
                static_cast<double>(fs::file_size(package)) / 1e6, kRows, kColumns, kPictures, kPictureBytes >> 20);

    // Each measure keeps the fastest of three rounds, which damps noise from other work on the
    // machine.
    double best_update = 1e9, best_repack = 1e9;
    for (int round = 0; round < 3; ++round) {
        // The update rewrites its file in place, so every round starts from a fresh copy while the
        // original stays intact for the repack.
        const std::string copy = (dir / "updated.xlsx").string();
        fs::copy_file(package, copy, fs::copy_options::overwrite_existing);
        double start = now();
        if (!update_one_cell(copy)) return 1;
        best_update = std::min(best_update, now() - start);

        // Both outputs are cleared first; zip adds to an existing archive, so a leftover
        // repacked.xlsx would change the work timed.
        const fs::path unpacked = dir / "unpacked";
        fs::remove_all(unpacked);
        fs::remove(dir / "repacked.xlsx");
        start = now();
        // Changing into the unpacked tree keeps entry names relative; the archive is written one
        // level up, beside the package.
        if (!run_shell("unzip -q '" + package + "' -d '" + unpacked.string() + "' && cd '" + unpacked.string() +
                       "' && zip -q -r -X ../repacked.xlsx .")) {
            std::fprintf(stderr, "unzip/zip failed\n");
            return 1;
        }
        best_repack = std::min(best_repack, now() - start);
    }
    std::printf("update one cell (open, put, save in place): %.2f s\n", best_update);
    std::printf("unzip + zip of the same package:             %.2f s\n", best_repack);
    // A ratio below 1 means the in-place update beat the plain repack.
    std::printf("ratio update / repack: %.2f (target <= 1.5)\n", best_update / best_repack);
    fs::remove_all(dir);
    return 0;
}
