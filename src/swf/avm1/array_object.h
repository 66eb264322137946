#pragma once
// Arrays: ordinary objects whose index properties keep `length` one past the
// highest index, and whose length truncates them. As in the player, length
// is a signed 32-bit integer: indices wrap into that range and a length can
// even be negative (new Array(-1)).

#include "object.h"

namespace swf::avm1 {

class ArrayObject : public Object {
public:
    explicit ArrayObject(Object* proto) : Object(proto) {}

    ArrayObject* asArray() override { return this; }
    Object* createInstance(Vm& vm, Object* proto) override;

    std::int32_t length() const { return length_; }
    void setLength(Vm& vm, std::int32_t newLength);
    Value at(Vm& vm, std::uint32_t i);
    void setAt(Vm& vm, std::uint32_t i, const Value& v);
    void push(Vm& vm, const Value& v) { setAt(vm, static_cast<std::uint32_t>(std::max(length_, 0)), v); }

    // A property name that counts as an index (an integer, wrapped to 32
    // bits); false for anything else.
    static bool indexOf(const QString& name, std::int32_t& index);

protected:
    bool getSpecial(Vm& vm, const QString& name, Value& out) override;
    bool setSpecial(Vm& vm, const QString& name, const Value& v) override;
    bool hasSpecial(Vm& vm, const QString& name) override;

private:
    void grow(std::int32_t index);
    std::int32_t length_ = 0;
};

}  // namespace swf::avm1
