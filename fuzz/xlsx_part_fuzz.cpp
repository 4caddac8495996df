// Each part reader takes any bytes as its part: the first byte picks the part.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/cell_store.hpp"
#include "model/workbook.hpp"
#include "reader/xlsx_parts.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tova;
    using namespace tova::reader;
    // The first byte picks the reader, so an empty input has nothing to pick and returns at once.
    if (size == 0) return 0;
    // Every byte after the selector is the XML part itself.
    reader::XmlTextInput input(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    XmlScanner scanner(input);
    model::Workbook book;
    XLS_LOG log{};
    std::vector<model::ValueKind> kinds;
    // The selector is taken modulo 6. For example, a first byte of 9 gives 3, which runs the
    // styles and differential format readers.
    switch (data[0] % 6) {
        case 0: {
            std::vector<Relationship> relationships;
            read_relationships(scanner, relationships);
            break;
        }
        case 1: {
            WorkbookInfo info;
            read_workbook_part(scanner, info);
            // At most eight sheets are created from the names read, however many the part lists.
            // Defined names are taken into the book only after those sheets exist.
            for (size_t i = 0; i < info.sheets.size() && i < 8; ++i) model::ensure_sheet(book, static_cast<int32_t>(i)).name = info.sheets[i].name;
            take_defined_names(info.names, book);
            break;
        }
        case 2: {
            int32_t count = 0;
            std::vector<int32_t> rich;
            read_shared_strings(scanner, book.strings, count, rich);
            break;
        }
        case 3: {
            PackageColors colors;
            // Theme slots 1 and 4 are filled before the styles are read, so a style that refers to
            // them finds a colour.
            colors.theme[1] = ThemeColor{0x000000, true};
            colors.theme[4] = ThemeColor{0x4472C4, false};
            read_styles(scanner, book.styles, kinds, colors, log);
            // The first scanner has already read through the bytes, so a fresh input over the same
            // bytes lets the differential formats be read from the start.
            reader::XmlTextInput again(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
            XmlScanner dxf_scanner(again);
            std::vector<reader::ReadDifferentialFormat> dxfs;
            read_differential_formats(dxf_scanner, colors, dxfs);
            break;
        }
        case 4: {
            PackageColors colors;
            read_theme_colors(scanner, colors);
            // This uses the same restart as in the styles branch. The indexed palette is read into
            // the same colors that the theme reader has just filled.
            reader::XmlTextInput again(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
            XmlScanner palette_scanner(again);
            read_indexed_colors(palette_scanner, colors);
            break;
        }
        case 5: {
            BookSettings settings;
            read_document_properties(scanner, settings);
            break;
        }
        default: {
            kinds.assign(4, model::ValueKind::General);
            kinds[1] = model::ValueKind::Date;
            kinds[2] = model::ValueKind::Percent;
            kinds[3] = model::ValueKind::TimeSeconds;
            std::vector<ReadDifferentialFormat> dxfs(2);
            dxfs[1].format.fill_color = model::rgb(255, 0, 0);
            dxfs[1].unheld_gradient = true;
            WorksheetContext context{kinds};
            context.colors.theme[4] = ThemeColor{0x4472C4, false};
            context.string_count = 2;
            context.dxfs = &dxfs;
            const std::vector<Relationship> relationships = {{"rId1", "http://x/hyperlink", "https://example.com/", true},
                                                             {"rId2", "http://x/drawing", "../drawings/drawing1.xml", false}};
            context.relationships = &relationships;
            book.strings.add_in_memory("a");
            book.strings.add_in_memory("b");
            WorksheetOutcome outcome;
            read_worksheet(scanner, book, 0, context, outcome, log);
            break;
        }
    }
    // Every call returns 0. A reader refusing its part is not a finding; only a crash or a
    // sanitizer report is.
    return 0;
}
