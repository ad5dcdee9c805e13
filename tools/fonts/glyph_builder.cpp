/*
 * Supplies what both font compilers share. AppendPath copies fitted path elements into a glyph as
 * float elements and tracks the glyph's horizontal ink range. ParseCompilerOptions reads the two
 * flags and exactly two positional arguments. WriteFont derives font-wide metrics from the
 * finished glyphs before encoding and writing the file. A compiler parses its options first,
 * builds glyphs with AppendPath, then hands them to WriteFont.
 */
#include "tools/fonts/glyph_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvd::fonttools {

void AppendPath(fonts::FontGlyph& glyph, const Path& path) {
    for (const PathElement& p : path) {
        fonts::GlyphElement e;
        e.kind = static_cast<std::uint16_t>(p.code);
        e.x = static_cast<float>(p.end.x);
        e.y = static_cast<float>(p.end.y);
        e.bulge = static_cast<float>(p.bulge);
        // The first element ever added seeds both extents from its own x, so whatever the header
        // held before does not count; later paths only widen them. Only end points are measured,
        // not the span an arc sweeps between them.
        if (glyph.elements.empty()) {
            glyph.header.inkMinX = glyph.header.inkMaxX = e.x;
        }
        glyph.header.inkMinX = std::min(glyph.header.inkMinX, e.x);
        glyph.header.inkMaxX = std::max(glyph.header.inkMaxX, e.x);
        glyph.elements.push_back(e);
    }
}

bool ParseCompilerOptions(int argc, char** argv, const char* usage, CompilerOptions& options) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag given last with no value falls through to the positional list, so the count check
        // below then fails.
        if ((a == "--name" || a == "--tolerance") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "--name") {
                options.name = v;
            } else {
                char* end = nullptr;
                options.tolerance = std::strtod(v.c_str(), &end);
                // The whole value must parse and be positive; the negated comparison also rejects
                // NaN, so "0.01x" or "0" fail.
                if (!end || *end != '\0' || !(options.tolerance > 0)) {
                    std::fprintf(stderr, "bad tolerance: %s\n", v.c_str());
                    return false;
                }
            }
        } else {
            positional.push_back(a);
        }
    }
    // Flags may appear anywhere; the first positional argument is the input, the second the
    // output.
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return false;
    }
    options.input = positional[0];
    options.output = positional[1];
    return true;
}

bool WriteFont(const CompilerOptions& options, fonts::FontMetrics metrics, const std::vector<fonts::FontGlyph>& glyphs) {
    // The caller's metrics are a floor that only grows: cellAdvance becomes the widest advance,
    // ascent the highest y and descent the lowest y negated, over element end points only.
    metrics.present = true;
    for (const fonts::FontGlyph& g : glyphs) {
        metrics.cellAdvance = std::max(metrics.cellAdvance, g.header.advance);
        for (const fonts::GlyphElement& e : g.elements) {
            metrics.ascent = std::max(metrics.ascent, e.y);
            metrics.descent = std::max(metrics.descent, -e.y);
        }
    }
    const std::vector<std::uint8_t> bytes =
        fonts::EncodeFontFile(options.name, metrics, glyphs, fonts::FontKind::Newer);
    if (!fonts::WriteFileReplacing(options.output, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", options.output.c_str());
        return false;
    }
    return true;
}

}  // namespace kvd::fonttools
