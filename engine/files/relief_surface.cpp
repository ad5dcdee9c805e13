/*
 * Geometry over a relief's mesh. It gives the bounding box of the vertices, the unit normal of a
 * triangle, and area-weighted unit normals per vertex. Sums are kept in double and the results
 * stored as float. The normal methods expect every triangle index to be below Vertices.size().
 */
#include "engine/files/relief_surface.h"

#include <algorithm>
#include <cmath>

namespace kvd::files {

namespace {

// Returns (b - a) x (c - a), whose length is twice the triangle's area.
std::array<double, 3> Cross(const ReliefVertex& a, const ReliefVertex& b, const ReliefVertex& c) {
    const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
    const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

std::array<float, 3> Unit(const std::array<double, 3>& n) {
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as !(len > 0) so that a zero or NaN length also gives (0, 0, 1).
    if (!(len > 0)) return {0.0f, 0.0f, 1.0f};
    return {static_cast<float>(n[0] / len), static_cast<float>(n[1] / len), static_cast<float>(n[2] / len)};
}

}  // namespace

ReliefBox ReliefSurface::Bounds() const {
    ReliefBox b;
    if (Vertices.empty()) return b;
    // Seeds the box from the first vertex so that zeros do not enter it. Vertices that all have X
    // of at least 5 give MinX 5, not 0.
    b = {Vertices[0].X, Vertices[0].Y, Vertices[0].Z, Vertices[0].X, Vertices[0].Y, Vertices[0].Z};
    for (const ReliefVertex& v : Vertices) {
        b.MinX = std::min(b.MinX, v.X);
        b.MinY = std::min(b.MinY, v.Y);
        b.MinZ = std::min(b.MinZ, v.Z);
        b.MaxX = std::max(b.MaxX, v.X);
        b.MaxY = std::max(b.MaxY, v.Y);
        b.MaxZ = std::max(b.MaxZ, v.Z);
    }
    return b;
}

std::array<float, 3> ReliefSurface::TriangleNormal(const ReliefTriangle& t) const {
    return Unit(Cross(Vertices[t.A], Vertices[t.B], Vertices[t.C]));
}

std::vector<std::array<float, 3>> ReliefSurface::VertexNormals() const {
    // The cross product's length is twice the area: summing it weights by area.
    std::vector<std::array<double, 3>> sum(Vertices.size(), {0.0, 0.0, 0.0});
    for (const ReliefTriangle& t : Triangles) {
        const auto n = Cross(Vertices[t.A], Vertices[t.B], Vertices[t.C]);
        // A vertex used by no triangle keeps a zero sum and gets (0, 0, 1) from Unit.
        for (std::uint32_t i : {t.A, t.B, t.C}) {
            for (int k = 0; k < 3; ++k) sum[i][k] += n[k];
        }
    }
    std::vector<std::array<float, 3>> out(Vertices.size());
    for (std::size_t i = 0; i < sum.size(); ++i) out[i] = Unit(sum[i]);
    return out;
}

}  // namespace kvd::files
