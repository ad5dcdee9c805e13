/*
 * Builds an adaptive triangle mesh from a height grid in three stages. First, Check validates the
 * grid and options. Next, Mesher::Leaves grows a quadtree of square cells over sample indexes and
 * refines it until neighbouring leaves differ at most twofold in size and every leaf's triangles
 * meet the tolerance. Finally, BuildReliefFromHeights triangulates each leaf and turns sample
 * nodes into millimetre vertices, one per sample used. The corner_ flags are rebuilt on each
 * refinement pass and couple the cells: Triangulate and Unbalanced read them to find the corners
 * of smaller neighbours on a cell's edges. For this reason Triangulate gives a crack-free mesh
 * only once Leaves has returned.
 */
#include "engine/files/relief_from_heights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "kvd/error.h"

namespace kvd::files {

namespace {

// A square of Size sample steps with its top-left sample at (X0, Y0); its corners lie at X0 + Size
// and Y0 + Size inclusive.
struct Cell {
    int X0, Y0, Size;
};

// A sample position as (column, row).
struct Node {
    int X, Y;
};

// Works on sample indexes; millimetres come in only when the vertices are made.
class Mesher {
public:
    // lastX_ and lastY_ are the last column and row indexes, and corner_ holds one flag per
    // sample.
    Mesher(const HeightGrid& g, double tolerance)
        : g_(g), tol_(tolerance), lastX_(g.Columns - 1), lastY_(g.Rows - 1),
          corner_(static_cast<std::size_t>(g.Columns) * g.Rows, 0) {}

    std::vector<Cell> Leaves() {
        // n becomes the smallest power of two not below the larger last index, so halving always
        // gives whole sizes down to 1. Example: 6 columns and 4 rows give lastX_ 5 and lastY_ 3,
        // so n goes 1, 2, 4, 8.
        int n = 1;
        while (n < std::max(lastX_, lastY_)) n *= 2;
        std::vector<Cell> leaves;
        Build({0, 0, n}, leaves);
        // Split every leaf that borders a leaf less than half its size, or whose
        // final triangles miss the bound, until none does.
        for (;;) {
            // The flags must come from this pass's leaves, since the previous pass's splits added
            // new corners.
            MarkCorners(leaves);
            std::vector<Cell> next;
            next.reserve(leaves.size());
            bool split = false;
            for (const Cell& c : leaves) {
                // Cells of size 1 are never split. A split made in this pass can unbalance a
                // neighbour only in the next pass, which is why the loop repeats.
                if (c.Size > 1 && (Unbalanced(c) || Error(Triangulate(c)) > tol_)) {
                    Split(c, next);
                    split = true;
                } else {
                    next.push_back(c);
                }
            }
            leaves.swap(next);
            // Returns only after a pass without splits, so corner_ then matches the returned
            // leaves.
            if (!split) return leaves;
        }
    }

    // The cell's triangles as triples of sample nodes, each with a positive
    // cross product in the (column, row) frame.
    std::vector<std::array<Node, 3>> Triangulate(const Cell& c) const {
        const int x1 = c.X0 + c.Size, y1 = c.Y0 + c.Size;
        const Node tl{c.X0, c.Y0}, tr{x1, c.Y0}, br{x1, y1}, bl{c.X0, y1};
        std::vector<Node> ring;
        auto take = [&](Node p) {
            if (corner_[Index(p)]) ring.push_back(p);
        };
        // The ring runs tl, tr, br, bl, with the marked corners of each edge in between, in order
        // along the boundary.
        ring.push_back(tl);
        for (int x = c.X0 + 1; x < x1; ++x) take({x, c.Y0});
        ring.push_back(tr);
        for (int y = c.Y0 + 1; y < y1; ++y) take({x1, y});
        ring.push_back(br);
        for (int x = x1 - 1; x > c.X0; --x) take({x, y1});
        ring.push_back(bl);
        for (int y = y1 - 1; y > c.Y0; --y) take({c.X0, y});

        // Four nodes mean no smaller neighbour touches the cell, so either diagonal keeps the mesh
        // whole. The diagonal with the smaller error is taken.
        if (ring.size() == 4) {
            std::vector<std::array<Node, 3>> a{{tl, tr, br}, {tl, br, bl}};
            std::vector<std::array<Node, 3>> b{{tl, tr, bl}, {tr, br, bl}};
            const double ea = Error(a), eb = Error(b);
            if (std::min(ea, eb) <= tol_ || c.Size == 1) return ea <= eb ? a : b;
        }
        // Only cells of size 2 or more reach this line: a size-1 cell has no inner edge nodes, so
        // its ring is always four and it returned above. Size / 2 is therefore an exact sample.
        const Node centre{c.X0 + c.Size / 2, c.Y0 + c.Size / 2};
        std::vector<std::array<Node, 3>> fan;
        fan.reserve(ring.size());
        // Pairs each ring node with the next, wrapping at the end. Four ring nodes give four
        // quarter-squares; eight give eight half-quarters.
        for (std::size_t k = 0; k < ring.size(); ++k) fan.push_back({centre, ring[k], ring[(k + 1) % ring.size()]});
        return fan;
    }

    // Row-major, the same layout as HeightGrid::At.
    std::size_t Index(Node p) const { return static_cast<std::size_t>(p.Y) * g_.Columns + p.X; }

private:
    // True when an edge of the cell holds a corner other than at its middle:
    // a neighbour less than half its size, whose fan would have slivers.
    bool Unbalanced(const Cell& c) const {
        // Inner edge positions other than the middle are checked. For Size 4 that is k = 1 and 3.
        // For Size 2 the only position is the middle, so such a cell is never unbalanced.
        const int x1 = c.X0 + c.Size, y1 = c.Y0 + c.Size, half = c.Size / 2;
        for (int k = 1; k < c.Size; ++k) {
            if (k == half) continue;
            if (corner_[Index({c.X0 + k, c.Y0})] || corner_[Index({c.X0 + k, y1})] ||
                corner_[Index({c.X0, c.Y0 + k})] || corner_[Index({x1, c.Y0 + k})]) {
                return true;
            }
        }
        return false;
    }

    // Such a cell starts on or past the last column or row, so it has no area in the grid.
    bool Outside(const Cell& c) const { return c.X0 >= lastX_ || c.Y0 >= lastY_; }
    // Build splits every partial cell. A size-1 cell that reaches past the grid already starts at
    // the last index and is caught by Outside first. Every leaf therefore lies wholly inside the
    // grid, and Index is valid at its corners.
    bool Partial(const Cell& c) const { return c.X0 + c.Size > lastX_ || c.Y0 + c.Size > lastY_; }

    // Children come in the order top-left, top-right, bottom-left, bottom-right; those outside the
    // grid are dropped.
    void Split(const Cell& c, std::vector<Cell>& out) const {
        const int h = c.Size / 2;
        for (const Cell& k : {Cell{c.X0, c.Y0, h}, Cell{c.X0 + h, c.Y0, h}, Cell{c.X0, c.Y0 + h, h},
                              Cell{c.X0 + h, c.Y0 + h, h}}) {
            if (!Outside(k)) out.push_back(k);
        }
    }

    // Top-down: a cell partly beyond the grid, or one that two triangles
    // cannot approximate, is split.
    void Build(const Cell& c, std::vector<Cell>& leaves) const {
        // Recursion from the root reaches every cell with area in the grid. This step ignores
        // neighbours; balance is restored in Leaves.
        if (Outside(c)) return;
        if (c.Size > 1 && (Partial(c) || !TwoTrianglesFit(c))) {
            std::vector<Cell> kids;
            Split(c, kids);
            for (const Cell& k : kids) Build(k, leaves);
            return;
        }
        leaves.push_back(c);
    }

    // Either diagonal meeting the tolerance is enough to keep the cell whole.
    bool TwoTrianglesFit(const Cell& c) const {
        const int x1 = c.X0 + c.Size, y1 = c.Y0 + c.Size;
        const Node tl{c.X0, c.Y0}, tr{x1, c.Y0}, br{x1, y1}, bl{c.X0, y1};
        return Error({{tl, tr, br}, {tl, br, bl}}) <= tol_ || Error({{tl, tr, bl}, {tr, br, bl}}) <= tol_;
    }

    void MarkCorners(const std::vector<Cell>& leaves) {
        // Clears every flag first, so corners of leaves that were split away no longer count.
        std::fill(corner_.begin(), corner_.end(), 0);
        for (const Cell& c : leaves) {
            const int x1 = c.X0 + c.Size, y1 = c.Y0 + c.Size;
            for (Node p : {Node{c.X0, c.Y0}, Node{x1, c.Y0}, Node{x1, y1}, Node{c.X0, y1}}) corner_[Index(p)] = 1;
        }
    }

    // Largest difference between the samples a triangle covers (its edges
    // included) and the plane through its corners.
    double Error(const std::vector<std::array<Node, 3>>& triangles) const {
        // The largest error over the triangles, or 0 for an empty list.
        double worst = 0;
        for (const auto& t : triangles) worst = std::max(worst, Error(t));
        return worst;
    }

    double Error(const std::array<Node, 3>& t) const {
        const auto [a, b, c] = t;
        const std::int64_t area = Cross(a, b, c);
        // A zero cross product means the three corners are collinear.
        if (area == 0) return 0;  // no sample lies inside a triangle of no area
        const double za = g_.At(a.X, a.Y), zb = g_.At(b.X, b.Y), zc = g_.At(c.X, c.Y);
        // Every sample in the triangle's bounding box is tested; those outside are skipped below.
        const int minX = std::min({a.X, b.X, c.X}), maxX = std::max({a.X, b.X, c.X});
        const int minY = std::min({a.Y, b.Y, c.Y}), maxY = std::max({a.Y, b.Y, c.Y});
        double worst = 0;
        for (int y = minY; y <= maxY; ++y) {
            for (int x = minX; x <= maxX; ++x) {
                const Node p{x, y};
                // Barycentric weights in exact integers; all >= 0 means inside or on an edge.
                const std::int64_t wa = Cross(b, c, p), wb = Cross(c, a, p), wc = Cross(a, b, p);
                // For a triangle of positive area, as each one here is, a sample is inside or on
                // an edge exactly when no weight is negative. OR-ing the three weights is negative
                // when any one is.
                if ((wa | wb | wc) < 0) continue;
                // The weights sum to the area. Example: tl (0,0), tr (2,0), br (2,2) and p (1,0)
                // give weights 2, 2, 0 over an area of 4. The result is the mean of the heights at
                // tl and tr.
                const double z = (wa * za + wb * zb + wc * zc) / static_cast<double>(area);
                worst = std::max(worst, std::abs(z - g_.At(x, y)));
            }
        }
        return worst;
    }

    static std::int64_t Cross(Node a, Node b, Node c) {
        // The 64-bit factors keep the products of coordinate differences from overflowing int.
        return std::int64_t{b.X - a.X} * (c.Y - a.Y) - std::int64_t{b.Y - a.Y} * (c.X - a.X);
    }

    // A reference: the grid must outlive the Mesher, as it does in BuildReliefFromHeights.
    const HeightGrid& g_;
    double tol_;
    int lastX_, lastY_;
    std::vector<std::uint8_t> corner_;  // 1 where some leaf has a corner
};

void Check(const HeightGrid& g, const ReliefBuildOptions& o) {
    if (g.Columns < 2 || g.Rows < 2) throw kvd::Error("a relief needs a height grid of at least 2 x 2 samples");
    if (g.Heights.size() != static_cast<std::size_t>(g.Columns) * g.Rows) {
        throw kvd::Error("the height grid holds " + std::to_string(g.Heights.size()) + " heights for " +
                         std::to_string(g.Columns) + " x " + std::to_string(g.Rows) + " samples");
    }
    // The tests are written as !(x > 0) so that NaN fails them too.
    if (!(o.SizeX > 0) || !(o.SizeY > 0) || !std::isfinite(o.SizeX) || !std::isfinite(o.SizeY)) {
        throw kvd::Error("the relief's X and Y sizes must be positive");
    }
    if (!(o.Depth >= 0) || !std::isfinite(o.Depth)) throw kvd::Error("the relief's depth must not be negative");
    if (!(o.Tolerance >= 0)) throw kvd::Error("the relief's tolerance must not be negative");
    // Each height must lie in 0..Depth; NaN fails the comparison and is refused.
    for (float h : g.Heights) {
        if (!(h >= 0 && h <= o.Depth)) throw kvd::Error("a height lies outside 0 .. the relief's depth");
    }
}

}  // namespace

// Vertices are made lazily, only for samples that some triangle uses. vertexOf maps a sample index
// to its vertex, with -1 for samples not yet used.
ReliefSurface BuildReliefFromHeights(const HeightGrid& grid, const ReliefBuildOptions& options) {
    Check(grid, options);
    Mesher mesher(grid, options.Tolerance);
    const std::vector<Cell> leaves = mesher.Leaves();

    ReliefSurface s;
    s.SizeX = options.SizeX;
    s.SizeY = options.SizeY;
    s.Depth = options.Depth;
    // Example: 6 columns over a SizeX of 100 give a step of 20, so column 3 lies at 60.
    const double stepX = static_cast<double>(options.SizeX) / (grid.Columns - 1);
    const double stepY = static_cast<double>(options.SizeY) / (grid.Rows - 1);
    std::vector<std::int32_t> vertexOf(grid.Heights.size(), -1);
    auto vertex = [&](Node p) {
        std::int32_t& v = vertexOf[mesher.Index(p)];
        if (v < 0) {
            v = static_cast<std::int32_t>(s.Vertices.size());
            // The last column and row land on the sizes exactly, whatever the rounding of the step.
            const float x = p.X == grid.Columns - 1 ? options.SizeX : static_cast<float>(p.X * stepX);
            const float y = p.Y == grid.Rows - 1 ? options.SizeY : static_cast<float>(p.Y * stepY);
            // The height is taken from the grid as it is; the node order from Triangulate is kept,
            // so each triangle's winding carries over to millimetres.
            s.Vertices.push_back({x, y, grid.At(p.X, p.Y)});
        }
        return static_cast<std::uint32_t>(v);
    };
    for (const Cell& c : leaves) {
        for (const auto& t : mesher.Triangulate(c)) {
            s.Triangles.push_back({vertex(t[0]), vertex(t[1]), vertex(t[2])});
        }
    }
    return s;
}

}  // namespace kvd::files
