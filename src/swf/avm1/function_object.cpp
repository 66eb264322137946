#include "function_object.h"

#include "scope.h"

namespace swf::avm1 {

void FunctionObject::trace(Tracer& tracer) {
    Object::trace(tracer);
    tracer.mark(scope_);
    tracer.mark(baseClip_);
    tracer.mark(data_);
}

}  // namespace swf::avm1
