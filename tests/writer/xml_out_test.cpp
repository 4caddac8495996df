#include "writer/xml_out.hpp"

#include <gtest/gtest.h>

#include <string>

#include "writer/part_text.hpp"

namespace tova::writer {
namespace {

// Pieces of every size, across the buffer's flushes and past its whole
// length, arrive whole and in order.
TEST(XmlOut, PiecesOfEverySizeArriveInOrder) {
    const std::string longer_than_buffer(700000, 'x');
    std::string expected;
    const std::string text = rendered([&](XmlOut& out) {
        for (int i = 0; i < 40000; ++i) {
            out.raw("<c>").number(i).raw('/');
            out.direct(16, [&](char* at) { return at + std::to_string(i % 7).copy(at, 16); });
            expected += "<c>" + std::to_string(i) + "/" + std::to_string(i % 7);
            if (i % 10000 == 0) {
                out.raw(longer_than_buffer).escaped("a<b&c");
                expected += longer_than_buffer + "a&lt;b&amp;c";
            }
        }
        out.cell_ref(1048575, 16383);
        expected += "XFD1048576";
    });
    ASSERT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected);
}

}  // namespace
}  // namespace tova::writer
