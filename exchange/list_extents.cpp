#include "exchange/list_extents.h"

#include <cmath>
#include <utility>

#include "base/element_list.h"

namespace kvd::dxf {

inline void ListExtents::Add(double x, double y) {
    if (!any_) {
        minX_ = maxX_ = x;
        minY_ = maxY_ = y;
        any_ = true;
        return;
    }
    if (x < minX_) minX_ = x;
    if (x > maxX_) maxX_ = x;
    if (y < minY_) minY_ = y;
    if (y > maxY_) maxY_ = y;
}

// True when an arc of at most a half turn (|bulge| <= 1) certainly lies
// inside the box gathered so far, with room to spare for the rounding of its
// quadrant points: it then adds nothing, and its centre need not be found.
// Such an arc stays within the chord's half length plus the sagitta
// (|bulge| times the half chord) of the chord's midpoint. Nearly flat arcs
// are left to the full computation: their radius, and with it the rounding
// of the quadrant points found from the centre, grows without bound.
inline bool ListExtents::MinorArcInside(double x0, double y0, double x1, double y1, double b) const {
    if (!any_ || std::fabs(b) > 1.0 || std::fabs(b) < 1e-6) return false;
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    const double halfChord = (std::fabs(x1 - x0) + std::fabs(y1 - y0)) / 2;  // at least the true half chord
    const double reach = halfChord * (1 + std::fabs(b));
    const double room = reach * 1e-6 + (std::fabs(mx) + std::fabs(my) + reach) * 1e-12;
    const double r = reach + room;
    return mx - r > minX_ && mx + r < maxX_ && my - r > minY_ && my + r < maxY_;
}

void ListExtents::TakeUpTo(const TTempElement* head, const TTempElement* tail) {
    if (!tail || tail == last_) return;
    const TTempElement* e = last_ ? static_cast<const TTempElement*>(last_->Next) : head;
    for (; e; e = e->Next) {
        last_ = e;
        const unsigned c = KindCode(e->Kind);
        if (c < 4) {  // not texts, dimensions or spline points
            const double x = e->X.ToDouble(), y = e->Y.ToDouble();
            Add(x, y);
            if (IsArcCode(c) && !e->Bulge.IsZero()) {
                // The centre from the chord and the bulge; the quadrant
                // points from the vectors to the ends, without angles.
                const double b = e->Bulge.ToDouble();
                const double dx = x - px_, dy = y - py_;
                const double chord = std::sqrt(dx * dx + dy * dy);
                if (chord > 0 && !MinorArcInside(px_, py_, x, y, b)) {
                    const double s = std::fabs(b * chord / 2);
                    const double r = std::fabs(chord / 4 * (b + 1 / b));
                    const double mx = (px_ + x) / 2, my = (py_ + y) / 2, ux = dx / chord, uy = dy / chord;
                    double cx, cy;
                    if (c == ecArcNeg) {
                        cx = mx + (r - s) * -uy;
                        cy = my + (r - s) * ux;
                    } else {
                        cx = mx + (r - s) * uy;
                        cy = my + (r - s) * -ux;
                    }
                    // Code 2 turns counter-clockwise from the start, code 3
                    // clockwise (the counter-clockwise arc from the end).
                    double ax = px_ - cx, ay = py_ - cy, bx = x - cx, by = y - cy;
                    if (c == ecArcPos) {
                        std::swap(ax, bx);
                        std::swap(ay, by);
                    }
                    const bool major = std::fabs(b) >= 1.0;
                    const double qx[4] = {1, 0, -1, 0}, qy[4] = {0, 1, 0, -1};
                    for (int q = 0; q < 4; ++q) {
                        const double ad = ax * qy[q] - ay * qx[q], db = qx[q] * by - qy[q] * bx;
                        if (major ? (ad >= 0 || db >= 0) : (ad >= 0 && db >= 0)) Add(cx + r * qx[q], cy + r * qy[q]);
                    }
                }
            }
            px_ = x;
            py_ = y;
        }
        if (e == tail) break;
    }
}

void ListExtents::Commit() const {
    if (!any_) return;
    ExtendExtents(minX_, minY_);
    ExtendExtents(maxX_, maxY_);
}

}  // namespace kvd::dxf
