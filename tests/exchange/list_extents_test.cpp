#include "exchange/list_extents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/element_list.h"

namespace {

using kvd::TTempElement;

struct Box {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    void Add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// The box of a path worked out with angles: the arc from (x0, y0) to
// (x1, y1) with bulge b = tan(sweep / 4), turning counter-clockwise for code 2
// and clockwise for code 3, reaches the circle's extreme point of a
// direction when that direction lies within its sweep.
void AddArcByAngles(Box& box, double x0, double y0, double x1, double y1, double b, unsigned code) {
    const long double sweep = 4 * std::atan(std::fabs(static_cast<long double>(b)));
    const long double dx = x1 - x0, dy = y1 - y0, chord = std::hypot(dx, dy);
    const long double r = chord / (2 * std::sin(sweep / 2));
    const long double sign = code == kvd::ecArcNeg ? 1 : -1;  // centre to the left for counter-clockwise
    const long double h = r * std::cos(sweep / 2);            // midpoint to centre, signed by the sweep
    const long double cx = (x0 + x1) / 2.0L - sign * h * dy / chord;
    const long double cy = (y0 + y1) / 2.0L + sign * h * dx / chord;
    long double from = std::atan2(y0 - cy, x0 - cx);
    if (code == kvd::ecArcPos) from = std::atan2(y1 - cy, x1 - cx);  // the counter-clockwise arc from the end
    const long double twoPi = 2 * 3.14159265358979323846264L;
    for (int q = 0; q < 4; ++q) {
        const long double dir = q * twoPi / 4;
        long double turn = std::fmod(dir - from, twoPi);
        if (turn < 0) turn += twoPi;
        if (turn <= sweep) {
            box.Add(static_cast<double>(cx + r * std::cos(dir)), static_cast<double>(cy + r * std::sin(dir)));
        }
    }
}

// Whatever the order the records are taken in, the box is the one the
// geometry gives: end points and the quadrant points on each arc, including
// arcs well inside the box, arcs beyond a half turn and arcs that stick out.
TEST(ListExtents, GrowingListGivesTheBoxOfItsGeometry) {
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> coord(-100.0, 100.0), bulge(-3.0, 3.0), unit(0.0, 1.0);
    for (int drawing = 0; drawing < 300; ++drawing) {
        TTempElement* head = nullptr;
        TTempElement* tail = nullptr;
        kvd::dxf::ListExtents extents;
        Box want;
        double px = 0, py = 0;
        const int n = 2 + static_cast<int>(rng() % 60);
        for (int i = 0; i < n; ++i) {
            TTempElement e{};
            // Short steps keep most arcs inside the box already gathered.
            const double scale = unit(rng) < 0.8 ? 0.05 : 1.0;
            const double x = (i == 0) ? coord(rng) : px + scale * coord(rng);
            const double y = (i == 0) ? coord(rng) : py + scale * coord(rng);
            unsigned code = kvd::ecStart;
            double b = 0;
            if (i > 0) {
                code = static_cast<unsigned>(rng() % 3) + 1;  // 1 line, 2 and 3 arcs
                if (code != kvd::ecLine) b = bulge(rng);
                if (b == 0) code = kvd::ecLine;
            }
            e.Kind = static_cast<std::uint16_t>(code);
            e.X = kvd::Real48::FromDouble(x);
            e.Y = kvd::Real48::FromDouble(y);
            e.Bulge = kvd::Real48::FromDouble(b);
            const double sx = e.X.ToDouble(), sy = e.Y.ToDouble(), sb = e.Bulge.ToDouble();
            want.Add(sx, sy);
            if (code == kvd::ecArcNeg || code == kvd::ecArcPos) AddArcByAngles(want, px, py, sx, sy, sb, code);
            px = sx;
            py = sy;
            kvd::AppendElement(head, tail, e);
            if (rng() % 4 == 0) extents.TakeUpTo(head, tail);
        }
        extents.TakeUpTo(head, tail);
        kvd::DrawingExtents = {};
        extents.Commit();
        ASSERT_TRUE(kvd::DrawingExtents.Set);
        const double tolerance = 1e-9 * 400;
        EXPECT_NEAR(kvd::DrawingExtents.MinX.ToDouble(), want.minX, tolerance) << "drawing " << drawing;
        EXPECT_NEAR(kvd::DrawingExtents.MinY.ToDouble(), want.minY, tolerance) << "drawing " << drawing;
        EXPECT_NEAR(kvd::DrawingExtents.MaxX.ToDouble(), want.maxX, tolerance) << "drawing " << drawing;
        EXPECT_NEAR(kvd::DrawingExtents.MaxY.ToDouble(), want.maxY, tolerance) << "drawing " << drawing;
        kvd::DisposeElementList(head);
    }
}

}  // namespace
