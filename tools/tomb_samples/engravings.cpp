#include "engravings.h"

#include <cmath>

#include "base/arcs.h"

namespace tomb_samples {

namespace {

class Pen {
public:
    explicit Pen(kvd::files::OwnedElementList& list) : list_(list) {}

    void MoveTo(double x, double y) { Put(kvd::ecStart, x, y, 0); }
    void LineTo(double x, double y) { Put(kvd::ecLine, x, y, 0); }
    // Counter-clockwise (code 2) arc about (cx, cy) to (x, y).
    void ArcTo(double cx, double cy, double x, double y) {
        kvd::Real48 bulge;
        kvd::BulgeFromCentre(kvd::ecArcNeg, bulge, cx, cy, x_, y_, x, y);
        Put(kvd::ecArcNeg, x, y, bulge.ToDouble());
    }
    // Code 2 arc to (x, y) turning by `sweep` radians.
    void ArcSweepTo(double x, double y, double sweep) { Put(kvd::ecArcNeg, x, y, -std::tan(sweep / 4)); }

private:
    void Put(unsigned code, double x, double y, double bulge) {
        kvd::TTempElement e{};
        e.Kind = static_cast<std::uint16_t>(code);
        e.X = x;
        e.Y = y;
        if (code != kvd::ecStart) e.Bulge = bulge;
        list_.Append(e);
        x_ = x;
        y_ = y;
    }

    kvd::files::OwnedElementList& list_;
    double x_ = 0, y_ = 0;
};

}  // namespace

kvd::files::OwnedElementList LaurelBranch() {
    kvd::files::OwnedElementList list;
    Pen pen(list);
    // The stem: an arc over the top of a circle whose centre lies below the branch.
    const double cx = 70, cy = 190, radius = 160, span = 0.38;
    auto stem = [&](double phi) { return std::pair{cx + radius * std::sin(phi), cy - radius * std::cos(phi)}; };
    auto [sx, sy] = stem(-span);
    auto [ex, ey] = stem(span);
    pen.MoveTo(sx, sy);
    pen.ArcTo(cx, cy, ex, ey);

    // Leaves in pairs along the stem, each a lens of two arcs, shorter towards the tip.
    const int pairs = 6;
    for (int i = 0; i < pairs; ++i) {
        const double phi = -span + (i + 0.6) * (2 * span) / (pairs + 0.3);
        const auto [px, py] = stem(phi);
        const double along = phi;  // tangent direction of the stem at phi (towards the tip)
        const double length = 24 - 1.6 * i;
        for (int side : {-1, 1}) {
            const double a = along + side * 0.62;
            const double qx = px + length * std::cos(a), qy = py + length * std::sin(a);
            pen.MoveTo(px, py);
            pen.ArcSweepTo(qx, qy, 0.9);
            pen.ArcSweepTo(px, py, 0.9);
        }
    }
    // A leaf at the tip.
    const double tipLength = 16;
    pen.MoveTo(ex, ey);
    pen.ArcSweepTo(ex + tipLength * std::cos(span), ey + tipLength * std::sin(span), 0.9);
    pen.ArcSweepTo(ex, ey, 0.9);
    return list;
}

kvd::files::OwnedElementList Cross() {
    kvd::files::OwnedElementList list;
    Pen pen(list);
    auto outline = [&](double inset) {
        // Latin cross 60 wide and 90 tall, arms 14 thick, the cross bar 22 below the top.
        const double w = 60, h = 90, t = 14, bar = 22;
        const double l = (w - t) / 2 + inset, r = (w + t) / 2 - inset;
        const double top = inset, bottom = h - inset;
        const double barTop = bar + inset, barBottom = bar + t - inset;
        pen.MoveTo(l, top);
        pen.LineTo(r, top);
        pen.LineTo(r, barTop);
        pen.LineTo(w - inset, barTop);
        pen.LineTo(w - inset, barBottom);
        pen.LineTo(r, barBottom);
        pen.LineTo(r, bottom);
        pen.LineTo(l, bottom);
        pen.LineTo(l, barBottom);
        pen.LineTo(inset, barBottom);
        pen.LineTo(inset, barTop);
        pen.LineTo(l, barTop);
        pen.LineTo(l, top);
    };
    outline(0);
    outline(2.5);
    return list;
}

}  // namespace tomb_samples
