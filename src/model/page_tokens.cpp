/*
 * Pairs paper codes with paperSize numbers in one table that is read in both directions.
 * paper_number falls back to A4's number for a code missing from the table, whereas paper_code
 * returns nullopt, so an unknown paperSize stays distinguishable.
 */
#include "model/page_tokens.hpp"

namespace tova::model {
namespace {

struct PaperNumber {
    int32_t code;
    int32_t number;
};

// This is paper code 4's number and also the fallback used by paper_number.
constexpr int32_t kA4Number = 9;
constexpr PaperNumber kPapers[] = {
    {0, 4401}, {1, 4403}, {2, 66}, {3, 8}, {4, kA4Number}, {5, 11}, {11, 4410}, {12, 4412},
    {13, 4414}, {14, 12}, {15, 13}, {21, 1}, {22, 5},
};

}  // namespace

int32_t paper_number(int32_t paper_code) {
    for (const PaperNumber& paper : kPapers)
        if (paper.code == paper_code) return paper.number;
    return kA4Number;
}

std::optional<int32_t> paper_code(int64_t paper_number) {
    for (const PaperNumber& paper : kPapers)
        if (paper.number == paper_number) return paper.code;
    return std::nullopt;
}

}  // namespace tova::model
