// kvd-make-relief run as a program on a small height image it has never
// seen: grey level to height, the stated sizes, the tolerance held at every
// pixel, and a clear refusal of what is not an image.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/files/relief_file.h"
#include "mesh_checks.h"
#include "scratch_folder.h"

namespace {

using namespace kvd::files;
using engine_files_test::MeshHeightAt;
using engine_files_test::ScratchFolder;

std::string Tool() {
    // KVD_BIN_DIR names the folder of the built tool; when it is unset, the tool is looked for in
    // the working directory.
    const char* bin = std::getenv("KVD_BIN_DIR");
    return std::string(bin ? bin : ".") + "/kvd-make-relief";
}

struct ToolRun {
    int status;
    std::string errors;
};

ToolRun RunTool(const ScratchFolder& dir, const std::string& args) {
    const std::string err = dir.File("stderr.txt");
    // The shell throws away standard output and sends standard error to a file in the scratch
    // folder, which is read back below.
    const int rc = std::system((Tool() + " " + args + " >/dev/null 2>" + err).c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    // Only a normal exit yields its status; a run ended any other way reports -1.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, text.str()};
}

// 40 x 30 pixels: black on the left, a ramp of grey levels, a white disc.
QImage HeightImage() {
    QImage img(40, 30, QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // Columns 0 to 14 are black. From column 15 the grey rises by 10 a column, reaching
            // 240 at column 39, and the disc of radius 5 about (30, 10) is white, 255.
            int g = x < 15 ? 0 : (x - 15) * 10;
            if (std::hypot(x - 30, y - 10) < 5) g = 255;
            img.scanLine(y)[x] = static_cast<uchar>(std::min(g, 255));
        }
    }
    return img;
}

TEST(ReliefTool, HeightImageBecomesAReliefWithinTheTolerance) {
    ScratchFolder dir;
    const QImage img = HeightImage();
    ASSERT_TRUE(img.save(QString::fromStdString(dir.File("h.png"))));
    struct Case {
        const char* args;
        bool invert;
        float sizeX, sizeY, depth, tolerance;
    };
    // Without --height the Y size keeps square pixels: 39 mm over 39 steps, 29 steps down.
    const Case cases[] = {
        {"--width 39 --depth 2 --tolerance 0.01", false, 39, 29, 2, 0.01f},
        {"--invert --width 78 --height 20 --depth 4 --tolerance 0.1", true, 78, 20, 4, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Options first, then the input image and the output relief.
        const ToolRun r = RunTool(dir, std::string(c.args) + " " + dir.File("h.png") + " " + dir.File("h.ZCS"));
        ASSERT_EQ(r.status, 0) << r.errors;
        const ReliefSurface s = ReadRelief(dir.File("h.ZCS"));
        EXPECT_FLOAT_EQ(s.SizeX, c.sizeX);
        EXPECT_FLOAT_EQ(s.SizeY, c.sizeY);
        EXPECT_FLOAT_EQ(s.Depth, c.depth);
        engine_files_test::ExpectTilesRectangle(s);
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                // The grey level scaled to 0..1 and then multiplied by the depth is the height
                // each pixel should have.
                double level = img.constScanLine(y)[x] / 255.0;
                if (c.invert) level = 1 - level;
                // The 40 pixels span 39 steps, so column x lies at sizeX * x / 39 and the last
                // column falls on sizeX; rows work the same way over 29 steps.
                const auto z = MeshHeightAt(s, c.sizeX * x / 39.0, c.sizeY * y / 29.0);
                ASSERT_TRUE(z) << x << ", " << y;
                ASSERT_NEAR(*z, level * c.depth, c.tolerance + 1e-5) << "pixel " << x << ", " << y;
            }
        }
        // A full mesh of 39 x 29 cells would have 2 * 39 * 29 = 2262 triangles. Fewer than 1131
        // are expected, since 15 of the 40 columns are flat black.
        EXPECT_LT(s.Triangles.size(), 2u * 39 * 29 / 2) << "the black part was not merged";
    }
}

TEST(ReliefTool, RefusesWhatItCannotUse) {
    ScratchFolder dir;
    engine_files_test::WriteBytes(dir.File("notes.png"), {'h', 'e', 'l', 'l', 'o'});
    ToolRun r = RunTool(dir, dir.File("notes.png") + " " + dir.File("out.ZCS"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("notes.png: cannot be read as an image"), std::string::npos) << r.errors;

    // A 1 x 8 image has a single column, so it has no cells; the message names the smallest grid,
    // 2 x 2.
    QImage one(1, 8, QImage::Format_Grayscale8);
    one.fill(0);
    ASSERT_TRUE(one.save(QString::fromStdString(dir.File("line.png"))));
    r = RunTool(dir, dir.File("line.png") + " " + dir.File("out.ZCS"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("2 x 2"), std::string::npos) << r.errors;

    // A word given to --depth is refused with status 2, while the unusable images above gave 1.
    r = RunTool(dir, "--depth deep " + dir.File("line.png") + " " + dir.File("out.ZCS"));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("--depth needs a number"), std::string::npos) << r.errors;
    // None of the three runs may have created out.ZCS.
    EXPECT_FALSE(std::ifstream(dir.File("out.ZCS")).good()) << "a file was written after an error";
}

}  // namespace
