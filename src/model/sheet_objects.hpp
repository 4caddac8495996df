// Objects that sit on a sheet's cells without being drawings: comments,
// formatted tables, sparkline groups and form controls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/styles.hpp"
#include "tova_api.h"

namespace tova::model {

constexpr double kCommentFontSize = 9;

// A note on one cell.
struct Comment {
    int32_t sheet = 0;
    int32_t row = 0;
    int32_t column = 0;
    std::string text;       // UTF-8
    int32_t font_code = kDefaultFontCode;  // a font-name code, or kOwnFontName
    std::string font_name;  // UTF-8, with kOwnFontName
    double font_size = kCommentFontSize;  // points
};

// A formatted table over a rectangle whose first row holds the column names.
struct Table {
    int32_t sheet = 0;
    XLS_RECT area{};
    int32_t style_family = 1;  // 1 light, 2 medium, 3 dark
    int32_t style_number = 1;
    std::vector<std::string> column_names;  // UTF-8, one per column, unique without regard to case
};

enum SparklineKind : int32_t { kSparkLine = 1, kSparkColumn = 2, kSparkWinLoss = 3 };

// Points a sparkline group marks.
enum SparklinePoint : uint32_t {
    kSparkHigh = 1,
    kSparkLow = 2,
    kSparkFirst = 4,
    kSparkLast = 8,
    kSparkNegative = 16,
    kSparkMarkers = 32,
};

// The colours of a sparkline group, in the order of SparklineGroup::colors.
enum SparklineColor : size_t {
    kSparkSeriesColor,
    kSparkAxisColor,
    kSparkHighColor,
    kSparkLowColor,
    kSparkNegativeColor,
    kSparkFirstColor,
    kSparkLastColor,
    kSparkMarkersColor,
    kSparkColors,
};

// One sparkline: the cell it is drawn in and the cells it shows.
struct Sparkline {
    int32_t row = 0;
    int32_t column = 0;
    std::string data_sheet;  // the name of the sheet the data are on
    XLS_RECT data{};
};

// Sparklines made by one statement, drawn alike.
struct SparklineGroup {
    int32_t sheet = 0;
    int32_t kind = kSparkLine;
    uint32_t points = 0;  // SparklinePoint bits
    // Palette colours: blue series, automatic axis, the marked points each in a colour of its own.
    std::array<ColorRef, kSparkColors> colors{ColorRef{25}, ColorRef{0},  ColorRef{11}, ColorRef{15},
                                              ColorRef{21}, ColorRef{23}, ColorRef{22}, ColorRef{26}};
    std::vector<Sparkline> sparklines;
};

enum ControlKind : int32_t {
    kCheckBox = 1,
    kOptionButton = 2,
    kSpinner = 3,
    kScrollBar = 4,
    kDropDown = 5,
    kListBox = 6,
};

// A form control at a cell; a new one copies the book's control template.
struct Control {
    int32_t kind = kCheckBox;
    int32_t sheet = 0;
    int32_t row = 0;
    int32_t column = 0;
    double offset_x = 0;  // pixels from the cell's corner
    double offset_y = 0;
    int32_t width = 100;  // pixels
    int32_t height = 50;
    int32_t rotation = 0;  // degrees
    std::string text;      // the label, UTF-8
    bool checked = false;
    bool three_d = false;  // shaded as the application's 3-D controls, else flat
};

}  // namespace tova::model
