#include "scope.h"

#include "object.h"

namespace swf::avm1 {

void Scope::trace(Tracer& tracer) {
    tracer.mark(object_);
    tracer.mark(parent_);
}

}  // namespace swf::avm1
