// kvdhost as a process, given what it must refuse: files that are not
// drawings, damaged piece files, texts an edit cannot take, outputs that
// cannot be written, no display. Each refusal is exit status 2 with a message
// naming the cause, and leaves every file as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/element_json.h"
#include "run_kvdhost.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

// Each test gets its own temporary folder, and Files() lists what is in it, so a test can check
// that a refused command left nothing behind.
class KvdhostRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and separate tests from sharing a
        // folder; removing it first clears anything left by an earlier crashed run.
        dir_ = fs::temp_directory_path() / ("kvdhost-refusals-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode writes and reads the bytes unchanged, so Windows-1252 bytes such as 0x80 and cut
    // piece files compare exactly.
    void Write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    Bytes Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), {});
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // Sorting makes the list comparable to an expected vector whatever order the directory
        // iteration gives.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A good piece: the square in List0 under a name.
    void MakePiece(const std::string& name) {
        Write("square.json", kSquare);
        KvdhostRun r = RunKvdhost("piece save " + Path(name) + " --name Lastra --list0 " + Path("square.json"));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    // A closed 10 by 10 square: a Kind 0 start at the origin, then four Kind 1 elements back to
    // it.
    static constexpr const char* kSquare =
        R"([{"Kind":0,"X":0,"Y":0},{"Kind":1,"X":10,"Y":0},{"Kind":1,"X":10,"Y":10},{"Kind":1,"X":0,"Y":10},{"Kind":1,"X":0,"Y":0}])";
    fs::path dir_;
};

// One line on standard error that names what it is about.
void ExpectRefused(const KvdhostRun& r, const std::string& named, const std::string& args) {
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    // The command's arguments are printed with each failure, so a failing case in a loop shows
    // which command it was.
    EXPECT_NE(r.out.find(named), std::string::npos) << args << "\n" << r.out;
}

}  // namespace

TEST_F(KvdhostRefusals, FilesThatAreNotDrawingsAreRefusedAndNothingIsReplaced) {
    // The good piece is made first so the test can check, at the end, that no refusal replaced it.
    MakePiece("keep.piece");
    const Bytes good = Read("keep.piece");
    // Above 60 bytes so the cuts of 40 and 60 bytes below stay inside the file and leave something
    // behind.
    ASSERT_GT(good.size(), 60u);
    Write("README.md", "# kvd\n\nSome text, not a drawing.\n");
    Write("empty.piece", "");
    Write("cut40.piece", good.substr(0, good.size() - 40));  // inside the record header after List0's elements
    Write("cut60.piece", good.substr(0, good.size() - 60));  // inside List0's elements
    Write("nomarker.piece", good.substr(8));                 // the start record gone
    // Each case holds the command, the file its message must name, and the text of the cause it
    // must give.
    const struct {
        std::string args, named, reason;
    } cases[] = {
        {"dump " + Path("README.md"), "README.md", "neither a JSON element list nor a piece stream"},
        {"svg " + Path("README.md") + " " + Path("o.svg"), "README.md", "neither a JSON element list nor a piece stream"},
        {"dump " + Path("empty.piece"), "empty.piece", "an empty file"},
        {"piece dump " + Path("README.md"), "README.md", "start marker"},
        {"piece dump " + Path("nomarker.piece"), "nomarker.piece", "start marker"},
        {"piece dump " + Path("cut40.piece"), "cut40.piece", "record header"},
        {"piece dump " + Path("cut60.piece"), "cut60.piece", "List0 is cut short"},
        {"dump " + Path("cut60.piece"), "cut60.piece", "List0 is cut short"},
        {"piece save " + Path("keep.piece") + " --list0 " + Path("README.md"), "README.md", "neither"},
        {"piece save " + Path("keep.piece") + " --list1 " + Path("square.json") + " --list0 " + Path("cut60.piece"),
         "cut60.piece", "cut short"},
    };
    for (const auto& c : cases) {
        KvdhostRun r = RunKvdhost(c.args);
        ExpectRefused(r, c.named, c.args);
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << c.args << "\n" << r.out;
    }
    // Two cases save over keep.piece with a bad list, so this proves a refused save leaves the
    // existing file byte for byte.
    EXPECT_EQ(Read("keep.piece"), good) << "a good piece was replaced";
    // The svg case is refused before its output file is created.
    EXPECT_FALSE(fs::exists(Path("o.svg")));
}

TEST_F(KvdhostRefusals, PieceNamesAreWindows1252) {
    Write("square.json", kSquare);
    // The euro sign and the dash both exist in Windows-1252, so this name can be saved.
    const std::string name = "Cucina Rossi 1\u20AC \u2014 lato";
    KvdhostRun save = RunKvdhost("piece save " + Path("n.piece") + " --name '" + name + "' --list0 " + Path("square.json"));
    ASSERT_EQ(save.status, 0) << save.out;
    // Stored as Windows-1252: the euro sign is 0x80, the dash 0x97.
    EXPECT_NE(Read("n.piece").find("Cucina Rossi 1\x80 \x97 lato"), std::string::npos);
    // Dumping turns the stored bytes back into UTF-8, so the printed name must equal the one
    // given.
    KvdhostRun dump = RunKvdhost("piece dump " + Path("n.piece"));
    ASSERT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find("PieceName: " + name + "\n"), std::string::npos) << dump.out;

    // The check mark has no Windows-1252 byte, so the save is refused, the message gives the
    // character and its code point, and no file is made.
    KvdhostRun bad = RunKvdhost("piece save " + Path("bad.piece") + " --name 'Top \u2713' --list0 " + Path("square.json"));
    ExpectRefused(bad, "\u2713", "--name with a check mark");
    EXPECT_NE(bad.out.find("U+2713"), std::string::npos) << bad.out;
    EXPECT_FALSE(fs::exists(Path("bad.piece")));
}

// The library's log has a file of its own in the host folder, never the
// shared LOG.TXT that other programs write and trim.
TEST_F(KvdhostRefusals, TheLinkLogsToAFileOfItsOwn) {
    MakePiece("p.piece");
    Bytes piece = Read("p.piece");
    // An unknown record after the start marker: the load skips it and logs it.
    piece.insert(8, Bytes("\x14\x00\x03\x00\x00\x00xyz", 9));
    Write("extra.piece", piece);
    fs::create_directories(Path("host"));
    // The second argument is put before the command, here setting the host folder through the
    // environment.
    KvdhostRun r = RunKvdhost("piece dump " + Path("extra.piece"), "KVD_HOST_DIR=" + Path("host"));
    ASSERT_EQ(r.status, 0) << r.out;
    std::ifstream log(Path("host/LOGDATALINK.TXT"));
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("LoadPieceByVar extra :20 3"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(Path("host/LOG.TXT")));
}

TEST_F(KvdhostRefusals, EveryCommandAnswersHelpAndRefusesUnknownOptions) {
    for (const std::string command : {"template", "piece", "dump", "svg", "run-all", "window", "import", "export",
                                      "dxf-options"}) {
        KvdhostRun r = RunKvdhost(command + " --help");
        EXPECT_EQ(r.status, 0) << command << "\n" << r.out;
        // rfind with position 0 is a prefix check: the output must begin with the command's usage
        // line.
        EXPECT_EQ(r.out.rfind("usage: kvdhost " + command, 0), 0u) << r.out;
    }
    // "--help" after an operand is help too, not a file name.
    KvdhostRun saveHelp = RunKvdhost("piece save --help", "cd " + dir_.string() + " &&");
    EXPECT_EQ(saveHelp.status, 0) << saveHelp.out;
    EXPECT_TRUE(Files().empty()) << "piece save --help made a file";

    // No command at all is an error, answered with the general usage line.
    KvdhostRun bare = RunKvdhost("");
    EXPECT_EQ(bare.status, 2) << bare.out;
    EXPECT_NE(bare.out.find("usage: kvdhost COMMAND"), std::string::npos) << bare.out;

    Write("square.json", kSquare);
    // The unknown option comes before and after operands and after subcommands, so each place is
    // checked.
    for (const std::string& args : std::vector<std::string>{"dump " + Path("square.json") + " --frob",
                                                            "svg --frob " + Path("square.json"), "piece save --frob",
                                                            "piece dump --frob", "run-all --frob", "template --frob",
                                                            "window --frob"}) {
        KvdhostRun r = RunKvdhost(args, "cd " + dir_.string() + " &&");
        ExpectRefused(r, "--frob", args);
    }
    // Only the file written above remains, so no refused command created anything in the folder.
    EXPECT_EQ(Files(), std::vector<std::string>{"square.json"});
}

TEST_F(KvdhostRefusals, WithoutADisplayTheWindowCommandsSaySo) {
    // Unsetting the display variables leaves no platform to open a window on; the timeout stops a
    // run that hangs instead of refusing.
    const std::string noDisplay = "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
    for (const std::string& args :
         std::vector<std::string>{"window", "template --tab Rettangolo --interactive --host-dir " + Path("host")}) {
        KvdhostRun r = RunKvdhost(args, noDisplay);
        ExpectRefused(r, "no display (set DISPLAY or use the headless commands)", args);
    }
    // The screenshot path lies in a missing folder, and the refusal must name that path.
    KvdhostRun shot = RunKvdhost("window --host-dir " + Path("host") + " --screenshot " + Path("nope/w.png"));
    ExpectRefused(shot, "nope/w.png", "window --screenshot into a missing folder");
}

TEST_F(KvdhostRefusals, TextsANumericEditCannotTakeAreErrors) {
    const struct {
        std::string set, why;
    } cases[] = {
        {"Edit7=abc", "Edit7 takes a number"},   {"Edit7=1,5", "Edit7 takes a number"},
        {"Edit7=500mm", "Edit7 takes a number"}, {"edit7=--5", "Edit7 takes a number"},
        {"Edit1=2.5", "Edit1 takes a whole number"},  // the polygon's number of sides
    };
    for (const auto& c : cases) {
        const std::string args = "template --tab Rettangolo --set " + c.set + " --host-dir " + Path("host") + " --json " +
                                 Path("r.json");
        KvdhostRun r = RunKvdhost(args);
        // The message must quote the rejected text: for "Edit7=1,5" it has to contain "1,5" in
        // double quotes.
        ExpectRefused(r, "\"" + c.set.substr(c.set.find('=') + 1) + "\"", args);
        EXPECT_NE(r.out.find(c.why), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(Path("r.json")));
    // No settings file means the refusal came before the dialog ran.
    EXPECT_FALSE(fs::exists(Path("host/KvdTemplates.DEF"))) << "the dialog ran";

    // Numbers as the dialog reads them: a point, an exponent, blanks around.
    KvdhostRun ok = RunKvdhost("template --tab Rettangolo --set Edit7=1.505e2 --set 'Edit8= 80 ' --host-dir " +
                               Path("host") + " --json " + Path("r.json"));
    EXPECT_EQ(ok.status, 0) << ok.out;
}

TEST_F(KvdhostRefusals, ListControlsShowsThePageAndChangesNothing) {
    // A first plain run writes the settings file, so the listing can be checked against it
    // afterwards.
    KvdhostRun first = RunKvdhost("template --tab Ellisse --host-dir " + Path("host"));
    ASSERT_EQ(first.status, 0) << first.out;
    const Bytes settings = Read("host/KvdTemplates.DEF");
    KvdhostRun r = RunKvdhost("template --tab Rettangolo --list-controls --host-dir " + Path("host"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("page: Rettangolo"), std::string::npos) << r.out;
    // Each edit with its kind and its current value.
    std::size_t at = r.out.find("\nEdit7 ");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(" edit "), std::string::npos) << line;
    // The line ends with the edit's current value, so its last character is a digit.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line.back()))) << line;
    EXPECT_NE(line.find(" Larghezza "), std::string::npos) << line;  // the label on its left
    EXPECT_NE(r.out.find("\nCheckBox2 "), std::string::npos) << r.out;
    EXPECT_EQ(Read("host/KvdTemplates.DEF"), settings) << "the settings were changed";

    KvdhostRun mixed = RunKvdhost("template --tab Rettangolo --list-controls --json " + Path("r.json"));
    ExpectRefused(mixed, "--list-controls", "--list-controls with --json");
}

TEST_F(KvdhostRefusals, OutputsAreCheckedFirstAndWrittenAllOrNothing) {
    // An existing output that every refused run must leave as "[]".
    Write("old.json", "[]");
    const std::string base = "template --tab Rettangolo --host-dir " + Path("host");
    const struct {
        std::string args, named, reason;
    } cases[] = {
        {base + " --json " + Path("old.json") + " --png " + Path("p.png") + " --svg " + Path("nope/x.svg"),
         Path("nope/x.svg"), "No such file or directory"},
        {base + " --png " + dir_.string(), dir_.string(), "Is a directory"},
        {base + " --interactive --json " + Path("old.json") + " --png " + Path("p.png"), "--png", "--interactive"},
    };
    for (const auto& c : cases) {
        KvdhostRun r = RunKvdhost(c.args);
        ExpectRefused(r, c.named, c.args);
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        EXPECT_EQ(Read("old.json"), "[]");
        // The folder holds only old.json afterwards, so no partial output or temporary file was
        // left.
        EXPECT_EQ(Files(), std::vector<std::string>{"old.json"}) << "an output or a temporary file was left";
    }
}

// Batch runs play the dialog on the toolkit layer's manual clock: an hour of
// script time passes at once (on the wall clock the run would hit the limit).
TEST_F(KvdhostRefusals, HeadlessRunsDoNotWaitForTheWallClock) {
    // An hour of script time; under the 120 second timeout the run only ends in time if this time
    // is not waited for on the wall clock.
    Write("wait.kvds", "advance 3600000\n");
    KvdhostRun r = RunKvdhost("template --tab Rettangolo --script " + Path("wait.kvds") + " --host-dir " + Path("host") +
                                  " --json " + Path("r.json"),
                              "timeout 120");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(Path("r.json")));
}

namespace {

// |area| of the first contour of a list, worked out here from the bulges:
// the polygon of the end points plus each arc's circular segment.
double FirstContourAreaOf(const std::vector<kvd::TTempElement>& e) {
    // twice sums the cross products of the shoelace formula, twice the polygon's signed area;
    // segments adds the arcs.
    double twice = 0, segments = 0;
    double px = e[0].X.ToDouble(), py = e[0].Y.ToDouble();
    // The loop stops at the next start element, so only the first contour counts.
    for (std::size_t i = 1; i < e.size() && kvd::KindCode(e[i].Kind) != kvd::ecStart; ++i) {
        if (kvd::IsNonGeometricKind(e[i].Kind)) continue;
        double x = e[i].X.ToDouble(), y = e[i].Y.ToDouble();
        twice += px * y - x * py;
        double b = e[i].Bulge.ToDouble();
        if (kvd::IsArcCode(kvd::KindCode(e[i].Kind)) && b != 0) {
            double c = std::hypot(x - px, y - py);
            // From chord c and bulge b, the tangent of a quarter of the sweep: a semicircle has b
            // = 1, and with c = 2 this gives r = 2*2/4 = 1, sweep = pi and seg = pi/2, half the
            // unit disc.
            double r = c * (1 + b * b) / (4 * std::fabs(b));
            double sweep = 4 * std::atan(std::fabs(b));
            double seg = 0.5 * r * r * (sweep - std::sin(sweep));
            // Code 2 turns counter-clockwise: its segment lies right of the chord, outside a
            // counter-clockwise (positive) polygon.
            segments += kvd::KindCode(e[i].Kind) == kvd::ecArcNeg ? seg : -seg;
        }
        px = x;
        py = y;
    }
    // The absolute value makes the result the same for either direction of travel.
    return std::fabs(0.5 * twice + segments);
}

}  // namespace

TEST_F(KvdhostRefusals, RunAllSummaryAndSvgUseTheExactGeometry) {
    KvdhostRun r = RunKvdhost("run-all --out " + Path("out"), "timeout 300");
    ASSERT_EQ(r.status, 0) << r.out;
    // The summary line of the oval, starting right after a newline.
    std::size_t at = r.out.find("\nEllisse ");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    // The default oval is 480 x 340 mm.
    EXPECT_NE(line.find("480.00 x 340.00"), std::string::npos) << line;
    std::ifstream in(Path("out/ellisse.json"));
    std::vector<kvd::TTempElement> oval = kvdhost::ElementsFromJson(std::string((std::istreambuf_iterator<char>(in)), {}));
    char area[32];
    // Two decimals, as the summary prints them, so the last word of the line must match this text
    // exactly.
    std::snprintf(area, sizeof area, "%.2f", FirstContourAreaOf(oval));
    EXPECT_EQ(line.substr(line.rfind(' ') + 1), area) << line;

    // The SVG of the oval: its box is the oval's with a small margin, in millimetres.
    std::ifstream svgIn(Path("out/ellisse.svg"));
    std::string svg((std::istreambuf_iterator<char>(svgIn)), {});
    double vx, vy, vw, vh;
    // The four numbers after viewBox=" are the box's x, y, width and height.
    ASSERT_EQ(std::sscanf(svg.substr(svg.find("viewBox=\"") + 9).c_str(), "%lf %lf %lf %lf", &vx, &vy, &vw, &vh), 4) << svg;
    // The box may exceed the oval by up to 5% in width and 10% in height for the margin.
    EXPECT_GE(vw, 480);
    EXPECT_LE(vw, 480 * 1.05);
    EXPECT_GE(vh, 340);
    EXPECT_LE(vh, 340 * 1.1);
    char size[64];
    // With %g the width attribute must read as the viewBox width followed by mm, so one unit is
    // one millimetre.
    std::snprintf(size, sizeof size, "width=\"%gmm\"", vw);
    EXPECT_NE(svg.find(size), std::string::npos) << svg.substr(0, 300);
}

TEST_F(KvdhostRefusals, SvgDrawsALonePointAsACross) {
    // A closed triangle, then a lone Kind 0 start at (40, 25) with nothing after it.
    Write("hole.json", R"([{"Kind":0,"X":0,"Y":0},{"Kind":1,"X":100,"Y":0},{"Kind":1,"X":100,"Y":50},)"
                       R"({"Kind":1,"X":0,"Y":0},{"Kind":0,"X":40,"Y":25}])");
    KvdhostRun r = RunKvdhost("svg " + Path("hole.json") + " " + Path("hole.svg"));
    ASSERT_EQ(r.status, 0) << r.out;
    std::string svg = Read("hole.svg");
    // One line each for the header, svg element, rect, the triangle's path, the cross's path and
    // the end.
    EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n'), 6) << svg;  // header, svg, rect, two paths, end
    // A horizontal and a vertical stroke through (40, 25).
    std::size_t cross = svg.find(" H");
    ASSERT_NE(cross, std::string::npos) << svg;
    double x0, y0, x1, cx, cy0, cy1;
    // The last path is the cross, parsed as a horizontal stroke then a vertical one: M x0 y0 H x1
    // M cx cy0 V cy1.
    std::string d = svg.substr(svg.rfind("d=\"M") + 4);
    ASSERT_EQ(std::sscanf(d.c_str(), "%lf %lf H%lf M%lf %lf V%lf", &x0, &y0, &x1, &cx, &cy0, &cy1), 6) << d;
    // Both strokes have their midpoints on the lone point, and the horizontal one has a length
    // above zero.
    EXPECT_DOUBLE_EQ((x0 + x1) / 2, 40);
    EXPECT_DOUBLE_EQ(y0, 25);
    EXPECT_DOUBLE_EQ(cx, 40);
    EXPECT_DOUBLE_EQ((cy0 + cy1) / 2, 25);
    EXPECT_GT(x1 - x0, 0);
}
