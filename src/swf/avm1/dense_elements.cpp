#include "dense_elements.h"

#include <algorithm>

namespace swf::avm1 {

std::uint64_t DenseElements::firstSeq() const {
    std::uint64_t best = UINT64_MAX;
    for (std::size_t i = 0; i < size(); ++i) {
        const Slot& s = slot(i);
        if (!s.present) continue;
        if (ascending_) return s.seq;
        best = std::min(best, s.seq);
    }
    return best;
}

Property& DenseElements::insert(std::uint32_t i, std::uint64_t seq, bool* created) {
    if (i < size() && slot(i).present) {
        if (created) *created = false;
        return slot(i).prop;
    }
    if (created) *created = true;
    // A slot made below the highest one breaks the order of making.
    if (i + 1u < size()) ascending_ = false;
    if (i >= size()) resize(std::size_t{i} + 1u);
    Slot& s = slot(i);
    s.prop = Property();
    s.seq = seq;
    s.present = true;
    ++present_;
    return s.prop;
}

void DenseElements::adopt(std::uint32_t i, Property&& prop, std::uint64_t seq) {
    bool created = false;
    Property& p = insert(i, seq, &created);
    p = std::move(prop);
    ascending_ = false;
}

bool DenseElements::remove(std::uint32_t i) {
    if (i >= size() || !slot(i).present) return false;
    Slot& s = slot(i);
    s.prop = Property();
    s.present = false;
    --present_;
    trimTail();
    return true;
}

void DenseElements::clear() {
    slots_.clear();
    head_ = 0;
    present_ = 0;
    ascending_ = true;
}

void DenseElements::trimTail() {
    while (size() > 0 && !slots_.back().present) slots_.pop_back();
    if (size() == 0) {
        slots_.clear();
        head_ = 0;
    }
    if (present_ == 0) ascending_ = true;
}

void DenseElements::order(std::vector<std::uint32_t>& out) const {
    out.clear();
    out.reserve(present_);
    for (std::size_t i = 0; i < size(); ++i) {
        if (slot(i).present) out.push_back(static_cast<std::uint32_t>(i));
    }
    if (!ascending_) {
        std::sort(out.begin(), out.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return slot(a).seq < slot(b).seq; });
    }
}

void DenseElements::dropFront() {
    if (size() == 0) return;
    Slot& first = slots_[head_];
    if (first.present) --present_;
    first = Slot();
    ++head_;
    // Once the emptied front outweighs the rest, the rest moves down.
    if (head_ >= 16 && head_ * 2 >= slots_.size()) {
        slots_.erase(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    trimTail();
}

void DenseElements::openFront(std::size_t n) {
    if (head_ >= n) {
        head_ -= n;
        return;
    }
    // Room for as many again in front, so a run of unshifts stays linear.
    const std::size_t room = n + size() + 8;
    std::vector<Slot> grown;
    grown.reserve(room + size());
    grown.resize(room);
    grown.insert(grown.end(),
                 std::make_move_iterator(slots_.begin() + static_cast<std::ptrdiff_t>(head_)),
                 std::make_move_iterator(slots_.end()));
    slots_.swap(grown);
    head_ = room - n;
}

void DenseElements::insertAt(std::size_t at, std::span<const Value> values) {
    at = std::min(at, size());
    if (at == 0) {
        openFront(values.size());
    } else {
        slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(head_ + at), values.size(),
                      Slot());
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
        Slot& s = slot(at + k);
        s = Slot();
        s.prop.value = values[k];
        s.present = true;
    }
    present_ += values.size();
    ascending_ = false;
}

void DenseElements::eraseAt(std::size_t at, std::size_t count) {
    at = std::min(at, size());
    count = std::min(count, size() - at);
    const auto first = slots_.begin() + static_cast<std::ptrdiff_t>(head_ + at);
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    for (auto it = first; it != last; ++it) {
        if (it->present) --present_;
    }
    slots_.erase(first, last);
    trimTail();
}

void DenseElements::renumber(std::size_t count, std::size_t firstOld, std::uint64_t& nextSeq) {
    resize(count);
    firstOld = std::min(firstOld, size());
    auto make = [&](Slot& s) {
        if (!s.present) {
            // A hole is read as undefined and written back as an element.
            s.prop = Property();
            s.present = true;
        }
        s.seq = nextSeq++;
    };
    for (std::size_t i = size(); i > firstOld; --i) make(slot(i - 1));
    for (std::size_t i = 0; i < firstOld; ++i) make(slot(i));
    present_ = size();
    ascending_ = firstOld >= size() || size() <= 1;
}

void DenseElements::reverseValues() {
    const std::size_t n = size();
    for (std::size_t i = 0; i < n / 2; ++i) std::swap(slot(i).prop, slot(n - 1 - i).prop);
}

}  // namespace swf::avm1
