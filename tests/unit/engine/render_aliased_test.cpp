// Low-quality pixel coverage: a pixel is filled when its centre is inside; a
// centre exactly on an edge goes to the fill on the right of / below the edge.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "swf/render/aliased_coverage.h"

namespace swf {
namespace {

QPainterPath rect(double x0, double y0, double x1, double y1) {
    QPainterPath p;
    p.moveTo(x0, y0);
    p.lineTo(x1, y0);
    p.lineTo(x1, y1);
    p.lineTo(x0, y1);
    p.closeSubpath();
    return p;
}

const QRect kLimit(0, 0, 20, 20);

// Regions can hold the same pixels as different rectangle lists.
bool samePixels(const QRegion& a, const QRegion& b) { return a.xored(b).isEmpty(); }

TEST(AliasedCoverage, PixelCentresDecide) {
    struct Case {
        double x0, y0, x1, y1;
        QRect pixels;  // what the rectangle covers
    } cases[] = {
        {2.0, 2.0, 5.0, 4.0, QRect(2, 2, 3, 2)},      // on pixel edges
        {2.5, 2.5, 5.5, 4.5, QRect(2, 2, 3, 2)},      // on centres: left/top in, right/bottom out
        {2.49, 2.49, 5.51, 4.51, QRect(2, 2, 4, 3)},  // just past the centres
        {2.51, 2.51, 5.49, 4.49, QRect(3, 3, 2, 1)},  // just short of them
        {-30.0, -30.0, 3.0, 1.0, QRect(0, 0, 3, 1)},  // cut at the limit
        {3.2, 3.2, 3.4, 3.4, QRect()},                // misses every centre
    };
    for (const Case& c : cases) {
        AliasedCoverage got = aliasedCoverage(rect(c.x0, c.y0, c.x1, c.y1), kLimit, 0.1);
        ASSERT_TRUE(got.ok);
        EXPECT_TRUE(samePixels(got.region, QRegion(c.pixels)))
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(AliasedCoverage, FillsSharingAnEdgeSplitItsPixels) {
    // A slanted shared edge through pixel centres: every pixel goes to exactly one side.
    QPainterPath left, right;
    left.moveTo(0, 0);
    left.lineTo(10.5, 0);
    left.lineTo(0.5, 10);
    left.closeSubpath();
    right.moveTo(10.5, 0);
    right.lineTo(20, 0);
    right.lineTo(20, 10);
    right.lineTo(0.5, 10);
    right.closeSubpath();
    QRegion a = aliasedCoverage(left, kLimit, 0.1).region;
    QRegion b = aliasedCoverage(right, kLimit, 0.1).region;
    EXPECT_TRUE((a & b).isEmpty());
    EXPECT_TRUE(samePixels(a | b, QRegion(0, 0, 20, 10)));
}

TEST(AliasedCoverage, FillRulesDecideOverlaps) {
    QPainterPath p = rect(0, 0, 10, 10);
    p.addPath(rect(5, 0, 15, 10));
    p.setFillRule(Qt::OddEvenFill);
    EXPECT_TRUE(samePixels(aliasedCoverage(p, kLimit, 0.1).region,
                           QRegion(0, 0, 5, 10) | QRegion(10, 0, 5, 10)));
    p.setFillRule(Qt::WindingFill);
    EXPECT_TRUE(samePixels(aliasedCoverage(p, kLimit, 0.1).region, QRegion(0, 0, 15, 10)));
}

TEST(AliasedCoverage, CurvesAreCutIntoChordsWithinTheTolerance) {
    QPainterPath circle;
    circle.addEllipse(QPointF(10, 10), 8, 8);
    // Coarse chords lie inside the circle: never more pixels than the fine cut.
    QRegion fine = aliasedCoverage(circle, kLimit, 0.01).region;
    QRegion coarse = aliasedCoverage(circle, kLimit, 2.0).region;
    EXPECT_TRUE((coarse - fine).isEmpty());
    EXPECT_FALSE((fine - coarse).isEmpty());
    QPainterPath flat = flattenPath(circle, QTransform::fromScale(2, 2), 0.1);
    for (int i = 0; i < flat.elementCount(); ++i)
        EXPECT_NE(flat.elementAt(i).type, QPainterPath::CurveToElement);
}

TEST(AliasedCoverage, OddInputGivesNothingOrFallsBack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(aliasedCoverage(QPainterPath(), kLimit, 0.1).region.isEmpty());
    EXPECT_TRUE(aliasedCoverage(rect(nan, 0, 5, 5), kLimit, 0.1).ok);
    EXPECT_TRUE(aliasedCoverage(rect(0, 0, inf, 5), kLimit, 0.1).ok);
    EXPECT_TRUE(aliasedCoverage(rect(0, 0, 5, 5), QRect(), 0.1).region.isEmpty());
    // Too much work for the budget: the caller is told to fill another way.
    EXPECT_FALSE(aliasedCoverage(rect(0, 0, 20, 20), kLimit, 0.1, 10).ok);
}

}  // namespace
}  // namespace swf
