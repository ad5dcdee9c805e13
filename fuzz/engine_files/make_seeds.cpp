// Writes the seed corpora of fuzz_host_drawing and fuzz_relief:
//   engine_files_make_seeds fuzz/corpus
#include <cstdio>
#include <string>

#include "base/streams.h"
#include "engine/files/host_drawing_file.h"
#include "engine/files/relief_file.h"
#include "engine/files/relief_from_heights.h"

using namespace kvd;
using namespace kvd::files;

namespace {

// A value-initialised record, so every field other than kind, position and bulge is zero in the
// seed.
TTempElement Element(unsigned kind, double x, double y, double bulge = 0) {
    TTempElement e{};
    e.Kind = static_cast<std::uint16_t>(kind);
    e.X = x;
    e.Y = y;
    e.Bulge = bulge;
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: engine_files_make_seeds CORPUS_FOLDER\n", stderr);
        return 2;
    }
    const std::string drawings = std::string(argv[1]) + "/fuzz_host_drawing/";
    const std::string reliefs = std::string(argv[1]) + "/fuzz_relief/";

    OwnedElementList empty;
    // A list with no elements gives a file with a header only.
    WriteHostDrawing(drawings + "empty", empty.Head());
    OwnedElementList square;
    square.Append(Element(ecStart, 0, 0));
    // The four lines after the start point close the 10 by 10 square back at (0,0).
    for (auto [x, y] : {std::pair{10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}, {0.0, 0.0}}) square.Append(Element(ecLine, x, y));
    WriteHostDrawing(drawings + "square", square.Head());
    OwnedElementList circle;
    // Two half-turn arcs with bulges -1 and +1 run from (0,5) to (10,5) and back, so both arc
    // kinds appear; a text record follows them.
    circle.Append(Element(ecStart, 0, 5));
    circle.Append(Element(ecArcNeg, 10, 5, -1));
    circle.Append(Element(ecArcPos, 0, 5, 1));
    circle.Append(Element(rkText, 3, 3));
    WriteHostDrawing(drawings + "circle-and-text", circle.Head());

    ReliefSurface pyramid;
    pyramid.SizeX = 40;
    pyramid.SizeY = 20;
    pyramid.Depth = 3;
    // Vertex 4 is the apex at the centre, at height 3 (the same as Depth); each of the four
    // triangles joins it to one edge of the base.
    pyramid.Vertices = {{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}, {20, 10, 3}};
    pyramid.Triangles = {{4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 0}};
    WriteRelief(reliefs + "pyramid", pyramid);
    ReliefSurface bare;
    // With no vertices or triangles, this seed covers a relief without a mesh.
    bare.SizeX = bare.SizeY = 1;
    WriteRelief(reliefs + "no-mesh", bare);
    HeightGrid g;
    g.Columns = g.Rows = 9;
    for (int y = 0; y < 9; ++y) {
        // A 9 by 9 grid of height 1.0, with a single 3.0 at column 2, row 6.
        for (int x = 0; x < 9; ++x) g.Heights.push_back(x == 2 && y == 6 ? 3.0f : 1.0f);
    }
    WriteRelief(reliefs + "spike", BuildReliefFromHeights(g, {8, 8, 4, 0.1f}));
    return 0;
}
