// libFuzzer target: the parser on arbitrary bytes. Every input must come back as
// a Movie or a ParseError, within the Limits.

#include <cstddef>
#include <cstdint>
#include <span>

#include "swf/parse/bitmap_info.h"
#include "swf/parse/movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    swf::Limits limits;
    limits.maxDecompressedBytes = 16u << 20;
    auto movie = swf::parseMovie(std::span<const uint8_t>(data, size), limits);
    if (!movie) return 0;
    for (const swf::Tag& t : movie->tags) {
        if (auto* l = std::get_if<swf::DefineBitsLossless>(&t.body))
            (void)swf::decodeLossless(*l, limits);
        if (auto* j = std::get_if<swf::DefineBits>(&t.body))
            (void)swf::encodedImageSize(j->imageData);
    }
    return 0;
}
