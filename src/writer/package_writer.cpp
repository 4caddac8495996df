// The package writer: the save is planned once, then every part is written,
// in package order, straight into the archive.
#include "writer/package_writer.hpp"

#include <cstdio>
#include <ctime>
#include <vector>

#include "book/work_area.hpp"
#include "calc/recalc.hpp"
#include "image/image_probe.hpp"
#include "kernel/failure.hpp"
#include "model/cell_store.hpp"
#include "platform/qfs.hpp"
#include "platform/zip_package.hpp"
#include "writer/annotation_parts.hpp"
#include "writer/output_file.hpp"
#include "writer/package_parts.hpp"
#include "writer/plan.hpp"
#include "writer/printer_settings_part.hpp"
#include "writer/shared_strings_part.hpp"
#include "writer/styles_part.hpp"
#include "writer/worksheet_part.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {
namespace {

// A book saved without sheets gets the three a new workbook has.
void add_default_sheets(model::Workbook& book) {
    // Only a book with no sheets at all is changed; any existing sheet, hidden or not, stops this.
    if (!book.sheets.empty()) return;
    // The sheets are made at indexes 0 to 2 and named "Sheet1" to "Sheet3" in the book's model
    // itself, before anything is planned, so the plan and every part see them.
    for (int i = 0; i < 3; ++i) model::ensure_sheet(book, i).name = "Sheet" + std::to_string(i + 1);
}

using PartWriter = void (*)(XmlOut&, const model::Workbook&, const Plan&);

// Writes the parts of one save into an open archive, one at a time, reading only the book and the
// plan. A part's number in its name comes from the plan, never from counting here.
class Package {
public:
    // Only references are kept, and target_ points at the archive, so the book, plan, archive and
    // log must all outlive the Package.
    Package(const model::Workbook& book, const Plan& plan, zip::ArchiveWriter& archive, XLS_LOG& log)
        : book_(book), plan_(plan), target_{&archive}, log_(log) {}

    // 0 or the first failure.
    int write_parts() {
        // The parts go in a fixed package order, and the first failure returns at once, so no
        // later part is started.
        if (int rc = part("[Content_Types].xml", write_content_types_part)) return rc;
        if (int rc = part("_rels/.rels", write_package_rels_part)) return rc;
        if (int rc = part("docProps/app.xml", write_app_part)) return rc;
        if (int rc = part("docProps/core.xml", write_core_part)) return rc;
        // The custom properties part is written only when the listing has it, the same test the
        // package relationships part uses for its relationship.
        if (plan_.listing.custom_properties)
            if (int rc = part("docProps/custom.xml", write_custom_part)) return rc;
        if (int rc = part("xl/_rels/workbook.xml.rels", write_workbook_rels_part)) return rc;
        if (int rc = part("xl/theme/theme1.xml", write_theme_part)) return rc;
        if (int rc = part("xl/styles.xml", write_styles_part)) return rc;
        if (int rc = part("xl/workbook.xml", write_workbook_part)) return rc;
        // The shared strings writer can fail and needs the log, so it goes through part_of
        // directly rather than through part.
        if (int rc = part_of("xl/sharedStrings.xml",
                             [&](XmlOut& out) { return write_shared_strings_part(out, book_, plan_, log_); }))
            return rc;
        // Worksheets come before their relationship and printer settings parts, and those before
        // media, drawings, charts and annotations.
        if (int rc = worksheets()) return rc;
        if (int rc = sheet_companions()) return rc;
        if (int rc = media()) return rc;
        if (int rc = drawings()) return rc;
        if (int rc = charts()) return rc;
        if (int rc = annotations()) return rc;
        // The thumbnail is last, and its failure is the result.
        if (plan_.listing.thumbnail) return thumbnail();
        return 0;
    }

private:
    // Creates the part, lets `write` fill it and closes it; 0 or the first failure.
    template <class Write>
    int part_of(const std::string& name, Write&& write) {
        XmlOut out;
        // A part that cannot be opened is not written, and nothing is closed.
        if (int rc = out.open(target_, name)) return rc;
        const int rc = write(out);
        // Close is called even when the write failed, so the part is always ended.
        const int closed = out.close();
        // The write's own failure wins over a close failure; a clean write reports whatever close
        // returns.
        return rc != 0 ? rc : closed;
    }

    // For the part writers that cannot fail: the result is 0 unless opening or closing fails.
    int part(const std::string& name, PartWriter write) {
        return part_of(name, [&](XmlOut& out) {
            write(out, book_, plan_);
            return 0;
        });
    }

    int worksheets() {
        for (size_t i = 0; i < plan_.sheets.size(); ++i) {
            // Package sheet i + 1 is plan_.sheets[i]. With descending sheet order, sheet1.xml
            // holds the book's last sheet.
            const std::string name = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
            if (int rc = part_of(name, [&](XmlOut& out) { return write_worksheet_part(out, book_, plan_, i, log_); }))
                return rc;
        }
        return 0;
    }

    // Each sheet's relationships and printer settings, sheet after sheet.
    int sheet_companions() {
        for (size_t i = 0; i < plan_.sheets.size(); ++i) {
            const std::string number = std::to_string(i + 1);
            if (int rc = part_of("xl/worksheets/_rels/sheet" + number + ".xml.rels", [&](XmlOut& out) {
                    write_sheet_rels_part(out, book_, plan_, i);
                    return 0;
                }))
                return rc;
            // The plan's index maps the package position back to the sheet in the book, whose page
            // setup supplies orientation and paper.
            const model::PageSetup& page = book_.sheets[plan_.sheets[i].index].properties.page;
            if (int rc = part_of("xl/printerSettings/printerSettings" + number + ".bin", [&](XmlOut& out) {
                    out.raw(printer_settings(page.landscape, page.paper));
                    return 0;
                }))
                return rc;
        }
        return 0;
    }

    // The pictures' bytes, as handed over or read from their files now.
    int media() {
        // Walks every drawing object, in the book's order, so media parts come out in media number
        // order.
        for (size_t i = 0; i < book_.drawings.size(); ++i) {
            const model::DrawingObject& object = book_.drawings[i];
            // Media number 0 means the object has no image part, such as a chart. check_pictures
            // has already refused any picture or background that has none.
            if (plan_.drawings.media[i] == 0) continue;
            std::vector<char> read;
            // A picture handed over with no bytes is read from its path now; otherwise `read`
            // stays empty and unused.
            if (object.bytes.empty()) {
                const int rc = image::read_picture(image::Source::DiskFile, object.path, read);
                // Running out of memory is reported as such; any other read failure is a temp file
                // write failure that names the quoted path.
                if (rc == image::kProbeNoMemory) return fail(log_, kNoMemory, Msg::OutOfMemory);
                if (rc != 0)
                    return fail(log_, kCannotWriteTemp, Msg::ImageFileOpen,
                                {std::string_view(quoted(enc::kUtf8, object.path))});
            }
            // The view points into either `read` or the object's own bytes, and both outlive the
            // part_of call below.
            const std::string_view bytes = object.bytes.empty()
                                               ? std::string_view(read.data(), read.size())
                                               : std::string_view(reinterpret_cast<const char*>(object.bytes.data()),
                                                                  object.bytes.size());
            if (int rc = part_of("xl/" + media_part_name(object.image_type, plan_.drawings.media[i]), [&](XmlOut& out) {
                    out.raw(bytes);
                    return 0;
                }))
                return rc;
        }
        return 0;
    }

    int drawings() {
        // Drawing parts are numbered from 1 to the listed count. Each one's relationships part is
        // written right after it.
        for (int32_t n = 1; n <= plan_.listing.drawings; ++n) {
            const std::string number = std::to_string(n);
            if (int rc = part_of("xl/drawings/drawing" + number + ".xml", [&](XmlOut& out) {
                    write_drawing_part(out, book_, plan_, n);
                    return 0;
                }))
                return rc;
            if (int rc = part_of("xl/drawings/_rels/drawing" + number + ".xml.rels", [&](XmlOut& out) {
                    write_drawing_rels_part(out, book_, plan_, n);
                    return 0;
                }))
                return rc;
        }
        return 0;
    }

    int charts() {
        // Chart parts are numbered from 1 to the listed count, chart n being the plan's charts[n -
        // 1].
        for (int32_t n = 1; n <= plan_.listing.charts; ++n)
            if (int rc = part_of("xl/charts/chart" + std::to_string(n) + ".xml", [&](XmlOut& out) {
                    write_chart_part(out, book_, plan_, n);
                    return 0;
                }))
                return rc;
        return 0;
    }

    // Comments, then the VML drawings of notes and controls, tables and the controls' properties.
    int annotations() {
        // Four passes over the sheets: every comments part first, then every VML drawing, then
        // tables, then control properties. A part number of 0 means the sheet has none, and it is
        // skipped.
        const AnnotationNumbering& numbering = plan_.annotations;
        for (size_t i = 0; i < numbering.sheets.size(); ++i)
            if (int n = numbering.sheets[i].comments_part; n > 0)
                if (int rc = written("xl/comments" + std::to_string(n) + ".xml",
                                     [&](XmlOut& out) { write_comments_part(out, book_, plan_, i); }))
                    return rc;
        for (size_t i = 0; i < numbering.sheets.size(); ++i)
            if (int n = numbering.sheets[i].vml_part; n > 0)
                if (int rc = written("xl/drawings/vmlDrawing" + std::to_string(n) + ".vml",
                                     [&](XmlOut& out) { write_vml_drawing_part(out, book_, plan_, i); }))
                    return rc;
        for (const AnnotationNumbering::SheetObjects& sheet : numbering.sheets)
            for (int32_t table : sheet.tables)
                if (int rc = written("xl/tables/table" + std::to_string(numbering.table_numbers[table]) + ".xml",
                                     [&](XmlOut& out) { write_table_part(out, book_, plan_, table); }))
                    return rc;
        for (const AnnotationNumbering::SheetObjects& sheet : numbering.sheets)
            for (int32_t control : sheet.controls)
                if (int rc = written("xl/ctrlProps/ctrlProp" + std::to_string(numbering.control_numbers[control]) + ".xml",
                                     [&](XmlOut& out) { write_control_properties_part(out, book_, control); }))
                    return rc;
        return 0;
    }

    // part_of for a writer that cannot fail.
    template <class Write>
    int written(const std::string& name, Write&& write) {
        return part_of(name, [&](XmlOut& out) {
            write(out);
            return 0;
        });
    }

    int thumbnail() {
        std::vector<char> bytes;
        const std::string& path = plan_.settings.thumbnail_path;
        // The thumbnail is read from its path only now, at the end of the save.
        int rc = qfs::qfs_read_file(path, bytes);
        // Both an open failure and a general failure are logged as the picture file not opening,
        // with its quoted path.
        if (rc == kCannotOpen || rc == kFailed)
            return fail(log_, kCannotOpen, Msg::ImageFileOpen, {std::string_view(quoted(enc::kUtf8, path))});
        if (rc == kNoMemory) return fail(log_, kNoMemory, Msg::OutOfMemory);
        // Any other read failure returns kReadFailed without a log message.
        if (rc != 0) return kReadFailed;
        return part_of("docProps/thumbnail.jpeg", [&](XmlOut& out) {
            out.raw(std::string_view(bytes.data(), bytes.size()));
            return 0;
        });
    }

    const model::Workbook& book_;
    const Plan& plan_;
    PartTarget target_;
    XLS_LOG& log_;
};

// A picture of a type the package has no media part for is refused before
// anything is written.
int check_pictures(const model::Workbook& book, const Plan& plan, XLS_LOG& log) {
    // Runs before the archive is opened, so a refused picture leaves no partial output.
    for (size_t i = 0; i < book.drawings.size(); ++i) {
        const model::DrawingObject& object = book.drawings[i];
        // Only pictures and backgrounds need a media part; charts and other kinds are passed over.
        if (object.kind != model::kDrawPicture && object.kind != model::kDrawBackground) continue;
        if (plan.drawings.media[i] != 0) continue;
        // The message names the object's index and its image type as numbers.
        const std::string what = "book->draw[" + std::to_string(i) + "].image->type=" + std::to_string(object.image_type);
        return fail(log, kFailed, Msg::ImageUnsupported, {std::string_view(what)});
    }
    return 0;
}

int write_package(const model::Workbook& book, const Plan& plan, XLS_LOG& log, const std::string& archive_path) {
    zip::ArchiveWriter archive;
    // An open failure other than running out of memory is reported as failing to write the temp
    // file.
    if (int rc = archive.open(archive_path)) return rc == kNoMemory ? kNoMemory : kCannotWriteTemp;
    Package package(book, plan, archive, log);
    if (int rc = package.write_parts()) return rc;
    const int rc = archive.close();
    // A close result of 0 or kNoMemory is passed through; any other close failure becomes
    // kCannotWriteTemp.
    return rc == 0 || rc == kNoMemory ? rc : kCannotWriteTemp;
}

}  // namespace

int tob_create_excel2007(XLS_BOOK& book, const std::string& output_path) {
    model::Workbook& model = work_area(book)->book;
    // Default sheets are added before recalculation and planning, so both see them.
    add_default_sheets(model);
    // A recalculation failure ends the save before anything is planned or written.
    if (int rc = calc::tob_recalculate(book)) return rc;
    Plan plan;
    // The current time is taken once for the document properties. No template parts are given, so
    // the plan holds no template update and every part is written new.
    plan_save(model, save_settings(book, std::time(nullptr)), {}, plan);
    // Unsupported pictures are refused after planning, because the check needs the plan's media
    // numbers.
    if (int rc = check_pictures(model, plan, book.log)) return rc;

    const std::string output = absolute_output(output_path);
    // When the archive is not on disk, the package is written straight to the output path.
    if (!zip::archive_on_disk()) return write_package(model, plan, book.log, output);
    // Otherwise write_replacing chooses the path the package is written to and passes it to the
    // same writer.
    return write_replacing(output, [&](const std::string& path) { return write_package(model, plan, book.log, path); });
}

}  // namespace tova::writer
