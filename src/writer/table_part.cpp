// xl/tables/table%d.xml: a formatted table, its columns named by its header
// cells, with a filter over it.
#include "writer/annotation_parts.hpp"

namespace tova::writer {
namespace {

// The table style names of each style family, the number following.
constexpr std::string_view kStyleFamilies[] = {"TableStyleLight", "TableStyleMedium", "TableStyleDark"};

// Writes the area as first:last cell references; the table's ref and its autoFilter use the same
// text.
void write_area(XmlOut& out, const XLS_RECT& area) {
    out.cell_ref(area.first_row, area.first_column).raw(':').cell_ref(area.last_row, area.last_column);
}

}  // namespace

void write_table_part(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t index) {
    const model::Table& table = book.tables[index];
    // The table's number comes from the plan, not from its index, and is used for the id, the name
    // and the display name.
    const int32_t number = plan.annotations.table_numbers[index];
    out.raw(kXmlDeclaration).raw("<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"");
    out.number(number).raw("\" name=\"テーブル").number(number).raw("\" displayName=\"テーブル").number(number);
    out.raw("\" ref=\"");
    write_area(out, table.area);
    out.raw("\" totalsRowShown=\"0\"><autoFilter ref=\"");
    write_area(out, table.area);
    out.raw("\"/><tableColumns count=\"").number(static_cast<int64_t>(table.column_names.size())).raw("\">");
    for (size_t i = 0; i < table.column_names.size(); ++i) {
        // Column ids count from 1 in list order.
        out.raw("<tableColumn id=\"").number(static_cast<int64_t>(i) + 1).raw("\" name=\"");
        out.escaped(table.column_names[i], enc::XML_ESCAPE).raw("\"/>");
    }
    // Families 1 to 3 pick Light, Medium or Dark, and any other value falls back to Light. The
    // style number is appended, so family 2 with number 9 gives TableStyleMedium9.
    const size_t family = table.style_family >= 1 && table.style_family <= 3 ? table.style_family - 1 : 0;
    out.raw("</tableColumns><tableStyleInfo name=\"").raw(kStyleFamilies[family]).number(table.style_number);
    out.raw("\" showFirstColumn=\"0\" showLastColumn=\"0\" showRowStripes=\"1\" showColumnStripes=\"0\"/></table>");
}

}  // namespace tova::writer
