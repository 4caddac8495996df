// Vocabularies of sheet and book statements: yes and no, paper, orientation,
// sheet view and sheet order.
#include "property/vocab_themes.hpp"

namespace tova::vocab {
namespace {

// TRUE maps to 1 and FALSE to 0, and each also has one Japanese spelling.
constexpr VocabWord kYesNo[] = {
    {1, "TRUE", {"する"}},
    {0, "FALSE", {"しない"}},
};

// The codes leave gaps between groups: A sizes take 0 to 5, B sizes 11 to 15, and LETTER and LEGAL
// 21 and 22. Only LETTER and LEGAL carry a Japanese spelling.
constexpr VocabWord kPaperSizes[] = {
    {0, "A0"}, {1, "A1"}, {2, "A2"}, {3, "A3"}, {4, "A4"}, {5, "A5"},
    {11, "B1"}, {12, "B2"}, {13, "B3"}, {14, "B4"}, {15, "B5"},
    {21, "LETTER", {"レター"}}, {22, "LEGAL", {"リーガル"}},
};

constexpr VocabWord kOrientations[] = {
    {0, "PORTRAIT", {"縦"}},
    {1, "LANDSCAPE", {"横"}},
};

constexpr VocabWord kSheetViews[] = {
    {1, "pageLayout", {"ページレイアウト"}},
    {2, "pageBreakPreview", {"改ページプレビュー"}},
};

constexpr VocabWord kSheetOrders[] = {
    {0, "ASC", {"正"}},
    {1, "DESC", {"逆"}},
};

// Orientation shares the paper size's message, and sheet view alone carries no message.
constexpr Vocabulary kSheetVocabularies[] = {
    {Vocab::YesNo, "yes or no", kYesNo, Msg::UnsupportedKeyword},
    {Vocab::PaperSize, "paper size", kPaperSizes, Msg::BadPaper},
    {Vocab::Orientation, "orientation", kOrientations, Msg::BadPaper},
    {Vocab::SheetView, "sheet view", kSheetViews, std::nullopt},
    {Vocab::SheetOrder, "sheet order", kSheetOrders, Msg::UnsupportedKeyword},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const Vocabulary> sheet_vocabularies() { return kSheetVocabularies; }

}  // namespace tova::vocab
