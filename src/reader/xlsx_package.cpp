/*
 * Reads an .xlsx package into a Workbook by streaming the members it needs from the zip archive
 * through part readers. Package wraps the archive: it indexes members by lower-cased name, runs an
 * XmlScanner over one member as it inflates and turns archive and scanner failures into logged
 * failures. read_contents fixes the order: relationships locate the parts, the workbook part names
 * the sheets, then document properties, colours, styles, differential formats and shared strings
 * are read before any worksheet, since the worksheet context carries them. Defined names,
 * fingerprints and the source are recorded last, and members not rewritten are copied into memory
 * files when asked.
 */
#include "reader/xlsx_package.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "kernel/codes.hpp"
#include "kernel/failure.hpp"
#include "model/cell_store.hpp"
#include "model/sheet_fingerprint.hpp"
#include "platform/ascii.hpp"
#include "platform/mfile.hpp"
#include "platform/qfs.hpp"
#include "platform/zip_package.hpp"
#include "reader/xlsx_member_order.hpp"
#include "reader/xlsx_parts.hpp"

namespace tova::reader {
namespace {

// Relationship types are matched by their ending with ends_with, so the namespace URI before the
// suffix does not matter.
constexpr std::string_view kWorksheetType = "/worksheet";
constexpr std::string_view kOfficeDocumentType = "/officeDocument";
constexpr std::string_view kStylesType = "/styles";
constexpr std::string_view kSharedStringsType = "/sharedStrings";
constexpr std::string_view kThemeType = "/theme";
constexpr std::string_view kVbaProject = "xl/vbaProject.bin";
// The document property parts, by the type of their relationship from the
// package and the name they usually have.
constexpr std::pair<std::string_view, std::string_view> kPropertyParts[] = {
    {"/core-properties", "docProps/core.xml"},
    {"/extended-properties", "docProps/app.xml"},
    {"/custom-properties", "docProps/custom.xml"},
};

bool ends_with(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// Only ASCII letters are lowered; member lookup and the claimed and regenerated sets all compare
// through this.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// The directory keeps its trailing slash: "xl/workbook.xml" gives "xl/"; a name without a slash
// gives an empty string.
std::string directory_of(std::string_view part) {
    size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A relationship target as a member name: absolute targets from the package
// root, relative ones from the source part's directory, "." and ".." resolved.
std::string resolve_target(std::string_view source_directory, std::string_view target) {
    // Example: source "xl/worksheets/" and target "../media/a.png" join to
    // "xl/worksheets/../media/a.png" and resolve to "xl/media/a.png"; a ".." above the root and
    // empty segments from "//" are dropped.
    std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                  : std::string(source_directory) + std::string(target);
    std::vector<std::string_view> segments;
    std::string_view rest = joined;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    std::string name;
    for (std::string_view segment : segments) {
        if (!name.empty()) name += '/';
        name.append(segment);
    }
    return name;
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
std::string relationships_part_of(std::string_view part) {
    std::string directory = directory_of(part);
    return directory + "_rels/" + std::string(part.substr(directory.size())) + ".rels";
}

// The XML scanner's input: the open member of the archive, as it inflates.
class MemberInput : public XmlInput {
public:
    explicit MemberInput(zip::ArchiveReader& archive) : archive_(archive) {}
    // Passes the archive's result on unchanged: a byte count, 0 at the end of the member, negative
    // on failure.
    long read(char* buffer, size_t capacity) override { return archive_.read(buffer, capacity); }

private:
    zip::ArchiveReader& archive_;
};

class Package {
public:
    Package(const zip::UnpackLimits& limits, XLS_LOG& log) : archive_(limits), log_(log) {}

    int open(const std::string& path, bool in_memory) {
        int rc = archive_.open(path, in_memory);
        if (rc == zip::ArchiveReader::kRefused) return refused();
        if (rc == -101) return kCannotOpen;
        if (rc != 0) return damaged("the archive's directory");
        // try_emplace keeps the first of two members whose names differ only in case, so find()
        // always gives that one.
        for (size_t i = 0; i < archive_.entries().size(); ++i) members_.try_emplace(lowered(archive_.entries()[i].name), i);
        return 0;
    }

    const std::vector<zip::ArchiveEntry>& entries() const { return archive_.entries(); }

    // The member of that name (part names ignore case), or -1.
    long find(std::string_view name) const {
        auto it = members_.find(lowered(name));
        return it == members_.end() ? -1 : static_cast<long>(it->second);
    }
    bool has(std::string_view name) const { return find(name) >= 0; }

    // Runs a part reader over the member as it inflates; a failure is worded here
    // unless the reader left a message of its own.
    int scan(std::string_view name, const std::function<int(XmlScanner&)>& reader) {
        long index = find(name);
        // A missing member is no failure: the reader never runs and 0 comes back, which lets
        // optional parts be scanned without a check.
        if (index < 0) return 0;
        const std::string& member = entries()[static_cast<size_t>(index)].name;
        // The entry is opened before the MemberInput is made, as the input reads from whichever
        // entry is open.
        int rc = archive_.open_entry(static_cast<size_t>(index));
        if (rc == zip::ArchiveReader::kRefused) return refused();
        if (rc != 0) return damaged(member);
        MemberInput input(archive_);
        XmlScanner scanner(input);
        rc = reader(scanner);
        // A reader that logged its own error keeps its code and message; only unlogged failures
        // are worded below.
        if (rc == 0 || log_.error_code != 0) return rc;
        if (rc == zip::ArchiveReader::kRefused) return refused();
        if (rc == XmlScanner::kMalformed || rc == XmlScanner::kTooLong) {
            // The scanner's offset places the fault in the inflated member, not in the archive.
            std::string what = "tob_read_excel2007() " + member + ": malformed XML near byte " + std::to_string(scanner.offset());
            return fail(log_, rc, Msg::InternalError, {std::string_view(what)});
        }
        if (rc == kNoMemory) return rc;
        return damaged(member);
    }

    // Copies the member into a memory file of its name, as it inflates.
    int keep(size_t index) {
        const std::string& name = entries()[index].name;
        int rc = archive_.open_entry(index);
        if (rc == zip::ArchiveReader::kRefused) return refused();
        if (rc != 0) return damaged(name);
        mem::MFILE* file = mem::mopen(name, "wb");
        if (file == nullptr) return kNoMemory;
        // A 64 KiB block on the stack bounds the memory the copy uses however large the member is.
        char block[65536];
        for (;;) {
            long got = archive_.read(block, sizeof block);
            if (got == 0) break;
            // A failed read or short write closes and removes the partial memory file, so no
            // truncated copy remains under the member's name.
            if (got < 0 || mem::mwrite(block, 1, static_cast<size_t>(got), file) != static_cast<size_t>(got)) {
                mem::mclose(file);
                mem::mremove(name);
                if (got == zip::ArchiveReader::kRefused) return refused();
                // A read failure is reported as a damaged member, a short write as kNoMemory.
                return got < 0 ? damaged(name) : kNoMemory;
            }
        }
        mem::mclose(file);
        return 0;
    }

private:
    int refused() { return fail(log_, kUnsupportedFile, Msg::UnsupportedFile, {std::string_view(archive_.refusal_text())}); }

    int damaged(std::string_view member) {
        std::string what = "tob_read_excel2007() damaged member " + std::string(member);
        return fail(log_, kFailed, Msg::InternalError, {std::string_view(what)});
    }

    zip::ArchiveReader archive_;
    XLS_LOG& log_;
    // Lower-cased member name to its index in entries().
    std::unordered_map<std::string, size_t> members_;
};

struct PartNames {
    std::string workbook;
    std::vector<std::string> properties;  // the document property parts there are
    std::string styles;
    std::string shared_strings;
    std::string theme;  // empty without one
    std::vector<Relationship> workbook_relationships;
};

// The first internal relationship of the type wins, in the order the part lists them.
const Relationship* relationship_of_type(const std::vector<Relationship>& relationships, std::string_view type) {
    for (const Relationship& r : relationships)
        if (!r.external && ends_with(r.type, type)) return &r;
    return nullptr;
}

// The workbook part as the package's relationships name it, and the parts it
// relates to; packages without relationships fall back on the usual names.
int locate_parts(Package& package, PartNames& names, XLS_LOG& log) {
    std::vector<Relationship> root;
    // Without a root relationships part nothing is scanned, root stays empty and the usual names
    // below are used.
    if (int rc = package.scan("_rels/.rels", [&](XmlScanner& s) { return read_relationships(s, root); })) return rc;
    const Relationship* office = relationship_of_type(root, kOfficeDocumentType);
    names.workbook = office != nullptr ? resolve_target("", office->target) : "xl/workbook.xml";
    for (const auto& [type, usual] : kPropertyParts) {
        const Relationship* part = relationship_of_type(root, type);
        // properties always holds three names; scan() skips any that is not in the archive.
        names.properties.push_back(part != nullptr ? resolve_target("", part->target) : std::string(usual));
    }
    // The workbook part is the only part whose absence refuses the package.
    if (!package.has(names.workbook)) {
        std::string what = "no workbook part " + names.workbook;
        return fail(log, kUnsupportedFile, Msg::UnsupportedFile, {std::string_view(what)});
    }
    const std::string directory = directory_of(names.workbook);
    if (int rc = package.scan(relationships_part_of(names.workbook),
                              [&](XmlScanner& s) { return read_relationships(s, names.workbook_relationships); }))
        return rc;
    for (Relationship& r : names.workbook_relationships)
        if (!r.external) r.target = resolve_target(directory, r.target);
    const Relationship* styles = relationship_of_type(names.workbook_relationships, kStylesType);
    const Relationship* strings = relationship_of_type(names.workbook_relationships, kSharedStringsType);
    names.styles = styles != nullptr ? styles->target : directory + "styles.xml";
    names.shared_strings = strings != nullptr ? strings->target : directory + "sharedStrings.xml";
    if (const Relationship* theme = relationship_of_type(names.workbook_relationships, kThemeType))
        names.theme = theme->target;
    return 0;
}

int read_workbook_info(Package& package, const PartNames& names, WorkbookInfo& info) {
    return package.scan(names.workbook, [&](XmlScanner& s) { return read_workbook_part(s, info); });
}

// Each sheet's part through its relationship. Sheets whose relationship is
// missing take the worksheet members no relationship claimed, in numeric order.
void assign_parts(const Package& package, const PartNames& names, const WorkbookInfo& info, model::Workbook& book) {
    std::unordered_set<std::string> claimed;
    for (size_t i = 0; i < info.sheets.size(); ++i) {
        model::PackageSheet& sheet = book.sheets[i].package;
        sheet.relationship_id = info.sheets[i].relationship_id;
        // Should several relationships share the sheet's Id, the last one sets the part.
        for (const Relationship& r : names.workbook_relationships) {
            if (r.external || r.id != sheet.relationship_id) continue;
            sheet.part_name = r.target;
            sheet.is_worksheet = ends_with(r.type, kWorksheetType);
            claimed.insert(lowered(r.target));
        }
    }
    std::vector<std::string> unclaimed;
    for (const zip::ArchiveEntry& entry : package.entries())
        if (is_numbered_worksheet_member(entry.name) && !claimed.count(lowered(entry.name))) unclaimed.push_back(entry.name);
    std::sort(unclaimed.begin(), unclaimed.end(), numeric_member_less);
    size_t next = 0;
    for (model::Sheet& sheet : book.sheets)
        if (sheet.package.part_name.empty() && next < unclaimed.size()) sheet.package.part_name = unclaimed[next++];
}

void name_sheets(const WorkbookInfo& info, model::Workbook& book) {
    // ensure_sheet makes sheets as needed, so book.sheets has at least as many entries as
    // info.sheets; the loops indexing book.sheets[i] in read_contents rely on this.
    for (size_t i = 0; i < info.sheets.size(); ++i) model::ensure_sheet(book, static_cast<int32_t>(i)).name = info.sheets[i].name;
}

int read_book_settings(Package& package, const PartNames& names, const WorkbookInfo& info, BookSettings& out) {
    // The backup switch and window come from the workbook part; the property parts are then read
    // in the order core, app, custom.
    out.backup = info.backup;
    out.window = info.window;
    for (const std::string& part : names.properties)
        if (int rc = package.scan(part, [&](XmlScanner& s) { return read_document_properties(s, out); })) return rc;
    return 0;
}

// The palette of the styles part and the theme's colours, which cell formats
// may refer to. A theme that does not read leaves its colours unknown.
int read_package_colors(Package& package, const PartNames& names, PackageColors& colors) {
    // The styles part is scanned here for the palette alone and twice more in read_contents, for
    // styles and for differential formats.
    if (int rc = package.scan(names.styles, [&](XmlScanner& s) { return read_indexed_colors(s, colors); })) return rc;
    if (names.theme.empty()) return 0;
    return package.scan(names.theme, [&](XmlScanner& s) {
        // The theme is read into a fresh PackageColors and copied only on success, so a theme that
        // fails part way leaves every theme colour unknown, not half filled.
        PackageColors read;
        const int rc = read_theme_colors(s, read);
        if (rc == 0) colors.theme = read.theme;
        return rc == XmlScanner::kMalformed || rc == XmlScanner::kTooLong ? 0 : rc;
    });
}

// An archive on disk can give its members' compressed bytes to a later save.
void remember_source(const std::string& path, bool in_memory, model::PackageBook& kept) {
    // Nothing is recorded for an archive in memory or when the zip layer does not work from disk.
    if (in_memory || !zip::archive_on_disk()) return;
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        char directory[4096];
        if (::getcwd(directory, sizeof directory) == nullptr) return;
        // A relative path is made absolute from the working directory; if getcwd fails the source
        // is not recorded.
        absolute = std::string(directory) + "/" + path;
    }
    // The path is kept only when its identity was obtained, so source_path set means
    // source_identity is valid.
    if (qfs::qfs_identity(absolute, kept.source_identity) == 0) kept.source_path = std::move(absolute);
}

// A package without a styles part, or whose styles part has no fonts, shows
// its cells in the file format's own default font.
void show_in_format_default_font(model::StyleRegistry& styles) {
    // Keeps the other attributes of font 0 when there is one, changing only its name code, name
    // and size.
    model::XLS_FONT font = styles.fonts.size() > 0 ? styles.fonts[0] : model::XLS_FONT{};
    font.code = model::kOwnFontName;
    font.name.assign("Calibri");
    font.size = 11;
    if (styles.fonts.size() == 0) styles.fonts.append(font);
    else styles.fonts.replace(0, font);
}

int read_contents(Package& package, const std::string& path, bool in_memory, model::Workbook& book,
                  const PackageOptions& options, PackageOutcome& outcome, XLS_LOG& log) {
    PartNames names;
    if (int rc = locate_parts(package, names, log)) return rc;
    WorkbookInfo info;
    if (int rc = read_workbook_info(package, names, info)) return rc;
    book.date1904 = info.date1904;
    name_sheets(info, book);
    for (size_t i = 0; i < info.sheets.size(); ++i) {
        book.sheets[i].properties.hidden = info.sheets[i].hidden;
        // A very hidden sheet is still read but marked to be left out.
        if (info.sheets[i].very_hidden) book.sheets[i].package.leave_out("very hidden sheet");
    }
    if (int rc = read_book_settings(package, names, info, outcome.book)) return rc;
    // Each property the book cannot hold is recorded as left out, once per property name.
    for (const std::string& property : outcome.book.unheld) book.package.left_out.push_back("document property " + property);
    assign_parts(package, names, info, book);

    PackageColors colors;
    if (int rc = read_package_colors(package, names, colors)) return rc;
    std::vector<model::ValueKind> value_kinds;
    if (int rc = package.scan(names.styles,
                              [&](XmlScanner& s) { return read_styles(s, book.styles, value_kinds, colors, log); }))
        return rc;
    // Runs after read_styles, so a styles part that gave no fonts gets the format's default font
    // in slot 0.
    if (!package.has(names.styles) || book.styles.fonts.size() == 0) show_in_format_default_font(book.styles);
    std::vector<ReadDifferentialFormat> dxfs;
    if (int rc = package.scan(names.styles, [&](XmlScanner& s) { return read_differential_formats(s, colors, dxfs); }))
        return rc;
    // The number formats' value kinds, collected while reading the styles, go with every
    // worksheet.
    WorksheetContext context{value_kinds};
    context.dxfs = &dxfs;
    context.colors = colors;
    // string_base is the count before this package's strings are added, so strings_first marks
    // where they begin in book.strings.
    context.string_base = book.strings.count();
    context.load_mode = options.load_mode;
    if (int rc = package.scan(names.shared_strings,
                              [&](XmlScanner& s) { return read_shared_strings(s, book.strings, context.string_count, book.package.rich_strings);
                              }))
        return rc;

    model::PackageBook& kept = book.package;
    kept.workbook_part = names.workbook;
    kept.strings_part = names.shared_strings;
    kept.has_strings_part = package.has(names.shared_strings);
    kept.strings_first = context.string_base;
    kept.strings_read = context.string_count;
    // Worksheets are read as they inflate and saving writes their parts anew
    // or copies them from the archive; the strings part is kept, as saving
    // adds to it and leaves the strings the package had as they were written.
    std::unordered_set<std::string> regenerated;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const model::PackageSheet& sheet = book.sheets[i].package;
        // Sheets that are not worksheets, or whose part is not in the archive, are skipped and
        // stay out of regenerated, so their members are copied whole below.
        if (!sheet.is_worksheet || !package.has(sheet.part_name)) continue;
        regenerated.insert(lowered(sheet.part_name));
        WorksheetOutcome sheet_outcome;
        std::vector<Relationship> relationships;
        // Links are no reason to refuse a sheet: malformed relationships leave its links out.
        if (int rc = package.scan(relationships_part_of(sheet.part_name), [&](XmlScanner& s) {
                const int read = read_relationships(s, relationships);
                return read == XmlScanner::kMalformed || read == XmlScanner::kTooLong ? 0 : read;
            }))
            return rc;
        // Each sheet gets its own copy of the context, pointing at its own relationships.
        WorksheetContext sheet_context = context;
        sheet_context.relationships = &relationships;
        int rc = package.scan(sheet.part_name, [&](XmlScanner& s) {
            return read_worksheet(s, book, static_cast<int32_t>(i), sheet_context, sheet_outcome, log);
        });
        // The first worksheet that fails ends the read; sheets read before it stay in the book.
        if (rc != 0) return rc;
        outcome.shared_formulas = outcome.shared_formulas || sheet_outcome.shared_formulas;
    }

    // Defined names are taken only once every sheet exists, as local names refer to sheets by
    // index.
    take_defined_names(info.names, book);
    kept.sheets_read = static_cast<int32_t>(book.sheets.size());
    for (size_t i = 0; i < book.sheets.size(); ++i)
        book.sheets[i].package.fingerprint = model::sheet_fingerprint(book, static_cast<int32_t>(i));
    remember_source(path, in_memory, kept);
    outcome.macro_enabled = package.has(kVbaProject);
    for (const zip::ArchiveEntry& entry : package.entries()) book.package_members.push_back(entry.name);
    // With keep_members off the member list is still recorded, but no member is copied.
    if (!options.keep_members) return 0;
    for (size_t i = 0; i < package.entries().size(); ++i) {
        const std::string& name = package.entries()[i].name;
        if (regenerated.count(lowered(name))) continue;
        // A member named like the archive's own memory file would overwrite it mid-read.
        if (in_memory && name == path) return fail(log, kUnsupportedFile, Msg::UnsupportedFile, {std::string_view(name)});
        // The first copy that fails ends the read; members copied before it stay.
        if (int rc = package.keep(i)) return rc;
    }
    return 0;
}

}  // namespace

int read_package(const std::string& path, bool in_memory, model::Workbook& book, const PackageOptions& options,
                 PackageOutcome& outcome, XLS_LOG& log) {
    // Running out of memory anywhere in the read gives kNoMemory instead of an exception.
    try {
        Package package(options.limits, log);
        if (int rc = package.open(path, in_memory)) return rc;
        return read_contents(package, path, in_memory, book, options, outcome, log);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}

// Lists the sheet names only: default limits, and no part beyond the relationships and the
// workbook part is read.
int list_package_sheets(const std::string& path, bool in_memory, model::Workbook& book, XLS_LOG& log) {
    try {
        Package package(zip::UnpackLimits{}, log);
        if (int rc = package.open(path, in_memory)) return rc;
        PartNames names;
        if (int rc = locate_parts(package, names, log)) return rc;
        WorkbookInfo info;
        if (int rc = read_workbook_info(package, names, info)) return rc;
        name_sheets(info, book);
        return 0;
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}

}  // namespace tova::reader
