// One probe per picture type; image_probe.cpp picks one by the type code.
#pragma once

#include <cstdint>
#include <span>

#include "image/image_probe.hpp"

namespace tova::image {

int probe_bmp(std::span<const unsigned char> bytes, ImageInfo& info);
int probe_jpeg(std::span<const unsigned char> bytes, ImageInfo& info);
int probe_png(std::span<const unsigned char> bytes, ImageInfo& info);
int probe_gif(std::span<const unsigned char> bytes, ImageInfo& info);
int probe_tiff(std::span<const unsigned char> bytes, ImageInfo& info);
int probe_emf(std::span<const unsigned char> bytes, ImageInfo& info);
int probe_wmf(std::span<const unsigned char> bytes, ImageInfo& info);

// Stores a probed size: 0 when both lie in 1..INT32_MAX, else kProbeBadHeader.
int take_size(int64_t width, int64_t height, ImageInfo& info);

}  // namespace tova::image
