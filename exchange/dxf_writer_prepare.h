// The first pass of the DXF export: which flavour, which layers, which texts
// and how far the drawing reaches, before a line is written.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kvd/element.h"

namespace kvd::dxf {

enum class DxfFlavour {
    Lightweight,  // "AC1014", contours as LWPOLYLINE, the full skeleton with handles
    Natural,      // "AC1018", contours as POLYLINE with 2D vertices
    Plain,        // "AC1006", POINT, LINE, ARC or 3D POLYLINE
};

// Caller flag bit 0 or option bit 1: lightweight; else option bit 4: natural; else plain.
DxfFlavour ChooseDxfFlavour(std::uint16_t callerFlags, std::uint32_t optionBits);
const char* DxfVersionOf(DxfFlavour f);

struct DxfTextItem {
    std::string text;  // Windows-1252, at most 255 characters
    double x = 0, y = 0;  // record coordinates
    double height = 0;
    double rotation = 0;  // degrees
};

// The contours of list A's items that the work-plane export leaves out: an
// item whose 16-bit value at offset 2 equals a start element's Param, or any
// item that begins with four zero bytes (then every contour). Items are
// linked through a 32-bit pointer at offset 76.
class WorkPlaneFilter {
public:
    explicit WorkPlaneFilter(const void* listA);
    bool Skips(std::uint16_t param) const { return all_ || ((params_[param >> 6] >> (param & 63)) & 1u); }

private:
    std::array<std::uint64_t, 1024> params_{};
    bool all_ = false;
};

struct DxfDrawingSummary {
    DxfFlavour flavour = DxfFlavour::Plain;
    std::vector<std::uint8_t> colourLayers;  // colour indexes in order of first appearance
    bool cupsLayer = false;     // class 6 contours on a layer of their own (option bit 9)
    bool stopperLayer = false;  // class 13 contours likewise
    std::vector<DxfTextItem> texts;
    bool hasExtents = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;  // record coordinates
    std::size_t geometricElements = 0;
    std::size_t writtenContours = 0;  // contours that become an entity with a handle (lightweight)
    std::size_t orphanSegments = 0;   // segments before the first contour start: not written
    bool incompleteText = false;      // the list ended inside a text's records
};

// Walks the drawing (and list C for the work-plane export).
DxfDrawingSummary SummariseDrawing(const TTempElement* drawing, const TTempElement* listC,
                                   const WorkPlaneFilter* filter, DxfFlavour flavour, bool classLayers);

// True for the records the export writes as geometry: contour starts,
// lines, arcs and the spline codes 4 to 6.
inline bool IsWrittenGeometry(std::uint16_t kind) { return KindCode(kind) <= 6 && !IsNonGeometricKind(kind); }

}  // namespace kvd::dxf
