#include "base/appender.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "base/arcs.h"
#include "base/element_list.h"
#include "base/geometry.h"

namespace kvd {

TTempElement* CurrentListHead = nullptr;
TTempElement* CurrentListTail = nullptr;
TTempElement* CurrentContourStart = nullptr;
std::uint8_t CurrentColorIndex = 0;
std::uint8_t CurrentLayerMode = lmNone;
Real48 CurrentZ;
std::uint16_t ForcedDepthWord = 0;
float ForcedDepth = 0.0f;
bool InchUnits = false;
bool KeepY = false;
bool CorrectionActive = false;
Real48 CorrectionValue;
bool ElevationActive = false;
Real48 ElevationValue;
bool InclinationActive = false;
Real48 InclinationValue;
std::uint8_t MarkingTextSlot = 0;
std::uint8_t MarkingTextExtra = 0;
TInsertTransform InsertTransform;

namespace {
constexpr long double kMillimetresPerInch = 25.4L;
}

void ResetInsertTransform() { InsertTransform = TInsertTransform{}; }

void ResetAppenderState() {
    CurrentListHead = nullptr;
    CurrentListTail = nullptr;
    CurrentContourStart = nullptr;
    CurrentColorIndex = 0;
    CurrentLayerMode = lmNone;
    CurrentZ = 0.0L;
    ForcedDepthWord = 0;
    ForcedDepth = 0.0f;
    InchUnits = false;
    KeepY = false;
    CorrectionActive = false;
    CorrectionValue = 0.0L;
    ElevationActive = false;
    ElevationValue = 0.0L;
    InclinationActive = false;
    InclinationValue = 0.0L;
    MarkingTextSlot = 0;
    MarkingTextExtra = 0;
    ResetInsertTransform();
}

void ApplyInsertTransform(long double& x, long double& y) {
    const TInsertTransform& t = InsertTransform;
    // Most elements come without rotation; cos 0 and sin 0 are exact, so the
    // short way gives the same values.
    long double c = 1.0L, s = 0.0L;
    if (!t.Rotation.IsZero()) {
        const long double theta = t.Rotation.ToLongDouble() * kPi / 180.0L;
        c = std::cos(theta);
        s = std::sin(theta);
    }
    const long double nx = t.ScaleX.ToLongDouble() * (t.OffsetX.ToLongDouble() + x * c - y * s);
    const long double ny = t.ScaleY.ToLongDouble() * (t.OffsetY.ToLongDouble() + x * s + y * c);
    x = nx;
    y = ny;
}

namespace {

// Byte equality of two small records, in word-sized pieces the compiler
// keeps inline (a library memcmp call per element costs more than the test).
template <std::size_t N>
inline bool SameBytes(const void* a, const void* b) {
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    std::uint64_t diff = 0;
    std::size_t i = 0;
    for (; i + 8 <= N; i += 8) {
        std::uint64_t wa, wb;
        std::memcpy(&wa, pa + i, 8);
        std::memcpy(&wb, pb + i, 8);
        diff |= wa ^ wb;
    }
    if constexpr (N % 8 >= 4) {
        std::uint32_t wa, wb;
        std::memcpy(&wa, pa + i, 4);
        std::memcpy(&wb, pb + i, 4);
        diff |= wa ^ wb;
        i += 4;
    }
    for (; i < N; ++i) diff |= static_cast<std::uint64_t>(pa[i] ^ pb[i]);
    return diff == 0;
}

bool InsertTransformIsIdentity() {
    // Identity: offsets and rotation 0, scales exactly 1.
    static const TInsertTransform identity{};
    return SameBytes<sizeof identity>(&InsertTransform, &identity);
}



void ApplyLayerMode(TTempElement& e) {
    switch (CurrentLayerMode) {
        case lmNonWorkable:
            e.Kind = static_cast<std::uint16_t>(WithClass(e.Kind, clsNonWorkable) & ~kfWorkable);
            break;
        case lmOrdinary:
            e.Kind |= kfWorkable;
            break;
        case lmSlabContour:
            e.Kind = static_cast<std::uint16_t>((e.Kind & ~kfWorkable) | kfSlabContour);
            break;
        default:
            e.Kind = static_cast<std::uint16_t>(e.Kind & ~(kfWorkable | kfSlabContour));
            break;
    }
}

void ExtendTransformed(long double x, long double y) {
    ApplyInsertTransform(x, y);
    ExtendExtents(static_cast<double>(x), static_cast<double>(y));
}

// True when the direction (dx, dy) lies on the arc from direction a to
// direction b about its centre, turning counter-clockwise (code 2) or
// clockwise (code 3), ends included. `major` tells an arc beyond a half turn.
inline bool ArcCoversDirection(bool clockwise, bool major, double ax, double ay, double bx, double by, double dx,
                               double dy) {
    // Counter-clockwise from a to d and from d to b; a clockwise arc is the
    // counter-clockwise one from b to a.
    if (clockwise) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const double ad = ax * dy - ay * dx;  // >= 0: d lies counter-clockwise of a
    const double db = dx * by - dy * bx;  // >= 0: b lies counter-clockwise of d
    if (!major) return ad >= 0.0 && db >= 0.0;
    return ad >= 0.0 || db >= 0.0;
}

// DrawingExtents as doubles, kept beside it: a point inside the box it
// already holds changes nothing, and most arc corners are inside.
struct ExtentsShadow {
    TDrawingExtents seen{};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool valid = false;
} g_shadow;

// Grows the extents by two points (an arc's extreme corners).
void ExtendExtentsFast(double x1, double y1, double x2, double y2) {
    ExtentsShadow& s = g_shadow;
    if (!s.valid || !SameBytes<sizeof s.seen>(&s.seen, &DrawingExtents)) {
        s.seen = DrawingExtents;
        s.minX = DrawingExtents.MinX.ToDouble();
        s.minY = DrawingExtents.MinY.ToDouble();
        s.maxX = DrawingExtents.MaxX.ToDouble();
        s.maxY = DrawingExtents.MaxY.ToDouble();
        s.valid = true;
    }
    const auto inside = [&s](double x, double y) {
        return s.seen.Set && x >= s.minX && x <= s.maxX && y >= s.minY && y <= s.maxY;
    };
    const bool firstInside = inside(x1, y1);
    const bool secondInside = inside(x2, y2);
    if (!firstInside) ExtendExtents(x1, y1);
    if (!secondInside) ExtendExtents(x2, y2);
}

// Bulge of an arc element, and the arc's extreme points added to the drawing
// extents. The bulge is taken in the untransformed frame, where rotation and
// offset do not change it; a mirroring insert flips the arc afterwards.
//
// This is the import's inner loop: the bulge and the quadrant tests work on
// the vectors from the centre (cross products) in double precision rather
// than on angles, which gives the bulge of BulgeFromCentre (to the 39 bits a
// record keeps) without its trigonometry.
// Inlined into both entries: as a call it costs the general entry more than
// the arc work saves.
[[gnu::always_inline]] inline void StampArc(TTempElement& e, double r, double cx, double cy, double prevX,
                                            double prevY, bool identity) {
    const unsigned code = KindCode(e.Kind);
    const double x1 = e.X.ToDouble(), y1 = e.Y.ToDouble();
    double bx1 = x1, by1 = y1, bx2 = x1, by2 = y1;
    const double chx = x1 - prevX, chy = y1 - prevY;
    const double c = std::sqrt(chx * chx + chy * chy);
    if (c > 0.0) {
        const double ax = prevX - cx, ay = prevY - cy;  // centre to start
        const double ex = x1 - cx, ey = y1 - cy;        // centre to end
        const double rr = std::sqrt(ex * ex + ey * ey);
        double t = c / 2.0;
        const double u = std::sqrt((t + rr) * std::fabs(rr - t));
        const bool clockwise = code == ecArcPos;
        if (!clockwise) t = -t;
        // Sweep beyond a half turn: the end lies clockwise of the start for a
        // counter-clockwise arc (and the other way round); opposite points
        // make a half turn.
        const double cross = ax * ey - ay * ex;
        const bool major = clockwise ? cross >= 0.0 : cross <= 0.0;
        double b;
        if (major) b = (rr + u) / t;
        else if (rr >= std::fabs(t)) b = t / (rr + u);
        else b = (rr - u) / t;
        e.Bulge = Real48::FromDouble(b);
        CurrentBulge = e.Bulge;
        const double ra = std::fabs(r);
        if (ArcCoversDirection(clockwise, major, ax, ay, ex, ey, -1.0, 0.0)) bx1 = cx - ra;
        if (ArcCoversDirection(clockwise, major, ax, ay, ex, ey, 1.0, 0.0)) bx2 = cx + ra;
        if (ArcCoversDirection(clockwise, major, ax, ay, ex, ey, 0.0, 1.0)) by1 = cy + ra;
        if (ArcCoversDirection(clockwise, major, ax, ay, ex, ey, 0.0, -1.0)) by2 = cy - ra;
    } else {
        e.Bulge = 0.0L;
        CurrentBulge = 0.0L;
    }
    if (identity) {
        ExtendExtentsFast(bx1, by1, bx2, by2);
        return;
    }
    ExtendTransformed(bx1, by1);
    ExtendTransformed(bx2, by2);
    if (InsertTransform.ScaleX.ToLongDouble() * InsertTransform.ScaleY.ToLongDouble() < 0.0L) {
        // Only the element code turns (2 <-> 3); class and flag bits stay.
        e.Bulge = -e.Bulge.ToLongDouble();
        e.Kind = static_cast<std::uint16_t>((e.Kind & ~0xFu) | (5u - code));
    }
}

// The machining values every geometric record takes.
inline void StampMachining(TTempElement& e) {
    if (CorrectionActive) e.Correction = static_cast<float>(CorrectionValue.ToLongDouble());
    if (ElevationActive) e.Inclination = static_cast<float>(ElevationValue.ToLongDouble());
    if (InclinationActive) e.Inclination = static_cast<float>(InclinationValue.ToLongDouble());
}

void StampGeometric(TTempElement& e, long double r, long double cx, long double cy, long double prevX,
                    long double prevY) {
    ApplyLayerMode(e);
    const bool identity = InsertTransformIsIdentity();
    // The arc work is done in double precision, whatever the caller's values.
    if (IsArcCode(KindCode(e.Kind)))
        StampArc(e, static_cast<double>(r), static_cast<double>(cx), static_cast<double>(cy),
                 static_cast<double>(prevX), static_cast<double>(prevY), identity);
    // The identity gives back the stored values exactly; skip the round trip.
    if (!identity) {
        long double x = e.X, y = e.Y;
        ApplyInsertTransform(x, y);
        e.X = x;
        e.Y = y;
    }
    StampMachining(e);
}

// Links a built record at the end of the current list and stamps a start
// element with the contour's colour and forced depth.
inline TTempElement* LinkElement(TTempElement& e) {
    TTempElement* added = &e;
    if (CurrentListHead == nullptr) {
        CurrentListHead = added;
        added->Prev = nullptr;
    } else {
        CurrentListTail->Next = added;
        added->Prev = CurrentListTail;
    }
    added->Next = nullptr;
    CurrentListTail = added;
    if (KindCode(added->Kind) == ecStart) {
        CurrentContourStart = added;
        added->SetColorIndex(CurrentColorIndex);
        if (ForcedDepthWord == kForcedDepthActive) {
            added->Z = ForcedDepth;
            added->Kind = static_cast<std::uint16_t>((added->Kind & 0xFu) | (clsForcedDepth << 4));
        }
    }
    return added;
}

}  // namespace

TTempElement* AddElement(std::uint16_t kind, long double x, long double y, long double r, long double cx,
                         long double cy, long double prevX, long double prevY) {
    // Built in place in its (zero-filled) block and linked at the end: the
    // same as appending a copy of a zeroed element, without the copy.
    TTempElement& e = *NewElement();
    if (InchUnits && kind != rkMarkingName && kind != rkText) {
        x *= kMillimetresPerInch;
        y *= kMillimetresPerInch;
        r *= kMillimetresPerInch;
        cx *= kMillimetresPerInch;
        cy *= kMillimetresPerInch;
        prevX *= kMillimetresPerInch;
        prevY *= kMillimetresPerInch;
    }
    if (kind < 10 && !KeepY) {
        prevY = -prevY;
        cy = -cy;
        y = -y;
    }
    e.X = x;
    e.Y = y;
    e.Z = CurrentZ;
    e.Kind = kind;

    if (kind == rkMarkingName || kind == rkText) {
        e.Bulge = r;
        e.Correction = static_cast<float>(cx);
        e.Inclination = static_cast<float>(cy);
        e.Aux = static_cast<float>(prevX);
        e.Z = prevY;
        if (kind == rkMarkingName) {
            e.Slot = MarkingTextSlot;
            e.Extra51 = MarkingTextExtra;
        } else {
            e.Correction = CurrentLayerMode > 0 ? 1.0f : 0.0f;
        }
    } else if (kind == rkMarking) {
        e.Z = r;
        e.Correction = static_cast<float>(cx);
        e.Inclination = static_cast<float>(cy);
        e.Aux = static_cast<float>(prevX);
        e.Bulge = prevY;
    } else if (!IsNonGeometricKind(kind)) {
        StampGeometric(e, r, cx, cy, prevX, prevY);
    }
    // Other non-geometric kinds (continuations, closing record) keep X, Y
    // and Z as given: a layer class or transform would make them something else.

    TTempElement* added = LinkElement(e);
    if (kind == rkMarkingName) ResetInsertTransform();
    return added;
}

TTempElement* AddElementFromDoubles(std::uint16_t kind, double x, double y, double r, double cx, double cy,
                                    double prevX, double prevY) {
    // Inches and insert transforms are worked in long double; texts and the
    // other non-geometric kinds fill their fields the general way, and kinds
    // with class bits (16 and up) keep their Y as given there.
    if (InchUnits || kind >= 16 || KindCode(kind) >= 9 || !InsertTransformIsIdentity())
        return AddElement(kind, x, y, r, cx, cy, prevX, prevY);
    // A double is exactly a long double, and its 6-byte rounding is the same
    // from either: the record comes out as AddElement makes it.
    TTempElement& e = *NewElement();
    if (!KeepY) {
        prevY = -prevY;
        cy = -cy;
        y = -y;
    }
    e.X = Real48::FromDouble(x);
    e.Y = Real48::FromDouble(y);
    e.Z = CurrentZ;
    e.Kind = kind;
    ApplyLayerMode(e);
    if (IsArcCode(KindCode(e.Kind))) StampArc(e, r, cx, cy, prevX, prevY, true);
    StampMachining(e);
    return LinkElement(e);
}

}  // namespace kvd
