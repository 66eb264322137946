#pragma once
// Bitmap characters: lossless (zlib) and JPEG forms.

#include "swfw/types.h"

namespace swfw {

// 32-bit pixels as 0xAARRGGBB, row by row, straight (not premultiplied) alpha.
// DefineBitsLossless ignores alpha; DefineBitsLossless2 premultiplies it, as
// Flash stores it.
Tag defineBitsLossless(std::uint16_t id, std::uint16_t width, std::uint16_t height,
                       const std::vector<std::uint32_t>& argb);
Tag defineBitsLossless2(std::uint16_t id, std::uint16_t width, std::uint16_t height,
                        const std::vector<std::uint32_t>& argb);
// Colour-mapped (format 3): up to 256 palette entries and one index a pixel.
// Version 1 writes RGB palette entries, version 2 RGBA.
Tag defineBitsColormapped(int version, std::uint16_t id, std::uint16_t width, std::uint16_t height,
                          const std::vector<Rgba>& palette, const std::vector<std::uint8_t>& indices);

// A complete JPEG file (SOI ... EOI).
Tag defineBitsJpeg2(std::uint16_t id, const Bytes& jpeg);
// JPEG plus one alpha byte per pixel (zlib-compressed in the tag).
Tag defineBitsJpeg3(std::uint16_t id, const Bytes& jpeg, const std::vector<std::uint8_t>& alpha);
// The old split form: JPEGTables holds the quantisation and Huffman tables
// shared by every DefineBits, which then holds only frame and scan data.
Tag jpegTables(const Bytes& tables);
Tag defineBits(std::uint16_t id, const Bytes& imageData);

struct SplitJpeg {
    Bytes tables;  // SOI, DQT/DHT segments, EOI
    Bytes image;   // SOI, the other segments and the scan, EOI
};
// Splits a baseline JPEG file into the two parts above.
SplitJpeg splitJpeg(const Bytes& jpeg);

}  // namespace swfw
