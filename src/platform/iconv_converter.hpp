// One glibc iconv conversion descriptor, opened once per direction and thread:
// opening one costs far more than converting a cell text.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace tova::enc {

class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvConverter() {
        if (ok()) iconv_close(cd_);
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

    // The whole text converted, or nothing when some of it has no form in the
    // target (or the converter did not open). For short texts: one character or a few.
    std::optional<std::string> convert_whole(std::string_view text) const;

private:
    iconv_t cd_;
};

}  // namespace tova::enc
