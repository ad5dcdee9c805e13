/*
 * Approximates polylines and Bezier curves with paths of lines and arcs, and measures such paths.
 * FitPolyline walks the points greedily, asking ArcThrough for the longest run from the current
 * point that lies on one circle. AppendCubic and AppendQuadratic split a curve recursively until a
 * biarc or a line lies within tolerance, checking each biarc both ways with PathDeviation against
 * a dense sampling of the curve. PointOnSegment, DistanceToSegment and SignedArea recover each
 * arc's centre from its end points and bulge through ArcCentre and Sweep. Segments read their
 * start point from the previous element's end.
 */
#include "tools/fonts/path_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvd::fonttools {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Largest turn allowed between successive chords of a run fitted as one arc: 50 degrees, in
// radians.
constexpr double kMaxTurn = 50.0 * kPi / 180.0;
// Depth at which FitCubic stops splitting and draws a line, so one curve yields at most 2^14
// pieces.
constexpr int kMaxDepth = 14;

Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double s) { return {a.x * s, a.y * s}; }
double Dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double Cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
double Len(Pt a) { return std::hypot(a.x, a.y); }
Pt Unit(Pt a) {
    const double l = Len(a);
    // A zero input gives the zero vector; FitCubic tests the length of the result to detect a
    // control point lying on its end point.
    return l > 0 ? a * (1.0 / l) : Pt{};
}

double SegmentPointDistance(Pt p, Pt a, Pt b) {
    const Pt ab = b - a;
    const double l2 = Dot(ab, ab);
    // The projection parameter is clamped to the segment, so points past either end measure to
    // that end point; a zero-length segment measures to a.
    double t = l2 > 0 ? Dot(p - a, ab) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return Len(p - (a + ab * t));
}

// Signed sweep of an arc element (counter-clockwise positive).
double Sweep(const PathElement& e) {
    // The bulge is tan(sweep / 4), so the sweep is 4 atan|bulge|. Its sign is ignored and the code
    // alone sets the direction: bulge 1 gives a half turn.
    const double s = 4.0 * std::atan(std::fabs(e.bulge));
    return e.code == 2 ? s : -s;
}

bool ArcCentre(Pt start, const PathElement& e, Pt& centre, double& radius) {
    const double sweep = Sweep(e);
    const Pt d = e.end - start;
    const double c = Len(d);
    // With a zero chord or zero sweep there is no circle; callers then treat the element as a
    // straight chord.
    if (c <= 0 || std::fabs(sweep) < 1e-12) return false;
    // left is the chord's unit normal turned counter-clockwise. The centre sits on the bisector at
    // (c / 2) cot(sweep / 2) from the midpoint: for a half turn cot is 0 and the centre is the
    // midpoint, while smaller counter-clockwise sweeps move it further left.
    const Pt left{-d.y / c, d.x / c};
    const double cot = std::cos(sweep / 2) / std::sin(sweep / 2);
    centre = (start + e.end) * 0.5 + left * (c / 2 * cot);
    radius = Len(start - centre);
    return true;
}

// Arc from p with tangent t to q; a line when q lies straight ahead.
PathElement ArcFromTangent(Pt p, Pt t, Pt q) {
    const Pt d = q - p;
    const double cross = Cross(t, d), dot = Dot(t, d);
    PathElement e;
    e.end = q;
    // The cross product is compared with a tolerance scaled by |d|², because it grows with the
    // length of d.
    if (std::fabs(cross) <= 1e-12 * Dot(d, d) && dot >= 0) {
        e.code = 1;
        return e;
    }
    // An arc's sweep is twice the angle between its start tangent and its chord. With p (0,0), t
    // (1,0) and q (1,1) that angle is pi/4, giving sweep pi/2, code 2 and bulge -tan(pi/8) =
    // -0.414: the quarter circle about (0,1).
    const double sweep = 2.0 * std::atan2(cross, dot);
    e.code = sweep > 0 ? 2 : 3;
    const double b = std::tan(std::fabs(sweep) / 4);
    e.bulge = e.code == 2 ? -b : b;
    return e;
}

Pt Lerp(Pt a, Pt b, double t) { return a + (b - a) * t; }

double SegmentDeviationFromCubic(const Path& segments, Pt start, Pt p0, Pt c1, Pt c2, Pt p3) {
    constexpr int kCurveSamples = 96;
    std::vector<Pt> curve;
    // 97 samples of the curve form the reference polyline. The path is given a start element at
    // `start` so that PathDeviation can read where the first segment begins.
    for (int i = 0; i <= kCurveSamples; ++i) curve.push_back(CubicPoint(p0, c1, c2, p3, double(i) / kCurveSamples));
    Path path;
    path.push_back({0, start, 0});
    path.insert(path.end(), segments.begin(), segments.end());
    return PathDeviation(path, curve, 24);
}

void FitCubic(Path& path, Pt p0, Pt c1, Pt c2, Pt p3, double tolerance, int depth) {
    const Pt chord = p3 - p0;
    const double chordLen = Len(chord);
    const double bow = std::max(SegmentPointDistance(c1, p0, p3), SegmentPointDistance(c2, p0, p3));
    // The curve lies in the hull of its control points, and distance from the chord is convex, so
    // the curve stays within `bow` of the chord. Requiring a quarter of the tolerance leaves room.
    // A zero-length chord emits nothing.
    if (bow <= tolerance * 0.25 || depth >= kMaxDepth) {
        if (chordLen > 0) path.push_back({1, p3, 0});
        return;
    }
    // End tangents; a control point on its end point hands over to the next.
    Pt t0 = Unit(c1 - p0);
    if (Len(t0) == 0) t0 = Unit(c2 - p0);
    if (Len(t0) == 0) t0 = Unit(chord);
    Pt t1 = Unit(p3 - c2);
    if (Len(t1) == 0) t1 = Unit(p3 - c1);
    if (Len(t1) == 0) t1 = Unit(chord);

    Path biarc;
    bool ok = false;
    // Equal-leg biarc: legs of length alpha, along t0 from p0 and back along t1 from p3, end at m1
    // and m2. Requiring |m2 - m1| = 2 alpha gives denom alpha² + 2 vt alpha - |chord|² = 0, and
    // the positive root is taken. Example: p0 (0,0), p3 (2,0), t0 (0,1) and t1 (0,-1) give vt 0,
    // denom 4, alpha 1 and join (1,1), i.e. two quarter circles about (1,0).
    const Pt sum = t0 + t1;
    const double vt = Dot(chord, sum);
    const double denom = 2.0 * (1.0 - Dot(t0, t1));
    double alpha = -1;
    if (denom > 1e-9) {
        alpha = (-vt + std::sqrt(vt * vt + denom * Dot(chord, chord))) / denom;
    } else if (std::fabs(Dot(chord, t1)) > 1e-9) {
        alpha = Dot(chord, chord) / (4.0 * Dot(chord, t1));
    }
    if (std::isfinite(alpha) && alpha > 0) {
        const Pt m1 = p0 + t0 * alpha;
        const Pt m2 = p3 - t1 * alpha;
        // The join lies alpha from both m1 and m2, so each arc is tangent to its two legs and the
        // arcs meet smoothly along the direction m1 to m2.
        const Pt join = (m1 + m2) * 0.5;
        const Pt tj = Unit(m2 - m1);
        // A biarc is tried only when the join is apart from both ends. Otherwise, or when the
        // biarc deviates by more than the tolerance, the curve is halved.
        if (Len(tj) > 0 && Len(join - p0) > 0 && Len(p3 - join) > 0) {
            biarc.push_back(ArcFromTangent(p0, t0, join));
            biarc.push_back(ArcFromTangent(join, tj, p3));
            ok = SegmentDeviationFromCubic(biarc, p0, p0, c1, c2, p3) <= tolerance;
        }
    }
    if (ok) {
        path.insert(path.end(), biarc.begin(), biarc.end());
        return;
    }
    // Split at the middle (de Casteljau) and fit the halves.
    const Pt a = Lerp(p0, c1, 0.5), b = Lerp(c1, c2, 0.5), c = Lerp(c2, p3, 0.5);
    const Pt ab = Lerp(a, b, 0.5), bc = Lerp(b, c, 0.5);
    const Pt mid = Lerp(ab, bc, 0.5);
    FitCubic(path, p0, a, ab, mid, tolerance, depth + 1);
    FitCubic(path, mid, bc, c, p3, tolerance, depth + 1);
}

// Centre of the circle through three points; false when they are in line.
bool Circumcentre(Pt a, Pt b, Pt c, Pt& centre) {
    // d is four times the signed area of the triangle, so it is zero when the points are in line.
    const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (std::fabs(d) < 1e-12) return false;
    const double a2 = Dot(a, a), b2 = Dot(b, b), c2 = Dot(c, c);
    centre = {(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
              (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
    return true;
}

// The arc through points[i..j] when they lie on one circle as FitPolyline
// asks; false otherwise.
bool ArcThrough(const std::vector<Pt>& pts, std::size_t i, std::size_t j, double tolerance, PathElement& arc) {
    Pt centre;
    // The circle is taken through the first, middle and last point of the run; every point is then
    // checked against it.
    if (!Circumcentre(pts[i], pts[(i + j) / 2], pts[j], centre)) return false;
    const double r = Len(pts[i] - centre);
    // The test is written negated so that a NaN radius also fails; radii above 1e6 are rejected as
    // near-straight.
    if (!(r > tolerance) || r > 1e6) return false;
    double sweep = 0;
    int sense = 0;
    for (std::size_t k = i; k <= j; ++k) {
        // Each vertex must lie within tolerance of the circle.
        if (std::fabs(Len(pts[k] - centre) - r) > tolerance) return false;
        if (k == j) break;
        // The chord comes nearest the centre at the foot of the perpendicular.
        if (r - SegmentPointDistance(centre, pts[k], pts[k + 1]) > tolerance) return false;
        // This is the angle each chord subtends at the centre. All such angles must share one
        // nonzero sign, so the run goes round one way without doubling back.
        const double step = std::atan2(Cross(pts[k] - centre, pts[k + 1] - centre), Dot(pts[k] - centre, pts[k + 1] - centre));
        const int s = step > 0 ? 1 : -1;
        if (step == 0 || (sense != 0 && s != sense)) return false;
        sense = s;
        sweep += step;
        if (k > i) {
            const Pt d0 = pts[k] - pts[k - 1], d1 = pts[k + 1] - pts[k];
            const double turn = std::atan2(Cross(d0, d1), Dot(d0, d1));
            // The polyline must also bend towards the same side at every vertex, by at most
            // kMaxTurn.
            if (turn * sense <= 0 || std::fabs(turn) > kMaxTurn) return false;
        }
    }
    // Runs that close, or nearly close, a full circle are rejected.
    if (std::fabs(sweep) >= 2 * kPi - 1e-3) return false;
    arc.code = sweep > 0 ? 2 : 3;
    arc.end = pts[j];
    const double b = std::tan(std::fabs(sweep) / 4);
    arc.bulge = arc.code == 2 ? -b : b;
    return true;
}

}  // namespace

Pt CubicPoint(Pt p0, Pt c1, Pt c2, Pt p3, double t) {
    const double u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
}

Pt PointOnSegment(Pt start, const PathElement& e, double t) {
    Pt centre;
    double r;
    // Arcs whose centre cannot be found fall through to the straight chord, as do lines and
    // starts.
    if ((e.code == 2 || e.code == 3) && ArcCentre(start, e, centre, r)) {
        const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
        // The angle advances linearly with t, so equal steps of t cover equal lengths of arc.
        const double a = a0 + Sweep(e) * t;
        return {centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
    }
    return Lerp(start, e.end, t);
}

double DistanceToSegment(Pt p, Pt start, const PathElement& e) {
    Pt centre;
    double r;
    if ((e.code == 2 || e.code == 3) && ArcCentre(start, e, centre, r)) {
        const double sweep = Sweep(e);
        const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
        double rel = std::atan2(p.y - centre.y, p.x - centre.x) - a0;
        // Angle from the start in the arc's own sense, in [0, 2 pi).
        if (sweep < 0) rel = -rel;
        rel = std::fmod(rel, 2 * kPi);
        if (rel < 0) rel += 2 * kPi;
        // Within the swept angle the nearest point is radial; outside it, the nearest point is one
        // of the end points. For a quarter turn counter-clockwise from angle 0, a point at angle 3
        // pi/2 gives rel 3 pi/2 > pi/2, so the nearer end point counts.
        if (rel <= std::fabs(sweep)) return std::fabs(Len(p - centre) - r);
        return std::min(Len(p - start), Len(p - e.end));
    }
    return SegmentPointDistance(p, start, e.end);
}

double DistanceToPath(Pt p, const Path& path) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < path.size(); ++k) {
        // A start element counts as a point. Every other element reads its start from the element
        // before it, so index 0 must be a start. An empty path yields infinity.
        if (path[k].code == 0) {
            best = std::min(best, Len(p - path[k].end));
            continue;
        }
        best = std::min(best, DistanceToSegment(p, path[k - 1].end, path[k]));
    }
    return best;
}

double PathDeviation(const Path& path, const std::vector<Pt>& polyline, int samplesPerSegment) {
    auto distanceToPolyline = [&](Pt p) {
        double best = std::numeric_limits<double>::infinity();
        // A one-point polyline measures to that point; an empty polyline leaves every distance
        // infinite.
        if (polyline.size() == 1) return Len(p - polyline[0]);
        for (std::size_t k = 0; k + 1 < polyline.size(); ++k) {
            best = std::min(best, SegmentPointDistance(p, polyline[k], polyline[k + 1]));
        }
        return best;
    };
    double worst = 0;
    // Path to polyline: samplesPerSegment + 1 points on each segment, with start elements skipped.
    for (std::size_t k = 1; k < path.size(); ++k) {
        if (path[k].code == 0) continue;
        for (int s = 0; s <= samplesPerSegment; ++s) {
            worst = std::max(worst, distanceToPolyline(PointOnSegment(path[k - 1].end, path[k], double(s) / samplesPerSegment)));
        }
    }
    // Polyline to path: each vertex, plus the points at a quarter, a half and three quarters of
    // each chord.
    for (std::size_t k = 0; k < polyline.size(); ++k) {
        worst = std::max(worst, DistanceToPath(polyline[k], path));
        if (k + 1 < polyline.size()) {
            for (int s = 1; s < 4; ++s) worst = std::max(worst, DistanceToPath(Lerp(polyline[k], polyline[k + 1], s / 4.0), path));
        }
    }
    return worst;
}

Path FitPolyline(const std::vector<Pt>& points, double tolerance) {
    Path path;
    // Empty input gives an empty path, not a lone start element.
    if (points.empty()) return path;
    path.push_back({0, points[0], 0});
    std::size_t i = 0;
    while (i + 1 < points.size()) {
        PathElement best;
        // j starts at i + 3, so 0 never names a real end and marks that no arc was found.
        std::size_t bestJ = 0;
        // Runs start at three chords, and j grows while arcs keep fitting. The loop stops at the
        // first failure after a success, so the longest contiguous run wins: if points i..i+6 lie
        // on a circle and i+7 breaks it, one arc reaches i+6. When nothing fits, every j up to the
        // end is tried.
        for (std::size_t j = i + 3; j < points.size(); ++j) {
            PathElement arc;
            if (ArcThrough(points, i, j, tolerance, arc)) {
                best = arc;
                bestJ = j;
            } else if (bestJ != 0) {
                break;
            }
        }
        if (bestJ != 0) {
            path.push_back(best);
            i = bestJ;
        } else {
            // No arc starts at i, so one line goes to the next point and the search restarts
            // there.
            path.push_back({1, points[i + 1], 0});
            ++i;
        }
    }
    return path;
}

void AppendCubic(Path& path, Pt p0, Pt c1, Pt c2, Pt p3, double tolerance) {
    FitCubic(path, p0, c1, c2, p3, tolerance, 0);
}

void AppendQuadratic(Path& path, Pt p0, Pt c, Pt p2, double tolerance) {
    // Degree elevation: a quadratic is exactly the cubic whose control points lie two thirds of
    // the way from each end towards c.
    AppendCubic(path, p0, p0 + (c - p0) * (2.0 / 3.0), p2 + (c - p2) * (2.0 / 3.0), p2, tolerance);
}

double SignedArea(const Path& path) {
    // Polygon of the end points plus each arc's circular segment.
    double area = 0;
    for (std::size_t k = 1; k < path.size(); ++k) {
        const Pt a = path[k - 1].end, b = path[k].end;
        // This is the shoelace term for the chord. An arc also adds the circular segment between
        // chord and arc, r²/2 (s - sin s), signed by its sweep. Example: a counter-clockwise half
        // turn from (1,0) to (-1,0) adds 0 by its chord and pi/2 by its segment, which is the half
        // disc.
        area += Cross(a, b) / 2;
        if (path[k].code == 2 || path[k].code == 3) {
            Pt centre;
            double r;
            if (ArcCentre(a, path[k], centre, r)) {
                const double s = Sweep(path[k]);
                area += r * r / 2 * (s - std::sin(s));
            }
        }
    }
    // The closing edge from the last end point back to the first is always straight.
    if (!path.empty()) area += Cross(path.back().end, path.front().end) / 2;
    return area;
}

}  // namespace kvd::fonttools
