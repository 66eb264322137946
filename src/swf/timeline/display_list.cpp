#include "swf/timeline/display_list.h"

#include <algorithm>
#include <cctype>

namespace swf {

DisplayObject* DisplayList::at(int depth) const {
    auto it = items_.find(depth);
    return it == items_.end() ? nullptr : it->second.get();
}

DisplayObjectPtr DisplayList::shared(int depth) const {
    auto it = items_.find(depth);
    return it == items_.end() ? nullptr : it->second;
}

DisplayObjectPtr DisplayList::put(int depth, DisplayObjectPtr obj) {
    DisplayObjectPtr old = take(depth);
    obj->depth_ = depth;
    items_[depth] = std::move(obj);
    return old;
}

DisplayObjectPtr DisplayList::take(int depth) {
    auto it = items_.find(depth);
    if (it == items_.end()) return nullptr;
    DisplayObjectPtr old = std::move(it->second);
    items_.erase(it);
    return old;
}

void DisplayList::swap(int a, int b) {
    if (a == b) return;
    DisplayObjectPtr oa = take(a);
    DisplayObjectPtr ob = take(b);
    if (oa) put(b, std::move(oa));
    if (ob) put(a, std::move(ob));
}

DisplayObject* DisplayList::byName(const std::string& name, bool caseSensitive) const {
    auto eq = [&](const std::string& x) {
        if (caseSensitive) return x == name;
        return x.size() == name.size() &&
               std::equal(x.begin(), x.end(), name.begin(), [](char p, char q) {
                   return std::tolower(static_cast<unsigned char>(p)) ==
                          std::tolower(static_cast<unsigned char>(q));
               });
    };
    // Lowest depth first: with duplicate names, Flash finds the bottom-most.
    for (const auto& [d, o] : items_) {
        if (eq(o->name())) return o.get();
    }
    return nullptr;
}

}  // namespace swf
