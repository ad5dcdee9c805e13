// Host drawing files (".ZW7"): an element list saved as it is in memory,
// behind a header that gives the element count and the drawing's extents,
// so that a drawing can be measured without reading its elements.
// The layout is described in docs/formats.md.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/owned_element_list.h"
#include "kvd/element.h"

namespace kvd::files {

// Box of a drawing in record coordinates (millimetres, Y as the records hold it).
struct DrawingBox {
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    bool Set = false;  // false for a drawing without a contour (no start element)

    double Width() const { return Set ? MaxX - MinX : 0.0; }
    double Height() const { return Set ? MaxY - MinY : 0.0; }
};

struct HostDrawingHeader {
    std::uint32_t ElementCount = 0;
    DrawingBox Extents;
};

struct HostDrawing {
    HostDrawingHeader Header;
    OwnedElementList Elements;  // in file order; links rebuilt, Link field 0
};

inline constexpr char kHostDrawingMagic[8] = {'K', 'V', 'D', 'Z', 'W', '7', '\r', '\n'};
inline constexpr std::uint16_t kHostDrawingVersion = 1;
inline constexpr std::size_t kHostDrawingHeaderSize = 64;
// Bytes 0..51 of the element record: everything but the run-time links.
inline constexpr std::size_t kHostDrawingRecordSize = 52;

// Extents of a list as the writer stores them: the box of every contour,
// arcs included (ContourListExtents); Set is false without a start element.
DrawingBox MeasureElementList(const TTempElement* head);

// The file image of a list (header and records).
std::vector<std::uint8_t> EncodeHostDrawing(const TTempElement* head);
// Writes the list to `path` through a temporary file renamed over the old
// one. Throws kvd::Error naming the file when it cannot be written; the old
// file is then left whole.
void WriteHostDrawing(const std::string& path, const TTempElement* head);

// Reads a file image. Throws kvd::Error naming `fileName` and the offset of
// the first bad byte for a wrong magic, an unknown version, a header or
// record size it cannot use, counts that reach past the end, bytes after
// the last record, or extents that are not finite numbers.
HostDrawing DecodeHostDrawing(const std::uint8_t* data, std::size_t size, const std::string& fileName);
HostDrawing ReadHostDrawing(const std::string& path);

// Only the header (count and extents), after the same checks of the sizes;
// for measuring a drawing without building its list.
HostDrawingHeader DecodeHostDrawingHeader(const std::uint8_t* data, std::size_t size, const std::string& fileName);
HostDrawingHeader ReadHostDrawingHeader(const std::string& path);

}  // namespace kvd::files
