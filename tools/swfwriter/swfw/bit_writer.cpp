#include "swfw/bit_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace swfw {

void BitWriter::ub(std::uint32_t value, int bits) {
    if (bits < 0 || bits > 32) throw std::invalid_argument("bit field wider than 32 bits");
    if (bits < 32 && (value >> bits) != 0) throw std::invalid_argument("value does not fit its bit field");
    for (int i = bits - 1; i >= 0; --i) {
        pending_ = static_cast<std::uint8_t>((pending_ << 1) | ((value >> i) & 1u));
        if (++pendingBits_ == 8) {
            out_.push_back(pending_);
            pending_ = 0;
            pendingBits_ = 0;
        }
    }
}

void BitWriter::sb(std::int32_t value, int bits) {
    if (bits == 0) {
        if (value != 0) throw std::invalid_argument("value does not fit its bit field");
        return;
    }
    if (bitsSigned(value) > bits) throw std::invalid_argument("value does not fit its bit field");
    const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    ub(static_cast<std::uint32_t>(value) & mask, bits);
}

void BitWriter::fb(double value, int bits) { sb(toFixed16(value), bits); }

void BitWriter::align() {
    if (pendingBits_ == 0) return;
    out_.push_back(static_cast<std::uint8_t>(pending_ << (8 - pendingBits_)));
    pending_ = 0;
    pendingBits_ = 0;
}

void BitWriter::u8(std::uint8_t v) {
    align();
    out_.push_back(v);
}

void BitWriter::u16(std::uint16_t v) {
    align();
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void BitWriter::u32(std::uint32_t v) {
    align();
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void BitWriter::fixed8(double v) {
    s16(static_cast<std::int16_t>(std::lround(v * 256.0)));
}

void BitWriter::fixed16(double v) { u32(static_cast<std::uint32_t>(toFixed16(v))); }

void BitWriter::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

void BitWriter::f64(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    u32(static_cast<std::uint32_t>(bits >> 32));
    u32(static_cast<std::uint32_t>(bits));
}

void BitWriter::string(std::string_view utf8) {
    align();
    if (utf8.find('\0') != std::string_view::npos) throw std::invalid_argument("string holds a NUL byte");
    out_.insert(out_.end(), utf8.begin(), utf8.end());
    out_.push_back(0);
}

void BitWriter::bytes(const Bytes& data) { bytes(data.data(), data.size()); }

void BitWriter::bytes(const std::uint8_t* data, std::size_t size) {
    align();
    out_.insert(out_.end(), data, data + size);
}

void BitWriter::rect(const Rect& r) {
    const int n = bitsSigned({r.xMin, r.xMax, r.yMin, r.yMax});
    ub(static_cast<std::uint32_t>(n), 5);
    sb(r.xMin, n);
    sb(r.xMax, n);
    sb(r.yMin, n);
    sb(r.yMax, n);
    align();
}

void BitWriter::matrix(const Matrix& m) {
    const bool hasScale = m.scaleX.has_value() || m.scaleY.has_value();
    flag(hasScale);
    if (hasScale) {
        const std::int32_t sx = toFixed16(m.scaleX.value_or(1.0)), sy = toFixed16(m.scaleY.value_or(1.0));
        const int n = bitsSigned({sx, sy});
        ub(static_cast<std::uint32_t>(n), 5);
        sb(sx, n);
        sb(sy, n);
    }
    const bool hasRotate = m.rotate0.has_value() || m.rotate1.has_value();
    flag(hasRotate);
    if (hasRotate) {
        const std::int32_t r0 = toFixed16(m.rotate0.value_or(0.0)), r1 = toFixed16(m.rotate1.value_or(0.0));
        const int n = bitsSigned({r0, r1});
        ub(static_cast<std::uint32_t>(n), 5);
        sb(r0, n);
        sb(r1, n);
    }
    const int n = bitsSigned({m.translateX, m.translateY});
    ub(static_cast<std::uint32_t>(n), 5);
    sb(m.translateX, n);
    sb(m.translateY, n);
    align();
}

namespace {

void writeCx(BitWriter& w, const CxForm& c, bool withAlpha) {
    const bool add = withAlpha ? c.hasAdd() : (c.addR || c.addG || c.addB);
    const bool mul = withAlpha ? c.hasMult() : (c.mulR != 256 || c.mulG != 256 || c.mulB != 256);
    w.flag(add);
    w.flag(mul);
    int n = 1;
    if (mul) n = std::max({n, BitWriter::bitsSigned({c.mulR, c.mulG, c.mulB}), withAlpha ? BitWriter::bitsSigned(c.mulA) : 0});
    if (add) n = std::max({n, BitWriter::bitsSigned({c.addR, c.addG, c.addB}), withAlpha ? BitWriter::bitsSigned(c.addA) : 0});
    if (n > 15) throw std::invalid_argument("colour transform term wider than 15 bits");
    w.ub(static_cast<std::uint32_t>(n), 4);
    if (mul) {
        w.sb(c.mulR, n);
        w.sb(c.mulG, n);
        w.sb(c.mulB, n);
        if (withAlpha) w.sb(c.mulA, n);
    }
    if (add) {
        w.sb(c.addR, n);
        w.sb(c.addG, n);
        w.sb(c.addB, n);
        if (withAlpha) w.sb(c.addA, n);
    }
    w.align();
}

}  // namespace

void BitWriter::cxform(const CxForm& c) { writeCx(*this, c, false); }
void BitWriter::cxformWithAlpha(const CxForm& c) { writeCx(*this, c, true); }

void BitWriter::rgb(const Rgba& c) {
    u8(c.r);
    u8(c.g);
    u8(c.b);
}

void BitWriter::rgba(const Rgba& c) {
    rgb(c);
    u8(c.a);
}

void BitWriter::patchU16(std::size_t offset, std::uint16_t v) {
    if (offset + 2 > out_.size()) throw std::out_of_range("patch beyond the written bytes");
    out_[offset] = static_cast<std::uint8_t>(v);
    out_[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

void BitWriter::patchU32(std::size_t offset, std::uint32_t v) {
    if (offset + 4 > out_.size()) throw std::out_of_range("patch beyond the written bytes");
    for (int i = 0; i < 4; ++i) out_[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Bytes BitWriter::take() {
    align();
    Bytes result = std::move(out_);
    out_.clear();
    return result;
}

int BitWriter::bitsUnsigned(std::uint32_t v) { return v == 0 ? 0 : 32 - std::countl_zero(v); }

int BitWriter::bitsSigned(std::int32_t v) {
    if (v == 0) return 0;
    // One sign bit plus the magnitude bits of v (or of ~v when negative).
    const std::uint32_t mag = v < 0 ? ~static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    return bitsUnsigned(mag) + 1;
}

int BitWriter::bitsSigned(std::initializer_list<std::int32_t> values) {
    int n = 0;
    for (std::int32_t v : values) n = std::max(n, bitsSigned(v));
    return n;
}

std::int32_t BitWriter::toFixed16(double v) {
    const double scaled = std::round(v * 65536.0);
    if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0))
        throw std::invalid_argument("value outside the 16.16 range");
    return static_cast<std::int32_t>(scaled);
}

}  // namespace swfw
