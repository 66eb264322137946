#pragma once
// Bitmap definitions. JPEG/PNG/GIF bytes are kept encoded (the render layer
// decodes them); lossless data is kept zlib-compressed and expanded by
// decodeLossless() in bitmap_decode.h.

#include <cstdint>
#include <vector>

namespace swf {

struct JPEGTables {
    std::vector<uint8_t> data;
    bool operator==(const JPEGTables&) const = default;
};

// DefineBits (version 1: JPEG without tables, uses JPEGTables), DefineBitsJPEG2
// (complete JPEG, or PNG/GIF in SWF 8+), DefineBitsJPEG3 (plus a zlib alpha plane)
// and DefineBitsJPEG4 (plus a deblocking strength, 8.8).
struct DefineBits {
    uint8_t version = 1;
    uint16_t id = 0;
    std::vector<uint8_t> imageData;
    std::vector<uint8_t> alphaData;  // zlib-compressed, one byte per pixel
    double deblock = 0;
    bool operator==(const DefineBits&) const = default;
};

// DefineBitsLossless (RGB) and DefineBitsLossless2 (premultiplied ARGB).
struct DefineBitsLossless {
    uint8_t version = 1;
    uint16_t id = 0;
    uint8_t format = 5;  // 3 = colour-mapped, 4 = 15-bit RGB (v1 only), 5 = 32-bit
    uint16_t width = 0, height = 0;
    uint16_t colorTableSize = 0;  // entries - 1, format 3 only
    std::vector<uint8_t> zlibData;
    bool operator==(const DefineBitsLossless&) const = default;
};

}  // namespace swf
