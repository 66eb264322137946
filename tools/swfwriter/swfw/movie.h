#pragma once
// Whole-file writing: the header, the top-level tag list and the optional
// zlib (CWS) or LZMA (ZWS) body compression.

#include "swfw/types.h"

namespace swfw {

enum class Compression { None, Zlib, Lzma };

// Appends one tag with its record header: the short form (code << 6 | length)
// when the body is under 63 bytes, the long form (0x3F marker + u32 length)
// otherwise or when the tag asks for it.
void appendTag(Bytes& out, const Tag& tag);
Bytes encodeTags(const TagList& tags);  // each tag in order, nothing added

// Number of ShowFrame tags in a list: the frame count the header declares for
// a timeline.
std::uint16_t countFrames(const TagList& tags);

struct MovieHeader {
    std::uint8_t version = 10;
    Rect stage = Rect::ofSize(550 * 20, 400 * 20);  // twips
    double frameRate = 12.0;                         // stored as 8.8 fixed point
    Compression compression = Compression::None;
};

class Movie {
public:
    explicit Movie(MovieHeader header = {}) : header_(header) {}

    Movie& add(Tag tag);
    Movie& add(const TagList& tags);
    std::uint16_t frameCount() const { return countFrames(tags_); }
    const TagList& tags() const { return tags_; }
    MovieHeader& header() { return header_; }

    // The complete file. An End tag is appended when the list lacks one; the
    // frame count and the file length are filled in from the tags.
    Bytes serialize() const;

private:
    MovieHeader header_;
    TagList tags_;
};

// Compression helpers, exposed for tests and tools.
Bytes zlibCompress(const Bytes& data);
// Raw LZMA1 as ZWS wants it: the 5 property bytes, then the stream (with an
// end marker, so no size needs to be known in advance).
Bytes lzmaCompress(const Bytes& data);

}  // namespace swfw
