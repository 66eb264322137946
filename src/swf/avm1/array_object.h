#pragma once
// Arrays: ordinary objects whose canonical index names ("0", "1", ...) keep
// `length` one past the highest index, and whose length truncates them.

#include "object.h"

namespace swf::avm1 {

class ArrayObject : public Object {
public:
    explicit ArrayObject(Object* proto) : Object(proto) {}

    ArrayObject* asArray() override { return this; }
    Object* createInstance(Vm& vm, Object* proto) override;

    std::uint32_t length() const { return length_; }
    void setLength(Vm& vm, double newLength);
    Value at(Vm& vm, std::uint32_t i);
    void setAt(Vm& vm, std::uint32_t i, const Value& v);
    void push(Vm& vm, const Value& v) { setAt(vm, length_, v); }

    // Index of a canonical array index name, or -1.
    static std::int64_t indexOf(const QString& name);

protected:
    bool getSpecial(Vm& vm, const QString& name, Value& out) override;
    bool setSpecial(Vm& vm, const QString& name, const Value& v) override;
    bool hasSpecial(Vm& vm, const QString& name) override;

private:
    std::uint32_t length_ = 0;
};

}  // namespace swf::avm1
