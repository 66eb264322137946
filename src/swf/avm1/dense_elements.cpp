#include "dense_elements.h"

#include <algorithm>

namespace swf::avm1 {

std::uint64_t DenseElements::firstSeq() const {
    std::uint64_t best = UINT64_MAX;
    if (ascending_) {
        for (const Slot& s : slots_) {
            if (s.present) return s.seq;
        }
        return best;
    }
    for (const Slot& s : slots_) {
        if (s.present) best = std::min(best, s.seq);
    }
    return best;
}

Property& DenseElements::insert(std::uint32_t i, std::uint64_t seq, bool* created) {
    if (i < slots_.size() && slots_[i].present) {
        if (created) *created = false;
        return slots_[i].prop;
    }
    if (created) *created = true;
    // A slot made below the highest one breaks the order of making.
    if (i + 1u < slots_.size()) ascending_ = false;
    if (i >= slots_.size()) slots_.resize(std::size_t{i} + 1u);
    Slot& s = slots_[i];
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
    if (i >= slots_.size() || !slots_[i].present) return false;
    Slot& s = slots_[i];
    s.prop = Property();
    s.present = false;
    --present_;
    trimTail();
    return true;
}

void DenseElements::clear() {
    slots_.clear();
    present_ = 0;
    ascending_ = true;
}

void DenseElements::trimTail() {
    while (!slots_.empty() && !slots_.back().present) slots_.pop_back();
    if (present_ == 0) ascending_ = true;
}

void DenseElements::order(std::vector<std::uint32_t>& out) const {
    out.clear();
    out.reserve(present_);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].present) out.push_back(static_cast<std::uint32_t>(i));
    }
    if (!ascending_) {
        std::sort(out.begin(), out.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return slots_[a].seq < slots_[b].seq; });
    }
}

void DenseElements::dropFront() {
    if (slots_.empty()) return;
    if (slots_.front().present) --present_;
    slots_.pop_front();
    trimTail();
}

void DenseElements::insertAt(std::size_t at, std::span<const Value> values) {
    at = std::min(at, slots_.size());
    Slot fresh;
    fresh.present = true;
    // A deque grows at either end without moving the rest: unshift stays cheap.
    if (at == 0) {
        for (auto it = values.rbegin(); it != values.rend(); ++it) {
            fresh.prop.value = *it;
            slots_.push_front(fresh);
        }
    } else {
        slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), values.size(), fresh);
        for (std::size_t k = 0; k < values.size(); ++k) slots_[at + k].prop.value = values[k];
    }
    present_ += values.size();
    ascending_ = false;
}

void DenseElements::eraseAt(std::size_t at, std::size_t count) {
    at = std::min(at, slots_.size());
    count = std::min(count, slots_.size() - at);
    const auto first = slots_.begin() + static_cast<std::ptrdiff_t>(at);
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    for (auto it = first; it != last; ++it) {
        if (it->present) --present_;
    }
    slots_.erase(first, last);
    trimTail();
}

void DenseElements::renumber(std::size_t count, std::size_t firstOld, std::uint64_t& nextSeq) {
    slots_.resize(count);
    firstOld = std::min(firstOld, slots_.size());
    auto make = [&](Slot& s) {
        if (!s.present) {
            // A hole is read as undefined and written back as an element.
            s.prop = Property();
            s.present = true;
        }
        s.seq = nextSeq++;
    };
    for (std::size_t i = slots_.size(); i > firstOld; --i) make(slots_[i - 1]);
    for (std::size_t i = 0; i < firstOld; ++i) make(slots_[i]);
    present_ = slots_.size();
    ascending_ = firstOld >= slots_.size() || slots_.size() <= 1;
}

void DenseElements::reverseValues() {
    const std::size_t n = slots_.size();
    for (std::size_t i = 0; i < n / 2; ++i) std::swap(slots_[i].prop, slots_[n - 1 - i].prop);
}

}  // namespace swf::avm1
