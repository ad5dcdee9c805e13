// The HPGL reader: the six commands, the unit factor, and what the files of
// real plotting programs hold around them.
#include <cmath>
#include <numbers>
#include <string>

#include "base/appender.h"
#include "exchange/hpgl_reader.h"
#include "exchange_support.h"
#include "kvd/error.h"

namespace kvd::dxf::test {
namespace {

class HpglReader : public ExchangeTest {
protected:
    std::vector<Point> Read(const std::string& text) {
        ImportHpglBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        return ImportedPoints();
    }
};

constexpr unsigned S = ecStart, L = ecLine, N = ecArcNeg, P = ecArcPos;

struct Case {
    const char* name;
    std::string hpgl;
    std::vector<Point> want;  // record coordinates: Y is the file's Y negated
};

TEST_F(HpglReader, CommandsGiveTheirContours) {
    const Case cases[] = {
        {"lines after a move", "PU0,0;PD100,0,100,50;", {{S, 0, 0}, {L, 100, 0}, {L, 100, -50}}},
        {"a circle around the pen", "PU10,10;CI5;", {{S, 5, -10}, {N, 15, -10}, {N, 5, -10}}},
        {"an arc from the pen", "PU10,0;AA0,0,90;", {{S, 10, 0}, {P, 0, -10}}},
        {"a clockwise arc", "PU10,0;AA0,0,-90;", {{S, 10, 0}, {N, 0, 10}}},
        // Pen-up moves alone leave nothing; drawing starts where the pen is.
        {"moves before drawing", "PU0,0;PU5,5;PU7,7;PD8,7;", {{S, 7, -7}, {L, 8, -7}}},
        // A line after a circle starts at the pen, not at the circle's end.
        {"a line after a circle", "PU10,10;CI5;PD20,10;",
         {{S, 5, -10}, {N, 15, -10}, {N, 5, -10}, {S, 10, -10}, {L, 20, -10}}},
        // An arc after a line goes on with the same contour.
        {"a line then an arc", "PU0,0;PD10,0;AA10,10,90;", {{S, 0, 0}, {L, 10, 0}, {P, 20, -10}}},
        {"a range makes user units", "SC0,100,0,100;PU0,0;PD100,100;", {{S, 0, 0}, {L, 11880, -11880}}},
        {"a wide range fits the page width", "SC0,100,0,10;PU0,0;PD100,10;", {{S, 0, 0}, {L, 16800, -1680}}},
        {"an empty range switches the factor off", "SC0,100,0,100;SC5,5,0,10;PU0,0;PD10,10;",
         {{S, 0, 0}, {L, 10, -10}}},
        {"SC without a range switches the factor off", "SC0,100,0,100;SC;PU0,0;PD10,10;",
         {{S, 0, 0}, {L, 10, -10}}},
        {"numbers that are no numbers count as 0", "PU1.2.3,5;PD-,10;", {{S, 0, -5}, {L, 0, -10}}},
        {"lower-case commands", "pu0,0;pd10,0;", {{S, 0, 0}, {L, 10, 0}}},
        {"rectangle outlines", "PU10,10;EA20,15;ER-5,-5;PD0,10;",
         {{S, 10, -10}, {L, 20, -10}, {L, 20, -15}, {L, 10, -15}, {L, 10, -10},
          {S, 10, -10}, {L, 5, -10}, {L, 5, -5}, {L, 10, -5}, {L, 10, -10},
          {S, 10, -10}, {L, 0, -10}}},
        {"IN lifts the pen and ends scaling", "SC0,100,0,100;PD;IN;PA5,5;PD;PA10,5;", {{S, 5, -5}, {L, 10, -5}}},
        {"device control ends a command", "PU0,0;PD10,0;\x1b.(;\x1b.I81;;17:PD20,0;",
         {{S, 0, 0}, {L, 10, 0}, {L, 20, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPoints(Read(c.hpgl), c.want, 1e-9);
        DisposeImportList();
    }
}

// Commands as real files write them; each comment says what reading the six
// commands naively (parameters carried over, PA always drawing) made of them.
TEST_F(HpglReader, CommandsOfRealFilesAreNotMisread) {
    const Case cases[] = {
        // PA used to draw always: a cut from (100,0) to (500,0).
        {"PA moves with the pen up", "PU0,0;PD100,0;PU;PA500,0;PD;PA600,0;",
         {{S, 0, 0}, {L, 100, 0}, {S, 500, 0}, {L, 600, 0}}},
        {"PA draws with the pen down", "PU;PA0,0;PD;PA10,0,10,10;", {{S, 0, 0}, {L, 10, 0}, {L, 10, -10}}},
        // SP2's "2" used to become the X of the next point.
        {"parameters of other commands are skipped", "PU0,0;SP2;PD100,100;", {{S, 0, 0}, {L, 100, -100}}},
        {"a half point does not carry over", "PU0,0;PD5;PD100,100;", {{S, 0, 0}, {L, 100, -100}}},
        // libplot: PM0's "0" used to shift the arc's centre and sweep by one place.
        {"PM0 before an arc", "PA10,0;PM0;PD;AA0,0,90;PU;PM2;EP;", {{S, 10, 0}, {P, 0, -10}}},
        // The chord angle used to be a second circle of radius 5.
        {"CI's chord angle", "PU10,10;CI5,400;", {{S, 5, -10}, {N, 15, -10}, {N, 5, -10}}},
        {"AA's chord angle", "PU10,0;AA0,0,90,5;", {{S, 10, 0}, {P, 0, -10}}},
        // Letters and numbers of a label used to be commands.
        {"label text up to ETX", "PU0,0;LBNO;PD99,99\x03;PD10,0;", {{S, 0, 0}, {L, 10, 0}}},
        {"label text up to the DT terminator", "DT@;PU0,0;LBA;PD99,99@;PD10,0;", {{S, 0, 0}, {L, 10, 0}}},
        {"DT; restores ETX", "DT@;DT;PU0,0;LBA@PD99,99\x03;PD10,0;", {{S, 0, 0}, {L, 10, 0}}},
        {"quoted text of other commands", "PU0,0;CO\"PD99,99\";PD10,0;", {{S, 0, 0}, {L, 10, 0}}},
        // A whole turn used to be an arc from the pen to itself.
        {"AA of a whole turn", "PU10,0;PD;AA0,0,360;", {{S, 10, 0}, {P, -10, 0}, {P, 10, 0}}},
        {"AA of a whole turn backwards", "PU10,0;AA0,0,-360;", {{S, 10, 0}, {N, -10, 0}, {N, 10, 0}}},
        {"AA beyond a whole turn", "PU10,0;AA0,0,450;", {{S, 10, 0}, {P, -10, 0}, {P, 10, 0}, {P, 0, -10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPoints(Read(c.hpgl), c.want, 1e-9);
        DisposeImportList();
    }
}

TEST_F(HpglReader, ArcsCarryTheirBulge) {
    Read("PU10,0;AA0,0,90;CI5;");
    const std::vector<TTempElement> e = ImportedElements();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_NEAR(std::fabs(e[1].Bulge.ToDouble()), std::tan(std::numbers::pi / 8), 1e-7);  // a quarter turn
    EXPECT_NEAR(std::fabs(e[3].Bulge.ToDouble()), 1.0, 1e-7);                 // half circles
    EXPECT_NEAR(std::fabs(e[4].Bulge.ToDouble()), 1.0, 1e-7);
}

TEST_F(HpglReader, ShortAndMissingFiles) {
    WriteFile("nine.plt", "PU0,0;PD1");  // 9 bytes
    ImportHpglFile(Path("nine.plt"));
    EXPECT_EQ(ImportListHead, nullptr);
    WriteFile("ten.plt", "PU0,0;PD10,0;");
    ImportHpglFile(Path("ten.plt"));
    EXPECT_NE(ImportListHead, nullptr);
    DisposeImportList();
    EXPECT_THROW(ImportHpglFile(Path("missing.plt")), kvd::Error);
}

TEST_F(HpglReader, AnEarlierImportsUnitsDoNotCarryOver) {
    InchUnits = true;  // as a DXF import with "Forza da pollici a mm" leaves it
    CurrentColorIndex = 5;
    ExpectPoints(Read("PU0,0;PD10,0;"), {{S, 0, 0}, {L, 10, 0}});
    EXPECT_EQ(ImportedElements()[0].ColorIndex(), 0);
}

// ---- files of other programs ----------------------------------------------------

class HpglFixture : public HpglReader {
protected:
    std::vector<std::vector<Point>> ReadFixture(const std::string& name) {
        ImportHpglFile(FixturePath("hpgl/" + name));
        return ImportedContours();
    }
};

// shapes.svg in millimetres: 40 plotter units a millimetre, Y up from the
// page's bottom edge (60 mm), then Y negated in the records.
Point FromSvg(unsigned code, double x, double y) { return {code, x * 40, -(60 - y) * 40}; }

TEST_F(HpglFixture, InkscapeShapes) {
    const auto contours = ReadFixture("inkscape_shapes.hpgl");
    ASSERT_EQ(contours.size(), 3u);
    ExpectPoints(contours[0], {FromSvg(S, 10, 10), FromSvg(L, 50, 10), FromSvg(L, 50, 40), FromSvg(L, 10, 40),
                               FromSvg(L, 10, 10)});
    ExpectPoints(contours[1], {FromSvg(S, 60, 10), FromSvg(L, 90, 10), FromSvg(L, 90, 30)});
    // The circle (75, 45) r 8, flattened into lines, closed.
    const Point centre = FromSvg(S, 75, 45);
    ASSERT_GT(contours[2].size(), 16u);
    for (const Point& p : contours[2]) {
        EXPECT_EQ(p.code, &p == &contours[2].front() ? S : L);
        EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 8 * 40, 2.0);
    }
    EXPECT_NEAR(contours[2].front().x, contours[2].back().x, 1e-9);
    EXPECT_NEAR(contours[2].front().y, contours[2].back().y, 1e-9);
}

TEST_F(HpglFixture, InkscapeDefaultsWithKnifeCorrections) {
    // A short precut, then the three paths moved to the zero point and
    // rounded at their corners by the 0.25 mm knife offset.
    const auto contours = ReadFixture("inkscape_shapes_default.hpgl");
    ASSERT_EQ(contours.size(), 4u);
    ExpectPoints(contours[0], {{S, 0, 0}, {L, 0, -90}});
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const Point& p : contours[1]) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(maxX - minX, 40 * 40 + 2 * 10, 1);  // 40 x 30 mm and twice the offset
    EXPECT_NEAR(maxY - minY, 30 * 40 + 2 * 10, 1);
}

TEST_F(HpglFixture, PstoeditShapes) {
    // shapes.ps in points: 1016 plotter units an inch, 72 points an inch.
    auto pt = [](unsigned code, double x, double y) { return Point{code, x * 1016 / 72, -y * 1016 / 72}; };
    const auto contours = ReadFixture("pstoedit_shapes.hpgl");
    ASSERT_EQ(contours.size(), 2u) << "the label draws nothing";
    ExpectPoints(contours[0],
                 {pt(S, 72, 72), pt(L, 216, 72), pt(L, 216, 144), pt(L, 72, 144), pt(L, 72, 72)}, 1e-6);
    ExpectPoints(contours[1], {pt(S, 36, 180), pt(L, 144, 180)}, 1e-6);
}

TEST_F(HpglFixture, Pic2plotShapes) {
    // shapes.pic in inches: 1250 user units an inch from (1875, 3125); the
    // range SC0,10000,0,10000 on the A3 page gives 11880 / 10000 plotter
    // units per user unit (the height limits it).
    const double f = 11880.0 / 10000.0;
    auto pic = [f](unsigned code, double x, double y) {
        return Point{code, (1875 + 1250 * x) * f, -(3125 + 1250 * y) * f};
    };
    const auto contours = ReadFixture("pic2plot_shapes.hpgl");
    ASSERT_EQ(contours.size(), 4u) << "moves with the pen up draw nothing";
    ExpectPoints(contours[0], {pic(S, 0, 0), pic(L, 2, 0), pic(L, 2, 1), pic(L, 0, 1), pic(L, 0, 0)}, 1e-6);  // box
    ExpectPoints(contours[1], {pic(S, 2.5, 0.5), pic(N, 3.5, 0.5), pic(N, 2.5, 0.5)}, 1e-6);  // circle (3, 0.5) r 0.5
    ExpectPoints(contours[2], {pic(S, 4, 0), pic(P, 5, 1)}, 1e-6);  // arc about (4, 1), a quarter turn
    ExpectPoints(contours[3], {pic(S, 0, 2), pic(L, 2, 2), pic(L, 2, 3)}, 1e-6);
}

}  // namespace
}  // namespace kvd::dxf::test
