// A relief surface: a triangle mesh over a rectangle of the slab, in
// millimetres. The 3D view draws its triangles; the composer takes its size.
//
// Frame: X grows to the right and Y grows downwards from the top edge of
// the relief, as the item rectangle on the preview does; the relief covers
// 0..SizeX by 0..SizeY, and Z is the height above the slab, 0..Depth.
// Every triangle (a, b, c) is ordered so that (b - a) x (c - a) has a
// positive Z component: its normal points out of the slab.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace kvd::files {

struct ReliefVertex {
    float X = 0, Y = 0, Z = 0;
};

struct ReliefTriangle {
    std::uint32_t A = 0, B = 0, C = 0;  // indexes into Vertices
};

struct ReliefBox {
    float MinX = 0, MinY = 0, MinZ = 0, MaxX = 0, MaxY = 0, MaxZ = 0;
};

struct ReliefSurface {
    float SizeX = 0;  // width of the relief's rectangle
    float SizeY = 0;  // height of the relief's rectangle
    float Depth = 0;  // greatest height above the slab
    std::vector<ReliefVertex> Vertices;
    std::vector<ReliefTriangle> Triangles;

    // Box of the vertices (all zero without vertices).
    ReliefBox Bounds() const;
    // Unit normal of a triangle ((0, 0, 1) for a degenerate one).
    std::array<float, 3> TriangleNormal(const ReliefTriangle& t) const;
    // Unit normal per vertex: the area-weighted mean of the normals of the
    // triangles around it, for smooth shading.
    std::vector<std::array<float, 3>> VertexNormals() const;
};

}  // namespace kvd::files
