#include "array_object.h"

#include <cmath>

#include "number_conv.h"
#include "vm.h"

namespace swf::avm1 {

bool ArrayObject::indexOf(const QString& name, std::int32_t& index) {
    const int n = static_cast<int>(name.size());
    int i = 0;
    if (n > 0 && name[0] == u'-') i = 1;
    if (i >= n) return false;
    // Any run of digits names an element. The player reads it in a 32-bit
    // counter that simply wraps, so "302231454903659441160191" (2^78 + 2^31 - 1)
    // is element 2^31 - 1 and "4294967296" is element 0.
    std::uint32_t v = 0;
    for (; i < n; ++i) {
        const char16_t u = name[i].unicode();
        if (u < '0' || u > '9') return false;
        v = v * 10u + static_cast<std::uint32_t>(u - '0');
    }
    if (name[0] == u'-') v = 0u - v;
    index = static_cast<std::int32_t>(v);
    return true;
}

Object* ArrayObject::createInstance(Vm& vm, Object* proto) {
    return vm.heap().make<ArrayObject>(proto);
}

void ArrayObject::grow(std::int32_t index) {
    if (index >= length_) {
        // Wraps like the player's 32-bit counter: index 2^31-1 gives -2^31.
        length_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(index) + 1u);
    }
}

void ArrayObject::setLength(Vm& vm, std::int32_t newLength) {
    if (newLength < length_) {
        // The elements in [max(newLength, 0), oldLength) go.
        const std::int64_t from = std::max<std::int64_t>(newLength, 0);
        const std::int64_t to = length_;
        if (to - from <= static_cast<std::int64_t>(properties().size())) {
            for (std::int64_t i = from; i < to; ++i) {
                const QString name = QString::number(i);
                const Property* p = properties().find(name, true);
                if (p && !(p->flags & DontDelete)) properties().remove(name, true);
            }
        } else {
            std::vector<QString> doomed;
            properties().forEach([&](const QString& name, const Property& p) {
                std::int32_t idx;
                // Elements made undeletable (ASSetPropFlags) survive a shorter length.
                if (p.flags & DontDelete) return;
                if (indexOf(name, idx) && idx >= from && idx < to && name == QString::number(idx))
                    doomed.push_back(name);
            });
            for (const QString& name : doomed) properties().remove(name, true);
        }
    }
    length_ = newLength;
    (void)vm;
}

Value ArrayObject::at(Vm& vm, std::uint32_t i) { return get(vm, QString::number(i)); }

void ArrayObject::setAt(Vm& vm, std::uint32_t i, const Value& v) {
    Property& p = properties().insert(QString::number(i), true);
    p = Property();
    p.value = v;
    if (i <= 2147483647u) grow(static_cast<std::int32_t>(i));
    (void)vm;
}

bool ArrayObject::getSpecial(Vm& vm, const QString& name, Value& out) {
    if (vm.nameIs(name, u"length")) {
        out = Value(length_);
        return true;
    }
    return false;
}

bool ArrayObject::setSpecial(Vm& vm, const QString& name, const Value& v) {
    if (vm.nameIs(name, u"length")) {
        setLength(vm, toInt32(vm.toNumber(v)));
        return true;
    }
    std::int32_t idx;
    if (indexOf(name, idx)) {
        const std::int32_t old = length_;
        grow(idx);
        // A wrap to a smaller length drops the elements it no longer covers.
        if (length_ < old) {
            const std::int32_t wrapped = length_;
            length_ = old;
            setLength(vm, wrapped);
        }
    }
    return false;
}

bool ArrayObject::hasSpecial(Vm& vm, const QString& name) { return vm.nameIs(name, u"length"); }

}  // namespace swf::avm1
