#include "swf/parse/byte_reader.h"

#include <cstring>

namespace swf {

void ByteReader::fail(ErrorKind kind, std::string detail) const {
    throw ReadFailure{ParseError{kind, tag_, base_ + pos_, std::move(detail)}};
}

void ByteReader::need(size_t n) const {
    if (n > remaining()) fail(ErrorKind::Truncated, "needs " + std::to_string(n) + " more bytes");
}

uint8_t ByteReader::u8() {
    align();
    need(1);
    return data_[pos_++];
}

uint16_t ByteReader::u16() {
    align();
    need(2);
    uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t ByteReader::u24() {
    align();
    need(3);
    uint32_t v = uint32_t(data_[pos_]) | (uint32_t(data_[pos_ + 1]) << 8) |
                 (uint32_t(data_[pos_ + 2]) << 16);
    pos_ += 3;
    return v;
}

uint32_t ByteReader::u32() {
    align();
    need(4);
    uint32_t v = uint32_t(data_[pos_]) | (uint32_t(data_[pos_ + 1]) << 8) |
                 (uint32_t(data_[pos_ + 2]) << 16) | (uint32_t(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
}

float ByteReader::f32() {
    uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double ByteReader::f64() {
    // Stored as two little-endian 32-bit words, low word first.
    uint64_t lo = u32();
    uint64_t hi = u32();
    uint64_t bits = lo | (hi << 32);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

uint32_t ByteReader::encodedU32() {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b = u8();
        v |= uint32_t(b & 0x7f) << (7 * i);
        if (!(b & 0x80)) break;
    }
    return v;
}

std::string ByteReader::cstring() {
    align();
    size_t end = pos_;
    while (end < data_.size() && data_[end] != 0) ++end;
    if (end >= data_.size()) {
        // Unterminated at the end of a tag: keep what is there, as players do.
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), end - pos_);
        pos_ = data_.size();
        return s;
    }
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), end - pos_);
    pos_ = end + 1;
    return s;
}

std::span<const uint8_t> ByteReader::bytes(size_t n) {
    align();
    need(n);
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
}

std::vector<uint8_t> ByteReader::byteVector(size_t n) {
    auto s = bytes(n);
    return {s.begin(), s.end()};
}

ByteReader ByteReader::sub(size_t n) {
    align();
    need(n);
    ByteReader r(data_.subspan(pos_, n), base_ + pos_, tag_);
    pos_ += n;
    return r;
}

uint32_t ByteReader::ub(int bits) {
    if (bits <= 0) return 0;
    if (bits > 32) fail(ErrorKind::Malformed, "bit field wider than 32");
    uint64_t v = 0;
    for (int i = 0; i < bits; ++i) {
        if (bitCount_ == 0) {
            need(1);
            bitBuf_ = data_[pos_++];
            bitCount_ = 8;
        }
        --bitCount_;
        v = (v << 1) | ((bitBuf_ >> bitCount_) & 1);
    }
    return uint32_t(v);
}

int32_t ByteReader::sb(int bits) {
    if (bits <= 0) return 0;
    uint32_t v = ub(bits);
    if (bits < 32 && (v & (1u << (bits - 1)))) v |= ~0u << bits;  // sign-extend
    return static_cast<int32_t>(v);
}

}  // namespace swf
