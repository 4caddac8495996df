// What a sheet's part leaves out of the model is told whole: past the most
// entries kept one by one, and for a list of places too long to keep, one
// entry of the kind covers every cell; a list of places is never cut.
#include "model/package_sheet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tova::model {
namespace {

using LeftOut = PackageSheet::LeftOut;

struct Call {
    std::string what, cells, kind;
};

// `count` calls naming a cell each: "C1", "C2", ...
std::vector<Call> cells_one_by_one(const std::string& what, size_t count) {
    std::vector<Call> calls;
    for (size_t n = 1; n <= count; ++n) calls.push_back({what, "C" + std::to_string(n), {}});
    return calls;
}

// "B3 B4 ... B<last>": a cut at 255 bytes of B3:B120 ends inside B68, as "B6".
std::string places_to(int last) {
    std::string places = "B3";
    for (int row = 4; row <= last; ++row) places += " B" + std::to_string(row);
    return places;
}

struct Case {
    const char* name;
    std::vector<Call> calls;
    std::vector<LeftOut> last;  // the sheet's last entries
    size_t size;                // how many entries the sheet keeps
};

TEST(PackageSheetLeftOut, EveryEntryIsToldAndNoPlaceListIsCut) {
    const std::string every(PackageSheet::kEveryCell);
    std::vector<Call> many = cells_one_by_one("data validation", 300);
    many.push_back({"print options", "", ""});
    many.push_back({"name Totals of the sheet", "", "names of the sheet"});
    many.push_back({"name Rates of the sheet", "", "names of the sheet"});
    many.push_back({"data validation", "D7", ""});
    const std::string kept_whole = places_to(67);
    const std::string too_long = places_to(120);
    ASSERT_LE(kept_whole.size(), PackageSheet::kMaxLeftOutCells);
    ASSERT_GT(too_long.size(), PackageSheet::kMaxLeftOutCells);

    const Case cases[] = {
        {"a list of places within the bound", {{"data validation", kept_whole, ""}}, {{"data validation", kept_whole}}, 1},
        {"a list of places beyond the bound", {{"data validation", too_long, ""}}, {{"data validation", every}}, 1},
        {"one entry of the kind past the cap, and the sheet's own settings as they are",
         many,
         {{"data validation", "C256"}, {"data validation", every}, {"print options", ""}, {"names of the sheet", ""}},
         PackageSheet::kMaxLeftOut + 3},
        {"the same entry once", {{"link", "A1", ""}, {"link", "A1", ""}, {"link", "A2", ""}}, {{"link", "A2"}}, 2},
    };
    for (const Case& c : cases) {
        PackageSheet sheet;
        for (const Call& call : c.calls) sheet.leave_out(call.what, call.cells, call.kind);
        ASSERT_EQ(sheet.left_out.size(), c.size) << c.name;
        const std::vector<LeftOut> last(sheet.left_out.end() - static_cast<std::ptrdiff_t>(c.last.size()), sheet.left_out.end());
        EXPECT_EQ(last, c.last) << c.name;
    }
}

}  // namespace
}  // namespace tova::model
