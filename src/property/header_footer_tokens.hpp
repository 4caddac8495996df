// The tokens a header or footer text is written with and the codes the page
// layout shows them by, in the order the texts are scanned for them.
#pragma once

#include <span>
#include <string_view>

namespace tova::property {

struct HeaderFooterToken {
    std::string_view spelling;  // UTF-8
    std::string_view code;
};

std::span<const HeaderFooterToken> header_footer_tokens();

}  // namespace tova::property
