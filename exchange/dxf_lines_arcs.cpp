// LINE, ARC, CIRCLE and POINT.
#include <cmath>

#include "base/appender.h"
#include "base/element_list.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_reader.h"

namespace kvd::dxf {

namespace {
// Factor that turns the degree angles of groups 50 and 51 into the radians std::cos and std::sin
// take.
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
// An arc whose end and start angles differ by 360 degrees, give or take this many degrees, is
// drawn as a full circle.
constexpr double kFullCircleTolerance = 0.000001;  // degrees
constexpr long double kMillimetresPerInch = 25.4L;
}  // namespace

// The loop only consumes groups up to the code 0 that opens the next entity. The segment then runs
// between the points ReadGroup left in p[0] and p[1].
void DxfImport::ReadLine_() {
    while (ReadGroup() && code != 0) {
    }
    StampElevation();
    StartAt(p[0].x, p[0].y);
    LineTo(p[1].x, p[1].y);
}

// Radius comes from group 40 and the angles in degrees from groups 50 and 51. Start and end points
// are computed in the entity's own plane before any extrusion is applied. For example, centre
// (10,0), radius 5, start 0 and end 90 give s=(15,0) and e=(10,5).
void DxfImport::ReadArc() {
    double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
    while (ReadGroup() && code != 0) {
        if (code == 40) radius = real38to49;
        else if (code == 50) startAngle = real50to59;
        else if (code == 51) endAngle = real50to59;
    }
    StampElevation();
    DxfPoint c = p[0];
    const double a0 = startAngle * kDegToRad, a1 = endAngle * kDegToRad;
    DxfPoint s{c.x + radius * std::cos(a0), c.y + radius * std::sin(a0), c.z};
    DxfPoint e{c.x + radius * std::cos(a1), c.y + radius * std::sin(a1), c.z};
    // For a full span, s and e coincide, so the circle is split at the mid angle: with 0 and 360,
    // am is 180 degrees, the point opposite s.
    const bool full = std::fabs(std::fabs(endAngle - startAngle) - 360.0) < kFullCircleTolerance;
    DxfPoint m{};
    if (full) {
        const double am = (a0 + a1) / 2;
        m = {c.x + radius * std::cos(am), c.y + radius * std::sin(am), c.z};
    }
    unsigned kind = ecArcPos;  // counter-clockwise in the file's frame
    // Any extrusion whose z is below 1 maps all four points through ArbitraryAxis, and m is mapped
    // even when it is unused.
    if (extrusion.z < 1) {
        c = ArbitraryAxis(extrusion, c);
        s = ArbitraryAxis(extrusion, s);
        e = ArbitraryAxis(extrusion, e);
        m = ArbitraryAxis(extrusion, m);
        // Seen from the other side the arc turns the other way; a plane only
        // tilted towards the viewer keeps its sense.
        if (extrusion.z < 0) kind = ecArcNeg;
    }
    // The elevation comes from the mapped centre unless the import-with-zero-Z option bit is set.
    CurrentZ = DxfOptions.Bit(obImportZeroZ) ? 0.0 : c.z;
    if (full) {
        StartAt(s.x, s.y);
        ArcTo(kind, m.x, m.y, radius, c.x, c.y);
        ArcTo(kind, s.x, s.y, radius, c.x, c.y);
        return;
    }
    // A new start element is made only when the pen stands elsewhere, so an arc that continues the
    // previous element stays in its contour.
    if (PenDiffers(s.x, s.y)) StartAt(s.x, s.y);
    ArcTo(kind, e.x, e.y, radius, c.x, c.y);
}

// Two negative-sense half arcs run from the top point through the bottom and back to the top. A
// negative extrusion mirrors only the centre's x; no other extrusion mapping is applied here.
void DxfImport::ReadCircle() {
    double radius = 0.0;
    while (ReadGroup() && code != 0) {
        if (code == 40) radius = real38to49;
    }
    StampElevation();
    double cx = p[0].x;
    const double cy = p[0].y;
    if (extrusion.z < 0) cx = -cx;
    StartAt(cx, cy + radius);
    ArcTo(ecArcNeg, cx, cy - radius, radius, cx, cy);
    ArcTo(ecArcNeg, cx, cy + radius, radius, cx, cy);
}

// Adds a start element directly instead of calling StartAt, and adds nothing when the pen already
// stands at the point.
void DxfImport::ReadPoint() {
    while (ReadGroup() && code != 0) {
    }
    const double x = p[0].x, y = p[0].y;
    if (!PenDiffers(x, y)) return;
    // A drill point: one start element, no layer class or correction.
    const long double k = InchUnits ? kMillimetresPerInch : 1.0L;
    TTempElement e{};
    e.Kind = ecStart;
    e.X = x * k;
    e.Y = -y * k;
    e.Z = CurrentZ;
    if (ForcedDepthWord == kForcedDepthActive) {
        e.Z = ForcedDepth;
        e.Kind = WithClass(e.Kind, clsForcedDepth);
    }
    e.SetColorIndex(CurrentColorIndex);
    CurrentContourStart = AppendElement(CurrentListHead, CurrentListTail, e);
    // The pen keeps the file's unscaled coordinates, which are the ones PenDiffers compares.
    penX = x;
    penY = y;
}

}  // namespace kvd::dxf
