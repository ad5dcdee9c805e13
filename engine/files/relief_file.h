// Relief surface files (".ZCS"): a header with the relief's X size, Y size
// and depth, then the vertex list and the triangle list of its mesh.
// The layout is described in docs/formats.md.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/relief_surface.h"

namespace kvd::files {

inline constexpr char kReliefMagic[8] = {'K', 'V', 'D', 'Z', 'C', 'S', '\r', '\n'};
inline constexpr std::uint16_t kReliefVersion = 1;
inline constexpr std::size_t kReliefHeaderSize = 48;
// Sizes beyond this many millimetres are refused as damage, not reliefs.
inline constexpr float kReliefMaxSize = 1.0e6f;

struct ReliefHeader {
    float SizeX = 0, SizeY = 0, Depth = 0;
    std::uint32_t VertexCount = 0;
    std::uint32_t TriangleCount = 0;
};

// The file image of a surface. Throws kvd::Error when the surface breaks
// the rules the reader checks (so a written file always reads back).
std::vector<std::uint8_t> EncodeRelief(const ReliefSurface& surface);
// Writes through a temporary file renamed over the old one; throws
// kvd::Error naming the file on failure, leaving the old file whole.
void WriteRelief(const std::string& path, const ReliefSurface& surface);

// Reads a file image. Throws kvd::Error naming `fileName` and the offset of
// the first bad byte: wrong magic or version, a header size it cannot use,
// counts whose lists reach past the end or stop short of it, sizes that are
// not positive finite numbers, a vertex outside the relief's box, a
// triangle naming a vertex that does not exist.
ReliefSurface DecodeRelief(const std::uint8_t* data, std::size_t size, const std::string& fileName);
ReliefSurface ReadRelief(const std::string& path);

// Only the header, after the same checks of sizes and counts; for the
// chooser that needs the size and depth of a relief.
ReliefHeader DecodeReliefHeader(const std::uint8_t* data, std::size_t size, const std::string& fileName);
ReliefHeader ReadReliefHeader(const std::string& path);

}  // namespace kvd::files
