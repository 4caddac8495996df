/*
 * Edits existing package XML text in place with a small tag scanner instead of a full parser.
 * next_tag walks element tags and passes over comments, processing instructions, CDATA and
 * declarations. The helpers above it find attributes, the root, the last closing tag of a name and
 * the place where a new element belongs in schema order. Elements are matched by local name, and
 * new ones copy the prefix of a neighbouring tag, so prefixed documents keep working. A Tag holds
 * offsets into the text as scanned, so every edit that changes the length makes later offsets
 * stale, and the tag must be found again.
 */
#include "writer/package_patches.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <unordered_set>

#include "platform/ascii.hpp"

namespace tova::writer {
namespace {

constexpr std::string_view kSpreadsheetNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

struct Tag {
    size_t begin = 0;  // '<'
    size_t end = 0;    // one past '>'
    std::string_view name;
    bool closing = false;
    bool self_closing = false;
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The next element tag at or after `from`; comments, processing instructions,
// CDATA sections and declarations are passed over. False at the end of the
// text or at a tag that does not close.
bool next_tag(std::string_view text, size_t from, Tag& tag) {
    size_t at = from;
    for (;;) {
        at = text.find('<', at);
        if (at == std::string_view::npos) return false;
        std::string_view rest = text.substr(at);
        std::string_view terminator;
        // Skipped constructs may contain '<' or '>' freely, so the scan jumps to their terminator;
        // an unterminated one ends the scan.
        if (rest.starts_with("<!--")) terminator = "-->";
        else if (rest.starts_with("<![CDATA[")) terminator = "]]>";
        else if (rest.starts_with("<?")) terminator = "?>";
        else if (rest.starts_with("<!")) terminator = ">";
        if (terminator.empty()) break;
        const size_t end = text.find(terminator, at + 2);
        if (end == std::string_view::npos) return false;
        at = end + terminator.size();
    }
    tag = Tag{};
    tag.begin = at;
    size_t i = at + 1;
    // A closing tag's name starts after the '/', so closing tags report the same name as their
    // start tags, prefix included.
    tag.closing = i < text.size() && text[i] == '/';
    if (tag.closing) ++i;
    const size_t name_begin = i;
    while (i < text.size() && !is_space(text[i]) && text[i] != '>' && text[i] != '/') ++i;
    tag.name = text.substr(name_begin, i - name_begin);
    // A '>' inside a quoted attribute value does not end the tag: <a b="x>y"> ends at its last
    // '>'.
    char quote = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            tag.end = i + 1;
            tag.self_closing = text[i - 1] == '/';
            // An empty name, as in "< a>", stops the scan just like an unclosed tag.
            return !tag.name.empty();
        }
    }
    return false;
}

std::string_view local_name(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view prefix_of(std::string_view name) {
    const size_t colon = name.find(':');
    // The prefix keeps its colon ("x:Types" gives "x:"), so it can be placed directly before a new
    // local name. Unprefixed names give an empty prefix.
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon + 1);
}

// Where the value of attribute `name` lies in the tag text (without its
// quotes); false when the tag has no such attribute.
bool find_attribute(std::string_view text, const Tag& tag, std::string_view name, size_t& begin, size_t& end) {
    // Attributes are read left to right from just after the name. The first one without '=' or
    // without a quoted value ends the search as not found.
    size_t i = tag.begin + 1 + tag.name.size();
    while (i < tag.end) {
        while (i < tag.end && (is_space(text[i]) || text[i] == '/')) ++i;
        const size_t key_begin = i;
        while (i < tag.end && text[i] != '=' && !is_space(text[i]) && text[i] != '>' && text[i] != '/') ++i;
        const std::string_view key = text.substr(key_begin, i - key_begin);
        while (i < tag.end && is_space(text[i])) ++i;
        if (i >= tag.end || text[i] != '=') return false;
        ++i;
        while (i < tag.end && is_space(text[i])) ++i;
        if (i >= tag.end || (text[i] != '"' && text[i] != '\'')) return false;
        const char quote = text[i++];
        const size_t value_begin = i;
        while (i < tag.end && text[i] != quote) ++i;
        if (i >= tag.end) return false;
        // Names match exactly, prefix included, so "r:id" and "id" differ.
        if (key == name) {
            begin = value_begin;
            end = i;
            return true;
        }
        ++i;
    }
    return false;
}

std::string_view attribute_value(std::string_view text, const Tag& tag, std::string_view name) {
    size_t begin = 0, end = 0;
    return find_attribute(text, tag, name, begin, end) ? text.substr(begin, end - begin) : std::string_view();
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    // Part names are compared with ASCII case folding, so "/XL/Foo.xml" matches "/xl/foo.xml".
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// The first tag of the text that opens an element: the root.
bool root_tag(std::string_view text, Tag& root) {
    // Stray closing tags before the first start tag are passed over.
    for (size_t at = 0; next_tag(text, at, root); at = root.end)
        if (!root.closing) return true;
    return false;
}

// The last closing tag of an element of that local name.
bool last_closing(std::string_view text, std::string_view local, Tag& found) {
    bool any = false;
    Tag tag;
    // The whole text is scanned and the last match kept, which for a root element is its own
    // closing tag.
    for (size_t at = 0; next_tag(text, at, tag); at = tag.end) {
        if (tag.closing && local_name(tag.name) == local) {
            found = tag;
            any = true;
        }
    }
    return any;
}

// Calls visit(tag) for every start tag of that local name; visit returns false to stop.
template <class Visit>
void for_each_start(std::string_view text, std::string_view local, Visit&& visit) {
    Tag tag;
    for (size_t at = 0; next_tag(text, at, tag); at = tag.end)
        if (!tag.closing && local_name(tag.name) == local && !visit(tag)) return;
}

// Sets an attribute the tag has; with `add`, adds it before the tag's end when it has none.
void set_attribute(std::string& text, std::string_view name, std::string_view value, const Tag& tag, bool add) {
    size_t begin = 0, end = 0;
    if (find_attribute(text, tag, name, begin, end)) {
        text.replace(begin, end - begin, value);
    } else if (add) {
        // New attributes go before "/>" on a self-closing tag and before ">" otherwise; the value
        // is inserted as given, with no escaping.
        const size_t at = tag.self_closing ? tag.end - 2 : tag.end - 1;
        text.insert(at, " " + std::string(name) + "=\"" + std::string(value) + "\"");
    }
}

// A child of the root element that comes after `names` in the schema's
// sequence: where an element that precedes them goes. The root's closing tag
// when none is there.
size_t insertion_point(std::string_view text, std::initializer_list<std::string_view> followers, int base_depth) {
    int depth = 0;
    Tag tag;
    size_t closing = text.size();
    for (size_t at = 0; next_tag(text, at, tag); at = tag.end) {
        if (tag.closing) {
            --depth;
            // When the depth drops below base_depth, the tag closes the element whose children are
            // searched, and the earliest such close is the fallback. With base_depth 0 there is
            // none, so the fallback is the end of the text.
            if (depth == base_depth - 1 && base_depth > 0) closing = std::min(closing, tag.begin);
            continue;
        }
        // Only tags directly at base_depth count, so a follower name nested deeper is ignored.
        if (depth == base_depth &&
            std::find(followers.begin(), followers.end(), local_name(tag.name)) != followers.end())
            return tag.begin;
        if (!tag.self_closing) ++depth;
    }
    return closing;
}

}  // namespace

bool add_content_type(std::string& types, std::string_view part_name, std::string_view content_type) {
    Tag closing;
    if (!last_closing(types, "Types", closing)) return false;
    bool present = false;
    for_each_start(types, "Override", [&](const Tag& tag) {
        // An Override whose PartName matches case-insensitively already declares the part, so the
        // search stops and nothing is added.
        present = same_ignoring_case(attribute_value(types, tag, "PartName"), part_name);
        return !present;
    });
    if (present) return true;
    std::string item = "<" + std::string(prefix_of(closing.name)) + "Override PartName=\"";
    item += part_name;
    item += "\" ContentType=\"";
    item += content_type;
    item += "\"/>";
    // The new Override goes just before </Types> with the same prefix. The function returns false
    // only when no closing Types tag exists.
    types.insert(closing.begin, item);
    return true;
}

bool add_relationship(std::string& relationships, std::string_view type, std::string_view target) {
    Tag closing;
    if (!last_closing(relationships, "Relationships", closing)) return false;
    std::unordered_set<std::string> ids;
    long long highest = 0;
    bool present = false;
    for_each_start(relationships, "Relationship", [&](const Tag& tag) {
        // A relationship of the same Type, compared exactly, counts as present whatever its
        // target, so at most one is added per type.
        if (attribute_value(relationships, tag, "Type") == type) present = true;
        const std::string_view id = attribute_value(relationships, tag, "Id");
        ids.emplace(id);
        if (id.size() > 3 && id.starts_with("rId")) {
            long long number = 0;
            auto [end, ec] = std::from_chars(id.data() + 3, id.data() + id.size(), number);
            // Only ids of the form rId<digits> raise the highest number; other ids are just
            // recorded as taken.
            if (ec == std::errc() && end == id.data() + id.size()) highest = std::max(highest, number);
        }
        return true;
    });
    if (present) return true;
    std::string id;
    // Example: ids rId1, rId3 and rId7x give highest 3, so the new id is rId4 unless that string
    // is already taken, in which case counting goes on.
    do {
        id = "rId" + std::to_string(++highest);
    } while (ids.count(id));
    std::string item = "<" + std::string(prefix_of(closing.name)) + "Relationship Id=\"" + id + "\" Type=\"";
    item += type;
    item += "\" Target=\"";
    item += target;
    item += "\"/>";
    relationships.insert(closing.begin, item);
    return true;
}

void patch_calculation(std::string& workbook, bool rewrite_calc_id, bool full_calc_on_load) {
    Tag calc;
    bool found = false;
    for_each_start(workbook, "calcPr", [&](const Tag& tag) {
        calc = tag;
        found = true;
        return false;
    });
    if (found) {
        size_t begin = 0, end = 0;
        // The id is replaced only when it has six characters, which keeps the text's length and
        // therefore calc's offsets valid for the set_attribute call that follows.
        if (rewrite_calc_id && find_attribute(workbook, calc, "calcId", begin, end) && end - begin == 6)
            workbook.replace(begin, 6, "145621");
        if (full_calc_on_load) set_attribute(workbook, "fullCalcOnLoad", "1", calc, true);
        return;
    }
    Tag root;
    // Without a calcPr, one is created only for a full-calculation request. It goes before the
    // first root child that follows calcPr in schema order, or before the root's closing tag.
    if (!full_calc_on_load || !root_tag(workbook, root)) return;
    const size_t at = insertion_point(workbook,
                                      {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr", "smartTagTypes",
                                       "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"},
                                      1);
    workbook.insert(at, "<" + std::string(prefix_of(root.name)) + "calcPr fullCalcOnLoad=\"1\"/>");
}

bool prepare_string_items(std::string& strings, long long count, long long unique_count, size_t& insert_at) {
    Tag root;
    if (!root_tag(strings, root)) return false;
    // Only counts the root already has are changed. The root is scanned again after each change
    // because a longer or shorter number shifts the offsets.
    set_attribute(strings, "uniqueCount", std::to_string(unique_count), root, false);
    root_tag(strings, root);
    set_attribute(strings, "count", std::to_string(count), root, false);
    root_tag(strings, root);
    if (root.self_closing) {
        // A self-closing root is opened out, so <sst count="0"/> becomes <sst count="0"></sst>,
        // and insert_at points at the new closing tag's '<'.
        strings.replace(root.end - 2, 2, "></" + std::string(root.name) + ">");
        insert_at = root.end - 1;
        return true;
    }
    Tag closing;
    // The local name of the root is used so that a prefixed root's closing tag is found as well.
    if (!last_closing(strings, local_name(root.name), closing)) return false;
    insert_at = closing.begin;
    return true;
}

std::string tail_with_merges(std::string_view tail, std::string_view merges) {
    int depth = 0;
    Tag tag;
    for (size_t at = 0; next_tag(tail, at, tag); at = tag.end) {
        if (tag.closing) {
            --depth;
            continue;
        }
        // Only a top-level mergeCells of the fragment is replaced; with empty merges, it is
        // removed.
        if (depth == 0 && local_name(tag.name) == "mergeCells") {
            size_t end = tag.end;
            if (!tag.self_closing) {
                Tag inner;
                int level = 1;
                // Nested tags are counted until the matching closing tag, whose end becomes the
                // end of the block to cut.
                for (size_t i = tag.end; level > 0 && next_tag(tail, i, inner); i = inner.end) {
                    if (inner.closing) --level;
                    else if (!inner.self_closing) ++level;
                    end = inner.end;
                }
            }
            std::string out(tail.substr(0, tag.begin));
            out += merges;
            out += tail.substr(end);
            return out;
        }
        if (!tag.self_closing) ++depth;
    }
    // With no existing block, merges go before the first top-level element that follows mergeCells
    // in schema order, or at the end of the fragment.
    if (merges.empty()) return std::string(tail);
    const size_t at = insertion_point(tail,
                                      {"phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks",
                                       "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks",
                                       "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags",
                                       "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture",
                                       "oleObjects", "controls", "webPublishItems", "tableParts", "extLst"},
                                      0);
    std::string out(tail.substr(0, at));
    out += merges;
    out += tail.substr(at);
    return out;
}

std::string_view start_tag_name(std::string_view start_tag) {
    Tag tag;
    // The name keeps its prefix; the view is empty when no tag is found.
    return next_tag(start_tag, 0, tag) ? tag.name : std::string_view();
}

std::string with_default_namespace(std::string_view start_tag) {
    Tag tag;
    std::string out(start_tag);
    // Unprefixed tags and tags that already declare xmlns are returned unchanged.
    if (!next_tag(start_tag, 0, tag) || prefix_of(tag.name).empty()) return out;
    size_t begin = 0, end = 0;
    if (find_attribute(start_tag, tag, "xmlns", begin, end)) return out;
    // The spreadsheetml main namespace is added as the default right after the name, so
    // <x:worksheet xmlns:x="..."> becomes <x:worksheet xmlns="..." xmlns:x="...">.
    out.insert(tag.begin + 1 + tag.name.size(), " xmlns=\"" + std::string(kSpreadsheetNamespace) + "\"");
    return out;
}

}  // namespace tova::writer
