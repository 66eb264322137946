#include "swf/player/damage_tracker.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "swf/timeline/geometry.h"
#include "swf/timeline/stage.h"

namespace swf {

namespace {

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull; }

// Twips a filter list can paint beyond an object (blur and shadow reach).
int32_t filterReach(const std::vector<Filter>& filters) {
    double r = 0;
    for (const Filter& f : filters)
        r += (std::max(f.blurX, f.blurY) * std::max(f.passes, 1) + f.distance + 2) * 20;
    return int32_t(std::ceil(r));
}

Rect grow(const Rect& r, int32_t by) {
    if (isEmpty(r) || by == 0) return r;
    return {r.xMin - by, r.xMax + by, r.yMin - by, r.yMax + by};
}

}  // namespace

Rect DamageTracker::update(const Stage& stage, bool& everything) {
    ++walk_;
    Rect damage = emptyRect();
    ScriptHost* host = stage.scriptHost();
    // Anti-aliasing and hairlines reach a pixel past the geometry.
    const int32_t slack = 40;
    auto touch = [&](uint64_t key, uint64_t fingerprint, Rect rect) {
        rect = grow(rect, slack);
        auto it = leaves_.find(key);
        if (it == leaves_.end()) {
            leaves_.emplace(key, Leaf{fingerprint, rect, walk_});
            damage = unite(damage, rect);
            return;
        }
        Leaf& l = it->second;
        if (l.fingerprint != fingerprint || !(l.rect == rect)) {
            damage = unite(damage, unite(l.rect, rect));
            l.fingerprint = fingerprint;
            l.rect = rect;
        }
        l.walk = walk_;
    };
    std::function<void(const DisplayObject&, const Matrix&, uint64_t, int32_t, int)> visit =
        [&](const DisplayObject& o, const Matrix& parent, uint64_t chain, int32_t reach,
            int depth) {
            if (!o.visible() || depth > stage.limits().maxDisplayDepthNesting) return;
            Matrix m = multiply(parent, o.matrix());
            if (o.isScriptMask()) return;  // drawn only as the clip of its owner
            uint64_t fp = mix(chain, o.ownVersion());
            if (const DisplayObject* mask = o.scriptMask()) {
                Matrix mm = mask->concatenatedMatrix();
                fp = mix(fp, mask->version());
                fp = mix(fp, uint64_t(int64_t(mm.tx)) * 31 + uint64_t(int64_t(mm.ty)));
            }
            fp = mix(fp, uint64_t(o.depth()) << 1 | (o.clipDepth() > 0));
            int32_t r = reach + filterReach(o.filters());
            if (o.opaqueBackground()) {
                touch(mix(o.instanceId(), 0x0b), fp,
                      grow(transformRect(m, stage.localBounds(o)), r));
            }
            switch (o.kind()) {
                case DisplayKind::MovieClip: {
                    const auto& clip = static_cast<const MovieClip&>(o);
                    if (!clip.drawing().empty())
                        touch(mix(o.instanceId(), 0xd1), mix(fp, clip.drawing().version()),
                              grow(transformRect(m, clip.drawing().strokeBounds()), r + 400));
                    for (const auto& [d, c] : clip.children().items())
                        visit(*c, m, fp, r, depth + 1);
                    return;
                }
                case DisplayKind::Button:
                    for (const auto& [d, c] :
                         static_cast<const ButtonObject&>(o).children().items())
                        visit(*c, m, fp, r, depth + 1);
                    return;
                case DisplayKind::EditText: {
                    uint64_t textFp = fp;
                    if (host) {
                        if (auto bound = host->boundText(static_cast<const EditTextObject&>(o)))
                            textFp = mix(fp, std::hash<std::string>()(*bound));
                    }
                    touch(o.instanceId(), textFp, grow(transformRect(m, stage.localBounds(o)), r));
                    return;
                }
                default:
                    touch(o.instanceId(), fp, grow(transformRect(m, stage.localBounds(o)), r));
                    return;
            }
        };
    visit(stage.root(), Matrix{}, 0, 0, 0);
    for (const auto& [n, level] : stage.levels()) visit(*level, Matrix{}, 0, 0, 0);
    for (auto it = leaves_.begin(); it != leaves_.end();) {
        if (it->second.walk != walk_) {
            damage = unite(damage, it->second.rect);
            it = leaves_.erase(it);
        } else {
            ++it;
        }
    }
    everything = first_;
    first_ = false;
    return damage;
}

}  // namespace swf
