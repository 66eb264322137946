#include "property_map.h"

namespace swf::avm1 {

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

QString PropertyMap::fold(const QString& name) {
    // Most names are plain lower-case ASCII: share the string instead of copying.
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= 'A' && u <= 'Z')) return name.toLower();
    }
    return name;
}

Property* PropertyMap::find(const QString& name, bool caseSensitive) {
    auto it = index_.constFind(fold(name));
    if (it == index_.constEnd()) return nullptr;
    for (std::int32_t i = it.value(); i >= 0; i = entries_[i].nextSameFold) {
        Entry& e = entries_[i];
        if (!caseSensitive || e.name == name) return &e.prop;
    }
    return nullptr;
}

Property& PropertyMap::insert(const QString& name, bool caseSensitive, bool* created) {
    if (Property* p = find(name, caseSensitive)) {
        if (created) *created = false;
        return *p;
    }
    if (created) *created = true;
    const QString key = fold(name);
    Entry e;
    e.name = name;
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
        e.alive = false;
        e.prop = Property();
        e.nextSameFold = -1;
        --live_;
        if (entries_.size() > 16 && live_ * 2 < entries_.size()) compact();
        return true;
    }
    return false;
}

void PropertyMap::clear() {
    entries_.clear();
    index_.clear();
    live_ = 0;
}

void PropertyMap::compact() {
    std::vector<Entry> old;
    old.swap(entries_);
    index_.clear();
    live_ = 0;
    for (Entry& e : old) {
        if (!e.alive) continue;
        Property& p = insert(e.name, true);
        p = std::move(e.prop);
    }
}

}  // namespace swf::avm1
