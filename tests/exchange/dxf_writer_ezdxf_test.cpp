// The export read back by an independent reader: ezdxf (Debian's python3)
// reads every flavour, its auditor finds no error, and what it draws is the
// drawing that was written: segment end points, arc centres and radii,
// colours and texts. Skipped when python3-ezdxf is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/cp1252.h"
#include "exchange/dxf_arc_geometry.h"
#include "tests/exchange/dxf_writer_support.h"

namespace kvd::dxf::test {
namespace {

namespace fs = std::filesystem;

// One drawn item in file coordinates: a line (two points), an arc (centre,
// radius and its two end points, in either order), a point or a text.
struct Item {
    std::string type;
    std::vector<double> v;
    int colour = 0;
    std::string text;  // UTF-8 as hex
};

std::string Hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) out += {d[c >> 4], d[c & 15]};
    return out;
}

// What the drawing should come back as.
std::vector<Item> Expected(const TTempElement* head, bool classLayers) {
    std::vector<Item> items;
    int colour = 0;
    double px = 0, py = 0;
    std::size_t segments = 0;
    const TTempElement* start = nullptr;
    auto closeContour = [&] {
        if (start && segments == 0) items.push_back({"POINT", {start->X.ToDouble(), -start->Y.ToDouble()}, colour, {}});
    };
    for (const TTempElement* e = head; e; e = e->Next) {
        const unsigned code = KindCode(e->Kind);
        if (e->Kind == rkMarkingName || code > 6) continue;
        const double x = e->X.ToDouble(), y = e->Y.ToDouble();
        if (code == ecStart) {
            closeContour();
            start = e;
            segments = 0;
            const unsigned cls = KindClass(e->Kind);
            colour = e->ColorIndex() == 0 ? 7 : e->ColorIndex();
            if (classLayers && (cls == clsSuctionCup || cls == clsStopper)) colour = 7;
        } else {
            ++segments;
            DxfArc a;
            if (IsArcCode(code) && ArcFromBulge(a, code, e->Bulge.ToDouble(), px, py, x, y))
                items.push_back({"ARC", {a.cx, -a.cy, a.r, px, -py, x, -y}, colour, {}});
            else
                items.push_back({"LINE", {px, -py, x, -y}, colour, {}});
        }
        px = x;
        py = y;
    }
    closeContour();
    return items;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 0.001; }

bool SameItem(const Item& a, const Item& b) {
    if (a.type != b.type || a.colour != b.colour || a.text != b.text || a.v.size() != b.v.size()) return false;
    auto near = [&](std::size_t i, std::size_t j) { return Near(a.v[i], b.v[j]); };
    if (a.type == "LINE" || a.type == "ARC") {
        const std::size_t p = a.type == "LINE" ? 0 : 3;  // where the two end points begin
        for (std::size_t i = 0; i < p; ++i)
            if (!near(i, i)) return false;
        const bool same = near(p, p) && near(p + 1, p + 1) && near(p + 2, p + 2) && near(p + 3, p + 3);
        const bool swapped = near(p, p + 2) && near(p + 1, p + 3) && near(p + 2, p) && near(p + 3, p + 1);
        return same || swapped;
    }
    for (std::size_t i = 0; i < a.v.size(); ++i)
        if (!near(i, i)) return false;
    return true;
}

std::string Show(const Item& it) {
    std::ostringstream s;
    s << it.type;
    for (double v : it.v) s << ' ' << v;
    s << " colour " << it.colour << ' ' << it.text;
    return s.str();
}

struct ReadBack {
    int status = -1;
    std::string output;
};

ReadBack RunReader(const std::string& dxf) {
    const char* src = std::getenv("KVD_SOURCE_DIR");
    const std::string script = std::string(src ? src : ".") + "/tests/exchange/dxf_writer_read_back.py";
    ReadBack r;
    std::FILE* p = ::popen(("/usr/bin/python3 '" + script + "' '" + dxf + "' 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

bool EzdxfPresent() {
    return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
}

// A drawing with what the small one lacks: arcs beyond a half circle, a half
// circle stored with the bulge sign of the other code, a contour of colour
// 0, a suction cup and a stopper, Z values.
void ArcDrawing(TestDrawing& d) {
    d.Start(0, 0, 2, 0, 0, -5).Arc(ecArcPos, 40, 0, 2.0, -5).Line(40, -30, -5).Arc(ecArcNeg, 0, -30, 1.0, -5);
    d.Start(100, 0, 0).Line(120, 0).Line(120, 20);
    d.Start(200, 0, 4, clsSuctionCup).Arc(ecArcNeg, 180, 0, -1.0).Arc(ecArcNeg, 200, 0, -1.0);
    d.Start(300, 0, 4, clsStopper).Line(310, 0).Arc(ecArcNeg, 320, 10, -0.2).Arc(ecArcPos, 330, 0, 0.6);
    d.Record(rkMarking, 1e9, 1e9).Record(rkClosing, -1e9, 3);
    d.Text("Stop", 300, 20, 12.5f, 30.0f);
}

struct Case {
    const char* name;
    std::uint32_t bits;
    void (*draw)(TestDrawing&);
};

class DxfWriterEzdxf : public ::testing::TestWithParam<Case> {};

TEST_P(DxfWriterEzdxf, ReadsBackWhatWasDrawn) {
    if (!EzdxfPresent()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TestDrawing d;
    GetParam().draw(d);
    const bool classLayers = (GetParam().bits >> obExportLayerClasses) & 1u;
    std::vector<Item> expected = Expected(d.head(), classLayers);

    const fs::path dir = fs::temp_directory_path() / ("kvd-dxf-ezdxf-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / (std::string(GetParam().name) + ".dxf")).string();
    DxfOptions = TDxfOptions{};
    DxfOptions.OptionBits = GetParam().bits;
    WriteDxfFile(file, nullptr, d.head(), nullptr, 0);

    const ReadBack r = RunReader(file);
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    std::vector<Item> got;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        Item it;
        f >> it.type;
        if (it.type == "AUDIT") {
            int errors = -1;
            f >> errors;
            EXPECT_EQ(errors, 0) << r.output;
            continue;
        }
        ASSERT_NE(it.type, "OTHER") << line;
        if (it.type == "ERROR") continue;  // counted by AUDIT, shown with the output
        const int numbers = it.type == "LINE" ? 4 : it.type == "ARC" ? 7 : it.type == "POINT" ? 2 : 4;
        it.v.resize(numbers);
        for (double& v : it.v) f >> v;
        if (it.type == "TEXT") f >> it.text;
        else f >> it.colour;
        got.push_back(it);
    }
    // Texts: as written, Y mirrored like all geometry, height 0 made 30.
    std::vector<Item> texts;
    if (std::string(GetParam().name).rfind("small", 0) == 0) {
        texts.push_back({"TEXT", {10, -30, 5, 0}, 0, Hex("Piano 1")});
        texts.push_back({"TEXT", {120, -60, 30, 90}, 0, Hex(Cp1252ToUtf8("\xD8 40 lavello sottotop centrato"))});
    } else {
        texts.push_back({"TEXT", {300, -20, 12.5, 30}, 0, Hex("Stop")});
    }
    expected.insert(expected.end(), texts.begin(), texts.end());

    std::vector<bool> used(got.size(), false);
    for (const Item& want : expected) {
        bool found = false;
        for (std::size_t i = 0; i < got.size() && !found; ++i)
            if (!used[i] && SameItem(want, got[i])) used[i] = found = true;
        EXPECT_TRUE(found) << "missing " << Show(want) << "\nread back:\n" << r.output;
    }
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(used[i]) << "extra " << Show(got[i]);
    fs::remove_all(dir);
}

constexpr std::uint32_t kZeroZAndClasses = (1u << obExportZeroZ) | (1u << obExportLayerClasses);

INSTANTIATE_TEST_SUITE_P(
    Flavours, DxfWriterEzdxf,
    ::testing::Values(Case{"small_lw", kLightweight, SmallDrawing}, Case{"small_natural", kNatural, SmallDrawing},
                      Case{"small_plain", kPlain, SmallDrawing}, Case{"arcs_lw", kLightweight, ArcDrawing},
                      Case{"arcs_natural", kNatural, ArcDrawing}, Case{"arcs_plain", kPlain, ArcDrawing},
                      Case{"arcs_lw_classes", kLightweight | kZeroZAndClasses, ArcDrawing},
                      Case{"arcs_natural_classes", kNatural | kZeroZAndClasses, ArcDrawing},
                      Case{"arcs_plain_classes", kPlain | kZeroZAndClasses, ArcDrawing}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvd::dxf::test
