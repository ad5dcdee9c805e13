// Turning fitted paths into the glyphs of a font file, and the small
// command-line frame both font compilers share.
#pragma once
#include <string>
#include <vector>

#include "engine/font_file.h"
#include "tools/fonts/path_fit.h"

namespace kvd::fonttools {

// Appends a path's elements (start, lines, arcs) to a glyph and widens its
// ink extents.
void AppendPath(fonts::FontGlyph& glyph, const Path& path);

// Options of a compiler: input, output, font name, tolerance.
struct CompilerOptions {
    std::string input, output, name;
    double tolerance = 0;
};
// Parses "[--name N] [--tolerance T] input output"; false with a usage line
// on stderr when they do not make sense.
bool ParseCompilerOptions(int argc, char** argv, const char* usage, CompilerOptions& options);

// Writes the font (newer kind) and prints a summary; false when it cannot.
bool WriteFont(const CompilerOptions& options, fonts::FontMetrics metrics, const std::vector<fonts::FontGlyph>& glyphs);

}  // namespace kvd::fonttools
