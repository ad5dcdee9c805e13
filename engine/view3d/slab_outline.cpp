/*
 * Turns a linked list of drawing elements into point contours for the slab outline, breaking arcs
 * into short chords. ContoursOfList skips to the first start element. Each start element opens a
 * contour, and the geometric elements after it add points through AddSegment until the next start.
 * ArcPointCount sets the number of chords from the sweep, the radius and a factor.
 */
#include "engine/view3d/slab_outline.h"

#include <algorithm>
#include <cmath>

#include "base/arcs.h"

namespace kvd::view3d {

int ArcPointCount(long double sweep, long double radius, double factor) {
    const long double v = std::fabs(sweep) * std::fabs(radius) * factor;
    // Values of 30 or more, infinity and NaN all give 30. For example, a sweep of 1.5 with radius
    // 10 and factor 1 gives 15, and a product of 1 is raised to 4.
    if (!(v < 30.0L)) return 30;  // NaN too
    return std::clamp(static_cast<int>(std::llrint(v)), 4, 30);
}

namespace {

// Only element kinds whose code is at most ecArcPos are treated as outline segments.
bool Geometric(const TTempElement& e) { return !IsNonGeometricKind(e.Kind) && KindCode(e.Kind) <= ecArcPos; }

void AddSegment(Contour& c, const TTempElement& e, const TTempElement& prev, double arcFactor) {
    const unsigned code = KindCode(e.Kind);
    const long double x = e.X, y = e.Y;
    if (IsArcCode(code)) {
        const long double x0 = prev.X, y0 = prev.Y;
        Real48 cx, cy, r;
        // When no centre can be found, the arc is drawn as a straight line to its end point.
        if (CentreFromBulge(cx, cy, r, code, e.Bulge, x0, y0, x, y)) {
            Real48 a0, a1;
            const long double sweep = ArcSweep(code, a0, a1, cx, cy, x0, y0, x, y);
            const long double start = std::atan2(y0 - cy.ToLongDouble(), x0 - cx.ToLongDouble());
            const int n = ArcPointCount(sweep, r, arcFactor);
            // Only the inner points are added: the start point is already in the contour, and the
            // end point is added below. With n = 4, points are added at 1/4, 1/2 and 3/4 of the
            // sweep.
            for (int i = 1; i < n; ++i) {
                const long double a = start + sweep * i / n;
                c.push_back({static_cast<double>(cx + r * std::cos(a)), static_cast<double>(cy + r * std::sin(a))});
            }
        }
    }
    c.push_back({static_cast<double>(x), static_cast<double>(y)});
}

}  // namespace

std::vector<Contour> ContoursOfList(const TTempElement* head, double arcFactor) {
    std::vector<Contour> out;
    const TTempElement* e = head;
    while (e && (KindCode(e->Kind) != ecStart || IsNonGeometricKind(e->Kind))) e = e->Next;
    while (e) {
        Contour c;
        c.push_back({e->X.ToDouble(), e->Y.ToDouble()});
        const TTempElement* prev = e;
        e = e->Next;
        for (; e && KindCode(e->Kind) != ecStart; e = e->Next) {
            if (!Geometric(*e)) continue;
            AddSegment(c, *e, *prev, arcFactor);
            prev = e;
        }
        // A closed contour repeats its start at the end; the tessellator closes it itself.
        if (c.size() > 1 && c.front().x == c.back().x && c.front().y == c.back().y) c.pop_back();
        // Contours with fewer than three points enclose no area and are dropped.
        if (c.size() >= 3) out.push_back(std::move(c));
        while (e && IsNonGeometricKind(e->Kind)) e = e->Next;
    }
    return out;
}

}  // namespace kvd::view3d
