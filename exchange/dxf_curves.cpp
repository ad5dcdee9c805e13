// ELLIPSE (as tangent arcs) and SPLINE (as control-point records).
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/appender.h"
#include "base/element_list.h"
#include "base/ellipse_arcs.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_reader.h"

namespace kvd::dxf {

namespace {
constexpr double kTwoPi = 6.283185307179586476925;
constexpr double kFitPointTolerance = 0.001;
constexpr std::uint16_t kSplineFirst = 0, kSplinePoint = 4, kSplineLast = 5;
// A cut of the contour right beside a node can leave an arc whose chord is
// rounding noise; its bulge then describes almost a whole circle. Such arcs
// carry nothing of the ellipse and are taken out again.
void DropSlivers(TTempElement* before, double size) {
    const double tiny = std::max(size, 1.0) * 1e-9;
    TTempElement* prev = before ? static_cast<TTempElement*>(before->Next) : CurrentListHead;
    if (!prev) return;
    for (TTempElement* e = prev->Next; e;) {
        TTempElement* next = e->Next;
        if (IsArcCode(KindCode(e->Kind)) &&
            std::hypot(e->X.ToDouble() - prev->X.ToDouble(), e->Y.ToDouble() - prev->Y.ToDouble()) < tiny) {
            // Keep the exact end point on the element that stays.
            if (next) {
                next->Prev = prev;
            } else {
                CurrentListTail = prev;
            }
            prev->Next = next;
            if (KindCode(prev->Kind) == ecStart) {
                prev->X = e->X;
                prev->Y = e->Y;
            }
            FreeElement(e);
        } else {
            prev = e;
        }
        e = next;
    }
}

}  // namespace

void DxfImport::ReadEllipse() {
    double ratio = 1.0, start = 0.0, end = kTwoPi;
    while (ReadGroup() && code != 0) {
        if (code == 40) ratio = real38to49;
        else if (code == 41) start = real38to49;
        else if (code == 42) end = real38to49;
    }
    StampElevation();
    const double cx = p[0].x, cy = p[0].y;
    const double a = std::hypot(p[1].x, p[1].y);
    const double b = a * ratio;
    EllipseMinX = cx - a;
    EllipseMinY = -cy - b;
    EllipseMaxX = cx + a;
    EllipseMaxY = -cy + b;
    EllipseRotation = std::atan2(p[1].y, p[1].x);
    EllipseExtrusionZ = extrusion.z;
    const double span = end - start;
    // Into 0 .. 2 pi by whole turns (a remainder, not a loop: a huge value
    // would not change by adding one turn).
    start = std::fmod(start, kTwoPi);
    if (start < 0) start += kTwoPi;
    if (!(start >= 0 && start < kTwoPi)) start = 0;
    // The curve runs from start to end counter-clockwise: an end below the
    // start lies one turn further on.
    double sweep = span;
    if (sweep <= 0 && std::fabs(sweep) > 1e-12) {
        sweep = std::fmod(sweep, kTwoPi);
        if (sweep <= 0) sweep += kTwoPi;
    }
    if (!(sweep <= kTwoPi)) sweep = kTwoPi;
    EllipseStartParam = start;
    EllipseEndParam = start + sweep;
    CurrentZ = DxfOptions.Bit(obImportZeroZ) ? 0.0 : p[0].z;
    TTempElement* before = CurrentListTail;
    EllipseToArcs(emAddElement);
    ResetEllipseInputs();
    DropSlivers(before, a);
    const TTempElement* tail = CurrentListTail;
    if (tail) {
        penX = tail->X.ToDouble();
        penY = -tail->Y.ToDouble();
        if (InchUnits) {
            penX /= 25.4;
            penY /= 25.4;
        }
    }
}

void DxfImport::ReadSpline() {
    struct Prepared {
        std::uint16_t code;
        double x, y;
        float f[3];
    };
    static thread_local std::vector<Prepared> points;
    static thread_local std::vector<double> knots;
    // Fit points, used only when the spline has no control points (a curve
    // given by the points it passes through): without them it would vanish.
    static thread_local std::vector<DxfPoint> fits;
    points.clear();
    knots.clear();
    fits.clear();
    std::int64_t degree = 0, knotCount = 0, controlCount = 0;
    std::size_t nextKnot = 0;  // the second point carries knots 1 to 3, counted from 1
    bool closed = false;
    float carry[3] = {0, 0, 0};
    while (ReadGroup() && code != 0) {
        switch (code) {
            case 40: knots.push_back(real38to49); break;
            case 71: degree = int70; break;
            case 72: knotCount = int70; break;
            case 73: controlCount = int70; break;
            case 30:
                if (closed) break;
                if (points.empty()) {
                    points.push_back({kSplineFirst, p[0].x, p[0].y,
                                      {static_cast<float>(degree), static_cast<float>(knotCount),
                                       static_cast<float>(controlCount)}});
                } else {
                    for (float& f : carry) {
                        if (nextKnot < knots.size()) f = static_cast<float>(knots[nextKnot]);
                        ++nextKnot;
                    }
                    points.push_back({kSplinePoint, p[0].x, p[0].y, {carry[0], carry[1], carry[2]}});
                }
                break;
            case 31:
                if (points.empty()) fits.push_back(p[1]);
                if (!closed && !points.empty() &&
                    std::hypot(p[1].x - points.back().x, p[1].y - points.back().y) > kFitPointTolerance)
                    closed = true;
                break;
            default: break;
        }
    }
    if (points.empty()) {
        // Records as for control points; the counts of the first and last
        // (no knots, no control points) tell a reader that they are fit points.
        for (const DxfPoint& f : fits)
            points.push_back({points.empty() ? kSplineFirst : kSplinePoint, f.x, f.y, {0, 0, 0}});
        if (points.empty()) return;
        knotCount = controlCount = 0;
        points.front().f[0] = static_cast<float>(degree);
    }
    StampElevation();
    Prepared& last = points.back();
    if (points.size() > 1) last.code = kSplineLast;
    last.f[0] = static_cast<float>(degree);
    last.f[1] = static_cast<float>(knotCount);
    last.f[2] = static_cast<float>(controlCount);
    for (const Prepared& q : points) {
        TTempElement* e = AddElement(q.code, q.x, q.y, 0, 0, 0, penX, penY);
        e->Correction = q.f[0];
        e->Inclination = q.f[1];
        e->Aux = q.f[2];
        penX = q.x;
        penY = q.y;
    }
}

}  // namespace kvd::dxf
