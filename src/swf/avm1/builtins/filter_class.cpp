// flash.filters (SWF 8): the filter classes. Every property is an accessor on
// the class's prototype over a store in the instance, so what a script gives
// is taken the way the player takes it (clamped to the documented range,
// made a whole number, a colour, a boolean) and arrays read back as copies:
// changing `f.colors[0]` changes nothing until the array is assigned again.

#include "filter_class.h"

#include <algorithm>
#include <cmath>

#include "../array_object.h"
#include "../number_conv.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

using K = FilterPropKind;

class FilterData : public NativeData {
public:
    FilterData(int i, std::size_t n) : index(i), values(n) {}
    void trace(Tracer& t) override {
        for (const Value& v : values) {
            if (Object* o = v.asObject()) t.mark(o);
        }
    }
    int index;
    std::vector<Value> values;
};

FilterData* dataOf(Object* o) { return o ? o->nativeAs<FilterData>() : nullptr; }

double finiteOr0(double v) { return std::isnan(v) ? 0.0 : v; }
double clampTo(double v, double lo, double hi) { return std::clamp(finiteOr0(v), lo, hi); }
double wholeIn(double v, double lo, double hi) { return std::trunc(clampTo(v, lo, hi)); }
double rgb(double v) { return static_cast<double>(toUint32(v) & 0xFFFFFFu); }

std::vector<Value> elements(Vm& vm, const Value& v) {
    std::vector<Value> out;
    Object* a = v.asObject();
    if (!a || !a->asArray()) return out;
    for (int i = 0; i < std::max(0, a->asArray()->length()); ++i) out.push_back(a->get(vm, QString::number(i)));
    return out;
}

Value numberArray(Vm& vm, const std::vector<Value>& items, double (*take)(double), std::size_t size) {
    ArrayObject* a = vm.newArray();
    for (std::size_t i = 0; i < size; ++i) a->push(vm, Value(i < items.size() ? take(vm.toNumber(items[i])) : 0.0));
    return Value(a);
}

double keep(double v) { return v; }
double alpha01(double v) { return clampTo(v, 0, 1); }
double ratio(double v) { return wholeIn(v, 0, 255); }

bool oneOf(const QString& s, std::initializer_list<const char16_t*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char16_t* n) { return s == QStringView(n); });
}

// The value stored for `v` given to a property of kind `k`; `old` stays when
// the value is not one the property takes.
Value coerce(Vm& vm, K k, const Value& v, const Value& old) {
    switch (k) {
    case K::Number: return Value(vm.toNumber(v));
    case K::Blur:
    case K::Strength: return Value(clampTo(vm.toNumber(v), 0, 255));
    case K::Quality:
    case K::Size: return Value(wholeIn(vm.toNumber(v), 0, 15));
    case K::Alpha: return Value(alpha01(vm.toNumber(v)));
    case K::Color: return Value(rgb(vm.toNumber(v)));
    case K::Bool: return Value(vm.toBoolean(v));
    case K::BevelType: {
        const QString s = vm.toString(v);
        return oneOf(s, {u"inner", u"outer", u"full"}) ? Value(s) : old;
    }
    case K::MapMode: {
        const QString s = vm.toString(v);
        return oneOf(s, {u"wrap", u"clamp", u"ignore", u"color"}) ? Value(s) : old;
    }
    case K::Colors:
    case K::Alphas:
    case K::Ratios:
    case K::Numbers: {
        Object* a = v.asObject();
        if (!a || !a->asArray()) return Value(vm.newArray());
        const auto items = elements(vm, v);
        double (*take)(double) = k == K::Colors ? rgb : k == K::Alphas ? alpha01 : k == K::Ratios ? ratio : keep;
        return numberArray(vm, items, take, items.size());
    }
    case K::Matrix20: {
        Object* a = v.asObject();
        if (!a || !a->asArray()) return old;
        return numberArray(vm, elements(vm, v), finiteOr0, 20);
    }
    case K::Channel: return Value(static_cast<double>(toUint32(vm.toNumber(v)) & 0xFFu));
    case K::Point: {
        Object* p = v.asObject();
        if (!p) return Value();
        const Value args[] = {Value(vm.toNumber(p->get(vm, QStringLiteral("x")))),
                              Value(vm.toNumber(p->get(vm, QStringLiteral("y"))))};
        return vm.construct(geomClass(vm, QStringLiteral("Point")), args);
    }
    case K::Any: return v;
    }
    return old;
}

Value defaultFor(Vm& vm, const FilterProp& p) {
    switch (p.kind) {
    case K::Colors:
    case K::Alphas:
    case K::Ratios:
    case K::Numbers: return Value(vm.newArray());
    case K::Matrix20: {
        // The identity: 1 on the diagonal of the 4 x 5 matrix.
        ArrayObject* a = vm.newArray();
        for (int i = 0; i < 20; ++i) a->push(vm, Value(i % 6 == 0 ? 1 : 0));
        return Value(a);
    }
    case K::Bool: return Value(p.number != 0);
    case K::BevelType:
    case K::MapMode: return Value(QString::fromUtf16(p.text));
    case K::Point:
    case K::Any: return Value();
    default: return Value(p.number);
    }
}

// A copy of an array, so the stored one never changes behind the filter.
Value copyOf(Vm& vm, const Value& v) {
    Object* a = v.asObject();
    if (!a || !a->asArray()) return v;
    return numberArray(vm, elements(vm, v), keep, static_cast<std::size_t>(std::max(0, a->asArray()->length())));
}

std::size_t propIndex(NativeCall& c) { return static_cast<std::size_t>(c.callee->data().asNumber()); }

Value getProp(NativeCall& c) {
    FilterData* d = dataOf(c.thisObject());
    const std::size_t i = propIndex(c);
    if (!d || i >= d->values.size()) return Value();
    const FilterProp& p = filterClasses()[static_cast<std::size_t>(d->index)].props[i];
    if (p.kind == K::Point) return coerce(c.vm, K::Point, d->values[i], Value());
    if (p.kind == K::Numbers && filterClasses()[static_cast<std::size_t>(d->index)].type == 5) {
        // The convolution matrix has matrixX * matrixY entries, 0 where none was given.
        const double w = c.vm.toNumber(d->values[0]), h = c.vm.toNumber(d->values[1]);
        return numberArray(c.vm, elements(c.vm, d->values[i]), keep, static_cast<std::size_t>(w * h));
    }
    return copyOf(c.vm, d->values[i]);
}

Value setProp(NativeCall& c) {
    FilterData* d = dataOf(c.thisObject());
    const std::size_t i = propIndex(c);
    if (!d || i >= d->values.size()) return Value();
    const FilterProp& p = filterClasses()[static_cast<std::size_t>(d->index)].props[i];
    d->values[i] = coerce(c.vm, p.kind, c.arg(0), d->values[i]);
    return Value();
}

Value filterCtor(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    const int index = static_cast<int>(c.callee->data().asNumber());
    const FilterClass& cls = filterClasses()[static_cast<std::size_t>(index)];
    // Attached first, so the values made below are reachable at once.
    o->setNative(std::make_unique<FilterData>(index, cls.props.size()));
    FilterData* data = dataOf(o);
    for (std::size_t i = 0; i < cls.props.size(); ++i) {
        const FilterProp& p = cls.props[i];
        const Value def = defaultFor(c.vm, p);
        const bool given = i < c.argc() && !c.arg(i).isUndefined();
        data->values[i] = given ? coerce(c.vm, p.kind, c.arg(i), def) : def;
    }
    // A convolution given its colour but no alpha shows that colour opaque (measured).
    if (cls.type == 5 && c.argc() == 8 && !c.arg(7).isUndefined()) data->values[8] = Value(1.0);
    return c.thisv;
}

Value filterClone(NativeCall& c) { return cloneFilter(c.vm, c.thisObject()); }

Value filterStub(NativeCall& c) { return c.thisv; }

}  // namespace

const std::vector<FilterClass>& filterClasses() {
    static const std::vector<FilterClass> s = {
        {u"DropShadowFilter", 0, {{u"distance", K::Number, 4}, {u"angle", K::Number, 45}, {u"color", K::Color, 0},
                                  {u"alpha", K::Alpha, 1}, {u"blurX", K::Blur, 4}, {u"blurY", K::Blur, 4},
                                  {u"strength", K::Strength, 1}, {u"quality", K::Quality, 1},
                                  {u"inner", K::Bool, 0}, {u"knockout", K::Bool, 0}, {u"hideObject", K::Bool, 0}}},
        {u"BlurFilter", 1, {{u"blurX", K::Blur, 4}, {u"blurY", K::Blur, 4}, {u"quality", K::Quality, 1}}},
        {u"GlowFilter", 2, {{u"color", K::Color, 0xFF0000}, {u"alpha", K::Alpha, 1}, {u"blurX", K::Blur, 6},
                            {u"blurY", K::Blur, 6}, {u"strength", K::Strength, 2}, {u"quality", K::Quality, 1},
                            {u"inner", K::Bool, 0}, {u"knockout", K::Bool, 0}}},
        {u"BevelFilter", 3, {{u"distance", K::Number, 4}, {u"angle", K::Number, 45},
                             {u"highlightColor", K::Color, 0xFFFFFF}, {u"highlightAlpha", K::Alpha, 1},
                             {u"shadowColor", K::Color, 0}, {u"shadowAlpha", K::Alpha, 1}, {u"blurX", K::Blur, 4},
                             {u"blurY", K::Blur, 4}, {u"strength", K::Strength, 1}, {u"quality", K::Quality, 1},
                             {u"type", K::BevelType, 0, u"inner"}, {u"knockout", K::Bool, 0}}},
        {u"GradientGlowFilter", 4, {{u"distance", K::Number, 4}, {u"angle", K::Number, 45}, {u"colors", K::Colors},
                                    {u"alphas", K::Alphas}, {u"ratios", K::Ratios}, {u"blurX", K::Blur, 4},
                                    {u"blurY", K::Blur, 4}, {u"strength", K::Strength, 1},
                                    {u"quality", K::Quality, 1}, {u"type", K::BevelType, 0, u"inner"},
                                    {u"knockout", K::Bool, 0}}},
        {u"ConvolutionFilter", 5, {{u"matrixX", K::Size, 0}, {u"matrixY", K::Size, 0}, {u"matrix", K::Numbers},
                                   {u"divisor", K::Number, 1}, {u"bias", K::Number, 0},
                                   {u"preserveAlpha", K::Bool, 1}, {u"clamp", K::Bool, 1}, {u"color", K::Color, 0},
                                   {u"alpha", K::Alpha, 0}}},
        {u"ColorMatrixFilter", 6, {{u"matrix", K::Matrix20}}},
        {u"GradientBevelFilter", 7, {{u"distance", K::Number, 4}, {u"angle", K::Number, 45}, {u"colors", K::Colors},
                                     {u"alphas", K::Alphas}, {u"ratios", K::Ratios}, {u"blurX", K::Blur, 4},
                                     {u"blurY", K::Blur, 4}, {u"strength", K::Strength, 1},
                                     {u"quality", K::Quality, 1}, {u"type", K::BevelType, 0, u"inner"},
                                     {u"knockout", K::Bool, 0}}},
        {u"DisplacementMapFilter", -1, {{u"mapBitmap", K::Any}, {u"mapPoint", K::Point}, {u"componentX", K::Channel, 0},
                                        {u"componentY", K::Channel, 0}, {u"scaleX", K::Number, 0},
                                        {u"scaleY", K::Number, 0}, {u"mode", K::MapMode, 0, u"wrap"},
                                        {u"color", K::Color, 0}, {u"alpha", K::Alpha, 0}}},
    };
    return s;
}

Value cloneFilter(Vm& vm, Object* o) {
    FilterData* d = dataOf(o);
    if (!d) return Value();
    const FilterClass& cls = filterClasses()[static_cast<std::size_t>(d->index)];
    std::vector<Value> args;
    for (std::size_t i = 0; i < cls.props.size(); ++i) args.push_back(copyOf(vm, d->values[i]));
    Object* pkg = flashPackage(vm, QStringLiteral("filters"));
    const Value ctor = pkg ? pkg->get(vm, QString::fromUtf16(cls.name)) : Value();
    return vm.construct(ctor, args);
}

int filterClassOf(Object* o) {
    FilterData* d = dataOf(o);
    return d ? d->index : -1;
}

void installFilters(Vm& vm, Object* filters) {
    Object* baseProto = vm.newObject();
    FunctionObject* base = vm.newClass(filterStub, baseProto);
    vm.defineMethod(baseProto, QStringLiteral("clone"), filterClone);
    filters->define(vm, QStringLiteral("BitmapFilter"), Value(base), DontEnum);
    for (std::size_t i = 0; i < filterClasses().size(); ++i) {
        const FilterClass& cls = filterClasses()[i];
        Object* proto = vm.heap().make<Object>(baseProto);
        for (std::size_t p = 0; p < cls.props.size(); ++p) {
            FunctionObject* get = vm.newNative(getProp);
            FunctionObject* set = vm.newNative(setProp);
            get->setData(Value(static_cast<double>(p)));
            set->setData(Value(static_cast<double>(p)));
            proto->defineAccessor(vm, QString::fromUtf16(cls.props[p].name), get, set, DontEnum);
        }
        FunctionObject* ctor = vm.newClass(filterCtor, proto);
        ctor->setData(Value(static_cast<double>(i)));
        filters->define(vm, QString::fromUtf16(cls.name), Value(ctor), DontEnum);
    }
}

}  // namespace swf::avm1::builtins
