// Patching the parts a template update keeps: only what must change changes.
#include <gtest/gtest.h>

#include <string>

#include "writer/package_patches.hpp"

namespace tova::writer {
namespace {

// Inputs shared by these cases: the strings part's name, its content type, and the relationship
// type that points to it.
constexpr const char* kStringsPart = "/xl/sharedStrings.xml";
constexpr const char* kStringsContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* kStringsType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";

TEST(PackagePatches, ContentTypesGainTheStringsPartWhereverTheClosingTagStands) {
    // The Override element that add_content_type is expected to insert just before the closing
    // Types tag.
    const std::string item = std::string("<Override PartName=\"") + kStringsPart + "\" ContentType=\"" + kStringsContentType + "\"/>";
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    // White space after the closing tag stays after it. An Override whose part name matches
    // regardless of case or quote style leaves the text unchanged, and the call still returns
    // true. Under a prefixed root, item.substr(1) drops the '<', so the inserted element carries
    // the ct: prefix too.
    const Case cases[] = {
        {"closing tag last", "<Types><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>",
         "<Types><Default Extension=\"xml\" ContentType=\"application/xml\"/>" + item + "</Types>"},
        {"white space after it", "<Types><Default/></Types>\r\n  ", "<Types><Default/>" + item + "</Types>\r\n  "},
        {"an override there already (any case)", "<Types><Override PartName='/XL/sharedStrings.xml' ContentType='x'/></Types>",
         "<Types><Override PartName='/XL/sharedStrings.xml' ContentType='x'/></Types>"},
        {"a prefixed part", "<ct:Types xmlns:ct=\"u\"></ct:Types>",
         "<ct:Types xmlns:ct=\"u\"><ct:" + item.substr(1) + "</ct:Types>"},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to any failure inside the loop.
        SCOPED_TRACE(c.name);
        std::string text = c.before;
        EXPECT_TRUE(add_content_type(text, kStringsPart, kStringsContentType));
        EXPECT_EQ(text, c.after);
    }
    // Without a closing Types tag there is nowhere to insert, and false comes back.
    std::string broken = "<Types><Default/>";
    EXPECT_FALSE(add_content_type(broken, kStringsPart, kStringsContentType));
}

TEST(PackagePatches, NewRelationshipIdIsUniqueWhateverTheAttributeOrder) {
    struct Case {
        const char* name;
        std::string relationships;
        const char* id;
    };
    // The new id is one above the highest rId number, with gaps ignored: rId1, rId3 and rId10 give
    // rId11. Attribute order, quote style and white space do not matter, and ids of other forms
    // such as R1 or rIdx are skipped. With rId1 and rId02 present, the result is rId3, not rId2.
    const Case cases[] = {
        {"Id first, gaps", "<Relationship Id=\"rId1\" Type=\"a\" Target=\"x\"/><Relationship Id=\"rId3\" Type=\"b\" Target=\"y\"/>"
                           "<Relationship Id=\"rId10\" Type=\"c\" Target=\"z\"/>", "rId11"},
        {"Id last", "<Relationship Type=\"a\" Target=\"x\" Id=\"rId7\"/><Relationship Target=\"y\" Id=\"rId2\" Type=\"b\"/>", "rId8"},
        {"single quotes and white space", "<Relationship  Target='x'\n Type='a' Id = 'rId4' />", "rId5"},
        {"ids of other forms", "<Relationship Id=\"R1\" Type=\"a\" Target=\"x\"/><Relationship Id=\"rIdx\" Type=\"b\" Target=\"y\"/>", "rId1"},
        {"the next number taken by another form", "<Relationship Id=\"rId1\" Type=\"a\" Target=\"x\"/>"
                                                  "<Relationship Id=\"rId02\" Type=\"b\" Target=\"y\"/>", "rId3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wrapped in a root whose trailing newline must survive, since the new element goes right
        // before the closing tag.
        std::string text = "<Relationships xmlns=\"u\">" + c.relationships + "</Relationships>\n";
        ASSERT_TRUE(add_relationship(text, kStringsType, "sharedStrings.xml"));
        const std::string added = std::string("<Relationship Id=\"") + c.id + "\" Type=\"" + kStringsType +
                                  "\" Target=\"sharedStrings.xml\"/></Relationships>\n";
        EXPECT_TRUE(text.ends_with(added)) << text;
        EXPECT_TRUE(text.starts_with("<Relationships xmlns=\"u\">" + c.relationships));
    }
    // A relationship of the same type is already there, even with another target, so the call
    // succeeds without touching the text.
    std::string present = std::string("<Relationships><Relationship Id=\"rId1\" Type=\"") + kStringsType + "\" Target=\"s.xml\"/></Relationships>";
    const std::string unchanged = present;
    EXPECT_TRUE(add_relationship(present, kStringsType, "sharedStrings.xml"));
    EXPECT_EQ(present, unchanged);
}

TEST(PackagePatches, CalculationProperties) {
    struct Case {
        const char* name;
        const char* before;
        bool rewrite, full;
        const char* after;
    };
    // rewrite replaces a six-character calcId but keeps a five-character one. full sets
    // fullCalcOnLoad to 1 by overwriting an existing value or adding the attribute. When there is
    // no calcPr, full adds one after definedNames and before extLst, or last with the root's
    // prefix when nothing follows.
    const Case cases[] = {
        {"six-character id rewritten", "<workbook><calcPr calcId=\"124519\"/></workbook>", true, false,
         "<workbook><calcPr calcId=\"145621\"/></workbook>"},
        {"five-character id kept", "<workbook><calcPr calcId=\"91029\"/></workbook>", true, false,
         "<workbook><calcPr calcId=\"91029\"/></workbook>"},
        {"full calculation asked for", "<workbook><calcPr calcId=\"124519\"/></workbook>", false, true,
         "<workbook><calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>"},
        {"full calculation asked for again", "<workbook><calcPr fullCalcOnLoad=\"0\" calcId=\"1\"></calcPr></workbook>", false, true,
         "<workbook><calcPr fullCalcOnLoad=\"1\" calcId=\"1\"></calcPr></workbook>"},
        {"calcPr added before what follows it", "<workbook><sheets><sheet/></sheets><definedNames/><extLst/></workbook>", false, true,
         "<workbook><sheets><sheet/></sheets><definedNames/><calcPr fullCalcOnLoad=\"1\"/><extLst/></workbook>"},
        {"calcPr added last, prefixed", "<?xml version=\"1.0\"?><x:workbook><x:sheets/></x:workbook>", false, true,
         "<?xml version=\"1.0\"?><x:workbook><x:sheets/><x:calcPr fullCalcOnLoad=\"1\"/></x:workbook>"},
        {"nothing asked", "<workbook><calcPr calcId=\"124519\"/></workbook>", false, false,
         "<workbook><calcPr calcId=\"124519\"/></workbook>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.before;
        patch_calculation(text, c.rewrite, c.full);
        EXPECT_EQ(text, c.after);
    }
}

TEST(PackagePatches, StringItemsGoBeforeTheClosingTagWithTheCountsSet) {
    struct Case {
        const char* name;
        const char* before;
        const char* head;
        const char* rest;
    };
    // The counts 9 and 5 replace existing ones with their quote style kept and are not added where
    // absent, and a self-closing sst is opened up. `at` ends up at the closing tag, where new
    // string items go.
    const Case cases[] = {
        {"both counts", "<?xml?>\r\n<sst xmlns=\"u\" count=\"3\" uniqueCount=\"2\"><si><r><t>a</t></r><rPh><t>x</t></rPh></si></sst>",
         "<?xml?>\r\n<sst xmlns=\"u\" count=\"9\" uniqueCount=\"5\"><si><r><t>a</t></r><rPh><t>x</t></rPh></si>", "</sst>"},
        {"no counts", "<sst><si><t>a</t></si></sst>\n", "<sst><si><t>a</t></si>", "</sst>\n"},
        {"empty, self-closing", "<sst count='0' uniqueCount='0'/>", "<sst count='9' uniqueCount='5'>", "</sst>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.before;
        size_t at = 0;
        ASSERT_TRUE(prepare_string_items(text, 9, 5, at));
        EXPECT_EQ(text.substr(0, at), c.head);
        EXPECT_EQ(text.substr(at), c.rest);
    }
}

TEST(PackagePatches, MergeCellsRegeneratedInPlace) {
    const std::string merges = "<mergeCells count=\"1\"><mergeCell ref=\"A1:B2\"/></mergeCells>";
    struct Case {
        const char* name;
        const char* tail;
        std::string merges;
        std::string after;
    };
    // The mergeCells block is replaced where it stood, removed when the new text is empty, placed
    // before conditionalFormatting when absent, or appended last. A mergeCells nested inside
    // extLst or written in a comment is not the sheet's own, while a prefixed top-level one is
    // replaced by the unprefixed text.
    const Case cases[] = {
        {"replaced where it was",
         "<autoFilter ref=\"A1:C3\"/><mergeCells count=\"2\"><mergeCell ref=\"C1:D1\"/><mergeCell ref=\"E1:F1\"/></mergeCells><pageMargins/>",
         merges, "<autoFilter ref=\"A1:C3\"/>" + merges + "<pageMargins/>"},
        {"removed", "<mergeCells count=\"1\"><mergeCell ref=\"C1:D1\"/></mergeCells><drawing r:id=\"rId1\"/>", "",
         "<drawing r:id=\"rId1\"/>"},
        {"put before what follows it", "<sheetProtection/><conditionalFormatting sqref=\"A1\"><cfRule/></conditionalFormatting><extLst/>",
         merges, "<sheetProtection/>" + merges + "<conditionalFormatting sqref=\"A1\"><cfRule/></conditionalFormatting><extLst/>"},
        {"put last", "<sheetProtection/>", merges, "<sheetProtection/>" + merges},
        {"a nested element of the same name is not it", "<extLst><ext><x:mergeCells/></ext></extLst>", "",
         "<extLst><ext><x:mergeCells/></ext></extLst>"},
        {"comments and prefixes", "<!-- <mergeCells/> --><x:mergeCells count=\"1\"><x:mergeCell ref=\"A1:A2\"/></x:mergeCells>", merges,
         "<!-- <mergeCells/> -->" + merges},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tail_with_merges(c.tail, c.merges), c.after);
    }
}

TEST(PackagePatches, PrefixedWorksheetGainsTheDefaultNamespace) {
    // start_tag_name returns the qualified name. with_default_namespace inserts the main namespace
    // as the first attribute only when the tag has no default xmlns of its own.
    EXPECT_EQ(start_tag_name("<x:worksheet xmlns:x=\"m\">"), "x:worksheet");
    EXPECT_EQ(with_default_namespace("<x:worksheet xmlns:x=\"m\">"),
              "<x:worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:x=\"m\">");
    EXPECT_EQ(with_default_namespace("<worksheet xmlns=\"m\">"), "<worksheet xmlns=\"m\">");
    EXPECT_EQ(with_default_namespace("<x:worksheet xmlns=\"m\" xmlns:x=\"m\">"), "<x:worksheet xmlns=\"m\" xmlns:x=\"m\">");
}

}  // namespace
}  // namespace tova::writer
