#include "exchange/dxf_writer_entities.h"

#include <cmath>
#include <string>
#include <vector>

#include "exchange/dxf_arc_geometry.h"
#include "exchange/dxf_writer_skeleton.h"

namespace kvd::dxf {

namespace {

constexpr double kDegreesPerRadian = 57.295779513082320876798154814105;

// One point of a contour in record coordinates, with the code and the
// bulge magnitude of the segment that ends there.
struct Vertex {
    double x, y, z;
    unsigned code;
    double bulge;  // |Bulge| for arcs
};

double AngleDegrees(double dy, double dx) {
    double a = std::atan2(dy, dx) * kDegreesPerRadian;
    if (a < 0) a += 360.0;
    return a;
}

}  // namespace

struct DxfEntityWriter::Impl {
    DxfOutBuffer& out;
    DxfEntityOptions o;
    std::uint64_t nextHandle = kFirstEntityHandle;
    std::string layerNames[256];
    std::vector<Vertex> v;  // the contour being written
    const TTempElement* start = nullptr;
    std::string layer;

    Impl(DxfOutBuffer& b, const DxfEntityOptions& opt) : out(b), o(opt) {
        for (int c = 0; c < 256; ++c) layerNames[c] = ColourLayerName(static_cast<std::uint8_t>(c));
    }

    void Handle() {
        out.Group("  5", std::to_string(nextHandle));
        ++nextHandle;
    }

    // File coordinates: X, -Y, -Z of the record.
    void Point(const Vertex& p, const char* cx, const char* cy, const char* cz) {
        out.GroupReal(cx, p.x);
        out.GroupReal(cy, -p.y);
        out.GroupReal(cz, o.zeroZ ? 0.0 : -p.z);
    }

    // A segment's signed bulge in the file: the sign comes from the code
    // (code 3 turns counter-clockwise in the file), whatever sign the
    // record's bulge has.
    static double FileBulge(const Vertex& p) { return p.code == ecArcPos ? p.bulge : -p.bulge; }
    static bool HasBulge(const Vertex& p) { return IsArcCode(p.code) && p.bulge != 0; }

    void Contours(const TTempElement* head, const WorkPlaneFilter* filter) {
        start = nullptr;
        for (const TTempElement* e = head; e; e = e->Next) {
            if (!IsWrittenGeometry(e->Kind)) continue;
            const unsigned code = KindCode(e->Kind);
            if (code == ecStart) {
                Flush(filter);
                start = e;
            } else if (!start) {
                continue;  // no start point to draw from
            }
            v.push_back(Vertex{e->X.ToDouble(), e->Y.ToDouble(), e->Z.ToDouble(), code,
                               IsArcCode(code) ? std::fabs(e->Bulge.ToDouble()) : 0.0});
        }
        Flush(filter);
    }

    void Flush(const WorkPlaneFilter* filter) {
        if (!start) return;
        if (!filter || !filter->Skips(start->Param)) {
            const unsigned cls = KindClass(start->Kind);
            if (o.classLayers && cls == clsSuctionCup) layer = kCupsLayerName;
            else if (o.classLayers && cls == clsStopper) layer = kStopperLayerName;
            else layer = layerNames[start->ColorIndex()];
            // A polyline of one vertex draws nothing in other programs: a
            // contour without segments is a POINT in every flavour.
            if (v.size() == 1) Point(v[0]);
            else switch (o.flavour) {
            case DxfFlavour::Lightweight: LwPolyline(); break;
            case DxfFlavour::Natural: NaturalPolyline(); break;
            case DxfFlavour::Plain: PlainContour(); break;
            }
        }
        v.clear();
        start = nullptr;
    }

    void LwPolyline() {
        out.Group("  0", "LWPOLYLINE");
        Handle();
        out.Group("100", "AcDbEntity");
        out.Group("  8", layer);
        out.Group("100", "AcDbPolyline");
        out.GroupInt(" 90", static_cast<std::int64_t>(v.size()), 0);
        out.Group(" 70", "     0");
        out.Group(" 43", "0.0");
        for (const Vertex& p : v) {
            // The bulge of the segment ending here belongs to the vertex before.
            if (HasBulge(p)) out.GroupReal(" 42", FileBulge(p));
            Point(p, " 10", " 20", " 30");
        }
    }

    void PolylineHeader(bool plain) {
        out.Group("  0", "POLYLINE");
        if (!plain) out.Group("100", "AcDbEntity");
        out.Group("  8", layer);
        if (!plain) out.Group("100", "AcDb2dPolyline");
        out.Group("  8", layer);
        out.Group(" 66", "     1");
        out.Group(" 10", "0.0");
        out.Group(" 20", "0.0");
        out.Group(" 30", "0.0");
        if (plain) out.Group(" 70", "8");
    }

    void SeqEnd() {
        out.Group("  0", "SEQEND");
        out.Group("  8", "0");
    }

    void NaturalPolyline() {
        PolylineHeader(false);
        for (const Vertex& p : v) {
            if (HasBulge(p)) out.GroupReal(" 42", FileBulge(p));
            out.Group("  0", "VERTEX");
            out.Group("  8", layer);
            Point(p, " 10", " 20", " 30");
        }
        SeqEnd();
    }

    // The plain flavour has no bulges: every arc becomes an ARC entity of its
    // own, and the straight runs between arcs POINT, LINE or POLYLINE.
    void PlainContour() {
        std::size_t runStart = 0;  // index of the vertex the current straight run starts at
        for (std::size_t i = 1; i < v.size(); ++i) {
            if (!IsArcCode(v[i].code)) continue;
            DxfArc a;
            if (!ArcFromBulge(a, v[i].code, v[i].bulge, v[i - 1].x, v[i - 1].y, v[i].x, v[i].y)) continue;
            PlainRun(runStart, i - 1);
            PlainArc(v[i - 1], v[i], a);
            runStart = i;
        }
        PlainRun(runStart, v.size() - 1);
    }

    // The straight segments from vertex `first` to vertex `last`.
    void PlainRun(std::size_t first, std::size_t last) {
        if (last <= first) return;
        if (last == first + 1) {
            out.Group("  0", "LINE");
            out.Group("  8", layer);
            out.Group(" 39", "0.0");
            Point(v[first], " 10", " 20", " 30");
            Point(v[last], " 11", " 21", " 31");
            out.Group(" 62", "256");
            return;
        }
        PolylineHeader(true);
        for (std::size_t i = first; i <= last; ++i) {
            out.Group("  0", "VERTEX");
            out.Group("  8", layer);
            Point(v[i], " 10", " 20", " 30");
            out.Group(" 70", "32");
        }
        SeqEnd();
    }

    void Point(const Vertex& p) {
        out.Group("  0", "POINT");
        if (o.flavour == DxfFlavour::Lightweight) {
            Handle();
            out.Group("100", "AcDbEntity");
            out.Group("  8", layer);
            out.Group("100", "AcDbPoint");
        } else {
            out.Group("  8", layer);
            out.Group(" 39", "0.0");
        }
        Point(p, " 10", " 20", " 30");
    }

    void PlainArc(const Vertex& from, const Vertex& to, const DxfArc& a) {
        out.Group("  0", "ARC");
        out.Group("  8", layer);
        out.Group(" 39", "0.0");
        out.GroupReal(" 10", a.cx);
        out.GroupReal(" 20", -a.cy);
        out.GroupReal(" 30", o.zeroZ ? 0.0 : -from.z);
        out.GroupReal(" 40", a.r);
        // Angles in the file's orientation; an ARC runs counter-clockwise
        // there, which is the sense of code 3, so code 2 runs from its end.
        double a0 = AngleDegrees(-(from.y - a.cy), from.x - a.cx);
        double a1 = AngleDegrees(-(to.y - a.cy), to.x - a.cx);
        if (to.code == ecArcNeg) std::swap(a0, a1);
        out.GroupReal(" 50", a0);
        out.GroupReal(" 51", a1);
        out.Group(" 62", "256");
    }

    void Text(const DxfTextItem& t) {
        out.Group("0", "TEXT");
        Handle();
        // Owner: the model space's block record, which only the lightweight
        // flavour's tables hold.
        if (o.flavour == DxfFlavour::Lightweight) out.Group("330", "18");
        out.Group("100", "AcDbEntity");
        out.Group("67", "0");
        out.Group("8", "0");
        out.Group("62", "256");
        out.Group("6", "ByLayer");
        out.Group("370", "-1");
        out.Group("48", "1.0");
        out.Group("60", "0");
        out.Group("100", "AcDbText");
        out.Group("1", t.text);
        out.GroupReal("10", t.x, kDxfTextDecimals);
        out.GroupReal("20", -t.y, kDxfTextDecimals);
        out.Group("30", "0.0");
        out.GroupReal("40", t.height, kDxfTextDecimals);
        out.Group("41", "1.0");
        out.GroupReal("50", t.rotation, kDxfTextDecimals);
        out.Group("51", "0.0");
        out.Group("7", "Standard");
        out.GroupReal("11", t.x, kDxfTextDecimals);
        out.GroupReal("21", -t.y, kDxfTextDecimals);
        out.Group("31", "0.0");
        out.Group("210", "0.0");
        out.Group("220", "0.0");
        out.Group("230", "1.0");
        out.Group("72", "0");
        out.Group("100", "AcDbText");
        out.Group("73", "0");
    }
};

DxfEntityWriter::DxfEntityWriter(DxfOutBuffer& out, const DxfEntityOptions& options)
    : impl_(new Impl(out, options)) {}
DxfEntityWriter::~DxfEntityWriter() { delete impl_; }

void DxfEntityWriter::WriteContours(const TTempElement* head, const WorkPlaneFilter* filter) {
    impl_->Contours(head, filter);
}

void DxfEntityWriter::WriteTexts(const DxfDrawingSummary& s) {
    for (const DxfTextItem& t : s.texts) impl_->Text(t);
}

}  // namespace kvd::dxf
