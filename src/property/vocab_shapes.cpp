// Vocabularies of drawing objects: autoshape lines, arrows, kinds, effects,
// fills, shadows and turns, and form controls.
#include "property/vocab_themes.hpp"

namespace tova::vocab {
namespace {

// NONE maps to kNoLine (0xFF), away from the dash codes 0-7. "実線" also appears among the border
// styles with code 1, but that is a separate vocabulary.
constexpr VocabWord kLineDashes[] = {
    {0, "SOLID", {"実線"}},
    {1, "SYSDOT", {"点線", "丸点線"}},
    {2, "SYSDASH", {"角点線"}},
    {3, "DASH", {"破線"}},
    {4, "DASHDOT", {"一点鎖線"}},
    {5, "LGDASH", {"長破線"}},
    {6, "LGDASHDOT", {"長鎖線"}},
    {7, "LGDASHDOTDOT", {"長二点鎖線"}},
    {kNoLine, "NONE", {"なし"}},
};

// The codes run 1 to 4. This vocabulary has no invalid message, so an unknown word falls back to a
// default.
constexpr VocabWord kArrowHeads[] = {
    {1, "ARROW", {"矢印"}},
    {2, "TRIANGLE", {"三角"}},
    {3, "DIAMOND", {"四角"}},
    {4, "OVAL", {"丸"}},
};

// "中" here gives 2, while the alignment vocabulary reads the same word as 22; the vocabulary id
// decides which table is searched.
constexpr VocabWord kArrowSizes[] = {
    {1, "SMALL", {"小"}},
    {2, "MEDIUM", {"中"}},
    {3, "LARGE", {"大"}},
};

// The Japanese word names the shape in its default display name.
constexpr VocabWord kAutoshapes[] = {
    {101, "line", {"直線"}},
    {201, "triangle", {"二等辺三角形"}},
    {301, "rectangle", {"四角"}},
    {302, "textbox", {"テキストボックス"}},
    {303, "textbox2", {"縦書きテキストボックス"}},
    {401, "ellipse", {"楕円"}},
    {501, "rightArrow", {"右矢印"}},
    {502, "leftArrow", {"左矢印"}},
    {503, "upArrow", {"上矢印"}},
    {504, "downArrow", {"下矢印"}},
    {505, "leftRightArrow", {"左右矢印"}},
    {506, "upDownArrow", {"上下矢印"}},
    {507, "quadArrow", {"四方向矢印"}},
    {508, "leftRightUpArrow", {"三方向矢印"}},
    {509, "bentArrow", {"曲折矢印"}},
    {510, "uturnArrow", {"Uターン矢印", "Ｕターン矢印"}},
    {511, "leftUpArrow", {"二方向矢印"}},
    {512, "bentUpArrow", {"屈折矢印"}},
    {513, "curvedRightArrow", {"右カーブ矢印"}},
    {514, "curvedLeftArrow", {"左カーブ矢印"}},
    {515, "curvedUpArrow", {"上カーブ矢印"}},
    {516, "curvedDownArrow", {"下カーブ矢印"}},
    {517, "circularArrow", {"環状矢印"}},
    {521, "bracePair", {"中かっこ"}},
    {522, "bracketPair", {"大かっこ"}},
    {523, "leftBrace", {"左中かっこ"}},
    {524, "rightBrace", {"右中かっこ"}},
    {525, "leftBracket", {"左大かっこ"}},
    {526, "rightBracket", {"右大かっこ"}},
    {531, "wedgeRectCallout", {"四角形吹き出し"}},
    {532, "wedgeRoundRectCallout", {"角丸四角形吹き出し"}},
    {533, "wedgeEllipseCallout", {"円形吹き出し"}},
    {534, "cloudCallout", {"雲形吹き出し"}},
    {701, "heart", {"ハート"}},
    {702, "cloud", {"雲"}},
    {703, "moon", {"月"}},
    {704, "star", {"星"}},
    {705, "sun", {"太陽"}},
    {706, "smile", {"スマイル"}},
    {901, "Connector", {"結合子"}},
    {902, "Terminator", {"端子"}},
    {903, "OffpageConnector", {"他ページ結合子"}},
    {910, "Process", {"処理"}},
    {911, "PredefinedProcess", {"定義済み処理"}},
    {912, "AlternateProcess", {"代替処理"}},
    {913, "Preparation", {"準備"}},
    {920, "Decision", {"判断"}},
    {930, "Data", {"データ"}},
    {931, "MagneticDisk", {"磁気ディスク"}},
    {932, "InternalStorage", {"内部記憶"}},
    {933, "OnlineStorage", {"記憶データ"}},
    {934, "Card", {"カード"}},
    {935, "PunchedTape", {"せん孔テープ"}},
    {936, "MagneticTape", {"磁気テープ"}},
    {937, "DirectAccessStorage", {"直接アクセス記憶"}},
    {941, "Document", {"書類"}},
    {942, "Multidocument", {"複数書類"}},
    {951, "ManualInput", {"手操作入力"}},
    {952, "ManualOperation", {"手作業"}},
    {953, "Display", {"表示"}},
    {961, "SummingJunction", {"和接合"}},
    {962, "Or", {"論理和"}},
    {963, "Collate", {"照合"}},
    {964, "Sort", {"分類"}},
    {965, "Extract", {"抜出し"}},
    {966, "Merge", {"組合せ"}},
    {967, "Delay", {"論理積ゲート"}},
};

// Each style is listed with half-width and full-width digits in separate slots, because Japanese
// is compared byte for byte. For example, "標準スタイル１０" and "標準スタイル10" both give 10.
constexpr VocabWord kShapeEffects[] = {
    {1, "STANDARD_STYLE1", {"標準スタイル1", "標準スタイル１"}},
    {2, "STANDARD_STYLE2", {"標準スタイル2", "標準スタイル２"}},
    {3, "STANDARD_STYLE3", {"標準スタイル3", "標準スタイル３"}},
    {4, "STANDARD_STYLE4", {"標準スタイル4", "標準スタイル４"}},
    {5, "STANDARD_STYLE5", {"標準スタイル5", "標準スタイル５"}},
    {6, "STANDARD_STYLE6", {"標準スタイル6", "標準スタイル６"}},
    {7, "STANDARD_STYLE7", {"標準スタイル7", "標準スタイル７"}},
    {8, "STANDARD_STYLE8", {"標準スタイル8", "標準スタイル８"}},
    {9, "STANDARD_STYLE9", {"標準スタイル9", "標準スタイル９"}},
    {10, "STANDARD_STYLE10", {"標準スタイル10", "標準スタイル１０"}},
    {11, "STANDARD_STYLE11", {"標準スタイル11", "標準スタイル１１"}},
    {12, "STANDARD_STYLE12", {"標準スタイル12", "標準スタイル１２"}},
};

// NONE gives kNoFill (-1), so the codes 0 and 1 stay free for solid and gradient fills.
constexpr VocabWord kShapeFillKinds[] = {
    {0, "SINGLE_COLOR", {"単色"}},
    {1, "GRADATION", {"グラデーション"}},
    {kNoFill, "NONE", {"なし"}},
};

// "直線" and "四角" also appear among the autoshapes and arrow heads with other codes; which code a
// value gets depends only on the vocabulary the statement looks up.
constexpr VocabWord kShapeGradients[] = {
    {0, "LINE", {"直線"}},
    {1, "CIRCLE", {"放射"}},
    {2, "RECT", {"四角"}},
    {3, "SHAPE", {"パス"}},
};

// The codes are 1 for an outer shadow and 2 for an inner one; this vocabulary reports
// Msg::BadAutoshapeShadow for any other word.
constexpr VocabWord kShadowKinds[] = {
    {1, "OUTER", {"外側"}},
    {2, "INNER", {"内側"}},
};

// The codes are the header's constants kRotateRight90 to kFlipHorizontal, so appliers compare
// against those names rather than against raw numbers.
constexpr VocabWord kShapeRotations[] = {
    {kRotateRight90, "RIGHT90", {"右へ90度"}},
    {kRotateLeft90, "LEFT90", {"左へ90度"}},
    {kFlipVertical, "FLIP_V", {"上下反転"}},
    {kFlipHorizontal, "FLIP_H", {"左右反転"}},
};

// The codes run 1 to 6, and an unknown kind is reported with Msg::BadControl.
constexpr VocabWord kControlKinds[] = {
    {1, "CHECKBOX", {"チェックボックス"}},
    {2, "RADIOBUTTON", {"ラジオボタン"}},
    {3, "SPINBUTTON", {"スピンボタン"}},
    {4, "SCROLLBAR", {"スクロールバー"}},
    {5, "DROPBOX", {"ドロップボックス"}},
    {6, "LISTBOX", {"リストボックス"}},
};

// Only the autoshape, shadow kind and form control vocabularies name a message; the others leave
// it unset, so a value outside them falls back to a default.
constexpr Vocabulary kShapeVocabularies[] = {
    {Vocab::LineDash, "line dash", kLineDashes, std::nullopt},
    {Vocab::ArrowHead, "arrow head", kArrowHeads, std::nullopt},
    {Vocab::ArrowSize, "arrow size", kArrowSizes, std::nullopt},
    {Vocab::Autoshape, "autoshape", kAutoshapes, Msg::BadAutoshape},
    {Vocab::ShapeEffect, "autoshape effect", kShapeEffects, std::nullopt},
    {Vocab::ShapeFillKind, "autoshape fill kind", kShapeFillKinds, std::nullopt},
    {Vocab::ShapeGradient, "autoshape gradient", kShapeGradients, std::nullopt},
    {Vocab::ShadowKind, "shadow kind", kShadowKinds, Msg::BadAutoshapeShadow},
    {Vocab::ShapeRotation, "autoshape rotation", kShapeRotations, std::nullopt},
    {Vocab::ControlKind, "form control", kControlKinds, Msg::BadControl},
};

}  // namespace

// Returns a span over a static constexpr array, which vocabularies() copies into its joined list
// once.
std::span<const Vocabulary> shape_vocabularies() { return kShapeVocabularies; }

}  // namespace tova::vocab
