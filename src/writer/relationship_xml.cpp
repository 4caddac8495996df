// The elements every relationships part is made of.
#include "writer/package_parts.hpp"

namespace tova::writer {

// Only opens the root element; the caller writes "</Relationships>" after its entries.
void write_relationships_open(XmlOut& out) {
    out.raw("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
}

// Nothing is escaped, so the type and target must need no XML escaping. The Type is type_base
// followed by type, and the Id is "rId" followed by the number.
void write_relationship(XmlOut& out, int32_t id, std::string_view type_base, std::string_view type,
                        std::string_view target) {
    out.raw("<Relationship Id=\"rId").number(id).raw("\" Type=\"").raw(type_base).raw(type);
    out.raw("\" Target=\"").raw(target).raw("\"/>");
}

}  // namespace tova::writer
