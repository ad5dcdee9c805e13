// kvdhost template --tab Lapide: tombstones composed through the real dialog
// by a script, with the fonts, pictures and drawings the build ships.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/element_json.h"
#include "run_kvdhost.h"

namespace fs = std::filesystem;

namespace {

std::string Shipped(const std::string& name) {
    const char* bin = std::getenv("KVD_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/" + name;
}

struct Box {
    double x1 = 1e30, y1 = 1e30, x2 = -1e30, y2 = -1e30;
    void Add(const kvd::TTempElement& e) {
        x1 = std::min(x1, e.X.ToDouble());
        y1 = std::min(y1, e.Y.ToDouble());
        x2 = std::max(x2, e.X.ToDouble());
        y2 = std::max(y2, e.Y.ToDouble());
    }
    bool Empty() const { return x1 > x2; }
};

// The contours of a composed tombstone, split by the role of their start
// element: the slab (flags 1), the grey frames of items (flags 2), the rest.
struct Tombstone {
    std::vector<kvd::TTempElement> slab, frames, geometry, records;
};

Tombstone Split(const std::vector<kvd::TTempElement>& list) {
    Tombstone t;
    std::vector<kvd::TTempElement>* into = &t.geometry;
    for (const kvd::TTempElement& e : list) {
        if (kvd::IsNonGeometricKind(e.Kind)) {
            t.records.push_back(e);
            continue;
        }
        if (kvd::KindCode(e.Kind) == kvd::ecStart) {
            const unsigned role = e.Flags & 3;
            into = role == 1 ? &t.slab : role == 2 ? &t.frames : &t.geometry;
        }
        into->push_back(e);
    }
    return t;
}

class KvdhostLapide : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kvdhost-lapide-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& n) const { return (dir_ / n).string(); }

    // Runs the tab with a script; the returned list is what the host got.
    std::vector<kvd::TTempElement> Run(const std::string& script) {
        std::ofstream(Path("s.kvds")) << "set Edit118 600\nset Edit119 400\n" << script;
        KvdhostRun r = RunKvdhost("template --tab Lapide --script " + Path("s.kvds") + " --host-dir " + Path("host") +
                                  " --json " + Path("r.json") + " --png " + Path("r.png"));
        EXPECT_EQ(r.status, 0) << r.out;
        std::ifstream in(Path("r.json"));
        std::string json((std::istreambuf_iterator<char>(in)), {});
        return kvdhost::ElementsFromJson(json);
    }
    fs::path dir_;
};

void ExpectSlab(const Tombstone& t) {
    ASSERT_EQ(t.slab.size(), 5u);
    Box b;
    for (const auto& e : t.slab) b.Add(e);
    EXPECT_EQ(b.x1, 0);
    EXPECT_EQ(b.y1, 0);
    EXPECT_EQ(b.x2, 600);
    EXPECT_EQ(b.y2, 400);
}

void ExpectClosingOfTheTombstone(const std::vector<kvd::TTempElement>& list) {
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().Kind, kvd::rkClosing);
    EXPECT_EQ(list.back().Param, 4) << "the tombstone's template kind";
}

}  // namespace

TEST_F(KvdhostLapide, NameInAShippedFontIsEngravedInsideTheSlab) {
    const auto list = Run("click BitBtnWithColor5\n"
                          "click BitBtnWithColor10\n"
                          "file " + Shipped("FONTS/ROMANS.ZF7") + "\n"
                          "set MemoScrittura MARIO ROSSI\n"
                          "check CheckBox4 on\n"
                          "set Edit93 40\n"
                          "set Edit91 300\n"
                          "set Edit92 220\n"
                          "choose RadioGroup19 2\n");
    const Tombstone t = Split(list);
    ExpectSlab(t);
    ExpectClosingOfTheTombstone(list);
    // Letters centred on x = 300, standing 40 high on the baseline y = 220.
    Box letters;
    int contours = 0;
    for (const auto& e : t.geometry) {
        letters.Add(e);
        contours += kvd::KindCode(e.Kind) == kvd::ecStart;
    }
    ASSERT_FALSE(letters.Empty());
    EXPECT_GE(contours, 10) << "ten letters, most of one stroke or more";
    EXPECT_NEAR((letters.x1 + letters.x2) / 2, 300, 5);
    EXPECT_NEAR(letters.y2, 220, 1);
    EXPECT_NEAR(letters.y1, 180, 2);
    EXPECT_GT(letters.x2 - letters.x1, 200);
    EXPECT_GT(letters.x1, 0);
    EXPECT_LT(letters.x2, 600);
    // Around them the grey frame of the text (arcs may bulge past the end
    // points the letters' box above is made of).
    ASSERT_EQ(t.frames.size(), 5u);
    Box frame;
    for (const auto& e : t.frames) frame.Add(e);
    EXPECT_LE(frame.x1, letters.x1 + 1e-3);
    EXPECT_LE(frame.y1, letters.y1 + 1e-3);
    EXPECT_GE(frame.x2, letters.x2 - 1e-3);
    EXPECT_GE(frame.y2, letters.y2 - 1e-3);
    EXPECT_NEAR(frame.y1, letters.y1, 1);
    EXPECT_TRUE(fs::exists(Path("r.png")));
}

TEST_F(KvdhostLapide, PictureAndEngravingOnAStoneBackground) {
    const auto list = Run("click BitBtn2\n"
                          "file " + Shipped("PICTURES/GRANITO.JPG") + "\n"
                          "click BitBtnWithColor5\n"
                          "click BitBtnWithColor7\n"
                          "file " + Shipped("PICTURES/FIORE.JPG") + "\n"
                          "set Edit91 150\n"
                          "set Edit92 150\n"
                          "set Edit93 100\n"
                          "click BitBtnWithColor5\n"
                          "click BitBtnWithColor9\n"
                          "file " + Shipped("PICTURES/CROCE.ZW7") + "\n"
                          "set Edit91 450\n"
                          "set Edit92 200\n"
                          "set Edit93 120\n");
    const Tombstone t = Split(list);
    ExpectSlab(t);
    ExpectClosingOfTheTombstone(list);
    // The picture gives its box, 100 wide around (150, 150); proportional,
    // so its height follows the picture's own shape.
    ASSERT_EQ(t.frames.size(), 5u);
    Box frame;
    for (const auto& e : t.frames) frame.Add(e);
    EXPECT_NEAR(frame.x1, 100, 1e-3);
    EXPECT_NEAR(frame.x2, 200, 1e-3);
    EXPECT_NEAR((frame.y1 + frame.y2) / 2, 150, 1e-3);
    // The engraving: the cross drawing scaled into its box, 120 wide around (450, 200).
    Box cross;
    for (const auto& e : t.geometry) cross.Add(e);
    ASSERT_FALSE(cross.Empty());
    EXPECT_NEAR(cross.x1, 390, 0.5);
    EXPECT_NEAR(cross.x2, 510, 0.5);
    EXPECT_NEAR((cross.y1 + cross.y2) / 2, 200, 0.5);
    EXPECT_TRUE(fs::exists(Path("r.png")));
}

namespace {

// The 3D view through the real dialog: switched on, saved as a picture
// through the chooser. The picture shows the granite slab in the middle of
// the rendering, on the black background.
TEST_F(KvdhostLapide, ThreeDRenderingIsSavedAsAPicture) {
    const std::string out = Path("render.png");
    Run("click BitBtn2\nfile " + Shipped("PICTURES/GRANITO.JPG") +
        "\nclick BitBtnWithColor5\nclick BitBtnWithColor8\nfile " + Shipped("PICTURES/ROSA.ZCS") +
        "\nadvance 600\nclick BitBtn16\nadvance 200\nclick BitBtn20\nfile " + out + "\n");
    QImage shot(QString::fromStdString(out));
    if (shot.isNull()) GTEST_SKIP() << "no picture: OpenGL is not available here";
    const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    const QColor corner = shot.pixelColor(1, 1);
    EXPECT_GT(centre.value(), 40) << "the slab is drawn where the tombstone is";
    EXPECT_LT(corner.value(), 20) << "the background stays black around the slab";
}

}  // namespace
