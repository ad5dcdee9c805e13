// kvd_font_outline: an outline font (TrueType, OpenType, Type 1) compiled
// into a vector font file of closed contours made of lines and arcs.
#include <cstdio>

#include "tools/fonts/glyph_builder.h"
#include "tools/fonts/outline_font.h"

int main(int argc, char** argv) {
    using namespace kvd::fonttools;
    CompilerOptions options;
    options.tolerance = 0.002;  // character heights
    if (!ParseCompilerOptions(argc, argv, "kvd_font_outline [--name N] [--tolerance HEIGHTS] in.ttf out.ZF7", options)) {
        return 2;
    }
    std::vector<kvd::fonts::FontGlyph> glyphs;
    OutlineCompileStats stats;
    std::string family;
    if (!CompileOutlineFont(options.input, options.tolerance, glyphs, stats, family)) return 1;
    if (options.name.empty()) options.name = family;
    kvd::fonts::FontMetrics metrics;
    metrics.fontType = kvd::fonts::kFontTypeOutline;
    if (!WriteFont(options, metrics, glyphs)) return 1;
    std::printf("%s: %d glyphs, %d lines, %d arcs, %d outer contours, %d holes, "
                "largest distance from the curves %.5f character heights\n",
                options.output.c_str(), stats.glyphs, stats.lines, stats.arcs, stats.outerContours, stats.holes,
                stats.maxDeviation);
    return 0;
}
