/*
 * Dispatches a type code to its header probe through a fixed table and leaves the caller's
 * ImageInfo untouched unless that probe succeeds. Any exception a probe throws is turned into
 * kProbeNoMemory. take_size is the shared last step of the probes: it checks both sides through
 * picture_length before storing either. read_picture loads a whole file through qfs_load and maps
 * its results onto the probe codes.
 */
#include "image/image_probe.hpp"

#include "image/header_bytes.hpp"
#include "image/probes.hpp"
#include "platform/file_type.hpp"
#include "platform/qfs.hpp"

namespace tova::image {

int take_size(int64_t width, int64_t height, ImageInfo& info) {
    const auto w = picture_length(width), h = picture_length(height);
    // An empty result for either side rejects the pair, and neither field is written, so `info`
    // keeps its earlier size.
    if (!w || !h) return kProbeBadHeader;
    info.width = *w;
    info.height = *h;
    return 0;
}

int probe_image(int type, std::span<const unsigned char> bytes, ImageInfo& info) noexcept {
    using Probe = int (*)(std::span<const unsigned char>, ImageInfo&);
    struct TypeProbe {
        int type;
        Probe probe;
    };
    static constexpr TypeProbe kProbes[] = {
        {kTypeBmp, probe_bmp},   {kTypeJpeg, probe_jpeg}, {kTypePng, probe_png}, {kTypeGif, probe_gif},
        {kTypeTiff, probe_tiff}, {kTypeEmf, probe_emf},   {kTypeWmf, probe_wmf},
    };
    for (const TypeProbe& row : kProbes) {
        if (row.type != type) continue;
        try {
            // The probe fills a fresh record, so one that fails partway through leaves `info` as
            // it was. The move below commits only a full success.
            ImageInfo probed;
            if (int rc = row.probe(bytes, probed)) return rc;
            info = std::move(probed);
            return 0;
        } catch (...) {
            // A throw such as std::bad_alloc is caught here, so the noexcept function never
            // reaches std::terminate.
            return kProbeNoMemory;
        }
    }
    // A code with no row falls through to here, for example 208.
    return kProbeBadHeader;
}

int read_picture(Source source, const std::string& name, std::vector<char>& bytes) noexcept {
    try {
        std::vector<char> read;
        // qfs_load takes 0 for a memory file and 1 for a disk file.
        const int rc = qfs::qfs_load(source == Source::MemoryFile ? 0 : 1, name, read);
        if (rc == -2) return kProbeNoMemory;
        // The caller's vector is swapped in only on success, so on any failure it keeps its old
        // contents.
        if (rc != 0 || read.size() > INT32_MAX) return -101;
        bytes.swap(read);
        return 0;
    } catch (...) {
        return kProbeNoMemory;
    }
}

}  // namespace tova::image
