#include "object.h"

#include <QSet>

#include "function_object.h"
#include "vm.h"

namespace swf::avm1 {

namespace {

// One running getter, setter or watcher of one property. Flash counts nesting
// per property, not globally: a getter reading its own property (legal since
// SWF 7 made it reach the getter again) runs 65 times and the innermost read
// then sees the plain stored value; two properties whose accessors set each
// other run 65 times each.
struct PropertyCallGuard {
    PropertyCallGuard(Vm& vm, Object* holder, const QString& name) : vm(vm) {
        int nesting = 0;
        const bool cs = vm.caseSensitive();
        for (const Vm::ActiveAccessor& a : vm.activeAccessors()) {
            if (a.holder == holder &&
                (cs ? a.name == name : a.name.compare(name, Qt::CaseInsensitive) == 0))
                ++nesting;
        }
        limited = nesting >= vm.limits().maxPropertyNesting ||
                  vm.accessorDepth() >= vm.limits().maxAccessorDepth;
        if (!limited) {
            vm.activeAccessors().push_back({holder, name});
            ++vm.accessorDepth();
        }
    }
    ~PropertyCallGuard() {
        if (!limited) {
            vm.activeAccessors().pop_back();
            --vm.accessorDepth();
        }
    }
    PropertyCallGuard(const PropertyCallGuard&) = delete;
    PropertyCallGuard& operator=(const PropertyCallGuard&) = delete;
    Vm& vm;
    bool limited = false;
};

}  // namespace

Property* Object::findVisible(Vm& vm, const QString& name) {
    Property* p = props_.find(name, vm.caseSensitive());
    if (p && !propertyVisible(p->flags, vm.swfVersion())) return nullptr;
    return p;
}

Property* Object::ownProperty(Vm& vm, const QString& name) { return findVisible(vm, name); }

namespace {

// A prototype chain longer than the limit is a loop (a.__proto__ = a): the
// player gives up on the whole action list, without a word.
[[noreturn]] void protoLoop() { throw ScriptAbort{QString()}; }

}  // namespace

bool Object::lookup(Vm& vm, const QString& name, Value& out) {
    if (vm.nameIs(name, u"__proto__")) {
        Object* p = protoForScript();
        out = p ? Value(p) : Value();
        return p != nullptr || props_.find(name, vm.caseSensitive()) != nullptr;
    }
    // SWF 5 movies have no Function.prototype: a function inherits nothing
    // there, so its valueOf and toString read as undefined (Number(f) is 0,
    // 123 + f is 123).
    const Object* end = vm.swfVersion() < 6 ? vm.protos().function : nullptr;
    Object* o = this;
    for (int depth = 0; o && o != end && depth < vm.limits().maxProtoDepth; ++depth, o = o->proto_) {
        if (Property* p = o->findVisible(vm, name)) {
            if (p->accessor) {
                if (!p->getter) {
                    out = Value();
                    return true;
                }
                PropertyCallGuard guard(vm, o, name);
                if (guard.limited) {
                    out = p->value;
                    return true;
                }
                out = vm.callFunction(p->getter->asFunction(), Value(this), {});
                return true;
            }
            out = p->value;
            return true;
        }
        if (o->getSpecial(vm, name, out)) return true;
        if (depth + 1 == vm.limits().maxProtoDepth && o->proto_) protoLoop();
    }
    out = Value();
    return false;
}

Value Object::get(Vm& vm, const QString& name) {
    Value out;
    if (lookup(vm, name, out)) return out;
    // __resolve is asked for any property that does not exist anywhere. The
    // nearest one that holds a plain object counts; primitives, clips and
    // getters are passed over.
    if (!vm.nameIs(name, u"__resolve")) {
        const QString resolveName = QStringLiteral("__resolve");
        Object* o = this;
        for (int depth = 0; o && depth < vm.limits().maxProtoDepth; ++depth, o = o->proto_) {
            Property* p = o->findVisible(vm, resolveName);
            if (!p || p->accessor) continue;
            Object* r = p->value.asObject();
            if (!r || r->asClip()) continue;
            FunctionObject* f = r->asFunction();
            if (!f) return Value();
            const Value args[] = {Value(name)};
            return vm.callFunction(f, Value(this), args);
        }
    }
    return Value();
}

Object::Watcher* Object::findWatcher(Vm& vm, const QString& name) {
    if (!watchers_) return nullptr;
    for (Watcher& w : *watchers_) {
        if (vm.caseSensitive() ? w.name == name : w.name.compare(name, Qt::CaseInsensitive) == 0)
            return &w;
    }
    return nullptr;
}

void Object::set(Vm& vm, const QString& name, const Value& v) {
    // A property without a name cannot be made.
    if (name.isEmpty()) return;
    if (vm.nameIs(name, u"__proto__")) {
        // Only objects can become prototypes; anything else leaves the chain as it is.
        if (v.isObject()) {
            proto_ = v.asObject();
        } else if (v.isNull() || v.isUndefined()) {
            proto_ = nullptr;
        }
        return;
    }
    Value value = v;
    // A watcher may set its own property again and so run nested, up to the
    // per-property limit; past it the write goes through unwatched.
    // Properties the player keeps natively (a clip's _x, _alpha ...) are
    // written without asking a watchpoint.
    if (Watcher* w = findWatcher(vm, name); w && !nativeProperty(vm, name)) {
        PropertyCallGuard guard(vm, this, name);
        if (!guard.limited) {
            // The watcher sees the stored value, inherited too; a clip's or a
            // field's own properties (text, _x) read as undefined here.
            Value old;
            Object* o = this;
            for (int depth = 0; o && depth < vm.limits().maxProtoDepth; ++depth, o = o->proto_) {
                if (Property* p = o->findVisible(vm, name)) {
                    if (!p->accessor) old = p->value;
                    break;
                }
            }
            Object* callback = w->callback;
            const Value userData = w->userData;
            const Value args[] = {Value(name), old, value, userData};
            try {
                value = vm.call(Value(callback), Value(this), args);
            } catch (...) {
                // A watcher that throws leaves the property undefined.
                if (Property* p = findVisible(vm, name); p && !p->accessor && !(p->flags & ReadOnly))
                    p->value = Value();
                throw;
            }
        }
    }
    if (setSpecial(vm, name, value)) return;
    Property* own = props_.find(name, vm.caseSensitive());
    if (own && propertyVisible(own->flags, vm.swfVersion())) {
        if (own->accessor) {
            if (own->setter) {
                PropertyCallGuard guard(vm, this, name);
                if (guard.limited) {
                    own->value = value;
                    return;
                }
                const Value args[] = {value};
                vm.callFunction(own->setter->asFunction(), Value(this), args);
                // Once the setter is done the value is kept underneath as
                // well; a getter that recursed too deep reads it.
                storeUnderneath(vm, name, value);
            }
            return;
        }
        if (own->flags & ReadOnly) return;
        own->value = value;
        return;
    }
    // A setter defined on a prototype handles writes to instances too.
    if (!own) {
        Object* o = proto_;
        for (int depth = 0; o && depth < vm.limits().maxProtoDepth; ++depth, o = o->proto_) {
            Property* p = o->findVisible(vm, name);
            if (!p) continue;
            if (p->accessor) {
                if (p->setter) {
                    PropertyCallGuard guard(vm, o, name);
                    if (guard.limited) return;
                    const Value args[] = {value};
                    vm.callFunction(p->setter->asFunction(), Value(this), args);
                    o->storeUnderneath(vm, name, value);
                }
                return;
            }
            break;
        }
    }
    // A property hidden from this version is replaced by a fresh one.
    Property& p = props_.insert(name, vm.caseSensitive());
    p = Property();
    p.value = value;
}

void Object::storeUnderneath(Vm& vm, const QString& name, const Value& value) {
    // The setter may have deleted or replaced the property.
    if (Property* p = findVisible(vm, name); p && p->accessor) p->value = value;
}

bool Object::has(Vm& vm, const QString& name) {
    if (vm.nameIs(name, u"__proto__")) return proto_ != nullptr;
    Object* o = this;
    Value dummy;
    for (int depth = 0; o && depth < vm.limits().maxProtoDepth; ++depth, o = o->proto_) {
        if (o->findVisible(vm, name)) return true;
        if (o->hasSpecial(vm, name)) return true;
    }
    return false;
}

bool Object::hasOwn(Vm& vm, const QString& name) {
    if (vm.nameIs(name, u"__proto__")) return proto_ != nullptr;
    // hasOwnProperty sees properties hidden from this version too.
    return props_.find(name, vm.caseSensitive()) != nullptr || hasSpecial(vm, name);
}

bool Object::remove(Vm& vm, const QString& name) {
    Property* p = props_.find(name, vm.caseSensitive());
    if (!p) {
        if (vm.nameIs(name, u"__proto__") && proto_) {
            proto_ = nullptr;
            return true;
        }
        return false;
    }
    if (p->flags & DontDelete) return false;
    props_.remove(name, vm.caseSensitive());
    return true;
}

void Object::enumerableKeys(Vm& vm, std::vector<QString>& out) {
    // The player lists the farthest prototype's keys first and the object's
    // own last, each level newest first and a clip's children after its
    // variables; a key shows at the nearest level that has it (a hidden one
    // there hides it).
    const bool cs = vm.caseSensitive();
    auto key = [cs](const QString& s) { return cs ? s : s.toLower(); };
    struct Level {
        std::vector<QString> visible;
        QSet<QString> all;
    };
    std::vector<Level> levels;
    Object* o = this;
    for (int depth = 0; o && depth < vm.limits().maxProtoDepth; ++depth, o = o->proto_) {
        Level level;
        std::vector<QString> special;
        o->specialKeys(vm, special);
        std::vector<QString> stored;
        o->props_.forEach([&](const QString& name, const Property& p) {
            level.all.insert(key(name));
            if (!(p.flags & DontEnum)) stored.push_back(name);
        });
        for (auto it = stored.rbegin(); it != stored.rend(); ++it) level.visible.push_back(*it);
        for (const QString& name : special) {
            level.all.insert(key(name));
            level.visible.push_back(name);
        }
        levels.push_back(std::move(level));
    }
    QSet<QString> emitted;
    for (std::size_t i = levels.size(); i-- > 0;) {
        for (const QString& name : levels[i].visible) {
            const QString k = key(name);
            bool shadowed = false;
            for (std::size_t j = 0; j < i && !shadowed; ++j) shadowed = levels[j].all.contains(k);
            if (shadowed || emitted.contains(k)) continue;
            emitted.insert(k);
            out.push_back(name);
        }
    }
}

void Object::define(Vm& vm, const QString& name, const Value& v, std::uint16_t flags) {
    if (vm.nameIs(name, u"__proto__")) {
        proto_ = v.asObject();
        return;
    }
    Property& p = props_.insert(name, vm.caseSensitive());
    p = Property();
    p.value = v;
    p.flags = flags;
}

void Object::defineAccessor(Vm& vm, const QString& name, Object* getter, Object* setter,
                            std::uint16_t flags) {
    Property& p = props_.insert(name, vm.caseSensitive());
    // The plain value stays underneath: it is what a read sees once the
    // getter has recursed too deep.
    const Value underlying = p.value;
    p = Property();
    p.value = underlying;
    p.accessor = true;
    p.getter = getter;
    p.setter = setter;
    p.flags = flags;
}

bool Object::watch(Vm& vm, const QString& name, Object* callback, const Value& userData) {
    if (!callback || !callback->asFunction()) return false;
    if (Watcher* w = findWatcher(vm, name)) {
        w->callback = callback;
        w->userData = userData;
        return true;
    }
    if (!watchers_) watchers_ = std::make_unique<std::vector<Watcher>>();
    watchers_->push_back(Watcher{name, callback, userData});
    return true;
}

bool Object::unwatch(Vm& vm, const QString& name) {
    if (!watchers_) return false;
    for (auto it = watchers_->begin(); it != watchers_->end(); ++it) {
        if (vm.caseSensitive() ? it->name == name
                               : it->name.compare(name, Qt::CaseInsensitive) == 0) {
            watchers_->erase(it);
            return true;
        }
    }
    return false;
}

Object* Object::createInstance(Vm& vm, Object* proto) { return vm.heap().make<Object>(proto); }

void Object::trace(Tracer& tracer) {
    tracer.mark(proto_);
    props_.forEachProperty([&](const Property& p) {
        tracer.mark(p.value);
        tracer.mark(p.getter);
        tracer.mark(p.setter);
    });
    if (watchers_) {
        for (const Watcher& w : *watchers_) {
            tracer.mark(w.callback);
            tracer.mark(w.userData);
        }
    }
    if (native_) native_->trace(tracer);
    if (interfaces_) {
        for (Object* o : *interfaces_) tracer.mark(o);
    }
}

}  // namespace swf::avm1
