// The relief mesher: every sample of the grid within the tolerance of the
// mesh, the triangles tiling the relief without cracks, and flat ground
// left coarse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "engine/files/relief_file.h"
#include "engine/files/relief_from_heights.h"
#include "kvd/error.h"
#include "mesh_checks.h"

namespace {

using namespace kvd::files;
using engine_files_test::ExpectTilesRectangle;
using engine_files_test::MeshHeightAt;

HeightGrid Grid(int columns, int rows, const std::function<float(int, int)>& height) {
    HeightGrid g;
    g.Columns = columns;
    g.Rows = rows;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) g.Heights.push_back(height(x, y));
    }
    return g;
}

// The largest difference between a sample and the mesh above its place.
double WorstError(const HeightGrid& g, const ReliefBuildOptions& o, const ReliefSurface& s) {
    double worst = 0;
    for (int y = 0; y < g.Rows; ++y) {
        for (int x = 0; x < g.Columns; ++x) {
            const double px = double{o.SizeX} * x / (g.Columns - 1), py = double{o.SizeY} * y / (g.Rows - 1);
            const auto z = MeshHeightAt(s, px, py);
            if (!z) {
                ADD_FAILURE() << "no triangle over sample " << x << ", " << y;
                return INFINITY;
            }
            worst = std::max(worst, std::abs(*z - g.At(x, y)));
        }
    }
    return worst;
}

// Smallest angle of any triangle, measured in sample steps (so that the
// pixel's aspect does not count), in degrees.
double SmallestAngle(const HeightGrid& g, const ReliefSurface& s) {
    double smallest = 180;
    for (const auto& t : s.Triangles) {
        double p[3][2];
        int i = 0;
        for (std::uint32_t v : {t.A, t.B, t.C}) {
            p[i][0] = s.Vertices[v].X / s.SizeX * (g.Columns - 1);
            p[i][1] = s.Vertices[v].Y / s.SizeY * (g.Rows - 1);
            ++i;
        }
        for (int k = 0; k < 3; ++k) {
            const double* a = p[k];
            const double* b = p[(k + 1) % 3];
            const double* c = p[(k + 2) % 3];
            const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
            const double cosine = (ux * vx + uy * vy) / std::hypot(ux, uy) / std::hypot(vx, vy);
            smallest = std::min(smallest, std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / 3.14159265358979);
        }
    }
    return smallest;
}

struct MeshCase {
    const char* name;
    HeightGrid grid;
    ReliefBuildOptions options;
};

TEST(ReliefFromHeights, EverySampleWithinTheToleranceAndNoCracks) {
    std::mt19937 rng(20);
    std::uniform_real_distribution<float> noise(0.0f, 2.0f);
    const MeshCase cases[] = {
        // A dome in one corner of a grid that is neither square nor a power of two.
        {"dome", Grid(97, 61, [](int x, int y) {
             const double d = std::hypot(x - 25.0, y - 20.0) / 18;
             return static_cast<float>(d < 1 ? 4 * (1 - d * d) : 0);
         }),
         {48, 30, 4, 0.05f}},
        // A cliff along a diagonal: the mesh must follow the step closely.
        {"cliff", Grid(40, 33, [](int x, int y) { return x > y ? 3.0f : 0.5f; }), {39, 32, 3, 0.01f}},
        // Noise with no tolerance: the mesh must pass through every sample.
        {"noise, exact", Grid(23, 17, [&](int, int) { return noise(rng); }), {11, 8, 2, 0.0f}},
        // A plane tilted both ways is matched by two triangles exactly.
        {"tilted plane", Grid(30, 30, [](int x, int y) { return 0.1f * x + 0.05f * y; }), {10, 10, 5, 1e-4f}},
        // The smallest grid.
        {"2 x 2", Grid(2, 2, [](int x, int y) { return float(x + y); }), {1, 1, 2, 0.0f}},
        // The lower right quarter is level at 1 but for a dimple around a raised centre,
        // all within the tolerance of its corners' plane, so two triangles fit it. A
        // spike in the lower left quarter splits that quarter, which puts a corner on
        // the shared edge; the fan that then replaces the two triangles rises to the
        // centre and misses the dimple by 1.5 times the tolerance, so the quarter
        // must be split as well.
        {"a cell that fits until its neighbour splits", Grid(9, 9, [](int x, int y) {
             if (x == 2 && y == 6) return 3.0f;
             if (x == 6 && y == 6) return 1.125f;
             if (std::abs(x - 6) <= 1 && std::abs(y - 6) <= 1) return 0.875f;
             return 1.0f;
         }),
         {8, 8, 4, 0.125f}},
        // A single column of cells.
        {"2 x 9", Grid(2, 9, [](int, int y) { return y % 2 ? 1.0f : 0.0f; }), {1, 8, 1, 0.1f}},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReliefSurface s = BuildReliefFromHeights(c.grid, c.options);
        EXPECT_EQ(s.SizeX, c.options.SizeX);
        EXPECT_EQ(s.SizeY, c.options.SizeY);
        EXPECT_EQ(s.Depth, c.options.Depth);
        ExpectTilesRectangle(s);
        EXPECT_LE(WorstError(c.grid, c.options, s), c.options.Tolerance + 1e-5);
        // Halves and quarters of squares only: no slivers where large cells meet small ones.
        EXPECT_GE(SmallestAngle(c.grid, s), 44.99);  // float vertices
        // What the mesher makes, the file takes.
        const auto bytes = EncodeRelief(s);
        EXPECT_EQ(DecodeRelief(bytes.data(), bytes.size(), "m.ZCS").Triangles.size(), s.Triangles.size());
    }
}

TEST(ReliefFromHeights, FlatGroundIsDecimated) {
    // A 129 x 129 grid, flat but for a bump in its upper left quarter.
    const HeightGrid g = Grid(129, 129, [](int x, int y) {
        const double d = std::hypot(x - 30.0, y - 30.0) / 25;
        return static_cast<float>(d < 1 ? 2 * std::pow(std::cos(d * 1.5707963), 2) : 0);
    });
    const ReliefBuildOptions o{64, 64, 2, 0.02f};
    const ReliefSurface s = BuildReliefFromHeights(g, o);
    ExpectTilesRectangle(s);
    EXPECT_LE(WorstError(g, o, s), o.Tolerance + 1e-5);

    const std::size_t full = 2 * 128 * 128;
    EXPECT_LT(s.Triangles.size(), full / 5) << "barely decimated";
    // Three flat quarters need few vertices: their cells merge, save where they meet the bump.
    int flatQuarterVertices = 0;
    for (const ReliefVertex& v : s.Vertices) {
        if (v.X > 32 && v.Y > 32) ++flatQuarterVertices;
    }
    EXPECT_LE(flatQuarterVertices, 8);

    // Entirely flat: the two triangles over the corners.
    const ReliefSurface flat = BuildReliefFromHeights(Grid(65, 65, [](int, int) { return 1.0f; }), o);
    EXPECT_EQ(flat.Triangles.size(), 2u);
    EXPECT_EQ(flat.Vertices.size(), 4u);
}

TEST(ReliefFromHeights, RefusesGridsItCannotMesh) {
    const ReliefBuildOptions ok{10, 10, 1, 0.1f};
    auto withOptions = [&](std::function<void(ReliefBuildOptions&)> f) {
        ReliefBuildOptions o = ok;
        f(o);
        return o;
    };
    const HeightGrid good = Grid(4, 4, [](int, int) { return 0.5f; });
    HeightGrid shortGrid = good;
    shortGrid.Heights.pop_back();
    const std::pair<HeightGrid, ReliefBuildOptions> cases[] = {
        {Grid(1, 5, [](int, int) { return 0.0f; }), ok},
        {shortGrid, ok},
        {Grid(4, 4, [](int x, int) { return x == 3 ? 1.5f : 0.0f; }), ok},   // above the depth
        {Grid(4, 4, [](int x, int) { return x == 3 ? -0.1f : 0.0f; }), ok},  // below the slab
        {Grid(4, 4, [](int, int) { return NAN; }), ok},
        {good, withOptions([](auto& o) { o.SizeX = 0; })},
        {good, withOptions([](auto& o) { o.Tolerance = -1; })},
        {good, withOptions([](auto& o) { o.Depth = INFINITY; })},
    };
    for (const auto& [g, o] : cases) EXPECT_THROW(BuildReliefFromHeights(g, o), kvd::Error);
}

}  // namespace
