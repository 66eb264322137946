#include "value.h"

namespace swf::avm1 {

bool Value::strictEquals(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
    case ValueType::Undefined:
    case ValueType::Null: return true;
    case ValueType::Boolean: return b_ == other.b_;
    case ValueType::Number: return n_ == other.n_;
    case ValueType::String: return s_ == other.s_;
    case ValueType::Object: return o_ == other.o_;
    }
    return false;
}

}  // namespace swf::avm1
