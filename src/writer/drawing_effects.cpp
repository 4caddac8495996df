/*
 * Turns a shape's 3-D preset number and shadow alignment code into DrawingML, with no state shared
 * between calls. A table of twelve presets holds each one's camera, light rig, material, bevels,
 * extrusion and contour. write_3d_preset picks a row by its 1-based number and writes a:scene3d
 * followed by a:sp3d, leaving out any attribute whose table value is zero or empty. write_bevel
 * writes a bevel only when the row built it through bevel(). shadow_alignment maps a two-digit
 * code to the algn token that the shape writer puts on an outer shadow.
 */
#include "writer/drawing_effects.hpp"

namespace tova::writer {
namespace {

struct Bevel {
    std::string_view preset;  // empty: the default
    int64_t width = 0, height = 0;
    // This is false by default, so the {} rows write no bevel at all; only bevel() sets it.
    bool present = false;
};

struct Preset3d {
    std::string_view camera;
    int64_t fov, lat, lon, rev;  // fov 0: the camera's own
    std::string_view rig;
    int64_t rig_rev;
    std::string_view material;  // empty: none
    Bevel top, bottom;
    int64_t extrusion, contour;
    bool white_contour;
};

// This marks the bevel as present, so even bevel("", 0, 0) writes a bare element: preset 12's
// bottom bevel comes out as <a:bevelB />.
constexpr Bevel bevel(std::string_view preset, int64_t width, int64_t height) { return {preset, width, height, true}; }

constexpr Preset3d kPresets[] = {
    {"orthographicFront", 0, 0, 0, 0, "soft", 0, "matte", bevel("artDeco", 63500, 63500), {}, 0, 44450, true},
    {"orthographicFront", 0, 0, 0, 0, "balanced", 8700000, "", bevel("", 190500, 38100), {}, 107950, 0, false},
    {"orthographicFront", 0, 0, 0, 0, "contrasting", 7800000, "", bevel("", 139700, 139700), {}, 0, 0, false},
    {"orthographicFront", 0, 0, 0, 0, "glow", 4800000, "matte", bevel("", 127000, 63500), {}, 0, 0, false},
    {"orthographicFront", 0, 0, 0, 0, "contrasting", 1500000, "metal", bevel("", 88900, 88900), {}, 0, 0, false},
    {"orthographicFront", 0, 0, 0, 0, "brightRoom", 600000, "metal", bevel("angle", 38100, 57150), {}, 0, 0, false},
    {"orthographicFront", 0, 0, 0, 0, "glow", 14100000, "softEdge", bevel("artDeco", 127000, 0), {}, 0, 0, false},
    {"orthographicFront", 0, 0, 0, 0, "chilly", 18480000, "clear", bevel("", 0, 63500), {}, 0, 0, false},
    {"perspectiveFront", 3300000, 486000, 19530000, 174000, "harsh", 3000000, "", bevel("angle", 82550, 44450),
     bevel("angle", 82550, 44450), 254000, 19050, true},
    {"perspectiveFront", 2700000, 19086000, 19067999, 3108000, "threePt", 0, "clear", bevel("softRound", 260350, 50800),
     bevel("softRound", 0, 0), 38100, 0, false},
    {"perspectiveFront", 2700000, 20376000, 1938000, 20112001, "soft", 0, "translucentPowder",
     bevel("softRound", 203200, 50800), {}, 0, 0, false},
    {"perspectiveFront", 5100000, 0, 2100000, 0, "flood", 13800000, "plastic", bevel("divot", 82550, 63500),
     bevel("", 0, 0), 107950, 0, false},
};

void write_bevel(XmlOut& out, std::string_view element, const Bevel& b) {
    if (!b.present) return;
    out.raw("<a:").raw(element);
    // A zero width, zero height or empty preset each drops its own attribute; preset 7's top
    // bevel, for example, writes w="127000" prst="artDeco" and no h.
    if (b.width != 0) out.raw(" w=\"").number(b.width).raw('"');
    if (b.height != 0) out.raw(" h=\"").number(b.height).raw('"');
    if (!b.preset.empty()) out.raw(" prst=\"").raw(b.preset).raw('"');
    out.raw(" />");
}

}  // namespace

std::optional<std::string_view> shadow_alignment(int32_t code) {
    // The tens digit gives the row and the units digit the column, so 22 maps to ctr and 31 to bl;
    // codes such as 10, 14 or 0 give nothing, and the caller then leaves algn out.
    switch (code) {
        case 11: return "tl";
        case 12: return "t";
        case 13: return "tr";
        case 21: return "l";
        case 22: return "ctr";
        case 23: return "r";
        case 31: return "bl";
        case 32: return "b";
        case 33: return "br";
        default: return std::nullopt;
    }
}

void write_3d_preset(XmlOut& out, int32_t preset) {
    // Presets are 1-based, so 1 reads kPresets[0]; 0, a negative number or anything above twelve
    // writes nothing.
    if (preset < 1 || preset > static_cast<int32_t>(std::size(kPresets))) return;
    const Preset3d& p = kPresets[preset - 1];
    out.raw("<a:scene3d><a:camera prst=\"").raw(p.camera).raw('"');
    if (p.fov != 0) out.raw(" fov=\"").number(p.fov).raw('"');
    // Only fov is dropped at zero; lat, lon and rev are always written, even when they are 0.
    out.raw("><a:rot lat=\"").number(p.lat).raw("\" lon=\"").number(p.lon).raw("\" rev=\"").number(p.rev);
    // The light rig always points from t, and only its rev comes from the table.
    out.raw("\" /></a:camera><a:lightRig rig=\"").raw(p.rig).raw("\" dir=\"t\"><a:rot lat=\"0\" lon=\"0\" rev=\"");
    out.number(p.rig_rev).raw("\" /></a:lightRig></a:scene3d><a:sp3d");
    if (p.extrusion != 0) out.raw(" extrusionH=\"").number(p.extrusion).raw('"');
    if (p.contour != 0) out.raw(" contourW=\"").number(p.contour).raw('"');
    if (!p.material.empty()) out.raw(" prstMaterial=\"").raw(p.material).raw('"');
    out.raw('>');
    // The DrawingML schema orders sp3d's children as bevelT, bevelB, then contourClr, so these
    // calls must keep this order.
    write_bevel(out, "bevelT", p.top);
    write_bevel(out, "bevelB", p.bottom);
    if (p.white_contour) out.raw("<a:contourClr><a:srgbClr val=\"FFFFFF\" /></a:contourClr>");
    out.raw("</a:sp3d>");
}

}  // namespace tova::writer
