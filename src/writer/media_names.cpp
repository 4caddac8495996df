// What media parts are called and typed, by image type.
#include "writer/package_parts.hpp"

namespace tova::writer {
namespace {

struct MediaType {
    int32_t image_type;
    std::string_view extension;
    std::string_view content_type;
};
// The metafiles carry the types the spreadsheet application gives them.
constexpr MediaType kMediaTypes[] = {
    {201, "bmp", "image/bmp"},   {202, "jpeg", "image/jpeg"},  {203, "png", "image/png"},
    {204, "gif", "image/gif"},   {205, "tiff", "image/tiff"},  {206, "emf", "image/x-emf"},
    {207, "wmf", "image/x-wmf"},
};

const MediaType& media_type(int32_t image_type) {
    for (const MediaType& m : kMediaTypes)
        if (m.image_type == image_type) return m;
    return kMediaTypes[2];
}

}  // namespace

std::string media_part_name(int32_t image_type, int32_t number) {
    return "media/image" + std::to_string(number) + "." + std::string(media_type(image_type).extension);
}

std::string_view image_content_type(int32_t image_type) { return media_type(image_type).content_type; }

}  // namespace tova::writer
