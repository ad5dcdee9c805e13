// Entities as records: geometry in the host's axes (Y reversed), arcs by
// their end point and bulge, the layer conventions stamped into the records.
#include <cstring>
#include <gtest/gtest.h>

#include <cmath>

#include "dxf_test_support.h"

using namespace dxftest;
using kvd::TTempElement;

namespace {

// Tolerance for points; arcs are checked more loosely, at 1e-5, since their centres are derived.
constexpr double kEps = 1e-6;

class DxfEntities : public ::testing::Test {
protected:
    // DxfOptions is global and the tests assign it directly, so resetting before and after each
    // test keeps one test's options from reaching the next.
    void SetUp() override { ResetOptions(); }
    void TearDown() override { ResetOptions(); }
};

void ExpectPoint(const TTempElement& e, double x, double y, const char* what) {
    EXPECT_NEAR(X(e), x, kEps) << what;
    EXPECT_NEAR(Y(e), y, kEps) << what;
}

// An arc record holds its end and bulge; the centre and radius are found from the record before
// it, the start, together with this one.
void ExpectArc(const TTempElement& from, const TTempElement& e, double cx, double cy, double r, const char* what) {
    double ax, ay, ar;
    ArcCentre(from, e, ax, ay, ar);
    EXPECT_NEAR(ax, cx, 1e-5) << what;
    EXPECT_NEAR(ay, cy, 1e-5) << what;
    EXPECT_NEAR(ar, r, 1e-5) << what;
}

// A layer table with RED at colour 1 and GREEN at colour 3, passed to EntitiesFile along with the
// entities.
const std::string kLayers = Pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"},
                                   {2, "RED"}, {70, "0"}, {62, "1"}, {0, "LAYER"}, {2, "GREEN"}, {62, "3"},
                                   {0, "ENDTAB"}, {0, "ENDSEC"}});

TEST_F(DxfEntities, LineTakesTheLayerColourOnItsStart) {
    // Each LINE gives a start record and an end record, four in all; the second line gives only
    // its start point.
    const auto r = Import(EntitiesFile(Pairs({{0, "LINE"}, {8, "RED"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "0"},
                                               {0, "LINE"}, {8, "GREEN"}, {62, "7"}, {10, "0"}, {20, "3"}}),
                                       kLayers));
    ASSERT_EQ(r.records.size(), 4u);
    // The colour goes on the start record, taken here from RED's layer entry since the first line
    // has no group 62.
    EXPECT_EQ(Code(r.records[0]), kvd::ecStart);
    EXPECT_EQ(r.records[0].ColorIndex(), 1);
    EXPECT_EQ(Code(r.records[1]), kvd::ecLine);
    ExpectPoint(r.records[1], 10, 0, "line end");
    EXPECT_EQ(r.records[2].ColorIndex(), 7);  // group 62 over the layer's colour
    // The second line starts at file (0, 3), which Y reversal puts at (0, -3).
    ExpectPoint(r.records[2], 0, -3, "Y reversed");
    EXPECT_TRUE(r.info.NotEmpty);
    // The extents cover x 0..10 and y 0..3 across both lines: 10 by 3.
    EXPECT_DOUBLE_EQ(r.info.Width.ToDouble(), 10.0);
    EXPECT_DOUBLE_EQ(r.info.Height.ToDouble(), 3.0);
}

TEST_F(DxfEntities, ArcsAndCircles) {
    // Full arc of radius 5: start (5,0), arc to (-5,0), arc back.
    auto r = Import(EntitiesFile(Pairs({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "360"}})));
    // The full turn is split into two half arcs through (-5, 0), each from one end of a diameter
    // to the other.
    ASSERT_EQ(r.records.size(), 3u);
    ExpectPoint(r.records[0], 5, 0, "start");
    ExpectPoint(r.records[1], -5, 0, "middle");
    ExpectPoint(r.records[2], 5, 0, "back");
    ExpectArc(r.records[0], r.records[1], 0, 0, 5, "half");

    // Quarter arc counter-clockwise in the file: (25,0) to (20,5) about (20,0).
    r = Import(EntitiesFile(Pairs({{0, "ARC"}, {10, "20"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "90"}})));
    ASSERT_EQ(r.records.size(), 2u);
    // ArcPos marks the file's counter-clockwise sense, although after Y reversal the record's
    // points run from (25, 0) to (20, -5), the other way round.
    EXPECT_EQ(Code(r.records[1]), kvd::ecArcPos);
    ExpectPoint(r.records[1], 20, -5, "end");
    // The bulge is the tangent of a quarter of the swept angle: 90 degrees gives tan(pi/8), about
    // 0.4142.
    EXPECT_NEAR(r.records[1].Bulge.ToDouble(), std::tan(M_PI / 8), 1e-9);
    ExpectArc(r.records[0], r.records[1], 20, 0, 5, "quarter");
    // The extents hold the arc only: x 20..25, record y -5..0.
    EXPECT_NEAR(r.info.MinX.ToDouble(), 20, 1e-9);
    EXPECT_NEAR(r.info.Width.ToDouble(), 5, 1e-9);

    // Seen from below (extrusion -Z) the same arc lies mirrored in X and runs clockwise.
    r = Import(EntitiesFile(
        Pairs({{0, "ARC"}, {10, "20"}, {20, "0"}, {40, "5"}, {50, "0"}, {51, "90"}, {210, "0"}, {220, "0"}, {230, "-1"}})));
    ASSERT_EQ(r.records.size(), 2u);
    // Mirroring in X reverses the turn, so the code becomes ArcNeg while the centre moves to (-20,
    // 0).
    EXPECT_EQ(Code(r.records[1]), kvd::ecArcNeg);
    ExpectPoint(r.records[0], -25, 0, "mirrored start");
    ExpectPoint(r.records[1], -20, -5, "mirrored end");
    ExpectArc(r.records[0], r.records[1], -20, 0, 5, "mirrored");

    r = Import(EntitiesFile(Pairs({{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "1"}})));
    ASSERT_EQ(r.records.size(), 3u);
    // Both halves are ArcNeg, clockwise in the file as in the mirrored arc above.
    ExpectPoint(r.records[0], 0, -1, "top of the circle in file axes");
    EXPECT_EQ(Code(r.records[1]), kvd::ecArcNeg);
    EXPECT_EQ(Code(r.records[2]), kvd::ecArcNeg);
    ExpectArc(r.records[0], r.records[1], 0, 0, 1, "circle");
    EXPECT_NEAR(r.info.Width.ToDouble(), 2, 1e-9);
    EXPECT_NEAR(r.info.Height.ToDouble(), 2, 1e-9);
}

TEST_F(DxfEntities, Polylines) {
    // (0,0) bulge 1 -> (10,0): a half circle about (5,0), counter-clockwise.
    auto r = Import(EntitiesFile(Pairs({{0, "LWPOLYLINE"}, {90, "2"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, "1"},
                                        {10, "10"}, {20, "0"}})));
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_EQ(Code(r.records[1]), kvd::ecArcPos);
    // A bulge of 1 is tan(180/4 degrees), a half circle.
    EXPECT_NEAR(r.records[1].Bulge.ToDouble(), 1.0, 1e-9);
    ExpectArc(r.records[0], r.records[1], 5, 0, 5, "half circle");
    // Counter-clockwise from (0,0) to (10,0) passes below: file y -5, record +5.
    EXPECT_NEAR(r.info.Height.ToDouble(), 5, 1e-9);
    EXPECT_NEAR(r.info.MinY.ToDouble(), 0, 1e-9);

    // A quarter bulge and a closed square; the closing segment uses the last bulge.
    const double q = std::tan(M_PI / 8);
    r = Import(EntitiesFile(Pairs({{0, "LWPOLYLINE"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "0"},
                                   {10, "10"}, {20, "10"}, {42, "0.41421356237309503"}, {10, "0"}, {20, "10"},
                                   {42, "-0.41421356237309503"}})));
    // The records are the start, two lines, the bulged segment to (0, 10) and the closing segment
    // back to (0, 0), five in all.
    ASSERT_EQ(r.records.size(), 5u);
    // The bulge given with (10, 10) belongs to the segment leaving it, so the third segment, not
    // the second, is the arc.
    EXPECT_EQ(Code(r.records[3]), kvd::ecArcPos);
    EXPECT_NEAR(r.records[3].Bulge.ToDouble(), q, 1e-9);
    // Counter-clockwise from (10,10) to (0,10) about (5,5); the closing arc
    // clockwise from (0,10) to (0,0) about (-5,5).
    ExpectArc(r.records[2], r.records[3], 5, -5, 5 * std::sqrt(2.0), "quarter");
    ExpectArc(r.records[3], r.records[4], -5, -5, 5 * std::sqrt(2.0), "closing quarter");
    EXPECT_EQ(Code(r.records[4]), kvd::ecArcNeg);
    ExpectPoint(r.records[4], 0, 0, "closed");
}

TEST_F(DxfEntities, PolylinesSeenFromBelowKeepTheFileGeometry) {
    // The same bulged outline as LWPOLYLINE and as POLYLINE with extrusion -Z:
    // both lie mirrored in X, with arcs on the same circles as the file says.
    const std::string lw = Pairs({{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {10, "10"}, {20, "0"},
                                  {210, "0"}, {220, "0"}, {230, "-1"}});
    const std::string pl = Pairs({{0, "POLYLINE"}, {66, "1"}, {70, "0"}, {210, "0"}, {220, "0"}, {230, "-1"},
                                  {0, "VERTEX"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {0, "VERTEX"}, {10, "10"},
                                  {20, "0"}, {0, "SEQEND"}});
    const std::string up = Pairs({{0, "LWPOLYLINE"}, {10, "0"}, {20, "0"}, {42, "-0.5"}, {10, "-10"}, {20, "0"}});
    const auto expected = Import(EntitiesFile(up));
    for (const std::string& data : {lw, pl}) {
        // Both the LWPOLYLINE and the POLYLINE with VERTEX records must give the same result as
        // the upward outline with bulge -0.5 drawn to (-10, 0).
        const auto r = Import(EntitiesFile(data));
        ASSERT_EQ(r.records.size(), 2u);
        EXPECT_EQ(Code(r.records[1]), kvd::ecArcNeg);
        ExpectPoint(r.records[1], -10, 0, "end");
        EXPECT_NEAR(r.records[1].Bulge.ToDouble(), expected.records[1].Bulge.ToDouble(), 1e-12);
        EXPECT_NEAR(r.info.MinY.ToDouble(), expected.info.MinY.ToDouble(), 1e-9);
        EXPECT_NEAR(r.info.Height.ToDouble(), expected.info.Height.ToDouble(), 1e-9);
    }
}

TEST_F(DxfEntities, InchOptionScalesGeometryAndPoints) {
    // OptionBits is replaced, not added to, so only the inch option is on.
    kvd::dxf::DxfOptions.OptionBits = 1u << kvd::dxf::obInchToMm;
    const auto r = Import(EntitiesFile(Pairs({{0, "LINE"}, {11, "1"}, {21, "0"}, {0, "POINT"}, {10, "2"}, {20, "1"}})));
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_NEAR(X(r.records[1]), 25.4, 1e-9);
    // The POINT (2, 1) in inches becomes (50.8, 25.4) mm, with Y reversed.
    ExpectPoint(r.records[2], 50.8, -25.4, "point");
}

TEST_F(DxfEntities, LayerConventions) {
    auto& o = kvd::dxf::DxfOptions;
    o.OptionBits = (1u << kvd::dxf::obCorrectionLayer) | (1u << kvd::dxf::obInclinationLayer) |
                   (1u << kvd::dxf::obUnworkableLayers) | (1u << kvd::dxf::obSlabContourLayers) |
                   (1u << kvd::dxf::obForcedDepthLayer);
    o.CorrectionLayer = "CORR";
    o.InclinationLayer = "INCL";
    o.ForcedDepthLayer = "DEPTH";
    o.UnworkableLayers = "NOTES dims";
    o.SlabContourLayers = "SLAB";
    struct Case {
        const char* layer;
        unsigned cls;
        bool workable, slab;
        float correction, inclination;
        bool forced;
        double z;
    };
    // The cases show the matching ignoring case (corr, Dims) and needing the layer's own word
    // (XCORR3 gives nothing). A number after the word gives the value: 0.5 from CORR_0_5, -30 from
    // INCL-30, and 12 from DEPTH12 as the start's Z.
    const Case cases[] = {
        {"CORR_0_5", 0, true, false, 0.5f, 0.0f, false, 0},
        {"corr-1.25", 0, true, false, -1.25f, 0.0f, false, 0},
        {"XCORR3", 0, true, false, 0.0f, 0.0f, false, 0},  // not a word of its own
        {"INCL-30", 0, true, false, 0.0f, -30.0f, false, 0},
        {"Dims", 7, false, false, 0.0f, 0.0f, false, 0},
        {"SLAB", 0, false, true, 0.0f, 0.0f, false, 0},
        {"DEPTH12", 5, true, false, 0.0f, 0.0f, true, 12},
    };
    for (const Case& c : cases) {
        const auto r = Import(EntitiesFile(Pairs({{0, "LINE"}, {8, c.layer}, {11, "1"}})));
        ASSERT_EQ(r.records.size(), 2u) << c.layer;
        const TTempElement& line = r.records[1];
        const TTempElement& start = r.records[0];
        // The forced-depth case keeps class 5 for the start record, checked below; its line record
        // has class 0.
        EXPECT_EQ(kvd::KindClass(line.Kind), c.cls == 5 ? 0u : c.cls) << c.layer;
        EXPECT_EQ((line.Kind & kvd::kfWorkable) != 0, c.workable) << c.layer;
        EXPECT_EQ((line.Kind & kvd::kfSlabContour) != 0, c.slab) << c.layer;
        EXPECT_FLOAT_EQ(line.Correction, c.correction) << c.layer;
        EXPECT_FLOAT_EQ(line.Inclination, c.inclination) << c.layer;
        if (c.forced) {
            EXPECT_EQ(kvd::KindClass(start.Kind), 5u) << c.layer;
            EXPECT_DOUBLE_EQ(start.Z.ToDouble(), c.z) << c.layer;
        }
    }
    // The new bit is added to the layer options, which stay set, and the same INCL-30 layer then
    // gives -60 instead of -30.
    o.OptionBits |= 1u << kvd::dxf::obInclinationFromPiece;
    const auto r = Import(EntitiesFile(Pairs({{0, "LINE"}, {8, "INCL-30"}, {11, "1"}})));
    EXPECT_FLOAT_EQ(r.records[1].Inclination, -60.0f);
}

TEST_F(DxfEntities, ElevationAsInclinationAndZ) {
    kvd::dxf::DxfOptions.OptionBits = 1u << kvd::dxf::obElevationAsInclination;
    // Group 30 gives the start's Z, 4, and group 39 becomes the line's inclination, 12.
    auto r = Import(EntitiesFile(Pairs({{0, "LINE"}, {10, "0"}, {20, "0"}, {30, "4"}, {39, "12"}, {11, "1"}})));
    EXPECT_FLOAT_EQ(r.records[1].Inclination, 12.0f);
    EXPECT_DOUBLE_EQ(r.records[0].Z.ToDouble(), 4.0);
    // Replacing OptionBits drops the elevation option. With obImportZeroZ the start's Z is 0
    // although group 30 still says 4.
    kvd::dxf::DxfOptions.OptionBits = 1u << kvd::dxf::obImportZeroZ;
    r = Import(EntitiesFile(Pairs({{0, "LINE"}, {10, "0"}, {20, "0"}, {30, "4"}, {11, "1"}})));
    EXPECT_DOUBLE_EQ(r.records[0].Z.ToDouble(), 0.0);
}

TEST_F(DxfEntities, TrueColourPicksTheNearestPaletteEntry) {
    // 16711680 is 0xFF0000, the true colour red, so the record must carry the palette entry
    // nearest to (255, 0, 0).
    const auto r = Import(EntitiesFile(Pairs({{0, "LINE"}, {420, "16711680"}, {11, "1"}})));
    EXPECT_EQ(r.records[0].ColorIndex(), kvd::dxf::NearestDxfColour(255, 0, 0));
}

TEST_F(DxfEntities, EllipsesBecomeArcs) {
    // The major axis is (20, 0) with ratio 0.5, so the ellipse is 40 wide and 20 high.
    auto r = Import(EntitiesFile(Pairs({{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "20"}, {21, "0"}, {40, "0.5"}})));
    ASSERT_GT(r.records.size(), 4u);
    EXPECT_EQ(Code(r.records[0]), kvd::ecStart);
    for (std::size_t i = 1; i < r.records.size(); ++i) EXPECT_EQ(Code(r.records[i]), kvd::ecArcNeg);
    EXPECT_NEAR(r.info.Width.ToDouble(), 40, 1e-6);
    EXPECT_NEAR(r.info.Height.ToDouble(), 20, 1e-6);
    // Half of it, parameters 0 to pi: between (20,0) and (-20,0) over the top
    // (the contour runs the way all its arcs of code 2 turn).
    r = Import(EntitiesFile(Pairs({{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "20"}, {21, "0"}, {40, "0.5"},
                                   {41, "0"}, {42, "3.141592653589793"}})));
    ASSERT_GT(r.records.size(), 2u);
    EXPECT_NEAR(std::fabs(X(r.records.front())), 20, 1e-6);
    EXPECT_NEAR(X(r.records.front()) + X(r.records.back()), 0, 1e-6);
    EXPECT_NEAR(Y(r.records.front()), 0, 1e-6);
    EXPECT_NEAR(Y(r.records.back()), 0, 1e-6);
    EXPECT_NEAR(r.info.MinY.ToDouble(), -10, 1e-6);  // the file's top, y 10
    EXPECT_NEAR(r.info.Height.ToDouble(), 10, 1e-6);
    // An end parameter below the start runs on through 2 pi: 3pi/2 .. pi/2 is the right half.
    r = Import(EntitiesFile(Pairs({{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "20"}, {21, "0"}, {40, "0.5"},
                                   {41, "4.71238898038469"}, {42, "1.5707963267948966"}})));
    ASSERT_GT(r.records.size(), 2u);
    // The right half spans x 0..20.
    EXPECT_NEAR(r.info.MinX.ToDouble(), 0, 1e-6);
    EXPECT_NEAR(r.info.Width.ToDouble(), 20, 1e-6);
}

TEST_F(DxfEntities, EllipseWithAHugeParameterEnds) {
    // Found by the fuzzer: turning such a start into 0..2 pi by adding turns never ended.
    const std::pair<const char*, const char*> ranges[] = {{"1e300", "1"}, {"-4.8e65", "1e300"}, {"1e-300", "3"}};
    for (const auto& [start, end] : ranges) {
        const auto r = Import(EntitiesFile(Pairs({{0, "ELLIPSE"}, {10, "0"}, {20, "0"}, {11, "20"}, {21, "0"},
                                                  {40, "0.5"}, {41, start}, {42, end}})));
        // Only that each import ends and yields records is checked, not their shape.
        EXPECT_FALSE(r.records.empty()) << start;
    }
}

TEST_F(DxfEntities, SplineRecordsCarryDegreeAndKnots) {
    const auto r = Import(EntitiesFile(
        Pairs({{0, "SPLINE"}, {71, "3"}, {72, "8"}, {73, "4"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"},
               {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {10, "1"}, {20, "2"},
               {30, "0"}, {10, "3"}, {20, "2"}, {30, "0"}, {10, "4"}, {20, "0"}, {30, "0"}})));
    // Four control points give four records: code 0 first, code 4 for the second and code 5 last.
    ASSERT_EQ(r.records.size(), 4u);
    EXPECT_EQ(Code(r.records[0]), 0u);
    EXPECT_EQ(Code(r.records[1]), 4u);
    EXPECT_EQ(Code(r.records[3]), 5u);
    // Groups 71, 72 and 73 go into the first record: degree 3, 8 knots and 4 control points.
    EXPECT_FLOAT_EQ(r.records[0].Correction, 3);
    EXPECT_FLOAT_EQ(r.records[0].Inclination, 8);
    EXPECT_FLOAT_EQ(r.records[0].Aux, 4);
    EXPECT_FLOAT_EQ(r.records[2].Correction, 0);  // knots 4..6: 0, 1, 1
    EXPECT_FLOAT_EQ(r.records[2].Inclination, 1);
    // The last record carries the degree 3 again.
    EXPECT_FLOAT_EQ(r.records[3].Correction, 3);
    ExpectPoint(r.records[1], 1, -2, "control point");
}

TEST_F(DxfEntities, SplineOfFitPointsOnlyKeepsThem) {
    // No control points, no knots: the curve is given by the points it passes through.
    const auto r = Import(EntitiesFile(Pairs({{0, "SPLINE"}, {70, "0"}, {71, "3"}, {72, "0"}, {73, "0"}, {74, "3"},
                                               {11, "0"}, {21, "0"}, {31, "0"}, {11, "5"}, {21, "4"}, {31, "0"},
                                               {11, "9"}, {21, "1"}, {31, "0"}})));
    // Three fit points give three records, coded as control points are.
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(Code(r.records[0]), 0u);
    EXPECT_EQ(Code(r.records[1]), 4u);
    EXPECT_EQ(Code(r.records[2]), 5u);
    for (std::size_t i : {0u, 2u}) {
        EXPECT_FLOAT_EQ(r.records[i].Correction, 3) << i;
        EXPECT_FLOAT_EQ(r.records[i].Inclination, 0) << i;  // no knots
        EXPECT_FLOAT_EQ(r.records[i].Aux, 0) << i;          // no control points
    }
    ExpectPoint(r.records[1], 5, -4, "fit point");
    ExpectPoint(r.records[2], 9, -1, "last fit point");
}

TEST_F(DxfEntities, TextsAndTheirBytes) {
    const auto r = Import(EntitiesFile(Pairs({{0, "MTEXT"}, {10, "5"}, {20, "6"}, {40, "2.5"}, {50, "30"},
                                               {3, "{\\fArial|b0;Hello "}, {1, "world}!"}})));
    ASSERT_GE(r.records.size(), 2u);
    EXPECT_EQ(r.records[0].Kind, kvd::rkMarkingName);
    ExpectPoint(r.records[0], 5, -6, "text position");
    // The height 2.5 from group 40 goes in Correction and the angle 30 from group 50 in Aux.
    EXPECT_FLOAT_EQ(r.records[0].Correction, 2.5f);
    EXPECT_FLOAT_EQ(r.records[0].Aux, 30.0f);
    // Copy the records into a list to read them back.
    kvd::TTempElement* head = nullptr;
    kvd::TTempElement* tail = nullptr;
    // The records are appended to a fresh linked list, which ReadTextRecords walks and
    // DisposeElementList frees.
    for (const auto& e : r.records) kvd::AppendElement(head, tail, e);
    EXPECT_EQ(kvd::dxf::ReadTextRecords(head), "Hello world!");
    // Where the "}" was; the appender turns the sign of the last value of a
    // kind-9 record with the Y values, and the host reads it so.
    EXPECT_DOUBLE_EQ(head->Z.ToDouble(), -12);
    kvd::DisposeElementList(head);
}

TEST(DxfTextRecords, EveryByteValueInEveryPositionComesBack) {
    kvd::ResetAppenderState();
    kvd::TTempElement* head = nullptr;
    kvd::TTempElement* tail = nullptr;
    // The appender works on the global list, so its head and tail start empty here and again
    // before each text.
    kvd::CurrentListHead = nullptr;
    kvd::CurrentListTail = nullptr;
    std::size_t checked = 0;
    for (std::size_t length : {1u, 27u, 28u, 29u, 56u}) {
        for (std::size_t pos = 0; pos < length; ++pos) {
            for (int v = 0; v < 256; ++v) {
                std::string text(length, '\0');
                // The filler bytes run through 190 values from 0x41, changing with i and v, before
                // one position is set to the byte under test.
                for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(0x41 + (i * 7 + v) % 190);
                text[pos] = static_cast<char>(v);
                kvd::CurrentListHead = kvd::CurrentListTail = nullptr;
                // Each text is added twice, once per kind. The first read returns in next where
                // the second text's records begin, and the second read must give the same text.
                for (std::uint16_t kind : {kvd::rkMarkingName, kvd::rkText}) {
                    kvd::dxf::AddText(text, kind, 1, 2, 3, 4, 5);
                }
                head = kvd::CurrentListHead;
                tail = kvd::CurrentListTail;
                const kvd::TTempElement* next = nullptr;
                ASSERT_EQ(kvd::dxf::ReadTextRecords(head, &next), text) << length << " " << pos << " " << v;
                ASSERT_EQ(kvd::dxf::ReadTextRecords(next), text) << length << " " << pos << " " << v;
                kvd::DisposeElementList(head);
                (void)tail;
                ++checked;
            }
        }
    }
    // (1 + 27 + 28 + 29 + 56) * 256 = 141 * 256 = 36096 texts read back.
    EXPECT_EQ(checked, (1u + 27 + 28 + 29 + 56) * 256);
    // Every 32-bit pattern class survives a part.
    for (std::uint32_t bits : {0u, 0x80000000u, 1u, 0x007FFFFFu, 0x00800000u, 0x7F7FFFFFu, 0x7F800000u,
                               0x7FC00001u, 0x7F800001u, 0xFF800000u, 0x3F800000u, 0x0000FFFFu}) {
        EXPECT_EQ(kvd::dxf::DecodeTextPart(kvd::dxf::EncodeTextPart(bits)), bits) << std::hex << bits;
    }
    // Plain values stay values a reader converting to single precision gets right.
    EXPECT_DOUBLE_EQ(kvd::dxf::EncodeTextPart(0x3F800000u).ToDouble(), 1.0);
}

// Normal floats are stored as the value itself, bit for bit what the general
// conversion from the float's value gives, across the whole 32-bit range.
TEST(TextParts, NormalFloatsAreStoredAsTheirValue) {
    std::uint64_t compared = 0;
    // Stepping by 65521 visits 65552 patterns spread over the whole 32-bit range, each of which
    // must round-trip.
    for (std::uint64_t b = 0; b <= 0xFFFFFFFFu; b += 65521) {
        const auto bits = static_cast<std::uint32_t>(b);
        const unsigned exponent = (bits >> 23) & 0xFFu;
        const kvd::Real48 stored = kvd::dxf::EncodeTextPart(bits);
        ASSERT_EQ(kvd::dxf::DecodeTextPart(stored), bits) << std::hex << bits;
        // Exponents 0, 254 and 255 are only round-tripped. About 253 in 256 patterns remain to
        // compare, some 64800, above the bound of 60000 checked at the end.
        if (exponent < 1 || exponent > 253) continue;
        float f;
        std::memcpy(&f, &bits, 4);
        const kvd::Real48 general = kvd::Real48::FromLongDouble(static_cast<long double>(f));
        // Comparing all six bytes with memcmp, rather than the converted values, checks that the
        // bits are identical.
        ASSERT_EQ(std::memcmp(stored.bytes, general.bytes, 6), 0) << std::hex << bits;
        ++compared;
    }
    EXPECT_GT(compared, 60000u);
}

TEST_F(DxfEntities, DimensionRecords) {
    const auto r = Import(EntitiesFile(Pairs({{0, "DIMENSION"}, {70, "32"}, {10, "0"}, {20, "5"}, {13, "0"},
                                               {23, "0"}, {14, "10"}, {24, "0"}, {42, "10"}})));
    // The dimension gives three marking records; the first has flag 1 and the measurement 10 from
    // group 42.
    ASSERT_EQ(r.records.size(), 3u);
    for (const auto& e : r.records) EXPECT_EQ(e.Kind, kvd::rkMarking);
    EXPECT_EQ(r.records[0].Flags, 1u);
    EXPECT_DOUBLE_EQ(r.records[0].Bulge.ToDouble(), 10.0);  // measurement
    EXPECT_EQ(r.records[2].Flags, 0u);
    EXPECT_DOUBLE_EQ(r.records[2].Bulge.ToDouble(), 1.0);  // type: linear
    EXPECT_DOUBLE_EQ(r.records[2].X.ToDouble(), 0.0);
    // This is group 14's X, 10.
    EXPECT_FLOAT_EQ(r.records[2].Correction, 10.0f);  // slot 4's X
}

}  // namespace
