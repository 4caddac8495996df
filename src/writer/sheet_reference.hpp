// Sheet names as formulas and defined names refer to them.
#pragma once

#include <string>
#include <string_view>

namespace tova::writer {

// 'quoted', with apostrophes doubled.
std::string quoted_sheet_name(std::string_view name);

}  // namespace tova::writer
