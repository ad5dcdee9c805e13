// Centre, radius and extreme points of an arc element, in double precision,
// for the DXF export (the same construction as CentreFromBulge).
#pragma once
#include <cmath>

#include "kvd/element.h"

namespace kvd::dxf {

struct DxfArc {
    double cx = 0, cy = 0, r = 0;
};

// The arc of `code` (2 or 3) with bulge magnitude |bulge| from (x0, y0) to
// (x1, y1), in record coordinates. False when the element draws no arc (zero
// bulge or zero chord): the writer then treats it as a straight segment.
inline bool ArcFromBulge(DxfArc& a, unsigned code, double bulge, double x0, double y0, double x1, double y1) {
    const double b = std::fabs(bulge);
    if (b == 0 || !IsArcCode(code)) return false;
    const double dx = x1 - x0, dy = y1 - y0;
    const double c = std::hypot(dx, dy);
    if (!(c > 0)) return false;
    a.r = c / 4 * (b + 1 / b);
    const double d = a.r - b * c / 2;  // negative beyond a half circle: the centre crosses the chord
    const double ux = dx / c, uy = dy / c;
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    if (code == ecArcNeg) {
        a.cx = mx - d * uy;
        a.cy = my + d * ux;
    } else {
        a.cx = mx + d * uy;
        a.cy = my - d * ux;
    }
    return true;
}

}  // namespace kvd::dxf
