// The package's small parts: relationships, the workbook part and the shared strings.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "model/sheet.hpp"
#include "platform/encoding.hpp"
#include "reader/xlsx_parts.hpp"
#include "reader/xlsx_values.hpp"

namespace tova::reader {
namespace {

// Hands on the scanner's own error code, so callers can tell a malformed part from an input
// failure.
int scanner_result(const XmlScanner& scanner) { return scanner.error(); }

// The sheet name cut to the model's limit on a character boundary.
std::string bounded_name(std::string_view raw) {
    // The name is decoded before it is cut, so the limit applies to the decoded text, not the
    // escaped attribute.
    std::string name;
    append_bounded(name, decoded(raw), model::kSheetNameMax);
    return name;
}

// A coordinate of the window: whole and within 32 bits, else 0.
int32_t window_coordinate(std::string_view attributes, std::string_view name) {
    std::string_view value;
    int64_t number = 0;
    if (!find_attribute(attributes, name, value)) return 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // "12.5" stops from_chars early and fails the end check, "3000000000" is past INT32_MAX; both
    // give 0, as does a missing attribute.
    if (ec != std::errc() || end != value.data() + value.size() || number < INT32_MIN || number > INT32_MAX) return 0;
    return static_cast<int32_t>(number);
}

WorkbookWindow window_of(std::string_view attributes) {
    // Width and height below zero become 0, while x and y keep their sign: xWindow="-120" stays
    // -120, windowWidth="-5" becomes 0.
    return {window_coordinate(attributes, "xWindow"), window_coordinate(attributes, "yWindow"),
            std::max(window_coordinate(attributes, "windowWidth"), 0),
            std::max(window_coordinate(attributes, "windowHeight"), 0)};
}

}  // namespace

// Takes every Relationship element by local name, so prefixed ones count too; missing attributes
// stay empty, duplicates are kept in order, and out is added to, not cleared.
int read_relationships(XmlScanner& scanner, std::vector<Relationship>& out) {
    for (XmlToken token; (token = scanner.next()) != XmlToken::Finish;) {
        if (token == XmlToken::Error) return scanner_result(scanner);
        if (token != XmlToken::Start || local_name(scanner.name()) != "Relationship") continue;
        Relationship relationship;
        AttributeWalker walker(scanner.attributes());
        std::string_view key, value;
        while (walker.next(key, value)) {
            if (key == "Id") relationship.id = decoded(value);
            else if (key == "Type") relationship.type = decoded(value);
            else if (key == "Target") relationship.target = decoded(value);
            else if (key == "TargetMode") relationship.external = value == "External";
        }
        out.push_back(std::move(relationship));
    }
    return 0;
}

int read_workbook_part(XmlScanner& scanner, WorkbookInfo& out) {
    bool in_name = false;
    for (XmlToken token; (token = scanner.next()) != XmlToken::Finish;) {
        if (token == XmlToken::Error) return scanner_result(scanner);
        // in_name is set only after an entry is pushed, so names.back() exists here; any end tag
        // clears in_name, ending the text the entry takes.
        if (token == XmlToken::Text && in_name) append_bounded(out.names.back().text, scanner.text(), kMaxCellTextBytes);
        if (token == XmlToken::End) in_name = false;
        if (token != XmlToken::Start) continue;
        std::string_view name = local_name(scanner.name());
        std::string_view key, value;
        if (name == "definedName") {
            DefinedNameEntry entry;
            uint64_t sheet = 0;
            if (find_attribute(scanner.attributes(), "name", value)) entry.name = decoded(value);
            // A localSheetId that does not parse as a count up to INT32_MAX leaves local_sheet at
            // its default.
            if (find_attribute(scanner.attributes(), "localSheetId", value) && parse_count(value, INT32_MAX, sheet))
                entry.local_sheet = static_cast<int32_t>(sheet);
            out.names.push_back(std::move(entry));
            in_name = true;
        } else if (name == "workbookPr") {
            if (find_attribute(scanner.attributes(), "date1904", value)) out.date1904 = is_true(value);
            if (find_attribute(scanner.attributes(), "backupFile", value)) out.backup = is_true(value);
        } else if (name == "workbookView" && !out.window) {
            out.window = window_of(scanner.attributes());
        } else if (name == "sheet") {
            WorkbookSheetEntry entry;
            AttributeWalker walker(scanner.attributes());
            while (walker.next(key, value)) {
                if (key == "name") entry.name = bounded_name(value);
                else if (key == "state") {
                    // A very hidden sheet counts as hidden too.
                    entry.very_hidden = value == "veryHidden";
                    entry.hidden = value == "hidden" || entry.very_hidden;
                }
                // The relationship attribute's prefix is whatever the part bound the namespace to.
                else if (local_name(key) == "id" && key.find(':') != std::string_view::npos) entry.relationship_id = decoded(value);
            }
            out.sheets.push_back(std::move(entry));
        }
    }
    return 0;
}

// count is reset and counts the <si> items read; strings and rich are added to, never cleared.
int read_shared_strings(XmlScanner& scanner, model::SharedStrings& strings, int32_t& count,
                        std::vector<int32_t>& rich) {
    count = 0;
    std::string text;
    int phonetic_depth = 0;  // inside <rPh>: a reading, not part of the text
    int text_depth = 0;      // inside a <t> that belongs to the string
    bool in_item = false;
    bool in_runs = false;    // the item is written in runs of formats
    for (XmlToken token; (token = scanner.next()) != XmlToken::Finish;) {
        switch (token) {
            case XmlToken::Error: return scanner_result(scanner);
            case XmlToken::Start: {
                std::string_view name = local_name(scanner.name());
                if (name == "si") {
                    in_item = true;
                    in_runs = false;
                    text.clear();
                } else if (name == "rPh") {
                    // A <t> inside <rPh> is skipped, as the <t> branch needs phonetic_depth of 0;
                    // the end of any <rPh> clears it.
                    phonetic_depth = scanner.depth();
                } else if (name == "r" && in_item && phonetic_depth == 0) {
                    in_runs = true;
                } else if (name == "t" && in_item && phonetic_depth == 0) {
                    // Text is taken only at the depth the scanner gave for this <t>, so text of
                    // elements nested inside it is skipped.
                    text_depth = scanner.depth();
                }
                break;
            }
            case XmlToken::End: {
                std::string_view name = local_name(scanner.name());
                // An </si> with no item open is ignored.
                if (name == "si" && in_item) {
                    // Decoding is done once on the whole joined text: runs "ab" and "cd" make one
                    // string "abcd".
                    decode_cell_text(text);
                    const int32_t index = strings.add_in_memory(text);
                    // rich holds the string's index in book order, as add_in_memory returns it,
                    // not its place in the part.
                    if (in_runs) rich.push_back(index);
                    ++count;
                    in_item = false;
                } else if (name == "rPh") {
                    phonetic_depth = 0;
                } else if (name == "t") {
                    text_depth = 0;
                }
                break;
            }
            case XmlToken::Text:
                if (text_depth != 0 && scanner.depth() == text_depth) append_bounded(text, scanner.text(), kMaxCellTextBytes);
                break;
            default:
                break;
        }
    }
    return 0;
}

}  // namespace tova::reader
