// JPEG through libjpeg: the frame header's size. The library's fatal errors
// return here through a jump instead of ending the process, and its warnings
// are dropped.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "image/probes.hpp"

namespace tova::image {
namespace {

struct TrappedErrors {
    jpeg_error_mgr manager;
    std::jmp_buf leave;
};

[[noreturn]] void leave_probe(j_common_ptr jpeg) {
    std::longjmp(reinterpret_cast<TrappedErrors*>(jpeg->err)->leave, 1);
}

void drop_message(j_common_ptr) {}

}  // namespace

// No object with a destructor may live in this frame: the jump skips them.
int probe_jpeg(std::span<const unsigned char> bytes, ImageInfo& info) {
    jpeg_decompress_struct jpeg{};
    TrappedErrors errors{};
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leave_probe;
    errors.manager.output_message = drop_message;
    if (setjmp(errors.leave) != 0) {
        jpeg_destroy_decompress(&jpeg);
        return kProbeBadHeader;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&jpeg, TRUE);
    const int64_t width = jpeg.image_width, height = jpeg.image_height;
    jpeg_destroy_decompress(&jpeg);
    return take_size(width, height, info);
}

}  // namespace tova::image
