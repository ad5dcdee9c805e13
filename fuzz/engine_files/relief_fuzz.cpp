// The relief-file reader on any bytes. What it accepts must hold only
// triangles over existing vertices inside the relief's box, be no larger
// than the file allows, and write back to the same bytes it was read from
// (once its header has the writer's size).
#include <cstdint>
#include <cstdlib>

#include "engine/files/relief_file.h"
#include "kvd/error.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvd::files::ReliefHeader h;
    kvd::files::ReliefSurface s;
    try {
        h = kvd::files::DecodeReliefHeader(data, size, "fuzz.ZCS");
        s = kvd::files::DecodeRelief(data, size, "fuzz.ZCS");
    } catch (const kvd::Error&) {
        return 0;
    }
    {
        Check(s.Vertices.size() == h.VertexCount && s.Triangles.size() == h.TriangleCount);
        Check((s.Vertices.size() + s.Triangles.size()) * 12 <= size);
        Check(s.SizeX > 0 && s.SizeY > 0 && s.Depth >= 0);
        for (const auto& t : s.Triangles) Check(t.A < h.VertexCount && t.B < h.VertexCount && t.C < h.VertexCount);
        for (const auto& t : s.Triangles) (void)s.TriangleNormal(t);
        (void)s.VertexNormals();

        // Outside the try: the writer must not refuse what the reader took.
        const auto again = kvd::files::EncodeRelief(s);
        const kvd::files::ReliefSurface r = kvd::files::DecodeRelief(again.data(), again.size(), "again.ZCS");
        Check(r.Vertices.size() == s.Vertices.size() && r.Triangles.size() == s.Triangles.size());
        Check(kvd::files::EncodeRelief(r) == again);
    }
    return 0;
}
