// Host drawing files: what is written reads back byte for byte, the header
// gives the drawing's box, and damaged files are refused with the file and
// offset named, before any element is allocated.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "base/low_heap.h"
#include "engine/files/host_drawing_file.h"
#include "kvd/error.h"
#include "scratch_folder.h"

namespace {

using namespace kvd;
using namespace kvd::files;
using engine_files_test::ScratchFolder;

// The record starts zeroed because the round trip compares raw bytes; stray padding or unset
// fields would break the memcmp.
TTempElement Element(unsigned kind, double x, double y, double bulge = 0) {
    TTempElement e{};
    e.Kind = static_cast<std::uint16_t>(kind);
    e.X = x;
    e.Y = y;
    e.Bulge = bulge;
    return e;
}

// A 20 x 10 rectangle at the origin, a circle of radius 5 about (35, 12)
// made of two half arcs, and a text record far away. The box is worked out
// from that: X 0..40, Y 0..17 (the circle reaches 7..17, beyond its end
// points at Y 12; the text record is no geometry).
OwnedElementList Sample() {
    // Flags, colour, correction, Flags2, Z, Param and Aux are set to values other than zero. This
    // way the byte comparison proves each stored field survives.
    OwnedElementList l;
    TTempElement s = Element(ecStart, 0, 0);
    s.Flags = 2;
    s.ColorR = 200;
    s.SetColorIndex(5);
    s.Link = 0xDEADBEEF;  // run-time only: not stored
    l.Append(s);
    for (auto [x, y] : {std::pair{20.0, 0.0}, {20.0, 10.0}, {0.0, 10.0}, {0.0, 0.0}}) {
        TTempElement e = Element(ecLine, x, y);
        e.Correction = 1.5f;
        e.Flags2 = 0x1234;
        l.Append(e);
    }
    l.Append(Element(ecStart, 30, 12));
    l.Append(Element(ecArcNeg, 40, 12, -1.0));  // tan(180 deg / 4): half circles
    TTempElement back = Element(ecArcNeg, 30, 12, -1.0);
    // Only the closing arc carries Z and Param, so a field that a writer dropped for later records
    // would show.
    back.Z = -3.25;
    back.Param = 7;
    l.Append(back);
    // The text record lies at (500, 500), far outside the box. It would stretch the box if it were
    // counted as geometry.
    TTempElement text = Element(rkText, 500, 500);
    text.Aux = 42.0f;
    l.Append(text);
    return l;
}

TEST(HostDrawingFile, RoundTripKeepsEveryStoredByteAndGivesTheBox) {
    ScratchFolder dir;
    const OwnedElementList original = Sample();
    const std::string path = dir.File("sample.ZW7");
    WriteHostDrawing(path, original.Head());

    const HostDrawing read = ReadHostDrawing(path);
    ASSERT_EQ(read.Header.ElementCount, original.Count());
    ASSERT_EQ(read.Elements.Count(), original.Count());
    const TTempElement* a = original.Head();
    const TTempElement* b = read.Elements.Head();
    const TTempElement* prev = nullptr;
    for (; a && b; a = a->Next, b = b->Next) {
        // Only the first kHostDrawingRecordSize bytes are compared, the stored part. The Link and
        // Prev links are checked separately below.
        EXPECT_EQ(std::memcmp(a, b, kHostDrawingRecordSize), 0);
        EXPECT_EQ(b->Link, 0u);
        // The reader rebuilds the back links in file order, and its tail is the last record read.
        EXPECT_EQ(static_cast<const TTempElement*>(b->Prev), prev);
        prev = b;
    }
    EXPECT_EQ(read.Elements.Tail(), prev);

    const DrawingBox box = read.Header.Extents;
    ASSERT_TRUE(box.Set);
    EXPECT_NEAR(box.MinX, 0, 1e-9);
    EXPECT_NEAR(box.MinY, 0, 1e-9);
    EXPECT_NEAR(box.MaxX, 40, 1e-9);
    // The arcs from (30, 12) to (40, 12) and back, each with bulge -1, together cover the whole
    // circle. That is why Y reaches 17 and X reaches 40, though no end point lies there.
    EXPECT_NEAR(box.MaxY, 17, 1e-9);
    EXPECT_NEAR(box.Width(), 40, 1e-9);
    EXPECT_NEAR(box.Height(), 17, 1e-9);

    // Measuring reads only the header and builds no list.
    const std::size_t live = lowheap::LiveBlocks();
    // LiveBlocks is unchanged across the header read, so measuring a drawing allocates no
    // elements.
    const HostDrawingHeader h = ReadHostDrawingHeader(path);
    EXPECT_EQ(lowheap::LiveBlocks(), live);
    EXPECT_EQ(h.ElementCount, original.Count());
    EXPECT_EQ(h.Extents.MaxY, box.MaxY);
}

TEST(HostDrawingFile, EmptyDrawingAndDrawingWithoutContourHaveNoBox) {
    for (bool withText : {false, true}) {
        OwnedElementList l;
        if (withText) l.Append(Element(rkText, 5, 5));
        const auto bytes = EncodeHostDrawing(l.Head());
        // A text-only list decodes to one element but still sets no box; an empty box reports
        // width 0.
        const HostDrawing d = DecodeHostDrawing(bytes.data(), bytes.size(), "x.ZW7");
        EXPECT_EQ(d.Elements.Count(), withText ? 1u : 0u);
        EXPECT_FALSE(d.Header.Extents.Set);
        EXPECT_EQ(d.Header.Extents.Width(), 0);
    }
}

TEST(HostDrawingFile, WriterReplacesTheOldFileAndLeavesNoTemporaryFile) {
    ScratchFolder dir;
    const std::string path = dir.File("part.ZW7");
    // A short junk file stands where the drawing goes, so the write has to replace it.
    engine_files_test::WriteBytes(path, {'o', 'l', 'd'});
    WriteHostDrawing(path, Sample().Head());
    EXPECT_EQ(ReadHostDrawing(path).Elements.Count(), Sample().Count());
    // The directory must hold only the target name afterwards: no temporary file left behind.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"part.ZW7"});

    // A folder that does not exist: the error names the file.
    try {
        WriteHostDrawing(dir.File("missing/part.ZW7"), Sample().Head());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("missing/part.ZW7"), std::string::npos) << e.what();
    }
}

TEST(HostDrawingFile, ReadsRecordsAndHeadersLongerThanItsOwn) {
    // A later writer may add fields at the end of the header and of each
    // record; this reader takes the part it knows.
    const OwnedElementList l = Sample();
    const auto plain = EncodeHostDrawing(l.Head());
    const std::size_t header = 80, record = 60;
    // The known header is copied, widened to 80 bytes with filler, and its size fields at 10 and
    // 12 are rewritten. Each record gets filler up to 60 bytes, and the decoder must skip the
    // filler.
    std::vector<std::uint8_t> wide(plain.begin(), plain.begin() + kHostDrawingHeaderSize);
    wide.resize(header, 0xEE);
    const std::uint16_t h16 = header, r16 = record;
    std::memcpy(&wide[10], &h16, 2);
    std::memcpy(&wide[12], &r16, 2);
    for (std::size_t i = 0; i < l.Count(); ++i) {
        const auto* rec = plain.data() + kHostDrawingHeaderSize + i * kHostDrawingRecordSize;
        wide.insert(wide.end(), rec, rec + kHostDrawingRecordSize);
        wide.resize(wide.size() + record - kHostDrawingRecordSize, 0xEE);
    }
    const HostDrawing d = DecodeHostDrawing(wide.data(), wide.size(), "wide.ZW7");
    ASSERT_EQ(d.Elements.Count(), l.Count());
    EXPECT_EQ(std::memcmp(d.Elements.Tail(), l.Tail(), kHostDrawingRecordSize), 0);
}

struct BrokenCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* message;  // part of the error text
    std::size_t offset;   // the offset the error names
};

// These write the value in host byte order at the given offset, over bytes already there.
void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); }
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }
void PutF64(std::vector<std::uint8_t>& b, std::size_t at, double v) { std::memcpy(&b[at], &v, 8); }

// The cases lay out the header. The magic is in bytes 0-7, and byte 6 is one a text-mode write
// would change. Version is at 8, header size at 10, record size at 12, element count at 16, and
// the box doubles from 24. Each error must start with the path and name the offset of the field at
// fault.
TEST(HostDrawingFile, RefusesDamagedFilesNamingFileAndOffset) {
    const std::size_t count = Sample().Count();  // 9 elements
    const std::size_t end = kHostDrawingHeaderSize + count * kHostDrawingRecordSize;
    const BrokenCase cases[] = {
        {"empty file", [](auto& b) { b.clear(); }, "too short", 0},
        {"cut inside the header", [](auto& b) { b.resize(30); }, "file ends inside", 24},
        {"wrong magic", [](auto& b) { b[3] = 'X'; }, "wrong magic", 0},
        {"text-mode line ends", [](auto& b) { b[6] = '\n'; }, "wrong magic", 0},
        {"unknown version", [](auto& b) { PutU16(b, 8, 2); }, "version 2", 8},
        {"header too small", [](auto& b) { PutU16(b, 10, 16); }, "header size 16", 10},
        {"header past the end", [](auto& b) { PutU16(b, 10, 65535); }, "reaches past the end", 10},
        {"record too small", [](auto& b) { PutU16(b, 12, 8); }, "record size 8", 12},
        {"one element more than stored", [count](auto& b) { PutU32(b, 16, count + 1); }, "elements need", 16},
        {"absurd count", [](auto& b) { PutU32(b, 16, 0xFFFFFFFFu); }, "4294967295 elements need", 16},
        {"absurd record size", [](auto& b) { PutU16(b, 12, 65535); }, "elements need", 16},
        {"cut inside the last record", [end](auto& b) { b.resize(end - 10); }, "elements need", 16},
        {"bytes after the last record", [](auto& b) { b.push_back(0); }, "1 bytes after the last element", end},
        {"extents not a number", [](auto& b) { PutF64(b, 32, std::nan("")); }, "finite", 24},
        {"extents infinite", [](auto& b) { PutF64(b, 40, INFINITY); }, "finite", 24},
        {"extents upside down", [](auto& b) { PutF64(b, 40, -1.0); }, "finite", 24},
    };
    const auto good = EncodeHostDrawing(Sample().Head());
    ASSERT_EQ(good.size(), end);
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = good;
        c.damage(bytes);
        // The heap is counted before each decode, so a refused file must leave no element
        // allocated.
        const std::size_t live = lowheap::LiveBlocks();
        try {
            DecodeHostDrawing(bytes.data(), bytes.size(), "/stones/broken.ZW7");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind("/stones/broken.ZW7: ", 0), 0u) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
            EXPECT_NE(m.find("(offset " + std::to_string(c.offset) + ")"), std::string::npos) << m;
        }
        EXPECT_EQ(lowheap::LiveBlocks(), live) << "elements left behind";
        // The header reader refuses the same files.
        EXPECT_THROW(DecodeHostDrawingHeader(bytes.data(), bytes.size(), "b.ZW7"), Error);
    }
}

TEST(HostDrawingFile, FilesLongerThanTheHeaderReadAreMeasuredAndCheckedWhole) {
    // 3000 segments of a zigzag: about 156 KB, more than the start a header read takes.
    OwnedElementList l;
    l.Append(Element(ecStart, 0, 0));
    // X reaches 3000 * 0.1 = 300, and odd steps reach Y 5.
    for (int i = 1; i <= 3000; ++i) l.Append(Element(ecLine, i * 0.1, (i % 2) * 5.0));
    ScratchFolder dir;
    const std::string path = dir.File("long.ZW7");
    WriteHostDrawing(path, l.Head());
    auto bytes = engine_files_test::ReadBytes(path);
    // The file is over two 64 KiB blocks, so a read of the start alone would not see the end.
    ASSERT_GT(bytes.size(), 65536u * 2);

    const HostDrawingHeader h = ReadHostDrawingHeader(path);
    EXPECT_EQ(h.ElementCount, 3001u);
    EXPECT_NEAR(h.Extents.MaxX, 300, 1e-6);
    EXPECT_NEAR(h.Extents.MaxY, 5, 1e-9);
    const HostDrawing d = ReadHostDrawing(path);
    EXPECT_EQ(d.Elements.Count(), 3001u);
    EXPECT_NEAR(d.Elements.Tail()->X.ToDouble(), 300, 1e-6);

    // Cut short far past the header: both reads see it from the file's size.
    bytes.resize(bytes.size() - 100);
    engine_files_test::WriteBytes(path, bytes);
    // The unary plus turns each captureless lambda into a plain function pointer, so the
    // initializer list has a single element type.
    for (auto read : {+[](const std::string& p) { ReadHostDrawingHeader(p); }, +[](const std::string& p) { ReadHostDrawing(p); }}) {
        try {
            read(path);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            // After 100 bytes are cut, both reads blame the 3001-element count. The header read
            // must judge by the file's real size.
            EXPECT_NE(std::string(e.what()).find("3001 elements need"), std::string::npos) << e.what();
        }
    }
}

TEST(HostDrawingFile, FileThatCannotBeReadIsAnErrorNamingIt) {
    ScratchFolder dir;
    std::filesystem::create_directory(dir.File("folder.ZW7"));
    // One name does not exist and the other is a directory. Each read must throw an Error whose
    // text holds the name.
    for (const std::string name : {"none.ZW7", "folder.ZW7"}) {
        for (auto read : {+[](const std::string& p) { ReadHostDrawingHeader(p); }, +[](const std::string& p) { ReadHostDrawing(p); }}) {
            try {
                read(dir.File(name));
                ADD_FAILURE() << name << " accepted";
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            }
        }
    }
}

}  // namespace
