#pragma once
// The index properties "0", "1", ... of an object, kept by number in a row of
// slots instead of by name. Arrays hold thousands of them and the player's
// shift, unshift and splice write every one again, which by name costs a
// string and a hash per element. Each slot keeps the sequence number its
// property was made with in the owning map, so for..in still lists own
// properties in the order they were made, elements and names mixed.

#include <cstdint>
#include <span>
#include <vector>

#include "property.h"

namespace swf::avm1 {

class DenseElements {
  public:
    struct Slot {
        Property prop;
        std::uint64_t seq = 0;
        bool present = false;
    };

    // One past the highest present index: trailing holes are never kept.
    std::size_t size() const { return slots_.size() - head_; }
    std::size_t present() const { return present_; }
    bool hasHoles() const { return present_ != size(); }
    // True when the slots were made in the order of their indices.
    bool ascending() const { return ascending_; }
    std::uint64_t firstSeq() const;

    Slot& slot(std::size_t i) { return slots_[head_ + i]; }
    const Slot& slot(std::size_t i) const { return slots_[head_ + i]; }
    Property* find(std::uint32_t i) {
        if (i >= size() || !slot(i).present) return nullptr;
        return &slot(i).prop;
    }
    // Makes index i present with sequence number seq if it is not yet.
    Property& insert(std::uint32_t i, std::uint64_t seq, bool* created);
    // Puts a property made elsewhere (with its own, older, number) at i.
    void adopt(std::uint32_t i, Property&& prop, std::uint64_t seq);
    bool remove(std::uint32_t i);
    void clear();

    // Present indices, oldest first.
    void order(std::vector<std::uint32_t>& out) const;

    // The moves of Array's shift, unshift and splice. They leave the seq
    // numbers to renumber().
    void dropFront();
    void insertAt(std::size_t at, std::span<const Value> values);
    void eraseAt(std::size_t at, std::size_t count);
    // Every index below count becomes present (holes as undefined) and is
    // made again: those at or above `firstOld` from the top down, then the
    // ones below it in index order. That is the order of the player's own
    // rewrite: unshift moves the old elements up from the top, then writes
    // the new ones in front; shift and splice write everything in order
    // (firstOld == count).
    void renumber(std::size_t count, std::size_t firstOld, std::uint64_t& nextSeq);
    // Element values turned end to end, each index keeping its slot.
    void reverseValues();

  private:
    void trimTail();
    void resize(std::size_t n) { slots_.resize(head_ + n); }
    // Makes room for n slots in front of the first one.
    void openFront(std::size_t n);

    // The slots from head_ on; shift leaves the ones before it empty, so
    // taking the first element off does not move the others.
    std::vector<Slot> slots_;
    std::size_t head_ = 0;
    std::size_t present_ = 0;
    bool ascending_ = true;
};

}  // namespace swf::avm1
