// Any text as a part a template update patches: every patch ends, and what it
// keeps of the text is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "writer/package_patches.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tova::writer;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string text = input;
    add_content_type(text, "/xl/sharedStrings.xml", "type");
    text = input;
    add_relationship(text, "type", "sharedStrings.xml");
    text = input;
    patch_calculation(text, true, true);
    text = input;
    size_t at = 0;
    if (prepare_string_items(text, 1, 1, at) && at > text.size()) std::abort();
    if (tail_with_merges(input, "").size() > input.size()) std::abort();
    tail_with_merges(input, "<mergeCells count=\"1\"><mergeCell ref=\"A1:B2\"/></mergeCells>");
    with_default_namespace(input);
    return 0;
}
