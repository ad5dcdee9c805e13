// Relief files: a surface reads back as written, the header alone gives the
// size and depth, and damaged files are refused with the file and offset
// named; nothing is allocated for counts the file cannot hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/files/relief_file.h"
#include "kvd/error.h"
#include "scratch_folder.h"

namespace {

using namespace kvd;
using namespace kvd::files;
using engine_files_test::ScratchFolder;

// A four-sided pyramid 40 x 20, 3 high: the apex in the middle.
ReliefSurface Pyramid() {
    // Vertex 4 is the apex (20, 10, 3), over the centre of the 40 x 20 base at the full depth. The
    // four corners go round counter-clockwise, seen from +Z.
    ReliefSurface s;
    s.SizeX = 40;
    s.SizeY = 20;
    s.Depth = 3;
    s.Vertices = {{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}, {20, 10, 3}};
    // Each triangle fans from the apex over one base edge, so the four cover the base once. Taking
    // the apex first and the edge in the corners' order turns every face the same way, which
    // NormalsPointOutOfTheSlab relies on.
    s.Triangles = {{4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 0}};
    return s;
}

TEST(ReliefFile, RoundTripAndHeader) {
    ScratchFolder dir;
    const std::string path = dir.File("p.ZCS");
    // Other bytes are already at the path before the write. The Names check then expects that
    // single name, so writing over a file leaves no second file in the folder.
    engine_files_test::WriteBytes(path, {'o', 'l', 'd'});
    WriteRelief(path, Pyramid());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.ZCS"});

    const ReliefSurface r = ReadRelief(path);
    const ReliefSurface p = Pyramid();
    EXPECT_EQ(r.SizeX, 40);
    EXPECT_EQ(r.SizeY, 20);
    EXPECT_EQ(r.Depth, 3);
    // ASSERT rather than EXPECT, so that the index loop below never reads past the end of
    // r.Vertices.
    ASSERT_EQ(r.Vertices.size(), p.Vertices.size());
    for (std::size_t i = 0; i < p.Vertices.size(); ++i) {
        EXPECT_EQ(r.Vertices[i].X, p.Vertices[i].X);
        EXPECT_EQ(r.Vertices[i].Y, p.Vertices[i].Y);
        EXPECT_EQ(r.Vertices[i].Z, p.Vertices[i].Z);
    }
    ASSERT_EQ(r.Triangles.size(), p.Triangles.size());
    for (std::size_t i = 0; i < p.Triangles.size(); ++i) {
        EXPECT_EQ(r.Triangles[i].A, p.Triangles[i].A);
        EXPECT_EQ(r.Triangles[i].B, p.Triangles[i].B);
        EXPECT_EQ(r.Triangles[i].C, p.Triangles[i].C);
    }

    // The same file read by ReadReliefHeader must give the sizes as written and the pyramid's
    // counts, 5 vertices and 4 triangles.
    const ReliefHeader h = ReadReliefHeader(path);
    EXPECT_EQ(h.SizeX, 40);
    EXPECT_EQ(h.SizeY, 20);
    EXPECT_EQ(h.Depth, 3);
    EXPECT_EQ(h.VertexCount, 5u);
    EXPECT_EQ(h.TriangleCount, 4u);
}

TEST(ReliefFile, NormalsPointOutOfTheSlab) {
    const ReliefSurface p = Pyramid();
    // The face towards Y = 0 rises from the edge y = 0 to the apex (y = 10, z = 3):
    // its normal is (0, -3, 10) / |(0, -3, 10)|.
    const auto n = p.TriangleNormal(p.Triangles[0]);
    // |(0, -3, 10)| = sqrt(0 + 9 + 100) = sqrt(109), about 10.44, so the expected Y and Z parts
    // are about -0.287 and 0.958.
    const double len = std::sqrt(9.0 + 100.0);
    EXPECT_NEAR(n[0], 0, 1e-6);
    EXPECT_NEAR(n[1], -3 / len, 1e-6);
    EXPECT_NEAR(n[2], 10 / len, 1e-6);
    // Every face, not only the first, must have an upward normal; all four are wound the same way.
    for (const auto& t : p.Triangles) EXPECT_GT(p.TriangleNormal(t)[2], 0);
    // At the apex the four faces balance: straight up.
    const auto apex = p.VertexNormals()[4];
    EXPECT_NEAR(apex[0], 0, 1e-6);
    EXPECT_NEAR(apex[1], 0, 1e-6);
    EXPECT_NEAR(apex[2], 1, 1e-6);
    // The maxima come from the corner (40, 20, 0) and the apex height 3.
    const ReliefBox b = p.Bounds();
    EXPECT_EQ(b.MaxX, 40);
    EXPECT_EQ(b.MaxY, 20);
    EXPECT_EQ(b.MaxZ, 3);
}

TEST(ReliefFile, WriterRefusesWhatTheReaderWouldRefuse) {
    // Each case starts from the good pyramid and changes one thing, so a refusal can come only
    // from that change.
    auto bad = [](std::function<void(ReliefSurface&)> f) {
        ReliefSurface s = Pyramid();
        f(s);
        return s;
    };
    // The cases are a zero X size, a negative and a NaN depth, and the apex at 3.5 above the depth
    // 3. They also cover a corner at X -1 outside the slab and a triangle naming vertex 5 when
    // only vertices 0 to 4 exist.
    const ReliefSurface cases[] = {
        bad([](auto& s) { s.SizeX = 0; }),
        bad([](auto& s) { s.Depth = -1; }),
        bad([](auto& s) { s.Depth = NAN; }),
        bad([](auto& s) { s.Vertices[4].Z = 3.5f; }),
        bad([](auto& s) { s.Vertices[0].X = -1; }),
        bad([](auto& s) { s.Triangles[0].C = 5; }),
    };
    ScratchFolder dir;
    const std::string path = dir.File("keep.ZCS");
    // A good file is written first. Each refused write must leave its bytes untouched and, by the
    // Names check at the end, no other file in the folder.
    WriteRelief(path, Pyramid());
    const auto before = engine_files_test::ReadBytes(path);
    for (const ReliefSurface& s : cases) {
        EXPECT_THROW(WriteRelief(path, s), Error);
        EXPECT_EQ(engine_files_test::ReadBytes(path), before) << "the old file changed";
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"keep.ZCS"});
}

struct BrokenCase {
    const char* name;
    // Changes the good encoding in place. message must occur in the error text, and offset must
    // appear as "(offset N)".
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* message;
    std::size_t offset;
};

// Each of these three copies the value's bytes in the host's order over b[at] onwards; b must
// already hold at + 2 or at + 4 bytes.
void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); }
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }
void PutF32(std::vector<std::uint8_t>& b, std::size_t at, float v) { std::memcpy(&b[at], &v, 4); }

TEST(ReliefFile, RefusesDamagedFilesNamingFileAndOffset) {
    // Header fields as the cases below use them: the magic from 0, then version and header size as
    // 16-bit values at 8 and 10. Next come the vertex and triangle counts as 32-bit values at 12
    // and 16, then X size, Y size and depth as floats at 24, 28 and 32.
    constexpr std::size_t vertices = kReliefHeaderSize;  // the first vertex
    // A vertex is 12 bytes, with X, Y and Z at +0, +4 and +8. The pyramid's five take 60 bytes.
    constexpr std::size_t triangles = vertices + 5 * 12;
    // Four triangles of three 4-byte indices take 48 bytes, so end is the full length of the
    // encoded pyramid.
    constexpr std::size_t end = triangles + 4 * 12;
    // Every count error is reported at offset 12 and every size or depth error at 24, whichever
    // field was damaged. 4294967295 is 0xFFFFFFFF as the message prints it.
    const BrokenCase cases[] = {
        {"empty file", [](auto& b) { b.clear(); }, "too short", 0},
        {"cut inside the header", [](auto& b) { b.resize(26); }, "file ends inside", 24},
        {"wrong magic", [](auto& b) { b[0] = 'k'; }, "wrong magic", 0},
        {"a drawing file", [](auto& b) { b[5] = '7'; b[4] = 'W'; }, "wrong magic", 0},
        {"unknown version", [](auto& b) { PutU16(b, 8, 9); }, "version 9", 8},
        {"header too small", [](auto& b) { PutU16(b, 10, 20); }, "header size 20", 10},
        {"header past the end", [](auto& b) { PutU16(b, 10, 4000); }, "reaches past the end", 10},
        {"one vertex more than stored", [](auto& b) { PutU32(b, 12, 6); }, "6 vertices and 4 triangles need", 12},
        {"one triangle more than stored", [](auto& b) { PutU32(b, 16, 5); }, "need", 12},
        {"absurd counts", [](auto& b) { PutU32(b, 12, 0xFFFFFFFFu); PutU32(b, 16, 0xFFFFFFFFu); }, "4294967295 vertices", 12},
        {"cut inside the triangles", [](auto& b) { b.resize(end - 1); }, "need", 12},
        {"bytes after the triangles", [](auto& b) { b.insert(b.end(), 3, 0); }, "3 bytes after the last triangle", end},
        {"triangles without vertices", [](auto& b) { PutU32(b, 12, 0); b.resize(b.size() - 5 * 12); }, "without three vertices", 12},
        {"zero X size", [](auto& b) { PutF32(b, 24, 0.0f); }, "sizes must be positive", 24},
        {"negative Y size", [](auto& b) { PutF32(b, 28, -20.0f); }, "sizes must be positive", 24},
        {"Y size not a number", [](auto& b) { PutF32(b, 28, NAN); }, "sizes must be positive", 24},
        {"absurd size", [](auto& b) { PutF32(b, 24, 1e30f); }, "sizes must be positive", 24},
        {"negative depth", [](auto& b) { PutF32(b, 32, -1.0f); }, "depth", 24},
        {"vertex beyond the X size", [](auto& b) { PutF32(b, vertices + 12, 41.0f); }, "vertex 1 lies outside", vertices + 12},
        {"vertex above the depth", [](auto& b) { PutF32(b, vertices + 4 * 12 + 8, 3.5f); }, "vertex 4 lies outside", vertices + 48},
        {"vertex not a number", [](auto& b) { PutF32(b, vertices + 4, NAN); }, "vertex 0 lies outside", vertices},
        {"triangle past the vertices", [](auto& b) { PutU32(b, triangles + 12 + 8, 5); }, "triangle 1 names a vertex", triangles + 12},
    };
    const auto good = EncodeRelief(Pyramid());
    // If the encoding were any other length, the offsets above would not point at the fields they
    // name.
    ASSERT_EQ(good.size(), end);
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that damage does not build up from one case to the next.
        auto bytes = good;
        c.damage(bytes);
        try {
            // The path is only used to name the file in the message; the bytes are decoded from
            // memory.
            DecodeRelief(bytes.data(), bytes.size(), "/reliefs/broken.ZCS");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            const std::string m = e.what();
            // rfind with position 0 matches only at the start, so the message must begin with the
            // path and a colon.
            EXPECT_EQ(m.rfind("/reliefs/broken.ZCS: ", 0), 0u) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
            EXPECT_NE(m.find("(offset " + std::to_string(c.offset) + ")"), std::string::npos) << m;
        }
    }
}

}  // namespace
