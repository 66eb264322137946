// TextField: the script side of dynamic and input text. Field properties
// (text, htmlText, textColor, ...) are served by the display object itself.

#include "../array_object.h"
#include "../clip_object.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

ClipObject* thisField(NativeCall& c) {
    Object* o = c.thisObject();
    ClipObject* clip = o ? o->asClip() : nullptr;
    return clip && clip->hasDisplay() && clip->kind() == ClipObject::Kind::TextField ? clip : nullptr;
}

Value tfGetDepth(NativeCall& c) {
    ClipObject* f = thisField(c);
    return f ? Value(f->depth()) : Value();
}

Value tfRemoveTextField(NativeCall& c) {
    if (ClipObject* f = thisField(c)) f->removeClip();
    return Value();
}

Value tfGetTextFormat(NativeCall& c) {
    const Value ctor = c.vm.global()->get(c.vm, QStringLiteral("TextFormat"));
    return c.vm.construct(ctor, {});
}

Value tfSetTextFormat(NativeCall&) { return Value(); }

Value tfReplaceSel(NativeCall&) { return Value(); }

Value tfGetFontList(NativeCall& c) {
    const Value fonts[] = {Value(QStringLiteral("_sans")), Value(QStringLiteral("_serif")),
                           Value(QStringLiteral("_typewriter"))};
    return Value(c.vm.newArray(fonts));
}

Value tfCtor(NativeCall& c) { return c.thisv; }

Value formatCtor(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value();
    static const char16_t* const fields[] = {u"font",      u"size",        u"color",  u"bold",
                                             u"italic",    u"underline",   u"url",    u"target",
                                             u"align",     u"leftMargin",  u"rightMargin",
                                             u"indent",    u"leading"};
    std::size_t i = 0;
    for (const char16_t* f : fields) {
        const Value v = i < c.argc() && !c.arg(i).isUndefined() ? c.arg(i) : Value::null();
        o->set(c.vm, QString::fromUtf16(f), v);
        ++i;
    }
    static const char16_t* const extra[] = {u"blockIndent", u"bullet", u"kerning", u"letterSpacing",
                                            u"tabStops", u"display"};
    for (const char16_t* f : extra) o->set(c.vm, QString::fromUtf16(f), Value::null());
    return c.thisv;
}

Value formatGetTextExtent(NativeCall& c) {
    // Without the text layout engine: an estimate from the size (12 by default).
    Object* o = c.thisObject();
    const QString text = stringArg(c, 0);
    double size = 12;
    if (o) {
        const Value s = o->get(c.vm, QStringLiteral("size"));
        if (s.isNumber()) size = s.asNumber();
    }
    Object* r = c.vm.newObject();
    const double w = text.size() * size * 0.5;
    const double h = size * 1.15;
    r->set(c.vm, QStringLiteral("width"), Value(w));
    r->set(c.vm, QStringLiteral("height"), Value(h));
    r->set(c.vm, QStringLiteral("textFieldWidth"), Value(w + 4));
    r->set(c.vm, QStringLiteral("textFieldHeight"), Value(h + 4));
    r->set(c.vm, QStringLiteral("ascent"), Value(size * 0.9));
    r->set(c.vm, QStringLiteral("descent"), Value(size * 0.25));
    return Value(r);
}

}  // namespace

void installTextField(Vm& vm) {
    Object* proto = vm.newObject();
    vm.protos().textField = proto;
    FunctionObject* ctor = vm.newClass(tfCtor, proto);
    vm.defineMethod(proto, QStringLiteral("getDepth"), tfGetDepth, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("removeTextField"), tfRemoveTextField, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("getTextFormat"), tfGetTextFormat, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("setTextFormat"), tfSetTextFormat, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("getNewTextFormat"), tfGetTextFormat, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("setNewTextFormat"), tfSetTextFormat, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("replaceSel"), tfReplaceSel, kBuiltin);
    vm.defineMethod(ctor, QStringLiteral("getFontList"), tfGetFontList, kBuiltin);
    initializeBroadcaster(vm, proto);
    defineGlobal(vm, QStringLiteral("TextField"), Value(ctor), 6);
}

void installTextFormat(Vm& vm) {
    Object* proto = vm.newObject();
    vm.protos().textFormat = proto;
    FunctionObject* ctor = vm.newClass(formatCtor, proto);
    vm.defineMethod(proto, QStringLiteral("getTextExtent"), formatGetTextExtent, kBuiltin);
    defineGlobal(vm, QStringLiteral("TextFormat"), Value(ctor), 6);
}

}  // namespace swf::avm1::builtins
