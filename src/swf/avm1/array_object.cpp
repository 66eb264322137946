#include "array_object.h"

#include <cmath>

#include "vm.h"

namespace swf::avm1 {

std::int64_t ArrayObject::indexOf(const QString& name) {
    const int n = static_cast<int>(name.size());
    if (n == 0 || n > 10) return -1;
    if (n > 1 && name[0] == u'0') return -1;
    std::int64_t v = 0;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u < '0' || u > '9') return -1;
        v = v * 10 + (u - '0');
    }
    return v < 4294967295LL ? v : -1;
}

Object* ArrayObject::createInstance(Vm& vm, Object* proto) {
    return vm.heap().make<ArrayObject>(proto);
}

void ArrayObject::setLength(Vm& vm, double newLength) {
    if (std::isnan(newLength) || newLength < 0) newLength = 0;
    const auto len = static_cast<std::uint32_t>(std::min(newLength, 4294967295.0));
    if (len < length_) {
        // Dropping the elements past the new end; a sparse array may have few.
        if (length_ - len <= properties().size()) {
            for (std::uint32_t i = len; i < length_; ++i)
                properties().remove(QString::number(i), true);
        } else {
            std::vector<QString> doomed;
            properties().forEach([&](const QString& name, const Property&) {
                const std::int64_t idx = indexOf(name);
                if (idx >= len) doomed.push_back(name);
            });
            for (const QString& name : doomed) properties().remove(name, true);
        }
    }
    length_ = len;
    (void)vm;
}

Value ArrayObject::at(Vm& vm, std::uint32_t i) { return get(vm, QString::number(i)); }

void ArrayObject::setAt(Vm& vm, std::uint32_t i, const Value& v) {
    Property& p = properties().insert(QString::number(i), true);
    p = Property();
    p.value = v;
    if (i >= length_) length_ = i + 1;
    (void)vm;
}

bool ArrayObject::getSpecial(Vm& vm, const QString& name, Value& out) {
    if (vm.nameIs(name, u"length")) {
        out = Value(static_cast<double>(length_));
        return true;
    }
    return false;
}

bool ArrayObject::setSpecial(Vm& vm, const QString& name, const Value& v) {
    if (vm.nameIs(name, u"length")) {
        setLength(vm, vm.toNumber(v));
        return true;
    }
    const std::int64_t idx = indexOf(name);
    if (idx >= 0 && idx >= length_) length_ = static_cast<std::uint32_t>(idx + 1);
    return false;
}

bool ArrayObject::hasSpecial(Vm& vm, const QString& name) { return vm.nameIs(name, u"length"); }

}  // namespace swf::avm1
