// The piece stream: its bytes, what a load gives back, and how damaged or
// unusual streams and pieces are handled.
#include "datalink/piece_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "datalink/loaded_lists.h"
#include "piece_support.h"

using namespace kvd;
using namespace kvd::datalink;
using namespace kvd::testing;

namespace {

// ---- the fixture piece and its stream, written out by hand ------------------

// Real48 bytes used below: 0 = 00.., 1 = 81 00 00 00 00 00, 2 = 82 00.., -2 = 82 00 00 00 00 80,
// 0.5 = 80 00.., -1 = 81 00 00 00 00 80, 50 = 86 00 00 00 00 48, 100 = 87 00 00 00 00 48.
const Bytes kFixtureStream = {
    // 1: start marker
    0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xF3, 0xFF,
    // 2: reserved
    0xFF, 0x7F, 0x08, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0,
    // 3: PieceHeader
    0x11, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
    // 4: PieceData0
    0x02, 0x00, 0x08, 0x00, 0x00, 0x00, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
    // 5: PieceName "Top"
    0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 'T', 'o', 'p',
    // 6: PieceData32
    0x04, 0x00, 0x04, 0x00, 0x00, 0x00, 0x21, 0x22, 0x23, 0x24,
    // 7: PieceData112
    0x05, 0x00, 0x18, 0x00, 0x00, 0x00,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B,
    0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
    // 8: PieceData136
    0x06, 0x00, 0x18, 0x00, 0x00, 0x00,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B,
    0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67,
    // 9: PieceData160
    0x07, 0x00, 0x02, 0x00, 0x00, 0x00, 0x70, 0x71,
    // 10-14: PieceData12, 16, 20, 24, 28
    0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x81, 0x82, 0x83, 0x84,
    0x09, 0x00, 0x04, 0x00, 0x00, 0x00, 0x91, 0x92, 0x93, 0x94,
    0x0A, 0x00, 0x04, 0x00, 0x00, 0x00, 0xA1, 0xA2, 0xA3, 0xA4,
    0x12, 0x00, 0x04, 0x00, 0x00, 0x00, 0xB1, 0xB2, 0xB3, 0xB4,
    0x13, 0x00, 0x04, 0x00, 0x00, 0x00, 0xC1, 0xC2, 0xC3, 0xC4,
    // 15: texture, 62 bytes: a 2x1 Windows bitmap, 24 bits, 96 dpi (3780 dots per metre)
    0x0B, 0x00, 0x3E, 0x00, 0x00, 0x00,
    'B', 'M', 0x3E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00,
    0x28, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0xC4, 0x0E, 0x00, 0x00, 0xC4, 0x0E, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x00, 0x00,
    // 16: List0, 4 elements of 26 bytes
    0x0C, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00,
    0x00, 0x04, /*X*/ 0, 0, 0, 0, 0, 0, /*Y*/ 0, 0, 0, 0, 0, 0, /*Z*/ 0, 0, 0, 0, 0, 0, /*ColorIndex 7*/ 0x07, 0, 0, 0, 0, 0,
    0x01, 0x04, 0x87, 0, 0, 0, 0, 0x48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x02, 0x04, 0x87, 0, 0, 0, 0, 0x48, 0x86, 0, 0, 0, 0, 0x48, 0, 0, 0, 0, 0, 0, 0x81, 0, 0, 0, 0, 0x80,
    0x03, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x82, 0, 0, 0, 0, 0x80, 0x80, 0, 0, 0, 0, 0,
    // 17: List1, empty
    0x0D, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
    // 18: List2, 3 elements
    0x0E, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00,
    0x60, 0x00, 0x81, 0, 0, 0, 0, 0, 0x82, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x61, 0x00, 0x82, 0, 0, 0, 0, 0, 0x82, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x63, 0x00, 0x81, 0, 0, 0, 0, 0, 0x82, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x81, 0, 0, 0, 0, 0,
    // 19: List3, empty
    0x0F, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
    // 20: PieceData8
    0x10, 0x00, 0x04, 0x00, 0x00, 0x00, 0xD1, 0xD2, 0xD3, 0xD4,
    // 21: end marker
    0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0xE3, 0xEE,
};

// Fields of the element record that the stream does not carry, set so that
// a writer that leaked them would be seen.
TTempElement WithJunk(TTempElement e) {
    // Every value set here is nonzero, and the stream has no room for these fields.
    // ExpectLoadedList wants every byte of a loaded element to be zero except Kind, the four reals
    // and the links. So any of these values that a save carries into the stream, or a load leaves
    // behind, fails that comparison.
    e.Param = 0x5A5A;
    e.ColorR = 1;
    e.ColorG = 2;
    e.ColorB = 3;
    e.Slot = 4;
    e.Correction = 1.5f;
    e.Inclination = 2.5f;
    e.Aux = 3.5f;
    e.Flags = 0xFFFFFFFF;
    e.Flags2 = 0xBEEF;
    e.Extra50 = 5;
    e.Extra51 = 6;
    e.Link = 0xCAFEBABE;
    return e;
}

// In the fixture stream this index shows up as the first byte of the element's fourth six-byte
// real (07 00 00 00 00 00 in List0's first element). The load test reads it back through
// ColorIndex().
TTempElement StartWithColorIndex(std::uint16_t kind, long double x, long double y, std::uint8_t index) {
    TTempElement e = Element(kind, x, y);
    e.SetColorIndex(index);
    return e;
}

// These patterns are the payloads of the fixture stream's records 3 to 14 and 20. Integer fields
// are written low byte first, so PieceData32 = 0x24232221 appears in the stream as 21 22 23 24.
void FillFixtureFields(TPieceRecord& p) {
    for (int i = 0; i < 8; ++i) p.PieceHeader[i] = static_cast<std::uint8_t>(0x01 + i);
    for (int i = 0; i < 8; ++i) p.PieceData0[i] = static_cast<std::uint8_t>(0x10 + i);
    SetName(p, "Top");
    p.PieceData32 = 0x24232221;
    for (int i = 0; i < 24; ++i) p.PieceData112[i] = static_cast<std::uint8_t>(0x30 + i);
    for (int i = 0; i < 24; ++i) p.PieceData136[i] = static_cast<std::uint8_t>(0x50 + i);
    // A two-byte field: 0x7170 is written as 70 71, and that record's length is 2.
    p.PieceData160 = 0x7170;
    p.PieceData12 = 0x84838281;
    p.PieceData16 = 0x94939291;
    p.PieceData20 = 0xA4A3A2A1;
    p.PieceData24 = 0xB4B3B2B1;
    p.PieceData28 = 0xC4C3C2C1;
    p.PieceData8 = 0xD4D3D2D1;
}

// The fixture piece as the host holds it: lists of its own, a 2x1 texture.
struct FixturePiece {
    // The kinds 0x0400 to 0x0403 and the reals match List0's bytes in the stream. For example, the
    // third element has X = 100 (87 .. 48), Y = 50 (86 .. 48), Z = 0 and a fourth real of -1 (81
    // .. 80). The arguments run kind, x, y, then z and the fourth real.
    HostList list0{WithJunk(StartWithColorIndex(0x0400, 0, 0, 7)), WithJunk(Element(0x0401, 100, 0)),
                   WithJunk(Element(0x0402, 100, 50, 0, -1)), WithJunk(Element(0x0403, 0, 0, -2, 0.5))};
    // No junk here, so both a plain list and a junk-filled list have to produce the same kind of
    // stream. The last element's fourth real of 1 is written as 81 00 00 00 00 00.
    HostList list2{Element(0x0060, 1, 2), Element(0x0061, 2, 2), Element(0x0063, 1, 2, 0, 1)};
    HostBitmap texture{2, 1};
    DisplayObject display{&texture};
    // Zero-initialised, so List1 and List3 stay null and are saved as records with a count of 0.
    TPieceRecord record{};

    // Colours are ARGB. In the stream's bitmap each pixel appears as blue, green, red (33 22 11,
    // then 66 55 44). Two zero bytes follow, because a bitmap row of 6 bytes is padded to a
    // multiple of 4.
    FixturePiece() {
        texture.SetColor(0, 0, 0xFF112233);
        texture.SetColor(1, 0, 0xFF445566);
        FillFixtureFields(record);
        record.DisplayObject = display.object;
        record.List0 = list0.head;
        record.List2 = list2.head;
    }
};

// Returns the bytes the memory stream holds once SavePiece has written the whole record to it.
Bytes Saved(const TPieceRecord& p) {
    StreamPtr s(NewMemoryStream());
    SavePiece(s.get(), p);
    return *MemoryStreamBytes(s.get());
}

// A record loaded by these tests; its lists go back to the library at the end.
struct LoadedPiece {
    // Zero-initialised, so a first load finds no lists of its own to give back.
    TPieceRecord record{};
    // Loading an empty stream hands back whatever lists this library gave the record. The free
    // tests show that host-built lists are left alone, so the destructor is safe to run on any
    // record these tests build.
    ~LoadedPiece() { GiveBack(); }
    void Load(const Bytes& b, bool headerOnly = false) {
        StreamPtr s = MemoryStreamOf(b);
        LoadPiece(s.get(), record, headerOnly);
    }
    void GiveBack() { Load({}); }
};

// Tags of the records of a stream, in order (list elements stepped over).
std::vector<std::uint16_t> Tags(const Bytes& b) {
    // Every record is a two-byte little-endian tag, a four-byte length and that many payload
    // bytes. A list record's payload holds only its two-byte count, and its 26-byte elements
    // follow outside the length. The loop stops once fewer than 6 bytes remain for a header.
    std::vector<std::uint16_t> tags;
    std::size_t p = 0;
    while (p + 6 <= b.size()) {
        std::uint16_t tag = static_cast<std::uint16_t>(b[p] | (b[p + 1] << 8));
        std::uint32_t len;
        std::memcpy(&len, &b[p + 2], 4);
        tags.push_back(tag);
        p += 6 + len;
        // For a list the count is the last two payload bytes. In the fixture, List0 has length 2
        // and count 4, so the walk advances 6 + 2 + 104 = 112 bytes.
        if (tag >= kTagList0 && tag <= kTagList3) p += 26u * (b[p - 2] | (b[p - 1] << 8));
    }
    return tags;
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Example: Record(kTagStart, {0xF3, 0xFF}) gives 00 00 02 00 00 00 F3 FF, which are the first 8
// bytes of the fixture stream.
Bytes Record(std::uint16_t tag, const Bytes& payload) {
    Bytes r = {static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8)};
    std::uint32_t n = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    Append(r, payload);
    return r;
}

// A list record with compact elements of the given kinds at x = 1, 2, ...
Bytes ListRecord(std::uint16_t tag, const std::vector<std::uint16_t>& kinds) {
    // Each element is 26 bytes: the two-byte kind, the six bytes of X, then 18 zero bytes standing
    // for Y, Z and the fourth real. With two kinds the record is 8 + 52 = 60 bytes.
    Bytes r = Record(tag, {static_cast<std::uint8_t>(kinds.size()), static_cast<std::uint8_t>(kinds.size() >> 8)});
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        TTempElement e = Element(kinds[i], static_cast<long double>(i + 1), 0);
        r.push_back(static_cast<std::uint8_t>(e.Kind));
        r.push_back(static_cast<std::uint8_t>(e.Kind >> 8));
        r.insert(r.end(), e.X.bytes, e.X.bytes + 6);
        r.insert(r.end(), 18, 0);
    }
    return r;
}

// These three equal the fixture's first record, last record and twentieth record, so tests can
// wrap a few records of their own into a stream that loads.
const Bytes kStart = Record(kTagStart, {0xF3, 0xFF});
const Bytes kEnd = Record(kTagEnd, {0xE3, 0xEE});
const Bytes kData8 = Record(kTagPieceData8, {0xD1, 0xD2, 0xD3, 0xD4});

// Checks field by field against a freshly filled record, so the display object, the lists and the
// unused areas can each be checked separately by the caller.
void ExpectFixtureFields(const TPieceRecord& p) {
    TPieceRecord want{};
    FillFixtureFields(want);
    EXPECT_EQ(0, std::memcmp(p.PieceHeader, want.PieceHeader, 8));
    EXPECT_EQ(0, std::memcmp(p.PieceData0, want.PieceData0, 8));
    // Compares the whole name buffer, so bytes past the name's length must match the
    // zero-initialised expectation as well.
    EXPECT_EQ(0, std::memcmp(p.PieceName, want.PieceName, sizeof p.PieceName));
    EXPECT_EQ(p.PieceData32, want.PieceData32);
    EXPECT_EQ(0, std::memcmp(p.PieceData112, want.PieceData112, 24));
    EXPECT_EQ(0, std::memcmp(p.PieceData136, want.PieceData136, 24));
    EXPECT_EQ(p.PieceData160, want.PieceData160);
    EXPECT_EQ(p.PieceData12, want.PieceData12);
    EXPECT_EQ(p.PieceData16, want.PieceData16);
    EXPECT_EQ(p.PieceData20, want.PieceData20);
    EXPECT_EQ(p.PieceData24, want.PieceData24);
    EXPECT_EQ(p.PieceData28, want.PieceData28);
    EXPECT_EQ(p.PieceData8, want.PieceData8);
}

// Kind and the four reals equal, every other field zero, links consistent.
void ExpectLoadedList(const TTempElement* head, const std::vector<TTempElement>& want) {
    // The expected element holds only the stream-carried fields plus links taken from the loaded
    // list. The raw byte comparison then demands zero everywhere else in the loaded element.
    std::vector<const TTempElement*> got = ElementsOf(head);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        TTempElement expect{};
        expect.Kind = want[i].Kind;
        expect.X = want[i].X;
        expect.Y = want[i].Y;
        expect.Z = want[i].Z;
        expect.Bulge = want[i].Bulge;
        // Next is copied from the element itself, so it is checked separately below against the
        // following element. Prev must point at the previous element, and at null for the head.
        expect.Next = got[i]->Next;
        expect.Prev = i == 0 ? nullptr : const_cast<TTempElement*>(got[i - 1]);
        EXPECT_EQ(0, std::memcmp(got[i], &expect, sizeof expect));
        if (i + 1 < got.size()) {
            EXPECT_EQ(static_cast<const TTempElement*>(got[i]->Next), got[i + 1]);
        }
    }
    if (!got.empty()) {
        EXPECT_EQ(static_cast<const TTempElement*>(got.back()->Next), nullptr);
    }
}

// Takes the host list's elements by value to serve as the expected contents. Their junk fields do
// not matter, because ExpectLoadedList reads only kind and reals from them.
std::vector<TTempElement> Copies(const HostList& l) {
    std::vector<TTempElement> v;
    for (const TTempElement* e : ElementsOf(l.head)) v.push_back(*e);
    return v;
}

}  // namespace

// ---- format ------------------------------------------------------------------

TEST(PieceStreamFormat, WritesTheFixtureToTheByte) {
    // Compares byte by byte, so a failure names the first offset where the writer differs from the
    // hand-written stream.
    FixturePiece f;
    Bytes got = Saved(f.record);
    ASSERT_EQ(got.size(), kFixtureStream.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], kFixtureStream[i]) << "byte " << i;
    // The size that PreparePiece computes ahead of writing must equal the number of bytes
    // SavePiece actually writes.
    EXPECT_EQ(PreparePiece(f.record).streamSize, kFixtureStream.size());
}

TEST(PieceStreamFormat, AnEmptyPieceWritesFourZeroCountsAndNoTexture) {
    // No display object means no texture record, while every other record is still written with
    // zero payload.
    TPieceRecord blank{};
    Bytes want;
    Append(want, Record(kTagStart, {0xF3, 0xFF}));
    Append(want, Record(kTagReserved, Bytes(8, 0)));
    Append(want, Record(kTagHeader, Bytes(8, 0)));
    Append(want, Record(kTagPieceData0, Bytes(8, 0)));
    // The name payload is a length byte followed by its characters. An empty name is just the byte
    // 0, whereas "Top" is 03 'T' 'o' 'p'.
    Append(want, Record(kTagName, {0}));
    Append(want, Record(kTagPieceData32, Bytes(4, 0)));
    Append(want, Record(kTagPieceData112, Bytes(24, 0)));
    Append(want, Record(kTagPieceData136, Bytes(24, 0)));
    Append(want, Record(kTagPieceData160, Bytes(2, 0)));
    for (std::uint16_t t : {kTagPieceData12, kTagPieceData16, kTagPieceData20, kTagPieceData24, kTagPieceData28})
        Append(want, Record(t, Bytes(4, 0)));
    // Each list record carries only its two-byte count, here 0, and no elements follow.
    for (std::uint16_t t = kTagList0; t <= kTagList3; ++t) Append(want, Record(t, {0, 0}));
    Append(want, Record(kTagPieceData8, Bytes(4, 0)));
    Append(want, kEnd);
    EXPECT_EQ(Saved(blank), want);
}

TEST(PieceStreamFormat, LoadsEveryFieldOfTheFixture) {
    // Used only to supply the expected list contents. The load goes into a separate record and a
    // separate bitmap.
    FixturePiece source;
    // The host's texture is RGBA with padded rows and the wrong size: the load
    // resizes it through its own table and converts the pixels.
    HostBitmap texture(1, 1, KvdPixelFormatRGBA, 12);
    // The record's display object points at this 1x1 bitmap, so the load must resize it to the
    // stream's 2x1 and fill it.
    DisplayObject display(&texture);
    LoadedPiece loaded;
    // Every byte starts as 0xAA, so the checks below show the load writes every field and clears
    // the unused areas.
    std::memset(static_cast<void*>(&loaded.record), 0xAA, sizeof loaded.record);
    loaded.record.List0 = nullptr;  // not lists of this library: nothing to free
    loaded.record.List1 = nullptr;
    loaded.record.List2 = nullptr;
    loaded.record.List3 = nullptr;
    loaded.record.DisplayObject = display.object;

    loaded.Load(kFixtureStream);
    const TPieceRecord& p = loaded.record;
    ExpectFixtureFields(p);
    EXPECT_EQ(p.DisplayObject.get(), display.object);
    for (std::uint8_t b : p.Unused162) EXPECT_EQ(b, 0);
    for (std::uint8_t b : p.Unused168) EXPECT_EQ(b, 0);
    for (std::uint8_t b : p.Unused208) EXPECT_EQ(b, 0);
    ExpectLoadedList(p.List0, Copies(source.list0));
    // Lists whose stream count is 0 load as null rather than as empty lists.
    EXPECT_EQ(p.List1.get(), nullptr);
    ExpectLoadedList(p.List2, Copies(source.list2));
    EXPECT_EQ(p.List3.get(), nullptr);
    EXPECT_EQ(p.List0->ColorIndex(), 7);

    // Exactly one resize, from 1x1 to the 2x1 of the stream's bitmap.
    ASSERT_EQ(texture.resizes, 1);
    ASSERT_EQ(texture.width, 2);
    ASSERT_EQ(texture.height, 1);
    EXPECT_EQ(texture.Color(0, 0), 0xFF112233u);
    EXPECT_EQ(texture.Color(1, 0), 0xFF445566u);
    // Byte 8 comes after row 0's two four-byte pixels and must keep its value.
    EXPECT_EQ(texture.storage[8], 0xEE) << "row padding written";
}

TEST(PieceStreamFormat, SaveThenLoadGivesBackEveryField) {
    // A fixed seed keeps the random record the same on every run.
    std::mt19937 rng(7);
    auto byte = [&] { return static_cast<std::uint8_t>(rng()); };
    TPieceRecord p{};
    for (auto& b : p.PieceHeader) b = byte();
    for (auto& b : p.PieceData0) b = byte();
    for (auto& b : p.PieceData112) b = byte();
    for (auto& b : p.PieceData136) b = byte();
    p.PieceData8 = rng();
    p.PieceData12 = rng();
    p.PieceData16 = rng();
    p.PieceData20 = rng();
    p.PieceData24 = rng();
    p.PieceData28 = rng();
    p.PieceData32 = rng();
    p.PieceData160 = static_cast<std::uint16_t>(rng());
    std::string name(kMaxNameLength, ' ');
    // Characters are drawn from 0x20 to 0xFE, at the full kMaxNameLength.
    for (char& c : name) c = static_cast<char>(0x20 + rng() % 0xDF);  // Windows-1252 text
    SetName(p, name);
    HostList lists[4];
    // Sizes cover a single element, an empty list, a long list and an odd count.
    const int sizes[4] = {1, 0, 1000, 37};
    std::uniform_real_distribution<double> coord(-5000, 5000);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < sizes[i]; ++k)
            lists[i].Add(WithJunk(Element(static_cast<std::uint16_t>(rng()), coord(rng), coord(rng), coord(rng), coord(rng) / 1000)));
    p.List0 = lists[0].head;
    p.List1 = lists[1].head;
    p.List2 = lists[2].head;
    p.List3 = lists[3].head;
    HostBitmap texture(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) texture.SetColor(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
    DisplayObject display(&texture);
    p.DisplayObject = display.object;

    // The target bitmap starts empty, so the load has to size it to 5x3 before copying the pixels.
    HostBitmap into(0, 0);
    DisplayObject target(&into);
    LoadedPiece loaded;
    loaded.record.DisplayObject = target.object;
    loaded.Load(Saved(p));

    const TPieceRecord& q = loaded.record;
    EXPECT_EQ(0, std::memcmp(&q, &p, offsetof(TPieceRecord, Unused162)));  // every plain field up to 162
    EXPECT_EQ(0, std::memcmp(q.PieceHeader, p.PieceHeader, 8));
    ExpectLoadedList(q.List0, Copies(lists[0]));
    ExpectLoadedList(q.List1, Copies(lists[1]));
    ExpectLoadedList(q.List2, Copies(lists[2]));
    ExpectLoadedList(q.List3, Copies(lists[3]));
    ASSERT_EQ(into.width, 5);
    ASSERT_EQ(into.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(into.Color(x, y), texture.Color(x, y));
}

// ---- loading: the edge cases of the stream -------------------------------------

TEST(PieceStreamLoad, HeaderOnlyStopsAfterTheHeader) {
    // The header-only load must neither resize nor write this bitmap.
    HostBitmap texture(1, 1);
    DisplayObject display(&texture);
    LoadedPiece loaded;
    loaded.record.DisplayObject = display.object;
    loaded.Load(kFixtureStream, /*headerOnly=*/true);

    // Apart from the header bytes and the display object the host put there, the whole record must
    // still be zero. Nothing after the header record is applied.
    TPieceRecord want{};
    for (int i = 0; i < 8; ++i) want.PieceHeader[i] = static_cast<std::uint8_t>(0x01 + i);
    want.DisplayObject = display.object;
    EXPECT_EQ(0, std::memcmp(&loaded.record, &want, sizeof want));
    EXPECT_EQ(texture.resizes, 0);
}

TEST(PieceStreamLoad, ARepeatedListTagKeepsOnlyTheLastList) {
    // The expected counts match one live block per list element: 2 for this test's surviving list,
    // and 7 for the fixture's 4 + 3.
    const std::size_t live = lowheap::LiveBlocks();
    Bytes s = kStart;
    // Both records use List1's tag. The first holds three elements and the second two, at x = 1,
    // 2, ...
    Append(s, ListRecord(kTagList0 + 1, {0, 1, 1}));
    Append(s, ListRecord(kTagList0 + 1, {0, 2}));
    Append(s, kEnd);
    {
        LoadedPiece loaded;
        loaded.Load(s);
        std::vector<const TTempElement*> got = ElementsOf(loaded.record.List1);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1]->Kind, 2);
        // The second element of the later list has x = 2.
        EXPECT_EQ(got[1]->X.ToDouble(), 2.0);
        EXPECT_EQ(lowheap::LiveBlocks(), live + 2) << "the first list is freed";
    }
    EXPECT_EQ(lowheap::LiveBlocks(), live);
}

TEST(PieceStreamLoad, UnknownRecordsAreSkipped) {
    Bytes s = kStart;
    // Tags 20, 0x1234 and 0xFFFF are unknown. The reader steps over each one by its stated length,
    // including a zero length and a 300-byte payload.
    Append(s, Record(20, {1, 2, 3, 4, 5}));
    Append(s, Record(0x1234, {}));
    Append(s, Record(0xFFFF, Bytes(300, 0x10)));  // would be tag 16 data if misread
    Append(s, kData8);
    Append(s, kEnd);
    Append(s, Record(kTagPieceData12, {9, 9, 9, 9}));  // after the end marker: not read
    LoadedPiece loaded;
    loaded.Load(s);
    // The known record that follows the unknown ones still loads.
    EXPECT_EQ(loaded.record.PieceData8, 0xD4D3D2D1u);
    EXPECT_EQ(loaded.record.PieceData12, 0u);
}

// Every prefix of a good stream: whole records are read; a record whose
// payload is cut short is not, quietly; a cut inside the start marker, a
// record header or a list's elements, or at a record boundary before the end
// marker, is an error; no list is ever half read.
TEST(PieceStreamLoad, EveryPrefixIsReadOrRefusedByWhereItIsCut) {
    // Every prefix length of the fixture is sorted by where it ends. Boundary is the first byte of
    // a record header, Header is the rest of the six header bytes, Elements is a list's element
    // run, and anything left is inside a payload.
    enum class Cut { Whole, Boundary, Header, Payload, Elements };
    // Where each prefix length ends, from the record layout of the stream.
    std::vector<Cut> where(kFixtureStream.size() + 1, Cut::Payload);
    // The walk follows the record layout the same way Tags does.
    for (std::size_t p = 0; p < kFixtureStream.size();) {
        std::uint16_t tag = static_cast<std::uint16_t>(kFixtureStream[p] | (kFixtureStream[p + 1] << 8));
        std::uint32_t len;
        std::memcpy(&len, &kFixtureStream[p + 2], 4);
        where[p] = Cut::Boundary;
        for (std::size_t k = 1; k < 6; ++k) where[p + k] = Cut::Header;
        p += 6 + len;
        // A list's elements lie past its payload, so they get a class of their own.
        if (tag >= kTagList0 && tag <= kTagList3) {
            std::size_t elements = 26u * (kFixtureStream[p - 2] | (kFixtureStream[p - 1] << 8));
            for (std::size_t k = 0; k < elements; ++k) where[p + k] = Cut::Elements;
            p += elements;
        }
    }
    where[0] = where.back() = Cut::Whole;
    // Searches for List1's header (0D 00 02 ...), which starts right where List0's elements end.
    // The last match found is kept.
    std::size_t list0End = 0;  // offset just past List0's elements
    for (std::size_t i = 0; i + 8 <= kFixtureStream.size(); ++i)
        if (kFixtureStream[i] == 0x0D && kFixtureStream[i + 1] == 0 && kFixtureStream[i + 2] == 2) list0End = i;
    ASSERT_GT(list0End, 0u);

    const std::size_t live = lowheap::LiveBlocks();
    for (std::size_t n = 0; n <= kFixtureStream.size(); ++n) {
        SCOPED_TRACE("prefix of " + std::to_string(n) + " bytes");
        LoadedPiece loaded;
        // A prefix of 1 to 7 bytes cuts the 8-byte start record, even within its payload, and is
        // refused. Otherwise a cut at a boundary, in a header or in an element run is refused,
        // while a cut inside any other payload loads quietly. The empty stream and the full stream
        // both load.
        const bool refused = n > 0 && n < 8 ? true : where[n] == Cut::Boundary || where[n] == Cut::Header || where[n] == Cut::Elements;
        if (refused) {
            EXPECT_THROW(loaded.Load(Bytes(kFixtureStream.begin(), kFixtureStream.begin() + n)), Error);
        } else {
            EXPECT_NO_THROW(loaded.Load(Bytes(kFixtureStream.begin(), kFixtureStream.begin() + n)));
        }
        // List0 has either all four elements or none. It has all four exactly once the prefix
        // reaches past its elements, even when a later cut throws.
        std::size_t count = ElementsOf(loaded.record.List0).size();
        EXPECT_TRUE(count == 0 || count == 4);
        EXPECT_EQ(count == 4, n >= list0End);
        // PieceData8's record ends where the 8-byte end marker begins, so the field is set only
        // when the prefix holds that whole record.
        EXPECT_EQ(loaded.record.PieceData8 != 0, n >= kFixtureStream.size() - 8);
        // Records 1 to 5 take 30 header bytes plus payloads of 2, 8, 8, 8 and 4, which is 60. The
        // name is applied only once its whole record is present.
        EXPECT_EQ(loaded.record.PieceName[0] != 0, n >= 5 * 6 + 2 + 8 + 8 + 8 + 4);  // records 1 to 5
    }
    // No prefix, accepted or refused, may leave a block allocated or a list still registered after
    // its LoadedPiece is gone.
    EXPECT_EQ(lowheap::LiveBlocks(), live);
    EXPECT_EQ(LoadedListCount(), 0u);
}

TEST(PieceStreamLoad, AStreamWithoutTheStartMarkerIsRefused) {
    // Three cases: the fixture without its first record, a start record with the wrong two bytes,
    // and text.
    const Bytes cases[] = {
        Bytes(kFixtureStream.begin() + 8, kFixtureStream.end()),  // the start record missing
        Record(kTagStart, {0x00, 0x00}),                             // another marker
        Bytes{'#', ' ', 'k', 'v', 'd', '\n', 'a', 'b', 'c', 'd', 'e', 'f'},  // a text file
    };
    for (const Bytes& b : cases) {
        LoadedPiece loaded;
        try {
            loaded.Load(b);
            ADD_FAILURE() << "loaded without an error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("start marker"), std::string::npos) << e.what();
        }
        // The record was zero-initialised, so a zero here shows that no later record was applied.
        EXPECT_EQ(loaded.record.PieceHeader[0], 0) << "nothing is read from a stream that is not a piece";
    }
}

// The payload of a record cut short runs to the end of the stream, so what
// follows its header is payload, never a record of its own.
TEST(PieceStreamLoad, TheBytesOfACutRecordAreNotReadAsRecords) {
    // The six-byte header announces 24 bytes, but only the 10 bytes of the following record exist.
    // So the cut payload swallows that record, and neither field is set.
    Bytes s = kStart;
    Append(s, {0x05, 0x00, 0x18, 0x00, 0x00, 0x00});  // PieceData112, 24 bytes announced
    Append(s, Record(kTagPieceData32, {1, 2, 3, 4}));  // only 10 arrive
    LoadedPiece loaded;
    loaded.Load(s);
    EXPECT_EQ(loaded.record.PieceData32, 0u);
    EXPECT_EQ(loaded.record.PieceData112[0], 0);
}

// A list whose elements run past the end is an error naming the list and
// where it was cut; the list read before under the same tag stays, and the
// next load gives it back.
TEST(PieceStreamLoad, ACutElementRunIsAnError) {
    // The first List2 record is complete. The second announces three elements, but its last byte
    // is missing.
    Bytes s = kStart;
    Append(s, ListRecord(kTagList0 + 2, {0, 1}));
    // The offset where the second record's elements begin: 8 bytes of start plus 60 bytes of the
    // first list record give 68, and 8 more bytes of header and count give 76.
    const std::size_t cutAt = s.size() + 8;
    Bytes cut = ListRecord(kTagList0 + 2, {0, 1, 1});
    cut.resize(cut.size() - 1);
    Append(s, cut);
    LoadedPiece loaded;
    try {
        loaded.Load(s);
        ADD_FAILURE() << "a cut list loaded without an error";
    } catch (const Error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("List2"), std::string::npos) << what;
        EXPECT_NE(what.find("byte " + std::to_string(cutAt)), std::string::npos) << what;
    }
    // The complete earlier list is still in place after the error. The destructor's empty load
    // gives it back.
    EXPECT_EQ(ElementsOf(loaded.record.List2).size(), 2u);
}

// Records longer than their fields fill the field only; the rest is skipped
// and the next record is read where it starts.
TEST(PieceStreamLoad, OverlongRecordsFillOnlyTheirFields) {
    // Each case is followed by kData8 and kEnd, so a reader that misplaced the next record would
    // not set PieceData8.
    struct Case {
        const char* what;
        Bytes record;
        void (*check)(const TPieceRecord&);
    };
    // The length byte claims 100 characters, and all 100 follow.
    Bytes longName(101, 'n');
    longName[0] = 100;
    // The count of 2 is followed by three extra payload bytes. The elements come after the whole
    // payload: kind, X = 7, Y = 8, then 12 zero bytes.
    Bytes list = Record(kTagList0 + 3, {2, 0, 0xAA, 0xBB, 0xCC});  // count 2, then three extra bytes
    for (std::uint16_t kind : {0, 1}) {
        TTempElement e = Element(kind, 7, 8);
        list.push_back(static_cast<std::uint8_t>(kind));
        list.push_back(0);
        list.insert(list.end(), e.X.bytes, e.X.bytes + 6);
        list.insert(list.end(), e.Y.bytes, e.Y.bytes + 6);
        list.insert(list.end(), 12, 0);
    }
    // Each check reads the filled field along with another field that must stay zero, so extra
    // bytes copied past the field would show up.
    const Case cases[] = {
        {"start marker", Record(kTagStart, {0xF3, 0xFF, 1, 2, 3, 4}), [](const TPieceRecord&) {}},
        {"reserved", Record(kTagReserved, Bytes(40, 0x77)), [](const TPieceRecord&) {}},
        {"4-byte field", Record(kTagPieceData32, {1, 2, 3, 4, 5, 6, 7, 8, 9}),
         [](const TPieceRecord& p) {
             EXPECT_EQ(p.PieceData32, 0x04030201u);
             EXPECT_EQ(p.PieceName[0], 0);
         }},
        {"2-byte field", Record(kTagPieceData160, {1, 2, 3}),
         [](const TPieceRecord& p) {
             EXPECT_EQ(p.PieceData160, 0x0201);
             EXPECT_EQ(p.Unused162[0], 0);
         }},
        {"header", Record(kTagHeader, Bytes(30, 0x44)),
         [](const TPieceRecord& p) {
             EXPECT_EQ(p.PieceHeader[7], 0x44);
             EXPECT_EQ(p.List0.raw, 0u);
         }},
        {"24-byte field", Record(kTagPieceData136, Bytes(60, 0x55)),
         [](const TPieceRecord& p) {
             EXPECT_EQ(p.PieceData136[23], 0x55);
             EXPECT_EQ(p.PieceData160, 0);
         }},
        {"name of 100 characters", Record(kTagName, longName),
         [](const TPieceRecord& p) {
             // The 100-character name is cut to 75 characters.
             EXPECT_EQ(p.PieceName[0], 75);
             EXPECT_EQ(p.PieceName[75], 'n');
             EXPECT_EQ(p.PieceData112[0], 0);
         }},
        {"name claiming more than it holds", Record(kTagName, {9, 'a', 'b'}),
         [](const TPieceRecord& p) {
             // The length byte says 9, but only two characters are present, so the loaded length
             // is 2.
             EXPECT_EQ(p.PieceName[0], 2);
             EXPECT_EQ(p.PieceName[2], 'b');
         }},
        {"list count with extra bytes", list,
         [](const TPieceRecord& p) {
             std::vector<const TTempElement*> l = ElementsOf(p.List3);
             ASSERT_EQ(l.size(), 2u);
             EXPECT_EQ(l[1]->Kind, 1);
             EXPECT_EQ(l[1]->Y.ToDouble(), 8.0);
         }},
        {"list record without a count", Record(kTagList0, {5}), [](const TPieceRecord& p) { EXPECT_EQ(p.List0.raw, 0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the start-marker case begins with tag 0, and that record serves as the stream's own
        // start marker.
        Bytes s = c.record[0] == kTagStart && c.record[1] == 0 ? Bytes{} : kStart;
        Append(s, c.record);
        Append(s, kData8);
        Append(s, kEnd);
        LoadedPiece loaded;
        loaded.Load(s);
        c.check(loaded.record);
        EXPECT_EQ(loaded.record.PieceData8, 0xD4D3D2D1u) << "the next record was not read where it starts";
    }
}

// Loading twice into one record must free the first load's lists before the second load's lists
// take their place.
TEST(PieceStreamLoad, FreesTheListsItGaveBeforeButNeverTheHosts) {
    const std::size_t live = lowheap::LiveBlocks();
    {
        LoadedPiece loaded;
        loaded.Load(kFixtureStream);
        const std::size_t afterFirst = lowheap::LiveBlocks();
        // 7 is the fixture's 4 List0 elements plus its 3 List2 elements.
        EXPECT_EQ(afterFirst, live + 7);
        loaded.Load(kFixtureStream);
        EXPECT_EQ(lowheap::LiveBlocks(), afterFirst) << "the lists of the first load were not freed";

        // A list the host built and put in the record is the host's.
        HostList own{Element(0, 1, 1), Element(1, 2, 2)};
        // After the empty load below, only the host's two elements remain live. They are freed by
        // the HostList destructor, not by the load.
        loaded.record.List1 = own.head;
        loaded.Load({});
        EXPECT_EQ(lowheap::LiveBlocks(), live + 2);
        EXPECT_EQ(ElementsOf(own.head).size(), 2u);
    }
    EXPECT_EQ(lowheap::LiveBlocks(), live);
    EXPECT_EQ(LoadedListCount(), 0u);
}

// The host copies a loaded record and loads into the copy: the copy's slots
// hold the original's lists, which the load must not free.
TEST(PieceStreamLoad, ALoadIntoACopyOfARecordLeavesTheOriginalsLists) {
    // The four-element and three-element lists of the source are what both loads must contain.
    FixturePiece source;  // what the lists hold
    const std::size_t live = lowheap::LiveBlocks();
    {
        LoadedPiece original;
        original.Load(kFixtureStream);
        LoadedPiece copy;
        copy.record = original.record;
        copy.Load(kFixtureStream);
        // 14 is two loads of 7 elements each, so neither load freed the other's lists.
        EXPECT_EQ(lowheap::LiveBlocks(), live + 14) << "the original's lists were freed by a load into the copy";
        ExpectLoadedList(original.record.List0, Copies(source.list0));
        ExpectLoadedList(original.record.List2, Copies(source.list2));
        EXPECT_NE(original.record.List0.get(), copy.record.List0.get());

        // Giving the copy's lists back leaves the original's too.
        copy.GiveBack();
        EXPECT_EQ(lowheap::LiveBlocks(), live + 7);
        ExpectLoadedList(original.record.List0, Copies(source.list0));
    }
    EXPECT_EQ(lowheap::LiveBlocks(), live);
    EXPECT_EQ(LoadedListCount(), 0u);
}

// ---- the display object and its texture -------------------------------------

TEST(PieceStreamTexture, ATextureWithNowhereToGoIsSkipped) {
    // The first variant leaves the record without a display object. The second has a display
    // without a material source. In both, the texture record is stepped over and every other
    // record loads.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "no display object" : "no material source");
        DisplayObject display;
        LoadedPiece loaded;
        if (variant == 1) {
            display.UseNoMaterial();
            loaded.record.DisplayObject = display.object;
        }
        loaded.Load(kFixtureStream);
        ExpectFixtureFields(loaded.record);
        EXPECT_EQ(ElementsOf(loaded.record.List2).size(), 3u);
    }
}

TEST(PieceStreamTexture, AMaterialWithoutTextureGetsABitmapOfTheLibrary) {
    DisplayObject display;
    LoadedPiece loaded;
    loaded.record.DisplayObject = display.object;
    loaded.Load(kFixtureStream);
    // The display had no texture, so the load created a bitmap of its own and stored it here. The
    // test releases it through the bitmap's vtbl.
    KvdBitmap* t = display.light.texture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 1);
    // The second pixel of row 0 is the stream's 66 55 44, read back as 0xFF445566.
    EXPECT_EQ(KvdPixelToColor(KvdBitmapRow(t, 0)[1], t->pixelFormat), 0xFF445566u);
    t->vtbl->release(t);
}

TEST(PieceStreamTexture, ADamagedTextureCostsTheTextureOnly) {
    Bytes s = kStart;
    // A 5-byte payload that begins like a bitmap but is far too short to be one.
    Append(s, Record(kTagTexture, {'B', 'M', 1, 2, 3}));
    Append(s, kData8);
    Append(s, kEnd);
    HostBitmap texture(1, 1);
    texture.SetColor(0, 0, 0xFF010203);
    DisplayObject display(&texture);
    LoadedPiece loaded;
    loaded.record.DisplayObject = display.object;
    loaded.Load(s);
    // The bad texture does not stop the records after it, and the host bitmap keeps its pixel.
    EXPECT_EQ(loaded.record.PieceData8, 0xD4D3D2D1u);
    EXPECT_EQ(texture.Color(0, 0), 0xFF010203u);
}

TEST(PieceStreamTexture, AMaterialOfAnotherKindIsAnError) {
    DisplayObject display;
    display.UseOtherMaterial();
    TPieceRecord p{};
    p.DisplayObject = display.object;
    StreamPtr s(NewMemoryStream());
    // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees the Error.
    EXPECT_THROW(
        {
            try {
                SavePiece(s.get(), p);
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find("Invalid class typecast"), std::string::npos);
                throw;
            }
        },
        Error);
    // The refusal comes before the first byte, so the stream stays empty.
    EXPECT_TRUE(MemoryStreamBytes(s.get())->empty()) << "bytes written before the refusal";

    LoadedPiece loaded;
    loaded.record.DisplayObject = display.object;
    // Loading with that display object is refused as well.
    EXPECT_THROW(loaded.Load(kFixtureStream), Error);
}

// Each case removes a different thing the texture record would need. The saved tags must then
// equal the fixture's tags minus the texture tag.
TEST(PieceStreamTexture, NoTextureRecordWithoutSomethingToSave) {
    struct Case {
        const char* what;
        void (*arrange)(FixturePiece&);
    };
    const Case cases[] = {
        {"no display object", [](FixturePiece& f) { f.record.DisplayObject = nullptr; }},
        {"no material source", [](FixturePiece& f) { f.display.UseNoMaterial(); }},
        {"no texture", [](FixturePiece& f) { f.display.light.texture = nullptr; }},
        {"empty texture", [](FixturePiece& f) { f.texture.Allocate(0, 0); }},
    };
    std::vector<std::uint16_t> want = Tags(kFixtureStream);
    want.erase(std::find(want.begin(), want.end(), kTagTexture));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixturePiece f;
        c.arrange(f);
        EXPECT_EQ(Tags(Saved(f.record)), want);
    }
}

// ---- saving: what the stream cannot hold -------------------------------------

TEST(PieceStreamSave, RefusesAListLongerThanItsCountBeforeWriting) {
    // A list of exactly kMaxListElements fits the two-byte count and survives a round trip.
    HostList big;
    for (std::size_t i = 0; i < kMaxListElements; ++i) big.Add(Element(1, static_cast<long double>(i), 0));
    TPieceRecord p{};
    p.List2 = big.head;
    {
        LoadedPiece loaded;
        loaded.Load(Saved(p));
        EXPECT_EQ(ElementsOf(loaded.record.List2).size(), kMaxListElements);
    }
    // One element more than the limit is refused before anything reaches the stream.
    big.Add(Element(1, 0, 0));
    StreamPtr s(NewMemoryStream());
    EXPECT_THROW(SavePiece(s.get(), p), Error);
    EXPECT_TRUE(MemoryStreamBytes(s.get())->empty());

    // A list that runs in a circle is refused the same way instead of hanging.
    HostList ring{Element(0, 0, 0), Element(1, 1, 0)};
    // The tail now points back at the head. The link is undone after the check so the list can be
    // walked and freed.
    ring.tail->Next = ring.head;
    p.List2 = ring.head;
    EXPECT_THROW(SavePiece(s.get(), p), Error);
    ring.tail->Next = nullptr;
}

// A 75-character name saves. A length byte of 76 is refused before any byte is written.
TEST(PieceStreamSave, RefusesANameLongerThan75Characters) {
    TPieceRecord p{};
    SetName(p, std::string(75, 'x'));
    EXPECT_NO_THROW(Saved(p));
    p.PieceName[0] = 76;
    StreamPtr s(NewMemoryStream());
    EXPECT_THROW(SavePiece(s.get(), p), Error);
    EXPECT_TRUE(MemoryStreamBytes(s.get())->empty());
}

// ---- streams that fail --------------------------------------------------------

namespace {

// A host stream over fixed bytes that can fail its reads or not know its size.
struct HostStream {
    // base is the first member, and Of casts the stream pointer that the library passes to the
    // callbacks back to its HostStream.
    KvdStream base{&kVtbl};
    Bytes bytes;
    std::int64_t pos = 0;
    std::int64_t failAfter = -1;  // reads past this offset fail
    bool sizeUnknown = false;

    static HostStream* Of(KvdStream* s) { return reinterpret_cast<HostStream*>(s); }
    static int64_t Read(KvdStream* s, void* buf, int64_t n) {
        HostStream* h = Of(s);
        // A read that would reach past failAfter fails entirely with -1, even if some of its bytes
        // come before that offset.
        if (h->failAfter >= 0 && h->pos + n > h->failAfter) return -1;
        // Near the end of the bytes a read returns fewer bytes than asked for.
        n = std::min<int64_t>(n, static_cast<int64_t>(h->bytes.size()) - h->pos);
        std::memcpy(buf, h->bytes.data() + h->pos, static_cast<std::size_t>(n));
        h->pos += n;
        return n;
    }
    // Every write fails, which is what makes the save on the read-only stream below throw.
    static int64_t Write(KvdStream*, const void*, int64_t) { return -1; }
    static int64_t Seek(KvdStream* s, int64_t off, int32_t origin) {
        HostStream* h = Of(s);
        // The new position is the offset added to the start, the current position or the end.
        h->pos = (origin == KvdSeekBegin ? 0 : origin == KvdSeekCurrent ? h->pos : static_cast<int64_t>(h->bytes.size())) + off;
        return h->pos;
    }
    // Size reports -1 when sizeUnknown is set, and the load below refuses such a stream.
    static int64_t Size(KvdStream* s) { return Of(s)->sizeUnknown ? -1 : static_cast<int64_t>(Of(s)->bytes.size()); }
    static void Release(KvdStream*) {}
    // The callbacks go in the order read, write, seek, size, release.
    static constexpr KvdStreamVtbl kVtbl = {Read, Write, Seek, Size, Release};
};

}  // namespace

TEST(PieceStreamErrors, StreamFailuresAreErrors) {
    const std::size_t live = lowheap::LiveBlocks();
    {
        HostStream failing;
        // failAfter is set to the size minus 130. The records after List0's elements take 8 + 86 +
        // 8 + 10 + 8 = 120 bytes, so the failure comes 10 bytes before List0's run ends, inside
        // its last element.
        failing.bytes = kFixtureStream;
        // List0's elements end 120 bytes before the end of the stream.
        failing.failAfter = static_cast<std::int64_t>(kFixtureStream.size()) - 130;
        LoadedPiece loaded;
        EXPECT_THROW(LoadPiece(&failing.base, loaded.record, false), Error);
        // Every field read before the failure must be in place. Only PieceData8, which comes after
        // the failure point, is filled in by hand.
        TPieceRecord seen = loaded.record;
        seen.PieceData8 = 0xD4D3D2D1;  // after the failure: not reached
        ExpectFixtureFields(seen);

        HostStream unknown;
        unknown.bytes = kFixtureStream;
        unknown.sizeUnknown = true;
        // The data is the same, but a stream that cannot report its size is refused.
        EXPECT_THROW(LoadPiece(&unknown.base, loaded.record, false), Error);

        HostStream readOnly;
        TPieceRecord blank{};
        EXPECT_THROW(SavePiece(&readOnly.base, blank), Error);
    }
    // The failed loads leave no blocks once their records are given back.
    EXPECT_EQ(lowheap::LiveBlocks(), live);
}
