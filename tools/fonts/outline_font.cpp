/*
 * Compiles an outline font through FreeType into glyphs of closed contours made of lines and arcs.
 * CompileOutlineFont loads each wanted character unscaled and unhinted and reverses
 * TrueType-oriented outlines. FT_Outline_Decompose then drives four callbacks that share one
 * OutlineWalk. MoveTo closes the previous contour and opens a new one, LineTo adds lines, and the
 * conic and cubic callbacks fit curves and record how far each fit strays. After the walk,
 * contours of fewer than three elements are dropped and the rest are counted by signed area and
 * appended to the glyph.
 */
#include "tools/fonts/outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/fonts/glyph_builder.h"
#include "tools/fonts/path_fit.h"

namespace kvd::fonttools {

namespace {

// Collects one glyph's contours while FreeType walks its outline.
struct OutlineWalk {
    // Set to one over the cap height, so coordinates come out in character heights.
    double scale = 1;  // font units to character heights
    double tolerance = 0;
    std::vector<Path> contours;
    // End of the last segment added; every callback starts from it.
    Pt pen;
    // Measure writes through this, so it must be set before any curve is walked.
    OutlineCompileStats* stats = nullptr;

    Pt At(const FT_Vector* v) const { return {v->x * scale, v->y * scale}; }
    void Close() {
        // Adds a line back to the first point unless the pen is already there, then moves the pen
        // there. With no contour yet it does nothing, so the first MoveTo's call is harmless.
        if (contours.empty()) return;
        Path& c = contours.back();
        const Pt first = c.front().end;
        if (std::hypot(pen.x - first.x, pen.y - first.y) > 0) c.push_back({1, first, 0});
        pen = first;
    }
    // Measures what a curve became against the curve itself.
    void Measure(std::size_t from, Pt p0, Pt c1, Pt c2, Pt p3) {
        // Compares a start at p0 plus everything appended since index from against 65 samples of
        // the cubic (t = 0, 1/64, ..., 1); the largest distance feeds the stats.
        Path piece;
        piece.push_back({0, p0, 0});
        const Path& c = contours.back();
        piece.insert(piece.end(), c.begin() + static_cast<std::ptrdiff_t>(from), c.end());
        std::vector<Pt> curve;
        for (int i = 0; i <= 64; ++i) curve.push_back(CubicPoint(p0, c1, c2, p3, i / 64.0));
        stats->maxDeviation = std::max(stats->maxDeviation, PathDeviation(piece, curve));
    }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    w->Close();
    w->pen = w->At(to);
    w->contours.push_back({{0, w->pen, 0}});
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    const Pt p = w->At(to);
    // Zero-length lines are dropped.
    if (p.x != w->pen.x || p.y != w->pen.y) w->contours.back().push_back({1, p, 0});
    w->pen = p;
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    const Pt p0 = w->pen, c = w->At(control), p2 = w->At(to);
    // Index where the fit begins, so Measure sees only the new elements.
    const std::size_t from = w->contours.back().size();
    AppendQuadratic(w->contours.back(), p0, c, p2, w->tolerance);
    // The quadratic is measured as its equal cubic, whose controls lie two thirds of the way from
    // each end towards c.
    w->Measure(from, p0, {p0.x + (c.x - p0.x) * 2 / 3, p0.y + (c.y - p0.y) * 2 / 3},
               {p2.x + (c.x - p2.x) * 2 / 3, p2.y + (c.y - p2.y) * 2 / 3}, p2);
    w->pen = p2;
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<OutlineWalk*>(user);
    const Pt p0 = w->pen, a = w->At(c1), b = w->At(c2), p3 = w->At(to);
    const std::size_t from = w->contours.back().size();
    AppendCubic(w->contours.back(), p0, a, b, p3, w->tolerance);
    w->Measure(from, p0, a, b, p3);
    w->pen = p3;
    return 0;
}

}  // namespace

bool CompileOutlineFont(const std::string& path, double tolerance, std::vector<fonts::FontGlyph>& glyphs,
                        OutlineCompileStats& stats, std::string& familyName) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "FreeType cannot start\n");
        return false;
    }
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "cannot read the font %s\n", path.c_str());
        FT_Done_FreeType(library);
        return false;
    }
    familyName = face->family_name ? face->family_name : "";
    // Outlines come in font units, unscaled and unhinted.
    constexpr FT_Int32 kLoad = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
    double capHeight = 0;
    if (FT_Load_Char(face, 'H', kLoad) == 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        capHeight = static_cast<double>(box.yMax);
    }
    // Cap height is the top of H's control box; if H is missing or its top is not positive, 0.7 em
    // is used, e.g. 1400 for a 2000-unit em.
    if (!(capHeight > 0)) capHeight = face->units_per_EM * 0.7;
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    for (unsigned code = 32; code <= 255; ++code) {
        // Codes are looked up in the face's current charmap.
        if (code > 126 && code < 160) continue;
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Characters the font lacks or cannot load are skipped without a message.
        if (index == 0 || FT_Load_Glyph(face, index, kLoad) != 0) continue;
        FT_Outline& outline = face->glyph->outline;
        // Outer contours counter-clockwise: TrueType runs them the other way.
        if (FT_Outline_Get_Orientation(&outline) == FT_ORIENTATION_TRUETYPE) FT_Outline_Reverse(&outline);
        OutlineWalk walk;
        walk.scale = 1.0 / capHeight;
        walk.tolerance = tolerance;
        walk.stats = &stats;
        // A decompose failure drops this glyph; the rest go on.
        if (FT_Outline_Decompose(&outline, &funcs, &walk) != 0) continue;
        // No MoveTo follows the last contour, so it is closed here.
        walk.Close();
        fonts::FontGlyph g;
        g.header.code = code;
        // horiAdvance is in font units because of the unscaled load.
        g.header.advance = static_cast<float>(face->glyph->metrics.horiAdvance / capHeight);
        for (const Path& c : walk.contours) {
            if (c.size() < 3) continue;  // a point or a line closed on itself encloses nothing
            // Zero area counts as a hole.
            if (SignedArea(c) > 0) ++stats.outerContours;
            else ++stats.holes;
            for (const PathElement& e : c) {
                if (e.code == 1) ++stats.lines;
                if (e.code == 2 || e.code == 3) ++stats.arcs;
            }
            AppendPath(g, c);
        }
        // The glyph is kept even when every contour was dropped, as for the space, so its advance
        // survives.
        glyphs.push_back(std::move(g));
    }
    stats.glyphs = static_cast<int>(glyphs.size());
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

}  // namespace kvd::fonttools
