#pragma once
// Which part of the stage must be repainted: every visible leaf of the display
// tree (shapes, text, bitmaps, a clip's script drawing) is remembered with its
// stage rectangle and a fingerprint of what decides its pixels (its own and its
// ancestors' state, bound text). Between two paints, the damage is the union of
// the old and new rectangles of every leaf that appeared, vanished, moved or
// changed.

#include <cstdint>
#include <unordered_map>

#include "swf/parse/records.h"

namespace swf {

class Stage;
class ScriptHost;

class DamageTracker {
  public:
    // Walks the stage and returns the stage-twips rectangle that changed since
    // the last call (empty when nothing did). `everything` is set when the
    // damage should be taken as the whole stage (the first walk).
    Rect update(const Stage& stage, bool& everything);
    void reset() {
        leaves_.clear();
        first_ = true;
    }

  private:
    struct Leaf {
        uint64_t fingerprint = 0;
        Rect rect;
        uint64_t walk = 0;
    };
    std::unordered_map<uint64_t, Leaf> leaves_;
    uint64_t walk_ = 0;
    bool first_ = true;
};

}  // namespace swf
