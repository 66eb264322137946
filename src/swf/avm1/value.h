#pragma once
// A value of ActionScript 1/2: undefined, null, a boolean, a number (always a
// double), a string (UTF-16, as the player holds it from SWF 6 on) or an
// object. Conversions that may run script (valueOf/toString) live in the Vm;
// the ones here never do.

#include <QString>
#include <cstdint>

namespace swf::avm1 {

class Object;

enum class ValueType : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

class Value {
public:
    Value() = default;
    Value(bool b) : type_(ValueType::Boolean), b_(b) {}
    // Each NaN the player makes is a value of its own: equality finds a NaN
    // equal only to copies of itself (see strictEquals), so a made NaN gets
    // a payload no other carries.
    Value(double n) : type_(ValueType::Number), n_(n != n ? freshNaN() : n) {}
    Value(int n) : type_(ValueType::Number), n_(n) {}
    Value(unsigned n) : type_(ValueType::Number), n_(n) {}
    Value(std::int64_t n) : type_(ValueType::Number), n_(static_cast<double>(n)) {}
    Value(const QString& s) : type_(ValueType::String), s_(s) {}
    Value(QString&& s) : type_(ValueType::String), s_(std::move(s)) {}
    // A null object pointer is the null value, so natives can return lookups directly.
    Value(Object* o) : type_(o ? ValueType::Object : ValueType::Null), o_(o) {}
    // Guards against string literals silently becoming booleans.
    Value(const char*) = delete;

    static Value null() { return Value(static_cast<Object*>(nullptr)); }
    // The one NaN the player starts with, which both _global.NaN and
    // Number.NaN hold: they are equal to each other.
    static Value sharedNaN();

    ValueType type() const { return type_; }
    bool isUndefined() const { return type_ == ValueType::Undefined; }
    bool isNull() const { return type_ == ValueType::Null; }
    bool isNullish() const { return type_ <= ValueType::Null; }
    bool isBool() const { return type_ == ValueType::Boolean; }
    bool isNumber() const { return type_ == ValueType::Number; }
    bool isString() const { return type_ == ValueType::String; }
    bool isObject() const { return type_ == ValueType::Object; }
    bool isPrimitive() const { return type_ != ValueType::Object; }

    bool asBool() const { return b_; }
    double asNumber() const { return n_; }
    const QString& asString() const { return s_; }
    Object* asObject() const { return type_ == ValueType::Object ? o_ : nullptr; }

    // Identity as StrictEquals sees it (+0 equals -0; a NaN equals only the
    // copies of itself).
    bool strictEquals(const Value& other) const;
    // Both are the same NaN: copies of one made value.
    bool sameNaN(const Value& other) const;

private:
    static double freshNaN();

    ValueType type_ = ValueType::Undefined;
    union {
        bool b_;
        double n_;
        Object* o_ = nullptr;
    };
    QString s_;
};

}  // namespace swf::avm1
