// docProps/custom.xml: the one custom property of a book marked as final.
#include "writer/package_parts.hpp"

namespace tova::writer {

void write_custom_part(XmlOut& out, const model::Workbook&, const Plan&) {
    out.raw(kXmlDeclaration)
        .raw("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
             "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">")
        .raw("<property fmtid=\"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}\" pid=\"2\" name=\"_MarkAsFinal\">"
             "<vt:bool>true</vt:bool></property>")
        .raw("</Properties>");
}

}  // namespace tova::writer
