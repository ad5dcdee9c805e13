// The slab's contours as the 3D view draws them.
#include <cmath>

#include "engine/view3d/slab_outline.h"
#include "view3d_fixture.h"

namespace kvd::view3d::test {
namespace {

TEST(ArcPoints, CountFollowsSweepRadiusAndFactorWithinFourToThirty) {
    struct Case {
        long double sweep, radius;
        double factor;
        int points;
    };
    const Case cases[] = {
        {1.0L, 100, 0.1, 10},  {1.0L, 100, 0.25, 25}, {-1.0L, 100, 0.1, 10},  // the sense does not count
        {0.1L, 10, 0.1, 4},    {3.0L, 1000, 0.1, 30}, {NAN, 10, 0.1, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArcPointCount(c.sweep, c.radius, c.factor), c.points) << static_cast<double>(c.sweep);
}

TEST(SlabOutline, ArcsBecomePointsOnTheirCircleAndEachStartOpensAContour) {
    ElementList list;
    // A half disc: the chord from (0,0) to (200,0), back along a half circle.
    list.Start(0, 0);
    list.Line(200, 0);
    list.Arc(ecArcPos, 0, 0, 1.0);  // bulge tan(pi/4): a half turn
    list.Rectangle(50, -20, 60, -10);  // a second contour
    const auto contours = ContoursOfList(list.Head(), 0.1);
    ASSERT_EQ(contours.size(), 2u);
    // pi * 100 * 0.1 = 31.4: 30 points, the last of them the end point.
    const auto& half = contours[0];
    ASSERT_EQ(half.size(), 2u + 29u);  // start, line end, 29 inner arc points (the closing end dropped)
    for (std::size_t i = 2; i < half.size(); ++i)
        EXPECT_NEAR(std::hypot(half[i].x - 100, half[i].y), 100, 1e-6) << i;
    // All inner points lie on one side of the chord.
    const double side = half[2].y;
    for (std::size_t i = 2; i < half.size(); ++i) EXPECT_GT(half[i].y * side, 0) << i;
    EXPECT_EQ(contours[1].size(), 4u);
}

TEST(SlabOutline, NoListOrPointsOnlyGiveNoContours) {
    EXPECT_TRUE(ContoursOfList(nullptr, 0.1).empty());
    ElementList list;
    list.Start(5, 5);  // a single point, as a cross mark
    list.Start(0, 0);
    list.Line(10, 0);  // an open two-point run encloses nothing
    EXPECT_TRUE(ContoursOfList(list.Head(), 0.1).empty());
}

}  // namespace
}  // namespace kvd::view3d::test
