// Turns a grid of heights (one per pixel of a height image) into a relief
// surface whose mesh is coarse where the heights are flat.
//
// Bound: at every sample of the grid, the height of the mesh above that
// sample's place differs from the sample by at most Tolerance. Between
// samples the mesh is linear, as the grid itself says nothing there.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/files/relief_surface.h"

namespace kvd::files {

struct HeightGrid {
    int Columns = 0;
    int Rows = 0;
    std::vector<float> Heights;  // row by row, row 0 at Y = 0; millimetres above the slab

    float At(int column, int row) const { return Heights[static_cast<std::size_t>(row) * Columns + column]; }
};

struct ReliefBuildOptions {
    float SizeX = 0;  // millimetres from the first column to the last
    float SizeY = 0;  // millimetres from the first row to the last
    float Depth = 0;  // the relief's depth; every height lies in 0..Depth
    float Tolerance = 0;  // the bound above, in millimetres
};

// Throws kvd::Error for a grid below 2 x 2 samples, a grid whose height count
// does not match, heights outside 0..Depth, sizes that are not positive, or a
// negative tolerance.
//
// How: a quadtree over the samples. A cell stays whole when two triangles
// over its corners meet the bound; otherwise it is split. Where a cell meets
// smaller neighbours, their corners lie on its edges; the cell is then cut
// into a fan around its centre through every such corner, so neighbouring
// cells share each edge piece and the mesh has no cracks. Cells are split
// until no neighbour is less than half a cell's size, so a fan has at most
// eight triangles and every triangle is half a square or a quarter of one
// (no slivers for the shading). Every cell whose final triangles miss the
// bound is split again until all meet it (a cell of one sample step has only
// samples at its corners, so it always does).
ReliefSurface BuildReliefFromHeights(const HeightGrid& grid, const ReliefBuildOptions& options);

}  // namespace kvd::files
