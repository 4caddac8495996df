// The styles part: number formats, fonts, fills, borders and cell formats,
// read into the style registry so that a cell's s attribute is its style.
#include <algorithm>
#include <cmath>

#include "model/display_codes.hpp"
#include "model/number_format_kind.hpp"
#include "model/cell_display_code.hpp"
#include "platform/encoding.hpp"
#include "property/vocab.hpp"
#include "reader/xlsx_colors.hpp"
#include "reader/xlsx_gradient_fill.hpp"
#include "reader/xlsx_parts.hpp"
#include "reader/xlsx_values.hpp"

namespace tova::reader {
namespace {

using model::XLS_BORDER;
using model::XLS_FILL;
using model::XLS_FONT;
using model::XLS_XF;

// The elements whose meaning depends on where they stand.
enum class Place : uint8_t { Other, NumFmts, Fonts, Font, Fills, Fill, Borders, Border, BorderSide, CellXfs, Xf };

// Returns 0 both when the attribute is missing and when it is not a plain unsigned decimal within
// `limit`, so callers cannot tell the two apart; for example textRotation="300" with a limit of
// 255 reads as 0.
uint32_t attribute_count(std::string_view attributes, std::string_view name, uint32_t limit) {
    std::string_view value;
    uint64_t count = 0;
    if (!find_attribute(attributes, name, value) || !parse_count(value, limit, count)) return 0;
    return static_cast<uint32_t>(count);
}

// An empty word and a word the vocabulary `id` does not know both give code 0.
uint8_t vocabulary_code(vocab::Vocab id, std::string_view english) {
    if (english.empty()) return 0;
    const vocab::VocabWord* word = vocab::find_word(id, english);
    return word != nullptr ? static_cast<uint8_t>(word->code) : 0;
}

// The alignment code of an <alignment>; `unheld` set when it names one the codes have no place for.
uint8_t alignment_of(std::string_view attributes, bool& unheld) {
    // The horizontal kind is the units digit and the vertical kind is the tens digit of one code.
    // A value found in neither table leaves its digit at 0.
    static constexpr std::pair<std::string_view, uint8_t> kHorizontal[] = {
        {"general", 0}, {"left", 1}, {"center", 2}, {"right", 3}};
    static constexpr std::pair<std::string_view, uint8_t> kVertical[] = {{"top", 1}, {"center", 2}, {"bottom", 3}};
    std::string_view value;
    uint8_t alignment = 0;
    unheld = false;
    if (find_attribute(attributes, "horizontal", value)) {
        const auto* found = std::find_if(std::begin(kHorizontal), std::end(kHorizontal),
                                         [&](const auto& entry) { return entry.first == value; });
        if (found != std::end(kHorizontal)) alignment = found->second;
        else unheld = true;
    }
    if (find_attribute(attributes, "vertical", value)) {
        const auto* found = std::find_if(std::begin(kVertical), std::end(kVertical),
                                         [&](const auto& entry) { return entry.first == value; });
        // For example, horizontal="right" and vertical="center" give 3 + 2 * 10 = 23. Any other
        // vertical word, such as "justify", only sets `unheld`.
        if (found != std::end(kVertical)) alignment = static_cast<uint8_t>(alignment + found->second * 10);
        else unheld = true;
    }
    return alignment;
}

// Reads the styles part token by token, keeping a stack of places. The parent's place decides what
// each new element means. When a font, fill, border or cell format closes, it is registered, and
// the part's own index for it is mapped to a registry id.
class StylesReader {
public:
    StylesReader(model::StyleRegistry& styles, std::vector<model::ValueKind>& kinds, const PackageColors& colors,
                 XLS_LOG& log)
        : styles_(styles), kinds_(kinds), colors_(colors), log_(log) {}

    // Starts from an empty registry and an empty kinds list. It returns the scanner's error or an
    // error code from registering; 0 means the part was read to its end.
    int read(XmlScanner& scanner) {
        styles_ = model::StyleRegistry{};
        model::initialise_fills(styles_);
        kinds_.clear();
        // The root entry is never popped, so back() always has an element to read, even when an
        // end tag has no matching start.
        places_.assign(1, Place::Other);
        for (XmlToken token; (token = scanner.next()) != XmlToken::Finish;) {
            if (token == XmlToken::Error) return scanner.error();
            if (token == XmlToken::Start) {
                // Every start pushes one place, including Other for elements of no interest, so
                // the matching end pops the right one.
                Place place = start(local_name(scanner.name()), scanner.attributes());
                places_.push_back(place);
            } else if (token == XmlToken::End) {
                // end sees the closing element's place while it is still on the stack, so the
                // place below it is its parent.
                if (int rc = end(places_.back())) return rc;
                if (places_.size() > 1) places_.pop_back();
            }
        }
        return 0;
    }

private:
    Place start(std::string_view name, std::string_view attributes) {
        const Place parent = places_.back();
        switch (parent) {
            case Place::Other:
                if (name == "numFmts") return Place::NumFmts;
                if (name == "fonts") return Place::Fonts;
                if (name == "fills") return Place::Fills;
                if (name == "borders") return Place::Borders;
                if (name == "cellXfs") return Place::CellXfs;
                return Place::Other;
            case Place::NumFmts:
                if (name == "numFmt") number_format(attributes);
                return Place::Other;
            // font_ is reset for any child of fonts, before the name is checked.
            case Place::Fonts:
                font_ = XLS_FONT{};
                font_named_ = font_sized_ = false;
                return name == "font" ? Place::Font : Place::Other;
            case Place::Font:
                font_property(name, attributes);
                return Place::Other;
            case Place::Fills:
                fill_ = XLS_FILL{};
                return name == "fill" ? Place::Fill : Place::Other;
            // Every descendant of a fill stays Place::Fill, so patternFill's fgColor and
            // gradientFill's stops and stop colours all reach fill_property.
            case Place::Fill:
                fill_property(name, attributes);
                return Place::Fill;  // patternFill's colours lie one level down
            case Place::Borders:
                border_ = XLS_BORDER{};
                if (name == "border") {
                    std::string_view value;
                    if (find_attribute(attributes, "diagonalUp", value) && is_true(value)) diagonal_up_ = true;
                    if (find_attribute(attributes, "diagonalDown", value) && is_true(value)) diagonal_down_ = true;
                    return Place::Border;
                }
                return Place::Other;
            case Place::Border:
                border_side(name, attributes);
                return Place::BorderSide;
            case Place::BorderSide:
                if (name == "color") {
                    const ReadColor read = read_color(attributes, colors_);
                    // Only the first colour met within the border is kept for all its sides, and a
                    // system colour is never kept. Any side's colour marked unheld marks the
                    // border.
                    if (border_.color.code == 0 && !read.system) border_.color = read.color;
                    border_.unheld_color = border_.unheld_color || read.unheld;
                }
                return Place::Other;
            case Place::CellXfs:
                // The xf's attributes are read now, and its alignment and protection children
                // adjust xf_ before end registers it.
                if (name != "xf") return Place::Other;
                xf_ = cell_format(attributes);
                return Place::Xf;
            case Place::Xf:
                xf_property(name, attributes);
                return Place::Other;
        }
        return Place::Other;
    }

    int end(Place place) {
        switch (place) {
            case Place::Font:
                // A font without both a name and a size is flagged as lacking its face.
                font_.unheld_face = !font_named_ || !font_sized_;
                return model::tob_set_font(styles_, font_, log_) < 0 ? log_.error_code : 0;
            case Place::Fill:
                // end(Place::Fill) also fires for patternFill, gradientFill and their children.
                // Only the fill element directly under fills is registered, once.
                if (places_.size() < 2 || places_[places_.size() - 2] != Place::Fills) return 0;
                // The gradient's stops are moved into fill_ first, so that the lookup compares the
                // complete fill.
                if (fill_.pattern == model::kPatternGradient) gradient_.take_into(fill_, styles_);
                fill_ids_.push_back(fill_id());
                return 0;
            case Place::Border:
                // A diagonal flagged on the border element but given no styled diagonal side still
                // gets line code 1.
                if (diagonal_up_) border_.diagonal_up = border_.diagonal_up ? border_.diagonal_up : 1;
                if (diagonal_down_) border_.diagonal_down = border_.diagonal_down ? border_.diagonal_down : 1;
                // An all-default border maps to 0 instead of a registry entry. Its position in
                // border_ids_ is the part's borderId, and the diagonal flags are cleared for the
                // next border.
                border_ids_.push_back(border_ == XLS_BORDER{} ? 0 : model::add_border(styles_, border_));
                diagonal_up_ = diagonal_down_ = false;
                return 0;
            case Place::Xf:
                return add_cell_format();
            default:
                return 0;
        }
    }

    // The registry keeps the reserved fills first, and a part need not: its
    // fills are found among them or added, wherever in the part they stand.
    int32_t fill_id() {
        const int32_t found = model::find_fill(styles_, fill_);
        return found >= 0 ? found : model::add_fill(styles_, fill_);
    }

    // The format is skipped when numFmtId is missing or above 0xFFFF, when formatCode is missing,
    // when the registry is full, or when the code does not fit the entry. numfmts and numfmt_ids_
    // are only ever pushed together.
    void number_format(std::string_view attributes) {
        std::string_view id_text, code_text;
        uint64_t id = 0;
        if (!find_attribute(attributes, "numFmtId", id_text) || !parse_count(id_text, 0xFFFF, id)) return;
        if (!find_attribute(attributes, "formatCode", code_text)) return;
        if (styles_.numfmts.size() >= static_cast<size_t>(model::TOB_MAX_NUMFORMAT)) return;
        const std::string code = decoded(code_text);
        model::XLS_NUMFMT entry{};
        entry.kind = static_cast<uint16_t>(model::classify_number_format(code, enc::kUtf8));
        if (!entry.text.assign(code)) return;
        styles_.numfmts.push_back(entry);
        numfmt_ids_.push_back(static_cast<uint16_t>(id));
    }

    // An underline of a kind the file format names; another is drawn single.
    void underline(std::string_view kind) {
        // The underline flag is set whatever the kind; the kind itself comes from underline_kind.
        font_.style |= model::kUnderline;
        font_.underline = model::underline_kind(kind);
    }

    void font_property(std::string_view name, std::string_view attributes) {
        std::string_view value;
        bool has_value = find_attribute(attributes, "val", value);
        // b, i and u without val count as on. b val="0" leaves bold off, and u val="none" leaves
        // the underline off.
        if (name == "b" && (!has_value || is_true(value))) font_.style |= model::kBold;
        else if (name == "i" && (!has_value || is_true(value))) font_.style |= model::kItalic;
        else if (name == "u" && (!has_value || value != "none")) underline(has_value ? value : "single");
        else if (name == "sz" && has_value) {
            font_sized_ = true;
            double size = 0;
            // Kept as given, between half points too, so that saving the book again keeps it.
            if (parse_real(value, size)) font_.size = std::clamp(size, 1.0, 409.0);
        } else if (name == "color") {
            const ReadColor read = read_color(attributes, colors_);
            // The system's window text colour is what an automatic font shows.
            font_.color = read.system ? model::ColorRef{} : read.color;
            font_.unheld_color = read.unheld;
        } else if (name == "name" && has_value) {
            font_named_ = true;
            // font_named_ is set even when the name is too long to store; the font then keeps its
            // previous code.
            if (font_.name.assign(decoded(value))) font_.code = model::kOwnFontName;
        }
    }

    void fill_property(std::string_view name, std::string_view attributes) {
        std::string_view value;
        if (name == "patternFill") {
            // An unknown patternType gives code 0.
            if (find_attribute(attributes, "patternType", value))
                fill_.pattern = vocabulary_code(vocab::Vocab::FillPattern, value);
        } else if (name == "gradientFill") {
            fill_.pattern = model::kPatternGradient;
            gradient_.start(attributes);
        } else if (name == "stop") {
            gradient_.stop(attributes);
        } else if (name == "color") {
            gradient_.color(attributes, colors_);
        } else if (name == "fgColor") {
            const ReadColor read = read_color(attributes, colors_);
            fill_.color = read.color;
            fill_.unheld_color = read.unheld;
        }
    }

    void border_side(std::string_view name, std::string_view attributes) {
        std::string_view style;
        // A side without a style gets code 0. start and end are read as left and right.
        uint8_t code = find_attribute(attributes, "style", style) ? vocabulary_code(vocab::Vocab::BorderStyle, style) : 0;
        if (name == "left" || name == "start") border_.left = code;
        else if (name == "right" || name == "end") border_.right = code;
        else if (name == "top") border_.top = code;
        else if (name == "bottom") border_.bottom = code;
        else if (name == "diagonal") {
            // The diagonal's style goes to whichever directions the border element flagged; with
            // neither flagged it is dropped.
            if (diagonal_up_) border_.diagonal_up = code;
            if (diagonal_down_) border_.diagonal_down = code;
        }
    }

    // If numfmt_ids_ is {164, 165}, numFmtId="165" gives table index 1, stored 1-based as numfmt
    // 2. numFmtId="14" is not found, so 14 is stored as a built-in id with no display code. A
    // missing or out-of-range font, fill or border index falls back to 0. fontId is checked
    // against the fonts registered so far.
    XLS_XF cell_format(std::string_view attributes) {
        XLS_XF xf{};
        number_format_id_ = attribute_count(attributes, "numFmtId", 0xFFFF);
        // With a repeated numFmtId, the first format registered under it is used.
        auto custom = std::find(numfmt_ids_.begin(), numfmt_ids_.end(), number_format_id_);
        if (custom != numfmt_ids_.end()) {
            const size_t index = static_cast<size_t>(custom - numfmt_ids_.begin());
            xf.numfmt_kind = model::kNumFmtTableIndex;
            xf.numfmt = static_cast<int32_t>(index) + 1;
            number_format_code_ = styles_.numfmts[index].kind;
        } else {
            xf.numfmt = static_cast<int32_t>(number_format_id_);
            number_format_code_ = model::display::kNone;
        }
        uint32_t font = attribute_count(attributes, "fontId", UINT32_MAX);
        uint32_t fill = attribute_count(attributes, "fillId", UINT32_MAX);
        uint32_t border = attribute_count(attributes, "borderId", UINT32_MAX);
        xf.font = font < static_cast<uint32_t>(styles_.fonts.size()) ? static_cast<int32_t>(font) : 0;
        xf.fill = fill < fill_ids_.size() ? fill_ids_[fill] : 0;
        xf.border = border < border_ids_.size() ? border_ids_[border] : 0;
        xf.style_id = static_cast<int32_t>(attribute_count(attributes, "xfId", 0xFFFF));
        return xf;
    }

    void xf_property(std::string_view name, std::string_view attributes) {
        std::string_view value;
        if (name == "alignment") {
            xf_.alignment = alignment_of(attributes, xf_.unheld_alignment);
            if (find_attribute(attributes, "wrapText", value) && is_true(value)) xf_.text_control |= model::kWrapText;
            if (find_attribute(attributes, "shrinkToFit", value) && is_true(value)) xf_.text_control |= model::kShrinkToFit;
            // A missing value and any value above 255 both read as 0. The value 255 means stacked
            // vertical text, which leaves rotation at 0; for example, "90" sets rotation to 90.
            uint32_t rotation = attribute_count(attributes, "textRotation", 255);
            if (rotation == 255) xf_.text_control |= model::kVerticalText;
            else xf_.rotation = static_cast<int32_t>(rotation);
            // An indent above 250 reads as 0; it is not clamped.
            xf_.indent = static_cast<int32_t>(attribute_count(attributes, "indent", 250));
        } else if (name == "protection") {
            // Only an explicit false value unlocks the cell; a protection element without locked
            // leaves the cell locked.
            if (find_attribute(attributes, "locked", value) && !is_true(value)) xf_.unlocked = 1;
        }
    }

    // The part's first cell format is what a cell without s has; the others
    // are the registry's entries 1, 2, ..., the indexes cells refer to.
    int add_cell_format() {
        // One kind is pushed for every cell format, the first included, so kinds_[i] is the kind
        // of the part's xf i, the index a cell's s attribute gives.
        kinds_.push_back(model::value_kind_of_format(static_cast<int32_t>(number_format_id_), number_format_code_));
        if (kinds_.size() == 1) {
            styles_.default_xf = xf_;
            return 0;
        }
        // A failed registration returns the log's error code, which stops read.
        return model::tob_set_xf(styles_, xf_, log_) < 0 ? log_.error_code : 0;
    }

    model::StyleRegistry& styles_;
    std::vector<model::ValueKind>& kinds_;
    const PackageColors& colors_;
    XLS_LOG& log_;
    std::vector<Place> places_;
    // Filled by number_format and searched by cell_format to tell the part's own formats from
    // built-in ids.
    std::vector<uint16_t> numfmt_ids_;  // the part's numFmtId of each number format registered
    XLS_FONT font_{};
    bool font_named_ = false;
    bool font_sized_ = false;
    XLS_FILL fill_{};
    GradientFillReader gradient_;
    XLS_BORDER border_{};
    // Set from the border element's attributes, used by border_side for the diagonal child, and
    // cleared when the border ends.
    bool diagonal_up_ = false;
    bool diagonal_down_ = false;
    std::vector<int32_t> fill_ids_;    // the registry's fill of each fill of the part
    std::vector<int32_t> border_ids_;  // the registry's border of each border of the part, 0 for none
    XLS_XF xf_{};
    // Carried from cell_format to add_cell_format, because the value kind is only worked out when
    // the xf closes.
    uint32_t number_format_id_ = 0;
    int number_format_code_ = 0;
};

}  // namespace

// A fresh reader is made for each call, so no state is shared between parts.
int read_styles(XmlScanner& scanner, model::StyleRegistry& styles, std::vector<model::ValueKind>& value_kinds,
                const PackageColors& colors, XLS_LOG& log) {
    return StylesReader(styles, value_kinds, colors, log).read(scanner);
}

}  // namespace tova::reader
