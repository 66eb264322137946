// Color: the colour transform of a clip, in the Flash 5 interface.

#include <QRegularExpression>
#include <cmath>

#include "../clip_object.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

class ColorData : public NativeData {
public:
    explicit ColorData(const Value& t) : target(t) {}
    void trace(Tracer& t) override { t.mark(target); }
    Value target;
};

ClipObject* targetOf(NativeCall& c) {
    Object* o = c.thisObject();
    auto* d = o ? o->nativeAs<ColorData>() : nullptr;
    if (!d) return nullptr;
    ClipObject* clip = resolveClip(c.vm, d->target);
    return clip && clip->hasDisplay() ? clip : nullptr;
}

Value colorCtor(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    o->setNative(std::make_unique<ColorData>(c.arg(0)));
    o->define(c.vm, QStringLiteral("target"), c.arg(0), DontEnum);
    return c.thisv;
}

Value colorSetRGB(NativeCall& c) {
    ClipObject* clip = targetOf(c);
    if (!clip || c.argc() < 1) return Value();
    const auto rgb = static_cast<std::uint32_t>(c.vm.toInt32(c.arg(0)));
    ColorXform x = clip->colorTransform();
    x.rMul = x.gMul = x.bMul = 0;
    x.rAdd = (rgb >> 16) & 0xFF;
    x.gAdd = (rgb >> 8) & 0xFF;
    x.bAdd = rgb & 0xFF;
    clip->setColorTransform(x);
    return Value();
}

Value colorGetRGB(NativeCall& c) {
    ClipObject* clip = targetOf(c);
    if (!clip) return Value();
    const ColorXform x = clip->colorTransform();
    // The offsets are combined as they are, sign and all.
    const auto r = static_cast<std::int32_t>(x.rAdd), g = static_cast<std::int32_t>(x.gAdd),
               b = static_cast<std::int32_t>(x.bAdd);
    return Value(static_cast<std::int32_t>((static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
                                           static_cast<std::uint32_t>(b)));
}

Value colorSetTransform(NativeCall& c) {
    ClipObject* clip = targetOf(c);
    Object* t = objectArg(c, 0);
    if (!clip || !t) return Value();
    ColorXform x = clip->colorTransform();
    auto field = [&](const char16_t* name, double& dst, double scale) {
        const QString n = QString::fromUtf16(name);
        if (!t->hasOwn(c.vm, n)) return;  // inherited values do not count
        const double v = c.vm.toNumber(t->get(c.vm, n));
        dst = std::isfinite(v) ? v / scale : 0;
    };
    field(u"ra", x.rMul, 100);
    field(u"rb", x.rAdd, 1);
    field(u"ga", x.gMul, 100);
    field(u"gb", x.gAdd, 1);
    field(u"ba", x.bMul, 100);
    field(u"bb", x.bAdd, 1);
    field(u"aa", x.aMul, 100);
    field(u"ab", x.aAdd, 1);
    clip->setColorTransform(x);
    return Value();
}

Value colorGetTransform(NativeCall& c) {
    ClipObject* clip = targetOf(c);
    if (!clip) return Value();
    const ColorXform x = clip->colorTransform();
    Object* o = c.vm.newObject();
    o->set(c.vm, QStringLiteral("ra"), Value(x.rMul * 100));
    o->set(c.vm, QStringLiteral("rb"), Value(x.rAdd));
    o->set(c.vm, QStringLiteral("ga"), Value(x.gMul * 100));
    o->set(c.vm, QStringLiteral("gb"), Value(x.gAdd));
    o->set(c.vm, QStringLiteral("ba"), Value(x.bMul * 100));
    o->set(c.vm, QStringLiteral("bb"), Value(x.bAdd));
    o->set(c.vm, QStringLiteral("aa"), Value(x.aMul * 100));
    o->set(c.vm, QStringLiteral("ab"), Value(x.aAdd));
    return Value(o);
}

}  // namespace

ClipObject* resolveClip(Vm& vm, const Value& target) {
    if (Object* o = target.asObject(); o && o->asClip()) return o->asClip();
    if (target.isNullish()) return nullptr;
    // Anything else names a path, converted again on every call (an object's
    // toString runs each time).
    const QString path = vm.toString(target);
    ClipObject* clip = vm.root();
    if (!clip) return nullptr;
    if (path.isEmpty()) return nullptr;  // "" names no clip
    QString p = path;
    if (p.startsWith(u'/')) p = p.mid(1);
    for (const QString& part : p.split(QRegularExpression(QStringLiteral("[./]")), Qt::SkipEmptyParts)) {
        if (part.compare(QStringLiteral("_root"), Qt::CaseInsensitive) == 0 ||
            part.compare(QStringLiteral("_level0"), Qt::CaseInsensitive) == 0) {
            clip = vm.root();
        } else if (part == QStringLiteral("..") || part.compare(QStringLiteral("_parent"), Qt::CaseInsensitive) == 0) {
            clip = clip->parentClip();
        } else {
            clip = clip->childByName(vm, part);
        }
        if (!clip) return nullptr;
    }
    return clip;
}

void installColor(Vm& vm) {
    Object* proto = vm.newObject();
    vm.protos().color = proto;
    FunctionObject* ctor = vm.newClass(colorCtor, proto);
    vm.defineMethod(proto, QStringLiteral("setRGB"), colorSetRGB, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("getRGB"), colorGetRGB, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("setTransform"), colorSetTransform, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("getTransform"), colorGetTransform, kBuiltin);
    defineGlobal(vm, QStringLiteral("Color"), Value(ctor));
}

}  // namespace swf::avm1::builtins
