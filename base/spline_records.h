// Spline records of the DXF import: a contour start followed by records of
// code 4 and a last one of code 5, one per control point (record
// coordinates). The float fields carry the rest of the curve:
//   first and last record: Correction = degree, Inclination = number of
//     knots, Aux = number of control points;
//   the records between: three knots each, in order (the second record knots
//     1 to 3, the third knots 4 to 6 ...).
// A spline given only by the points it passes through comes as the same
// records with no knots and no control points counted: its points are fit
// points.
#pragma once
#include <cstddef>
#include <vector>

#include "kvd/element.h"

namespace kvd {

inline constexpr unsigned ecSplinePoint = 4;
inline constexpr unsigned ecSplineLast = 5;

struct CurvePoint {
    double x = 0, y = 0;
};

struct SplineRecords {
    std::vector<CurvePoint> points;  // control points, or fit points
    bool fitPoints = false;
    int degree = 0;             // of the B-spline, 1 .. points - 1 (0 for fit points)
    std::vector<double> knots;  // points + degree + 1 values (empty for fit points)
};

// Length of the spline run that starts at records[0]: the start and the
// records of codes 4 and 5 that follow it (up to and including the first
// code 5). 0 when records[0] is not a start followed by a spline record.
std::size_t SplineRunLength(const TTempElement* records, std::size_t count);

// The spline of a run found by SplineRunLength. The records hold fewer knots
// than the curve needs when it has few control points (the last record
// carries counts, not knots); the missing ones close the knot vector as a
// clamped end (repeats of the last knot held). A degree outside 1 .. points-1
// (or above 25) is brought into it; a knot vector that is still not usable (decreasing,
// empty domain, not finite) is replaced by the clamped uniform one.
SplineRecords ReadSplineRecords(const TTempElement* records, std::size_t runLength);

// Points along the curve, from its first to its last point: control points
// evaluated by de Boor's algorithm at up to `perSpan` parameters per knot
// span (fewer, but at least 4, for spans shorter than perSpan / 2 mm); fit
// points joined by a centripetal Catmull-Rom curve through each of them.
// Splines of many points get fewer per span (at least 4), so that a drawn
// spline stays within about 65 000 points plus 4 a span.
std::vector<CurvePoint> SampleSpline(const SplineRecords& s, int perSpan = 32);

}  // namespace kvd
