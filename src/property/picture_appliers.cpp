// Pictures on cells and sheet backgrounds: the file is probed for its size
// when the statement runs and read again when the book is saved.
#include <algorithm>
#include <cmath>
#include <string>

#include "book/work_area.hpp"
#include "image/image_probe.hpp"
#include "kernel/arglist.hpp"
#include "model/drawing.hpp"
#include "platform/encoding.hpp"
#include "platform/file_type.hpp"
#include "property/applier_support.hpp"
#include "property/statement_table.hpp"

namespace tova::property {
namespace {

// The limit applies after the quotes are removed, so quotes around the path do not count.
constexpr size_t kMaxPicturePath = 256;

std::vector<model::DrawingObject>& drawings_of(StatementContext& c) { return work_area(c.book)->book.drawings; }

// A picture file of one of `types`, probed: the object's picture fields.
int probe_picture_file(StatementContext& c, std::initializer_list<int> types, model::DrawingObject& picture) {
    std::string path = c.value.utf8();
    args::remove_quotes(path);
    if (path.size() > kMaxPicturePath) return fail(c.book, kBadArgument, Msg::FileNameTooLong);
    const std::string shown = quoted(enc::kUtf8, path);
    int type = kTypeUnknown;
    // The type is probed from the file before anything is read. A file that cannot be probed is
    // reported as not opened, and a type outside `types` as unsupported.
    if (probe_file_type(kProbeDiskFile, path.c_str(), type) != 0)
        return fail(c.book, kCannotOpen, Msg::ImageFileOpen, {std::string_view(shown)});
    if (std::find(types.begin(), types.end(), type) == types.end())
        return fail(c.book, kBadArgument, Msg::ImageUnsupported, {std::string_view(shown)});
    std::vector<char> bytes;
    // The whole file is read into memory. Running out of memory is reported apart from a failure
    // to read.
    const int read = image::read_picture(image::Source::DiskFile, path, bytes);
    if (read == image::kProbeNoMemory) return out_of_memory(c.book);
    if (read != 0) return fail(c.book, kCannotOpen, Msg::ImageFileOpen, {std::string_view(shown)});
    image::ImageInfo info;
    const int probed = image::probe_image(type, image::picture_bytes(bytes), info);
    if (probed == image::kProbeNoMemory) return out_of_memory(c.book);
    // The picture's own size must fit as a drawing extent at scale 1.0, or the file counts as
    // unsupported.
    if (probed != 0 || !model::picture_extent(info.width, 1.0) || !model::picture_extent(info.height, 1.0))
        return fail(c.book, kBadArgument, Msg::ImageUnsupported, {std::string_view(shown)});
    // Only the picture fields are set here; the scale starts at 1.0 and the offsets keep their
    // defaults.
    picture.image_type = type;
    picture.path = path;
    picture.width = info.width;
    picture.height = info.height;
    picture.scale = 1.0;
    return 0;
}

int apply_image_path(StatementContext& c) {
    // Only a single cell can anchor a picture; rows, columns and ranges are refused.
    if (c.key.target_kind != TargetKind::Cell)
        return fail(c.book, kBadArgument, Msg::RangeNotAllowed, {std::string_view(quoted(enc::kUtf8, "IMAGE/イメージ"))});
    model::DrawingObject picture;
    picture.kind = model::kDrawPicture;
    picture.sheet = c.sheet;
    picture.row = c.rect.first_row;
    picture.column = c.rect.first_column;
    if (int rc = probe_picture_file(c, {kTypeBmp, kTypeJpeg, kTypePng, kTypeGif, kTypeTiff, kTypeEmf, kTypeWmf}, picture))
        return rc;
    // Each IMAGE statement adds a new picture, even at a cell that already has one; RATIO and
    // OFFSET then act on the earliest of them.
    drawings_of(c).push_back(std::move(picture));
    return 0;
}

// A sheet has one background: a second one takes the place of the first.
int apply_background(StatementContext& c, model::Sheet&) {
    model::DrawingObject background;
    background.kind = model::kDrawBackground;
    background.sheet = c.sheet;
    // A background accepts fewer types than a cell picture: JPEG, PNG, GIF and TIFF only.
    if (int rc = probe_picture_file(c, {kTypeJpeg, kTypePng, kTypeGif, kTypeTiff}, background)) return rc;
    auto& drawings = drawings_of(c);
    auto same = std::find_if(drawings.begin(), drawings.end(), [&](const model::DrawingObject& o) {
        return o.kind == model::kDrawBackground && o.sheet == c.sheet;
    });
    // The earlier background is overwritten where it stands, keeping its place among the drawings.
    if (same != drawings.end()) *same = std::move(background);
    else drawings.push_back(std::move(background));
    return 0;
}

// "50%" is 0.5; anything else is read as a number. The picture must keep a
// size the drawing can hold.
int apply_image_ratio(StatementContext& c, model::DrawingObject* picture) {
    std::string_view text = c.value.sjis();
    double scale;
    // The percent form needs 2 to 10 characters ending in "%": "50%" gives 50 / 100 = 0.5. A lone
    // "%" goes to read_decimal instead.
    if (text.size() >= 2 && text.size() <= 10 && text.back() == '%') {
        auto percent = number_of(text.substr(0, text.size() - 1));
        if (!percent) return refuse(c, kBadArgument, Msg::BadNumber);
        scale = *percent / 100;
    } else if (int rc = read_decimal(c, scale)) {
        return rc;
    }
    // The negated comparison also catches NaN, so zero, negative, NaN and infinite scales are all
    // refused.
    if (!(scale > 0) || !std::isfinite(scale)) return refuse(c, kBadArgument, Msg::BadNumber);
    // With no picture at the cell the value is still checked, and then nothing is stored.
    if (picture == nullptr) return 0;
    // Both sides are checked at the new scale, and the old scale stays unless both fit.
    if (!model::picture_extent(picture->width, scale) || !model::picture_extent(picture->height, scale))
        return refuse(c, kBadArgument, Msg::BadNumber);
    picture->scale = scale;
    return 0;
}

// RATIO and OFFSET act on the first picture of the sheet anchored at the target cell, if any.
int apply_image_setting(StatementContext& c) {
    auto& drawings = drawings_of(c);
    auto found = std::find_if(drawings.begin(), drawings.end(), [&](const model::DrawingObject& o) {
        return o.kind == model::kDrawPicture && o.sheet == c.sheet && o.row == c.rect.first_row &&
               o.column == c.rect.first_column;
    });
    // The pointer into the vector stays valid because nothing is added to drawings before it is
    // used.
    model::DrawingObject* picture = found == drawings.end() ? nullptr : &*found;
    if (c.code == stmt::kImageRatio) return apply_image_ratio(c, picture);
    double offset;
    if (int rc = read_decimal(c, offset)) return rc;
    // The offset is read and checked even when no picture is found. Any code other than
    // kImageOffsetX, within this applier's range, writes offset_y.
    if (picture != nullptr) (c.code == stmt::kImageOffsetX ? picture->offset_x : picture->offset_y) = offset;
    return 0;
}

// Every code from kImageRatio to kImageOffsetY goes to apply_image_setting, which tells RATIO from
// the two offsets by the code.
constexpr ApplierEntry kPictureAppliers[] = {
    {stmt::kSheetBackgroundPath, stmt::kSheetBackgroundPath, on_sheet<apply_background>},
    {stmt::kImagePath, stmt::kImagePath, apply_image_path},
    {stmt::kImageRatio, stmt::kImageOffsetY, apply_image_setting},
};

}  // namespace

std::span<const ApplierEntry> picture_appliers() { return kPictureAppliers; }

}  // namespace tova::property
