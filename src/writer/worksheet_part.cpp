// A worksheet part, element by element in the order the schema requires.
#include "writer/worksheet_part.hpp"

#include "model/cell_store.hpp"
#include "model/page_tokens.hpp"
#include "platform/encoding.hpp"
#include "writer/legacy_password.hpp"
#include "writer/package_patches.hpp"
#include "writer/printer_settings_part.hpp"
#include "writer/sheet_reference.hpp"
#include "writer/style_codes.hpp"

namespace tova::writer {
namespace {

using model::Sheet;

// The smallest rectangle holding every cell the sheet writes, streamed rows included.
XLS_RECT sheet_extent(const Sheet& sheet) {
    // The streamed extent seeds the result. A first_row below 0 means nothing has been found yet,
    // so the first written cell replaces the extent instead of being merged into it.
    XLS_RECT e = sheet.streamed_extent;
    for (int32_t r = 0; r < sheet.rows_in_use(); ++r) {
        for (const model::Cell& cell : sheet.rows[r].cells) {
            // Cells stored in a row but not written do not widen the extent.
            if (!cell.is_written()) continue;
            const int32_t c = cell.column;
            if (e.first_row < 0) {
                e = {r, c, r, c};
                continue;
            }
            e.first_row = std::min(e.first_row, r);
            e.last_row = std::max(e.last_row, r);
            e.first_column = std::min(e.first_column, c);
            e.last_column = std::max(e.last_column, c);
        }
    }
    return e;
}

void write_sheet_pr(XmlOut& out, const Sheet& sheet, const SaveSettings& settings, int64_t part_number) {
    const model::SheetView& view = sheet.properties.view;
    std::string children;
    // A tab colour of -1 selects the explicit RGB value, and any larger value is a palette index.
    // Below -1 there is no tab colour.
    if (view.tab_color >= -1) {
        children += "<tabColor rgb=\"FF";
        children += view.tab_color == -1 ? rgb_hex(view.tab_rgb) : palette_hex(view.tab_color);
        children += "\"/>";
    }
    if (sheet.properties.page.fit_to_page) children += "<pageSetUpPr fitToPage=\"1\"/>";
    // The children are built first so the element can close itself when it has none. With macros
    // enabled, sheetPr is always written because it carries the code name. A sheet without one
    // gets Sheet followed by the part number, such as Sheet3 for the third part.
    if (settings.macro_enabled) {
        out.raw("<sheetPr codeName=\"");
        if (sheet.code_name.empty()) out.raw("Sheet").number(part_number);
        else out.escaped(sheet.code_name, enc::XML_ESCAPE);
        out.raw('"');
        if (children.empty()) out.raw(" />");
        else out.raw('>').raw(children).raw("</sheetPr>");
    } else if (!children.empty()) {
        out.raw("<sheetPr>").raw(children).raw("</sheetPr>");
    }
}

void write_dimension(XmlOut& out, const Sheet& sheet) {
    XLS_RECT e = sheet_extent(sheet);
    out.raw("<dimension ref=\"");
    // An empty sheet still gets a dimension of A1.
    if (e.first_row < 0) {
        out.raw("A1");
    } else {
        out.cell_ref(e.first_row, e.first_column);
        // A single-cell extent is written as one reference, not as A1:A1.
        if (e.first_row != e.last_row || e.first_column != e.last_column) out.raw(':').cell_ref(e.last_row, e.last_column);
    }
    out.raw("\"/>");
}

void write_pane(XmlOut& out, const model::SheetView& view) {
    if (view.split_row > 0 || view.split_column > 0) {
        // Frozen at a cell; a split in one direction only is a one-direction pane.
        out.raw("<pane");
        if (view.split_column > 0) out.raw(" xSplit=\"").number(view.split_column).raw('"');
        if (view.split_row > 0) out.raw(" ySplit=\"").number(view.split_row).raw('"');
        // When both splits are set, rows and columns freeze; rows alone leave the lower pane
        // active and columns alone the right one. The zero-based split counts also name the first
        // unfrozen cell: split row 2 and column 0 give ySplit=2, bottomLeft and top-left cell A3.
        const char* pane = view.split_row > 0 && view.split_column > 0 ? "bottomRight"
                           : view.split_row > 0                         ? "bottomLeft"
                                                                        : "topRight";
        out.raw(" topLeftCell=\"").cell_ref(view.split_row, view.split_column);
        out.raw("\" activePane=\"").raw(pane).raw("\" state=\"frozen\"/><selection pane=\"").raw(pane).raw("\"/>");
    } else if (view.frozen & 2) {
        out.raw("<pane xSplit=\"1\" topLeftCell=\"B1\" activePane=\"topRight\" state=\"frozen\"/><selection pane=\"topRight\"/>");
    } else if (view.frozen & 1) {
        out.raw("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\"/>");
    } else {
        std::string_view sqref = view.selection.empty() ? std::string_view("A1") : std::string_view(view.selection);
        // The active cell is the selection's text up to its first colon or space: B2:C4 E5 gives
        // B2.
        std::string_view active = sqref.substr(0, sqref.find_first_of(": "));
        out.raw("<selection activeCell=\"").escaped(active, enc::XML_ESCAPE).raw("\" sqref=\"");
        out.escaped(sqref, enc::XML_ESCAPE).raw("\" />");
    }
}

void write_sheet_views(XmlOut& out, const Sheet& sheet, bool selected) {
    const model::SheetView& view = sheet.properties.view;
    // zoomScale and showGridLines are always written. Headings and the view mode are written only
    // when they differ from the default, and mode values other than 1 and 2 add nothing.
    out.raw("<sheetViews><sheetView tabSelected=\"").number(selected ? 1 : 0);
    out.raw("\" zoomScale=\"").number(view.zoom).raw("\" workbookViewId=\"0\" showGridLines=\"");
    out.number(view.hide_grid ? 0 : 1).raw('"');
    if (view.hide_headings) out.raw(" showRowColHeaders=\"0\"");
    if (view.mode == 1) out.raw(" view=\"pageLayout\"");
    if (view.mode == 2) out.raw(" view=\"pageBreakPreview\"");
    out.raw('>');
    write_pane(out, view);
    out.raw("</sheetView></sheetViews>");
}

// The deepest outline level of the rows and of the columns, which the
// application sizes its outline bar by.
int32_t deepest_row_level(const Sheet& sheet) {
    int32_t level = 0;
    for (const model::Row& row : sheet.rows) level = std::max(level, row.outline_level());
    return level;
}

int32_t deepest_column_level(const Sheet& sheet) {
    int32_t level = 0;
    // Only the level bits count; the masked-off bits of each byte are ignored.
    for (uint8_t bits : sheet.column_outline) level = std::max(level, bits & model::kOutlineLevelMask);
    return level;
}

void write_sheet_format_pr(XmlOut& out, const Sheet& sheet) {
    // The default height is held in hundredths and written with one decimal: 1350 gives 13.5.
    out.raw("<sheetFormatPr defaultRowHeight=\"").fixed(sheet.properties.default_row_height / 100.0, 1).raw('"');
    if (sheet.properties.custom_default_height) out.raw(" customHeight=\"1\"");
    // The outline level attributes appear only when some row or column is outlined.
    if (int32_t rows = deepest_row_level(sheet)) out.raw(" outlineLevelRow=\"").number(rows).raw('"');
    if (int32_t columns = deepest_column_level(sheet)) out.raw(" outlineLevelCol=\"").number(columns).raw('"');
    out.raw("/>");
}

uint8_t outline_of(const Sheet& sheet, int32_t column) {
    // Columns past the stored outline bytes count as not outlined, as columns past the option
    // bytes count as not hidden.
    return static_cast<size_t>(column) < sheet.column_outline.size() ? sheet.column_outline[column] : 0;
}

bool hidden_column(const Sheet& sheet, int32_t column) {
    return static_cast<size_t>(column) < sheet.column_options.size() &&
           (sheet.column_options[column] & model::kColumnHidden) != 0;
}

// The width of a column nothing sized, in characters.
constexpr double kDefaultColumnWidth = 8.38;

// Columns up to the last sized, hidden or outlined one get one <col> each.
int32_t columns_each_written(const Sheet& sheet) {
    // The end starts after the last stored width when the sheet has sized columns, then moves past
    // any later outlined or hidden column. Widths for 3 columns and an outline on column 5 give 6.
    int32_t end = sheet.properties.columns_sized() ? static_cast<int32_t>(sheet.column_widths.size()) : 0;
    // Each loop walks back from its table's end. After a hit, end exceeds c and the loop condition
    // fails, so only the last such column counts.
    for (int32_t c = static_cast<int32_t>(sheet.column_outline.size()); c-- > end;)
        if (sheet.column_outline[c] != 0) end = c + 1;
    for (int32_t c = static_cast<int32_t>(sheet.column_options.size()); c-- > end;)
        if (sheet.column_options[c] & model::kColumnHidden) end = c + 1;
    return end;
}

// The width set on the column in characters, or 0 where the sheet's default holds.
double set_width(const Sheet& sheet, int32_t c) {
    // A stored width of 0 reads the same as no width, and the default then holds.
    return sheet.properties.columns_sized() && static_cast<size_t>(c) < sheet.column_widths.size()
               ? sheet.column_widths[c]
               : 0;
}

// A column the sheet's default does not describe: sized, hidden, outlined or formatted.
bool described_column(const Sheet& sheet, int32_t c) {
    return set_width(sheet, c) != 0 || hidden_column(sheet, c) || outline_of(sheet, c) != 0 ||
           sheet.column_formats.at(c).style > 0;
}

// Writes one column as a range whose min and max are both its one-based number. An unset width
// falls back to the default and a negative one is written as 0.
void write_col(XmlOut& out, const Sheet& sheet, int32_t c) {
    const double width = set_width(sheet, c);
    out.raw("<col min=\"").number(int64_t{c} + 1).raw("\" max=\"").number(int64_t{c} + 1);
    out.raw("\" width=\"").fixed(width == 0 ? kDefaultColumnWidth : std::max(width, 0.0), 3);
    // The width attribute's closing quote is written after the optional style, so each branch
    // closes the attribute it last opened.
    if (int32_t style = sheet.column_formats.at(c).style; style > 0) out.raw("\" style=\"").number(style);
    out.raw('"');
    if (hidden_column(sheet, c)) out.raw(" hidden=\"1\"");
    if (width != 0) out.raw(" bestFit=\"1\" customWidth=\"1\"");
    const uint8_t outline = outline_of(sheet, c);
    // Level and collapsed state share one byte and are read through their masks.
    if (outline & model::kOutlineLevelMask) out.raw(" outlineLevel=\"").number(outline & model::kOutlineLevelMask).raw('"');
    if (outline & model::kOutlineCollapsed) out.raw(" collapsed=\"1\"");
    out.raw("/>");
}

// One <col> per sized, hidden, outlined or formatted column up to the last of
// the first three, then one per run of formatted columns beyond them; the
// other columns keep the sheet's default width.
void write_cols(XmlOut& out, const Sheet& sheet) {
    // Columns below each are written one at a time. Formatted runs are written only for what lies
    // at or beyond it.
    const int32_t each = columns_each_written(sheet);
    const auto& formats = sheet.column_formats.runs();
    auto formatted = [](const model::FormatRuns::Run& run) { return run.format.style > 0; };
    const bool any_format = std::any_of(formats.begin(), formats.end(), [&](const auto& run) {
        return formatted(run) && run.last >= each;
    });
    bool any_described = false;
    for (int32_t c = 0; c < each && !any_described; ++c) any_described = described_column(sheet, c);
    // No cols element is written when nothing needs describing.
    if (!any_described && !any_format) return;
    out.raw("<cols>");
    for (int32_t c = 0; c < each; ++c)
        if (described_column(sheet, c)) write_col(out, sheet, c);
    for (const model::FormatRuns::Run& run : formats) {
        if (!formatted(run) || run.last < each) continue;
        // A run that starts below each is clipped to start at it, so no column is described twice.
        // With each at 4 and a run over columns 2 to 9, columns 2 and 3 get their own col, and the
        // run gives min 5, max 10.
        out.raw("<col min=\"").number(int64_t{std::max(run.first, each)} + 1).raw("\" max=\"").number(int64_t{run.last} + 1);
        out.raw("\" width=\"").fixed(kDefaultColumnWidth, 2).raw("\" style=\"").number(run.format.style).raw("\"/>");
    }
    out.raw("</cols>");
}

void write_protection_and_filter(XmlOut& out, const Sheet& sheet) {
    const model::SheetProperties& p = sheet.properties;
    if (p.is_protected) {
        out.raw("<sheetProtection sheet=\"1\"");
        // Each protection option becomes one attribute named by kProtectionAttributes, in table
        // order.
        for (size_t i = 0; i < model::kProtectionOptions; ++i) out.attribute(model::kProtectionAttributes[i], p.protection[i]);
        // A plain password is hashed. Otherwise a stored hash is kept only when it is four
        // hexadecimal characters; anything else writes no password attribute.
        if (!p.password.empty()) out.raw(" password=\"").raw(legacy_password_hash(p.password)).raw('"');
        else if (p.password_hash.size() == 4 && enc::is_hex_text(p.password_hash))
            out.raw(" password=\"").raw(p.password_hash).raw('"');
        out.raw("/>");
    }
    // An auto filter needs all four corners set; any negative one means there is none.
    if (p.filter[0] >= 0 && p.filter[1] >= 0 && p.filter[2] >= 0 && p.filter[3] >= 0) {
        out.raw("<autoFilter ref=\"").cell_ref(p.filter[0], p.filter[1]).raw(':').cell_ref(p.filter[2], p.filter[3]);
        out.raw("\" />");
    }
}

void append_cell_ref(std::string& text, int32_t row, int32_t column) {
    append_column_letters(text, column);
    // Rows are zero-based in the model and one-based in references.
    text += std::to_string(int64_t{row} + 1);
}

// The sheet's <mergeCells>, or nothing when it has no merged range.
std::string merge_cells_xml(const model::Workbook& book, int32_t sheet_index) {
    // The elements are built as a string so the count is known before the element opens. The
    // template path splices the same text into its kept tail.
    std::string refs;
    int64_t count = 0;
    for (const auto& m : book.merges) {
        if (m.sheet != sheet_index) continue;
        ++count;
        refs += "<mergeCell ref=\"";
        append_cell_ref(refs, m.area.first_row, m.area.first_column);
        refs += ':';
        append_cell_ref(refs, m.area.last_row, m.area.last_column);
        refs += "\"/>";
    }
    // Without merges the result is an empty string, not an empty element.
    if (count == 0) return refs;
    return "<mergeCells count=\"" + std::to_string(count) + "\">" + refs + "</mergeCells>";
}

void write_hyperlinks(XmlOut& out, const Sheet& sheet, const SheetRelationships& rels) {
    bool any = false;
    // Image links alone produce no element, so the list is opened only when some other link
    // exists.
    for (const auto& link : sheet.hyperlinks) any = any || link.kind != model::LinkKind::Image;
    if (!any) return;
    out.raw("<hyperlinks>");
    for (size_t i = 0; i < sheet.hyperlinks.size(); ++i) {
        const model::Hyperlink& link = sheet.hyperlinks[i];
        if (link.kind == model::LinkKind::External) {
            // hyperlink_ids is indexed by the link's place among all the sheet's links, image
            // links included.
            out.raw("<hyperlink ref=\"").cell_ref(link.row, link.column).raw("\" r:id=\"rId").number(rels.hyperlink_ids[i]).raw("\"/>");
        } else if (link.kind == model::LinkKind::Sheet) {
            std::string location = quoted_sheet_name(link.target_sheet) + "!";
            // The target column and row are one-based here: column 2, row 5 gives B5 after the
            // quoted sheet name and its exclamation mark.
            append_column_letters(location, link.target_column - 1);
            location += std::to_string(link.target_row);
            out.raw("<hyperlink ref=\"").cell_ref(link.row, link.column).raw("\" location=\"");
            out.escaped(location, enc::XML_ESCAPE).raw("\" display=\"").escaped(link.target_sheet, enc::XML_ESCAPE).raw("\"/>");
        }
    }
    out.raw("</hyperlinks>");
}

void write_page_setup(XmlOut& out, const Sheet& sheet, const SheetRelationships& rels) {
    const model::PageSetup& page = sheet.properties.page;
    // Margins are held in centimetres and written in inches: 2.5 cm gives 0.984250.
    constexpr double kInchPerCm = 0.3937;
    out.raw("<pageMargins left=\"").fixed(page.margins.left * kInchPerCm, 6);
    out.raw("\" right=\"").fixed(page.margins.right * kInchPerCm, 6);
    out.raw("\" top=\"").fixed(page.margins.top * kInchPerCm, 6);
    out.raw("\" bottom=\"").fixed(page.margins.bottom * kInchPerCm, 6);
    out.raw("\" header=\"").fixed(page.margins.header * kInchPerCm, 6);
    out.raw("\" footer=\"").fixed(page.margins.footer * kInchPerCm, 6).raw("\" />");
    out.raw("<pageSetup paperSize=\"").number(model::paper_number(page.paper)).raw("\" ");
    if (page.fit_width > 0 || page.fit_height > 0) {
        // A fit value given alone leaves the other direction free (0), not one page.
        out.raw("fitToWidth=\"").number(std::max(page.fit_width, 0)).raw("\" ");
        out.raw("fitToHeight=\"").number(std::max(page.fit_height, 0)).raw("\" ");
    } else {
        // Scale is written only when neither fit value is set.
        out.raw("scale=\"").number(page.scale).raw("\" ");
    }
    out.raw("orientation=\"").raw(page.landscape ? "landscape" : "portrait").raw("\" verticalDpi=\"");
    // verticalDpi comes from the print quality, and the element always refers to the printer
    // settings relationship.
    out.number(page.print_quality).raw("\" r:id=\"rId").number(rels.printer_settings_id).raw("\"/>");
}

// The weight some built-in fonts are named with before their style word.
struct FontWeight {
    uint8_t code;
    std::string_view word;
};
// Codes 32 and 33 add the same word; codes not listed add none.
constexpr FontWeight kFontWeights[] = {{31, "ﾍﾋﾞｰ "}, {32, "ﾒﾃﾞｨｳﾑ "}, {33, "ﾒﾃﾞｨｳﾑ "}};

// &"name,style"&size&Kcolour, with &U before it for an underlined font.
std::string font_code(const model::XLS_FONT& font) {
    // The underline code comes before the font-name group. A font with its own name uses it, and
    // others use the name of their built-in code.
    std::string code = (font.style & model::kUnderline) ? "&U&\"" : "&\"";
    code += font.code == model::kOwnFontName ? font.name.view() : font_name(font.code);
    code += ',';
    for (const FontWeight& weight : kFontWeights)
        if (weight.code == font.code) code += weight.word;
    const bool bold = font.style & model::kBold, italic = font.style & model::kItalic;
    // The style word follows any weight word and is one of four, chosen from the bold and italic
    // bits.
    code += bold && italic ? "太字 斜体" : bold ? "太字" : italic ? "斜体" : "標準";
    // The size in its shortest form and the colour in hex follow: size 10.5 gives &10.5.
    code += "\"&" + model::shortest_text(font.size) + "&K" + color_hex(font.color);
    return code;
}

// The left, centre and right sections of one side after their position codes.
std::string header_footer_side(const model::SheetProperties& p, model::HeaderFooterSection first) {
    constexpr std::string_view kPositions[] = {"&L", "&C", "&R"};
    std::string side;
    for (int i = 0; i < 3; ++i) {
        // The three sections of a side are read as consecutive entries from first: left, centre,
        // then right.
        const model::HeaderFooterText& section = p.header_footer[first + i];
        // An empty section is left out together with its position code.
        if (section.text.empty()) continue;
        side += kPositions[i];
        side += font_code(section.font);
        side += section.text;
    }
    return side;
}

void write_header_footer(XmlOut& out, const Sheet& sheet) {
    const std::string header = header_footer_side(sheet.properties, model::kHeaderLeft);
    const std::string footer = header_footer_side(sheet.properties, model::kFooterLeft);
    // Nothing is written when every section of both sides is empty.
    if (header.empty() && footer.empty()) return;
    out.raw("<headerFooter alignWithMargins=\"0\"><oddHeader>").escaped(header, enc::XML_ESCAPE_KEEP_NL);
    out.raw("</oddHeader><oddFooter>").escaped(footer, enc::XML_ESCAPE_KEEP_NL).raw("</oddFooter></headerFooter>");
}

// A break's id is the zero-based index of the row or column it comes before,
// which is also the one-based number of the last one on the page before it.
void write_breaks(XmlOut& out, const Sheet& sheet) {
    int64_t rows = 0;
    // The count is written twice, as count and manualBreakCount, since every break here is manual.
    for (const auto& row : sheet.rows) rows += row.page_break();
    if (rows > 0) {
        out.raw("<rowBreaks count=\"").number(rows).raw("\" manualBreakCount=\"").number(rows).raw("\">");
        for (int32_t r = 0; r < sheet.rows_in_use(); ++r)
            if (sheet.rows[r].page_break()) out.raw("<brk id=\"").number(r).raw("\" max=\"16383\" man=\"1\" />");
        out.raw("</rowBreaks>");
    }
    int64_t columns = 0;
    for (uint8_t option : sheet.column_options) columns += (option & model::kColumnPageBreak) != 0;
    if (columns > 0) {
        out.raw("<colBreaks count=\"").number(columns).raw("\" manualBreakCount=\"").number(columns).raw("\">");
        for (size_t c = 0; c < sheet.column_options.size(); ++c)
            if (sheet.column_options[c] & model::kColumnPageBreak)
                out.raw("<brk id=\"").number(static_cast<int64_t>(c)).raw("\" max=\"1048575\" man=\"1\" />");
        out.raw("</colBreaks>");
    }
}

// A sheet read from a package: what the template wrote around the cells is
// written back as it was, the merged ranges where the template had them.
int write_template_worksheet(XmlOut& out, const model::Workbook& book, const Plan& plan, size_t position,
                             XLS_LOG& log) {
    // Template output writes the kept pieces in schema order. It generates only the dimension,
    // plus views and columns where the template had none.
    const SheetPlan& planned = plan.sheets[position];
    const Sheet& sheet = book.sheets[planned.index];
    const model::PackageSheet& kept = sheet.package;
    out.raw(kXmlDeclaration).raw(with_default_namespace(kept.start_tag));
    out.raw(kept.properties);
    write_dimension(out, sheet);
    if (kept.views.empty()) write_sheet_views(out, sheet, planned.selected);
    else out.raw(kept.views);
    out.raw(kept.format_properties);
    if (kept.columns.empty()) write_cols(out, sheet);
    else out.raw(kept.columns);
    // A failing sheet-data write returns its code at once, and the part stays unfinished.
    if (int rc = write_sheet_data(out, book, sheet, plan, log)) return rc;
    // The merged ranges come from the workbook and tail_with_merges places them within the kept
    // tail.
    out.raw(tail_with_merges(kept.tail, merge_cells_xml(book, planned.index)));
    // The closing tag uses the name taken from the kept start tag.
    out.raw("</").raw(start_tag_name(kept.start_tag)).raw('>');
    return 0;
}

// The drawing of the sheet's objects, that of its notes and controls, and its background picture.
void write_drawing_references(XmlOut& out, const SheetRelationships& rels) {
    // An id of 0 means the sheet has no such relationship.
    if (rels.drawing_id > 0) out.raw("<drawing r:id=\"rId").number(rels.drawing_id).raw("\"/>");
    if (rels.vml_id > 0) out.raw("<legacyDrawing r:id=\"rId").number(rels.vml_id).raw("\"/>");
    if (rels.background_id > 0) out.raw("<picture r:id=\"rId").number(rels.background_id).raw("\" />");
}

}  // namespace

int write_worksheet_part(XmlOut& out, const model::Workbook& book, const Plan& plan, size_t position, XLS_LOG& log) {
    const SheetPlan& planned = plan.sheets[position];
    const Sheet& sheet = book.sheets[planned.index];
    // The template path is taken only when the sheet kept its start tag; other sheets in template
    // mode are written fresh.
    if (plan.settings.template_mode && !sheet.package.start_tag.empty())
        return write_template_worksheet(out, book, plan, position, log);
    out.raw(kXmlDeclaration)
        .raw("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");
    // Form controls stand in a choice that needs the 2010 namespace.
    if (!planned.relationships.control_ids.empty())
        out.raw(" xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\"");
    out.raw('>');
    // The part number, position plus one, supplies the default code name.
    write_sheet_pr(out, sheet, plan.settings, static_cast<int64_t>(position) + 1);
    write_dimension(out, sheet);
    write_sheet_views(out, sheet, planned.selected);
    write_sheet_format_pr(out, sheet);
    write_cols(out, sheet);
    // The calls from here on follow the schema's element order, so moving one makes the part
    // invalid.
    if (int rc = write_sheet_data(out, book, sheet, plan, log)) return rc;
    write_protection_and_filter(out, sheet);
    out.raw(merge_cells_xml(book, planned.index));
    write_conditional_formatting(out, book, plan, planned.index);
    write_data_validations(out, book, planned.index);
    write_hyperlinks(out, sheet, planned.relationships);
    write_page_setup(out, sheet, planned.relationships);
    write_header_footer(out, sheet);
    write_breaks(out, sheet);
    write_drawing_references(out, planned.relationships);
    write_controls(out, plan, position);
    write_table_parts(out, planned.relationships);
    write_sparkline_groups(out, book, planned.index);
    out.raw("</worksheet>");
    return 0;
}

}  // namespace tova::writer
