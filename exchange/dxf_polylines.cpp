// LWPOLYLINE, and POLYLINE with its VERTEX entities up to SEQEND.
#include <cmath>
#include <vector>

#include "base/appender.h"
#include "exchange/dxf_options.h"
#include "exchange/dxf_reader.h"

namespace kvd::dxf {

namespace {
struct Vertex {
    double x, y, bulge;
};
}  // namespace

void DxfImport::ReadLwPolyline() {
    // The extrusion comes after the vertices, so they are kept until the end.
    static thread_local std::vector<Vertex> vertices;
    vertices.clear();
    std::int64_t flags = 0;
    while (ReadGroup() && code != 0) {
        switch (code) {
            case 10: vertices.push_back({p[0].x, 0.0, 0.0}); break;
            case 20:
                if (!vertices.empty()) vertices.back().y = p[0].y;
                break;
            case 42:
                if (!vertices.empty()) vertices.back().bulge = real38to49;
                break;
            case 70: flags = int70; break;
            default: break;
        }
    }
    if (vertices.empty()) return;
    StampElevation();
    // Seen from below (extrusion -Z) the plane's X axis points the other way
    // and every arc turns the other way.
    const double sx = extrusion.z < 0 ? -1.0 : 1.0;
    StartAt(sx * vertices[0].x, vertices[0].y);
    for (std::size_t i = 1; i < vertices.size(); ++i)
        BulgeSegmentTo(sx * vertices[i - 1].bulge, sx * vertices[i].x, vertices[i].y);
    if ((flags & 1) && vertices.size() > 1)
        BulgeSegmentTo(sx * vertices.back().bulge, sx * vertices[0].x, vertices[0].y);
}

void DxfImport::ReadPolyline() {
    std::int64_t flags = 0;
    while (ReadGroup() && code != 0) {
        if (code == 70) flags = int70;
    }
    const DxfPoint normal = extrusion;
    const double headerElevation = elevation;
    const bool zeroZ = DxfOptions.Bit(obImportZeroZ);
    bool first = true;
    double firstX = 0, firstY = 0, firstZ = 0, prevBulge = 0;
    while (code == 0 && value == "VERTEX" && !Stopped()) {
        CheckUserAbort();
        ResetEntityState();
        elevation = headerElevation;
        double bulge = 0.0;
        std::int64_t vflags = 0;
        while (ReadGroup() && code != 0) {
            if (code == 42) bulge = real38to49;
            else if (code == 70) vflags = int70;
        }
        // Face records of a polyface mesh carry vertex numbers, not points.
        if ((vflags & 128) && !(vflags & 64)) continue;
        DxfPoint v = p[0];
        if (normal.z < 1) {
            v = ArbitraryAxis(normal, v);
            // A plane seen from below mirrors the arcs: the bulges turn sign
            // so that the arcs stay where the file puts them.
            if (normal.z < 0) bulge = -bulge;
        }
        CurrentZ = zeroZ ? 0.0 : v.z;
        StampElevation();
        if (first) {
            StartAt(v.x, v.y);
            firstX = v.x;
            firstY = v.y;
            firstZ = v.z;
            first = false;
        } else {
            BulgeSegmentTo(prevBulge, v.x, v.y);
        }
        prevBulge = bulge;
    }
    if ((flags & 1) && !first) {
        CurrentZ = zeroZ ? 0.0 : firstZ;
        BulgeSegmentTo(prevBulge, firstX, firstY);
    }
    if (code == 0 && value == "SEQEND") {
        while (ReadGroup() && code != 0) {
        }
    }
}

void DxfImport::ReadVertexAlone() {
    double bulge = 0.0;
    while (ReadGroup() && code != 0) {
        if (code == 42) bulge = real38to49;
    }
    (void)bulge;
    StampElevation();
    if (PenDiffers(p[0].x, p[0].y)) LineTo(p[0].x, p[0].y);
}

}  // namespace kvd::dxf
