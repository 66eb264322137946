#pragma once
// Garbage collection for script objects. Scripts build cycles all the time
// (prototype <-> constructor, closures that capture their own scope), so the
// heap is a plain mark-and-sweep over every cell it handed out. Collection
// only happens at safe points chosen by the host (between frames), when no
// activation is live and every reference is reachable from the roots.

#include <cstddef>
#include <memory>
#include <vector>

namespace swf::avm1 {

class Value;
class Tracer;

class GcCell {
public:
    GcCell() = default;
    GcCell(const GcCell&) = delete;
    GcCell& operator=(const GcCell&) = delete;
    virtual ~GcCell() = default;
    // Reports every cell this one refers to.
    virtual void trace(Tracer& tracer) = 0;

private:
    friend class Heap;
    friend class Tracer;
    bool marked_ = false;
};

class Tracer {
public:
    void mark(GcCell* cell) {
        if (cell && !cell->marked_) {
            cell->marked_ = true;
            pending_.push_back(cell);
        }
    }
    void mark(const Value& v);

private:
    friend class Heap;
    std::vector<GcCell*> pending_;
};

class Heap {
public:
    Heap() = default;
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    ~Heap();

    template <typename T, typename... Args>
    T* make(Args&&... args) {
        auto* cell = new T(std::forward<Args>(args)...);
        cells_.push_back(cell);
        ++sinceCollect_;
        return cell;
    }

    // Marks from the roots the callback reports, then frees the rest.
    template <typename RootFn>
    std::size_t collect(RootFn&& roots) {
        Tracer tracer;
        roots(tracer);
        drain(tracer);
        return sweep();
    }

    std::size_t size() const { return cells_.size(); }
    std::size_t allocatedSinceCollect() const { return sinceCollect_; }

private:
    void drain(Tracer& tracer);
    std::size_t sweep();

    std::vector<GcCell*> cells_;
    std::size_t sinceCollect_ = 0;
};

}  // namespace swf::avm1
