#include "swfw/bitmap.h"

#include "swfw/bit_writer.h"
#include "swfw/movie.h"

#include <stdexcept>

namespace swfw {

namespace {

void checkSize(std::uint16_t width, std::uint16_t height, std::size_t have) {
    if (static_cast<std::size_t>(width) * height != have)
        throw std::invalid_argument("pixel count does not match width x height");
}

Tag lossless(TagCode code, std::uint16_t id, std::uint16_t width, std::uint16_t height,
             const std::vector<std::uint32_t>& argb, bool withAlpha) {
    checkSize(width, height, argb.size());
    Bytes pixels;
    pixels.reserve(argb.size() * 4);
    for (std::uint32_t p : argb) {
        std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (withAlpha) {
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
        } else {
            a = 0;  // PIX24: the first byte is reserved
        }
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(r),
                                     static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
    }
    BitWriter w;
    w.u16(id);
    w.u8(5);  // 32-bit pixels
    w.u16(width);
    w.u16(height);
    w.bytes(zlibCompress(pixels));
    return Tag(code, w.take(), true);
}

}  // namespace

Tag defineBitsLossless(std::uint16_t id, std::uint16_t width, std::uint16_t height,
                       const std::vector<std::uint32_t>& argb) {
    return lossless(TagCode::DefineBitsLossless, id, width, height, argb, false);
}

Tag defineBitsLossless2(std::uint16_t id, std::uint16_t width, std::uint16_t height,
                        const std::vector<std::uint32_t>& argb) {
    return lossless(TagCode::DefineBitsLossless2, id, width, height, argb, true);
}

Tag defineBitsColormapped(int version, std::uint16_t id, std::uint16_t width, std::uint16_t height,
                          const std::vector<Rgba>& palette, const std::vector<std::uint8_t>& indices) {
    if (version != 1 && version != 2) throw std::invalid_argument("lossless version must be 1 or 2");
    if (palette.empty() || palette.size() > 256) throw std::invalid_argument("palette needs 1..256 entries");
    checkSize(width, height, indices.size());
    Bytes data;
    for (const Rgba& c : palette) {
        data.insert(data.end(), {c.r, c.g, c.b});
        if (version == 2) data.push_back(c.a);
    }
    // Each row of indices is padded to a multiple of four bytes.
    const std::size_t stride = (width + 3u) & ~3u;
    for (std::size_t y = 0; y < height; ++y) {
        const auto* row = indices.data() + y * width;
        data.insert(data.end(), row, row + width);
        data.insert(data.end(), stride - width, 0);
    }
    BitWriter w;
    w.u16(id);
    w.u8(3);
    w.u16(width);
    w.u16(height);
    w.u8(static_cast<std::uint8_t>(palette.size() - 1));
    w.bytes(zlibCompress(data));
    return Tag(version == 2 ? TagCode::DefineBitsLossless2 : TagCode::DefineBitsLossless, w.take(), true);
}

Tag defineBitsJpeg2(std::uint16_t id, const Bytes& jpeg) {
    BitWriter w;
    w.u16(id);
    w.bytes(jpeg);
    return Tag(TagCode::DefineBitsJPEG2, w.take(), true);
}

Tag defineBitsJpeg3(std::uint16_t id, const Bytes& jpeg, const std::vector<std::uint8_t>& alpha) {
    BitWriter w;
    w.u16(id);
    w.u32(static_cast<std::uint32_t>(jpeg.size()));
    w.bytes(jpeg);
    w.bytes(zlibCompress(alpha));
    return Tag(TagCode::DefineBitsJPEG3, w.take(), true);
}

Tag jpegTables(const Bytes& tables) { return Tag(TagCode::JPEGTables, tables, true); }

Tag defineBits(std::uint16_t id, const Bytes& imageData) {
    BitWriter w;
    w.u16(id);
    w.bytes(imageData);
    return Tag(TagCode::DefineBits, w.take(), true);
}

SplitJpeg splitJpeg(const Bytes& jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) throw std::invalid_argument("not a JPEG file");
    SplitJpeg out;
    out.tables = {0xFF, 0xD8};
    out.image = {0xFF, 0xD8};
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size()) {
        if (jpeg[pos] != 0xFF) throw std::invalid_argument("JPEG segment marker expected");
        const std::uint8_t marker = jpeg[pos + 1];
        if (marker == 0xDA) {  // start of scan: the rest is entropy data up to EOI
            out.image.insert(out.image.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos), jpeg.end());
            out.tables.insert(out.tables.end(), {0xFF, 0xD9});
            return out;
        }
        const std::size_t length = static_cast<std::size_t>(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        if (length < 2 || pos + 2 + length > jpeg.size()) throw std::invalid_argument("JPEG segment overruns the file");
        Bytes& target = (marker == 0xDB || marker == 0xC4) ? out.tables : out.image;
        target.insert(target.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos),
                      jpeg.begin() + static_cast<std::ptrdiff_t>(pos + 2 + length));
        pos += 2 + length;
    }
    throw std::invalid_argument("JPEG file has no scan");
}

}  // namespace swfw
