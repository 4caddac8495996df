/*
 * Packs all of a cell's texts into one buffer, a count byte followed by NUL-terminated texts, and
 * walks that buffer to find one by index.
 */
#include "model/cell.hpp"

#include <algorithm>
#include <cstring>

namespace tova::model {

void CellTexts::assign(std::initializer_list<std::string_view> texts) {
    size_t bytes = 1;
    for (std::string_view text : texts) bytes += text.size() + 1;
    auto fresh = std::make_unique<char[]>(bytes);
    char* at = fresh.get();
    *at++ = static_cast<char>(texts.size());
    for (std::string_view text : texts) {
        at = std::copy(text.begin(), text.end(), at);  // an empty text may have no data at all
        *at++ = '\0';
    }
    data_ = std::move(fresh);
}

std::string_view CellTexts::at(size_t index) const {
    // The count is read as unsigned char, so a count from 128 to 255 reads back as stored.
    if (!data_ || index >= static_cast<unsigned char>(data_[0])) return {};
    const char* text = data_.get() + 1;
    for (size_t i = 0; i < index; ++i) text += std::strlen(text) + 1;
    return text;
}

}  // namespace tova::model
