/*
 * Builds the fixed-size binary record written as each sheet's printer settings part. A Record
 * starts as kPrinterSettingsSize zero bytes and is patched at fixed offsets, least significant
 * byte first. printer_settings writes the device name, a run of fixed fields with the orientation
 * and paper number among them, and a trailing block. That block holds the device name again and a
 * list of texts. Only the orientation and the paper differ from one call to another.
 */
#include "writer/printer_settings_part.hpp"

#include <array>
#include <string_view>

#include "model/page_tokens.hpp"

namespace tova::writer {
namespace {

constexpr std::string_view kDeviceName = "Microsoft XPS Document Writer";

class Record {
public:
    // Bytes that are never written stay zero, and these zeros also serve as the terminators of the
    // strings.
    Record() : bytes_(kPrinterSettingsSize, '\0') {}

    // The low byte goes first, so 0x0401 is stored as 0x01 then 0x04.
    void u16(size_t offset, uint16_t value) {
        bytes_[offset] = static_cast<char>(value & 0xFF);
        bytes_[offset + 1] = static_cast<char>(value >> 8);
    }
    // The low half goes first, so all four bytes come out least significant first.
    void u32(size_t offset, uint32_t value) {
        u16(offset, static_cast<uint16_t>(value));
        u16(offset + 2, static_cast<uint16_t>(value >> 16));
    }
    // UTF-16LE from ASCII; returns the offset after the terminating zero unit.
    size_t utf16(size_t offset, std::string_view text) {
        // Each ASCII character becomes one 16-bit unit with a zero high byte. The zero terminator
        // is not written, because the record is already zero there; the returned offset steps over
        // it.
        for (char c : text) {
            u16(offset, static_cast<uint8_t>(c));
            offset += 2;
        }
        return offset + 2;
    }
    // Returns the offset just past the data, so writes can be chained.
    size_t bytes(size_t offset, std::string_view data) {
        bytes_.replace(offset, data.size(), data);
        return offset + data.size();
    }
    // Moves the bytes out and leaves the Record empty, so call it once, last.
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

constexpr std::string_view kJobTicketTexts[] = {
    "InputBin", "FORMSOURCE", "RESDLL", "UniresDLL", "Interleaving", "OFF", "ImageType", "JPEGMed", "Orientation",
    "PORTRAIT", "Collate", "OFF", "Resolution", "Option1", "PaperSize", "LETTER", "ColorMode", "24bpp",
};

}  // namespace

// The orientation goes at offset 76 (2 for landscape, else 1). The paper code passes through
// model::paper_number and is cut to 16 bits at offset 78.
std::string printer_settings(bool landscape, int32_t paper_code) {
    Record r;
    r.utf16(0, kDeviceName);
    r.u16(64, 0x0401);
    r.u16(66, 0x0600);
    r.u16(68, 220);
    r.u16(70, 856);
    r.u32(72, 0xFF03);
    r.u16(76, landscape ? 2 : 1);
    r.u16(78, static_cast<uint16_t>(model::paper_number(paper_code)));
    r.u16(80, 2970);
    r.u16(82, 2100);
    r.u16(84, 100);
    r.u16(86, 1);
    r.u16(88, 15);
    r.u16(90, 600);
    r.u16(92, 2);
    r.u16(94, 1);
    r.u16(96, 600);
    r.u16(98, 2);
    r.u16(100, 1);
    r.utf16(102, "A4");
    r.u32(180, 1);
    r.u32(188, 1);
    r.u32(192, 2);
    r.u32(196, 1);
    r.u32(200, 0xFFFFFFFF);
    r.bytes(220, std::string_view("\x44\x49\x4E\x55\x22\x00\x10\x01\x4C\x03\x0C\x00\xCA\xD2\xF6\x72", 16));
    r.bytes(264, "\x09");
    r.bytes(274, "\x01");
    r.bytes(780, "\x01");
    r.bytes(792, std::string_view("\x10\x01\x00\x00SMTJ", 8));
    // From here each offset comes from the write before it. The device name follows these four
    // bytes. Each job ticket text then follows the one before it with one byte skipped, which
    // stays zero and ends that text.
    size_t at = r.bytes(804, std::string_view("\x10\x00\x00\x01", 4));
    at = r.utf16(at, kDeviceName);
    for (std::string_view text : kJobTicketTexts) at = r.bytes(at, text) + 1;
    r.bytes(1064, std::string_view("\x0C\x00\x00\x00MXDW\x01\x01", 10));
    return r.take();
}

}  // namespace tova::writer
