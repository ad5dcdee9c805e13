/*
 * Turns element records into polylines for drawing and measuring. ContourPaths walks the drawn
 * elements, starting a new path at each start record or at the first drawn element. It expands
 * spline runs through the spline helpers, samples arcs from their bulges, and marks a path closed
 * when its ends meet. DrawingExtent and ContourArea work on those polylines, while MeasureExactly
 * copies the records into a linked list and uses the templates' own extent and first-contour area
 * routines.
 */
#include "host/drawing_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/contour_extents.h"
#include "base/spline_records.h"
#include "base/element_list.h"
#include "templates/measurements.h"

namespace kvdhost {

using kvd::TTempElement;

void Extent::Add(double x, double y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

// Drawn means a geometric kind whose code is at most 6.
bool IsDrawnElement(const TTempElement& e) { return !kvd::IsNonGeometricKind(e.Kind) && kvd::KindCode(e.Kind) <= 6; }

namespace {

// Appends the points of an arc from p0 to p1 (excluding p0).
void SampleArc(std::vector<QPointF>& out, QPointF p0, QPointF p1, unsigned code, double bulge) {
    double b = std::fabs(bulge);
    double dx = p1.x() - p0.x(), dy = p1.y() - p0.y();
    double c = std::hypot(dx, dy);
    // A zero bulge or a zero-length chord gives a straight step to p1.
    if (b == 0 || c == 0) {
        out.push_back(p1);
        return;
    }
    // Code 2 turns from +X towards +Y: its centre is left of the chord for |b| < 1.
    double sweep = 4 * std::atan(b);
    double d = c * (1 - b * b) / (4 * b);  // centre's distance from the chord's midpoint
    double nx = -dy / c, ny = dx / c;      // left normal
    // The other arc code mirrors the centre to the right of the chord and turns the other way.
    if (code == kvd::ecArcPos) {
        nx = -nx;
        ny = -ny;
        sweep = -sweep;
    }
    double cx = (p0.x() + p1.x()) / 2 + d * nx, cy = (p0.y() + p1.y()) / 2 + d * ny;
    double r = c * (1 + b * b) / (4 * b);
    double a0 = std::atan2(p0.y() - cy, p0.x() - cx);
    // About one segment per 2 degrees, from 4 to 720: a semicircle gets 90 segments, so 89 inner
    // points plus p1.
    int n = std::clamp(static_cast<int>(std::fabs(sweep) / (std::numbers::pi / 90)), 4, 720);
    for (int i = 1; i < n; ++i) {
        double a = a0 + sweep * i / n;
        out.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    out.push_back(p1);
}

}  // namespace

std::vector<ContourPath> ContourPaths(const std::vector<TTempElement>& elements) {
    std::vector<ContourPath> out;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const TTempElement& e = elements[i];
        if (!IsDrawnElement(e)) continue;
        unsigned code = kvd::KindCode(e.Kind);
        QPointF p(e.X.ToDouble(), e.Y.ToDouble());
        // A drawn element with no start before it still opens a path of its own.
        if (code == kvd::ecStart || out.empty()) {
            out.push_back({});
            // Packs the colour as 0x00BBGGRR.
            out.back().colour = e.ColorR | (std::uint32_t{e.ColorG} << 8) | (std::uint32_t{e.ColorB} << 16);
            if (code == kvd::ecStart) {
                // A spline: the curve its records describe, not its control polygon.
                if (const std::size_t run = kvd::SplineRunLength(&e, elements.size() - i)) {
                    for (const kvd::CurvePoint& q : kvd::SampleSpline(kvd::ReadSplineRecords(&e, run)))
                        out.back().points.emplace_back(q.x, q.y);
                    i += run - 1;
                    continue;
                }
            }
            out.back().points.push_back(p);
            // A start record adds only its own point; the next element continues from it.
            if (code == kvd::ecStart) continue;
        }
        ContourPath& c = out.back();
        if (kvd::IsArcCode(code)) {
            // An arc runs from the path's last point to this element's point.
            SampleArc(c.points, c.points.back(), p, code, e.Bulge.ToDouble());
        } else {
            c.points.push_back(p);
        }
    }
    for (ContourPath& c : out) {
        // Closed needs more than two points and ends within 1e-6 of each other.
        c.closed = c.points.size() > 2 && std::hypot(c.points.front().x() - c.points.back().x(),
                                                     c.points.front().y() - c.points.back().y()) < 1e-6;
    }
    return out;
}

Extent DrawingExtent(const std::vector<TTempElement>& elements) {
    Extent box;
    for (const ContourPath& c : ContourPaths(elements))
        for (const QPointF& p : c.points) box.Add(p.x(), p.y());
    return box;
}

double ContourArea(const ContourPath& c) {
    double a = 0;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const QPointF& p = c.points[i];
        // The index wraps to the first point, so an open path is measured as if closed.
        const QPointF& q = c.points[(i + 1) % c.points.size()];
        a += p.x() * q.y() - q.x() * p.y();
    }
    return std::fabs(a) / 2;
}

ExactMeasures MeasureExactly(const std::vector<TTempElement>& elements) {
    ExactMeasures m;
    // The measures walk a linked list, as the dialog keeps it.
    TTempElement* head = nullptr;
    TTempElement* tail = nullptr;
    for (const TTempElement& e : elements) kvd::AppendElement(head, tail, e);
    // The extents start at plus and minus 1e30; if no contour moves them, max stays below min and
    // the box stays empty.
    kvd::TRealPoint3 mn = kvd::RealPoint3(1e30L, 1e30L, 1e30L), mx = kvd::RealPoint3(-1e30L, -1e30L, -1e30L);
    kvd::ContourListExtents(head, mn, mx);
    if (mx.X.ToLongDouble() >= mn.X.ToLongDouble()) {
        m.box.Add(mn.X.ToDouble(), mn.Y.ToDouble());
        m.box.Add(mx.X.ToDouble(), mx.Y.ToDouble());
    }
    m.area = kvd::FirstContourArea(head);
    // The list built above is given back before returning.
    kvd::DisposeElementList(head);
    return m;
}

}  // namespace kvdhost
