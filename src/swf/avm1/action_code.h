#pragma once
// A block of action bytes (one DoAction, DoInitAction, clip event or button
// condition) plus the SWF version it came from. Functions defined in the
// block keep it alive through the shared pointer.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace swf::avm1 {

struct ActionCode {
    std::vector<std::uint8_t> bytes;
    int swfVersion = 0;
};
using ActionCodePtr = std::shared_ptr<const ActionCode>;

// The strings of a ConstantPool action; functions remember the pool that was
// in force where they were defined.
using ConstantPoolPtr = std::shared_ptr<const std::vector<QString>>;

inline ActionCodePtr makeActionCode(std::vector<std::uint8_t> bytes, int swfVersion) {
    auto code = std::make_shared<ActionCode>();
    code->bytes = std::move(bytes);
    code->swfVersion = swfVersion;
    return code;
}

}  // namespace swf::avm1
