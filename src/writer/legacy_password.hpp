// The verifier that workbook write reservation and sheet protection keep of a
// password.
#pragma once

#include <string>
#include <string_view>

namespace tova::writer {

// The 16-bit verifier as four upper-case hexadecimal digits.
std::string legacy_password_hash(std::string_view password);

}  // namespace tova::writer
