#include "model/number_format_kind.hpp"

#include <string>

#include "model/display_codes.hpp"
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
constexpr std::string_view kGeneralKeyword = "general";
// Literal ASCII characters that the tests may need to see as they are.
constexpr std::string_view kPlainLiterals = " -/:.";
// What a Japanese font shows as the yen sign includes the backslash.
constexpr std::string_view kCurrencySigns[] = {"$", "\\", "¥", "￥"};

std::string_view character_at(std::string_view text, size_t at) {
    return text.substr(at, enc::next_char(enc::kUtf8, text, at) - at);
}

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

class ViewBuilder {
public:
    explicit ViewBuilder(std::string_view utf8) : text_(utf8) {}

    FormatView build() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '[') {
                bracketed_section();
            } else if (c == '"') {
                quoted_literal();
            } else if (c == '\\' || c == '_' || c == '*') {
                ++at_;  // the next character is shown (or spaced, or repeated) as it is
                literal_at_cursor();
            } else if (equals_ignoring_case(text_.substr(at_, kGeneralKeyword.size()), kGeneralKeyword)) {
                at_ += kGeneralKeyword.size();
            } else if (static_cast<unsigned char>(c) < 0x80) {
                view_.letters += ascii_lower(c);
                view_.shows_currency |= is_currency_sign(text_.substr(at_, 1));
                ++at_;
            } else {
                literal_at_cursor();
            }
        }
        return std::move(view_);
    }

private:
    void literal_at_cursor() {
        std::string_view character = character_at(text_, at_);
        literals(character);
        at_ += character.size();
    }

    // [Red], [$-411], [h]: no letters. A currency section [$¥-411] shows its sign.
    void bracketed_section() {
        size_t close = text_.find(']', at_);
        std::string_view section = text_.substr(at_ + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                           : close - at_ - 1);
        if (!section.empty() && section.front() == '$')
            view_.shows_currency |= has_currency_sign(section.substr(1, section.find('-') - 1));
        at_ = close == std::string_view::npos ? text_.size() : close + 1;
    }

    void quoted_literal() {
        size_t close = text_.find('"', at_ + 1);
        size_t end = close == std::string_view::npos ? text_.size() : close;
        literals(text_.substr(at_ + 1, end - at_ - 1));
        at_ = close == std::string_view::npos ? text_.size() : close + 1;
    }

    void literals(std::string_view shown) {
        view_.shows_currency |= has_currency_sign(shown);
        for (size_t i = 0; i < shown.size();) {
            std::string_view character = character_at(shown, i);
            const bool ascii = static_cast<unsigned char>(character.front()) < 0x80;
            if (ascii && kPlainLiterals.find(character.front()) == std::string_view::npos) {
                view_.letters += kMasked;
            } else {
                view_.letters += character;
            }
            i += character.size();
        }
    }

    std::string_view text_;
    size_t at_ = 0;
    FormatView view_;
};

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
    const FormatView view = ViewBuilder(plain).build();
    for (const FormatTest& test : kTests) {
        if (!holds(test, view, plain)) continue;
        return test.twelve_hour_code != 0 && has_twelve_hour_clock(view.letters) ? test.twelve_hour_code : test.code;
    }
    return display::kGeneral;
}

}  // namespace tova::model
