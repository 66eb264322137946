#pragma once
// Arrays: ordinary objects whose index properties keep `length` one past the
// highest index, and whose length truncates them. As in the player, length
// is a signed 32-bit integer: indices wrap into that range and a length can
// even be negative (new Array(-1)).

#include <span>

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

    // The player's shift, unshift, splice and reverse done on the row of
    // slots, with the end state the element-by-element rewrite leaves
    // (holes become undefined elements, for..in order as rewritten). Each
    // returns false, changing nothing, when the elements are not plain.
    bool shiftPlain(Vm& vm, Value& first);
    bool unshiftPlain(Vm& vm, std::span<const Value> items);
    bool splicePlain(Vm& vm, std::size_t start, std::size_t deleteCount, std::span<const Value> items,
                     ArrayObject* removed);
    bool reversePlain(Vm& vm);

    // A property name that counts as an index (an integer, wrapped to 32
    // bits); false for anything else.
    static bool indexOf(const QString& name, std::int32_t& index);

protected:
    bool getSpecial(Vm& vm, const QString& name, Value& out) override;
    bool setSpecial(Vm& vm, const QString& name, const Value& v) override;
    bool hasSpecial(Vm& vm, const QString& name) override;

private:
    // True when rewriting the elements runs no script and meets no
    // attribute: no watcher, no flags or getters on an element, every index
    // kept in the row, no prototype with index properties (its setters would
    // see the writes, its elements show through holes) and no __resolve a
    // hole would ask; a clip in the chain has children by name.
    bool plainElements(Vm& vm);
    void grow(std::int32_t index);
    std::int32_t length_ = 0;
};

}  // namespace swf::avm1
