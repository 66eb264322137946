#pragma once
// Bounded little-endian reader over one span of the movie. Every tag body is read
// through its own ByteReader limited to the tag's declared length, so a lying
// length field can at worst produce a Truncated error for that tag.
//
// Reads past the end throw ReadFailure; the tag parser catches it at the tag
// boundary and turns it into a ParseError. Nothing outside swf_parse sees it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "swf/parse/parse_error.h"

namespace swf {

struct ReadFailure {
    ParseError error;
};

class ByteReader {
  public:
    // `base` is the absolute offset of data[0] in the movie, used in errors.
    ByteReader(std::span<const uint8_t> data, uint64_t base = 0, uint16_t tagCode = 0)
        : data_(data), base_(base), tag_(tagCode) {}

    size_t pos() const { return pos_; }
    size_t size() const { return data_.size(); }
    size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    uint64_t absolutePos() const { return base_ + pos_; }
    uint16_t tagCode() const { return tag_; }
    std::span<const uint8_t> data() const { return data_; }

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int16_t s16() { return static_cast<int16_t>(u16()); }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    uint32_t u24();
    float f32();
    double f64();
    // 8.8 and 16.16 fixed point.
    double fixed8() { return s16() / 256.0; }
    double fixed16() { return s32() / 65536.0; }
    // EncodedU32: 1..5 bytes, 7 bits each, low first.
    uint32_t encodedU32();
    // NUL-terminated string (the bytes as stored; SWF 6+ is UTF-8, older movies
    // use the author's code page).
    std::string cstring();
    std::span<const uint8_t> bytes(size_t n);
    std::vector<uint8_t> byteVector(size_t n);
    std::span<const uint8_t> rest() { return bytes(remaining()); }
    void skip(size_t n) { bytes(n); }

    // A reader over the next n bytes; advances this reader past them.
    ByteReader sub(size_t n);

    // Bit-level reads (MSB first), used by RECT, MATRIX, CXFORM and shapes.
    uint32_t ub(int bits);
    int32_t sb(int bits);
    double fb(int bits) { return sb(bits) / 65536.0; }  // 16.16
    bool flag() { return ub(1) != 0; }
    // Drops the remaining bits of the current byte.
    void align() { bitCount_ = 0; }

    [[noreturn]] void fail(ErrorKind kind, std::string detail) const;

  private:
    void need(size_t n) const;

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    uint64_t base_ = 0;
    uint16_t tag_ = 0;
    uint32_t bitBuf_ = 0;
    int bitCount_ = 0;
};

}  // namespace swf
