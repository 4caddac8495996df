// Drawing objects placed on sheets: pictures, sheet backgrounds, autoshapes and charts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/chart.hpp"
#include "model/styles.hpp"

namespace tova::model {

enum DrawKind : int32_t { kDrawShape = 1, kDrawPicture = 10, kDrawChart = 20, kDrawBackground = 30 };

constexpr uint8_t kNoArrow = 0xFF;
constexpr uint8_t kNoShapeLine = 0xFF;
constexpr uint8_t kNoShadow = 0xFF;
constexpr uint8_t kFlipVertical = 1;
constexpr uint8_t kFlipHorizontal = 2;
constexpr int32_t kSolidFill = 0;
constexpr int32_t kGradientFill = 1;
constexpr int32_t kNoShapeFill = -1;
constexpr int32_t kOpaque = 100;  // a transparency of 100 is the unset value: the fill is opaque

// An autoshape's properties; a new shape copies the book's shape template.
struct Shape {
    int32_t code = 0;            // the preset (model::shape_presets())
    int32_t cx = 1079136;        // extent, EMU
    int32_t cy = 1079136;
    std::string text;            // UTF-8; empty for none
    int32_t font_code = 10;      // the font-name code of the styles
    double font_size = 11;       // points
    uint8_t font_style = 0;      // kItalic, kBold, kUnderline
    ColorRef font_color = rgb(0, 0, 0);
    int32_t text_align = 11;     // tens: 1 top, 2 middle, 3 bottom; units: 1 left, 2 centre, 3 right
    int32_t style_preset = 0;    // 1-6: a theme style
    int32_t accent = 0;          // 1-6: the theme colour of the style
    int32_t effect = 0;          // 1-12: a 3-D preset
    double soft_edge = 0;        // points
    uint8_t flips = 0;           // kFlipVertical, kFlipHorizontal
    double rotation = 0;         // degrees
    double adjust_x = 0, adjust_y = 0;
    double line_width = 2.25;    // points
    ColorRef line_color = rgb(0x38, 0x5D, 0x8A);
    uint8_t line_dash = 0;       // model::line_dashes(), or kNoShapeLine
    int32_t fill_kind = kSolidFill;
    int32_t gradient_path = 0;   // 0 linear, 1 circle, 2 rectangle, 3 shape
    ColorRef fill_color = rgb(0x4F, 0x81, 0xBD);
    ColorRef fill_color2 = rgb(0x89, 0xAA, 0xD3);
    bool scaled = true;
    bool rotate_with_shape = true;
    double gradient_angle = 90;  // degrees
    int32_t transparency = kOpaque;  // percent
    uint8_t head_type = kNoArrow, head_length = 2, head_width = 2;
    uint8_t tail_type = kNoArrow, tail_length = 2, tail_width = 2;
    uint8_t shadow_kind = kNoShadow;  // 1 outer, 2 inner
    ColorRef shadow_color = rgb(0, 0, 0);
    int32_t shadow_transparency = 50;  // percent
    double shadow_blur = 8.5;          // points
    double shadow_distance = 1.0;      // points
    int32_t shadow_angle = 90;         // degrees
    int32_t shadow_align = 32;         // as text_align
};

// A drawing object. Pictures and backgrounds carry a picture, autoshapes a
// shape, charts a chart that spans the cells from its anchor cell to its to-cell.
struct DrawingObject {
    int32_t kind = kDrawPicture;
    int32_t sheet = 0;
    int32_t row = 0;                 // anchor cell, zero-based
    int32_t column = 0;
    int32_t to_row = 0;              // autoshapes: the cell the end lies in; charts: the last cell
    int32_t to_column = 0;
    int32_t image_type = 0;          // 201 BMP ... 207 WMF
    std::vector<unsigned char> bytes;  // a picture handed over in memory
    std::string path;                // a picture read from a file when it is saved
    int32_t width = 0;               // pixels
    int32_t height = 0;
    double scale = 1.0;
    double offset_x = 0.0;           // pictures: in kPictureOffsetEmu; autoshapes: millimetres
    double offset_y = 0.0;
    double end_offset_x = 0.0;       // autoshapes: millimetres inside the end cell
    double end_offset_y = 0.0;
    int32_t hyperlink = -1;          // index into the sheet's hyperlinks, -1 for none
    Shape shape;
    Chart chart;
};

// EMU per unit of a picture's offset.
constexpr double kPictureOffsetEmu = 189750;
// A picture's offset inside its cell: the offset in EMU, divided again by this.
constexpr double kPictureCellOffsetDivisor = 6.838;
constexpr int32_t kEmuPerMillimetre = 36000;

// A picture's extent in EMU: pixels at 96 per inch and 360272 EMU per
// centimetre, times the scale; nothing when it is not a positive number that
// the drawing's integers hold.
std::optional<int32_t> picture_extent(int32_t pixels, double scale);

}  // namespace tova::model
