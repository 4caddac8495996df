/*
 * Checks the number side of display text. DecimalNumber parses decimal text into an exact value
 * with a normalised text form. raw_number_text writes a double as the shortest digits that read
 * back to it. number_text applies a display code's separators, yen sign and decimal places, and
 * percent_text scales a fraction by 100. format_for_display picks among these, or date text, by
 * cell kind. The cases use exact decimal inputs, so the rounding seen here is decimal rounding,
 * not binary.
 */
#include "model/display_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/display_text.hpp"
#include "platform/encoding.hpp"

namespace tova::model {
namespace {

// Fails the test when the text does not parse, and returns a default DecimalNumber so the calling
// case can still run.
DecimalNumber parsed(const char* text) {
    std::optional<DecimalNumber> number = DecimalNumber::parse(text);
    EXPECT_TRUE(number.has_value()) << text;
    return number.value_or(DecimalNumber{});
}

struct ParseCase {
    const char* text;
    const char* normalised;  // nullptr: not a number
};

// A number with a point or an exponent keeps at least one place ("12.000000" gives "12.0", "5."
// gives "5.0"), while a plain integer stays integral ("007" gives "7"). An exponent is written
// out: "1.5e3" gives "1500.0". Negative zero becomes "0.0". Leading spaces, "nan", a lone sign or
// point, a doubled sign and an exponent of 401 are refused.
constexpr ParseCase kParses[] = {
    {"0.500000", "0.5"},   {"12.000000", "12.0"}, {"007", "7"},          {"-0.250000", "-0.25"},
    {"-0.000", "0.0"},     {"+3", "3"},           {".5", "0.5"},         {"5.", "5.0"},
    {"1.5e3", "1500.0"},   {"15E-3", "0.015"},    {"1e+2", "100"},       {"-1234.5e-1", "-123.45"},
    {"", nullptr},         {"-", nullptr},        {".", nullptr},        {"1.2.3", nullptr},
    {"12abc", nullptr},    {"1e", nullptr},       {"1e+-2", nullptr},    {"1e401", nullptr},
    {" 1", nullptr},       {"nan", nullptr},
};

TEST(DecimalNumber, ParsesAndNormalises) {
    for (const ParseCase& c : kParses) {
        std::optional<DecimalNumber> number = DecimalNumber::parse(c.text);
        if (c.normalised == nullptr) {
            EXPECT_FALSE(number.has_value()) << c.text;
        } else {
            ASSERT_TRUE(number.has_value()) << c.text;
            EXPECT_EQ(number->text(), c.normalised) << c.text;
        }
    }
}

TEST(DecimalNumber, ExactIntegersAndShortestDoubles) {
    // Integers are exact: the int64 minimum, and 2^53 + 1, which a double could not hold.
    EXPECT_EQ(DecimalNumber::of(std::numeric_limits<int64_t>::min()).text(), "-9223372036854775808");
    EXPECT_EQ(DecimalNumber::of(int64_t{9007199254740993}).text(), "9007199254740993");
    EXPECT_EQ(raw_number_text(0.1234567), "0.1234567");
    EXPECT_EQ(raw_number_text(0.1 + 0.2), "0.30000000000000004");
    // Integral doubles still get ".0", and huge or tiny values are written out in full with no
    // exponent. NaN and infinity give "#NUM!".
    EXPECT_EQ(raw_number_text(12), "12.0");
    EXPECT_EQ(raw_number_text(-0.0), "0.0");
    EXPECT_EQ(raw_number_text(1e300), "1" + std::string(300, '0') + ".0");
    EXPECT_EQ(raw_number_text(5e-324), "0." + std::string(323, '0') + "5");
    EXPECT_EQ(raw_number_text(std::nan("")), "#NUM!");
    EXPECT_EQ(raw_number_text(-std::numeric_limits<double>::infinity()), "#NUM!");
    // Each text must read back through stod to the identical double.
    for (double value : {0.1, 1.0 / 3, 123456.789e-12, 9.87654321e18, 2.5e-7})
        EXPECT_EQ(std::stod(raw_number_text(value)), value) << value;
}

struct NumberCase {
    const char* number;
    int code;
    int decimals;
    const char* text;  // UTF-8
};

// Decimals -1 keeps every digit. Decimals 0 also keeps the fraction ("0.25"). Rounding is done on
// the exact decimal text, so "1.005" to 2 places gives "1.01", and a negative that rounds to zero
// keeps its sign ("-0.00").
constexpr NumberCase kNumbers[] = {
    {"1234567", 107, -1, "1,234,567"},
    {"999", 107, -1, "999"},
    {"1000", 108, -1, "1,000"},
    {"0", 107, 0, "0"},
    {"-1234.500000", 107, 2, "-1,234.50"},
    {"-1234.500000", 107, -1, "-1,234.5"},
    {"-0.500000", 107, 1, "-0.5"},
    {"12", 107, 2, "12.00"},
    {"0.25", 107, 0, "0.25"},
    {"0.1234567", 107, -1, "0.1234567"},
    // Rounding carries into the integer digits and across the separators.
    {"0.996", 107, 2, "1.00"},
    {"1234.996", 107, 2, "1,235.00"},
    {"999999.995", 107, 2, "1,000,000.00"},
    {"-999.95", 107, 1, "-1,000.0"},
    {"1.005", 107, 2, "1.01"},
    {"1.004", 107, 2, "1.00"},
    {"-0.001", 107, 2, "-0.00"},
    // Beyond 64 bits.
    {"18446744073709551616", 107, -1, "18,446,744,073,709,551,616"},
    {"1e30", 107, 2, "1,000,000,000,000,000,000,000,000,000,000.00"},
    {"-99999999999999999999.999", 107, 2, "-100,000,000,000,000,000,000.00"},
    // The yen sign, thousands and the other codes.
    {"1234", 201, -1, "¥1,234"},
    {"-1234.5", 200, 0, "¥-1,234.5"},
    {"1234.567", 205, 2, "¥1,234.57"},
    {"1234", 900, 2, ""},
    {"3.140000", 100, 2, "3.14"},
    {"3.140000", 0, 2, "3.14"},
    {"12.000000", 501, -1, "12.0"},
    {"1234567", 302, -1, "1234567"},
};

TEST(NumberText, CodesDecimalsAndCarry) {
    for (const NumberCase& c : kNumbers)
        EXPECT_EQ(number_text(parsed(c.number), c.code, c.decimals, enc::kUtf8), c.text)
            << c.number << " code " << c.code << " decimals " << c.decimals;
}

TEST(NumberText, YenSignInTheRequestedCharacterSet) {
    // Shift JIS and EUC-JP write a backslash byte where UTF-8 writes the yen sign itself.
    EXPECT_EQ(number_text(parsed("1234"), 201, -1, enc::kShiftJis), "\\1,234");
    EXPECT_EQ(number_text(parsed("1234"), 201, -1, enc::kEucJp), "\\1,234");
    EXPECT_EQ(number_text(parsed("1234"), 201, -1, enc::kUtf8), "\xC2\xA5" "1,234");
}

TEST(NumberText, PlacesAreBounded) {
    // Places are capped at 400: 1.5 gets 399 more zeros, and 50% gets 400 zeros after the point.
    EXPECT_EQ(number_text(parsed("1.5"), 107, std::numeric_limits<int>::max(), enc::kUtf8), "1.5" + std::string(399, '0'));
    EXPECT_EQ(percent_text(parsed("0.5"), std::numeric_limits<int>::max()), "50." + std::string(400, '0') + "%");
}

struct PercentCase {
    const char* fraction;
    int decimals;
    const char* text;
};

// Scaling by 100 is exact, so 0.001234 gives 0.1234% with no binary error. Decimals -1 keeps at
// least one place (25.0%), and 0.125 to 0 places rounds half up to 13%.
constexpr PercentCase kPercents[] = {
    {"0.25", -1, "25.0%"},  {"0.25", 0, "25%"},      {"0.25", 2, "25.00%"},    {"0.145", -1, "14.5%"},
    {"0.125", 0, "13%"},    {"0.99996", 2, "100.00%"}, {"-0.0001", 1, "-0.0%"}, {"12", -1, "1200.0%"},
    {"0.001234", -1, "0.1234%"},
};

TEST(PercentText, ScaledExactlyAndRounded) {
    for (const PercentCase& c : kPercents)
        EXPECT_EQ(percent_text(parsed(c.fraction), c.decimals), c.text) << c.fraction << " " << c.decimals;
}

struct DisplayCase {
    CellKind kind;
    // CellNumber holds either an int64 or a double. Integer cells use the first, so 2^53 + 1 stays
    // exact.
    CellNumber value;
    DisplayFormat format;
    const char* text;
};

TEST(FormatForDisplay, ByKind) {
    const double nan = std::nan("");
    const DisplayCase cases[] = {
        {kInteger, int64_t{1234567}, {}, "1234567"},
        {kInteger, int64_t{9007199254740993}, {.number_code = 107}, "9,007,199,254,740,993"},
        {kDecimal, 0.1234567, {}, "0.1234567"},
        {kDecimal, 12.0, {}, "12.0"},
        {kDecimal, 1234.996, {.number_code = 201, .decimals = 2, .charset = enc::kUtf8}, "¥1,235.00"},
        {kDecimal, 1.8446744073709552e19, {.number_code = 107}, "18,446,744,073,709,552,000"},
        {kDecimal, nan, {.number_code = 107}, "#NUM!"},
        {kDecimal, std::numeric_limits<double>::infinity(), {}, "#NUM!"},
        {kPercent, 0.25, {}, "25.0%"},
        {kPercent, 0.25, {.decimals = 2}, "25.00%"},
        {kDate, 44990.0, {.charset = enc::kUtf8}, "2023/3/5"},
        {kDate, 44990.0, {.date_code = 335, .charset = enc::kUtf8}, "令和5年3月5日"},
        {kDate, 43528.0, {.date1904 = true}, "2023/3/5"},
        {kTimeSeconds, 0.5, {.date_code = 406}, "12:00:00 PM"},
        {kDate, nan, {}, "1900/1/1"},
        {kLiteralText, 1.0, {}, ""},
        {kSharedString, 1.0, {}, ""},
        {kEmpty, 1.0, {}, ""},
    };
    for (const DisplayCase& c : cases) EXPECT_EQ(format_for_display(c.kind, c.value, c.format), c.text) << c.text;
}

}  // namespace
}  // namespace tova::model
