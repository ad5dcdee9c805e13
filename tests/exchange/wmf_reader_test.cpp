// The WMF reader: headers, units, point records, and damaged records.
#include <cmath>
#include <initializer_list>

#include "exchange/wmf_reader.h"
#include "exchange_support.h"
#include "kvd/error.h"

namespace kvd::dxf::test {
namespace {

constexpr unsigned S = ecStart, L = ecLine;

// A metafile made word by word: an optional placeable header, the standard
// header, records, and the end record.
class WmfBuilder {
public:
    explicit WmfBuilder(int unitsPerInch = -1) {
        if (unitsPerInch >= 0) {
            Words({0xCDD7, 0x9AC6, 0, 0, 0, 1000, 1000, static_cast<std::uint16_t>(unitsPerInch), 0, 0, 0});
        }
        Words({1, 9, 0x0300, 0, 0, 0, 0, 0, 0});
    }
    WmfBuilder& Words(std::initializer_list<std::uint16_t> words) {
        for (std::uint16_t w : words) Word(w);
        return *this;
    }
    WmfBuilder& Word(std::uint16_t w) {
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
        return *this;
    }
    // A record of `length` words (header included) with its parameters.
    WmfBuilder& Record(std::uint32_t length, std::uint16_t function, std::initializer_list<std::int16_t> params) {
        Word(static_cast<std::uint16_t>(length & 0xFFFF)).Word(static_cast<std::uint16_t>(length >> 16)).Word(function);
        for (std::int16_t p : params) Word(static_cast<std::uint16_t>(p));
        return *this;
    }
    // A record whose length is the words given.
    WmfBuilder& Points(std::uint16_t function, std::initializer_list<std::int16_t> params) {
        return Record(static_cast<std::uint32_t>(3 + params.size()), function, params);
    }
    WmfBuilder& End() { return Record(3, 0, {}); }
    std::vector<std::uint8_t> bytes;
};

constexpr std::uint16_t kPolyline = 0x0325, kPolygon = 0x0324, kPolyPolygon = 0x0538;

class WmfReader : public ExchangeTest {
protected:
    std::vector<Point> Read(const std::vector<std::uint8_t>& bytes) {
        ImportWmfBytes(bytes.data(), bytes.size());
        return ImportedPoints();
    }
};

TEST_F(WmfReader, UnitsFromThePlaceableHeader) {
    // 1000 units an inch: 1000 units are 25.4 mm. File Y grows downwards,
    // as the records' Y does.
    ExpectPoints(Read(WmfBuilder(1000).Points(kPolyline, {2, 0, 0, 1000, 500}).End().bytes),
                 {{S, 0, 0}, {L, 25.4, 12.7}}, 1e-9);
    DisposeImportList();
    // Without one, 1440 units an inch.
    ExpectPoints(Read(WmfBuilder().Points(kPolyline, {2, 0, 0, 1440, -720}).End().bytes),
                 {{S, 0, 0}, {L, 25.4, -12.7}}, 1e-9);
    DisposeImportList();
    // A placeable header claiming 0 units an inch is taken as 1440.
    ExpectPoints(Read(WmfBuilder(0).Points(kPolyline, {2, 0, 0, 1440, 0}).End().bytes), {{S, 0, 0}, {L, 25.4, 0}},
                 1e-9);
}

TEST_F(WmfReader, PointRecords) {
    const double u = 25.4 / 1440;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::vector<Point> want;
    } cases[] = {
        {"two polylines are two contours",
         WmfBuilder().Points(kPolyline, {2, 0, 0, 10, 0}).Points(kPolyline, {2, 20, 0, 30, 0}).End().bytes,
         {{S, 0, 0}, {L, 10 * u, 0}, {S, 20 * u, 0}, {L, 30 * u, 0}}},
        {"a polygon is closed", WmfBuilder().Points(kPolygon, {3, 0, 0, 10, 0, 10, 10}).End().bytes,
         {{S, 0, 0}, {L, 10 * u, 0}, {L, 10 * u, 10 * u}, {L, 0, 0}}},
        {"a polygon that repeats its first point gets no second closing side",
         WmfBuilder().Points(kPolygon, {4, 0, 0, 10, 0, 10, 10, 0, 0}).End().bytes,
         {{S, 0, 0}, {L, 10 * u, 0}, {L, 10 * u, 10 * u}, {L, 0, 0}}},
        {"a count of 0 adds nothing", WmfBuilder().Points(kPolyline, {0}).End().bytes, {}},
        {"a polypolygon gives closed contours",
         WmfBuilder().Points(kPolyPolygon, {2, 3, 3, 0, 0, 10, 0, 10, 10, 20, 20, 30, 20, 30, 30}).End().bytes,
         {{S, 0, 0}, {L, 10 * u, 0}, {L, 10 * u, 10 * u}, {L, 0, 0},
          {S, 20 * u, 20 * u}, {L, 30 * u, 20 * u}, {L, 30 * u, 30 * u}, {L, 20 * u, 20 * u}}},
        {"other records are passed over",
         WmfBuilder().Record(5, 0x020C, {100, 100}).Points(kPolyline, {2, 0, 0, 10, 0}).End().bytes,
         {{S, 0, 0}, {L, 10 * u, 0}}},
        {"nothing after the end record",
         WmfBuilder().End().Points(kPolyline, {2, 0, 0, 10, 0}).bytes, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPoints(Read(c.file), c.want, 1e-9);
        DisposeImportList();
    }
}

TEST_F(WmfReader, CountsAreBoundedByTheRecordAndTheFile) {
    const double u = 25.4 / 1440;
    // A polyline claiming 5 points in a record that holds 2: the two points,
    // and the next record is still read from where the record ends.
    ExpectPoints(Read(WmfBuilder()
                          .Record(3 + 5, kPolyline, {5, 0, 0, 10, 0})
                          .Points(kPolyline, {2, 20, 0, 30, 0})
                          .End()
                          .bytes),
                 {{S, 0, 0}, {L, 10 * u, 0}, {S, 20 * u, 0}, {L, 30 * u, 0}}, 1e-9);
    EXPECT_TRUE(PendingLogHas("claims 5 points and holds 2"));
    DisposeImportList();
    // The last record cut short by the end of the file: the points that are there.
    ExpectPoints(Read(WmfBuilder().Record(3 + 9, kPolyline, {4, 0, 0, 10, 0, 20}).bytes),
                 {{S, 0, 0}, {L, 10 * u, 0}}, 1e-9);
    DisposeImportList();
    // A polypolygon whose counts run past its record.
    ExpectPoints(Read(WmfBuilder().Record(3 + 6, kPolyPolygon, {9, 2, 0, 0, 10, 0}).End().bytes),
                 {}, 1e-9);
    DisposeImportList();
    // A record of fewer than 3 words cannot be walked past: reading stops.
    ExpectPoints(Read(WmfBuilder().Record(1, kPolyline, {}).Points(kPolyline, {2, 0, 0, 10, 0}).bytes), {}, 1e-9);
}

TEST_F(WmfReader, RecordLengthsBeyond16Bits) {
    // A large record (a picture, say) of 70000 words, then a polyline.
    WmfBuilder b;
    b.Record(70000, 0x0F43, {});
    for (int i = 0; i < 70000 - 3; ++i) b.Word(0x0325);
    b.Points(kPolyline, {2, 0, 0, 1440, 0}).End();
    ExpectPoints(Read(b.bytes), {{S, 0, 0}, {L, 25.4, 0}}, 1e-9);
}

TEST_F(WmfReader, FilesWithoutDrawing) {
    std::vector<std::uint8_t> noHeader(64, 0);
    EXPECT_TRUE(Read(noHeader).empty());
    const std::vector<std::uint8_t> header = WmfBuilder().bytes;
    WriteFile("nine.wmf", std::vector<std::uint8_t>(header.begin(), header.begin() + 9));
    ImportWmfFile(Path("nine.wmf"));
    EXPECT_EQ(ImportListHead, nullptr);
    EXPECT_THROW(ImportWmfFile(Path("missing.wmf")), kvd::Error);
}

TEST_F(WmfReader, FilesAreCheckedByTheirHeaderFirst) {
    const std::vector<std::uint8_t> drawing = WmfBuilder().Points(kPolyline, {2, 0, 0, 1440, 0}).End().bytes;
    // The same metafile after 64 other bytes: the bytes reader finds the
    // header anywhere, a file must start with it.
    std::vector<std::uint8_t> shifted(64, 'A');
    shifted.insert(shifted.end(), drawing.begin(), drawing.end());
    WriteFile("shifted.wmf", shifted);
    ImportWmfFile(Path("shifted.wmf"));
    EXPECT_EQ(ImportListHead, nullptr);
    EXPECT_TRUE(PendingLogHas("no standard metafile header at the start of"));
    DisposeImportList();

    // The standard header's length (in words) ends the metafile: the
    // polyline after it is left out, with a line in the log. A length
    // shorter than the header itself (0 here, as the builder writes) is
    // taken as unknown: the file is read to its end.
    std::vector<std::uint8_t> sized = drawing;
    const std::uint32_t words = static_cast<std::uint32_t>(sized.size() / 2);
    sized[6] = static_cast<std::uint8_t>(words & 0xFF);
    sized[7] = static_cast<std::uint8_t>(words >> 8);
    const std::vector<std::uint8_t> more = WmfBuilder().Points(kPolyline, {2, 0, 0, 0, 1440}).End().bytes;
    sized.insert(sized.end() - 6, more.begin() + 18, more.end() - 6);  // a second polyline before the end record
    WriteFile("sized.wmf", sized);
    ImportWmfFile(Path("sized.wmf"));
    ExpectPoints(ImportedPoints(), {{S, 0, 0}, {L, 25.4, 0}}, 1e-9);
    EXPECT_TRUE(PendingLogHas("bytes after the metafile's own length"));
    DisposeImportList();
    sized[6] = sized[7] = 0;
    WriteFile("unsized.wmf", sized);
    ImportWmfFile(Path("unsized.wmf"));
    ExpectPoints(ImportedPoints(), {{S, 0, 0}, {L, 25.4, 0}, {S, 0, 0}, {L, 0, 25.4}}, 1e-9);
}

// ---- files of other programs ----------------------------------------------------

TEST_F(WmfReader, InkscapeShapes) {
    ImportWmfFile(FixturePath("wmf/inkscape_shapes.wmf"));
    const auto contours = ImportedContours();
    // 1200 units an inch: coordinates are rounded to 1/1200 inch (0.021 mm).
    const double tol = 0.025;
    ASSERT_EQ(contours.size(), 3u);
    ExpectPoints(contours[0], {{S, 10, 10}, {L, 50, 10}, {L, 50, 40}, {L, 10, 40}, {L, 10, 10}}, tol);
    ExpectPoints(contours[1], {{S, 60, 10}, {L, 90, 10}, {L, 90, 30}}, tol);
    ASSERT_GT(contours[2].size(), 16u);
    for (const Point& p : contours[2]) EXPECT_NEAR(std::hypot(p.x - 75, p.y - 45), 8, 0.1);
    EXPECT_NEAR(contours[2].front().x, contours[2].back().x, 1e-9);
    EXPECT_NEAR(contours[2].front().y, contours[2].back().y, 1e-9);
}

TEST_F(WmfReader, LibreOfficeFilledShapes) {
    ImportWmfFile(FixturePath("wmf/libreoffice_filled.wmf"));
    const auto contours = ImportedContours();
    ASSERT_EQ(contours.size(), 3u) << "the fills come as polypolygons only";
    // The page margin moves everything; sizes and distances come from filled.svg.
    const Point o = contours[0][0];
    auto rel = [&o](unsigned code, double x, double y) { return Point{code, o.x + x - 10, o.y + y - 10}; };
    const double tol = 0.011;  // 2540 units an inch: 0.01 mm
    ExpectPoints(contours[0], {rel(S, 10, 10), rel(L, 50, 10), rel(L, 50, 50), rel(L, 10, 50), rel(L, 10, 10)}, tol);
    ExpectPoints(contours[1], {rel(S, 20, 20), rel(L, 20, 40), rel(L, 40, 40), rel(L, 40, 20), rel(L, 20, 20)}, tol);
    ExpectPoints(contours[2], {rel(S, 60, 50), rel(L, 90, 50), rel(L, 75, 20), rel(L, 60, 50)}, tol);
}

}  // namespace
}  // namespace kvd::dxf::test
