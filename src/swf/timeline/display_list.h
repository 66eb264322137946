#pragma once
// The children of a clip or button state, ordered by depth (lowest drawn first).

#include <map>
#include <memory>

#include "swf/timeline/display_object.h"

namespace swf {

class DisplayList {
  public:
    using Map = std::map<int, DisplayObjectPtr>;

    const Map& items() const { return items_; }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    DisplayObject* at(int depth) const;
    DisplayObjectPtr shared(int depth) const;
    // Inserts or replaces; returns the object that was at that depth, if any.
    DisplayObjectPtr put(int depth, DisplayObjectPtr obj);
    DisplayObjectPtr take(int depth);
    void swap(int depthA, int depthB);
    DisplayObject* byName(const std::string& name, bool caseSensitive) const;
    int highestDepth() const { return items_.empty() ? -1 : items_.rbegin()->first; }
    void clear() { items_.clear(); }

  private:
    Map items_;
};

}  // namespace swf
