// Independent checks of a relief mesh: where its surface lies, and whether
// its triangles tile the relief's rectangle without gaps or overlaps.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "engine/files/relief_surface.h"

namespace engine_files_test {

// Height of the mesh above (x, y): the plane of the first triangle that
// holds the point (edges included, with a small slack for float vertices).
inline std::optional<double> MeshHeightAt(const kvd::files::ReliefSurface& s, double x, double y) {
    for (const auto& t : s.Triangles) {
        const auto &a = s.Vertices[t.A], &b = s.Vertices[t.B], &c = s.Vertices[t.C];
        const double area = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
        if (area <= 0) continue;
        const double wa = ((c.X - b.X) * (y - b.Y) - (c.Y - b.Y) * (x - b.X)) / area;
        const double wb = ((a.X - c.X) * (y - c.Y) - (a.Y - c.Y) * (x - c.X)) / area;
        const double wc = 1 - wa - wb;
        constexpr double slack = -1e-6;
        if (wa >= slack && wb >= slack && wc >= slack) return wa * a.Z + wb * b.Z + wc * c.Z;
    }
    return std::nullopt;
}

// Every triangle turns the stated way, their areas add up to the rectangle,
// and every edge is either shared by exactly two triangles (running opposite
// ways) or lies on the rectangle's border: no cracks, no overlaps.
inline void ExpectTilesRectangle(const kvd::files::ReliefSurface& s) {
    double total = 0;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;  // directed edge -> uses
    for (const auto& t : s.Triangles) {
        const auto &a = s.Vertices[t.A], &b = s.Vertices[t.B], &c = s.Vertices[t.C];
        const double area2 = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
        ASSERT_GT(area2, 0) << "triangle " << t.A << " " << t.B << " " << t.C;
        total += area2 / 2;
        for (auto e : {std::pair{t.A, t.B}, std::pair{t.B, t.C}, std::pair{t.C, t.A}}) ++edges[e];
    }
    EXPECT_NEAR(total, double{s.SizeX} * s.SizeY, 1e-4 * s.SizeX * s.SizeY);
    auto onBorder = [&](const kvd::files::ReliefVertex& p, const kvd::files::ReliefVertex& q) {
        return (p.X == 0 && q.X == 0) || (p.Y == 0 && q.Y == 0) || (p.X == s.SizeX && q.X == s.SizeX) ||
               (p.Y == s.SizeY && q.Y == s.SizeY);
    };
    for (const auto& [e, uses] : edges) {
        ASSERT_EQ(uses, 1) << "edge used twice the same way";
        if (!edges.count({e.second, e.first})) {
            ASSERT_TRUE(onBorder(s.Vertices[e.first], s.Vertices[e.second]))
                << "open edge inside the relief: a crack at vertex " << e.first;
        }
    }
}

}  // namespace engine_files_test
