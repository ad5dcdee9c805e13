// kvd-make-relief: turns a grey-scale height image (PNG, JPEG, BMP ...) into
// a relief surface file. White is high, black is the slab; transparent
// pixels are the slab too. The mesh is within the tolerance of every pixel's
// height and coarse where the image is flat.
#include <QCoreApplication>
#include <algorithm>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/files/relief_file.h"
#include "engine/files/relief_from_heights.h"
#include "kvd/error.h"

namespace {

// Usage is printed to standard error, also for --help, which still exits with 0.
void Usage() {
    std::fputs(
        "usage: kvd-make-relief [options] IMAGE OUTPUT.ZCS\n"
        "  --depth MM       height of white above the slab (default 5)\n"
        "  --width MM       X size of the relief (default 0.5 mm per pixel)\n"
        "  --height MM      Y size of the relief (default: from the width, square pixels)\n"
        "  --tolerance MM   largest height error at any pixel (default depth / 100)\n"
        "  --invert         black is high, white is the slab\n",
        stderr);
}

// The whole text must be a number: "2.5" and "1e-2" pass, while "5mm" and "" fail. Zero and
// negative values pass here and are sorted out by main.
bool ParseNumber(const char* text, float& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0') return false;
    out = static_cast<float>(v);
    return true;
}

// Grey level of every pixel, 0..1, times its opacity.
kvd::files::HeightGrid HeightsFromImage(const QImage& source, float depth, bool invert) {
    // RGBA64 gives 16 bits per channel whatever the source, so each row can be read as QRgba64 and
    // 16-bit height images keep their precision.
    const QImage img = source.convertToFormat(QImage::Format_RGBA64);
    kvd::files::HeightGrid g;
    g.Columns = img.width();
    g.Rows = img.height();
    g.Heights.resize(static_cast<std::size_t>(g.Columns) * g.Rows);
    for (int y = 0; y < g.Rows; ++y) {
        const auto* row = reinterpret_cast<const QRgba64*>(img.constScanLine(y));
        for (int x = 0; x < g.Columns; ++x) {
            const QRgba64 p = row[x];
            // Luma weights 0.299, 0.587 and 0.114, scaled from 16-bit channels to 0..1.
            double grey = (0.299 * p.red() + 0.587 * p.green() + 0.114 * p.blue()) / 65535.0;
            if (invert) grey = 1.0 - grey;
            // Opacity scales the level after any inversion, so a transparent pixel stays at slab
            // level with --invert too: black at alpha 0 gives grey 1 but level 0.
            const double level = std::clamp(grey * (p.alpha() / 65535.0), 0.0, 1.0);
            // Heights are stored row by row, index y * Columns + x, with row 0 at the top of the
            // image.
            g.Heights[static_cast<std::size_t>(y) * g.Columns + x] = static_cast<float>(level * depth);
        }
    }
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // so that the image format plug-ins are found
    // 0 and -1 mark values that are derived after parsing, so a default tolerance follows --depth
    // wherever it appears on the line.
    float depth = 5.0f, width = 0.0f, height = 0.0f, tolerance = -1.0f;
    bool invert = false;
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        float* target = nullptr;
        if (!std::strcmp(a, "--depth")) target = &depth;
        else if (!std::strcmp(a, "--width")) target = &width;
        else if (!std::strcmp(a, "--height")) target = &height;
        else if (!std::strcmp(a, "--tolerance")) target = &tolerance;
        else if (!std::strcmp(a, "--invert")) invert = true;
        else if (!std::strcmp(a, "--help")) {
            Usage();
            return 0;
        } else if (a[0] == '-' && a[1] != '\0') {
            std::fprintf(stderr, "kvd-make-relief: unknown option %s\n", a);
            Usage();
            return 2;
        } else if (input.empty()) input = a;
        else if (output.empty()) output = a;
        else {
            Usage();
            return 2;
        }
        // An option's number is the next argument and is consumed here. An option given last, or
        // followed by a non-number, exits with 2.
        if (target && (++i >= argc || !ParseNumber(argv[i], *target))) {
            std::fprintf(stderr, "kvd-make-relief: %s needs a number\n", a);
            return 2;
        }
    }
    if (input.empty() || output.empty()) {
        Usage();
        return 2;
    }
    // The default is a hundredth of the depth: a depth of 5 mm gives 0.05 mm.
    if (tolerance < 0) tolerance = depth / 100.0f;

    const QImage image(QString::fromStdString(input));
    if (image.isNull()) {
        std::fprintf(stderr, "kvd-make-relief: %s: cannot be read as an image\n", input.c_str());
        return 1;
    }
    try {
        const kvd::files::HeightGrid grid = HeightsFromImage(image, depth, invert);
        // The sizes below divide by Columns - 1 and Rows - 1, hence the 2 x 2 minimum.
        if (grid.Columns < 2 || grid.Rows < 2) throw kvd::Error(input + ": a height image needs at least 2 x 2 pixels");
        kvd::files::ReliefBuildOptions o;
        // Pixels are mesh vertices, so the default width spans Columns - 1 steps of 0.5 mm, and
        // the default height keeps the steps square: 201 x 101 pixels give 100 x 50 mm.
        o.SizeX = width > 0 ? width : 0.5f * (grid.Columns - 1);
        o.SizeY = height > 0 ? height : o.SizeX * (grid.Rows - 1) / (grid.Columns - 1);
        o.Depth = depth;
        o.Tolerance = tolerance;
        const kvd::files::ReliefSurface s = kvd::files::BuildReliefFromHeights(grid, o);
        kvd::files::WriteRelief(output, s);
        // Two triangles per cell of the full grid, printed beside the count actually built: 201 x
        // 101 pixels give 40000.
        const long long full = 2LL * (grid.Columns - 1) * (grid.Rows - 1);
        std::printf("%s: %d x %d pixels -> %zu vertices, %zu triangles (full grid %lld), %.3g x %.3g mm, depth %.3g mm, "
                    "tolerance %.3g mm\n",
                    output.c_str(), grid.Columns, grid.Rows, s.Vertices.size(), s.Triangles.size(), full, o.SizeX,
                    o.SizeY, o.Depth, o.Tolerance);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvd-make-relief: %s\n", e.what());
        return 1;
    }
    return 0;
}
