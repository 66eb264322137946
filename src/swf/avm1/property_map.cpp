#include "property_map.h"

namespace swf::avm1 {

namespace {

// The row may hold up to twice as many slots as there are elements, plus a
// few: `new Array(n)` filled from the top down still ends up in it, while one
// far-off index of an otherwise small object stays a name.
constexpr std::uint64_t kDenseSlack = 32;

}  // namespace

bool propertyVisible(std::uint16_t flags, int v) {
    if ((flags & OnlySwf6Up) && v < 6) return false;
    // The player hides this bit from SWF 6 content only; SWF 5 and SWF 7+ see it.
    if ((flags & HiddenInSwf6) && v == 6) return false;
    if ((flags & OnlySwf7Up) && v < 7) return false;
    if ((flags & OnlySwf8Up) && v < 8) return false;
    if ((flags & OnlySwf9Up) && v < 9) return false;
    if ((flags & OnlySwf10Up) && v < 10) return false;
    return true;
}

bool PropertyMap::canonicalIndex(const QString& name, std::uint32_t& index) {
    const auto n = name.size();
    if (n == 0 || n > 10) return false;
    if (name[0] == u'0' && n > 1) return false;
    std::uint64_t v = 0;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u < '0' || u > '9') return false;
        v = v * 10u + static_cast<std::uint64_t>(u - '0');
    }
    if (v >= 0xFFFFFFFFull) return false;
    index = static_cast<std::uint32_t>(v);
    return true;
}

QString PropertyMap::fold(const QString& name) {
    // Most names are plain lower-case ASCII: share the string instead of copying.
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= 'A' && u <= 'Z')) return name.toLower();
    }
    return name;
}

const DenseElements& PropertyMap::row() const {
    static const DenseElements empty;
    return dense_ ? *dense_ : empty;
}

DenseElements& PropertyMap::rowForWrite() {
    if (!dense_) dense_ = std::make_unique<DenseElements>();
    return *dense_;
}

bool PropertyMap::fitsDense(std::uint64_t i) const {
    return i < row().size() || i < 2 * (row().present() + sparseIndices_) + kDenseSlack;
}

Property* PropertyMap::find(const QString& name, bool caseSensitive) {
    std::uint32_t i;
    if (canonicalIndex(name, i)) return findIndex(i);
    return findNamed(name, caseSensitive);
}

Property* PropertyMap::findIndex(std::uint32_t i) {
    if (i < row().size()) return dense_->find(i);
    if (sparseIndices_ == 0) return nullptr;
    return findNamed(QString::number(i), true);
}

Property* PropertyMap::findNamed(const QString& name, bool caseSensitive) {
    auto it = index_.constFind(fold(name));
    if (it == index_.constEnd()) return nullptr;
    for (std::int32_t i = it.value(); i >= 0; i = entries_[i].nextSameFold) {
        Entry& e = entries_[i];
        if (!caseSensitive || e.name == name) return &e.prop;
    }
    return nullptr;
}

Property& PropertyMap::insert(const QString& name, bool caseSensitive, bool* created) {
    std::uint32_t i;
    if (canonicalIndex(name, i)) return insertIndex(i, created);
    if (Property* p = findNamed(name, caseSensitive)) {
        if (created) *created = false;
        return *p;
    }
    if (created) *created = true;
    return appendNamed(name, Property(), nextSeq_++);
}

Property& PropertyMap::insertIndex(std::uint32_t i, bool* created) {
    if (i >= row().size()) {
        if (sparseIndices_ > 0) {
            if (Property* p = findNamed(QString::number(i), true)) {
                if (created) *created = false;
                return *p;
            }
        }
        if (!fitsDense(i)) {
            if (created) *created = true;
            ++sparseIndices_;
            sparseMax_ = std::max<std::uint64_t>(sparseMax_, i);
            return appendNamed(QString::number(i), Property(), nextSeq_++);
        }
        migrateBelow(std::uint64_t{i} + 1u);
    } else if (sparseIndices_ > 0 && fitsDense(sparseMax_)) {
        // Filling the row's holes can make it dense enough to take in the
        // far indices too (an array filled from the top down).
        migrateBelow(sparseMax_ + 1u);
    }
    bool made = false;
    Property& p = rowForWrite().insert(i, nextSeq_, &made);
    if (made) ++nextSeq_;
    if (created) *created = made;
    return p;
}

void PropertyMap::migrateBelow(std::uint64_t end) {
    if (sparseIndices_ == 0) return;
    // Once the row would reach the farthest named index, take them all in.
    if (sparseMax_ >= end && fitsDense(sparseMax_)) end = sparseMax_ + 1u;
    const std::uint64_t from = row().size();
    if (end <= from) return;
    std::vector<std::pair<std::uint32_t, QString>> found;
    if (end - from <= live_) {
        for (std::uint64_t k = from; k < end; ++k) {
            const QString name = QString::number(k);
            if (findNamed(name, true)) found.emplace_back(static_cast<std::uint32_t>(k), name);
        }
    } else {
        for (const Entry& e : entries_) {
            std::uint32_t k;
            if (e.alive && canonicalIndex(e.name, k) && k >= from && k < end)
                found.emplace_back(k, e.name);
        }
    }
    for (const auto& [k, name] : found) {
        Property prop;
        std::uint64_t seq = 0;
        if (removeNamed(name, true, &prop, &seq)) {
            --sparseIndices_;
            rowForWrite().adopt(k, std::move(prop), seq);
        }
    }
    if (sparseIndices_ == 0) sparseMax_ = 0;
}

Property& PropertyMap::appendNamed(const QString& name, Property&& prop, std::uint64_t seq) {
    const QString key = fold(name);
    Entry e;
    e.name = name;
    e.prop = std::move(prop);
    e.seq = seq;
    auto it = index_.find(key);
    const auto idx = static_cast<std::int32_t>(entries_.size());
    if (it == index_.end()) {
        index_.insert(key, idx);
    } else {
        // Append to the end of the chain so the oldest spelling is found first.
        std::int32_t i = it.value();
        while (entries_[i].nextSameFold >= 0) i = entries_[i].nextSameFold;
        entries_[i].nextSameFold = idx;
    }
    entries_.push_back(std::move(e));
    ++live_;
    return entries_.back().prop;
}

bool PropertyMap::remove(const QString& name, bool caseSensitive) {
    std::uint32_t i;
    if (canonicalIndex(name, i)) return removeIndex(i);
    return removeNamed(name, caseSensitive, nullptr, nullptr);
}

bool PropertyMap::removeIndex(std::uint32_t i) {
    if (i < row().size()) return dense_->remove(i);
    if (sparseIndices_ == 0) return false;
    if (!removeNamed(QString::number(i), true, nullptr, nullptr)) return false;
    if (--sparseIndices_ == 0) sparseMax_ = 0;
    return true;
}

bool PropertyMap::removeNamed(const QString& name, bool caseSensitive, Property* taken,
                              std::uint64_t* seq) {
    const QString key = fold(name);
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    std::int32_t prev = -1;
    for (std::int32_t i = it.value(); i >= 0; prev = i, i = entries_[i].nextSameFold) {
        Entry& e = entries_[i];
        if (caseSensitive && e.name != name) continue;
        if (prev < 0) {
            if (e.nextSameFold < 0) {
                index_.erase(it);
            } else {
                it.value() = e.nextSameFold;
            }
        } else {
            entries_[prev].nextSameFold = e.nextSameFold;
        }
        if (taken) *taken = std::move(e.prop);
        if (seq) *seq = e.seq;
        e.alive = false;
        e.prop = Property();
        e.nextSameFold = -1;
        --live_;
        if (entries_.size() > 16 && live_ * 2 < entries_.size()) compact();
        return true;
    }
    return false;
}

std::uint64_t PropertyMap::newestNamedSeq() const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->alive) return it->seq;
    }
    return 0;
}

void PropertyMap::clear() {
    entries_.clear();
    index_.clear();
    live_ = 0;
    dense_.reset();
    sparseIndices_ = 0;
    sparseMax_ = 0;
}

void PropertyMap::compact() {
    std::vector<Entry> old;
    old.swap(entries_);
    index_.clear();
    live_ = 0;
    for (Entry& e : old) {
        if (e.alive) appendNamed(e.name, std::move(e.prop), e.seq);
    }
}

}  // namespace swf::avm1
