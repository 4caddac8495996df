// xl/ctrlProps/ctrlProp%d.xml: what the application keeps of a form control
// beside its shape; and how each kind of control is written.
#include "writer/annotation_parts.hpp"

namespace tova::writer {
namespace {

// Lists six control kinds. Each row holds its model kind, the objectType written below, whether
// the kind is labelled, and a fixed run of legacy x: elements. Only the check box and option
// button rows are labelled.
constexpr ControlKind kControlKinds[] = {
    {model::kCheckBox, "Checkbox", "CheckBox", true, "<x:TextVAlign>Center</x:TextVAlign>"},
    {model::kOptionButton, "Radio", "Radio", true, "<x:TextVAlign>Center</x:TextVAlign><x:FirstButton/>"},
    {model::kSpinner, "Spin", "Spin", false,
     "<x:Val>0</x:Val><x:Min>0</x:Min><x:Max>30000</x:Max><x:Inc>1</x:Inc><x:Page>10</x:Page>"},
    {model::kScrollBar, "Scroll", "Scroll", false,
     "<x:Val>0</x:Val><x:Min>0</x:Min><x:Max>100</x:Max><x:Inc>1</x:Inc><x:Page>10</x:Page>"},
    {model::kDropDown, "Drop", "Drop", false,
     "<x:Val>0</x:Val><x:Min>0</x:Min><x:Max>0</x:Max><x:Inc>1</x:Inc><x:Page>10</x:Page><x:Dx>16</x:Dx>"
     "<x:DropStyle>Combo</x:DropStyle><x:DropLines>8</x:DropLines>"},
    {model::kListBox, "List", "List", false,
     "<x:Val>0</x:Val><x:Min>0</x:Min><x:Max>0</x:Max><x:Inc>1</x:Inc><x:Page>10</x:Page><x:Sel>0</x:Sel>"
     "<x:SelType>Single</x:SelType>"},
};

}  // namespace

const ControlKind* control_kind(int32_t kind) {
    // This is a linear search that returns the matching row, or null for a kind the table does not
    // list.
    for (const ControlKind& k : kControlKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

void write_control_properties_part(XmlOut& out, const model::Workbook& book, int32_t index) {
    const model::Control& control = book.controls[index];
    // The lookup is dereferenced directly, so the control at index must have one of the table's
    // kinds.
    const ControlKind& kind = *control_kind(control.kind);
    out.raw(kXmlDeclaration).raw("<formControlPr xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" objectType=\"");
    out.raw(kind.properties_type).raw('"');
    if (kind.labelled) out.raw(" lockText=\"1\"");
    // The attribute is the negation of three_d: a flat control gets noThreeD="1", and a 3-D one
    // gets no attribute.
    if (!control.three_d) out.raw(" noThreeD=\"1\"");
    if (control.checked) out.raw(" checked=\"Checked\"");
    out.raw("/>");
}

}  // namespace tova::writer
