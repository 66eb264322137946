#include "value.h"

#include <atomic>
#include <cstring>

namespace swf::avm1 {

double Value::freshNaN() {
    // A quiet NaN whose 51 payload bits count the NaNs made so far.
    static std::atomic<std::uint64_t> made{0};
    const std::uint64_t serial = (made.fetch_add(1, std::memory_order_relaxed) + 1) & ((std::uint64_t{1} << 51) - 1);
    const std::uint64_t bits = 0x7FF8000000000000ull | serial;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

Value Value::sharedNaN() {
    // The plain quiet NaN, whose payload freshNaN never hands out.
    Value v(0.0);
    const std::uint64_t bits = 0x7FF8000000000000ull;
    std::memcpy(&v.n_, &bits, sizeof v.n_);
    return v;
}

bool Value::sameNaN(const Value& other) const {
    if (type_ != ValueType::Number || other.type_ != ValueType::Number) return false;
    if (n_ == n_ || other.n_ == other.n_) return false;
    std::uint64_t a, b;
    std::memcpy(&a, &n_, sizeof a);
    std::memcpy(&b, &other.n_, sizeof b);
    return a == b;
}

bool Value::strictEquals(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
    case ValueType::Undefined:
    case ValueType::Null: return true;
    case ValueType::Boolean: return b_ == other.b_;
    case ValueType::Number: return n_ == other.n_ || sameNaN(other);
    case ValueType::String: return s_ == other.s_;
    case ValueType::Object: return o_ == other.o_;
    }
    return false;
}

}  // namespace swf::avm1
