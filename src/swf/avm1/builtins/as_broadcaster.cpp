// AsBroadcaster: the listener mechanism Key, Mouse, Stage and TextField use,
// and that scripts mix into their own objects with initialize().

#include "../array_object.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

ArrayObject* listenersOf(Vm& vm, Object* o) {
    const Value v = o->get(vm, QStringLiteral("_listeners"));
    Object* l = v.asObject();
    return l ? l->asArray() : nullptr;
}

Value broadcasterAddListener(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value(false);
    ArrayObject* list = listenersOf(c.vm, o);
    if (!list) return Value(false);
    const Value& l = c.arg(0);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(std::max(list->length(), 0)); ++i) {
        if (list->at(c.vm, i).strictEquals(l)) return Value(true);
    }
    list->push(c.vm, l);
    return Value(true);
}

Value broadcasterRemoveListener(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o) return Value(false);
    ArrayObject* list = listenersOf(c.vm, o);
    if (!list) return Value(false);
    const Value& l = c.arg(0);
    const auto len = static_cast<std::uint32_t>(std::max(list->length(), 0));
    for (std::uint32_t i = 0; i < len; ++i) {
        if (!list->at(c.vm, i).strictEquals(l)) continue;
        for (std::uint32_t j = i + 1; j < len; ++j) list->setAt(c.vm, j - 1, list->at(c.vm, j));
        list->properties().remove(QString::number(len - 1), true);
        list->setLength(c.vm, static_cast<std::int32_t>(len - 1));
        return Value(true);
    }
    return Value(false);
}

Value broadcasterBroadcastMessage(NativeCall& c) {
    Object* o = c.thisObject();
    if (!o || c.argc() < 1) return Value();
    ArrayObject* list = listenersOf(c.vm, o);
    if (!list) return Value();
    const QString event = stringArg(c, 0);
    std::vector<Value> args(c.args.begin() + 1, c.args.end());
    // Listeners added or removed by a handler take effect next time.
    std::vector<Value> snapshot;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(std::max(list->length(), 0)); ++i) snapshot.push_back(list->at(c.vm, i));
    for (const Value& l : snapshot) {
        if (Object* lo = c.vm.toObject(l)) {
            const Value fn = lo->get(c.vm, event);
            c.vm.call(fn, l, args);
        }
    }
    return Value(!snapshot.empty());
}

Value broadcasterInitialize(NativeCall& c) {
    Object* target = objectArg(c, 0);
    if (!target) return Value();
    Object* self = c.callee ? c.callee->data().asObject() : nullptr;
    if (!self) return Value();
    const QString names[] = {QStringLiteral("broadcastMessage"), QStringLiteral("addListener"),
                             QStringLiteral("removeListener")};
    for (const QString& n : names) target->define(c.vm, n, self->get(c.vm, n), DontEnum);
    target->define(c.vm, QStringLiteral("_listeners"), Value(c.vm.newArray()), DontEnum);
    return Value();
}

Value broadcasterCtor(NativeCall& c) { return c.thisv; }

}  // namespace

void initializeBroadcaster(Vm& vm, Object* target) {
    Object* b = vm.global()->get(vm, QStringLiteral("AsBroadcaster")).asObject();
    if (!b) return;
    const QString names[] = {QStringLiteral("broadcastMessage"), QStringLiteral("addListener"),
                             QStringLiteral("removeListener")};
    for (const QString& n : names) target->define(vm, n, b->get(vm, n), DontEnum);
    target->define(vm, QStringLiteral("_listeners"), Value(vm.newArray()), DontEnum);
}

void installAsBroadcaster(Vm& vm) {
    Object* proto = vm.newObject();
    FunctionObject* ctor = vm.newClass(broadcasterCtor, proto);
    vm.defineMethod(ctor, QStringLiteral("broadcastMessage"), broadcasterBroadcastMessage, kBuiltin);
    vm.defineMethod(ctor, QStringLiteral("addListener"), broadcasterAddListener, kBuiltin);
    vm.defineMethod(ctor, QStringLiteral("removeListener"), broadcasterRemoveListener, kBuiltin);
    FunctionObject* init = vm.defineMethod(ctor, QStringLiteral("initialize"), broadcasterInitialize, kBuiltin);
    init->setData(Value(ctor));
    defineGlobal(vm, QStringLiteral("AsBroadcaster"), Value(ctor), 6);
}

}  // namespace swf::avm1::builtins
