// Turning the 3D view by dragging the mouse, and the top view.
#include <gtest/gtest.h>

#include "engine/view3d/view_rotation.h"

namespace kvd::view3d {
namespace {

// A form large enough that no drag below reaches its edges.
constexpr int kFormW = 5000, kFormH = 5000;

struct DragCase {
    int dx, dy;
    double azimuth, elevation;
};

TEST(ViewRotation, DragTurnsAQuarterDegreePerPixelUpToTheLimits) {
    const DragCase cases[] = {
        {400, 0, 100, 0},       // right: azimuth grows
        {800, 0, 180, 0},       // exactly the limit
        {1200, 0, 180, 0},      // held at the limit
        {-400, 0, -100, 0},
        {-1000, 0, -180, 0},
        {0, -200, 0, 50},       // up: elevation grows
        {0, -600, 0, 90},
        {0, 600, 0, -90},
        {40, 40, 10, -10},
    };
    for (const auto& c : cases) {
        ViewRotation r;
        r.BeginDrag(2000, 2000);
        r.DragTo(2000 + c.dx, 2000 + c.dy, kFormW, kFormH);
        EXPECT_DOUBLE_EQ(r.Azimuth(), c.azimuth) << c.dx << "," << c.dy;
        EXPECT_DOUBLE_EQ(r.Elevation(), c.elevation) << c.dx << "," << c.dy;
    }
}

TEST(ViewRotation, ASecondDragStartsFromWhereTheFirstEnded) {
    ViewRotation r;
    r.BeginDrag(100, 100);
    r.DragTo(300, 100, kFormW, kFormH);  // 50
    r.EndDrag();
    r.BeginDrag(1000, 1000);
    r.DragTo(1200, 1000, kFormW, kFormH);
    EXPECT_DOUBLE_EQ(r.Azimuth(), 100);
    r.EndDrag();
    EXPECT_FALSE(r.Dragging());
    // Moving without a drag turns nothing.
    r.DragTo(0, 0, kFormW, kFormH);
    EXPECT_DOUBLE_EQ(r.Azimuth(), 100);
}

TEST(ViewRotation, ThePointerWrapsAtTheFormEdgesAndTheAngleJumpsWithIt) {
    ViewRotation r;
    r.BeginDrag(300, 300);
    auto jump = r.DragTo(395, 300, 400, 400);  // within 10 of the right edge
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->x, 11);
    EXPECT_DOUBLE_EQ(r.Azimuth(), -(300 - 11) * 0.25);
    jump = r.DragTo(5, 300, 400, 400);  // within 10 of the left edge
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->x, 389);
    jump = r.DragTo(300, 395, 400, 400);  // near the bottom
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->y, 26);
    jump = r.DragTo(300, 20, 400, 400);  // above 25
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->y, 389);
    EXPECT_FALSE(r.DragTo(200, 200, 400, 400));
}

TEST(ViewRotation, TopViewAfterAnyRotationLooksStraightDown) {
    ViewRotation r;
    r.BeginDrag(1000, 1000);
    r.DragTo(1333, 777, kFormW, kFormH);
    r.EndDrag();
    ASSERT_NE(r.Azimuth(), 0);
    r.TopView();
    EXPECT_EQ(r.Azimuth(), 0);
    EXPECT_EQ(r.Elevation(), 0);
    // A drag after the top view starts from it.
    r.BeginDrag(1000, 1000);
    r.DragTo(1040, 1000, kFormW, kFormH);
    EXPECT_DOUBLE_EQ(r.Azimuth(), 10);
}

}  // namespace
}  // namespace kvd::view3d
