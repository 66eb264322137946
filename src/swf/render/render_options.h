#pragma once

namespace swf {

// Stage quality. Low draws without anti-aliasing and with unsmoothed bitmaps;
// medium and up anti-alias.
enum class Quality { Low, Medium, High, Best };

struct RenderOptions {
    Quality quality = Quality::High;
    bool antialias() const { return quality != Quality::Low; }
};

}  // namespace swf
