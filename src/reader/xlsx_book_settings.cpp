#include "reader/xlsx_book_settings.hpp"

#include <algorithm>
#include <string_view>

#include "reader/xlsx_values.hpp"

namespace tova::reader {
namespace {

// The longest property kept while reading; the book record cuts it to its own field.
constexpr size_t kMaxPropertyBytes = 4096;

std::string* property_of(BookSettings& out, std::string_view name) {
    const std::pair<std::string_view, std::string*> kProperties[] = {
        {"title", &out.title},     {"subject", &out.subject},   {"keywords", &out.keywords},
        {"description", &out.description}, {"creator", &out.creator}, {"Company", &out.company},
        {"Manager", &out.manager},
    };
    for (const auto& [element, field] : kProperties)
        if (element == name) return field;
    return nullptr;
}

// Properties a person gives a book (not those a save stamps) that the book record has no field for.
constexpr std::string_view kUnheldProperties[] = {"category", "contentStatus", "HyperlinkBase"};

}  // namespace

int read_document_properties(XmlScanner& scanner, BookSettings& out) {
    std::string* text = nullptr;  // the property whose element is open
    bool in_final = false;        // inside the custom property that marks the book final
    bool in_flag = false;         // inside that property's boolean value
    std::string_view unheld;      // the open property of kUnheldProperties, if one is
    for (XmlToken token; (token = scanner.next()) != XmlToken::Finish;) {
        switch (token) {
            case XmlToken::Error: {
                // Properties are no reason to refuse a book: malformed ones end the reading of them.
                const int rc = scanner.error();
                return rc == XmlScanner::kMalformed || rc == XmlScanner::kTooLong ? 0 : rc;
            }
            case XmlToken::Start: {
                const std::string_view name = local_name(scanner.name());
                std::string_view value;
                if (scanner.depth() == 2) {
                    text = property_of(out, name);
                    const auto* found = std::find(std::begin(kUnheldProperties), std::end(kUnheldProperties), name);
                    unheld = found != std::end(kUnheldProperties) ? *found : std::string_view();
                    if (text != nullptr) text->clear();
                    in_final = name == "property" && find_attribute(scanner.attributes(), "name", value) &&
                               decoded(value) == "_MarkAsFinal";
                } else if (scanner.depth() == 3) {
                    in_flag = in_final && name == "bool";
                }
                break;
            }
            case XmlToken::Text:
                if (text != nullptr && scanner.depth() == 2) append_bounded(*text, scanner.text(), kMaxPropertyBytes);
                if (!unheld.empty() && scanner.depth() == 2 && !scanner.text().empty() &&
                    std::find(out.unheld.begin(), out.unheld.end(), unheld) == out.unheld.end())
                    out.unheld.emplace_back(unheld);
                if (in_flag && scanner.depth() == 3) out.final = is_true(scanner.text());
                break;
            case XmlToken::End:
                if (scanner.depth() < 3) in_flag = false;
                if (scanner.depth() < 2) text = nullptr, in_final = false;
                break;
            default:
                break;
        }
    }
    return 0;
}

}  // namespace tova::reader
