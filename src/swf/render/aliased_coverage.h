#pragma once
// Pixel coverage without anti-aliasing, decided exactly.
//
// Flash's low quality fills a pixel when the pixel's centre lies inside the
// shape. A centre exactly on an edge belongs to the fill to the right of a
// vertical edge and below a horizontal one (the fill whose left or top edge it
// is), so two fills sharing an edge never both take a pixel nor both leave it.
// QPainter's aliased fill rounds edges to 1/64 pixel first, which gets centres
// near an edge wrong; this works in doubles on the device-space outline.
//
// Curves are cut into chords first, as Flash's tessellator does: the chords
// stray inside a convex curve by up to `tolerance` device pixels, and which
// pixels a curve takes depends on that.

#include <QPainterPath>
#include <QRegion>

namespace swf {

struct AliasedCoverage {
    QRegion region;
    bool ok = true;  // false: the path crossed too many pixel rows to do here
};

// The pixels of `limit` that `devicePath` (device pixels, its own fill rule)
// covers. `maxCrossings` bounds the work (edge-row crossings in total); past
// it the result is not ok and the caller fills the ordinary way.
AliasedCoverage aliasedCoverage(const QPainterPath& devicePath, const QRect& limit,
                                double tolerance, size_t maxCrossings = size_t(1) << 21);

// `path` mapped by `t` with its curves cut into chords (device tolerance as
// above), so that parts flattened at different scales can share one outline.
QPainterPath flattenPath(const QPainterPath& path, const QTransform& t, double tolerance);

}  // namespace swf
