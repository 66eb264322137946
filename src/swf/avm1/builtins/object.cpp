// Object: the root class, and the reflection methods every object inherits.

#include "../array_object.h"
#include "../clip_object.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

Value objectCtor(NativeCall& c) {
    // Object(x) boxes or passes x through; new Object() is the fresh `this`.
    const Value& v = c.arg(0);
    if (v.isObject()) return v;
    if (c.argc() > 0 && !v.isNullish()) return Value(c.vm.toObject(v));
    if (c.constructing && c.thisObject()) return c.thisv;
    return Value(c.vm.newObject());
}

Value objectToString(NativeCall& c) {
    Object* o = c.thisObject();
    if (o && o->asFunction()) return Value(QStringLiteral("[type Function]"));
    return Value(QStringLiteral("[object Object]"));
}

Value objectValueOf(NativeCall& c) { return c.thisv; }

Value objectHasOwnProperty(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o || c.argc() < 1) return Value(false);
    const QString name = stringArg(c, 0);
    // A clip's children answer by name, yet are no properties of it; nor
    // is anything a text field answers itself (_x, _parent, text ...): a
    // field's own properties are the ones scripts stored on it. A clip's
    // display properties (_x, _alpha ...) and _root and _parent are the
    // player's too, as on fields.
    if (ClipObject* clip = o->asClip(); clip && !o->ownProperty(c.vm, name)) {
        if (clip->childByName(c.vm, name)) return Value(false);
        if (clip->kind() == ClipObject::Kind::TextField && clip->hasDisplay()) return Value(false);
        if (clip->hasDisplay() && (displayPropertyIndex(name) >= 0 || c.vm.nameIs(name, u"_root") ||
                                   c.vm.nameIs(name, u"_parent")))
            return Value(false);
    }
    return Value(o->hasOwn(c.vm, name));
}

Value objectIsPropertyEnumerable(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value(false);
    Property* p = o->ownProperty(c.vm, stringArg(c, 0));
    return Value(p && !(p->flags & DontEnum));
}

Value objectIsPrototypeOf(NativeCall& c) {
    Object* o = c.thisObject();
    Object* other = objectArg(c, 0);
    if (!o || !other) return Value(false);
    Object* p = other->proto();
    for (int depth = 0; p && depth < c.vm.limits().maxProtoDepth; ++depth, p = p->proto()) {
        if (p == o) return Value(true);
    }
    return Value(false);
}

Value objectAddProperty(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o || c.argc() < 3) return Value(false);
    const QString name = stringArg(c, 0);
    Object* getter = objectArg(c, 1);
    const Value& setterValue = c.arg(2);
    Object* setter = setterValue.asObject();
    if (name.isEmpty() || !getter || !getter->asFunction()) return Value(false);
    // The setter must be a function or null; null makes the property read-only.
    if (setter && !setter->asFunction()) return Value(false);
    if (!setter && !setterValue.isNull()) return Value(false);
    std::uint16_t flags = 0;
    if (Property* existing = o->ownProperty(c.vm, name)) flags = existing->flags;
    o->defineAccessor(c.vm, name, getter, setter, flags);
    return Value(true);
}

Value objectWatch(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o || c.argc() < 2) return Value(false);
    Object* callback = objectArg(c, 1);
    if (!callback || !callback->asFunction()) return Value(false);
    return Value(o->watch(c.vm, stringArg(c, 0), callback, c.arg(2)));
}

Value objectUnwatch(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o || c.argc() < 1) return Value(false);
    return Value(o->unwatch(c.vm, stringArg(c, 0)));
}

Value objectRegisterClass(NativeCall& c) {
    if (c.argc() < 2) return Value(false);
    const QString symbol = stringArg(c, 0);
    Object* ctor = objectArg(c, 1);
    if (symbol.isEmpty()) return Value(false);
    return Value(c.vm.registerClass(symbol, ctor && ctor->asFunction() ? ctor : nullptr));
}

}  // namespace

void installObject(Vm& vm) {
    Object* proto = vm.protos().object;
    FunctionObject* ctor = vm.newClass(objectCtor, proto);
    vm.defineMethod(proto, QStringLiteral("toString"), objectToString, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("toLocaleString"), objectToString, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("valueOf"), objectValueOf, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("addProperty"), objectAddProperty, kBuiltin | OnlySwf6Up);
    vm.defineMethod(proto, QStringLiteral("hasOwnProperty"), objectHasOwnProperty, kBuiltin | OnlySwf6Up);
    vm.defineMethod(proto, QStringLiteral("isPropertyEnumerable"), objectIsPropertyEnumerable,
                    kBuiltin | OnlySwf6Up);
    vm.defineMethod(proto, QStringLiteral("isPrototypeOf"), objectIsPrototypeOf, kBuiltin | OnlySwf6Up);
    vm.defineMethod(proto, QStringLiteral("watch"), objectWatch, kBuiltin | OnlySwf6Up);
    vm.defineMethod(proto, QStringLiteral("unwatch"), objectUnwatch, kBuiltin | OnlySwf6Up);
    vm.defineMethod(ctor, QStringLiteral("registerClass"), objectRegisterClass, kBuiltin | OnlySwf6Up);
    defineGlobal(vm, QStringLiteral("Object"), Value(ctor));
}

}  // namespace swf::avm1::builtins
