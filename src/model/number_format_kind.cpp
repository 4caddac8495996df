#include "model/number_format_kind.hpp"

#include <string>

#include "model/display_codes.hpp"
#include "model/format_code_pieces.hpp"
#include "platform/ascii.hpp"
#include "platform/encoding.hpp"

namespace tova::model {
namespace {

// What a format code shows, as the tests look at it: format letters in lower
// case, literal characters as they are except the ASCII ones that could read
// as format letters (masked), bracketed sections and the General keyword gone.
struct FormatView {
    std::string letters;
    bool shows_currency = false;
};

constexpr char kMasked = '\x01';
// Literal ASCII characters that the tests may need to see as they are.
constexpr std::string_view kPlainLiterals = " -/:.";
// What a Japanese font shows as the yen sign includes the backslash.
constexpr std::string_view kCurrencySigns[] = {"$", "\\", "¥", "￥"};

bool is_currency_sign(std::string_view character) {
    for (std::string_view sign : kCurrencySigns)
        if (character == sign) return true;
    return false;
}

bool has_currency_sign(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        std::string_view character = character_at(text, i);
        if (is_currency_sign(character)) return true;
        i += character.size();
    }
    return false;
}

void add_literals(FormatView& view, std::string_view shown) {
    view.shows_currency |= has_currency_sign(shown);
    for (size_t i = 0; i < shown.size();) {
        std::string_view character = character_at(shown, i);
        const bool ascii = static_cast<unsigned char>(character.front()) < 0x80;
        if (ascii && kPlainLiterals.find(character.front()) == std::string_view::npos) {
            view.letters += kMasked;
        } else {
            view.letters += character;
        }
        i += character.size();
    }
}

FormatView view_of(std::string_view utf8) {
    FormatView view;
    for (const FormatPiece& piece : format_pieces(utf8)) {
        switch (piece.kind) {
            case FormatPieceKind::Bracketed:
                // [Red], [$-411], [h]: no letters. A currency section [$¥-411] shows its sign.
                if (!piece.text.empty() && piece.text.front() == '$')
                    view.shows_currency |= has_currency_sign(piece.text.substr(1, piece.text.find('-') - 1));
                break;
            case FormatPieceKind::Quoted:
            case FormatPieceKind::Character:
            case FormatPieceKind::Spacing:
            case FormatPieceKind::Filling: add_literals(view, piece.text); break;
            case FormatPieceKind::General: break;
            case FormatPieceKind::Symbols:
                for (size_t i = 0; i < piece.text.size(); ++i) {
                    view.letters += ascii_lower(piece.text[i]);
                    view.shows_currency |= is_currency_sign(piece.text.substr(i, 1));
                }
                break;
        }
    }
    return view;
}

std::string with_plain_quotes(std::string_view code) {
    constexpr std::string_view kEscapedQuote = "&quot;";
    std::string out;
    out.reserve(code.size());
    for (size_t i = 0; i < code.size();) {
        if (code.substr(i, kEscapedQuote.size()) == kEscapedQuote) {
            out += '"';
            i += kEscapedQuote.size();
        } else {
            out += code[i++];
        }
    }
    return out;
}

// `""`, `;;;` and the like: every section is empty.
bool shows_nothing(std::string_view code) {
    if (code.empty()) return false;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == ';') continue;
        if (code.substr(i, 2) != "\"\"") return false;
        ++i;
    }
    return true;
}

enum class Test : unsigned char { Contains, HasAllLetters, ShowsCurrency, ShowsNothing };

struct FormatTest {
    Test test;
    std::string_view pattern;  // in the view's terms: literals unquoted, letters in lower case
    int code;
    int twelve_hour_code = 0;  // the code instead when the format has a 12-hour clock
};

// The patterns name the common layouts; a date in any other layout (yyyy-mm-dd,
// dd/mm/yyyy hh:mm:ss) is still written as a whole date, with its time when it has one.

// The first test that holds gives the code.
constexpr FormatTest kTests[] = {
    {Test::Contains, "yyyy/m/d h:mm", 303, 304},
    {Test::Contains, "yyyy/m/d", 302},
    {Test::Contains, "ggge", 335},
    {Test::Contains, "ge", 334},
    {Test::Contains, "dddd", 341},
    {Test::Contains, "ddd", 340},
    {Test::Contains, "aaaa", 343},
    {Test::Contains, "aaa", 342},
    {Test::Contains, "yyyy年m月d日", 333},
    {Test::Contains, "m月d日", 331},
    {Test::Contains, "yyyy年m月", 332},
    {Test::Contains, "h時mm分ss秒", 405},
    {Test::Contains, "h時mm分", 402},
    {Test::Contains, "m月", 330},
    {Test::HasAllLetters, "ydhs", 318},
    {Test::HasAllLetters, "ydh", 303, 304},
    {Test::Contains, "h:mm:ss", 404, 406},
    {Test::Contains, "h:mm", 401, 403},
    {Test::Contains, "mm:ss", 407},
    {Test::Contains, "m/d/yy", 307},
    {Test::Contains, "mm/dd/yy", 308},
    {Test::Contains, "dd-mmm-yy", 311},
    {Test::Contains, "d-mmm-yy", 310},
    {Test::Contains, "d-mmm", 309},
    {Test::Contains, "mmmmm-yy", 315},
    {Test::Contains, "mmmm-yy", 313},
    {Test::Contains, "mmm-yy", 312},
    {Test::Contains, "mmmmm", 314},
    {Test::HasAllLetters, "yd", 302},
    {Test::Contains, "m/d", 306},
    {Test::ShowsCurrency, {}, display::kCurrency},
    {Test::Contains, "#,##0", display::kThousands},
    {Test::ShowsNothing, {}, display::kHidden},
    {Test::Contains, "d", 319},
    {Test::Contains, "%", display::kPercent},
};

constexpr std::string_view kTwelveHourMarks[] = {"am/pm", "a/p"};

bool has_twelve_hour_clock(std::string_view letters) {
    for (std::string_view mark : kTwelveHourMarks)
        if (letters.find(mark) != std::string_view::npos) return true;
    return false;
}

bool holds(const FormatTest& test, const FormatView& view, std::string_view code) {
    switch (test.test) {
        case Test::Contains: return view.letters.find(test.pattern) != std::string::npos;
        case Test::HasAllLetters: return test.pattern.find_first_not_of(view.letters) == std::string_view::npos;
        case Test::ShowsCurrency: return view.shows_currency;
        case Test::ShowsNothing: return shows_nothing(code);
    }
    return false;
}

}  // namespace

int classify_number_format(std::string_view code, int charset) {
    const std::string plain = with_plain_quotes(enc::conv_charset(charset, enc::kUtf8, code));
    const FormatView view = view_of(plain);
    for (const FormatTest& test : kTests) {
        if (!holds(test, view, plain)) continue;
        return test.twelve_hour_code != 0 && has_twelve_hour_clock(view.letters) ? test.twelve_hour_code : test.code;
    }
    return display::kGeneral;
}

}  // namespace tova::model
