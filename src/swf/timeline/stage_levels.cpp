// Levels: loadMovieNum puts a movie over the root at a level of its own, a
// clip without a parent that plays, draws and is named _levelN.

#include "swf/timeline/stage.h"

namespace swf {

namespace {

// Levels past this are far beyond any movie.
constexpr int kMaxLevel = 1 << 20;

// One empty frame: what a level shows until its movie comes in.
const Timeline& emptyLevelTimeline() {
    static const Timeline t = [] {
        Timeline tl;
        tl.frames.emplace_back();
        return tl;
    }();
    return t;
}

}  // namespace

MovieClip* Stage::level(int n) const {
    if (n == 0) return root_.get();
    auto it = levels_.find(n);
    return it == levels_.end() ? nullptr : it->second.get();
}

MovieClip* Stage::makeLevel(int n) {
    if (n <= 0 || n > kMaxLevel) return nullptr;
    if (MovieClip* existing = level(n)) return existing;
    if (liveObjects_ >= limits_.maxDisplayObjects) return nullptr;
    auto clip = std::make_shared<MovieClip>(*this, nullptr, &emptyLevelTimeline());
    clip->instanceId_ = nextInstanceId();
    ++liveObjects_;
    clip->setName("_level" + std::to_string(n));
    clip->depth_ = n;
    levels_[n] = clip;
    registerClip(clip);
    clip->startEmpty();
    return clip.get();
}

void Stage::removeLevel(int n) {
    auto it = levels_.find(n);
    if (it == levels_.end()) return;
    const std::shared_ptr<MovieClip> clip = it->second;
    levels_.erase(it);
    if (sound_) sound_->movieUnloading(*clip);
    objectRemoving(*clip);
}

void Stage::broadcastToLevels(ClipEvent ev, uint8_t key) {
    std::vector<std::shared_ptr<MovieClip>> levels;
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) levels.push_back(it->second);
    for (const auto& level : levels) {
        if (!level->removed()) broadcastClipEvent(*level, ev, key);
    }
}

}  // namespace swf
