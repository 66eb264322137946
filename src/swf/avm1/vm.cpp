#include "vm.h"

#include <QDateTime>
#include <cmath>
#include <limits>
#include <utility>

#include "activation.h"
#include "array_object.h"
#include "boxed.h"
#include "builtins/builtins.h"
#include "clip_object.h"
#include "number_conv.h"
#include "scope.h"
#include "super_object.h"
#include "timers.h"

namespace swf::avm1 {

namespace {

struct DepthGuard {
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    int& depth;
};

}  // namespace

Vm::Vm(int swfVersion, ScriptLimits limits)
    : swfVersion_(swfVersion), limits_(limits), random_(0x5eed1234u), timers_(std::make_unique<TimerQueue>()) {
    deadline_ = std::chrono::steady_clock::now() + limits_.frameBudget;
    installBuiltins(worldOf(swfVersion_));
}

int Vm::swfVersion() const { return currentActivation_ ? currentActivation_->swfVersion() : swfVersion_; }

Vm::~Vm() = default;

bool Vm::nameIs(const QString& name, QStringView literal) const {
    return name.compare(literal, caseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

ClipObject* Vm::root() const { return level(0); }

ClipObject* Vm::level(int n) const { return host_.level ? host_.level(n) : nullptr; }

Vm::World& Vm::worldAt(int index) const {
    World& w = worlds_[index];
    // Making the built-ins changes nothing a caller could have seen yet.
    if (!w.global) const_cast<Vm*>(this)->installBuiltins(index);
    return w;
}

std::vector<Object*> Vm::allGlobals() const {
    std::vector<Object*> out;
    const int mainWorld = worldOf(swfVersion_);
    out.push_back(worldAt(mainWorld).global);
    if (Object* other = worlds_[1 - mainWorld].global) out.push_back(other);
    return out;
}

void Vm::installBuiltins(int index) {
    World& w = worlds_[index];
    const int saved = installingWorld_;
    installingWorld_ = index;
    w.protos.object = heap_.make<Object>(nullptr);
    w.protos.function = heap_.make<Object>(w.protos.object);
    // _global has no prototype: it is not an instance of Object.
    w.global = heap_.make<Object>(nullptr);
    w.globalScope = heap_.make<Scope>(Scope::Kind::Global, w.global, nullptr);
    builtins::installAll(*this);
    installingWorld_ = saved;
}

// ------------------------------------------------------------------ creation

Object* Vm::newObject() { return heap_.make<Object>(protos().object); }

ArrayObject* Vm::newArray() { return heap_.make<ArrayObject>(protos().array); }

ArrayObject* Vm::newArray(std::span<const Value> items) {
    ArrayObject* a = newArray();
    for (std::size_t i = 0; i < items.size(); ++i) a->setAt(*this, static_cast<std::uint32_t>(i), items[i]);
    return a;
}

FunctionObject* Vm::newNative(NativeFn fn) { return heap_.make<FunctionObject>(protos().function, fn); }

FunctionObject* Vm::newClass(NativeFn ctor, Object* prototype) {
    FunctionObject* f = newNative(ctor);
    f->define(*this, QStringLiteral("prototype"), Value(prototype), DontEnum | DontDelete);
    prototype->define(*this, QStringLiteral("constructor"), Value(f), DontEnum | DontDelete);
    return f;
}

FunctionObject* Vm::newScriptFunction(std::shared_ptr<const ScriptFunction> fn, Scope* scope,
                                      Object* baseClip) {
    FunctionObject* f = heap_.make<FunctionObject>(protos().function, std::move(fn), scope, baseClip);
    Object* proto = newObject();
    proto->define(*this, QStringLiteral("constructor"), Value(f), DontEnum);
    f->define(*this, QStringLiteral("prototype"), Value(proto), DontEnum);
    return f;
}

Object* Vm::newError(const QString& message) {
    const Value ctor = global()->get(*this, QStringLiteral("Error"));
    const Value args[] = {Value(message)};
    const Value e = construct(ctor, args);
    return e.asObject() ? e.asObject() : newObject();
}

FunctionObject* Vm::defineMethod(Object* obj, const QString& name, NativeFn fn,
                                 std::uint16_t flags) {
    FunctionObject* f = newNative(fn);
    obj->define(*this, name, Value(f), flags);
    return f;
}

// --------------------------------------------------------------- conversions

Value Vm::toPrimitive(const Value& v, PrimitiveHint hint) {
    Object* o = v.asObject();
    if (!o) return v;
    // A movie clip is never a number, whatever its valueOf says.
    if (hint == PrimitiveHint::Number && o->asClip() && swfVersion() >= 5) {
        return Value(std::numeric_limits<double>::quiet_NaN());
    }
    // Dates prefer their text when no hint is given.
    const bool stringFirst = hint == PrimitiveHint::String ||
                             (hint == PrimitiveHint::Default && o->native() &&
                              o->native()->prefersString());
    // Only one method is asked: valueOf, or toString for dates. An object that
    // stays an object makes arithmetic NaN rather than falling back to text.
    // A missing valueOf counts as returning undefined.
    const Value r = callMethod(v, stringFirst ? QStringLiteral("toString") : QStringLiteral("valueOf"), {});
    if (r.isPrimitive()) return r;
    return v;
}

double Vm::primitiveToNumber(const Value& v) const {
    switch (v.type()) {
    case ValueType::Undefined:
    case ValueType::Null:
        // SWF 7 follows ECMAScript; older movies read both as 0.
        return swfVersion() >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    case ValueType::Boolean: return v.asBool() ? 1.0 : 0.0;
    case ValueType::Number: return v.asNumber();
    case ValueType::String: {
        const QString& s = v.asString();
        // SWF 4 reads the leading number of a string and 0 when there is none.
        if (swfVersion() < 5) return leadingNumber(s);
        return stringToNumber(s, swfVersion());
    }
    case ValueType::Object: return swfVersion() < 5 ? 0.0 : std::numeric_limits<double>::quiet_NaN();
    }
    return 0;
}

double Vm::toNumber(const Value& v) {
    if (!v.isObject()) return primitiveToNumber(v);
    const Value p = toPrimitive(v, PrimitiveHint::Number);
    if (p.isObject()) return primitiveToNumber(p);
    return primitiveToNumber(p);
}

QString Vm::primitiveToString(const Value& v) const {
    switch (v.type()) {
    case ValueType::Undefined:
        // Before SWF 7 undefined is the empty string in text.
        return swfVersion() >= 7 ? QStringLiteral("undefined") : QString();
    case ValueType::Null: return QStringLiteral("null");
    case ValueType::Boolean:
        // SWF 4 prints booleans as the numbers it used to push for them.
        if (swfVersion() < 5) return v.asBool() ? QStringLiteral("1") : QStringLiteral("0");
        return v.asBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ValueType::Number: return numberToString(v.asNumber());
    case ValueType::String: return v.asString();
    case ValueType::Object: return QStringLiteral("[object Object]");
    }
    return {};
}

QString Vm::toString(const Value& v) {
    Object* o = v.asObject();
    if (!o) return primitiveToString(v);
    if (ClipObject* c = o->asClip()) {
        // A reference prints as the path of the clip it finds; one whose
        // clip is gone for good (nothing at its path) prints as nothing.
        ClipObject* now = c->current();
        if (now->removed()) return QString();
        return now->targetPath();
    }
    // Only a string from toString counts; anything else names the type.
    const Value r = callMethod(v, QStringLiteral("toString"), {});
    if (r.isString()) return r.asString();
    return o->asFunction() ? QStringLiteral("[type Function]") : QStringLiteral("[type Object]");
}

bool Vm::toBoolean(const Value& v) const {
    switch (v.type()) {
    case ValueType::Undefined:
    case ValueType::Null: return false;
    case ValueType::Boolean: return v.asBool();
    case ValueType::Number: return v.asNumber() != 0 && !std::isnan(v.asNumber());
    case ValueType::String: {
        // SWF 7 makes any non-empty string true; older movies convert to a
        // number first, SWF 4 by the leading number as its arithmetic does.
        if (swfVersion() >= 7) return !v.asString().isEmpty();
        const double n = swfVersion() < 5 ? leadingNumber(v.asString()) : stringToNumber(v.asString(), swfVersion());
        return n != 0 && !std::isnan(n);
    }
    case ValueType::Object: return true;
    }
    return false;
}

std::int32_t Vm::toInt32(const Value& v) { return swf::avm1::toInt32(toNumber(v)); }

Object* Vm::toObject(const Value& v) {
    switch (v.type()) {
    case ValueType::Undefined:
    case ValueType::Null: return nullptr;
    case ValueType::Object: return v.asObject();
    case ValueType::Boolean: {
        Object* o = heap_.make<Object>(protos().boolean);
        o->setNative(std::make_unique<BoxedValue>(v));
        return o;
    }
    case ValueType::Number: {
        Object* o = heap_.make<Object>(protos().number);
        o->setNative(std::make_unique<BoxedValue>(v));
        return o;
    }
    case ValueType::String: {
        Object* o = heap_.make<Object>(protos().string);
        o->setNative(std::make_unique<BoxedValue>(v));
        o->define(*this, QStringLiteral("length"), Value(static_cast<int>(v.asString().size())),
                  DontEnum | DontDelete | ReadOnly);
        return o;
    }
    }
    return nullptr;
}

QString Vm::typeOf(const Value& v) const {
    switch (v.type()) {
    case ValueType::Undefined: return QStringLiteral("undefined");
    case ValueType::Null: return QStringLiteral("null");
    case ValueType::Boolean: return QStringLiteral("boolean");
    case ValueType::Number: return QStringLiteral("number");
    case ValueType::String: return QStringLiteral("string");
    case ValueType::Object: return v.asObject()->typeOf();
    }
    return {};
}

bool Vm::abstractEquals(const Value& a, const Value& b) {
    if (a.isObject() && b.isObject()) {
        if (a.asObject() == b.asObject() || sameClipReference(a, b)) return true;
        // SWF 5 compares two objects by their values.
        if (swfVersion() >= 6) return false;
        const Value pb = toPrimitive(b);
        const Value pa = toPrimitive(a);
        if (pa.isObject() && pb.isObject()) return pa.asObject() == pb.asObject();
        return abstractEquals(pa, pb);
    }
    if (a.type() == b.type()) {
        // Same types compare as StrictEquals does: a NaN equals the copies
        // of itself and no other NaN.
        return a.strictEquals(b);
    }
    if (a.isNullish() && b.isNullish()) return true;
    if (a.isObject() || b.isObject()) {
        // An object whose valueOf gives undefined (or that has none) equals undefined.
        const bool left = a.isObject();
        const Value p = toPrimitive(left ? a : b);
        if (p.isObject()) return false;
        return left ? abstractEquals(p, b) : abstractEquals(a, p);
    }
    if (a.isNullish() || b.isNullish()) return false;
    if (a.isNumber() && b.isString()) return a.asNumber() == primitiveToNumber(b);
    if (a.isString() && b.isNumber()) return primitiveToNumber(a) == b.asNumber();
    if (a.isBool()) return abstractEquals(Value(a.asBool() ? 1.0 : 0.0), b);
    if (b.isBool()) return abstractEquals(a, Value(b.asBool() ? 1.0 : 0.0));
    return false;
}

Value Vm::abstractLess(const Value& a, const Value& b) {
    const Value pa = toPrimitive(a, PrimitiveHint::Number);
    const Value pb = toPrimitive(b, PrimitiveHint::Number);
    if (pa.isString() && pb.isString()) return Value(pa.asString() < pb.asString());
    const double x = pa.isObject() ? std::numeric_limits<double>::quiet_NaN() : primitiveToNumber(pa);
    const double y = pb.isObject() ? std::numeric_limits<double>::quiet_NaN() : primitiveToNumber(pb);
    if (std::isnan(x) || std::isnan(y)) return Value();
    return Value(x < y);
}

namespace {

// InstanceOf and ImplementsOp read a constructor's `prototype` as it is
// stored: no getter runs, version bits do not hide it, and an inherited one
// does not count. A clip can never be found on a chain.
const Property* storedPrototypeSlot(Vm& vm, Object* ctor) {
    return ctor ? ctor->properties().find(QStringLiteral("prototype"), vm.caseSensitive()) : nullptr;
}

Object* storedPrototype(Vm& vm, Object* ctor) {
    const Property* p = storedPrototypeSlot(vm, ctor);
    Object* proto = p ? p->value.asObject() : nullptr;
    if (!proto || proto->asClip()) return nullptr;
    return proto;
}

// A prototype matches when it is the target or when one of the interfaces it
// declared (or theirs, recursively) has the target as prototype. An
// interface's own __proto__ chain is not followed.
bool protoImplements(Object* proto, Object* target, int depth) {
    if (!proto || depth > 32) return false;
    if (proto == target) return true;
    if (const std::vector<Object*>* list = proto->interfaces()) {
        for (Object* iface : *list) {
            if (protoImplements(iface, target, depth + 1)) return true;
        }
    }
    return false;
}

}  // namespace

Object* Vm::declaredPrototype(Object* ctor) { return ctor ? storedPrototype(*this, ctor) : nullptr; }

Object* Vm::scriptObject(const Value& v) {
    const char* ctorName = nullptr;
    switch (v.type()) {
    case ValueType::Undefined:
    case ValueType::Null: return nullptr;
    case ValueType::Object: {
        ClipObject* c = v.asObject()->asClip();
        if (!c) return v.asObject();
        ClipObject* now = c->current();
        return now->removed() ? nullptr : now;
    }
    case ValueType::String: ctorName = "String"; break;
    case ValueType::Number: ctorName = "Number"; break;
    case ValueType::Boolean: ctorName = "Boolean"; break;
    }
    const Value ctor = global()->get(*this, QString::fromLatin1(ctorName));
    Object* c = ctor.asObject();
    if (!c || !c->asFunction()) return toObject(v);
    const Value args[] = {v};
    return construct(ctor, args).asObject();
}

bool Vm::instanceOf(const Value& v, const Value& ctorValue) {
    // A clip reference that finds nothing still lets the constructor side
    // be converted; it then matches nothing.
    if (!v.isObject()) return false;
    Object* ctor = scriptObject(ctorValue);
    const Property* slot = storedPrototypeSlot(*this, ctor);
    if (!slot) return false;
    // A primitive prototype is made an object first (observable when String
    // was replaced); the fresh object can match only what that code did.
    Object* target = slot->value.isObject() ? storedPrototype(*this, ctor) : scriptObject(slot->value);
    Object* o = scriptObject(v);
    if (!target || !o) return false;
    Object* p = o->proto();
    for (int depth = 0; p && depth < limits_.maxProtoDepth; ++depth, p = p->proto()) {
        if (protoImplements(p, target, 0)) return true;
    }
    return false;
}

// --------------------------------------------------------------------- calls

Value Vm::call(const Value& fn, const Value& thisv, std::span<const Value> args) {
    Object* o = fn.asObject();
    FunctionObject* f = o ? o->asFunction() : nullptr;
    if (!f) return Value();
    return callFunction(f, thisv, args);
}

Value Vm::callMethod(const Value& target, const QString& name, std::span<const Value> args) {
    Object* o = toObject(target);
    if (!o) return Value();
    const Value fn = o->get(*this, name);
    Object* f = fn.asObject();
    if (!f || !f->asFunction()) return Value();
    return callFunction(f->asFunction(), Value(o), args);
}

Value Vm::construct(const Value& ctor, std::span<const Value> args) {
    Object* c = ctor.asObject();
    FunctionObject* f = c ? c->asFunction() : nullptr;
    if (!f) return Value();
    Object* obj = createInstanceOf(f);
    const Value proto = f->get(*this, QStringLiteral("prototype"));
    constructionRefused_ = false;
    const Value r = callFunction(f, Value(obj), args, true, proto.asObject());
    const bool refused = std::exchange(constructionRefused_, false);
    // Native constructors may hand back an object of their own, or none.
    if (f->native() && refused) return Value();
    if (f->native() && r.isObject()) return r;
    return Value(obj);
}

Object* Vm::createInstanceOf(Object* ctor) {
    const Value protoValue = ctor->get(*this, QStringLiteral("prototype"));
    Object* proto = protoValue.asObject();
    Object* obj = proto ? proto->createInstance(*this, proto) : heap_.make<Object>(nullptr);
    obj->define(*this, QStringLiteral("__constructor__"), Value(ctor), DontEnum);
    // SWF 6 and earlier also record the constructor under its usual name.
    if (swfVersion() < 7) obj->define(*this, QStringLiteral("constructor"), Value(ctor), DontEnum);
    return obj;
}

Value Vm::callFunction(FunctionObject* fn, const Value& thisv, std::span<const Value> args,
                       bool constructing, Object* superProto) {
    if (!fn) return Value();
    if (!fn->script()) {
        NativeFn f = (constructing && fn->constructFn()) ? fn->constructFn() : fn->native();
        if (!f) return Value();
        DepthGuard depth(nativeDepth_);
        if (nativeDepth_ > limits_.maxCallDepth) {
            throw ScriptAbort{QStringLiteral("256 levels of recursion were exceeded in one action list.")};
        }
        NativeCall c{*this, thisv, args, constructing, fn};
        return f(c);
    }
    return callScript(fn, thisv, args, superProto);
}

Value Vm::callScript(FunctionObject* fn, const Value& thisv, std::span<const Value> args,
                     Object* home) {
    const ScriptFunction& sf = *fn->script();
    Activation* const caller = currentActivation_;
    DepthGuard depth(callDepth_);
    if (callDepth_ > limits_.maxCallDepth) {
        throw ScriptAbort{QStringLiteral("256 levels of recursion were exceeded in one action list.")};
    }
    Object* locals = heap_.make<Object>(nullptr);
    Scope* parent = nullptr;
    ClipObject* base = fn->baseClip() ? fn->baseClip()->asClip() : nullptr;
    if (sf.swfVersion >= 6) {
        parent = fn->scope();
        // A function whose timeline is gone runs on the clip now at its
        // path (Flash keeps the reference by path), else on `this` when it
        // is a clip, else on the root.
        if (base && base->removed() && !base->current()->removed()) base = base->current();
        if (base && base->removed()) {
            ClipObject* thisClip = thisv.asObject() ? thisv.asObject()->asClip() : nullptr;
            base = thisClip && !thisClip->removed() ? thisClip : root();
        }
    } else {
        // SWF 5 functions do not close over where they were defined: they see
        // the timeline of `this` when it is a clip, else the one they came from.
        ClipObject* thisClip = thisv.asObject() ? thisv.asObject()->asClip() : nullptr;
        if (thisClip) base = thisClip;
        parent = heap_.make<Scope>(Scope::Kind::Target, base, globalScopeFor(sf.swfVersion));
    }
    if (!parent) parent = globalScopeFor(sf.swfVersion);
    Scope* scope = heap_.make<Scope>(Scope::Kind::Local, locals, parent);
    Activation act(*this, sf.code, scope, thisv, base);
    act.setSwfVersion(sf.swfVersion);
    act.setConstantPool(sf.pool);
    // The player has four registers of its own, those of the running action
    // list here. DefineFunction bodies have none besides: they read and write
    // those four, so a call can change what its caller's code reads. A
    // DefineFunction2 body has its count of registers, and past it sees the
    // four (a function with 2 registers reads r3 of the action list).
    act.setOuterRegisters(currentRegisters_);
    std::vector<Value>* const savedRegisters = currentRegisters_;
    if (!sf.isFunction2) {
        if (currentRegisters_) act.registers().clear();
        // Called from no action list (an event handler): its four are the
        // ones the calls it makes share.
        else currentRegisters_ = &act.registers();
    }
    struct RestoreRegisters {
        std::vector<Value>*& current;
        std::vector<Value>* saved;
        ~RestoreRegisters() { current = saved; }
    } restoreRegisters{currentRegisters_, savedRegisters};
    act.setLocals(locals);
    act.setInFunction(true);
    act.setCallee(fn);

    ArrayObject* arguments = newArray(args);
    arguments->define(*this, QStringLiteral("callee"), Value(fn), DontEnum);
    // arguments.caller: the function that made this call, null from frame
    // code or from the player itself.
    FunctionObject* callerFn = caller ? caller->callee() : nullptr;
    arguments->define(*this, QStringLiteral("caller"), callerFn ? Value(callerFn) : Value::null(), DontEnum);
    // `super` starts above the prototype that held the method; a method the
    // instance holds itself counts as found on its first prototype.
    Object* self = thisv.asObject();
    if (!home || home == self) home = self ? self->proto() : nullptr;
    Object* superObj = heap_.make<SuperObject>(thisv, home);

    if (!sf.isFunction2) {
        locals->define(*this, QStringLiteral("arguments"), Value(arguments));
        if (sf.swfVersion >= 6) locals->define(*this, QStringLiteral("super"), Value(superObj));
        for (std::size_t i = 0; i < sf.params.size(); ++i) {
            locals->define(*this, sf.params[i].name, i < args.size() ? args[i] : Value());
        }
    } else {
        std::vector<Value>& regs = act.registers();
        regs.assign(sf.registerCount, Value());
        std::size_t r = 1;
        auto preload = [&](const Value& v) {
            if (r < regs.size()) regs[r] = v;
            ++r;
        };
        const std::uint16_t flags = sf.flags;
        // With both flags set, suppressing wins for this and super but not
        // for arguments.
        if (flags & PreloadThis) preload((flags & SuppressThis) ? Value() : thisv);
        if (flags & PreloadArguments) preload(Value(arguments));
        if (flags & PreloadSuper) preload((flags & SuppressSuper) ? Value() : Value(superObj));
        if (flags & PreloadRoot) preload(base ? Value(base->rootClip(*this)) : Value());
        // A missing _parent takes no register: _global moves up into its place.
        if (flags & PreloadParent) {
            if (ClipObject* p = base ? base->parentClip() : nullptr) preload(Value(p));
        }
        if (flags & PreloadGlobal) preload(Value(globalScopeFor(sf.swfVersion)->object()));
        // With `this` preloaded or suppressed, the name falls through to the
        // enclosing code's `this` (the timeline); SWF 5 functions enclose nothing.
        if (flags & (PreloadThis | SuppressThis))
            act.setThisVariable(sf.swfVersion >= 6 && base ? Value(base) : Value());
        if (!(flags & SuppressArguments) && !(flags & PreloadArguments))
            locals->define(*this, QStringLiteral("arguments"), Value(arguments));
        if (!(flags & SuppressSuper) && !(flags & PreloadSuper))
            locals->define(*this, QStringLiteral("super"), Value(superObj));
        for (std::size_t i = 0; i < sf.params.size(); ++i) {
            const Value v = i < args.size() ? args[i] : Value();
            const ScriptFunction::Param& p = sf.params[i];
            if (p.reg != 0) {
                if (p.reg < regs.size()) regs[p.reg] = v;
            } else {
                locals->define(*this, p.name, v);
            }
        }
    }
    Value result = act.run(sf.bodyStart, sf.bodyEnd);
    if (caller) caller->appendToStack(act.takeStack());
    return result;
}

// ------------------------------------------------------------------- running

void Vm::runActions(const ActionCodePtr& code, ClipObject* target) {
    if (!code || code->bytes.empty()) return;
    int version = code->swfVersion ? code->swfVersion : swfVersion();
    if (target && target->swfVersion() > 0) version = target->swfVersion();
    Scope* scope = heap_.make<Scope>(Scope::Kind::Target, target, globalScopeFor(version));
    Activation act(*this, code, scope, target ? Value(target) : Value(), target);
    act.setSwfVersion(version);
    std::vector<Value>* savedRegisters = currentRegisters_;
    currentRegisters_ = &act.registers();
    struct Restore {
        Vm& vm;
        std::vector<Value>* regs;
        ~Restore() { vm.setCurrentRegisters(regs); }
    } restore{*this, savedRegisters};
    // A list run from inside another one (a clip event during a script)
    // starts on a stack of its own; top-level lists share what was left.
    const bool topLevel = currentActivation_ == nullptr;
    if (topLevel) {
        act.setStack(std::move(carriedStack_));
        carriedStack_.clear();
        act.setConstantPool(carriedPool_);
    }
    struct KeepPool {
        Vm& vm;
        Activation& act;
        bool topLevel;
        ~KeepPool() {
            if (topLevel) vm.carriedPool_ = act.constantPool();
        }
    } keepPool{*this, act, topLevel};
    try {
        act.run(0, static_cast<int>(code->bytes.size()), code->entry);
        if (topLevel) {
            carriedStack_ = act.takeStack();
            if (carriedStack_.size() > limits_.maxCarriedStack) {
                carriedStack_.erase(carriedStack_.begin(),
                                    carriedStack_.end() - static_cast<std::ptrdiff_t>(limits_.maxCarriedStack));
            }
        }
    } catch (ScriptException& e) {
        QString text;
        try {
            text = toString(e.value);
        } catch (ScriptException& inner) {
            text = primitiveToString(inner.value.isObject() ? Value() : inner.value);
        } catch (ScriptAbort&) {
        }
        warn(QStringLiteral("Uncaught exception, ") + text);
    } catch (ScriptAbort& a) {
        if (!a.reason.isEmpty()) warn(a.reason);
    }
}

Value Vm::runHandler(const Value& fn, const Value& thisv, std::span<const Value> args) {
    try {
        return call(fn, thisv, args);
    } catch (ScriptException& e) {
        QString text;
        try {
            text = toString(e.value);
        } catch (...) {
        }
        warn(QStringLiteral("Uncaught exception, ") + text);
    } catch (ScriptAbort& a) {
        if (!a.reason.isEmpty()) warn(a.reason);
    }
    return Value();
}

void Vm::beginFrame() {
    deadline_ = std::chrono::steady_clock::now() + limits_.frameBudget;
    budgetExceeded_ = false;
    // Leftover operands are shared by the lists of one frame only.
    carriedStack_.clear();
}

void Vm::checkBudget() {
    if (++actionCounter_ % limits_.actionsPerClockCheck != 0) return;
    if (heap_.size() > limits_.maxHeapCells) {
        throw ScriptAbort{QStringLiteral("A script in this movie made too many objects and was stopped.")};
    }
    if (std::chrono::steady_clock::now() < deadline_) return;
    if (!budgetExceeded_) {
        budgetExceeded_ = true;
    }
    throw ScriptAbort{QStringLiteral(
        "A script in this movie ran longer than its time budget and was stopped.")};
}

// -------------------------------------------------------------------- output

void Vm::trace(const QString& text) {
    // The trace log shows a carriage return as a line break.
    if (host_.log) host_.log(QString(text).replace(u'\r', u'\n') + u'\n');
}

void Vm::warn(const QString& text) {
    if (host_.log) host_.log(QStringLiteral("Warning: ") + text + u'\n');
}

void Vm::fsCommand(const QString& command, const QString& args) {
    if (host_.fsCommand) host_.fsCommand(command, args);
}

double Vm::timerMs() const {
    if (const std::optional<double> firing = timers_->firingClock()) return *firing;
    return host_.timerMs ? host_.timerMs() : 0.0;
}

double Vm::epochMs() const {
    if (host_.epochMs) return host_.epochMs();
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch());
}

bool Vm::registerClass(const QString& symbol, Object* ctor) {
    const QString key = host_.classKey ? host_.classKey(currentBase_, symbol) : symbol;
    if (key.isEmpty()) return false;
    for (auto& entry : registeredClasses_) {
        if (entry.first == key) {
            entry.second = ctor;
            return true;
        }
    }
    registeredClasses_.emplace_back(key, ctor);
    return true;
}

Object* Vm::registeredClass(const QString& key) const {
    for (const auto& entry : registeredClasses_) {
        if (entry.first == key) return entry.second;
    }
    return nullptr;
}

std::size_t Vm::collectGarbage() {
    return heap_.collect([this](Tracer& t) {
        for (const World& w : worlds_) {
            if (!w.global) continue;
            t.mark(w.global);
            t.mark(w.globalScope);
            Object* const* p = &w.protos.object;
            for (std::size_t i = 0; i < sizeof(Prototypes) / sizeof(Object*); ++i) t.mark(p[i]);
        }
        for (const auto& entry : registeredClasses_) t.mark(entry.second);
        for (Object* o : pinned_) t.mark(o);
        for (const Value& v : carriedStack_) t.mark(v);
        timers_->trace(t);
        if (rootProvider_) rootProvider_(t);
    });
}

void Vm::unpin(Object* o) {
    for (auto it = pinned_.rbegin(); it != pinned_.rend(); ++it) {
        if (*it == o) {
            pinned_.erase(std::next(it).base());
            return;
        }
    }
}

NativeFn Vm::nativeAt(int table, int index) const {
    auto it = natives_.find({table, index});
    return it == natives_.end() ? nullptr : it->second;
}

ActionCodePtr Vm::codeFor(const void* key, const std::vector<std::uint8_t>& bytes, int entry) {
    auto it = codeCache_.constFind(key);
    if (it != codeCache_.constEnd()) return it.value();
    ActionCodePtr code = makeActionCode(bytes, swfVersion_, entry);
    codeCache_.insert(key, code);
    return code;
}

}  // namespace swf::avm1
