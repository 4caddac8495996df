// PNG through libpng, built against the headers' own version: the IHDR size.
// The library's errors return here through its jump buffer instead of ending
// the process, and its warnings are dropped.
#include <cstring>

#include <png.h>

#include "image/probes.hpp"

namespace tova::image {
namespace {

struct PngInput {
    std::span<const unsigned char> bytes;
    size_t position = 0;
};

void read_input(png_structp png, png_bytep out, size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->bytes.size() - input->position) png_error(png, "Read Error");
    std::memcpy(out, input->bytes.data() + input->position, count);
    input->position += count;
}

[[noreturn]] void leave_probe(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void drop_warning(png_structp, png_const_charp) {}

}  // namespace

// No object with a destructor may live in this frame: the jump skips them.
int probe_png(std::span<const unsigned char> bytes, ImageInfo& info) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, leave_probe, drop_warning);
    if (png == nullptr) return kProbeNoMemory;
    png_infop header = png_create_info_struct(png);
    if (header == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return kProbeNoMemory;
    }
    PngInput input{bytes};
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &header, nullptr);
        return kProbeBadHeader;
    }
    png_set_read_fn(png, &input, read_input);
    // Sizes up to the format's own limit; the library's default stops at a million pixels.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, header);
    const int64_t width = png_get_image_width(png, header), height = png_get_image_height(png, header);
    png_destroy_read_struct(&png, &header, nullptr);
    return take_size(width, height, info);
}

}  // namespace tova::image
