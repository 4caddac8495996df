// xl/workbook.xml: the sheets in package order, the window, the names of the
// auto filters, print areas and print titles, the book's defined names, and
// the calculation settings.
#include "writer/legacy_password.hpp"
#include "writer/package_parts.hpp"

namespace tova::writer {
namespace {

void write_file_sharing(XmlOut& out, const model::Workbook& book, const SaveSettings& settings) {
    if (book.write_password.empty()) return;
    out.raw("<fileSharing userName=\"").escaped(settings.creator, enc::XML_ESCAPE);
    out.raw("\" reservationPassword=\"").raw(legacy_password_hash(book.write_password)).raw("\"/>");
}

// Without the backup attribute the element keeps the space before it.
void write_workbook_pr(XmlOut& out, const SaveSettings& settings) {
    out.raw(settings.backup ? "<workbookPr backupFile=\"1\" defaultThemeVersion=\"124226\"/>"
                            : "<workbookPr  defaultThemeVersion=\"124226\"/>");
}

void write_book_views(XmlOut& out, const Plan& plan) {
    const SaveSettings& settings = plan.settings;
    out.raw("<bookViews><workbookView xWindow=\"").number(settings.window_x);
    out.raw("\" yWindow=\"").number(settings.window_y);
    out.raw("\" windowWidth=\"").number(settings.window_width);
    out.raw("\" windowHeight=\"").number(settings.window_height).raw('"');
    if (plan.active_sheet > 0) out.raw(" activeTab=\"").number(static_cast<int64_t>(plan.active_sheet)).raw('"');
    out.raw("/></bookViews>");
}

void write_sheets(XmlOut& out, const model::Workbook& book, const Plan& plan) {
    out.raw("<sheets>");
    for (size_t i = 0; i < plan.sheets.size(); ++i) {
        const SheetPlan& sheet = plan.sheets[i];
        const int64_t number = static_cast<int64_t>(i) + 1;
        out.raw("<sheet name=\"").escaped(book.sheets[sheet.index].name, enc::XML_ESCAPE);
        out.raw("\" sheetId=\"").number(number).raw("\" r:id=\"rId").number(number).raw('"');
        if (sheet.hidden) out.raw(" state=\"hidden\"");
        out.raw("/>");
    }
    out.raw("</sheets>");
}

// Each sheet's names, in the order of the names: a sheet's auto filter range
// (hidden, as the application keeps it; readers find the filter by it) and its print titles.
struct SheetName {
    std::string_view element;  // the start tag up to the sheet's index
    std::string SheetPlan::*reference;
};
constexpr SheetName kSheetNames[] = {
    {"<definedName name=\"_xlnm._FilterDatabase\" hidden=\"1\" localSheetId=\"", &SheetPlan::filter_range},
    {"<definedName name=\"_xlnm.Print_Area\" localSheetId=\"", &SheetPlan::print_area},
    {"<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"", &SheetPlan::print_titles},
};

// The sheets' own names, then the workbook-wide names of the book.
void write_defined_names(XmlOut& out, const Plan& plan) {
    bool open = false;
    auto open_once = [&] {
        if (!open) out.raw("<definedNames>");
        open = true;
    };
    for (const SheetName& name : kSheetNames)
        for (size_t i = 0; i < plan.sheets.size(); ++i) {
            const std::string& reference = plan.sheets[i].*name.reference;
            if (reference.empty()) continue;
            open_once();
            out.raw(name.element).number(static_cast<int64_t>(i)).raw("\">");
            out.escaped(reference, enc::XML_ESCAPE).raw("</definedName>");
        }
    for (const PlannedName& name : plan.names) {
        if (name.reference.empty()) continue;
        open_once();
        out.raw("<definedName name=\"").escaped(name.name, enc::XML_ESCAPE).raw("\">");
        out.escaped(name.reference, enc::XML_ESCAPE).raw("</definedName>");
    }
    if (open) out.raw("</definedNames>");
}

// The older id makes the application recalculate every formula when it opens the file.
void write_calc_pr(XmlOut& out, const SaveSettings& settings) {
    out.raw(settings.recalculate ? "<calcPr calcId=\"145621\"/>" : "<calcPr calcId=\"114210\"/>");
}

}  // namespace

void write_workbook_part(XmlOut& out, const model::Workbook& book, const Plan& plan) {
    out.raw(kXmlDeclaration)
        .raw("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
    out.raw("<fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4506\"/>");
    write_file_sharing(out, book, plan.settings);
    write_workbook_pr(out, plan.settings);
    write_book_views(out, plan);
    write_sheets(out, book, plan);
    write_defined_names(out, plan);
    write_calc_pr(out, plan.settings);
    out.raw("</workbook>");
}

}  // namespace tova::writer
