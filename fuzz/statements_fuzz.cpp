// Statement lists of any shape, in every character set, are applied or refused
// cleanly; the book is then saved into memory, and a save that succeeds must
// be a well-formed package: the parts every workbook has, each XML part
// well-formed.
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.hpp"
#include "platform/mfile.hpp"
#include "platform/zip_package.hpp"

namespace {

constexpr const char* kRequiredParts[] = {
    "[Content_Types].xml", "_rels/.rels",       "docProps/app.xml",         "docProps/core.xml",
    "xl/workbook.xml",     "xl/styles.xml",     "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
};

bool is_xml(const std::string& name) {
    return name.ends_with(".xml") || name.ends_with(".rels");
}

// Aborts, so that the fuzzer keeps the input, unless the memory archive of
// that name unpacks into the required parts and its XML parts parse.
void check_package(const std::string& archive) {
    tova::mem::Space space;
    tova::mem::SpaceScope scope(&space);
    std::vector<std::string> names;
    if (tova::zip::unpack(tova::zip::kEntriesInMemory, archive, "", 10000, names) != 0) std::abort();
    for (const char* required : kRequiredParts)
        if (tova::mem::mfind(required) == nullptr) std::abort();
    for (const std::string& name : names) {
        if (!is_xml(name)) continue;
        const tova::mem::MFILE* part = tova::mem::mfind(name);
        xmlDocPtr document = xmlReadMemory(part->data.data(), static_cast<int>(part->size), name.c_str(), nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
        if (document == nullptr) std::abort();
        xmlFreeDoc(document);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* kOpenLists[] = {"CHARSET=SJIS BOOK=fuzz.xlsx", "CHARSET=EUC BOOK=fuzz.xlsx",
                                       "CHARSET=UTF8 BOOK=fuzz.xlsx"};
    static const bool in_memory = pel_zip_on_memory(0) == 0;  // the packages never reach the disk
    (void)in_memory;
    tova::fuzz::ScratchBook book(kOpenLists[data[0] % 3]);
    std::string list(reinterpret_cast<const char*>(data + 1), size - 1);
    TOVA_put_values(book.get(), list.c_str());
    TOVA_error_mesg(book.get());
    const std::string archive = book.get()->file_name;
    if (TOVA_close_book(book.get(), "SAVE") == 0) check_package(archive);
    return 0;
}
