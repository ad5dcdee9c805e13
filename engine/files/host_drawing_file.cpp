/*
 * Writes and reads drawing files made of a fixed header followed by one fixed-size record per
 * element. ReadHeader is the single validator: it checks the magic, version, sizes and extents,
 * then requires that the bytes after the header equal exactly count × record size. Decoding relies
 * on that check before copying records out of memory. ReadHostDrawing reads only the start of the
 * file first, so a file of another kind is refused before the rest is loaded.
 */
#include "engine/files/host_drawing_file.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/contour_extents.h"
#include "base/streams.h"
#include "engine/files/file_bytes.h"
#include "kvd/error.h"

namespace kvd::files {

namespace {

constexpr std::uint16_t kFlagExtentsSet = 1;

// Checks the fixed part of the header and leaves the reader at the first record.
HostDrawingHeader ReadHeader(ByteReader& r, std::size_t& recordSize) {
    char magic[8];
    if (r.Size() < sizeof magic) r.Fail("too short for a drawing file");
    r.Bytes(magic, sizeof magic);
    // The wrong-magic error points at offset 0, where the magic starts.
    if (std::memcmp(magic, kHostDrawingMagic, sizeof magic) != 0) r.FailAt(0, "not a drawing file (wrong magic)");
    const std::size_t versionAt = r.Offset();
    const std::uint16_t version = r.U16();
    if (version != kHostDrawingVersion) {
        r.FailAt(versionAt, "drawing file version " + std::to_string(version) + " is not supported");
    }
    const std::size_t headerSizeAt = r.Offset();
    const std::uint16_t headerSize = r.U16();
    if (headerSize < kHostDrawingHeaderSize) {
        r.FailAt(headerSizeAt, "header size " + std::to_string(headerSize) + " is below " +
                                   std::to_string(kHostDrawingHeaderSize));
    }
    const std::size_t recordSizeAt = r.Offset();
    // The record size can exceed the known size; the extra bytes of each record are skipped on
    // decode.
    recordSize = r.U16();
    if (recordSize < kHostDrawingRecordSize) {
        r.FailAt(recordSizeAt, "element record size " + std::to_string(recordSize) + " is below " +
                                   std::to_string(kHostDrawingRecordSize));
    }
    const std::uint16_t flags = r.U16();
    const std::size_t countAt = r.Offset();
    HostDrawingHeader h;
    h.ElementCount = r.U32();
    r.U32();  // reserved
    const std::size_t extentsAt = r.Offset();
    h.Extents.MinX = r.F64();
    h.Extents.MinY = r.F64();
    h.Extents.MaxX = r.F64();
    h.Extents.MaxY = r.F64();
    h.Extents.Set = (flags & kFlagExtentsSet) != 0;
    if (h.Extents.Set) {
        const DrawingBox& b = h.Extents;
        if (!std::isfinite(b.MinX) || !std::isfinite(b.MinY) || !std::isfinite(b.MaxX) || !std::isfinite(b.MaxY) ||
            b.MinX > b.MaxX || b.MinY > b.MaxY) {
            r.FailAt(extentsAt, "the extents are not a box of finite numbers");
        }
    } else {
        // When the extents flag is unset, the stored numbers are ignored and an unset box is
        // returned.
        h.Extents = DrawingBox{};
    }
    // Compared against the whole file, not the bytes in memory, so a header-only read can check it
    // as well.
    if (headerSize > r.FileSize()) r.FailAt(headerSizeAt, "header size " + std::to_string(headerSize) + " reaches past the end of the file");
    r.SeekTo(headerSize);

    // 64-bit products: a 32-bit count times a 16-bit size cannot overflow.
    const std::uint64_t needed = std::uint64_t{h.ElementCount} * recordSize;
    const std::uint64_t left = r.FileRemaining();
    if (needed > left) {
        r.FailAt(countAt, std::to_string(h.ElementCount) + " elements need " + std::to_string(needed) +
                              " bytes after the header, the file has " + std::to_string(left));
    }
    if (needed < left) {
        // Trailing bytes are refused too. With 3 records of 100 bytes and 310 bytes left, the
        // error reports 10 extra bytes at headerSize + 300.
        r.FailAt(headerSize + needed, std::to_string(left - needed) + " bytes after the last element");
    }
    return h;
}

}  // namespace

DrawingBox MeasureElementList(const TTempElement* head) {
    // Min starts above max, so a list with no contour leaves min.X > max.X, and an unset box is
    // returned.
    constexpr long double big = std::numeric_limits<double>::max();
    TRealPoint3 min, max;
    min.X = big;
    min.Y = big;
    max.X = -big;
    max.Y = -big;
    ContourListExtents(const_cast<TTempElement*>(head), min, max);
    DrawingBox b;
    if (min.X.ToLongDouble() > max.X.ToLongDouble()) return b;  // no contour
    b.MinX = min.X.ToDouble();
    b.MinY = min.Y.ToDouble();
    b.MaxX = max.X.ToDouble();
    b.MaxY = max.Y.ToDouble();
    b.Set = true;
    return b;
}

std::vector<std::uint8_t> EncodeHostDrawing(const TTempElement* head) {
    const std::size_t count = ElementCount(head);
    if (count > std::numeric_limits<std::uint32_t>::max()) throw Error("drawing has too many elements to save");
    const DrawingBox box = MeasureElementList(head);
    ByteWriter w;
    // Reserves the whole file size up front, so writing needs one allocation.
    w.Reserve(kHostDrawingHeaderSize + count * kHostDrawingRecordSize);
    w.Bytes(kHostDrawingMagic, sizeof kHostDrawingMagic);
    w.U16(kHostDrawingVersion);
    w.U16(kHostDrawingHeaderSize);
    w.U16(kHostDrawingRecordSize);
    w.U16(box.Set ? kFlagExtentsSet : 0);
    w.U32(static_cast<std::uint32_t>(count));
    w.U32(0);
    w.F64(box.MinX);
    w.F64(box.MinY);
    w.F64(box.MaxX);
    w.F64(box.MaxY);
    // Pads the fixed fields out to kHostDrawingHeaderSize, which must be at least the bytes
    // written so far.
    w.Zeros(kHostDrawingHeaderSize - w.Size());
    // Each record is stored as the first kHostDrawingRecordSize bytes of the element in memory.
    for (const TTempElement* e = head; e; e = e->Next) w.Bytes(e, kHostDrawingRecordSize);
    return std::move(w.Buffer());
}

void WriteHostDrawing(const std::string& path, const TTempElement* head) {
    WriteFileAtomically(path, EncodeHostDrawing(head));
}

HostDrawingHeader DecodeHostDrawingHeader(const std::uint8_t* data, std::size_t size, const std::string& fileName) {
    ByteReader r(data, size, fileName);
    std::size_t recordSize = 0;
    return ReadHeader(r, recordSize);
}

HostDrawing DecodeHostDrawing(const std::uint8_t* data, std::size_t size, const std::string& fileName) {
    ByteReader r(data, size, fileName);
    std::size_t recordSize = 0;
    HostDrawing d;
    d.Header = ReadHeader(r, recordSize);
    for (std::uint32_t i = 0; i < d.Header.ElementCount; ++i) {
        TTempElement e{};
        // ReadHeader already proved that every record lies in memory. Only the known size is
        // copied, while the file's record size is skipped.
        std::memcpy(static_cast<void*>(&e), r.Here(), kHostDrawingRecordSize);
        r.Skip(recordSize);
        d.Elements.Append(e);
    }
    return d;
}

namespace {

// The header, checked against the file's size, from the start of the file.
HostDrawingHeader HeaderFromStart(InputFile& file, std::vector<std::uint8_t>& bytes, const std::string& path) {
    // Reads at most kHeaderReadLimit bytes, but checks the header against the full file size.
    file.ReadMore(bytes, kHeaderReadLimit);
    ByteReader r(bytes.data(), bytes.size(), path, file.Size());
    std::size_t recordSize = 0;
    return ReadHeader(r, recordSize);
}

}  // namespace

HostDrawing ReadHostDrawing(const std::string& path) {
    InputFile file(path);
    std::vector<std::uint8_t> bytes;
    HeaderFromStart(file, bytes, path);  // another kind of file is refused before the rest is read
    // Appends the rest of the file after the header bytes; the request is clamped to what is left.
    file.ReadMore(bytes, file.Size());
    return DecodeHostDrawing(bytes.data(), bytes.size(), path);
}

HostDrawingHeader ReadHostDrawingHeader(const std::string& path) {
    InputFile file(path);
    std::vector<std::uint8_t> bytes;
    return HeaderFromStart(file, bytes, path);
}

}  // namespace kvd::files
