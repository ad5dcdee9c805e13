// Files written by other programs (tests/fixtures/dxf, README there), checked
// against the geometry of the drawing each was made from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dxf_test_support.h"

using namespace dxftest;

namespace {

std::string FixturePath(const std::string& name) {
    const char* src = std::getenv("KVD_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/fixtures/dxf/" + name;
}

std::string ReadFixture(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
        const auto r = Import(data);
        EXPECT_EQ(TextAt(r.all, 0), f.info);
        EXPECT_DOUBLE_EQ(r.all[0].X.ToDouble(), f.release);
        std::vector<kvd::TTempElement> geometry, texts;
        for (const auto& e : r.records) (e.Kind == kvd::rkMarkingName ? texts : geometry).push_back(e);
        ASSERT_EQ(geometry.size(), kEzdxfDrawing.size());
        for (std::size_t i = 0; i < geometry.size(); ++i) {
            EXPECT_EQ(Code(geometry[i]), kEzdxfDrawing[i].code) << i;
            EXPECT_NEAR(X(geometry[i]), kEzdxfDrawing[i].x, 1e-9) << i;
            EXPECT_NEAR(Y(geometry[i]), -kEzdxfDrawing[i].y, 1e-9) << i;
        }
        double cx, cy, rad;
        ArcCentre(geometry[7], geometry[8], cx, cy, rad);
        EXPECT_NEAR(cx, 5, 1e-9);
        EXPECT_NEAR(cy, -10, 1e-9);
        EXPECT_NEAR(rad, 5, 1e-9);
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
        EXPECT_NEAR(r.info.MinY.ToDouble(), -60, 1e-9);
        EXPECT_NEAR(r.info.Height.ToDouble(), 62, 1e-9);
    }
}

}  // namespace
