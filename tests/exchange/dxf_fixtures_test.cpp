// Files written by other programs (tests/fixtures/dxf, README there), checked
// against the geometry of the drawing each was made from.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dxf_test_support.h"

using namespace dxftest;

namespace {

// Falls back to the current directory when KVD_SOURCE_DIR is unset, so the tests can run from the
// source root.
std::string FixturePath(const std::string& name) {
    const char* src = std::getenv("KVD_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/fixtures/dxf/" + name;
}

// Reads in binary mode so CR LF line ends reach the reader unchanged. A file that cannot be opened
// yields an empty string, which the callers assert against.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One expected record: its code and its point in file axes. Imported Y is the file's Y negated, so
// the checks compare against -y.
struct Step {
    unsigned code;
    double x, y;  // file axes
};

// The records of the drawing of make_ezdxf.py, in file order.
const std::vector<Step> kEzdxfDrawing = {
    {0, 0, 0},    {1, 10, 0},                                      // LINE
    {0, 25, 0},   {3, 20, 5},                                      // ARC 0..90
    {0, 40, 2},   {2, 40, -2},  {2, 40, 2},                        // CIRCLE
    {0, 0, 10},   {3, 10, 10},  {1, 10, 20},                       // polyline with a bulge
    {0, 110, 40}, {1, 110, 60}, {1, 90, 60}, {1, 90, 40}, {1, 110, 40},  // SQ at (100,50), x2, 90 degrees, base (5,5)
};

TEST(DxfFixtures, EzdxfEveryVersion) {
    ResetOptions();
    const struct {
        const char* file;
        int release;
        const char* info;  // R12 has no $INSUNITS
    } files[] = {{"ezdxf_r12.dxf", 12, "[no units]"}, {"ezdxf_r2000.dxf", 2002, "[mm]"},
                 {"ezdxf_r2004.dxf", 2006, "[mm]"},     {"ezdxf_r2007.dxf", 2007, "[mm]"},
                 {"ezdxf_r2010.dxf", 2012, "[mm]"},     {"ezdxf_r2013.dxf", 2013, "[mm]"},
                 {"ezdxf_r2018.dxf", 2018, "[mm]"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const std::string data = ReadFixture(f.file);
        ASSERT_FALSE(data.empty());
        // r.all[0] is the information record. Its X holds the release number as the import reports
        // it (2002 for the R2000 file, for example), and its text holds the units.
        const auto r = Import(data);
        EXPECT_EQ(TextAt(r.all, 0), f.info);
        EXPECT_DOUBLE_EQ(r.all[0].X.ToDouble(), f.release);
        std::vector<kvd::TTempElement> geometry, texts;
        // Splits off the rkMarkingName records so that the geometry indices line up with
        // kEzdxfDrawing.
        for (const auto& e : r.records) (e.Kind == kvd::rkMarkingName ? texts : geometry).push_back(e);
        ASSERT_EQ(geometry.size(), kEzdxfDrawing.size());
        for (std::size_t i = 0; i < geometry.size(); ++i) {
            EXPECT_EQ(Code(geometry[i]), kEzdxfDrawing[i].code) << i;
            EXPECT_NEAR(X(geometry[i]), kEzdxfDrawing[i].x, 1e-9) << i;
            EXPECT_NEAR(Y(geometry[i]), -kEzdxfDrawing[i].y, 1e-9) << i;
        }
        double cx, cy, rad;
        // Records 7 and 8 are the polyline start (0,10) and its bulged segment to (10,10). The
        // semicircle between them has its centre at the midpoint, (5,10) in the file and (5,-10)
        // after the Y flip, with radius 5.
        ArcCentre(geometry[7], geometry[8], cx, cy, rad);
        EXPECT_NEAR(cx, 5, 1e-9);
        EXPECT_NEAR(cy, -10, 1e-9);
        EXPECT_NEAR(rad, 5, 1e-9);
        // The ARC runs from (25,0) to (20,5), a quarter turn about (20,0).
        ArcCentre(geometry[2], geometry[3], cx, cy, rad);
        EXPECT_NEAR(cx, 20, 1e-9);
        EXPECT_NEAR(cy, 0, 1e-9);
        EXPECT_EQ(geometry[0].ColorIndex(), 1);  // layer CUT
        EXPECT_EQ(geometry[4].ColorIndex(), 3);  // layer CORR_0_5
        ASSERT_FALSE(texts.empty());
        EXPECT_NEAR(X(texts[0]), 1, 1e-9);
        EXPECT_NEAR(Y(texts[0]), -2, 1e-9);
        EXPECT_FLOAT_EQ(texts[0].Correction, 3.5f);
        EXPECT_EQ(TextAt(texts, 0), "Hi");
        // Extents: x 0..110; file y -2 (circle) .. 60 (the square), the bulge
        // dips to y 5 only.
        EXPECT_NEAR(r.info.MinX.ToDouble(), 0, 1e-9);
        EXPECT_NEAR(r.info.Width.ToDouble(), 110, 1e-9);
        // The file's Y range -2..60 becomes -60..2 once flipped, which gives MinY -60 and Height
        // 62.
        EXPECT_NEAR(r.info.MinY.ToDouble(), -60, 1e-9);
        EXPECT_NEAR(r.info.Height.ToDouble(), 62, 1e-9);
    }
}

// Geometry records (codes 0..5) of an import, texts left out.
std::vector<kvd::TTempElement> Geometry(const Imported& r) {
    // Keeps codes 0..5 and drops non-geometric kinds, so the information text and labels never
    // shift the indices the tests use.
    std::vector<kvd::TTempElement> g;
    for (const auto& e : r.records)
        if (Code(e) <= 5 && !kvd::IsNonGeometricKind(e.Kind)) g.push_back(e);
    return g;
}

// Expected points are multiplied by scale so that fixtures in other units can be checked. The 1e-5
// tolerance allows for rounding in that conversion.
void ExpectSteps(const std::vector<kvd::TTempElement>& g, const std::vector<Step>& steps, double scale) {
    ASSERT_EQ(g.size(), steps.size());
    for (std::size_t i = 0; i < g.size(); ++i) {
        EXPECT_EQ(Code(g[i]), steps[i].code) << i;
        EXPECT_NEAR(X(g[i]), steps[i].x * scale, 1e-5) << i;
        EXPECT_NEAR(Y(g[i]), -steps[i].y * scale, 1e-5) << i;
    }
}

TEST(DxfFixtures, Dxflib) {
    ResetOptions();
    const auto r = Import(ReadFixture("dxflib_r12.dxf"));
    const auto g = Geometry(r);
    // The ezdxf drawing without the block, the polyline closed back to (0,10).
    std::vector<Step> steps(kEzdxfDrawing.begin(), kEzdxfDrawing.begin() + 10);
    steps.push_back({1, 0, 10});
    ExpectSteps(g, steps, 1.0);
    EXPECT_EQ(g[0].ColorIndex(), 1);  // layer CUT; group 62 256 (by layer) is no colour number
    double cx, cy, rad;
    ArcCentre(g[7], g[8], cx, cy, rad);
    EXPECT_NEAR(cx, 5, 1e-9);
    EXPECT_NEAR(cy, -10, 1e-9);
}

TEST(DxfFixtures, PstoeditDrivers) {
    ResetOptions();
    // Fixture coordinates are written here in the file's own numbers and scaled by 1/72, so 72 in
    // the drawing would be 1.
    const double in = 1.0 / 72.0;  // pstoedit writes inches
    {
        SCOPED_TRACE("dxf");
        const auto r = Import(ReadFixture("pstoedit_dxf.dxf"));
        const auto g = Geometry(r);
        ASSERT_GE(g.size(), 8u);
        // Rectangle from (10,10), closed; the line; the flattened curve from
        // (10,100) to (110,100) whose top is y 130.
        EXPECT_EQ(Code(g[0]), 0u);
        EXPECT_NEAR(X(g[0]), 10 * in, 1e-5);
        EXPECT_NEAR(Y(g[0]), -10 * in, 1e-5);
        EXPECT_NEAR(r.info.MinX.ToDouble(), 10 * in, 1e-5);
        EXPECT_NEAR(r.info.Width.ToDouble(), 290 * in, 1e-5);
        // Y extents get a looser tolerance because the flattened curve only comes near its top at
        // y 130.
        EXPECT_NEAR(r.info.MinY.ToDouble(), -130 * in, 0.01);
        EXPECT_NEAR(r.info.Height.ToDouble(), 120 * in, 0.01);
        EXPECT_NEAR(X(g.back()), 110 * in, 1e-5);
        EXPECT_NEAR(Y(g.back()), -100 * in, 1e-5);
    }
    // In inches with the inch option: millimetres.
    kvd::dxf::DxfOptions.OptionBits = 1u << kvd::dxf::obInchToMm;
    const auto mm = Import(ReadFixture("pstoedit_dxf.dxf"));
    EXPECT_NEAR(mm.info.Width.ToDouble(), 290 * 25.4 / 72, 1e-4);
    // Resets the options so the inch bit does not carry over to the files read next.
    ResetOptions();
    for (const char* file : {"pstoedit_dxf_14.dxf", "pstoedit_dxf_s.dxf"}) {
        SCOPED_TRACE(file);
        const auto r = Import(ReadFixture(file));
        const auto g = Geometry(r);
        // The five lines give a move and a line record each (ten records), followed by the four
        // spline records.
        ASSERT_EQ(g.size(), 14u);  // five lines, four spline points
        const std::vector<Step> spline = {{0, 10, 100}, {4, 40, 140}, {4, 80, 140}, {5, 110, 100}};
        // Only the last four records, the spline's, are compared point by point.
        ExpectSteps(std::vector<kvd::TTempElement>(g.end() - 4, g.end()), spline, in);
        EXPECT_FLOAT_EQ(g[10].Correction, 3);   // degree
        EXPECT_FLOAT_EQ(g[10].Inclination, 8);  // knots
        EXPECT_FLOAT_EQ(g[10].Aux, 4);          // control points
        EXPECT_FLOAT_EQ(g[12].Inclination, 1);  // knots 4..6: 0 1 1
        // The X extents of the ten line records alone, 10 to 300 before scaling.
        double minX = 1e9, maxX = -1e9;
        for (std::size_t i = 0; i < 10; ++i) {
            minX = std::min(minX, X(g[i]));
            maxX = std::max(maxX, X(g[i]));
        }
        EXPECT_NEAR(minX, 10 * in, 1e-5);
        EXPECT_NEAR(maxX, 300 * in, 1e-5);
    }
}

TEST(DxfFixtures, Inkscape) {
    ResetOptions();
    // SVG (10,10)-(50,30) and (60,80)-(90,80) with Y up from 100 mm.
    const auto r12 = Geometry(Import(ReadFixture("inkscape_r12.dxf")));
    // Each of the five lines gives a move (code 0) followed by a line record (code 1). The end
    // points are therefore at the odd indices.
    ASSERT_EQ(r12.size(), 10u);
    // File Y is 100 minus the SVG Y, so the SVG corner (50,10) arrives at (50,90).
    const std::vector<std::pair<double, double>> ends = {{50, 90}, {50, 70}, {10, 70}, {10, 90}, {90, 20}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Code(r12[2 * i + 1]), 1u);
        EXPECT_NEAR(X(r12[2 * i + 1]), ends[i].first, 1e-9) << i;
        EXPECT_NEAR(Y(r12[2 * i + 1]), -ends[i].second, 1e-9) << i;
    }
    // The R14 file gives a closed polyline of five records for the rectangle, then the line as a
    // move and an end.
    ExpectSteps(Geometry(Import(ReadFixture("inkscape_r14.dxf"))),
                {{0, 10, 90}, {1, 50, 90}, {1, 50, 70}, {1, 10, 70}, {1, 10, 90}, {0, 60, 20}, {1, 90, 20}}, 1.0);
}

}  // namespace
