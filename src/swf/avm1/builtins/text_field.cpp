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
    ClipObject* f = thisField(c);
    if (!f) return Value();
    return Value(makeTextFormat(c.vm, f->fieldFormat()));
}

Value tfSetTextFormat(NativeCall& c) {
    ClipObject* f = thisField(c);
    if (!f) return Value();
    // setTextFormat([begin, [end,]] format): the format is the last argument.
    Object* format = c.argc() ? objectArg(c, c.argc() - 1) : nullptr;
    if (format) f->applyFieldFormat(c.vm, format);
    return Value();
}

Value tfReplaceSel(NativeCall&) { return Value(); }

Value tfGetFontList(NativeCall& c) {
    const Value fonts[] = {Value(QStringLiteral("_sans")), Value(QStringLiteral("_serif")),
                           Value(QStringLiteral("_typewriter"))};
    return Value(c.vm.newArray(fonts));
}

Value tfCtor(NativeCall& c) { return c.thisv; }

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

}  // namespace swf::avm1::builtins
