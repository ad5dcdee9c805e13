// Lines and arcs fitted to the strokes and curves of open fonts. Arcs are
// written as element records store them: the end point and a bulge of
// magnitude tan(sweep / 4); code 2 turns from +X towards +Y (negative
// bulge), code 3 the other way (positive bulge).
#pragma once
#include <vector>

namespace kvd::fonttools {

struct Pt {
    double x = 0, y = 0;
};

struct PathElement {
    int code = 0;  // 0 start, 1 line, 2 / 3 arc
    Pt end;
    double bulge = 0;
};

// One contour or stroke: a start element and the segments that follow it.
using Path = std::vector<PathElement>;

// Distance of p from the segment (line or arc) from `start` to e.end.
double DistanceToSegment(Pt p, Pt start, const PathElement& e);
// The point at t in [0, 1] along the segment from `start`.
Pt PointOnSegment(Pt start, const PathElement& e, double t);
// Distance of p from a path (its segments; a lone start is its point).
double DistanceToPath(Pt p, const Path& path);

// Replaces runs of polyline points that lie on a circle by arcs: every
// vertex and every point of every chord within `tolerance` of the circle, at
// least three chords turning the same way by at most 50 degrees each.
// The other chords stay lines. The result starts with a start element.
Path FitPolyline(const std::vector<Pt>& points, double tolerance);

// Appends biarcs approximating a cubic Bezier curve from `p0` (the path's
// current end) to `p3`, splitting the curve until each biarc lies within
// `tolerance` of it (and it of the biarc).
void AppendCubic(Path& path, Pt p0, Pt c1, Pt c2, Pt p3, double tolerance);
void AppendQuadratic(Path& path, Pt p0, Pt c, Pt p2, double tolerance);

// Points of a cubic or quadratic curve, for measuring.
Pt CubicPoint(Pt p0, Pt c1, Pt c2, Pt p3, double t);

// The largest distance between a path and a reference polyline, both ways:
// every sampled point of the path from the polyline and every vertex of the
// polyline (and its chords' samples) from the path.
double PathDeviation(const Path& path, const std::vector<Pt>& polyline, int samplesPerSegment = 16);

// Signed area of a closed path (positive when it runs counter-clockwise).
double SignedArea(const Path& path);

}  // namespace kvd::fonttools
