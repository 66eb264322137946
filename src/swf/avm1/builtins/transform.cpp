// flash.geom.Transform (SWF 8): a live view of a clip's matrix and colour.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "../clip_object.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

class TransformData : public NativeData {
public:
    explicit TransformData(ClipObject* c) : clip(c) {}
    void trace(Tracer& t) override { t.mark(clip); }
    ClipObject* clip;
};

ClipObject* clipOf(NativeCall& c) {
    Object* o = c.thisObject();
    auto* d = o ? o->nativeAs<TransformData>() : nullptr;
    return d && d->clip && d->clip->hasDisplay() ? d->clip : nullptr;
}

Value makeMatrixValue(Vm& vm, const Affine& m) {
    const Value args[] = {Value(m.a), Value(m.b), Value(m.c), Value(m.d), Value(m.tx), Value(m.ty)};
    return vm.construct(geomClass(vm, QStringLiteral("Matrix")), args);
}

Value transformCtor(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    Object* target = objectArg(c, 0);
    ClipObject* clip = target ? target->asClip() : nullptr;
    // A Transform is always of a clip: without one, `new` gives undefined.
    if (!clip && c.constructing) c.vm.refuseConstruction();
    o->setNative(std::make_unique<TransformData>(clip));
    return c.thisv;
}

Value getMatrix(NativeCall& c) {
    ClipObject* clip = clipOf(c);
    return clip ? makeMatrixValue(c.vm, clip->matrix()) : Value();
}

Value setMatrix(NativeCall& c) {
    ClipObject* clip = clipOf(c);
    Affine m;
    if (clip && readMatrix(c.vm, c.arg(0), m)) clip->setMatrix(m);
    return Value();
}

Value getConcatenatedMatrix(NativeCall& c) {
    ClipObject* clip = clipOf(c);
    if (!clip) return Value();
    Affine m = clip->matrix();
    for (ClipObject* p = clip->parentClip(); p; p = p->parentClip()) {
        const Affine q = p->matrix();
        m = Affine{q.a * m.a + q.c * m.b, q.b * m.a + q.d * m.b, q.a * m.c + q.c * m.d,
                   q.b * m.c + q.d * m.d, q.a * m.tx + q.c * m.ty + q.tx, q.b * m.tx + q.d * m.ty + q.ty};
    }
    return makeMatrixValue(c.vm, m);
}

Value getColorTransform(NativeCall& c) {
    ClipObject* clip = clipOf(c);
    return clip ? Value(makeColorTransform(c.vm, clip->colorTransform())) : Value();
}

Value setColorTransform(NativeCall& c) {
    ClipObject* clip = clipOf(c);
    ColorXform x;
    if (!clip || !readColorTransform(c.arg(0), x)) return Value();
    clip->setColorTransform(x);
    return Value();
}

Value getConcatenatedColorTransform(NativeCall& c) {
    ClipObject* clip = clipOf(c);
    if (!clip) return Value();
    // The player combines the transforms in its own storage: multipliers in
    // 8.8 fixed point, offsets in 16 bits, each product shifted down (so
    // rounded towards minus infinity) and wrapped to 16 bits at every step.
    struct Fixed {
        std::int32_t mul[4], add[4];
    };
    auto fixed = [](const ColorXform& x) {
        auto m = [](double v) { return static_cast<std::int32_t>(std::lround(v * 256.0)); };
        auto a = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
        return Fixed{{m(x.rMul), m(x.gMul), m(x.bMul), m(x.aMul)}, {a(x.rAdd), a(x.gAdd), a(x.bAdd), a(x.aAdd)}};
    };
    auto wrap16 = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::int16_t>(v)); };
    Fixed x = fixed(clip->colorTransform());
    for (ClipObject* p = clip->parentClip(); p; p = p->parentClip()) {
        const Fixed q = fixed(p->colorTransform());
        for (int i = 0; i < 4; ++i) {
            x.add[i] = wrap16(((std::int64_t{q.mul[i]} * x.add[i]) >> 8) + q.add[i]);
            x.mul[i] = wrap16((std::int64_t{q.mul[i]} * x.mul[i]) >> 8);
        }
    }
    const ColorXform out{x.mul[0] / 256.0, x.mul[1] / 256.0, x.mul[2] / 256.0, x.mul[3] / 256.0,
                         double(x.add[0]), double(x.add[1]), double(x.add[2]), double(x.add[3])};
    return Value(makeColorTransform(c.vm, out));
}

Value getPixelBounds(NativeCall& c) {
    ClipObject* clip = clipOf(c);
    if (!clip) return Value();
    // The box on the stage: through the main timeline's own matrix too. A
    // clip with nothing in it has a box of nothing at the origin.
    ClipObject* root = c.vm.root();
    if (!root) root = clip->rootClip(c.vm);
    QRectF r = clip->bounds(root);
    if (r.left() >= 0x7FFFFFF / 20.0) {
        r = QRectF();
    } else {
        const QPointF corners[] = {root->localToGlobal(r.topLeft()), root->localToGlobal(r.topRight()),
                                   root->localToGlobal(r.bottomLeft()), root->localToGlobal(r.bottomRight())};
        double x0 = corners[0].x(), x1 = x0, y0 = corners[0].y(), y1 = y0;
        for (const QPointF& p : corners) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        r = QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }
    const Value args[] = {Value(r.x()), Value(r.y()), Value(r.width()), Value(r.height())};
    return c.vm.construct(geomClass(c.vm, QStringLiteral("Rectangle")), args);
}

}  // namespace

bool readMatrix(Vm& vm, const Value& v, Affine& out) {
    Object* m = v.asObject();
    Object* matrixProto = vm.protos().matrix;
    Object* p = m ? m->proto() : nullptr;
    for (int guard = 0; p && p != matrixProto && guard < 256; ++guard) p = p->proto();
    if (!p || !matrixProto) return false;
    auto f = [&](const char16_t* n) { return vm.toNumber(m->get(vm, QString::fromUtf16(n))); };
    out = Affine{f(u"a"), f(u"b"), f(u"c"), f(u"d"), f(u"tx"), f(u"ty")};
    return true;
}

Value makeTransform(Vm& vm, ClipObject* clip) {
    const Value args[] = {Value(clip)};
    return vm.construct(geomClass(vm, QStringLiteral("Transform")), args);
}

void installTransform(Vm& vm, Object* geom) {
    Object* proto = vm.newObject();
    vm.protos().transform = proto;
    FunctionObject* ctor = vm.newClass(transformCtor, proto);
    auto accessor = [&](const char16_t* n, NativeFn g, NativeFn s) {
        proto->defineAccessor(vm, QString::fromUtf16(n), vm.newNative(g), s ? vm.newNative(s) : nullptr, DontEnum);
    };
    accessor(u"matrix", getMatrix, setMatrix);
    accessor(u"concatenatedMatrix", getConcatenatedMatrix, nullptr);
    accessor(u"colorTransform", getColorTransform, setColorTransform);
    accessor(u"concatenatedColorTransform", getConcatenatedColorTransform, nullptr);
    accessor(u"pixelBounds", getPixelBounds, nullptr);
    geom->define(vm, QStringLiteral("Transform"), Value(ctor), DontEnum);
}

void installGeom(Vm& vm) {
    Object* geom = flashPackage(vm, QStringLiteral("geom"));
    if (!geom) return;
    installPoint(vm, geom);
    installRectangle(vm, geom);
    installMatrix(vm, geom);
    installColorTransform(vm, geom);
    installTransform(vm, geom);
}

}  // namespace swf::avm1::builtins
