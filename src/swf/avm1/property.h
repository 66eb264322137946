#pragma once
// One own property of a script object and the attribute bits ASSetPropFlags
// sets on it.

#include <cstdint>

#include "value.h"

namespace swf::avm1 {

class Object;

// Attribute bits as ASSetPropFlags takes them. The high bits hide a property
// from movies older than a given version; the player's own classes use them
// so that methods added later stay invisible to old content.
enum PropFlag : std::uint16_t {
    DontEnum = 0x0001,
    DontDelete = 0x0002,
    ReadOnly = 0x0004,
    OnlySwf6Up = 0x0080,
    HiddenInSwf6 = 0x0100,
    OnlySwf7Up = 0x0400,
    OnlySwf8Up = 0x1000,
    OnlySwf9Up = 0x2000,
    OnlySwf10Up = 0x4000,
};

bool propertyVisible(std::uint16_t flags, int swfVersion);

struct Property {
    Value value;
    // A property made by addProperty: reads call getter, writes call setter
    // (a null setter makes it read-only).
    Object* getter = nullptr;
    Object* setter = nullptr;
    std::uint16_t flags = 0;
    bool accessor = false;
};

}  // namespace swf::avm1
