#pragma once
// Little-endian byte writer with MSB-first bit fields, the two ways SWF packs
// data. Any byte-sized write first pads the pending bit field to a byte, as
// the format requires after every bit-packed record.

#include "swfw/types.h"

#include <string_view>

namespace swfw {

class BitWriter {
public:
    // Bit fields.
    void ub(std::uint32_t value, int bits);
    void sb(std::int32_t value, int bits);
    // 16.16 fixed point stored as a signed bit field.
    void fb(double value, int bits);
    void flag(bool value) { ub(value ? 1u : 0u, 1); }
    void align();

    // Byte-aligned fields.
    void u8(std::uint8_t v);
    void u16(std::uint16_t v);
    void s16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v);
    void fixed8(double v);   // 8.8 signed
    void fixed16(double v);  // 16.16 signed
    void f32(float v);
    void f64(double v);      // AVM1 order: high word first, each word little-endian
    void string(std::string_view utf8);  // NUL-terminated
    void bytes(const Bytes& data);
    void bytes(const std::uint8_t* data, std::size_t size);

    // Records.
    void rect(const Rect& r);
    void matrix(const Matrix& m);
    void cxform(const CxForm& c);           // no alpha terms
    void cxformWithAlpha(const CxForm& c);
    void rgb(const Rgba& c);
    void rgba(const Rgba& c);

    // Patches a little-endian u16/u32 already written at byte `offset`.
    void patchU16(std::size_t offset, std::uint16_t v);
    void patchU32(std::size_t offset, std::uint32_t v);

    std::size_t size() const { return out_.size(); }  // whole bytes written so far
    const Bytes& data() const { return out_; }
    Bytes take();

    // Smallest field widths that hold the values; zero is allowed and means
    // "no bits", which Flash writes for all-zero translations and rectangles.
    static int bitsUnsigned(std::uint32_t v);
    static int bitsSigned(std::int32_t v);
    static int bitsSigned(std::initializer_list<std::int32_t> values);
    static std::int32_t toFixed16(double v);

private:
    Bytes out_;
    std::uint8_t pending_ = 0;
    int pendingBits_ = 0;
};

}  // namespace swfw
