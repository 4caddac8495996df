// Display texts judged by LibreOffice: a book of (value, format) pairs is
// exported to CSV as shown, and each text must equal ours, except where our
// display codes write a value differently on purpose (each listed with why).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/cell_display_code.hpp"
#include "model/display_text.hpp"
#include "model/number_format_kind.hpp"
#include "model/serial_date.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tova::model {
namespace {

// When office is set, LibreOffice's text is expected to equal it and ours to differ from it, with
// reason printed if that fails.
struct PeerCase {
    double value;
    const char* format;  // UTF-8
    int decimals = -1;
    bool date1904 = false;
    const char* office = nullptr;  // LibreOffice's text where ours differs on purpose
    const char* reason = nullptr;
};

// Ignores the conversion status, so a date that fails to convert gives serial 0.
double serial(int32_t year, int32_t month, int32_t day) {
    double out = 0;
    tob_date_to_serial({year, month, day, 0, 0, 0}, out);
    return out;
}

const double kSunday = 44990 + 50829.0 / 86400;  // 2023-03-05 14:07:09
constexpr const char* kEraDate = R"([$-411]ggge"年"m"月"d"日")";

// A case's position in this vector is the key its LibreOffice text comes back under, so the cases
// are matched by order.
std::vector<PeerCase> peer_cases() {
    std::vector<PeerCase> cases = {
        {kSunday, "yyyy/m/d"},
        {kSunday, "yyyy/m/d h:mm"},
        {kSunday, R"(yyyy/m/d\ h:mm;@)"},
        {kSunday, "m/d/yy"},
        {kSunday, "mm/dd/yy"},
        {kSunday, "d-mmm"},
        {kSunday, "d-mmm-yy"},
        {kSunday, "dd-mmm-yy"},
        {kSunday, "mmm-yy"},
        {kSunday, "mmmm-yy"},
        {kSunday, "mmmmm-yy"},
        {kSunday, "mmmmm"},
        {kSunday, "m/d"},
        {kSunday, "d"},
        {kSunday, "dddd"},
        {kSunday, "ddd"},
        {kSunday, "[$-411]aaaa"},
        {kSunday, "[$-411]aaa"},
        {kSunday, R"(yyyy"年"m"月"d"日")"},
        {kSunday, R"(yyyy"年"m"月")"},
        {kSunday, R"(m"月"d"日")"},
        {kSunday, R"(m"月")"},
        {kSunday, R"(h"時"mm"分"ss"秒")"},
        {kSunday, "h:mm:ss"},
        {kSunday, "h:mm:ss AM/PM"},
        {kSunday, "h:mm"},
        {kSunday, "mm:ss"},
        {kSunday, kEraDate},
        {kSunday, R"([$-411]ge\.m\.d)"},
        {0.5, "h:mm:ss AM/PM"},
        {0, "h:mm:ss AM/PM"},
        {serial(1912, 7, 29), kEraDate},
        {serial(1926, 12, 24), kEraDate},
        {serial(1989, 1, 7), kEraDate},
        {serial(2019, 4, 30), kEraDate},
        {serial(2019, 4, 30), "[$-411]ge.m.d"},
        {serial(2020, 5, 1), kEraDate},
        {serial(1912, 7, 30), kEraDate},
        {serial(1926, 12, 25), kEraDate},
        {serial(1989, 1, 8), kEraDate},
        {serial(2019, 5, 1), kEraDate},
        {serial(2019, 5, 1), "[$-411]ge.m.d"},
        {serial(2020, 5, 1), "[$-411]ge.m.d"},
        {1234567, "#,##0"},
        {1234.996, "#,##0.00", 2},
        {0.996, "#,##0.00", 2},
        {-1234.5, "#,##0.00", 2},
        {999999.995, "#,##0.00", 2},
        {1234, R"("¥"#,##0)"},
        {1234.567, R"("¥"#,##0.00)", 2},
        {0.1234, "0.00%", 2},
        {0.125, "0%", 0},
        {0.1234567, "General"},
        {3.14, "General"},
        {3.14, "0.00;[Red]-0.00"},
        {5, R"("")"},
        {5, ";;;"},
        {0, "yyyy/m/d", -1, true},
        {serial(2023, 3, 5) - 1462, "yyyy/m/d", -1, true},
        {serial(2019, 5, 1) - 1462 + 365, kEraDate, -1, true},
        // Where our codes write a value their own way.
        {kSunday, "yyyy/m/d h:mm AM/PM", -1, false, "2023/3/5 2:07 PM", "12-hour hours are written with two digits"},
        {kSunday, "h:mm AM/PM", -1, false, "2:07 PM", "12-hour hours are written with two digits"},
        {kSunday, R"(h"時"mm"分")", -1, false, "14時07分", "the minutes of 時分 are written without a zero"},
        {0.999999, "h:mm:ss", -1, false, "23:59:59", "seconds are rounded, so this is hour 24 of its day"},
        {1234.5, "#,##0", 0, false, "1,235", "decimals 0 keeps the fraction, as below 0"},
        {1234, R"(\$#,##0)", -1, false, "$1,234", "currency codes write the yen sign"},
        {1.5, "0.00", -1, false, "1.50", "formats without separators write the plain number"},
        {kSunday, "yyyy-mm-dd", -1, false, "2023-03-05", "other date layouts are written as yyyy/m/d"},
        {kSunday, "yyyy/mm/dd hh:mm:ss", -1, false, "2023/03/05 14:07:09", "other date layouts are written as yyyy/m/d"},
        {12, "General", -1, false, "12", "the plain text of a decimal keeps one place"},
        {7, "[Magenta]0", -1, false, "7", "the plain text of a decimal keeps one place"},
        {1.8446744073709552e19, "#,##0.00", 2, false, "18,446,744,073,709,600,000.00",
         "numbers keep the 17 digits that read back to their double"},
    };
    return cases;
}

// Every kind but General has its own cell kind. General falls through to kDecimal.
CellKind cell_kind_of(ValueKind kind) {
    switch (kind) {
        case ValueKind::Percent: return kPercent;
        case ValueKind::Date: return kDate;
        case ValueKind::DateTime: return kDateTime;
        case ValueKind::Time: return kTime;
        case ValueKind::TimeSeconds: return kTimeSeconds;
        case ValueKind::General: break;
    }
    return kDecimal;
}

// A format the book defines for itself, as a reader registers it.
std::string our_text(const PeerCase& c) {
    constexpr int32_t kCustomId = 164;
    // The code from classify_number_format is passed as both the number code and the date code, so
    // format_for_display takes whichever one the kind uses.
    const int code = classify_number_format(c.format, enc::kUtf8);
    const CellKind kind = cell_kind_of(value_kind_of_format(kCustomId, code));
    return format_for_display(kind, c.value, {code, code, c.decimals, enc::kUtf8, c.date1904});
}

std::map<int, std::string> office_texts(const std::vector<PeerCase>& cases, const std::string& dir) {
    const std::string path = dir + "/cases.tsv";
    std::ofstream out(path);
    // Seventeen significant digits make each double read back exactly on the other side.
    out.precision(17);
    for (const PeerCase& c : cases) out << c.value << '\t' << c.format << '\t' << (c.date1904 ? 1904 : 1900) << '\n';
    out.close();
    test::CommandResult result = test::office_shown(dir, path);
    // Status 77 gives an empty map, which the test treats as a skip. Any other non-zero status
    // fails.
    if (result.status == 77) return {};
    EXPECT_EQ(result.status, 0) << result.output;
    std::map<int, std::string> texts;
    std::istringstream lines(result.output);
    // Each output line is "index<TAB>text". Lines without a tab are ignored, and a missing index
    // fails the test later.
    for (std::string line; std::getline(lines, line);) {
        size_t tab = line.find('\t');
        if (tab != std::string::npos) texts[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
    }
    return texts;
}

TEST(DisplayPeer, LibreOfficeShowsTheSameTexts) {
    const std::string dir = test::make_scratch_dir("display-peer");
    const std::vector<PeerCase> cases = peer_cases();
    const std::map<int, std::string> office = office_texts(cases, dir);
    // The scratch directory is removed before a possible skip, so no return path leaves it behind.
    std::filesystem::remove_all(dir);
    if (office.empty()) GTEST_SKIP() << "LibreOffice or openpyxl is missing";
    for (size_t i = 0; i < cases.size(); ++i) {
        const PeerCase& c = cases[i];
        const auto found = office.find(static_cast<int>(i));
        ASSERT_NE(found, office.end()) << c.format;
        if (c.office == nullptr) {
            EXPECT_EQ(our_text(c), found->second) << c.value << " " << c.format;
        } else {
            EXPECT_EQ(found->second, c.office) << c.value << " " << c.format;
            // For a deliberate difference, LibreOffice must still show the recorded text, and ours
            // must not match it.
            EXPECT_NE(our_text(c), found->second) << c.value << " " << c.format << ": " << c.reason;
        }
    }
}

}  // namespace
}  // namespace tova::model
