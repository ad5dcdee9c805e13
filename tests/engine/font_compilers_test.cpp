// The font compilers: arcs and biarcs measured against the strokes and
// curves they stand for, and the shipped fonts laid out.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/engine/font_test_support.h"
#include "tools/fonts/hershey_font.h"
#include "tools/fonts/outline_font.h"
#include "tools/fonts/path_fit.h"

namespace kvd::enginetest {
namespace {

using fonttools::Path;
using fonttools::Pt;

constexpr double kPi = 3.14159265358979323846;
constexpr double kHersheyTolerance = 0.015;  // character heights, as the build uses
// Expressed, like the Hershey tolerance, as a fraction of the capital height, since the outline
// test below scales by one over H's top.
constexpr double kOutlineTolerance = 0.002;
// Installed system font data. The tests that read these paths skip when the files are absent.
const char* kRomanJhf = "/usr/share/hershey-fonts/rowmans.jhf";
const char* kScriptJhf = "/usr/share/hershey-fonts/scripts.jhf";
const char* kSerifTtf = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

std::string ShippedFont(const std::string& name) {
    const char* bin = std::getenv("KVD_BIN_DIR");
    // The built fonts live in <bin>/FONTS, for example "bin/FONTS/ROMANS.ZF7".
    return std::string(bin ? bin : "bin") + "/FONTS/" + name;
}

std::string ReadText(const std::string& path) {
    // A missing file leaves the stream unopened, nothing is copied and the result is empty. The
    // Hershey test skips on exactly that.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts path elements with the given code. As these tests read them, 0 starts a contour, 1 is a
// line and 2 is an arc.
int Count(const Path& p, int code) {
    int n = 0;
    for (const auto& e : p) n += e.code == code;
    return n;
}

TEST(PolylineFit, CircleRunsBecomeArcsWithinTheTolerance) {
    // A circle of radius 10 sampled every 20 degrees and rounded to the grid,
    // as Hershey strokes are, then a corner and a straight run.
    std::vector<Pt> pts;
    // Ten samples from 0 to 180 degrees, each rounded to integers. So the points sit up to about
    // half a unit off the true circle, and 0.4 is measured against the rounded points.
    for (int a = 0; a <= 180; a += 20) {
        pts.push_back({std::round(10 * std::cos(a * kPi / 180)), std::round(10 * std::sin(a * kPi / 180))});
    }
    pts.push_back({-10, -10});
    pts.push_back({0, -10});
    const double tolerance = 0.4;
    const Path path = fonttools::FitPolyline(pts, tolerance);
    EXPECT_GE(Count(path, 2), 1);
    EXPECT_EQ(Count(path, 3), 0);
    EXPECT_EQ(path.back().code, 1);  // the corner and the run stay lines
    EXPECT_EQ(path[path.size() - 2].code, 1);
    // Every sampled point lies within the tolerance of the fitted path. The 1e-9 absorbs
    // floating-point rounding.
    EXPECT_LE(fonttools::PathDeviation(path, pts), tolerance + 1e-9);
    // A square has no arc in it.
    const Path square = fonttools::FitPolyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, tolerance);
    EXPECT_EQ(Count(square, 1), 4);
}

TEST(BiarcFit, CubicsWithinTheToleranceOfTheCurve) {
    struct Case {
        const char* what;
        Pt p0, c1, c2, p3;
    } cases[] = {
        {"quarter circle", {1, 0}, {1, 0.5523}, {0.5523, 1}, {0, 1}},
        {"s-curve with an inflection", {0, 0}, {1, 1}, {0, 1}, {1, 0}},
        {"cusp-like loop", {0, 0}, {2, 1}, {-1, 1}, {1, 0}},
        {"control point on its end", {0, 0}, {0, 0}, {1, 1}, {2, 0}},
        {"straight", {0, 0}, {1, 0}, {2, 0}, {3, 0}},
    };
    for (double tolerance : {0.01, 0.002, 0.0005}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(tolerance));
            // The path begins with a start element at p0, and AppendCubic adds the pieces that
            // follow it.
            Path path{{0, c.p0, 0}};
            fonttools::AppendCubic(path, c.p0, c.c1, c.c2, c.p3, tolerance);
            std::vector<Pt> curve;
            for (int i = 0; i <= 400; ++i) curve.push_back(fonttools::CubicPoint(c.p0, c.c1, c.c2, c.p3, i / 400.0));
            // The curve is sampled at 401 points, and the deviation may exceed the tolerance by at
            // most 1 percent.
            EXPECT_LE(fonttools::PathDeviation(path, curve, 40), tolerance * 1.01);
            // The fit must end exactly on p3, not merely within the tolerance.
            EXPECT_DOUBLE_EQ(path.back().end.x, c.p3.x);
            EXPECT_DOUBLE_EQ(path.back().end.y, c.p3.y);
        }
    }
}

TEST(HersheyCompiler, StrokesKeptWithinTheToleranceAndNinetyFiveGlyphs) {
  for (const char* jhf : {kRomanJhf, kScriptJhf}) {
    SCOPED_TRACE(jhf);
    const std::string text = ReadText(jhf);
    // GTEST_SKIP returns from the whole test body. So if the first file is missing, the second is
    // not tried either.
    if (text.empty()) GTEST_SKIP() << "hershey-fonts-data is not installed";
    const auto hershey = fonttools::ParseHershey(text);
    ASSERT_GE(hershey.size(), 95u);
    fonttools::HersheyCompileStats stats;
    const auto glyphs = fonttools::CompileHershey(hershey, kHersheyTolerance, stats);
    EXPECT_EQ(stats.glyphs, 95);
    EXPECT_GT(stats.arcs, 50);
    // Measured again here, glyph by glyph against the strokes of the file.
    const auto& h = hershey['H' - ' '];
    // Hershey y grows downward, so the smallest y of H is its top and the largest is its foot. H's
    // height is the unit every glyph is scaled by.
    double top = 1e9, foot = -1e9;
    for (const auto& s : h.strokes) {
        for (const Pt& p : s) top = std::min(top, p.y), foot = std::max(foot, p.y);
    }
    const double height = foot - top;
    double worst = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // The glyph's contours, split at its start elements.
        std::vector<Path> contours;
        for (const auto& e : glyphs[i].elements) {
            // Each start element opens a new contour, so contours pair one to one with the file's
            // strokes.
            if (e.kind == 0) contours.emplace_back();
            contours.back().push_back({int(e.kind), {e.x, e.y}, e.bulge});
        }
        ASSERT_EQ(contours.size(), hershey[i].strokes.size()) << i;
        for (std::size_t k = 0; k < contours.size(); ++k) {
            std::vector<Pt> stroke;
            for (const Pt& p : hershey[i].strokes[k]) {
                // x is measured from the glyph's left side and y is flipped up from the foot, both
                // divided by H's height. With H from -12 to 9, a point at the foot maps to y 0 and
                // one at the top to y 1.
                stroke.push_back({(p.x - hershey[i].left) / height, (foot - p.y) / height});
            }
            worst = std::max(worst, fonttools::PathDeviation(contours[k], stroke, 32));
        }
        // The advance is the glyph's right minus left, in units of H's height.
        EXPECT_NEAR(glyphs[i].header.advance, (hershey[i].right - hershey[i].left) / height, 1e-6);
    }
    EXPECT_LE(worst, kHersheyTolerance * 1.001);
    // The largest deviation is written to the test report under a key for each font file.
    RecordProperty(std::string("LargestDistance_") + jhf, std::to_string(worst));
  }
}

// FreeType's own outline of a glyph, flattened finely, one polyline per contour.
std::vector<std::vector<Pt>> FlattenedOutline(FT_Face face, unsigned code, double scale) {
    struct Walk {
        double scale;
        std::vector<std::vector<Pt>> contours;
        Pt pen;
    } walk{scale, {}, {}};
    // Unscaled and unhinted, so the points are the font's own units. The scale then brings them to
    // H-height units.
    FT_Load_Char(face, code, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
    FT_Outline_Funcs f{};
    // Each callback returns 0 so the decomposition continues. move_to starts a new polyline, and
    // the others extend the last one from the pen.
    f.move_to = [](const FT_Vector* to, void* u) {
        auto* w = static_cast<Walk*>(u);
        w->pen = {to->x * w->scale, to->y * w->scale};
        w->contours.push_back({w->pen});
        return 0;
    };
    f.line_to = [](const FT_Vector* to, void* u) {
        auto* w = static_cast<Walk*>(u);
        w->pen = {to->x * w->scale, to->y * w->scale};
        w->contours.back().push_back(w->pen);
        return 0;
    };
    f.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
        auto* w = static_cast<Walk*>(u);
        const Pt p0 = w->pen, q{c->x * w->scale, c->y * w->scale}, p2{to->x * w->scale, to->y * w->scale};
        for (int i = 1; i <= 200; ++i) {
            const double t = i / 200.0, s = 1 - t;
            // The quadratic Bézier at t, taken at 200 steps from the pen to p2.
            w->contours.back().push_back({s * s * p0.x + 2 * s * t * q.x + t * t * p2.x, s * s * p0.y + 2 * s * t * q.y + t * t * p2.y});
        }
        w->pen = p2;
        return 0;
    };
    f.cubic_to = [](const FT_Vector* a, const FT_Vector* b, const FT_Vector* to, void* u) {
        auto* w = static_cast<Walk*>(u);
        const Pt p0 = w->pen, c1{a->x * w->scale, a->y * w->scale}, c2{b->x * w->scale, b->y * w->scale},
                 p3{to->x * w->scale, to->y * w->scale};
        for (int i = 1; i <= 200; ++i) w->contours.back().push_back(fonttools::CubicPoint(p0, c1, c2, p3, i / 200.0));
        w->pen = p3;
        return 0;
    };
    FT_Outline_Decompose(&face->glyph->outline, &f, &walk);
    // Closes each polyline back to its first point, since TrueType contours close implicitly.
    for (auto& c : walk.contours) c.push_back(c.front());
    return walk.contours;
}

TEST(OutlineCompiler, ContoursWithinTheToleranceOuterAndHolesOpposite) {
    std::vector<fonts::FontGlyph> glyphs;
    fonttools::OutlineCompileStats stats;
    std::string family;
    if (!std::ifstream(kSerifTtf)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    ASSERT_TRUE(fonttools::CompileOutlineFont(kSerifTtf, kOutlineTolerance, glyphs, stats, family));
    EXPECT_EQ(family, "DejaVu Serif");
    EXPECT_EQ(stats.glyphs, 191);
    EXPECT_LE(stats.maxDeviation, kOutlineTolerance * 1.01);

    FT_Library library;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kSerifTtf, 0, &face), 0);
    FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE);
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // One over H's top in font units, so H's cap height becomes 1, matching the compiler's units.
    const double scale = 1.0 / box.yMax;
    double worst = 0;
    for (const fonts::FontGlyph& g : glyphs) {
        // Only five glyphs are measured: round, holed and looped shapes, an S-curve, and é at code
        // 0xE9.
        if (g.header.code != 'O' && g.header.code != 'g' && g.header.code != '&' && g.header.code != 'S' &&
            g.header.code != 0xE9) {
            continue;
        }
        SCOPED_TRACE(g.header.code);
        std::vector<Path> contours;
        for (const auto& e : g.elements) {
            if (e.kind == 0) contours.emplace_back();
            contours.back().push_back({int(e.kind), {e.x, e.y}, e.bulge});
        }
        const auto source = FlattenedOutline(face, g.header.code, scale);
        // The compiled glyph must have the same number of contours as FreeType's outline, matched
        // in order.
        ASSERT_EQ(contours.size(), source.size());
        for (std::size_t k = 0; k < contours.size(); ++k) {
            // The contour runs backwards (TrueType's outer sense is reversed),
            // which the two-way distance does not mind.
            worst = std::max(worst, fonttools::PathDeviation(contours[k], source[k], 24));
        }
        if (g.header.code == 'O') {
            ASSERT_EQ(contours.size(), 2u);
            const double a0 = fonttools::SignedArea(contours[0]), a1 = fonttools::SignedArea(contours[1]);
            EXPECT_LT(a0 * a1, 0);  // opposite senses
            // The contour with the larger absolute area is taken as the outer one. A positive
            // signed area means counter-clockwise.
            EXPECT_GT(std::fabs(a0) > std::fabs(a1) ? a0 : a1, 0);  // the outer one counter-clockwise
        }
    }
    EXPECT_LE(worst, kOutlineTolerance * 1.01);
    RecordProperty("OutlineSerifLargestDistance", std::to_string(worst));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// The shipped fonts as the build made them, laid out by the engine.
class ShippedFontTest : public ::testing::Test {
protected:
    // The folder member is constructed before SetUp runs, so the engine gets a fresh temporary
    // GLYPHS folder in each test.
    void SetUp() override { ResetTextEngine(folder.path / "GLYPHS"); }
    // Sets the font file, a character height of 10 and a single text line. Returns the laid-out
    // elements, or an empty list when the font fails to load.
    std::vector<TTempElement> Lay(const std::string& font, std::u16string text) {
        auto& p = fonts::TextEngine();
        p.FontFileName = ShippedFont(font);
        p.CharacterHeight = 10;
        p.Lines = {std::move(text)};
        ElementList out;
        if (fonts::LoadVectorFont()) fonts::TextToContours(out.head, out.tail);
        return out.Elements();
    }
    TempFolder folder{"shipped"};
};

TEST_F(ShippedFontTest, RomanAdvanceAndExtentsOfAKnownString) {
    if (!std::ifstream(ShippedFont("ROMANS.ZF7"))) GTEST_SKIP() << "ROMANS.ZF7 was not built";
    // From the source file: H spans -11..11, I -4..4, so "HI" advances 30 of
    // the grid, whose capital H is 21 high (from -12 to 9).
    fonts::TextEngine().Justification = fonts::kJustifyRight;
    // Right-justified at x 200, so the line ends at 200 and extends to the left.
    fonts::TextEngine().OriginX = 200;
    const auto v = Lay("ROMANS.ZF7", u"HI");
    ASSERT_FALSE(v.empty());
    const Box b = EndPointBox(v);
    EXPECT_NEAR(double(b.maxY), 0.0, 1e-4);
    EXPECT_NEAR(double(b.minY), -10.0, 1e-4);
    // H's left stem is 4 grid units in from its left side; I's stem 4 in from its own.
    EXPECT_NEAR(double(b.minX), 200 - 30 * 10 / 21.0 + 4 * 10 / 21.0, 1e-4);
    EXPECT_NEAR(double(b.maxX), 200 - 4 * 10 / 21.0, 1e-4);
}

TEST_F(ShippedFontTest, SerifAdvanceAndExtentsFromTheSourceFont) {
    if (!std::ifstream(ShippedFont("SERIF.ZF7"))) GTEST_SKIP() << "SERIF.ZF7 was not built";
    FT_Library library;
    FT_Face face;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kSerifTtf, 0, &face), 0);
    auto metrics = [&](char c, FT_BBox& box) {
        FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        return static_cast<double>(face->glyph->metrics.horiAdvance);
    };
    FT_BBox h, i;
    const double advanceH = metrics('H', h), advanceI = metrics('I', i);
    // Scales font units so that H's top lands at 10.
    const double unit = 10.0 / h.yMax;  // the capital H is 10 high
    // Centred on x = 300: the line "HI" is the two advances wide.
    fonts::TextEngine().Justification = fonts::kJustifyCentre;
    fonts::TextEngine().OriginX = 300;
    const auto v = Lay("SERIF.ZF7", u"HI");
    ASSERT_FALSE(v.empty());
    // Centred: the line starts half its total advance left of 300.
    const double start = 300 - (advanceH + advanceI) * unit / 2;
    const Box b = EndPointBox(v);
    EXPECT_NEAR(double(b.minX), start + h.xMin * unit, 1e-3);
    // The right edge is I's box edge, placed one H advance into the line.
    EXPECT_NEAR(double(b.maxX), start + (advanceH + i.xMax) * unit, 1e-3);
    EXPECT_NEAR(double(b.minY), -10.0, 1e-3);
    // y is flipped, so the font's yMin lands at minus yMin times the unit.
    EXPECT_NEAR(double(b.maxY), -h.yMin * unit, 1e-3);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(ShippedFontTest, EveryShippedFontLaysOutInBothModesAlike) {
    for (const char* font : {"ROMANS.ZF7", "SCRIPTS.ZF7", "ROMAND.ZF7", "SERIF.ZF7"}) {
        SCOPED_TRACE(font);
        if (!std::ifstream(ShippedFont(font))) GTEST_SKIP() << font << " was not built";
        fonts::TextEngine().MemoryMode = true;
        // The same string is laid out with MemoryMode on and then off. The two runs must give
        // byte-identical elements.
        const auto memory = Lay(font, u"Hägen & Söhne 1987");
        fonts::TextEngine().MemoryMode = false;
        const auto file = Lay(font, u"Hägen & Söhne 1987");
        ASSERT_GT(memory.size(), 20u);
        ASSERT_EQ(memory.size(), file.size());
        for (std::size_t i = 0; i < memory.size(); ++i) ASSERT_EQ(std::memcmp(&memory[i], &file[i], 52), 0) << i;
        // Hershey fonts have no accented letters: status bit 1 says so.
        const bool outline = std::string(font) == "SERIF.ZF7";
        // TextStatus is read after the file-mode layout. The outline font must report 0, and the
        // Hershey fonts must report kTextGlyphMissing for ä and ö.
        EXPECT_EQ(fonts::TextEngine().TextStatus, outline ? 0u : fonts::kTextGlyphMissing);
    }
}

}  // namespace
}  // namespace kvd::enginetest
