// The 3-D presets and shadow alignments of autoshapes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "writer/xml_out.hpp"

namespace tova::writer {

// The algn value of a shadow alignment code (tens: 1 top, 2 middle, 3 bottom;
// units: 1 left, 2 centre, 3 right), or nothing for another code.
std::optional<std::string_view> shadow_alignment(int32_t code);

// a:scene3d and a:sp3d of 3-D preset 1-12; nothing for another code.
void write_3d_preset(XmlOut& out, int32_t preset);

}  // namespace tova::writer
