/*
 * Implements hashing, initial contents, appenders and look-ups for the style registry. The
 * RecordHash operators feed each field through HashBuilder so that InternTable can find equal
 * records. initialise_styles builds the starting tables and records the 1-based indexes of the
 * built-in cell formats. Xf, font and fill indexes stay 0-based, while border indexes are shifted
 * to 1-based on the way out, as cell formats refer to them.
 */
#include "model/styles.hpp"

#include <bit>

#include <algorithm>
#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>

#include "kernel/failure.hpp"

namespace tova::model {
namespace {

constexpr CodeToken kFontNames[] = {
    {kDefaultFontCode, kDefaultFontName},
    {11, "ＭＳゴシック"},  {20, "ＭＳ Ｐ明朝"},   {21, "ＭＳ明朝"},     {31, "HGP創英角ﾎﾟｯﾌﾟ体"},
    {32, "HGP教科書体"},   {33, "HGP行書体"},     {100, "フォント1"},  {101, "フォント2"},
    {102, "フォント3"},
};

// Order-sensitive mixing of one field after another (splitmix64 steps).
class HashBuilder {
public:
    // Each add folds the previous state and the value into one splitmix64 step, so the result
    // depends on the order of the fields as well as their values.
    HashBuilder& add(uint64_t value) noexcept {
        uint64_t z = state_ + 0x9E3779B97F4A7C15ULL + value;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        state_ = z ^ (z >> 31);
        return *this;
    }
    HashBuilder& add(const ColorRef& color) noexcept {
        // A colour mixes in two steps: first its code, then the three bytes packed as 0xRRGGBB.
        // For example, red 1, green 2 and blue 3 give 0x010203.
        return add(color.code).add(uint64_t{color.red} << 16 | uint64_t{color.green} << 8 | color.blue);
    }
    size_t value() const noexcept { return static_cast<size_t>(state_); }

private:
    uint64_t state_ = 0;
};

// Cell formats mix signed fields; their bit patterns are what count.
uint64_t bits(int32_t value) { return static_cast<uint32_t>(value); }

// Logs kTooLong with the count and the table's name, and returns whatever fail returns; the
// appenders pass that straight back to their callers.
int limit_reached(XLS_LOG& log, int32_t count, std::string_view what) {
    return fail(log, kTooLong, Msg::BufferOverflow, {static_cast<long long>(count), what});
}

// This must match the hyperlink font's position in kInitialFonts, because both
// initialise_fonts_and_fills and the hyperlink built-in format refer to font 2.
constexpr int32_t kHyperlinkFont = 2;

constexpr XLS_FONT kInitialFonts[] = {
    {},
    {.size = 9},
    {.style = kBold | kHyperlinkLook},
};

constexpr XLS_FILL kInitialFills[] = {
    {},
    {.pattern = kPatternGray125},
};

constexpr uint16_t kInitialNumFmtKind = 302;

// In the order of BuiltinXf.
constexpr XLS_XF kBuiltinFormats[] = {
    {.numfmt = 14, .alignment = 33},  // date
    {.numfmt = 22, .alignment = 33},  // date and time
    {.numfmt = 20, .alignment = 33},  // hours and minutes
    {.numfmt = 46, .alignment = 33},  // elapsed time
    {.numfmt = 5, .alignment = 33},   // currency
    {.numfmt = 9, .alignment = 33},   // percentage
    {.font = kHyperlinkFont, .style_id = 1, .alignment = 31},
};
// Keeps this table and the BuiltinXf enum the same length, since initialise_styles fills
// builtin_xf[i] from entry i.
static_assert(std::size(kBuiltinFormats) == kBuiltinXfCount);

}  // namespace

// Hashes every field that operator== compares. Signed fields go through bits(), so -1 hashes as
// 0xFFFFFFFF rather than as a sign-extended value.
size_t RecordHash::operator()(const XLS_XF& xf) const noexcept {
    return HashBuilder()
        .add(bits(xf.numfmt)).add(bits(xf.font)).add(bits(xf.fill)).add(bits(xf.border)).add(bits(xf.style_id))
        .add(xf.alignment).add(xf.reserved).add(xf.numfmt_kind).add(xf.text_control).add(xf.unlocked)
        .add(bits(xf.rotation)).add(bits(xf.indent)).add(xf.unheld_alignment)
        .value();
}

// The name is hashed by its text up to the first NUL, which is also how BoundedText compares.
size_t RecordHash::operator()(const XLS_FONT& font) const noexcept {
    return HashBuilder()
        .add(font.code).add(std::bit_cast<uint64_t>(font.size)).add(font.style).add(static_cast<uint8_t>(font.underline)).add(font.color)
        .add(std::hash<std::string_view>()(font.name.view())).add(font.unheld_color).add(font.unheld_face)
        .value();
}

size_t RecordHash::operator()(const XLS_FILL& fill) const noexcept {
    return HashBuilder()
        .add(bits(fill.pattern)).add(fill.pattern_color).add(fill.color)
        .add(fill.gradient_kind).add(fill.gradient_variation).add(fill.second_color).add(fill.unheld_color)
        .add(fill.kept_gradient)
        .value();
}

size_t RecordHash::operator()(const XLS_BORDER& border) const noexcept {
    return HashBuilder()
        .add(border.left).add(border.right).add(border.top).add(border.bottom)
        .add(border.diagonal_up).add(border.diagonal_down).add(border.color).add(border.unheld_color)
        .value();
}

// The hyperlink font lands at index 2 only when the font table starts empty, as it does in
// initialise_styles.
void initialise_fonts_and_fills(StyleRegistry& styles) {
    for (const XLS_FONT& font : kInitialFonts) styles.fonts.append(font);
    initialise_fills(styles);
    styles.hyperlink_font = kHyperlinkFont;
}

void initialise_fills(StyleRegistry& styles) {
    for (const XLS_FILL& fill : kInitialFills) styles.fills.append(fill);
}

void initialise_styles(StyleRegistry& styles) {
    // Builds into a fresh registry and moves it over only at the end, so a std::bad_alloc thrown
    // midway leaves the caller's registry as it was.
    StyleRegistry fresh;
    initialise_fonts_and_fills(fresh);
    fresh.numfmts.push_back({.kind = kInitialNumFmtKind});
    // append returns 0-based indexes but builtin_xf holds 1-based ones, so the date format, stored
    // at xf 0, is recorded as 1.
    for (size_t i = 0; i < std::size(kBuiltinFormats); ++i) fresh.builtin_xf[i] = fresh.xfs.append(kBuiltinFormats[i]) + 1;
    styles = std::move(fresh);
}

const XLS_XF& cell_format(const StyleRegistry& styles, const Cell& cell) {
    // cell.style is 1-based with 0 meaning none. Style 0 asks for index -1, which contains()
    // rejects, and a style past the end of the table falls back to the default in the same way.
    return styles.xfs.contains(cell.style - 1) ? styles.xfs[cell.style - 1] : styles.default_xf;
}

constexpr std::string_view kUnderlineNames[] = {"single", "double", "singleAccounting", "doubleAccounting"};

std::string_view underline_name(UnderlineKind kind) { return kUnderlineNames[static_cast<size_t>(kind)]; }

UnderlineKind underline_kind(std::string_view name) {
    for (size_t i = 0; i < std::size(kUnderlineNames); ++i)
        if (name == kUnderlineNames[i]) return static_cast<UnderlineKind>(i);
    return UnderlineKind::Single;
}

void replace_default_font(StyleRegistry& styles, const XLS_FONT& font) {
    styles.fonts.replace(0, font);
    // The memo is cleared only after replace succeeds, so a replace that throws leaves the memo
    // intact along with the table.
    styles.changes.forget();
}

int32_t tob_set_xf(StyleRegistry& styles, const XLS_XF& xf, XLS_LOG& log) {
    // The limit is checked before appending, so no more than MAX_XF formats ever exist.
    if (styles.xfs.size() >= MAX_XF) return limit_reached(log, styles.xfs.size(), "tob_set_xf() MAX_XF");
    return styles.xfs.append(xf);
}

int32_t tob_set_font(StyleRegistry& styles, const XLS_FONT& font, XLS_LOG& log) {
    if (styles.fonts.size() >= MAX_FONT) return limit_reached(log, styles.fonts.size(), "tob_set_font() MAX_FONT");
    return styles.fonts.append(font);
}

int32_t add_fill(StyleRegistry& styles, const XLS_FILL& fill) { return styles.fills.append(fill); }

// Border 0 in a cell format means none, so the first border, stored at table index 0, is returned
// as 1.
int32_t add_border(StyleRegistry& styles, const XLS_BORDER& border) { return styles.borders.append(border) + 1; }

static_assert(kMaxKeptGradients <= UINT16_MAX, "a fill refers to a kept gradient in 16 bits");

uint16_t keep_gradient(StyleRegistry& styles, const KeptGradient& gradient) {
    std::vector<KeptGradient>& kept = styles.kept_gradients;
    // 0 is the none value of XLS_FILL::kept_gradient, so every refusal returns it.
    if (gradient.stops.size() > kMaxKeptStops) return 0;
    // A linear search keeps each gradient once: an equal gradient already at position 2 returns 3
    // and appends nothing.
    auto found = std::find(kept.begin(), kept.end(), gradient);
    if (found == kept.end()) {
        if (kept.size() >= kMaxKeptGradients) return 0;
        found = kept.insert(kept.end(), gradient);
    }
    return static_cast<uint16_t>(found - kept.begin() + 1);
}

const KeptGradient* kept_gradient_of(const StyleRegistry& styles, const XLS_FILL& fill) {
    const size_t index = fill.kept_gradient;
    return index >= 1 && index <= styles.kept_gradients.size() ? &styles.kept_gradients[index - 1] : nullptr;
}

int32_t tob_set_num_format(StyleRegistry& styles, uint16_t kind, XLS_LOG& log) {
    std::vector<XLS_NUMFMT>& numfmts = styles.numfmts;
    // Entries are matched by kind alone; the decimals and text of an existing entry are not
    // compared.
    for (size_t i = 0; i < numfmts.size(); ++i)
        if (numfmts[i].kind == kind) return static_cast<int32_t>(i) + 1;
    int32_t count = static_cast<int32_t>(numfmts.size());
    if (count >= TOB_MAX_NUMFORMAT) return limit_reached(log, count, "tob_set_num_format()");
    numfmts.push_back({.kind = kind});
    // count holds the size from before push_back, so count + 1 is the new entry's 1-based index.
    return count + 1;
}

int32_t find_xf(const StyleRegistry& styles, const XLS_XF& xf) { return styles.xfs.find(xf); }
int32_t find_font(const StyleRegistry& styles, const XLS_FONT& font) { return styles.fonts.find(font); }
int32_t find_fill(const StyleRegistry& styles, const XLS_FILL& fill) { return styles.fills.find(fill); }

int32_t find_border(const StyleRegistry& styles, const XLS_BORDER& border) {
    int32_t index = styles.borders.find(border);
    // Shifts a found index to the 1-based numbering used by cell formats, while keeping -1 for not
    // found.
    return index < 0 ? -1 : index + 1;
}


std::span<const CodeToken> font_names() { return kFontNames; }

}  // namespace tova::model
