// Array. The methods are generic over `length` and index properties, as in
// the player, with the sort flags of Array.sort / sortOn.

#include <algorithm>
#include <cmath>
#include <functional>

#include "../array_object.h"
#include "../number_conv.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

enum SortFlag {
    CaseInsensitive = 1,
    Descending = 2,
    UniqueSort = 4,
    ReturnIndexedArray = 8,
    Numeric = 16,
};

// An array's own length counter, not whatever a "length" property says.
std::uint32_t lengthOf(Vm& vm, Object* o) {
    if (ArrayObject* a = o->asArray()) return static_cast<std::uint32_t>(std::max(a->length(), 0));
    const double n = vm.toNumber(o->get(vm, QStringLiteral("length")));
    if (!(n > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(n, vm.limits().maxArrayScan));
}

void setLength(Vm& vm, Object* o, std::uint32_t n) {
    if (ArrayObject* a = o->asArray()) {
        a->setLength(vm, static_cast<std::int32_t>(n));
        return;
    }
    o->set(vm, QStringLiteral("length"), Value(static_cast<double>(n)));
}

// Array methods read elements as stored values of the object itself: a
// getter, or an element only found on a prototype, reads as undefined.
Value elementAt(Vm& vm, Object* o, std::uint32_t i) {
    const QString name = QString::number(i);
    Property* p = o->ownProperty(vm, name);
    if (!p) return o->asArray() ? o->get(vm, name) : Value();
    // Array methods read the stored value; an element turned into a getter
    // (addProperty) keeps the value it had underneath.
    return p->value;
}

// Room for the elements of a length that may be huge and mostly holes: the
// walk is stopped by the time budget long before it fills gigabytes.
template <typename T>
void reserveFor(std::vector<T>& v, std::uint32_t len) {
    v.reserve(std::min<std::uint32_t>(len, 1u << 16));
}

void setElement(Vm& vm, Object* o, std::uint32_t i, const Value& v) {
    o->set(vm, QString::number(i), v);
}

void removeElement(Vm& vm, Object* o, std::uint32_t i) { o->remove(vm, QString::number(i)); }

// Relative index as slice/splice read it: negative counts from the end.
std::int64_t relativeIndex(double v, std::int64_t len) {
    if (std::isnan(v)) return 0;
    auto i = static_cast<std::int64_t>(std::clamp(std::trunc(v), -4.0e9, 4.0e9));
    if (i < 0) i = std::max<std::int64_t>(0, len + i);
    return std::min(i, len);
}

Value arrayCtor(NativeCall& c) {
    ArrayObject* a = c.constructing && c.thisObject() && c.thisObject()->asArray()
                         ? c.thisObject()->asArray()
                         : c.vm.newArray();
    if (c.argc() == 1 && c.arg(0).isNumber()) {
        // A single number is the length, even a negative one. It is cut to
        // 32 bits the player's (x86) way: NaN, the infinities and anything
        // out of range become the integer minimum, so new Array(NaN) has
        // length -2147483648.
        const double n = c.arg(0).asNumber();
        const bool inRange = n >= -2147483648.0 && n < 2147483648.0;
        a->setLength(c.vm, inRange ? static_cast<std::int32_t>(n) : INT32_MIN);
    } else {
        for (std::size_t i = 0; i < c.argc(); ++i) a->setAt(c.vm, static_cast<std::uint32_t>(i), c.args[i]);
    }
    return Value(a);
}

QString joinElements(Vm& vm, Object* o, const QString& sep) {
    const std::uint32_t len = lengthOf(vm, o);
    QString out;
    for (std::uint32_t i = 0; i < len; ++i) {
        // A length of millions is walked element by element, against the
        // script's time budget like any loop.
        vm.checkBudget();
        if (i) out += sep;
        const Value v = elementAt(vm, o, i);
        out += vm.toString(v);
    }
    return out;
}

Value arrayToString(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value(QString());
    return Value(joinElements(c.vm, o, QStringLiteral(",")));
}

Value arrayJoin(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    const QString sep = c.argc() > 0 && !c.arg(0).isUndefined() ? stringArg(c, 0) : QStringLiteral(",");
    return Value(joinElements(c.vm, o, sep));
}

Value arrayPush(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    std::uint32_t len = lengthOf(c.vm, o);
    for (const Value& v : c.args) setElement(c.vm, o, len++, v);
    setLength(c.vm, o, len);
    return Value(static_cast<double>(len));
}

Value arrayPop(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    const std::uint32_t len = lengthOf(c.vm, o);
    if (len == 0) return Value();
    const Value v = elementAt(c.vm, o, len - 1);
    removeElement(c.vm, o, len - 1);
    setLength(c.vm, o, len - 1);
    return v;
}

// shift, unshift and splice rewrite the whole array: every index is removed
// and written again in order, so holes become undefined elements and for..in
// sees the indices newest (highest) first.
void rewrite(Vm& vm, Object* o, std::uint32_t oldLength, const std::vector<Value>& items, bool topDown = false) {
    for (std::uint32_t i = 0; i < oldLength; ++i) removeElement(vm, o, i);
    const auto n = static_cast<std::uint32_t>(items.size());
    if (topDown) {
        for (std::uint32_t i = n; i > 0; --i) setElement(vm, o, i - 1, items[i - 1]);
    } else {
        for (std::uint32_t i = 0; i < n; ++i) setElement(vm, o, i, items[i]);
    }
    setLength(vm, o, n);
}

std::vector<Value> elements(Vm& vm, Object* o, std::uint32_t len) {
    std::vector<Value> items;
    reserveFor(items, len);
    for (std::uint32_t i = 0; i < len; ++i) {
        vm.checkBudget();
        items.push_back(elementAt(vm, o, i));
    }
    return items;
}

Value arrayShift(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    const std::uint32_t len = lengthOf(c.vm, o);
    if (len == 0) return Value();
    if (Value first; o->asArray() && o->asArray()->shiftPlain(c.vm, first)) return first;
    std::vector<Value> items = elements(c.vm, o, len);
    const Value first = items.front();
    items.erase(items.begin());
    rewrite(c.vm, o, len, items);
    return first;
}

Value arrayUnshift(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    const std::uint32_t len = lengthOf(c.vm, o);
    if (o->asArray() && o->asArray()->unshiftPlain(c.vm, c.args)) return Value(static_cast<double>(len + c.argc()));
    const std::vector<Value> old = elements(c.vm, o, len);
    for (std::uint32_t i = 0; i < len; ++i) removeElement(c.vm, o, i);
    // The old elements move up first (from the top), then the new ones go in front.
    const auto n = static_cast<std::uint32_t>(c.argc());
    for (std::uint32_t i = len; i > 0; --i) setElement(c.vm, o, i - 1 + n, old[i - 1]);
    for (std::uint32_t i = 0; i < n; ++i) setElement(c.vm, o, i, c.args[i]);
    setLength(c.vm, o, len + n);
    return Value(static_cast<double>(len + n));
}

Value arrayReverse(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    if (o->asArray() && o->asArray()->reversePlain(c.vm)) return c.thisv;
    const std::uint32_t len = lengthOf(c.vm, o);
    std::vector<Value> items;
    reserveFor(items, len);
    for (std::uint32_t i = 0; i < len; ++i) {
        c.vm.checkBudget();
        items.push_back(elementAt(c.vm, o, i));
    }
    for (std::uint32_t i = 0; i < len; ++i) setElement(c.vm, o, i, items[len - 1 - i]);
    return c.thisv;
}

Value arraySlice(NativeCall& c) {
    Object* o = c.thisObject();
    ArrayObject* out = c.vm.newArray();
    if (!o) return Value(out);
    const std::int64_t len = lengthOf(c.vm, o);
    const std::int64_t start = relativeIndex(c.argc() > 0 ? numberArg(c, 0) : 0, len);
    const std::int64_t end = c.argc() > 1 && !c.arg(1).isUndefined() ? relativeIndex(numberArg(c, 1), len) : len;
    std::uint32_t k = 0;
    for (std::int64_t i = start; i < end; ++i) {
        c.vm.checkBudget();
        out->setAt(c.vm, k++, elementAt(c.vm, o, static_cast<std::uint32_t>(i)));
    }
    return Value(out);
}

Value arraySplice(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o || c.argc() == 0 || c.arg(0).isUndefined()) return Value();
    const std::int64_t len = lengthOf(c.vm, o);
    const std::int64_t start = relativeIndex(numberArg(c, 0), len);
    std::int64_t deleteCount = len - start;
    if (c.argc() > 1) {
        // An explicit undefined count does nothing at all.
        if (c.arg(1).isUndefined()) return Value();
        const double d = numberArg(c, 1);
        // A negative count is refused: nothing changes, nothing is returned.
        if (d < 0) return Value();
        deleteCount = std::isnan(d) ? 0 : static_cast<std::int64_t>(std::clamp(std::trunc(d), 0.0, static_cast<double>(len - start)));
    }
    ArrayObject* removed = c.vm.newArray();
    const std::span<const Value> added =
        c.argc() > 2 ? c.args.subspan(2) : std::span<const Value>();
    if (ArrayObject* a = o->asArray();
        a && a->splicePlain(c.vm, static_cast<std::size_t>(start), static_cast<std::size_t>(deleteCount), added, removed))
        return Value(removed);
    std::vector<Value> items = elements(c.vm, o, static_cast<std::uint32_t>(len));
    for (std::int64_t i = 0; i < deleteCount; ++i)
        removed->setAt(c.vm, static_cast<std::uint32_t>(i), items[static_cast<std::size_t>(start + i)]);
    std::vector<Value> result(items.begin(), items.begin() + start);
    for (std::size_t i = 2; i < c.argc(); ++i) result.push_back(c.args[i]);
    result.insert(result.end(), items.begin() + start + deleteCount, items.end());
    rewrite(c.vm, o, static_cast<std::uint32_t>(len), result);
    return Value(removed);
}

Value arrayConcat(NativeCall& c) {
    Object* o = c.thisObject();
    ArrayObject* out = c.vm.newArray();
    std::uint32_t k = 0;
    auto append = [&](const Value& v, bool spread) {
        Object* a = v.asObject();
        if (a && (spread || a->asArray())) {
            const std::uint32_t n = lengthOf(c.vm, a);
            for (std::uint32_t i = 0; i < n; ++i) {
                c.vm.checkBudget();
                out->setAt(c.vm, k++, elementAt(c.vm, a, i));
            }
        } else {
            out->setAt(c.vm, k++, v);
        }
    };
    // `this` is read as an array even when it only looks like one; arguments
    // are spread only when they are arrays.
    if (o) append(Value(o), true);
    for (const Value& v : c.args) append(v, false);
    return Value(out);
}

// ------------------------------------------------------------------- sorting

struct SortKey {
    Value value;
    std::uint32_t index;
};

int compareDefault(Vm& vm, const Value& a, const Value& b, int flags) {
    if (flags & Numeric) {
        const bool an = a.isNumber(), bn = b.isNumber();
        // Numeric sorts put non-numbers after numbers, compared as text.
        if (an && bn) {
            const double x = a.asNumber(), y = b.asNumber();
            if (std::isnan(x) || std::isnan(y)) {
                if (std::isnan(x) && std::isnan(y)) return 0;
                return std::isnan(x) ? 1 : -1;
            }
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (an != bn) return an ? -1 : 1;
    }
    const QString x = vm.toString(a);
    const QString y = vm.toString(b);
    const int r = (flags & CaseInsensitive) ? x.compare(y, Qt::CaseInsensitive) : x.compare(y);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The player's quicksort, whose order of comparator calls and of equal
// elements scripts can observe: the first element of a range is the pivot
// and is always the comparator's first argument; two scans meet, swapping
// what is on the wrong side; the pivot then moves to where the right scan
// stopped, and the left part is sorted before the right. A comparator that
// contradicts itself only misplaces elements: every index stays in range.
// The ranges wait on a list instead of the C++ stack, so a sorted input of a
// million elements cannot overflow it. Returns false when some comparison
// said "equal" (UNIQUESORT refuses such arrays).
template <typename Compare>
bool quickSort(std::vector<SortKey>& v, Compare compare) {
    bool unique = true;
    auto cmp = [&](std::size_t pivot, std::size_t other) {
        const int r = compare(v[pivot], v[other]);
        if (r == 0) unique = false;
        return r;
    };
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    if (v.size() > 1) ranges.emplace_back(0, v.size() - 1);
    while (!ranges.empty()) {
        const auto [lo, hi] = ranges.back();
        ranges.pop_back();
        std::size_t i = lo + 1, j = hi;
        for (;;) {
            while (i < j && cmp(lo, i) > 0) ++i;
            while (j > lo && cmp(lo, j) <= 0) --j;
            if (i >= j) break;
            std::swap(v[i], v[j]);
        }
        std::swap(v[lo], v[j]);
        if (j + 1 < hi) ranges.emplace_back(j + 1, hi);
        if (j > lo + 1) ranges.emplace_back(lo, j - 1);
    }
    return unique;
}

Value finishSort(NativeCall& c, Object* o, std::vector<SortKey>& keys, int flags,
                 const std::function<int(const SortKey&, const SortKey&)>& cmp) {
    const bool descending = flags & Descending;
    const bool unique = quickSort(keys, [&](const SortKey& a, const SortKey& b) {
        // The first-element pivot makes sorted input quadratic: a long sort
        // counts against the frame's time budget like a script loop does.
        c.vm.checkBudget();
        const int r = cmp(a, b);
        return descending ? -r : r;
    });
    // A refused UNIQUESORT leaves the array as it was.
    if ((flags & UniqueSort) && !unique) return Value(0);
    if (flags & ReturnIndexedArray) {
        ArrayObject* out = c.vm.newArray();
        for (std::size_t i = 0; i < keys.size(); ++i)
            out->setAt(c.vm, static_cast<std::uint32_t>(i), Value(static_cast<double>(keys[i].index)));
        return Value(out);
    }
    for (std::size_t i = 0; i < keys.size(); ++i) setElement(c.vm, o, static_cast<std::uint32_t>(i), keys[i].value);
    return Value(o);
}

Value arraySort(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    Object* compare = nullptr;
    int flags = 0;
    std::size_t next = 0;
    if (Object* f = objectArg(c, 0); f && f->asFunction()) {
        compare = f;
        next = 1;
    } else if (c.argc() > 1 && c.arg(0).isNullish()) {
        next = 1;  // sort(null, options): no compare function, the options second
    }
    if (next < c.argc() && !c.arg(next).isNullish()) flags = c.vm.toInt32(c.arg(next));
    const std::uint32_t len = lengthOf(c.vm, o);
    std::vector<SortKey> keys;
    reserveFor(keys, len);
    for (std::uint32_t i = 0; i < len; ++i) {
        c.vm.checkBudget();
        keys.push_back({elementAt(c.vm, o, i), i});
    }
    Vm& vm = c.vm;
    auto cmp = [&](const SortKey& a, const SortKey& b) -> int {
        if (compare) {
            const Value args[] = {a.value, b.value};
            const double r = vm.toNumber(vm.call(Value(compare), Value(), args));
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        return compareDefault(vm, a.value, b.value, flags);
    };
    return finishSort(c, o, keys, flags, cmp);
}

Value arraySortOn(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o || c.argc() == 0) return Value();
    std::vector<QString> fields;
    std::vector<int> fieldFlags;
    if (Object* list = objectArg(c, 0); list && list->asArray()) {
        const std::uint32_t n = lengthOf(c.vm, list);
        for (std::uint32_t i = 0; i < n; ++i) fields.push_back(c.vm.toString(elementAt(c.vm, list, i)));
    } else {
        fields.push_back(stringArg(c, 0));
    }
    int flags = 0;
    if (Object* fl = objectArg(c, 1); fl && fl->asArray()) {
        const std::uint32_t n = lengthOf(c.vm, fl);
        if (n == fields.size()) {
            for (std::uint32_t i = 0; i < n; ++i) fieldFlags.push_back(c.vm.toInt32(elementAt(c.vm, fl, i)));
        }
    } else if (c.argc() > 1 && !c.arg(1).isNullish()) {
        flags = c.vm.toInt32(c.arg(1));
    }
    if (fieldFlags.empty()) fieldFlags.assign(fields.size(), flags);
    const std::uint32_t len = lengthOf(c.vm, o);
    std::vector<SortKey> keys;
    for (std::uint32_t i = 0; i < len; ++i) {
        c.vm.checkBudget();
        keys.push_back({elementAt(c.vm, o, i), i});
    }
    Vm& vm = c.vm;
    auto cmp = [&](const SortKey& a, const SortKey& b) -> int {
        Object* x = vm.toObject(a.value);
        Object* y = vm.toObject(b.value);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const Value xa = x ? x->get(vm, fields[f]) : Value();
            const Value yb = y ? y->get(vm, fields[f]) : Value();
            const int r = compareDefault(vm, xa, yb, fieldFlags[f]);
            if (r != 0) return (fieldFlags[f] & Descending) ? -r : r;
        }
        return 0;
    };
    // Each field has its own direction; the first field's flags decide
    // uniqueness and the result form.
    const int first = fieldFlags.empty() ? flags : fieldFlags[0];
    return finishSort(c, o, keys, first & ~Descending, cmp);
}

}  // namespace

void installArray(Vm& vm) {
    auto* proto = vm.heap().make<ArrayObject>(vm.protos().object);
    vm.protos().array = proto;
    FunctionObject* ctor = vm.newClass(arrayCtor, proto);
    vm.defineMethod(proto, QStringLiteral("toString"), arrayToString, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("join"), arrayJoin, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("push"), arrayPush, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("pop"), arrayPop, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("shift"), arrayShift, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("unshift"), arrayUnshift, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("reverse"), arrayReverse, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("slice"), arraySlice, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("splice"), arraySplice, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("concat"), arrayConcat, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("sort"), arraySort, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("sortOn"), arraySortOn, kBuiltin);
    ctor->define(vm, QStringLiteral("CASEINSENSITIVE"), Value(CaseInsensitive), kBuiltin | ReadOnly);
    ctor->define(vm, QStringLiteral("DESCENDING"), Value(Descending), kBuiltin | ReadOnly);
    ctor->define(vm, QStringLiteral("UNIQUESORT"), Value(UniqueSort), kBuiltin | ReadOnly);
    ctor->define(vm, QStringLiteral("RETURNINDEXEDARRAY"), Value(ReturnIndexedArray), kBuiltin | ReadOnly);
    ctor->define(vm, QStringLiteral("NUMERIC"), Value(Numeric), kBuiltin | ReadOnly);
    defineGlobal(vm, QStringLiteral("Array"), Value(ctor));
}

}  // namespace swf::avm1::builtins
