#include "swfw/actions.h"

#include "swfw/bit_writer.h"

#include <stdexcept>

namespace swfw {

Actions& Actions::op(std::uint8_t code) {
    if (code >= 0x80) throw std::invalid_argument("actions from 0x80 on carry a payload");
    code_.push_back(code);
    return *this;
}

Actions& Actions::op(std::uint8_t code, const Bytes& payload) {
    if (code < 0x80) throw std::invalid_argument("actions below 0x80 carry no payload");
    if (payload.size() > 0xFFFF) throw std::invalid_argument("action payload longer than 65535 bytes");
    BitWriter w;
    w.u8(code);
    w.u16(static_cast<std::uint16_t>(payload.size()));
    w.bytes(payload);
    const Bytes b = w.take();
    code_.insert(code_.end(), b.begin(), b.end());
    return *this;
}

Actions& Actions::gotoFrame(std::uint16_t frame) {
    BitWriter w;
    w.u16(frame);
    return op(0x81, w.take());
}

Actions& Actions::gotoLabel(const std::string& label) {
    BitWriter w;
    w.string(label);
    return op(0x8C, w.take());
}

Actions& Actions::push(std::initializer_list<PushValue> values) { return push(std::vector<PushValue>(values)); }

Actions& Actions::push(const std::vector<PushValue>& values) {
    BitWriter w;
    for (const PushValue& v : values) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            w.u8(0);
            w.string(*s);
        } else if (const auto* d = std::get_if<double>(&v)) {
            w.u8(6);
            w.f64(*d);
        } else if (const auto* i = std::get_if<std::int32_t>(&v)) {
            w.u8(7);
            w.u32(static_cast<std::uint32_t>(*i));
        } else if (const auto* b = std::get_if<bool>(&v)) {
            w.u8(5);
            w.u8(*b ? 1 : 0);
        } else if (std::holds_alternative<Null>(v)) {
            w.u8(2);
        } else if (std::holds_alternative<Undefined>(v)) {
            w.u8(3);
        } else {
            const auto index = std::get<ConstantRef>(v).index;
            if (index < 256) {
                w.u8(8);
                w.u8(static_cast<std::uint8_t>(index));
            } else {
                w.u8(9);
                w.u16(index);
            }
        }
    }
    return op(0x96, w.take());
}

Actions& Actions::constantPool(const std::vector<std::string>& strings) {
    if (strings.size() > 0xFFFF) throw std::invalid_argument("constant pool larger than 65535 entries");
    BitWriter w;
    w.u16(static_cast<std::uint16_t>(strings.size()));
    for (const std::string& s : strings) w.string(s);
    return op(0x88, w.take());
}

Actions& Actions::getUrl(const std::string& url, const std::string& target) {
    BitWriter w;
    w.string(url);
    w.string(target);
    return op(0x83, w.take());
}

Actions& Actions::append(const Actions& other) {
    code_.insert(code_.end(), other.code_.begin(), other.code_.end());
    return *this;
}

Bytes Actions::withEnd() const {
    Bytes b = code_;
    b.push_back(0);
    return b;
}

Tag doAction(const Actions& actions) { return Tag(TagCode::DoAction, actions.withEnd()); }

Tag doInitAction(std::uint16_t spriteId, const Actions& actions) {
    BitWriter w;
    w.u16(spriteId);
    w.bytes(actions.withEnd());
    return Tag(TagCode::DoInitAction, w.take());
}

}  // namespace swfw
