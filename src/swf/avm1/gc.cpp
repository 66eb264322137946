#include "gc.h"

#include "object.h"
#include "value.h"

namespace swf::avm1 {

void Tracer::mark(const Value& v) {
    if (Object* o = v.asObject()) mark(o);
}

Heap::~Heap() {
    for (GcCell* c : cells_) delete c;
}

void Heap::drain(Tracer& tracer) {
    while (!tracer.pending_.empty()) {
        GcCell* c = tracer.pending_.back();
        tracer.pending_.pop_back();
        c->trace(tracer);
    }
}

std::size_t Heap::sweep() {
    std::size_t freed = 0;
    std::size_t keep = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        GcCell* c = cells_[i];
        if (c->marked_) {
            c->marked_ = false;
            cells_[keep++] = c;
        } else {
            delete c;
            ++freed;
        }
    }
    cells_.resize(keep);
    sinceCollect_ = 0;
    return freed;
}

}  // namespace swf::avm1
