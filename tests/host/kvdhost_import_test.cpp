// kvdhost import and dxf-options, run as processes against libKvdDxf.so.
#include <gtest/gtest.h>

#include "run_kvdhost.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/element_json.h"

namespace fs = std::filesystem;

namespace {

class KvdhostImport : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps tests in one process apart; the pid keeps concurrent runs apart.
        dir_ = fs::temp_directory_path() /
               ("kvdhost-import-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes anything left under the same name by an earlier run, such as a host/KvdDxf.DEF,
        // which would change how the library imports.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& n) const { return (dir_ / n).string(); }
    static std::string Fixture(const std::string& n) {
        // Without KVD_SOURCE_DIR, the fixtures are looked for relative to the working directory.
        const char* src = std::getenv("KVD_SOURCE_DIR");
        return std::string(src ? src : ".") + "/tests/fixtures/" + n;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    KvdhostRun Import(const std::string& file, const std::string& more = "") {
        // All imports in one test share dir_/host, so they share its log and options file; tests
        // below rely on this to check that warnings do not carry over.
        return RunKvdhost("import " + file + " --host-dir " + Path("host") + " " + more);
    }
    fs::path dir_;
};

TEST_F(KvdhostImport, EachKindOfFileGivesItsSummaryAndList) {
    const struct {
        const char* fixture;
        const char* summary;
        std::size_t elements;
    } cases[] = {
        {"hpgl/pic2plot_shapes.hpgl", "pic2plot_shapes.hpgl: HPGL, 13 elements, 4 contours (2 closed), x 2227.5..9652.5",
         13},
        {"hpgl/pstoedit_shapes.hpgl", "pstoedit_shapes.hpgl: HPGL, 7 elements, 2 contours (1 closed), x 508..3048 "
                                      "y -2540..-1016 plotter units (0.025 mm), no warnings",
         7},
        {"wmf/libreoffice_filled.wmf", "libreoffice_filled.wmf: WMF, 14 elements, 3 contours (3 closed), x 6.87..86.86 "
                                       "y 6.87..46.86 mm, no warnings",
         14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        KvdhostRun r = Import(Fixture(c.fixture), "--json " + Path("out.json") + " --svg " + Path("out.svg"));
        ASSERT_EQ(r.status, 0) << r.out;
        // The summary is matched as a substring of the whole output, so text before or after it
        // does not matter.
        EXPECT_NE(r.out.find(c.summary), std::string::npos) << r.out;
        // The element count comes from parsing the written JSON, not from the summary line.
        EXPECT_EQ(kvdhost::ElementsFromJson(Read(Path("out.json"))).size(), c.elements);
        EXPECT_NE(Read(Path("out.svg")).find("<svg"), std::string::npos);
    }
}

TEST_F(KvdhostImport, HpglPicturesAreInMillimetres) {
    KvdhostRun r = Import(Fixture("hpgl/pstoedit_shapes.hpgl"), "--json " + Path("p.json") + " --svg " + Path("p.svg"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("SVG in millimetres"), std::string::npos) << r.out;
    // The list keeps plotter units: the rectangle's corner at 1016 (1 inch).
    const auto e = kvdhost::ElementsFromJson(Read(Path("p.json")));
    ASSERT_FALSE(e.empty());
    // 1016 plotter units at 0.025 mm each is 25.4 mm, the value the SVG must contain.
    EXPECT_NEAR(e[0].X.ToDouble(), 1016, 1e-9);
    // The picture draws it at 25.4 mm.
    EXPECT_NE(Read(Path("p.svg")).find("25.4"), std::string::npos);
}

TEST_F(KvdhostImport, ByContentWhenTheExtensionSaysNothing) {
    // The copies get extensions that name no format, so the type has to be taken from the content.
    fs::copy_file(Fixture("wmf/inkscape_shapes.wmf"), Path("drawing.bin"));
    fs::copy_file(Fixture("hpgl/pic2plot_shapes.hpgl"), Path("plot.out"));
    KvdhostRun wmf = Import(Path("drawing.bin"));
    EXPECT_EQ(wmf.status, 0) << wmf.out;
    EXPECT_NE(wmf.out.find("drawing.bin: WMF, 45 elements"), std::string::npos) << wmf.out;
    KvdhostRun hpgl = Import(Path("plot.out"));
    EXPECT_EQ(hpgl.status, 0) << hpgl.out;
    EXPECT_NE(hpgl.out.find("plot.out: HPGL, 13 elements"), std::string::npos) << hpgl.out;
    // A DXF with an empty ENTITIES section still counts as DXF and gives a summary, not an error.
    std::ofstream(Path("empty.txt")) << "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    KvdhostRun dxf = Import(Path("empty.txt"));
    EXPECT_EQ(dxf.status, 0) << dxf.out;
    EXPECT_NE(dxf.out.find("empty.txt: DXF, "), std::string::npos) << dxf.out;
    std::ofstream(Path("notes.txt")) << "nothing to draw here\n";
    KvdhostRun text = Import(Path("notes.txt"));
    // A text file with no recognisable content is refused with status 2.
    EXPECT_EQ(text.status, 2);
    EXPECT_NE(text.out.find("neither the extension"), std::string::npos) << text.out;
}

TEST_F(KvdhostImport, EmptyImportsAndFailures) {
    std::ofstream(Path("nine.wmf")) << "123456789";
    // Nine bytes that are no metafile are not an error: status 0, and a JSON list with no
    // elements.
    KvdhostRun nine = Import(Path("nine.wmf"), "--json " + Path("nine.json"));
    EXPECT_EQ(nine.status, 0) << nine.out;
    EXPECT_NE(nine.out.find("nine.wmf: WMF, nothing imported"), std::string::npos) << nine.out;
    EXPECT_EQ(Read(Path("nine.json")).find("\"Kind\""), std::string::npos);
    // The export throws for a file it cannot open: its message, exit 2.
    KvdhostRun missing = Import(Path("missing.plt"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.out.find("missing.plt"), std::string::npos) << missing.out;
}

// ---- what an operator sees of a DXF import ---------------------------------

struct SvgPoint {
    double x, y;
};

// The polylines of an SVG written by kvdhost: paths of M and L commands only
// (arcs, crosses and the like are not needed here).
std::vector<std::vector<SvgPoint>> SvgPolylines(const std::string& svg) {
    std::vector<std::vector<SvgPoint>> out;
    static const std::regex path(" d=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
        const std::string d = (*it)[1];
        if (d.find_first_not_of("ML0123456789.- ") != std::string::npos) continue;
        std::vector<SvgPoint> line;
        std::istringstream in(d);
        for (std::string cmd; in >> cmd;) {
            SvgPoint q{std::stod(cmd.substr(1)), 0};
            in >> q.y;
            line.push_back(q);
        }
        out.push_back(line);
    }
    return out;
}

double DistanceToSegment(SvgPoint p, SvgPoint a, SvgPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // t is where p projects onto the line through a and b. A zero-length segment uses a itself: t
    // stays 0.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    // Clamping to [0,1] measures to the nearer end when the projection falls outside the segment.
    // For p (5,5) on a (0,0) to b (10,0), t is 0.5 and the distance is 5.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double DistanceToDrawing(SvgPoint p, const std::vector<std::vector<SvgPoint>>& lines) {
    // With no points at all, the largest double is returned, so any "less than" check fails.
    double best = std::numeric_limits<double>::max();
    for (const auto& l : lines)
        for (std::size_t i = 0; i < l.size(); ++i)
            best = std::min(best, DistanceToSegment(p, l[i], l[i + 1 < l.size() ? i + 1 : i]));
    return best;
}

TEST_F(KvdhostImport, DxfSplinesAreDrawnAsTheCurvesTheyDescribe) {
    KvdhostRun r = Import(Fixture("dxf/ezdxf_curves.dxf"), "--svg " + Path("c.svg"));
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = SvgPolylines(Read(Path("c.svg")));
    ASSERT_FALSE(lines.empty());
    // Points of the two splines as ezdxf 0.18 evaluates them (BSpline.point at
    // 10, 30, 50, 70 and 90 % of the domain), Y turned as the records hold it.
    const struct {
        const char* what;
        SvgPoint p;
    } onCurve[] = {
        {"cubic, ends", {10, 0}},           {"cubic, ends", {80, -20}},
        {"cubic t=0.4", {20.524444, -24.017778}}, {"cubic t=1.2", {34.955556, -29.093333}},
        {"cubic t=2", {45.0, -18.888889}},  {"cubic t=2.8", {55.044444, -4.417778}},
        {"cubic t=3.6", {69.475556, 1.386667}},
        {"quadratic, ends", {85, 0}},       {"quadratic, ends", {110, 0}},
        {"quadratic t=0.2", {87.1, -10.8}}, {"quadratic t=0.6", {91.9, -25.2}},
        {"quadratic t=1", {97.5, -30.0}},   {"quadratic t=1.4", {103.1, -25.2}},
        {"quadratic t=1.8", {107.9, -10.8}},
        // The spline given only by fit points passes through each of them.
        {"fit point", {10, -45}}, {"fit point", {30, -55}}, {"fit point", {50, -45}}, {"fit point", {70, -55}},
    };
    // Each point must lie within 0.01 of some drawn segment.
    for (const auto& c : onCurve)
        EXPECT_LT(DistanceToDrawing(c.p, lines), 0.01) << c.what << " (" << c.p.x << ", " << c.p.y << ")";
    // The control polygon is not what is drawn: inner control points lie off the curves.
    for (SvgPoint control : {SvgPoint{20, -30}, SvgPoint{40, -35}, SvgPoint{70, 10}, SvgPoint{90, -30},
                             SvgPoint{105, -30}})
        EXPECT_GT(DistanceToDrawing(control, lines), 1.0) << control.x << ", " << control.y;
}

// Group 71 gives degree 2, 72 gives zero knots and 73 gives three control points: (0,0), (10,20)
// and (20,0) in the file. In the SVG, Y is turned, giving (0,0), (10,-10) at the middle and
// (20,0). At t=0.25 the curve is 0.375·P1 + 0.0625·P2 = (5,7.5), which the SVG holds as (5,-7.5).
TEST_F(KvdhostImport, DxfSplineWithoutKnotsIsDrawnWithClampedOnes) {
    // Degree 2, three control points, no knots in the file: the quadratic Bezier
    // curve, whose middle is P0/4 + P1/2 + P2/4 = (10, 10).
    std::ofstream(Path("s.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n8\n0\n71\n2\n72\n0\n73\n3\n"
                                    "10\n0\n20\n0\n30\n0\n10\n10\n20\n20\n30\n0\n10\n20\n20\n0\n30\n0\n"
                                    "0\nENDSEC\n0\nEOF\n";
    KvdhostRun r = Import(Path("s.dxf"), "--svg " + Path("s.svg"));
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = SvgPolylines(Read(Path("s.svg")));
    for (SvgPoint p : {SvgPoint{0, 0}, SvgPoint{10, -10}, SvgPoint{20, 0}, SvgPoint{5, -7.5}})
        EXPECT_LT(DistanceToDrawing(p, lines), 0.01) << p.x << ", " << p.y;
    // The middle control point, (10,-20) in the SVG, is 10 from the curve's middle, well beyond
    // the margin of 5.
    EXPECT_GT(DistanceToDrawing({10, -20}, lines), 5);
}

TEST_F(KvdhostImport, DxfTextsAreDrawnAsTextInsideThePicture) {
    KvdhostRun r = Import(Fixture("dxf/ezdxf_curves.dxf"), "--svg " + Path("c.svg"));
    ASSERT_EQ(r.status, 0) << r.out;
    // TEXT at (10,-30) in the file, height 5, rotated 15 degrees counter-clockwise.
    EXPECT_NE(Read(Path("c.svg")).find("<text x=\"10\" y=\"30\" font-size=\"5\" font-family=\"sans-serif\" "
                                       "fill=\"black\" transform=\"rotate(-15 10 30)\">Top &amp; &lt;edge&gt; of "
                                       "slab 120x100, polished</text>"),
              std::string::npos)
        << Read(Path("c.svg"));

    // A drawing of one text: the picture reaches over the text, not only its first point.
    std::ofstream(Path("text.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n10\n1\n"
                                       "ABCDEFGHIJ\n0\nENDSEC\n0\nEOF\n";
    KvdhostRun t = Import(Path("text.dxf"), "--svg " + Path("t.svg"));
    ASSERT_EQ(t.status, 0) << t.out;
    const std::string svg = Read(Path("t.svg"));
    std::smatch box;
    // The picture's extent is read from the four numbers of the viewBox attribute.
    ASSERT_TRUE(std::regex_search(svg, box, std::regex("viewBox=\"([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\"")));
    const double x = std::stod(box[1]), y = std::stod(box[2]), w = std::stod(box[3]), h = std::stod(box[4]);
    EXPECT_LE(x, 0);
    // Ten characters 10 high span at least 50 units, so the box must reach x=50 from the text's
    // start at 0.
    EXPECT_GE(x + w, 50);  // ten characters 10 high
    // With Y down, text standing 10 high on a baseline at 0 reaches up to y=-10 or beyond.
    EXPECT_LE(y, -10);     // above the baseline (Y down)
    EXPECT_GE(y + h, 0);
    EXPECT_NE(svg.find(">ABCDEFGHIJ</text>"), std::string::npos) << svg;
}

TEST_F(KvdhostImport, SkippedEntitiesAndDrawingsInInches) {
    // HATCH and SOLID are not converted; the file's OBJECTS section is no drawing content.
    KvdhostRun curves = Import(Fixture("dxf/ezdxf_curves.dxf"));
    ASSERT_EQ(curves.status, 0) << curves.out;
    // HATCH and SOLID are listed with their counts on the line after the summary. No DICTIONARY
    // may appear, since OBJECTS content is not counted as drawing.
    EXPECT_NE(curves.out.find("no warnings\nEntities not imported: HATCH x3, SOLID x1\n"), std::string::npos)
        << curves.out;
    EXPECT_EQ(curves.out.find("DICTIONARY"), std::string::npos) << curves.out;

    // $INSUNITS 1 with the inch option off: a warning, counted; still a success.
    // The previous import's log line is not this one's.
    KvdhostRun inches = Import(Fixture("dxf/ezdxf_inches.dxf"));
    EXPECT_EQ(inches.status, 0) << inches.out;
    // Without scaling, the inch drawing keeps its raw numbers, 0..2 by -1..0, and the warning is
    // counted in the summary.
    EXPECT_NE(inches.out.find("x 0..2 y -1..0 mm, 1 warning\n"), std::string::npos) << inches.out;
    EXPECT_NE(inches.out.find("warning: the drawing is in inches (the info record says so) and the inch-to-mm "
                              "option is off: coordinates are taken as mm"),
              std::string::npos)
        << inches.out;
    EXPECT_EQ(inches.out.find("Entities not imported"), std::string::npos) << inches.out;

    // With the option on the library scales the drawing, and there is nothing to warn about.
    const unsigned char options[] = {0, 0, 2, 0, 0xF1, 0xFF, 0xFF, 0x7F, 8, 0, 30, 0, 0, 0, 0, 0, 0, 0,
                                     1, 0, 4, 0, 1 << 5, 0, 0, 0, 0xFE, 0x7F, 2, 0, 0xE1, 0xEE};
    // The options file is written into the shared host folder, so the next import reads it.
    std::ofstream(Path("host/KvdDxf.DEF"), std::ios::binary)
        .write(reinterpret_cast<const char*>(options), sizeof options);
    KvdhostRun scaled = Import(Fixture("dxf/ezdxf_inches.dxf"));
    EXPECT_EQ(scaled.status, 0) << scaled.out;
    // With the option on, the same drawing spans 0..50.8 by -25.4..0, 25.4 times the unscaled
    // extent.
    EXPECT_NE(scaled.out.find("x 0..50.8 y -25.4..0 mm, no warnings"), std::string::npos) << scaled.out;
    EXPECT_EQ(scaled.out.find("warning:"), std::string::npos) << scaled.out;
}

TEST_F(KvdhostImport, WarningsAreThoseOfThisImportOnly) {
    std::ofstream(Path("odd.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n500\nx\n10\n0\n20\n0\n11\n1\n"
                                      "21\n0\n0\nENDSEC\n0\nEOF\n";
    // --report-codes makes the stray group code 500 produce a counted warning.
    KvdhostRun loud = Import(Path("odd.dxf"), "--report-codes");
    EXPECT_EQ(loud.status, 0) << loud.out;
    EXPECT_NE(loud.out.find(", 1 warning\n"), std::string::npos) << loud.out;
    EXPECT_NE(loud.out.find("warning: Invalid Group Code 500"), std::string::npos) << loud.out;
    // The same folder, a file that logs nothing: the earlier warning is not repeated.
    KvdhostRun quiet = Import(Fixture("dxf/inkscape_r12.dxf"));
    EXPECT_EQ(quiet.status, 0) << quiet.out;
    EXPECT_NE(quiet.out.find("no warnings"), std::string::npos) << quiet.out;
    // Both imports write to one host log; the second summary must count only what its own import
    // logged.
    EXPECT_EQ(quiet.out.find("Invalid Group Code"), std::string::npos) << quiet.out;
}

TEST_F(KvdhostImport, WarningsAreThoseOfThisImport) {
    // A block inserting itself warns; a plain line after it, in the same host
    // folder (one log), warns of nothing.
    std::ofstream(Path("ring.dxf")) << "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA\n10\n0\n20\n0\n0\nINSERT\n2\nA\n"
                                      "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nA\n0\nENDSEC\n"
                                      "0\nEOF\n";
    std::ofstream(Path("line.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n"
                                      "0\nEOF\n";
    KvdhostRun ring = Import(Path("ring.dxf"));
    EXPECT_NE(ring.out.find("inserts itself"), std::string::npos) << ring.out;
    EXPECT_NE(ring.out.find(", 1 warning\n"), std::string::npos) << ring.out;
    KvdhostRun line = Import(Path("line.dxf"));
    EXPECT_EQ(line.status, 0) << line.out;
    EXPECT_NE(line.out.find("no warnings"), std::string::npos) << line.out;
    EXPECT_EQ(line.out.find("inserts itself"), std::string::npos) << line.out;
}

// Reuses the import fixture's per-test folder and host folder for the dxf-options command.
class KvdhostDxfOptions : public KvdhostImport {};

TEST_F(KvdhostDxfOptions, ScriptTicksAndSaves) {
    // The script ticks a box, fills a field and clicks BitBtn1; the run must report the options as
    // saved and write the field's text into the options file.
    std::ofstream(Path("ok.kvds")) << "check CheckBox14 on\nset Edit2 CORREZIONE\nclick BitBtn1\n";
    KvdhostRun r = RunKvdhost("dxf-options --script " + Path("ok.kvds") + " --host-dir " + Path("host"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("options saved; work-plane option on"), std::string::npos) << r.out;
    const std::string saved = Read(Path("host/KvdDxf.DEF"));
    EXPECT_NE(saved.find("CORREZIONE"), std::string::npos);

    std::ofstream(Path("cancel.kvds")) << "check CheckBox14 off\nclick BitBtn2\n";
    KvdhostRun c = RunKvdhost("dxf-options --language ENGLISH --script " + Path("cancel.kvds") + " --host-dir " +
                              Path("host"));
    // Clicking BitBtn2 ends with status 1. The option state stays as saved before, and the file
    // stays byte for byte the same.
    EXPECT_EQ(c.status, 1) << c.out;
    EXPECT_NE(c.out.find("not saved (dialog cancelled); work-plane option on"), std::string::npos) << c.out;
    EXPECT_EQ(Read(Path("host/KvdDxf.DEF")), saved);

    std::ofstream(Path("bad.kvds")) << "click NoSuchButton\n";
    KvdhostRun bad = RunKvdhost("dxf-options --script " + Path("bad.kvds") + " --host-dir " + Path("host"));
    // A script that names a control that does not exist ends with status 2.
    EXPECT_EQ(bad.status, 2) << bad.out;
}

}  // namespace
