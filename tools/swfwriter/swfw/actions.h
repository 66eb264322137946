#pragma once
// AVM1 action records and the DoAction / DoInitAction tags.

#include "swfw/types.h"

#include <variant>

namespace swfw {

struct Null {};
struct Undefined {};
struct ConstantRef {
    std::uint16_t index = 0;
};
// What a Push record can carry. A double is written as type 6, an int32 as
// type 7, a ConstantRef as type 8 or 9 by its size.
using PushValue = std::variant<std::string, double, std::int32_t, bool, Null, Undefined, ConstantRef>;

class Actions {
public:
    Actions& stop() { return op(0x07); }
    Actions& play() { return op(0x06); }
    Actions& nextFrame() { return op(0x04); }
    Actions& prevFrame() { return op(0x05); }
    Actions& gotoFrame(std::uint16_t frame);  // 0-based frame index
    Actions& gotoLabel(const std::string& label);
    Actions& push(std::initializer_list<PushValue> values);
    Actions& push(const std::vector<PushValue>& values);
    Actions& pushString(const std::string& s) { return push({PushValue(s)}); }
    Actions& pushNumber(double v) { return push({PushValue(v)}); }
    Actions& trace() { return op(0x26); }
    Actions& getVariable() { return op(0x1C); }
    Actions& setVariable() { return op(0x1D); }
    Actions& pop() { return op(0x17); }
    Actions& constantPool(const std::vector<std::string>& strings);
    Actions& getUrl(const std::string& url, const std::string& target);

    // Any record: codes below 0x80 carry no payload, the others a u16 length.
    Actions& op(std::uint8_t code);
    Actions& op(std::uint8_t code, const Bytes& payload);
    Actions& append(const Actions& other);

    // The records without the terminating End action.
    const Bytes& code() const { return code_; }
    // The records followed by End (0x00), as tags and clip actions store them.
    Bytes withEnd() const;

private:
    Bytes code_;
};

Tag doAction(const Actions& actions);
Tag doInitAction(std::uint16_t spriteId, const Actions& actions);

}  // namespace swfw
