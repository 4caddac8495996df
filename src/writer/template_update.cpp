// Saving a book read from a package back into a package: the parts the book
// did not change go out as they came in (as their compressed bytes when the
// archive read is still there), changed worksheets are written anew, the
// shared strings gain the new texts, and the workbook, its relationships and
// the content types are patched only where that needs it.
#include <ctime>
#include <string_view>
#include <unordered_map>

#include "book/work_area.hpp"
#include "calc/recalc.hpp"
#include "kernel/failure.hpp"
#include "model/cell_store.hpp"
#include "platform/ascii.hpp"
#include "platform/mfile.hpp"
#include "platform/zip_package.hpp"
#include "platform/zip_reader.hpp"
#include "writer/output_file.hpp"
#include "writer/package_patches.hpp"
#include "writer/plan.hpp"
#include "writer/shared_strings_part.hpp"
#include "writer/template_writer.hpp"
#include "writer/worksheet_part.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {
namespace {

// The relationship type and content type recorded for the strings part when the workbook
// relationships and content types are patched.
constexpr std::string_view kStringsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr std::string_view kStringsContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";

// Part names compare without regard to case.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// The archive the book was read from, while it is the very file read: the
// members a save keeps are copied from it as they are stored.
class SourceArchive {
public:
    explicit SourceArchive(const model::PackageBook& package) {
        qfs::FileIdentity now;
        // The source is used only when the archive is on disk and the file at the path still has
        // the identity recorded when the book was read; otherwise open_ stays false and every copy
        // answers 1.
        if (package.source_path.empty() || !zip::archive_on_disk() ||
            qfs::qfs_identity(package.source_path, now) != 0 || now != package.source_identity)
            return;
        if (reader_.open(package.source_path, false) != 0) return;
        // Keyed by lowered member names, so copy finds a part whatever the case of its name.
        for (size_t i = 0; i < reader_.entries().size(); ++i) index_.emplace(lowered(reader_.entries()[i].name), i);
        open_ = true;
    }

    // Copies the member of that name into the archive as it is stored. 1 when
    // it cannot be (the caller writes the part itself), else 0 or the archive's failure.
    int copy(const std::string& name, uint64_t expected_size, bool check_size, zip::ArchiveWriter& archive) {
        if (!open_) return 1;
        auto found = index_.find(lowered(name));
        if (found == index_.end()) return 1;
        const zip::ArchiveEntry& entry = reader_.entries()[found->second];
        // Only stored or deflated members are copied. With check_size, a member whose size differs
        // from the memory file's is written from memory instead.
        if ((entry.method != 0 && entry.method != 8) || (check_size && entry.uncompressed_size != expected_size)) return 1;
        if (reader_.open_entry_raw(found->second) != 0) return 1;
        // Method, CRC, sizes and date are carried over unchanged, so the compressed bytes go into
        // the new archive without being compressed again.
        zip::ArchiveWriter::CopiedEntry copied{entry.method, entry.crc, entry.compressed_size, entry.uncompressed_size,
                                              entry.dos_date};
        if (int rc = archive.begin_copied_entry(name, copied)) return rc;
        char block[1 << 16];
        for (;;) {
            // Copies in 64 KiB blocks until the reader answers 0; a negative count fails the save.
            const long got = reader_.read(block, sizeof block);
            if (got < 0) return kReadFailed;
            if (got == 0) break;
            if (int rc = archive.write(block, static_cast<size_t>(got))) return rc;
        }
        return archive.end_entry();
    }

private:
    zip::ArchiveReader reader_;
    std::unordered_map<std::string, size_t> index_;
    bool open_ = false;
};

// The text of a kept part, from its memory file.
bool kept_text(const std::string& name, std::string& text) {
    const mem::MFILE* file = mem::mfind(name);
    if (file == nullptr) return false;
    text.assign(file->data.data(), file->size);
    return true;
}

// The shared-string cells of the book's rows in memory.
int64_t string_cells(const model::Workbook& book) {
    int64_t count = 0;
    for (const model::Sheet& sheet : book.sheets)
        for (const model::Row& row : sheet.rows)
            for (const model::Cell& cell : row.cells) count += cell.kind == model::kSharedString;
    return count;
}

// The strings part as a workbook part's relationship names it.
std::string relative_target(std::string_view from_part, std::string_view part) {
    // Relative to the workbook part's directory: with xl/workbook.xml, the part
    // xl/sharedStrings.xml gives sharedStrings.xml. A part outside that directory gets an absolute
    // path with a leading slash.
    const size_t slash = from_part.rfind('/');
    const std::string_view directory = slash == std::string_view::npos ? std::string_view() : from_part.substr(0, slash + 1);
    if (part.starts_with(directory)) return std::string(part.substr(directory.size()));
    return "/" + std::string(part);
}

class Update {
public:
    Update(const model::Workbook& book, const Plan& plan, zip::ArchiveWriter& archive, SourceArchive& source,
           XLS_LOG& log)
        : book_(book), plan_(plan), update_(plan.template_update), archive_(archive), source_(source), log_(log) {}

    // Parts are written in the order the plan lists them, and the first failure stops the save.
    int write_parts() {
        for (const TemplatePart& part : update_.parts)
            if (int rc = write_part(part)) return rc;
        return 0;
    }

private:
    int write_part(const TemplatePart& part) {
        // The patch lambdas return false when the kept text could not be patched, and patched then
        // reports a read error.
        switch (part.treatment) {
            case PartTreatment::Copy: return copy(part.name);
            case PartTreatment::Worksheet: return worksheet(part);
            case PartTreatment::Workbook:
                return patched(part.name, [&](std::string& text) {
                    patch_calculation(text, update_.rewrite_calc_id, update_.full_calc_on_load);
                    return true;
                });
            case PartTreatment::ContentTypes:
                return patched(part.name, [&](std::string& text) {
                    return add_content_type(text, "/" + book_.package.strings_part, kStringsContentType);
                });
            case PartTreatment::WorkbookRelationships:
                return patched(part.name, [&](std::string& text) {
                    return add_relationship(text, kStringsType,
                                            relative_target(book_.package.workbook_part, book_.package.strings_part));
                });
            case PartTreatment::SharedStrings: return strings(part.name);
        }
        // Reached only for a treatment that none of the cases names.
        return kFailed;
    }

    int copy(const std::string& name) {
        const mem::MFILE* file = mem::mfind(name);
        // A part marked for copying must still have its memory file; without it the save fails.
        if (file == nullptr) return missing(name);
        // A result of 0 or below ends here; otherwise the memory text is written as a new entry.
        if (int rc = source_.copy(name, file->size, true, archive_); rc <= 0) return rc;
        return entry(name, [&](XmlOut& out) {
            out.raw(std::string_view(file->data.data(), file->size));
            return 0;
        });
    }

    int worksheet(const TemplatePart& part) {
        // An unchanged sheet is first tried as a raw copy without a size check; a changed sheet,
        // or one that cannot be copied, is written from the model.
        if (!part.changed)
            if (int rc = source_.copy(part.name, 0, false, archive_); rc <= 0) return rc;
        size_t position = 0;
        while (position < plan_.sheets.size() && plan_.sheets[position].index != part.sheet) ++position;
        return entry(part.name, [&](XmlOut& out) { return write_worksheet_part(out, book_, plan_, position, log_); });
    }

    template <class Patch>
    int patched(const std::string& name, Patch&& patch) {
        std::string text;
        // A missing or empty kept part, or a patch that fails, is reported as a read error that
        // names the part.
        if (!kept_text(name, text) || text.empty() || !patch(text)) {
            const std::string what = "tob_update_excel2007() " + name + " read error";
            return fail(log_, kReadFailed, Msg::InternalError, {std::string_view(what)});
        }
        return entry(name, [&](XmlOut& out) {
            out.raw(text);
            return 0;
        });
    }

    int strings(const std::string& name) {
        // A package that had no strings part gets one written in full.
        if (!book_.package.has_strings_part)
            return entry(name, [&](XmlOut& out) { return write_shared_strings_part(out, book_, plan_, log_); });
        std::string text;
        size_t insert_at = 0;
        // prepare_string_items sets insert_at; the kept text is split there and the new items are
        // written between the two halves.
        if (!kept_text(name, text) || !prepare_string_items(text, string_cells(book_), plan_.strings.unique, insert_at)) {
            const std::string what = "tob_update_excel2007() " + name + " read error";
            return fail(log_, kReadFailed, Msg::InternalError, {std::string_view(what)});
        }
        return entry(name, [&](XmlOut& out) {
            out.raw(std::string_view(text).substr(0, insert_at));
            if (int rc = write_string_items(out, book_, plan_, book_.package.strings_read, log_)) return rc;
            out.raw(std::string_view(text).substr(insert_at));
            return 0;
        });
    }

    int missing(const std::string& name) {
        const std::string what = "tob_update_excel2007() " + name + " open error";
        return fail(log_, kCannotOpen, Msg::InternalError, {std::string_view(what)});
    }

    template <class Write>
    int entry(const std::string& name, Write&& write) {
        XmlOut out;
        // Each part is its own archive entry, and a failure to open it returns at once.
        if (int rc = out.open(PartTarget{&archive_}, name)) return rc;
        const int rc = write(out);
        const int closed = out.close();
        // The entry is closed even when writing failed, and the writing error is returned ahead of
        // the close result.
        return rc != 0 ? rc : closed;
    }

    const model::Workbook& book_;
    const Plan& plan_;
    const TemplateUpdate& update_;
    zip::ArchiveWriter& archive_;
    SourceArchive& source_;
    XLS_LOG& log_;
};

int write_update(const model::Workbook& book, const Plan& plan, XLS_LOG& log, const std::string& archive_path) {
    SourceArchive source(book.package);
    zip::ArchiveWriter archive;
    // Any open failure other than out of memory is reported as kCannotWriteTemp; the close result
    // is mapped the same way below.
    if (int rc = archive.open(archive_path)) return rc == kNoMemory ? kNoMemory : kCannotWriteTemp;
    Update update(book, plan, archive, source, log);
    if (int rc = update.write_parts()) return rc;
    const int rc = archive.close();
    return rc == 0 || rc == kNoMemory ? rc : kCannotWriteTemp;
}

}  // namespace

int tob_update_excel2007(XLS_BOOK& book, const std::string& output_path) {
    model::Workbook& model = work_area(book)->book;
    // Recalculates before planning, and a failure ends the save before anything is written.
    if (int rc = calc::tob_recalculate(book)) return rc;
    Plan plan;
    // The save settings take the current clock time.
    plan_save(model, save_settings(book, std::time(nullptr)), model.package_members, plan);
    // A sheet the package has no part for would be written where nothing refers to it, and lost.
    if (!plan.template_update.unregistered_sheets.empty()) return fail(book, kBadArgument, Msg::TemplateAddSheet);

    const std::string output = absolute_output(output_path);
    // Without an on-disk archive the output path is written directly; otherwise write_replacing
    // gives write_update the path to write and handles replacing the output.
    if (!zip::archive_on_disk()) return write_update(model, plan, book.log, output);
    return write_replacing(output, [&](const std::string& path) { return write_update(model, plan, book.log, path); });
}

}  // namespace tova::writer
