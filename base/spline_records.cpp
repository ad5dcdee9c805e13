#include "base/spline_records.h"

#include <algorithm>
#include <cmath>

namespace kvd {

namespace {

// Drawing programs write degrees up to about a dozen; a record claiming more
// is read with this one, which keeps evaluation cheap (de Boor costs degree^2).
constexpr float kHighestDegree = 25.0f;
// Distance between the points of a drawn span, in record units (mm).
constexpr double kSampleStep = 0.5;
// Points a drawn spline may have in all: a huge one gets fewer per span.
constexpr std::size_t kMostSamples = 1u << 16;

bool IsSplineCode(unsigned code) { return code == ecSplinePoint || code == ecSplineLast; }

bool Geometric(const TTempElement& e) { return !IsNonGeometricKind(e.Kind); }

std::vector<double> ClampedUniformKnots(std::size_t n, int p) {
    std::vector<double> k;
    for (int i = 0; i <= p; ++i) k.push_back(0);
    for (std::size_t i = 1; i + p < n; ++i) k.push_back(static_cast<double>(i));
    for (int i = 0; i <= p; ++i) k.push_back(static_cast<double>(n - p));
    return k;
}

bool UsableKnots(const std::vector<double>& k, std::size_t n, int p) {
    if (k.size() != n + p + 1) return false;
    for (std::size_t i = 0; i < k.size(); ++i) {
        if (!std::isfinite(k[i])) return false;
        if (i && k[i] < k[i - 1]) return false;
    }
    return k[p] < k[n];
}

// de Boor: the point at t in span k (knots[k] <= t < knots[k+1]).
CurvePoint DeBoor(const SplineRecords& s, std::size_t k, double t) {
    const int p = s.degree;
    std::vector<CurvePoint> d(static_cast<std::size_t>(p) + 1);
    for (int j = 0; j <= p; ++j) d[j] = s.points[k - p + j];
    for (int r = 1; r <= p; ++r) {
        for (int j = p; j >= r; --j) {
            const std::size_t i = k - p + j;
            const double den = s.knots[i + p - r + 1] - s.knots[i];
            const double a = den > 0 ? (t - s.knots[i]) / den : 0.0;
            d[j].x = (1 - a) * d[j - 1].x + a * d[j].x;
            d[j].y = (1 - a) * d[j - 1].y + a * d[j].y;
        }
    }
    return d[p];
}

std::vector<CurvePoint> SampleControlPoints(const SplineRecords& s, int perSpan) {
    std::vector<CurvePoint> out;
    const std::size_t n = s.points.size();
    const int p = s.degree;
    // The curve's first point, in its first span that is not empty.
    std::size_t first = p;
    while (first + 1 < n && !(s.knots[first + 1] > s.knots[first])) ++first;
    out.push_back(DeBoor(s, first, s.knots[first]));
    for (std::size_t k = p; k < n; ++k) {
        const double t0 = s.knots[k], t1 = s.knots[k + 1];
        if (!(t1 > t0)) continue;
        // The span lies within its control points' polygon: its length sets
        // how many points it needs (one about every half millimetre).
        double polygon = 0;
        for (std::size_t j = k - p; j < k; ++j)
            polygon += std::hypot(s.points[j + 1].x - s.points[j].x, s.points[j + 1].y - s.points[j].y);
        const double wanted = std::ceil(polygon / kSampleStep);
        const int steps = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 4.0, double(perSpan))) : perSpan;
        for (int i = 1; i <= steps; ++i) {
            // The span's own end is evaluated in it (it is the next span's start).
            const double t = i == steps ? t1 : t0 + (t1 - t0) * i / steps;
            out.push_back(DeBoor(s, k, t));
        }
    }
    return out;
}

// Centripetal Catmull-Rom through every point; the ends are continued by
// mirrored points so that the curve starts and ends at the first and last.
std::vector<CurvePoint> SampleFitPoints(const std::vector<CurvePoint>& q, int perSegment) {
    std::vector<CurvePoint> out;
    if (q.empty()) return out;
    out.push_back(q.front());
    const std::size_t n = q.size();
    auto at = [&](std::ptrdiff_t i) -> CurvePoint {
        if (i < 0) return {2 * q[0].x - q[1].x, 2 * q[0].y - q[1].y};
        if (static_cast<std::size_t>(i) >= n) return {2 * q[n - 1].x - q[n - 2].x, 2 * q[n - 1].y - q[n - 2].y};
        return q[static_cast<std::size_t>(i)];
    };
    auto step = [](CurvePoint a, CurvePoint b) { return std::sqrt(std::hypot(b.x - a.x, b.y - a.y)); };
    for (std::size_t s = 0; s + 1 < n; ++s) {
        const CurvePoint p0 = at(static_cast<std::ptrdiff_t>(s) - 1), p1 = q[s], p2 = q[s + 1],
                         p3 = at(static_cast<std::ptrdiff_t>(s) + 2);
        const double t0 = 0, t1 = t0 + step(p0, p1), t2 = t1 + step(p1, p2), t3 = t2 + step(p2, p3);
        if (!(t2 > t1) || !(t1 > t0) || !(t3 > t2)) {
            out.push_back(p2);  // coincident points: a straight step
            continue;
        }
        auto lerp = [](CurvePoint a, CurvePoint b, double ta, double tb, double t) {
            const double u = (t - ta) / (tb - ta);
            return CurvePoint{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u};
        };
        for (int i = 1; i <= perSegment; ++i) {
            if (i == perSegment) {
                out.push_back(p2);
                break;
            }
            const double t = t1 + (t2 - t1) * i / perSegment;
            const CurvePoint a1 = lerp(p0, p1, t0, t1, t), a2 = lerp(p1, p2, t1, t2, t), a3 = lerp(p2, p3, t2, t3, t);
            const CurvePoint b1 = lerp(a1, a2, t0, t2, t), b2 = lerp(a2, a3, t1, t3, t);
            out.push_back(lerp(b1, b2, t1, t2, t));
        }
    }
    return out;
}

}  // namespace

std::size_t SplineRunLength(const TTempElement* records, std::size_t count) {
    if (count < 2 || !Geometric(records[0]) || KindCode(records[0].Kind) != ecStart) return 0;
    std::size_t i = 1;
    while (i < count && Geometric(records[i]) && IsSplineCode(KindCode(records[i].Kind))) {
        ++i;
        if (KindCode(records[i - 1].Kind) == ecSplineLast) break;
    }
    return i > 1 ? i : 0;
}

SplineRecords ReadSplineRecords(const TTempElement* records, std::size_t runLength) {
    SplineRecords s;
    if (runLength == 0) return s;
    for (std::size_t i = 0; i < runLength; ++i) s.points.push_back({records[i].X.ToDouble(), records[i].Y.ToDouble()});
    const TTempElement& first = records[0];
    const std::size_t n = s.points.size();
    if (first.Inclination == 0 && first.Aux == 0) {
        s.fitPoints = true;
        return s;
    }
    if (n < 2) return s;
    const float degree = first.Correction;
    int p = std::isfinite(degree) ? static_cast<int>(std::lround(std::clamp(degree, 1.0f, kHighestDegree))) : 1;
    p = std::clamp(p, 1, static_cast<int>(n) - 1);
    s.degree = p;
    const std::size_t needed = n + p + 1;
    const float knotCount = first.Inclination;
    std::size_t held = 3 * (n - 2);
    if (std::isfinite(knotCount) && knotCount >= 0 && knotCount < static_cast<float>(held))
        held = static_cast<std::size_t>(knotCount);
    held = std::min(held, needed);
    for (std::size_t i = 1; i + 1 < runLength && s.knots.size() < held; ++i)
        for (float k : {records[i].Correction, records[i].Inclination, records[i].Aux})
            if (s.knots.size() < held) s.knots.push_back(k);
    while (!s.knots.empty() && s.knots.size() < needed) s.knots.push_back(s.knots.back());
    if (!UsableKnots(s.knots, n, p)) s.knots = ClampedUniformKnots(n, p);
    return s;
}

std::vector<CurvePoint> SampleSpline(const SplineRecords& s, int perSpan) {
    if (!s.points.empty())
        perSpan = std::min<int>(perSpan, static_cast<int>(std::max<std::size_t>(4, kMostSamples / s.points.size())));
    perSpan = std::max(perSpan, 1);
    if (s.fitPoints) return s.points.size() < 2 ? s.points : SampleFitPoints(s.points, perSpan);
    if (s.degree < 1 || s.knots.size() != s.points.size() + s.degree + 1) return s.points;
    return SampleControlPoints(s, perSpan);
}

}  // namespace kvd
