#pragma once
// Bitmap facts the engine needs without decoding pixels, and the expansion of
// DefineBitsLossless data into 32-bit premultiplied ARGB.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "swf/parse/limits.h"
#include "swf/parse/parse_error.h"
#include "swf/parse/tags_bitmap.h"

namespace swf {

struct ImageSize {
    int width = 0, height = 0;
};

// Width and height from a JPEG SOF marker, a PNG IHDR or a GIF header.
std::optional<ImageSize> encodedImageSize(std::span<const uint8_t> data);

// Premultiplied ARGB, one uint32 per pixel (0xAARRGGBB), rows top to bottom.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

Result<PixelImage> decodeLossless(const DefineBitsLossless& tag, const Limits& limits = {});

// Inflates the alpha plane of DefineBitsJPEG3/4 (one byte per pixel).
Result<std::vector<uint8_t>> inflateAlphaPlane(std::span<const uint8_t> zlibData, size_t pixels);

}  // namespace swf
