#pragma once
// A script object: own properties, a prototype link (__proto__), optional
// watchers, and an optional native payload that the player's own classes
// (Date, Sound, Color, boxed primitives, ...) attach to `this` in their
// constructors. Attaching rather than subclassing is what lets a script class
// extend a native one: super() runs the native constructor on the instance.

#include <QString>
#include <memory>
#include <vector>

#include "gc.h"
#include "property_map.h"
#include "value.h"

namespace swf::avm1 {

class Vm;
class FunctionObject;
class ArrayObject;
class ClipObject;

// The payload of a native class. Subclasses trace what they refer to.
class NativeData {
public:
    virtual ~NativeData() = default;
    virtual void trace(Tracer&) {}
    // True for Date: conversions without a hint use toString first.
    virtual bool prefersString() const { return false; }
};

class Object : public GcCell {
public:
    explicit Object(Object* proto = nullptr) : proto_(proto) {}

    Object* proto() const { return proto_; }
    void setProto(Object* p) { proto_ = p; }
    // What reading __proto__ gives (super reports the prototype above its own).
    virtual Object* protoForScript() const { return proto_; }

    // Reads a property the way GetMember does: own properties, then the
    // prototype chain, running getters with `this` as the receiver, and
    // finally __resolve when nothing was found.
    Value get(Vm& vm, const QString& name);
    // Like get() but reports whether the property exists; no __resolve.
    bool lookup(Vm& vm, const QString& name, Value& out);
    // Writes a property the way SetMember does: setters found anywhere on
    // the chain, watchers, read-only properties left unchanged.
    void set(Vm& vm, const QString& name, const Value& v);
    bool has(Vm& vm, const QString& name);
    bool hasOwn(Vm& vm, const QString& name);
    // delete: false when the property is missing or marked dontDelete.
    bool remove(Vm& vm, const QString& name);
    // Keys for for..in: own, then those of the prototypes not seen yet, each
    // level newest first, without dontEnum ones.
    void enumerableKeys(Vm& vm, std::vector<QString>& out);

    // Direct definition as the player's own code does it: no setters, no
    // watchers, no read-only check.
    void define(Vm& vm, const QString& name, const Value& v, std::uint16_t flags = 0);
    void defineAccessor(Vm& vm, const QString& name, Object* getter, Object* setter,
                        std::uint16_t flags = 0);
    Property* ownProperty(Vm& vm, const QString& name);
    PropertyMap& properties() { return props_; }

    bool watch(Vm& vm, const QString& name, Object* callback, const Value& userData);
    bool unwatch(Vm& vm, const QString& name);
    bool hasWatchers() const { return watchers_ && !watchers_->empty(); }

    NativeData* native() const { return native_.get(); }
    template <typename T>
    T* nativeAs() const {
        return dynamic_cast<T*>(native_.get());
    }
    void setNative(std::unique_ptr<NativeData> data) { native_ = std::move(data); }

    // Interfaces a class prototype declared with ImplementsOp (instanceof sees them).
    void setInterfaces(std::vector<Object*> list) {
        interfaces_ = std::make_unique<std::vector<Object*>>(std::move(list));
    }
    const std::vector<Object*>* interfaces() const { return interfaces_.get(); }

    // What `typeof` says about this object.
    virtual QString typeOf() const { return QStringLiteral("object"); }
    virtual FunctionObject* asFunction() { return nullptr; }
    virtual ArrayObject* asArray() { return nullptr; }
    virtual ClipObject* asClip() { return nullptr; }

    // Creates the bare object `new` hands to a constructor whose prototype is
    // this object.
    virtual Object* createInstance(Vm& vm, Object* proto);

    void trace(Tracer& tracer) override;

protected:
    // Properties that are not stored in the map (an array's length, a clip's
    // _x, its children by name). Consulted after the own map, before the
    // prototype.
    virtual bool getSpecial(Vm&, const QString&, Value&) { return false; }
    // Consulted first by set(); returns true when the write was consumed.
    virtual bool setSpecial(Vm&, const QString&, const Value&) { return false; }
    virtual bool hasSpecial(Vm&, const QString&) { return false; }
    // True for a special property the player stores outside the object's
    // table (a clip's display properties): watchpoints never see its writes.
    virtual bool nativeProperty(Vm&, const QString&) { return false; }
    virtual void specialKeys(Vm&, std::vector<QString>&) {}

private:
    struct Watcher {
        QString name;
        Object* callback;
        Value userData;
    };
    Watcher* findWatcher(Vm& vm, const QString& name);
    Property* findVisible(Vm& vm, const QString& name);
    void storeUnderneath(Vm& vm, const QString& name, const Value& value);

    Object* proto_;
    PropertyMap props_;
    std::unique_ptr<std::vector<Watcher>> watchers_;
    std::unique_ptr<NativeData> native_;
    std::unique_ptr<std::vector<Object*>> interfaces_;
};

}  // namespace swf::avm1
