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
        // The elements in [max(newLength, 0), oldLength) go; elements made
        // undeletable (ASSetPropFlags) survive a shorter length.
        const std::int64_t from = std::max<std::int64_t>(newLength, 0);
        const std::int64_t to = length_;
        PropertyMap& map = properties();
        DenseElements& row = map.dense();
        // From the top down, so the row shrinks as it goes.
        for (auto i = std::min<std::int64_t>(to, static_cast<std::int64_t>(row.size())); i > from;
             --i) {
            const auto k = static_cast<std::uint32_t>(i - 1);
            const Property* p = row.find(k);
            if (p && !(p->flags & DontDelete)) row.remove(k);
        }
        if (map.sparseIndexCount() > 0) {
            if (to - from <= static_cast<std::int64_t>(map.namedCount())) {
                for (std::int64_t i = from; i < to; ++i) {
                    const auto k = static_cast<std::uint32_t>(i);
                    const Property* p = map.findIndex(k);
                    if (p && !(p->flags & DontDelete)) map.removeIndex(k);
                }
            } else {
                std::vector<std::uint32_t> doomed;
                map.forEach([&](const QString& name, const Property& p) {
                    std::uint32_t idx;
                    if (p.flags & DontDelete) return;
                    if (PropertyMap::canonicalIndex(name, idx) && idx >= from && idx < to)
                        doomed.push_back(idx);
                });
                for (std::uint32_t k : doomed) map.removeIndex(k);
            }
        }
    }
    length_ = newLength;
    (void)vm;
}

Value ArrayObject::at(Vm& vm, std::uint32_t i) { return get(vm, QString::number(i)); }

void ArrayObject::setAt(Vm& vm, std::uint32_t i, const Value& v) {
    Property& p = properties().insertIndex(i);
    p = Property();
    p.value = v;
    if (i <= 2147483647u) grow(static_cast<std::int32_t>(i));
    (void)vm;
}

bool ArrayObject::plainElements(Vm& vm) {
    PropertyMap& map = properties();
    if (hasWatchers() || map.sparseIndexCount() > 0) return false;
    const DenseElements& row = map.dense();
    const auto len = static_cast<std::size_t>(std::max(length_, 0));
    // Far more holes than elements: the rewrite would fill gigabytes; the
    // element-by-element walk meets the time budget first.
    if (row.size() > len || len > 2 * row.size() + 1024) return false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const DenseElements::Slot& s = row.slot(i);
        if (s.present && (s.prop.flags != 0 || s.prop.accessor)) return false;
    }
    const bool holes = row.hasHoles() || row.size() < len;
    const QString resolve = QStringLiteral("__resolve");
    if (holes && map.find(resolve, vm.caseSensitive())) return false;
    int depth = 0;
    for (Object* o = proto(); o; o = o->proto()) {
        if (++depth >= vm.limits().maxProtoDepth || o->asClip()) return false;
        const PropertyMap& m = o->properties();
        if (m.dense().present() > 0 || m.sparseIndexCount() > 0) return false;
        if (holes && m.find(resolve, vm.caseSensitive())) return false;
    }
    return true;
}

bool ArrayObject::shiftPlain(Vm& vm, Value& first) {
    if (length_ <= 0 || !plainElements(vm)) return false;
    vm.checkBudget();
    const auto len = static_cast<std::size_t>(length_);
    PropertyMap& map = properties();
    DenseElements& row = map.dense();
    const Property* p = row.find(0);
    first = p ? p->value : Value();
    // Every element is written again in index order, after all named
    // properties; a row already in that state only loses its first slot.
    const bool inOrder = !row.hasHoles() && row.size() == len && row.ascending() &&
                         (map.namedCount() == 0 || row.firstSeq() > map.newestNamedSeq());
    row.dropFront();
    if (!inOrder) row.renumber(len - 1, len - 1, map.nextSeq());
    length_ = static_cast<std::int32_t>(len - 1);
    return true;
}

bool ArrayObject::unshiftPlain(Vm& vm, std::span<const Value> items) {
    const auto len = static_cast<std::size_t>(std::max(length_, 0));
    if (len + items.size() > 2147483647u || !plainElements(vm)) return false;
    vm.checkBudget();
    PropertyMap& map = properties();
    DenseElements& row = map.dense();
    row.insertAt(0, items);
    row.renumber(len + items.size(), items.size(), map.nextSeq());
    length_ = static_cast<std::int32_t>(len + items.size());
    return true;
}

bool ArrayObject::splicePlain(Vm& vm, std::size_t start, std::size_t deleteCount,
                              std::span<const Value> items, ArrayObject* removed) {
    const auto len = static_cast<std::size_t>(std::max(length_, 0));
    if (start > len || deleteCount > len - start) return false;
    const std::size_t n = len - deleteCount + items.size();
    if (n > 2147483647u || !plainElements(vm)) return false;
    vm.checkBudget();
    PropertyMap& map = properties();
    DenseElements& row = map.dense();
    for (std::size_t i = 0; i < deleteCount; ++i) {
        const Property* p = row.find(static_cast<std::uint32_t>(start + i));
        removed->setAt(vm, static_cast<std::uint32_t>(i), p ? p->value : Value());
    }
    row.eraseAt(start, deleteCount);
    if (row.size() < start) row.renumber(start, start, map.nextSeq());
    row.insertAt(start, items);
    row.renumber(n, n, map.nextSeq());
    length_ = static_cast<std::int32_t>(n);
    return true;
}

bool ArrayObject::reversePlain(Vm& vm) {
    // Each index is written once, in order: stored elements keep their
    // place among the properties, holes would become new ones.
    if (!plainElements(vm)) return false;
    DenseElements& row = properties().dense();
    if (row.hasHoles() || row.size() != static_cast<std::size_t>(std::max(length_, 0)))
        return false;
    vm.checkBudget();
    row.reverseValues();
    return true;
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
