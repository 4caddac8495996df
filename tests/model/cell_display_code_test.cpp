/*
 * Tests how number format ids turn into a value kind and a display code. value_kind_of_format
 * takes a format id and the code a book registered for it. builtin_number_format and
 * builtin_display_code look an id up in the built-in table. display_code_of_cell picks a cell's
 * code from the registered code, then the built-in code, then the cell's kind. Each part is driven
 * by a constant table that the tests walk, so adding a case means adding a row.
 */
#include "model/cell_display_code.hpp"

#include <gtest/gtest.h>

#include "model/display_codes.hpp"

namespace tova::model {
namespace {

// One row per built-in id: the kind value_kind_of_format must give when nothing is registered, and
// the code builtin_display_code must return.
struct BuiltinCase {
    int32_t id;
    ValueKind kind;
    int display_code;
};

// Codes are shared: 5, 8 and 42 all expect 201, and 57 and 58 repeat the kinds and codes of 27 and
// 28.
constexpr BuiltinCase kBuiltins[] = {
    {0, ValueKind::General, 100},      {3, ValueKind::General, 107},      {4, ValueKind::General, 107},
    {5, ValueKind::General, 201},      {8, ValueKind::General, 201},      {9, ValueKind::Percent, 501},
    {14, ValueKind::Date, 302},        {15, ValueKind::Date, 310},        {16, ValueKind::Date, 309},
    {17, ValueKind::Date, 312},        {18, ValueKind::Time, 403},        {19, ValueKind::TimeSeconds, 406},
    {20, ValueKind::Time, 401},        {21, ValueKind::TimeSeconds, 404}, {22, ValueKind::DateTime, 303},
    {27, ValueKind::Date, 334},        {28, ValueKind::Date, 335},        {30, ValueKind::Date, 307},
    {31, ValueKind::Date, 333},        {32, ValueKind::Time, 402},        {33, ValueKind::TimeSeconds, 405},
    {34, ValueKind::Date, 332},        {35, ValueKind::Date, 331},        {42, ValueKind::General, 201},
    {43, ValueKind::General, 107},     {45, ValueKind::TimeSeconds, 407}, {46, ValueKind::TimeSeconds, 407},
    {47, ValueKind::TimeSeconds, 407}, {49, ValueKind::General, 100},     {57, ValueKind::Date, 334},
    {58, ValueKind::Date, 335},        {177, ValueKind::General, 107},    {178, ValueKind::General, 107},
};

TEST(BuiltinNumberFormats, KindsAndDisplayCodes) {
    for (const BuiltinCase& c : kBuiltins) {
        // ASSERT rather than EXPECT, so a missing id stops the test here instead of also failing
        // both checks below for the same id.
        ASSERT_NE(builtin_number_format(c.id), nullptr) << c.id;
        // Passing display::kNone as the registered code leaves the built-in id as the only source
        // of the kind.
        EXPECT_EQ(value_kind_of_format(c.id, display::kNone), c.kind) << c.id;
        EXPECT_EQ(builtin_display_code(c.id), c.display_code) << c.id;
    }
    // Ids between built-ins (23, 26, 59), ids past them (163, 164) and a negative id all have no
    // format and give kNone.
    for (int32_t unknown : {23, 26, 59, 163, 164, -1}) {
        EXPECT_EQ(builtin_number_format(unknown), nullptr) << unknown;
        EXPECT_EQ(builtin_display_code(unknown), display::kNone) << unknown;
    }
}

// A number in a text-formatted cell keeps its value: it is no time.
TEST(BuiltinNumberFormats, TextKeepsNumbers) { EXPECT_EQ(value_kind_of_format(49, 404), ValueKind::General); }

// registered_code is the code a book registered for a format; kind is what value_kind_of_format
// must derive from that code alone.
struct RegisteredCase {
    int registered_code;
    ValueKind kind;
};

constexpr RegisteredCase kRegistered[] = {
    {301, ValueKind::Date},     {302, ValueKind::Date},     {303, ValueKind::DateTime}, {304, ValueKind::DateTime},
    {305, ValueKind::Date},     {316, ValueKind::Date},     {318, ValueKind::DateTime}, {319, ValueKind::Date},
    {320, ValueKind::General},  {335, ValueKind::Date},     {336, ValueKind::General},  {340, ValueKind::Date},
    {343, ValueKind::Date},     {401, ValueKind::DateTime}, {407, ValueKind::DateTime}, {501, ValueKind::Percent},
    {100, ValueKind::General},  {107, ValueKind::General},  {201, ValueKind::General},  {0, ValueKind::General},
};

TEST(ValueKindOfFormat, RegisteredFormatsByTheirDisplayCode) {
    // Id 164 is not built in, so each kind here comes from the registered code only; codes such as
    // 320, 336 and 0 fall back to General.
    for (const RegisteredCase& c : kRegistered)
        EXPECT_EQ(value_kind_of_format(164, c.registered_code), c.kind) << c.registered_code;
    // Built-in ids keep their own kind whatever a book registered for them;
    // the custom ids that older books leave undefined do not.
    EXPECT_EQ(value_kind_of_format(14, 100), ValueKind::Date);
    // Id 178 is General in kBuiltins; with 0 registered it stays General, but a registered 303
    // makes it DateTime, while id 14 stays Date under 100.
    EXPECT_EQ(value_kind_of_format(178, 0), ValueKind::General);
    EXPECT_EQ(value_kind_of_format(178, 303), ValueKind::DateTime);
}

// Inputs to display_code_of_cell (format id, registered code, cell kind) and the code it must
// return.
struct CellCase {
    int32_t id;
    int registered_code;
    CellKind kind;
    int display_code;
};

// Traced order: {3,201} returns the registered 201 over the built-in 107, {3,0} falls back to 107,
// and for id 164 with nothing registered a time-seconds cell gets 404 while decimal and percent
// cells get 0.
constexpr CellCase kCells[] = {
    {164, 335, kDate, 335},          // the book's own code first
    {3, 201, kInteger, 201},         // also over a built-in id
    {3, 0, kInteger, 107},           // then the built-in's code
    {22, 0, kDateTime, 303},
    {0, 0, kInteger, 0},             // a built-in that writes the plain number leaves it to the kind
    {0, 0, kDate, 302},
    {49, 0, kDateTime, 302},
    {1, 0, kTime, 404},
    {164, 0, kTimeSeconds, 404},
    {164, 0, kDecimal, 0},
    {164, 0, kPercent, 0},
};

// The message prints the kind as an int so a failing row can be matched to kCells.
TEST(DisplayCodeOfCell, RegistryThenBuiltinThenKind) {
    for (const CellCase& c : kCells)
        EXPECT_EQ(display_code_of_cell(c.id, c.registered_code, c.kind), c.display_code)
            << "id " << c.id << " registered " << c.registered_code << " kind " << int(c.kind);
}

}  // namespace
}  // namespace tova::model
