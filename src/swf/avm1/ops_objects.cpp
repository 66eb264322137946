// Variables, members, functions, objects and classes.

#include "activation.h"
#include "array_object.h"
#include "clip_object.h"
#include "function_object.h"
#include "scope.h"
#include "super_object.h"
#include "vm.h"

namespace swf::avm1 {

namespace {

// The object a member is found on, walking the prototype chain; `home` of
// the method for `super`.
Object* holderOf(Vm& vm, Object* o, const QString& name) {
    for (int depth = 0; o && depth < vm.limits().maxProtoDepth; ++depth, o = o->proto()) {
        if (o->hasOwn(vm, name)) return o;
    }
    return nullptr;
}

}  // namespace

void Activation::actionGetVariable() {
    const QString name = popString();
    push(getVariable(name));
}

void Activation::actionSetVariable() {
    const Value v = pop();
    const QString name = popString();
    setVariable(name, v);
}

void Activation::actionDefineLocal() {
    const Value v = pop();
    const QString name = popString();
    defineLocal(name, v, false);
}

void Activation::actionDefineLocal2() {
    const QString name = popString();
    defineLocal(name, Value(), true);
}

void Activation::actionDelete() {
    const QString name = popString();
    const Value target = pop();
    Object* o = target.asObject();
    push(Value(o ? o->remove(vm_, name) : false));
}

void Activation::actionDelete2() {
    const QString name = popString();
    push(Value(deleteVariable(name)));
}

void Activation::actionGetMember() {
    const Value nameValue = pop();
    const Value target = pop();
    const QString name = vm_.toString(nameValue);
    if (auto* sup = dynamic_cast<SuperObject*>(target.asObject())) {
        Object* base = sup->methodBase();
        push(base ? base->get(vm_, name) : Value());
        return;
    }
    Object* o = memberTarget(target);
    push(o ? fresh(o->get(vm_, name)) : Value());
}

void Activation::actionSetMember() {
    const Value v = pop();
    const Value nameValue = pop();
    const Value target = pop();
    Object* o = target.asObject();
    if (!o) return;  // writes to primitives vanish
    o->set(vm_, vm_.toString(nameValue), v);
}

Value Activation::callSuperConstructor(SuperObject* sup, std::span<const Value> args) {
    // super(...): the superclass constructor runs on this instance.
    Object* home = sup->home();
    const Value ctor = home ? home->get(vm_, QStringLiteral("__constructor__")) : Value();
    FunctionObject* f = ctor.asObject() ? ctor.asObject()->asFunction() : nullptr;
    if (!f) return Value();
    const Value proto = f->get(vm_, QStringLiteral("prototype"));
    return vm_.callFunction(f, sup->thisValue(), args, true, proto.asObject());
}

void Activation::actionCallFunction() {
    const QString name = popString();
    const std::vector<Value> args = popArgs();
    Object* foundOn = nullptr;
    const Value fn = getVariable(name, &foundOn);
    if (auto* sup = dynamic_cast<SuperObject*>(fn.asObject())) {
        // super(...) written as a call of the name "super" (SWF 6 compilers).
        push(callSuperConstructor(sup, args));
        return;
    }
    Object* f = fn.asObject();
    if (!f || !f->asFunction()) {
        push(Value());
        return;
    }
    const Value thisv = foundOn ? Value(foundOn) : Value();
    push(vm_.callFunction(f->asFunction(), thisv, args, false, nullptr));
}

void Activation::actionCallMethod() {
    const Value nameValue = pop();
    const Value target = pop();
    const std::vector<Value> args = popArgs();
    // An undefined or empty name (after conversion) calls the target itself.
    const QString name = nameValue.isUndefined() ? QString() : vm_.toString(nameValue);
    const bool noName = name.isEmpty();
    if (auto* sup = dynamic_cast<SuperObject*>(target.asObject())) {
        if (noName) {
            push(callSuperConstructor(sup, args));
            return;
        }
        Object* base = sup->methodBase();
        if (!base) {
            push(Value());
            return;
        }
        Object* holder = holderOf(vm_, base, name);
        const Value fn = base->get(vm_, name);
        push(callWithHome(fn, sup->thisValue(), args, holder));
        return;
    }
    if (noName) {
        // The target itself is the function.
        Object* f = target.asObject();
        if (!f || !f->asFunction()) {
            push(Value());
            return;
        }
        push(vm_.callFunction(f->asFunction(), Value(), args, false, nullptr));
        return;
    }
    Object* o = memberTarget(target);
    if (!o) {
        push(Value());
        return;
    }
    const Value fn = o->get(vm_, name);
    Object* f = fn.asObject();
    if (!f || !f->asFunction()) {
        push(Value());
        return;
    }
    push(vm_.callFunction(f->asFunction(), Value(o), args, false, holderOf(vm_, o, name)));
}

void Activation::actionNewObject() {
    const QString name = popString();
    const std::vector<Value> args = popArgs();
    const Value ctor = getVariable(name);
    push(vm_.construct(ctor, args));
}

void Activation::actionNewMethod() {
    const Value nameValue = pop();
    const Value target = pop();
    const std::vector<Value> args = popArgs();
    const bool noName = nameValue.isUndefined() ||
                        (nameValue.isString() && nameValue.asString().isEmpty());
    if (noName) {
        push(vm_.construct(target, args));
        return;
    }
    Object* o = vm_.toObject(target);
    if (!o) {
        push(Value());
        return;
    }
    push(vm_.construct(o->get(vm_, vm_.toString(nameValue)), args));
}

void Activation::actionInitArray() {
    const double n = popNumber();
    // A count outside 0..2^31-1 builds nothing: the player pushes undefined
    // and leaves the operands where they are.
    if (!(n >= 0) || n > 2147483647.0) {
        push(Value());
        return;
    }
    ArrayObject* a = vm_.newArray();
    const auto count = static_cast<std::uint32_t>(n);
    const auto available = static_cast<std::uint32_t>(std::min<std::size_t>(count, stack_.size()));
    for (std::uint32_t i = 0; i < available; ++i) a->setAt(vm_, i, pop());
    // Elements past the stack read as undefined.
    if (count > available) a->setLength(vm_, static_cast<std::int32_t>(count));
    push(Value(a));
}

void Activation::actionInitObject() {
    const double n = popNumber();
    if (!(n >= 0) || n > 2147483647.0) {
        push(Value());
        return;
    }
    Object* o = vm_.newObject();
    const auto count = static_cast<std::size_t>(std::min<double>(n, (stack_.size() + 1) / 2));
    for (std::size_t i = 0; i < count; ++i) {
        const Value v = pop();
        const QString name = popString();
        o->set(vm_, name, v);
    }
    push(Value(o));
}

void Activation::actionConstantPool() {
    const int count = u16(0);
    auto pool = std::make_shared<std::vector<QString>>();
    pool->reserve(count);
    int off = 2;
    for (int i = 0; i < count && payload_ + off < next_; ++i) pool->push_back(str(off));
    pool_ = std::move(pool);
}

void Activation::actionDefineFunction(bool v2) {
    auto fn = std::make_shared<ScriptFunction>();
    fn->code = code_;
    fn->pool = pool_;
    fn->swfVersion = swfVersion_;
    fn->isFunction2 = v2;
    int off = 0;
    fn->name = str(off);
    const int paramCount = u16(off);
    off += 2;
    if (v2) {
        fn->registerCount = u8(off);
        fn->flags = u16(off + 1);
        off += 3;
    }
    for (int i = 0; i < paramCount && payload_ + off < next_; ++i) {
        ScriptFunction::Param p;
        if (v2) {
            p.reg = u8(off);
            ++off;
        }
        p.name = str(off);
        fn->params.push_back(std::move(p));
    }
    const int codeSize = u16(off);
    fn->bodyStart = next_;
    fn->bodyEnd = std::min(size_, next_ + codeSize);
    // The body follows the action; execution resumes after it.
    next_ = fn->bodyEnd;
    FunctionObject* f = vm_.newScriptFunction(fn, scope_, base_);
    if (fn->name.isEmpty()) {
        push(Value(f));
    } else {
        defineLocal(fn->name, Value(f), false);
    }
}

void Activation::actionEnumerate(bool fromObject) {
    Value target;
    if (fromObject) {
        target = pop();
    } else {
        target = getVariable(popString());
    }
    // The loop ends at the undefined pushed below the names.
    push(Value());
    Object* o = target.asObject();
    if (!o) return;
    std::vector<QString> keys;
    o->enumerableKeys(vm_, keys);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) push(Value(*it));
}

void Activation::actionTargetPath() {
    const Value v = pop();
    ClipObject* c = v.asObject() ? v.asObject()->asClip() : nullptr;
    push(c ? Value(c->targetPath()) : Value());
}

void Activation::actionInstanceOf() {
    const Value ctor = pop();
    const Value v = pop();
    push(Value(vm_.instanceOf(v, ctor)));
}

void Activation::actionCastOp() {
    const Value v = pop();
    const Value ctor = pop();
    // A primitive is made an object (its constructor runs) but never passes.
    if (v.isPrimitive()) {
        vm_.scriptObject(v);
        push(Value::null());
        return;
    }
    push(vm_.instanceOf(v, ctor) ? v : Value::null());
}

void Activation::actionImplementsOp() {
    const Value ctor = pop();
    const std::vector<Value> interfaces = popArgs();
    Object* proto = vm_.declaredPrototype(ctor.asObject());
    // A class declares its interfaces once; later ImplementsOp on the same
    // prototype change nothing. The interfaces' prototypes are taken now, so
    // replacing one afterwards does not count.
    if (!proto || proto->interfaces() || interfaces.empty()) return;
    std::vector<Object*> list;
    for (const Value& i : interfaces) {
        if (Object* p = vm_.declaredPrototype(i.asObject())) list.push_back(p);
    }
    proto->setInterfaces(std::move(list));
}

void Activation::actionExtends() {
    const Value superclass = pop();
    const Value subclass = pop();
    Object* sup = superclass.asObject();
    Object* sub = subclass.asObject();
    if (!sup || !sub) return;
    const Value superProto = sup->get(vm_, QStringLiteral("prototype"));
    Object* proto = vm_.heap().make<Object>(superProto.asObject());
    proto->define(vm_, QStringLiteral("__constructor__"), Value(sup), DontEnum);
    // SWF 6 and earlier also point `constructor` at the superclass.
    if (swfVersion_ < 7) proto->define(vm_, QStringLiteral("constructor"), Value(sup), DontEnum);
    sub->set(vm_, QStringLiteral("prototype"), Value(proto));
}

}  // namespace swf::avm1
