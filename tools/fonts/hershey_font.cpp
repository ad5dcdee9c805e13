/*
 * Reads Hershey .jhf text into per-glyph strokes and turns them into font glyphs. ParseHershey
 * walks entries, each an eight-character header whose last three characters give the number of
 * coordinate pairs; the pairs may wrap across line breaks. CompileHershey takes its scale from the
 * capital H. It maps every printable glyph into character heights with Y up, fits each stroke with
 * FitPolyline and appends it with AppendPath. Along the way it tallies lines, arcs and the largest
 * fit deviation.
 */
#include "tools/fonts/hershey_font.h"

#include <algorithm>
#include <cctype>

#include "tools/fonts/glyph_builder.h"

namespace kvd::fonttools {

std::vector<HersheyGlyph> ParseHershey(const std::string& text) {
    std::vector<HersheyGlyph> glyphs;
    std::size_t p = 0;
    // Line breaks are skipped both before a header and between the characters of the pair run.
    auto skipBreaks = [&] {
        while (p < text.size() && (text[p] == '\n' || text[p] == '\r')) ++p;
    };
    // The next character of an entry, which may run over several lines.
    auto next = [&](char& c) {
        skipBreaks();
        if (p >= text.size()) return false;
        c = text[p++];
        return true;
    };
    while (true) {
        skipBreaks();
        // Fewer than eight characters left means there is no further header; the first five header
        // characters are passed over unread.
        if (p + 8 > text.size()) break;
        const std::string countField = text.substr(p + 5, 3);
        p += 8;
        int count = 0;
        bool digits = false;
        // Spaces in the count field are padding; any other non-digit, an all-space field or a zero
        // count ends parsing with the glyphs read so far.
        for (char c : countField) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                count = count * 10 + (c - '0');
                digits = true;
            } else if (c != ' ') {
                return glyphs;
            }
        }
        if (!digits || count < 1) return glyphs;
        HersheyGlyph g;
        std::vector<Pt> stroke;
        for (int i = 0; i < count; ++i) {
            char a, b;
            // Text ending inside an entry drops that unfinished glyph.
            if (!next(a) || !next(b)) return glyphs;
            // The first pair holds the left and right bearings. Every coordinate is a letter's
            // offset from 'R', so 'R' is 0 and 'M' is -5.
            if (i == 0) {
                g.left = a - 'R';
                g.right = b - 'R';
                continue;
            }
            // The pair " R" lifts the pen. An empty stroke is never kept, so repeated pen lifts
            // add nothing.
            if (a == ' ' && b == 'R') {
                if (!stroke.empty()) g.strokes.push_back(stroke);
                stroke.clear();
                continue;
            }
            stroke.push_back({double(a - 'R'), double(b - 'R')});
        }
        if (!stroke.empty()) g.strokes.push_back(stroke);
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

std::vector<fonts::FontGlyph> CompileHershey(const std::vector<HersheyGlyph>& glyphs, double tolerance,
                                            HersheyCompileStats& stats) {
    // The capital H gives the scale: its top and its foot.
    double top = -12, baseline = 9;
    // Entries start at the space, so 'H' is entry 40. The defaults -12 and 9 apply when the file
    // is that short or H has no strokes. With Y down, top is the smallest y and baseline the
    // largest.
    constexpr std::size_t kIndexOfH = 'H' - ' ';
    if (glyphs.size() > kIndexOfH && !glyphs[kIndexOfH].strokes.empty()) {
        top = 1e9;
        baseline = -1e9;
        for (const auto& s : glyphs[kIndexOfH].strokes) {
            for (const Pt& q : s) {
                top = std::min(top, q.y);
                baseline = std::max(baseline, q.y);
            }
        }
    }
    const double height = baseline - top;
    std::vector<fonts::FontGlyph> out;
    // The printable ASCII characters; a file's further entries are left out.
    constexpr std::size_t kPrintable = 95;
    for (std::size_t i = 0; i < glyphs.size() && i < kPrintable; ++i) {
        const HersheyGlyph& h = glyphs[i];
        fonts::FontGlyph g;
        g.header.code = static_cast<std::uint32_t>(' ' + i);
        // Advance is the bearing width in heights: left -11, right 11 and height 21 give 22/21,
        // about 1.048.
        g.header.advance = static_cast<float>((h.right - h.left) / height);
        g.header.flag = 1;
        for (const auto& stroke : h.strokes) {
            std::vector<Pt> points;
            // Shifts the left bearing to x 0 and flips Y. With top -12 and baseline 9, a point at
            // y -12 maps to (9+12)/21 = 1, and one at y 9 maps to 0.
            for (const Pt& q : stroke) points.push_back({(q.x - h.left) / height, (baseline - q.y) / height});
            const Path path = FitPolyline(points, tolerance);
            for (const PathElement& e : path) {
                if (e.code == 1) ++stats.lines;
                if (e.code == 2 || e.code == 3) ++stats.arcs;
            }
            // Points are already scaled, so the deviation is in character heights.
            stats.maxDeviation = std::max(stats.maxDeviation, PathDeviation(path, points));
            AppendPath(g, path);
        }
        out.push_back(std::move(g));
    }
    stats.glyphs = static_cast<int>(out.size());
    return out;
}

}  // namespace kvd::fonttools
