#pragma once
// One link of the scope chain that variable names are resolved through:
// with-blocks and function locals innermost, then the timeline the code runs
// on (the "target"), then _global.

#include "gc.h"

namespace swf::avm1 {

class Object;

class Scope : public GcCell {
public:
    enum class Kind { Global, Target, Local, With };
    Scope(Kind kind, Object* object, Scope* parent) : kind_(kind), object_(object), parent_(parent) {}

    Kind kind() const { return kind_; }
    Object* object() const { return object_; }
    Scope* parent() const { return parent_; }

    void trace(Tracer& tracer) override;

private:
    Kind kind_;
    Object* object_;
    Scope* parent_;
};

}  // namespace swf::avm1
