// Any bytes probed as a picture of every type give a failure code or a size
// of at least one pixel, without reading out of bounds or letting libjpeg or
// libpng end the process.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "image/image_probe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    for (int type = 201; type <= 207; ++type) {
        tova::image::ImageInfo info;
        if (tova::image::probe_image(type, bytes, info) == 0 && (info.width < 1 || info.height < 1)) std::abort();
    }
    return 0;
}
