// MovieClip.prototype: timeline control, the display list, geometry and the
// drawing API, all through the ClipObject the display list implements.

#include <cmath>

#include "../activation.h"
#include "../array_object.h"
#include "../clip_object.h"
#include "../number_conv.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

ClipObject* thisClip(NativeCall& c) {
    Object* o = c.thisObject();
    ClipObject* clip = o ? o->asClip() : nullptr;
    return clip && clip->hasDisplay() ? clip : nullptr;
}

void gotoArg(NativeCall& c, bool play) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() == 0) return;
    // A "path:frame" text goes to that clip's frame, as the GotoFrame2 action.
    if (Activation* a = c.vm.currentActivation(); a && c.arg(0).isString()) {
        QString frame = c.arg(0).asString();
        clip = a->frameTarget(clip, frame);
        if (clip) gotoFrameValue(c.vm, clip, Value(frame), play, 0);
        return;
    }
    gotoFrameValue(c.vm, clip, c.arg(0), play, 0);
}

Value mcPlay(NativeCall& c) {
    if (ClipObject* clip = thisClip(c)) clip->play();
    return Value();
}
Value mcStop(NativeCall& c) {
    if (ClipObject* clip = thisClip(c)) clip->stop();
    return Value();
}
Value mcNextFrame(NativeCall& c) {
    if (ClipObject* clip = thisClip(c)) clip->nextFrame();
    return Value();
}
Value mcPrevFrame(NativeCall& c) {
    if (ClipObject* clip = thisClip(c)) clip->prevFrame();
    return Value();
}
Value mcGotoAndPlay(NativeCall& c) {
    gotoArg(c, true);
    return Value();
}
Value mcGotoAndStop(NativeCall& c) {
    gotoArg(c, false);
    return Value();
}

// A clip named by a target path string, read from `from` ("_root.a",
// "../b", "/c"); an empty path names none.
ClipObject* clipAtPath(NativeCall& c, ClipObject* from, const QString& path) {
    Activation* a = c.vm.currentActivation();
    if (!a || !from || path.isEmpty()) return nullptr;
    Object* o = a->resolvePath(from, path);
    ClipObject* clip = o ? o->asClip() : nullptr;
    return clip && clip->hasDisplay() ? clip : nullptr;
}

int depthArg(NativeCall& c, std::size_t i) {
    return toInt32(numberArg(c, i));
}

Value mcAttachMovie(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() < 3) return Value();
    // Arguments convert left to right (their toString / valueOf may trace).
    const QString symbol = stringArg(c, 0);
    const QString name = stringArg(c, 1);
    const int depth = depthArg(c, 2);
    ClipObject* r = clip->attachMovie(c.vm, symbol, name, depth, objectArg(c, 3));
    return r ? Value(r) : Value();
}

Value mcCreateEmptyMovieClip(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() < 2) return Value();
    const QString name = stringArg(c, 0);
    ClipObject* r = clip->createEmptyMovieClip(c.vm, name, depthArg(c, 1));
    return r ? Value(r) : Value();
}

// attachBitmap(bitmap, depth, pixelSnapping, smoothing): anything but a live
// BitmapData is ignored; the bitmap shows as it changes.
Value mcAttachBitmap(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() < 2) return Value();
    std::shared_ptr<BitmapPixels> pixels = bitmapPixelsOf(objectArg(c, 0));
    const int depth = depthArg(c, 1);
    if (!pixels) return Value();
    const bool smoothing = c.argc() > 3 && c.vm.toBoolean(c.arg(3));
    clip->attachBitmap(std::move(pixels), depth, smoothing);
    return Value();
}

Value mcCreateTextField(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() < 6) return Value();
    const QString name = stringArg(c, 0);
    const int depth = depthArg(c, 1);
    const auto n = numberArgs<4>(c, 2);
    const QRectF r(n[0], n[1], n[2], n[3]);
    ClipObject* tf = clip->createTextField(c.vm, name, depth, r);
    // SWF 8 returns the new field; older players return nothing.
    if (c.vm.swfVersion() >= 8 && tf) return Value(tf);
    return Value();
}

Value mcDuplicateMovieClip(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() < 2) return Value();
    const QString name = stringArg(c, 0);
    const int depth = depthArg(c, 1);
    ClipObject* r = clip->duplicate(c.vm, name, depth, objectArg(c, 2));
    // The copy is made in every version, but only SWF 6 and later are handed it.
    return r && c.vm.swfVersion() >= 6 ? Value(r) : Value();
}

Value mcRemoveMovieClip(NativeCall& c) {
    if (ClipObject* clip = thisClip(c)) clip->removeClip();
    return Value();
}

Value mcSwapDepths(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() < 1) return Value();
    if (Object* o = objectArg(c, 0)) {
        if (ClipObject* other = o->asClip()) clip->swapWith(other);
        return Value();
    }
    // A string names the clip to trade places with: a sibling by its name, or
    // a path from the parent or else from the clip itself ("_parent.b"); one
    // that names no clip counts as a depth.
    if (c.arg(0).isString()) {
        const QString path = c.arg(0).asString();
        ClipObject* other = clipAtPath(c, clip->parentClip(), path);
        if (!other) other = clipAtPath(c, clip, path);
        if (other) {
            clip->swapWith(other);
            return Value();
        }
    }
    const double d = numberArg(c, 0);
    if (!std::isfinite(d)) return Value();
    clip->swapDepths(toInt32(d));
    return Value();
}

Value mcGetDepth(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    return clip ? Value(clip->depth()) : Value();
}

Value mcGetNextHighestDepth(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    return clip ? Value(clip->nextHighestDepth()) : Value();
}

Value mcGetInstanceAtDepth(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() < 1) return Value();
    const double d = numberArg(c, 0);
    if (!std::isfinite(d)) return Value();
    ClipObject* r = clip->instanceAtDepth(toInt32(d));
    return r ? Value(r) : Value();
}

// getBounds and getRect (edges only) in the space of a clip given as itself
// or by a target path from this clip; anything naming no clip gives undefined.
Value boundsObject(NativeCall& c, bool edges) {
    ClipObject* clip = thisClip(c);
    if (!clip) return Value();
    ClipObject* space = clip;
    if (c.argc() > 0) {
        Object* o = objectArg(c, 0);
        space = o ? o->asClip() : nullptr;
        if (!space && c.arg(0).isString()) space = clipAtPath(c, clip, c.arg(0).asString());
        if (!space || !space->hasDisplay()) return Value();
    }
    const QRectF r = clip->bounds(space, edges);
    Object* out = c.vm.newObject();
    out->set(c.vm, QStringLiteral("xMin"), Value(r.left()));
    out->set(c.vm, QStringLiteral("xMax"), Value(r.right()));
    out->set(c.vm, QStringLiteral("yMin"), Value(r.top()));
    out->set(c.vm, QStringLiteral("yMax"), Value(r.bottom()));
    return Value(out);
}

Value mcGetBounds(NativeCall& c) { return boundsObject(c, false); }
Value mcGetRect(NativeCall& c) { return boundsObject(c, true); }

Value convertPoint(NativeCall& c, bool toGlobal) {
    ClipObject* clip = thisClip(c);
    Object* pt = objectArg(c, 0);
    if (!clip || !pt) return Value();
    const Value xv = pt->get(c.vm, QStringLiteral("x"));
    const Value yv = pt->get(c.vm, QStringLiteral("y"));
    if (!xv.isNumber() || !yv.isNumber()) return Value();
    const QPointF p(xv.asNumber(), yv.asNumber());
    const QPointF r = toGlobal ? clip->localToGlobal(p) : clip->globalToLocal(p);
    pt->set(c.vm, QStringLiteral("x"), Value(r.x()));
    pt->set(c.vm, QStringLiteral("y"), Value(r.y()));
    return Value();
}

Value mcLocalToGlobal(NativeCall& c) { return convertPoint(c, true); }
Value mcGlobalToLocal(NativeCall& c) { return convertPoint(c, false); }

Value mcHitTest(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip) return Value(false);
    if (c.argc() >= 2) {
        const double x = numberArg(c, 0);
        const double y = numberArg(c, 1);
        const bool shape = c.argc() > 2 && c.vm.toBoolean(c.arg(2));
        if (!std::isfinite(x) || !std::isfinite(y)) return Value(false);
        return Value(clip->hitTestPoint(x, y, shape));
    }
    Object* o = objectArg(c, 0);
    ClipObject* other = o ? o->asClip() : nullptr;
    // A string is the other clip's target path, from the calling timeline, as a
    // clip reference converts to its path in a string context.
    if (!o && c.argc() == 1 && c.arg(0).isString()) {
        if (Activation* a = c.vm.currentActivation()) other = a->clipFromValue(c.arg(0));
    }
    if (!other || !other->hasDisplay()) return Value(false);
    return Value(clip->hitTestClip(other));
}

Value mcStartDrag(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip) return Value();
    DragOptions o;
    o.lockCenter = c.vm.toBoolean(c.arg(0));
    if (c.argc() >= 5) {
        o.constrained = true;
        const auto n = numberArgs<4>(c, 1);
        o.bounds = QRectF(QPointF(n[0], n[1]), QPointF(n[2], n[3]));
    }
    clip->startDrag(o);
    return Value();
}

Value mcStopDrag(NativeCall& c) {
    if (ClipObject* clip = thisClip(c)) clip->stopDrag();
    return Value();
}

Value mcGetBytesLoaded(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    return clip ? Value(clip->bytesLoaded()) : Value();
}

Value mcGetBytesTotal(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    return clip ? Value(clip->bytesTotal()) : Value();
}

Value mcGetSWFVersion(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip) return Value(-1);
    const int v = clip->movieVersion();
    return Value(v ? v : c.vm.swfVersion());
}

Value mcGetURL(NativeCall& c) {
    const QString url = stringArg(c, 0);
    if (url.startsWith(QStringLiteral("FSCommand:"), Qt::CaseInsensitive)) {
        c.vm.fsCommand(url.mid(10), stringArg(c, 1));
        return Value();
    }
    c.vm.fsCommand(QStringLiteral("__getURL"), url + u'\n' + stringArg(c, 1));
    return Value();
}

Value mcLoadMovie(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || !c.vm.host().loadMovie) return Value();
    c.vm.host().loadMovie(Value(static_cast<Object*>(clip)), stringArg(c, 0), nullptr);
    return Value();
}

Value mcLoadVariables(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || !c.vm.host().loadVariables) return Value();
    c.vm.host().loadVariables(Value(static_cast<Object*>(clip)), stringArg(c, 0));
    return Value();
}

Value mcUnloadMovie(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || !c.vm.host().loadMovie) return Value();
    c.vm.host().loadMovie(Value(static_cast<Object*>(clip)), QString(), nullptr);
    return Value();
}

Value mcSetMask(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip) return Value();
    // A clip, or a path to one; anything else (null) takes the mask away.
    const Value& arg = c.arg(0);
    Object* o = arg.isString() ? resolveClip(c.vm, arg) : objectArg(c, 0);
    clip->setMask(o ? o->asClip() : nullptr);
    return Value(true);
}

// ------------------------------------------------------------- drawing API

std::uint32_t rgbArg(NativeCall& c, std::size_t i) {
    return static_cast<std::uint32_t>(c.vm.toInt32(c.arg(i))) & 0xFFFFFF;
}

double alphaArg(NativeCall& c, std::size_t i) {
    if (i >= c.argc() || c.arg(i).isUndefined()) return 100;
    const double a = numberArg(c, i);
    return std::isnan(a) ? 0 : a;
}

Value mcLineStyle(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip) return Value();
    if (c.argc() == 0 || c.arg(0).isUndefined()) {
        clip->drawLineStyle(nullptr);
        return Value();
    }
    LineStyleArgs s;
    s.thickness = numberArg(c, 0);
    if (std::isnan(s.thickness)) s.thickness = 0;
    s.rgb = rgbArg(c, 1);
    s.alpha = alphaArg(c, 2);
    s.pixelHinting = c.vm.toBoolean(c.arg(3));
    if (c.argc() > 4 && !c.arg(4).isNullish()) s.noScale = stringArg(c, 4);
    if (c.argc() > 5 && !c.arg(5).isNullish()) s.caps = stringArg(c, 5);
    if (c.argc() > 6 && !c.arg(6).isNullish()) s.joints = stringArg(c, 6);
    if (c.argc() > 7 && !c.arg(7).isNullish()) s.miterLimit = numberArg(c, 7);
    clip->drawLineStyle(&s);
    return Value();
}

Value mcBeginFill(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip) return Value();
    if (c.argc() == 0 || c.arg(0).isUndefined()) {
        clip->drawBeginFill(nullptr);
        return Value();
    }
    FillArgs f;
    f.rgb = rgbArg(c, 0);
    f.alpha = alphaArg(c, 1);
    clip->drawBeginFill(&f);
    return Value();
}

bool readNumbers(NativeCall& c, const Value& v, std::vector<double>& out) {
    Object* a = v.asObject();
    if (!a) return false;
    const double n = c.vm.toNumber(a->get(c.vm, QStringLiteral("length")));
    for (int i = 0; i < static_cast<int>(std::min(n, 64.0)); ++i)
        out.push_back(c.vm.toNumber(a->get(c.vm, QString::number(i))));
    return true;
}

// The gradient box: either a matrix object {a,b,c,d,tx,ty} or the
// {matrixType:"box", x, y, w, h, r} form.
Affine gradientMatrix(NativeCall& c, Object* m) {
    Affine out;
    if (!m) return out;
    auto num = [&](const char16_t* name) { return c.vm.toNumber(m->get(c.vm, QString::fromUtf16(name))); };
    const Value type = m->get(c.vm, QStringLiteral("matrixType"));
    if (type.isString() && type.asString() == QStringLiteral("box")) {
        const double x = num(u"x"), y = num(u"y"), w = num(u"w"), h = num(u"h"), r = num(u"r");
        const double sx = w / 1638.4, sy = h / 1638.4;
        out.a = sx * std::cos(r);
        out.b = sx * std::sin(r);
        out.c = -sy * std::sin(r);
        out.d = sy * std::cos(r);
        out.tx = x + w / 2;
        out.ty = y + h / 2;
        return out;
    }
    if (m->get(c.vm, QStringLiteral("tx")).isNumber()) {
        // A flash.geom.Matrix maps the gradient square itself.
        out.a = num(u"a");
        out.b = num(u"b");
        out.c = num(u"c");
        out.d = num(u"d");
        out.tx = num(u"tx");
        out.ty = num(u"ty");
        return out;
    }
    // The old 3x3 form {a, b, d, e, g, h} scales a one-pixel gradient square.
    out.a = num(u"a") / 1638.4;
    out.b = num(u"b") / 1638.4;
    out.c = num(u"d") / 1638.4;
    out.d = num(u"e") / 1638.4;
    out.tx = num(u"g");
    out.ty = num(u"h");
    return out;
}

bool readGradient(NativeCall& c, FillArgs& f) {
    // Flash ignores the whole call on more than 8 arguments, a type other than
    // exactly "linear" / "radial", arrays of different lengths, or a ratio
    // outside 0..255 once cut to an integer (-0.99 and 255.9 still pass).
    if (c.argc() < 5 || c.argc() > 8) return false;
    const QString type = stringArg(c, 0);
    if (type == QStringLiteral("linear")) f.kind = FillArgs::Kind::Linear;
    else if (type == QStringLiteral("radial")) f.kind = FillArgs::Kind::Radial;
    else return false;
    std::vector<double> colors;
    if (!readNumbers(c, c.arg(1), colors) || !readNumbers(c, c.arg(2), f.alphas) ||
        !readNumbers(c, c.arg(3), f.ratios))
        return false;
    if (colors.size() != f.alphas.size() || colors.size() != f.ratios.size()) return false;
    for (double col : colors) f.colors.push_back(toUint32(col) & 0xFFFFFF);
    for (double& r : f.ratios) {
        r = std::isfinite(r) ? std::trunc(r) : 0;
        if (r < 0 || r > 255) return false;
    }
    for (double& a : f.alphas) a = std::isfinite(a) ? a : 0;
    f.matrix = gradientMatrix(c, objectArg(c, 4));
    if (c.argc() > 5 && !c.arg(5).isNullish()) f.spread = stringArg(c, 5);
    if (c.argc() > 6 && !c.arg(6).isNullish()) f.interpolation = stringArg(c, 6);
    if (c.argc() > 7) {
        const double focal = numberArg(c, 7);
        f.focalPoint = std::isfinite(focal) ? std::clamp(focal, -1.0, 1.0) : 0.0;
    }
    // A matrix that cannot place the gradient draws nothing rather than garbage.
    const Affine& m = f.matrix;
    if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
        !std::isfinite(m.tx) || !std::isfinite(m.ty))
        f.matrix = Affine{};
    return true;
}

Value mcBeginGradientFill(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    FillArgs f;
    if (clip && readGradient(c, f)) clip->drawBeginFill(&f);
    return Value();
}

Value mcLineGradientStyle(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    FillArgs f;
    if (clip && readGradient(c, f)) clip->drawLineGradient(f);
    return Value();
}

Value mcEndFill(NativeCall& c) {
    if (ClipObject* clip = thisClip(c)) clip->drawEndFill();
    return Value();
}

Value mcMoveTo(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() < 2) return Value();
    const auto n = numberArgs<2>(c, 0);
    clip->drawMoveTo(n[0], n[1]);
    return Value();
}

Value mcLineTo(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() < 2) return Value();
    const auto n = numberArgs<2>(c, 0);
    clip->drawLineTo(n[0], n[1]);
    return Value();
}

Value mcCurveTo(NativeCall& c) {
    ClipObject* clip = thisClip(c);
    if (!clip || c.argc() < 4) return Value();
    const auto n = numberArgs<4>(c, 0);
    clip->drawCurveTo(n[0], n[1], n[2], n[3]);
    return Value();
}

Value mcClear(NativeCall& c) {
    if (ClipObject* clip = thisClip(c)) clip->drawClear();
    return Value();
}

Value mcCtor(NativeCall& c) { return c.thisv; }

}  // namespace

void installMovieClip(Vm& vm) {
    Object* proto = vm.newObject();
    vm.protos().movieClip = proto;
    FunctionObject* ctor = vm.newClass(mcCtor, proto);
    struct {
        const char16_t* name;
        NativeFn fn;
        int version;
    } const methods[] = {
        {u"play", mcPlay, 5},
        {u"stop", mcStop, 5},
        {u"nextFrame", mcNextFrame, 5},
        {u"prevFrame", mcPrevFrame, 5},
        {u"gotoAndPlay", mcGotoAndPlay, 5},
        {u"gotoAndStop", mcGotoAndStop, 5},
        {u"attachMovie", mcAttachMovie, 5},
        {u"duplicateMovieClip", mcDuplicateMovieClip, 5},
        {u"removeMovieClip", mcRemoveMovieClip, 5},
        {u"swapDepths", mcSwapDepths, 5},
        {u"getDepth", mcGetDepth, 6},
        {u"getBounds", mcGetBounds, 5},
        {u"localToGlobal", mcLocalToGlobal, 5},
        {u"globalToLocal", mcGlobalToLocal, 5},
        {u"hitTest", mcHitTest, 5},
        {u"startDrag", mcStartDrag, 5},
        {u"stopDrag", mcStopDrag, 5},
        {u"getBytesLoaded", mcGetBytesLoaded, 5},
        {u"getBytesTotal", mcGetBytesTotal, 5},
        {u"getURL", mcGetURL, 5},
        {u"loadMovie", mcLoadMovie, 5},
        {u"loadVariables", mcLoadVariables, 5},
        {u"unloadMovie", mcUnloadMovie, 5},
        {u"createEmptyMovieClip", mcCreateEmptyMovieClip, 6},
        {u"createTextField", mcCreateTextField, 6},
        {u"getNextHighestDepth", mcGetNextHighestDepth, 7},
        {u"getInstanceAtDepth", mcGetInstanceAtDepth, 7},
        {u"getSWFVersion", mcGetSWFVersion, 6},
        {u"setMask", mcSetMask, 6},
        {u"getRect", mcGetRect, 8},
        {u"attachBitmap", mcAttachBitmap, 8},
        {u"lineStyle", mcLineStyle, 6},
        {u"beginFill", mcBeginFill, 6},
        {u"beginGradientFill", mcBeginGradientFill, 6},
        {u"lineGradientStyle", mcLineGradientStyle, 8},
        {u"endFill", mcEndFill, 6},
        {u"moveTo", mcMoveTo, 6},
        {u"lineTo", mcLineTo, 6},
        {u"curveTo", mcCurveTo, 6},
        {u"clear", mcClear, 6},
    };
    for (const auto& m : methods)
        vm.defineMethod(proto, QString::fromUtf16(m.name), m.fn, kBuiltin | versionFlags(m.version));
    defineGlobal(vm, QStringLiteral("MovieClip"), Value(ctor));
}

}  // namespace swf::avm1::builtins
