/*
 * Encodes and decodes relief surfaces as a kReliefHeaderSize header (magic, version, header size,
 * vertex and triangle counts, a flags word, X size, Y size and depth) followed by vertex records
 * and then triangle records. ReadHeader is the one gate for every reader: the full decoder and
 * both header-only entry points go through it. Because of that, counts that do not exactly fill
 * the rest of the file are refused before any list is allocated. EncodeRelief applies the reader's
 * rules before writing, so a saved file reads back. ReadRelief reads only the head of a file
 * before committing to read the whole of it.
 */
#include "engine/files/relief_file.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/streams.h"
#include "engine/files/file_bytes.h"
#include "kvd/error.h"

namespace kvd::files {

namespace {

// Each vertex is three 32-bit floats and each triangle three 32-bit indexes. The encoder's loops,
// the decoder's loops and the length check in ReadHeader all rely on these twelve-byte records.
constexpr std::size_t kVertexBytes = 12;
constexpr std::size_t kTriangleBytes = 12;

// Vertices may lie this far outside the relief's box (rounding of the writer).
float Slack(float size) { return size * 1e-5f + 1e-6f; }

// Accepts finite values from -Slack(size) to size + Slack(size). For a size of 100 that is
// -0.001001 to 100.001001, and the 1e-6 term keeps a little room even for a depth of zero. NaN and
// infinities fail isfinite.
bool Inside(float v, float size) { return std::isfinite(v) && v >= -Slack(size) && v <= size + Slack(size); }

// What is wrong with a surface, or empty when the reader would take it.
std::string SizeProblem(float sizeX, float sizeY, float depth) {
    // Sizes must be above zero while the depth may be zero. NaN fails every test here, and
    // kReliefMaxSize caps all three values.
    auto ok = [](float v, bool zeroAllowed) {
        return std::isfinite(v) && (zeroAllowed ? v >= 0 : v > 0) && v <= kReliefMaxSize;
    };
    if (!ok(sizeX, false) || !ok(sizeY, false)) return "the relief's X and Y sizes must be positive, finite and at most 1000000 mm";
    if (!ok(depth, true)) return "the relief's depth must be finite, not negative and at most 1000000 mm";
    // An empty string means the sizes pass.
    return {};
}

// Checks run in file order, and each failure names the offset where the bad field starts. That is
// why each offset is saved before its field is read.
ReliefHeader ReadHeader(ByteReader& r) {
    char magic[8];
    if (r.Size() < sizeof magic) r.Fail("too short for a relief file");
    r.Bytes(magic, sizeof magic);
    if (std::memcmp(magic, kReliefMagic, sizeof magic) != 0) r.FailAt(0, "not a relief file (wrong magic)");
    const std::size_t versionAt = r.Offset();
    const std::uint16_t version = r.U16();
    if (version != kReliefVersion) r.FailAt(versionAt, "relief file version " + std::to_string(version) + " is not supported");
    const std::size_t headerSizeAt = r.Offset();
    const std::uint16_t headerSize = r.U16();
    if (headerSize < kReliefHeaderSize) {
        r.FailAt(headerSizeAt, "header size " + std::to_string(headerSize) + " is below " + std::to_string(kReliefHeaderSize));
    }
    const std::size_t countsAt = r.Offset();
    ReliefHeader h;
    h.VertexCount = r.U32();
    h.TriangleCount = r.U32();
    // The flags word is read only to move past it.
    r.U32();  // flags, none defined
    const std::size_t sizesAt = r.Offset();
    h.SizeX = r.F32();
    h.SizeY = r.F32();
    h.Depth = r.F32();
    if (std::string p = SizeProblem(h.SizeX, h.SizeY, h.Depth); !p.empty()) r.FailAt(sizesAt, p);
    // A header size above kReliefHeaderSize is accepted, and SeekTo then skips the extra header
    // bytes.
    if (headerSize > r.FileSize()) r.FailAt(headerSizeAt, "header size " + std::to_string(headerSize) + " reaches past the end of the file");
    r.SeekTo(headerSize);

    // Computed in 64 bits because the product can exceed 32 bits: 400000000 vertices alone need
    // 4800000000 bytes.
    const std::uint64_t needed = std::uint64_t{h.VertexCount} * kVertexBytes + std::uint64_t{h.TriangleCount} * kTriangleBytes;
    const std::uint64_t left = r.FileRemaining();
    if (needed > left) {
        r.FailAt(countsAt, std::to_string(h.VertexCount) + " vertices and " + std::to_string(h.TriangleCount) +
                               " triangles need " + std::to_string(needed) + " bytes after the header, the file has " +
                               std::to_string(left));
    }
    // The lists must end exactly at the end of the file. Example: a 48-byte header with 4 vertices
    // and 2 triangles needs 72 more bytes. A file of 124 bytes then fails at offset 120, reporting
    // 4 bytes after the last triangle.
    if (needed < left) r.FailAt(headerSize + needed, std::to_string(left - needed) + " bytes after the last triangle");
    // Only the vertex count is tested here; the indexes of each triangle are checked in
    // DecodeRelief.
    if (h.TriangleCount > 0 && h.VertexCount < 3) r.FailAt(countsAt, "triangles without three vertices to join");
    return h;
}

}  // namespace

// Refuses every surface the reader would refuse, in the same order of checks, before any byte is
// produced.
std::vector<std::uint8_t> EncodeRelief(const ReliefSurface& s) {
    if (std::string p = SizeProblem(s.SizeX, s.SizeY, s.Depth); !p.empty()) throw Error("cannot save relief: " + p);
    if (s.Vertices.size() > std::numeric_limits<std::uint32_t>::max() ||
        s.Triangles.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw Error("cannot save relief: too many vertices or triangles");
    }
    for (const ReliefVertex& v : s.Vertices) {
        if (!Inside(v.X, s.SizeX) || !Inside(v.Y, s.SizeY) || !Inside(v.Z, s.Depth)) {
            throw Error("cannot save relief: a vertex lies outside its size and depth");
        }
    }
    for (const ReliefTriangle& t : s.Triangles) {
        if (t.A >= s.Vertices.size() || t.B >= s.Vertices.size() || t.C >= s.Vertices.size()) {
            throw Error("cannot save relief: a triangle names a vertex that does not exist");
        }
    }
    ByteWriter w;
    // Reserves the exact final size of the image.
    w.Reserve(kReliefHeaderSize + s.Vertices.size() * kVertexBytes + s.Triangles.size() * kTriangleBytes);
    w.Bytes(kReliefMagic, sizeof kReliefMagic);
    w.U16(kReliefVersion);
    w.U16(kReliefHeaderSize);
    w.U32(static_cast<std::uint32_t>(s.Vertices.size()));
    w.U32(static_cast<std::uint32_t>(s.Triangles.size()));
    w.U32(0);
    w.F32(s.SizeX);
    w.F32(s.SizeY);
    w.F32(s.Depth);
    // The fields end at byte 36, so twelve zero bytes pad the header out to kReliefHeaderSize.
    w.Zeros(kReliefHeaderSize - w.Size());
    for (const ReliefVertex& v : s.Vertices) {
        w.F32(v.X);
        w.F32(v.Y);
        w.F32(v.Z);
    }
    for (const ReliefTriangle& t : s.Triangles) {
        w.U32(t.A);
        w.U32(t.B);
        w.U32(t.C);
    }
    return std::move(w.Buffer());
}

void WriteRelief(const std::string& path, const ReliefSurface& surface) {
    // The image is built in full before WriteFileAtomically is called. A surface that EncodeRelief
    // refuses therefore never touches the file.
    WriteFileAtomically(path, EncodeRelief(surface));
}

ReliefHeader DecodeReliefHeader(const std::uint8_t* data, std::size_t size, const std::string& fileName) {
    ByteReader r(data, size, fileName);
    return ReadHeader(r);
}

ReliefSurface DecodeRelief(const std::uint8_t* data, std::size_t size, const std::string& fileName) {
    ByteReader r(data, size, fileName);
    // ReadHeader leaves the reader at the end of the header, which is where the vertex records
    // start.
    const ReliefHeader h = ReadHeader(r);
    ReliefSurface s;
    s.SizeX = h.SizeX;
    s.SizeY = h.SizeY;
    s.Depth = h.Depth;
    // The counts were checked against the file's length, so these are bounded by it.
    s.Vertices.resize(h.VertexCount);
    for (ReliefVertex& v : s.Vertices) {
        const std::size_t at = r.Offset();
        v.X = r.F32();
        v.Y = r.F32();
        v.Z = r.F32();
        if (!Inside(v.X, s.SizeX) || !Inside(v.Y, s.SizeY) || !Inside(v.Z, s.Depth)) {
            // The vertex number in the message comes from the vertex's position in the vector.
            r.FailAt(at, "vertex " + std::to_string(&v - s.Vertices.data()) + " lies outside the relief's size and depth");
        }
    }
    s.Triangles.resize(h.TriangleCount);
    for (ReliefTriangle& t : s.Triangles) {
        const std::size_t at = r.Offset();
        t.A = r.U32();
        t.B = r.U32();
        t.C = r.U32();
        // Indexes are compared with the header's vertex count, which equals the size of
        // s.Vertices.
        if (t.A >= h.VertexCount || t.B >= h.VertexCount || t.C >= h.VertexCount) {
            r.FailAt(at, "triangle " + std::to_string(&t - s.Triangles.data()) + " names a vertex beyond the " +
                             std::to_string(h.VertexCount) + " of the file");
        }
    }
    return s;
}

namespace {

// The header, checked against the file's size, from the start of the file.
ReliefHeader HeaderFromStart(InputFile& file, std::vector<std::uint8_t>& bytes, const std::string& path) {
    // At most kHeaderReadLimit bytes are read here. The whole file's size is given to ByteReader
    // so that ReadHeader checks the header size and counts against the file, not just against the
    // bytes held.
    file.ReadMore(bytes, kHeaderReadLimit);
    ByteReader r(bytes.data(), bytes.size(), path, file.Size());
    return ReadHeader(r);
}

}  // namespace

ReliefSurface ReadRelief(const std::string& path) {
    InputFile file(path);
    std::vector<std::uint8_t> bytes;
    // The returned header is discarded; the call is made only for its checks. DecodeRelief later
    // checks the header again from the same vector.
    HeaderFromStart(file, bytes, path);  // another kind of file is refused before the rest is read
    file.ReadMore(bytes, file.Size());
    return DecodeRelief(bytes.data(), bytes.size(), path);
}

ReliefHeader ReadReliefHeader(const std::string& path) {
    InputFile file(path);
    std::vector<std::uint8_t> bytes;
    return HeaderFromStart(file, bytes, path);
}

}  // namespace kvd::files
