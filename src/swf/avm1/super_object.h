#pragma once
// `super` inside a method: member reads and calls start on the prototype
// above the one the running method was found on, and keep `this`.

#include "object.h"

namespace swf::avm1 {

class SuperObject : public Object {
public:
    // Plain reads (super.x, converting super itself) see the prototype above home.
    SuperObject(const Value& thisv, Object* home)
        : Object(home ? home->proto() : nullptr), this_(thisv), home_(home) {}

    const Value& thisValue() const { return this_; }
    // Where the running method lives; super() calls its __constructor__.
    Object* home() const { return home_; }
    // Where super.method lookups start.
    Object* methodBase() const { return home_ ? home_->proto() : nullptr; }
    Object* protoForScript() const override {
        Object* base = methodBase();
        return base ? base->proto() : nullptr;
    }

    void trace(Tracer& tracer) override {
        Object::trace(tracer);
        tracer.mark(this_);
        tracer.mark(home_);
    }

private:
    Value this_;
    Object* home_;
};

}  // namespace swf::avm1
