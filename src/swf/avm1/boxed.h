#pragma once
// The payload of String, Number and Boolean objects (new String("a"), or the
// temporary wrapper a method call on a primitive gets as `this`).

#include "object.h"

namespace swf::avm1 {

class BoxedValue : public NativeData {
public:
    explicit BoxedValue(const Value& v) : value(v) {}
    Value value;
};

}  // namespace swf::avm1
