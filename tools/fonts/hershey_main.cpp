// kvd_font_hershey: a Hershey font (.jhf) compiled into a single-stroke
// vector font file, with arcs where the strokes follow a circle.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/fonts/glyph_builder.h"
#include "tools/fonts/hershey_font.h"

int main(int argc, char** argv) {
    using namespace kvd::fonttools;
    CompilerOptions options;
    options.tolerance = 0.015;  // character heights (0.3 of the grid, whose capital H is 21 high)
    if (!ParseCompilerOptions(argc, argv, "kvd_font_hershey [--name N] [--tolerance HEIGHTS] in.jhf out.ZF7", options)) {
        return 2;
    }
    std::ifstream in(options.input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", options.input.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto hershey = ParseHershey(text.str());
    if (hershey.size() < 95) {
        std::fprintf(stderr, "%s: %zu glyphs, expected the 95 printable characters\n", options.input.c_str(), hershey.size());
        return 1;
    }
    HersheyCompileStats stats;
    const auto glyphs = CompileHershey(hershey, options.tolerance, stats);
    kvd::fonts::FontMetrics metrics;
    metrics.fontType = kvd::fonts::kFontTypeStroke;
    if (options.name.empty()) options.name = "Hershey";
    if (!WriteFont(options, metrics, glyphs)) return 1;
    std::printf("%s: %d glyphs, %d lines, %d arcs, largest distance from the strokes %.5f character heights\n",
                options.output.c_str(), stats.glyphs, stats.lines, stats.arcs, stats.maxDeviation);
    return 0;
}
